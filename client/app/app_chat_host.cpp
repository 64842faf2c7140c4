#include "client/app/app_chat_host.h"

#include "client/app/corvane.h"
#include "client/app/simple_engine.h"
#include "client/gui/gui_host.h"
#include "client/gui/text_render.h"
#include "client/windows/community/chat_box.h"
#include "client/world/avatar_host.h"
#include "client/world/game_data.h"

CChatBox* CAppChatHost::ChatBox() {
    CCorvane& app = GetApp();
    return app.HasGameScreen() ? &app.GameScreen().GetChatBox() : nullptr;
}

void CAppChatHost::AddChatMessage(int32_t type, const std::string& text, uint32_t colour,
                                  const std::string& nickname) {
    if (CChatBox* box = ChatBox()) box->AddChatMessage(type, text, colour, nickname);
}

std::string CAppChatHost::GetChatName(const std::string& nickname) {
    if (CChatBox* box = ChatBox()) return box->GetChatName(nickname);
    return GetAvatarPlateHost().IsGMNickname(nickname) ? "[GM]" + nickname : nickname;
}

void CAppChatHost::SetWhisperTarget(const std::string& nickname) {
    if (CChatBox* box = ChatBox()) box->m_strLastWhisperPartner = nickname;
}

// Without a scene there is no chat box to show a shout in, and nothing the player turned off.
bool CAppChatHost::IsShoutAllowed() {
    CChatBox* box = ChatBox();
    return !box || box->m_Environment.shoutOn;
}

bool CAppChatHost::IsBigShoutAllowed() {
    CChatBox* box = ChatBox();
    return !box || box->m_Environment.bigShoutOn;
}

std::string CAppChatHost::GetServerName(int16_t serverID) {
    CCorvane& app = GetApp();
    return app.m_pSelServer ? app.m_pSelServer->GetServerName(serverID) : std::string();
}

int16_t CAppChatHost::GetSelectedServerID() {
    CCorvane& app = GetApp();
    return app.m_pSelServer ? static_cast<int16_t>(app.m_pSelServer->m_nServerID) : int16_t{0};
}

const CEventNotice* CAppChatHost::FindEventNotice(int16_t noticeID) {
    return GetGameData().m_EventNotices.FindNotice(noticeID);
}

void CAppChatHost::AddNotice(uint8_t kind, const std::string& text) {
    CCorvane& app = GetApp();
    if (app.HasGameScreen()) app.GameScreen().GetNoticeWnd().AddNotice(kind, text);
}

void CAppChatHost::AddPingSample(int64_t ms) {
    CCorvane& app = GetApp();
    if (app.m_pTextRender) app.m_pTextRender->AddPingSample(ms);
}

int32_t CAppChatHost::GetMessageAreaHeight() {
    CChatBox* box = ChatBox();
    // The tab bar above the message area is the chat box's too: the notices keep clear of it.
    return box ? box->ListHeight() + box->HeaderHeight() : ScaleY(20.0f);
}
