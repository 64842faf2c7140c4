/*
 * Passes the chat handlers' calls on to the object that holds the answer. Chat lines, names, the
 * whisper partner and the shout switches belong to the game screen's chat box, notices to its
 * notice window and event notices to the game data. No pointer is kept between calls: the owner is
 * fetched anew in each method.
 */
#include "client/app/app_chat_host.h"

#include "client/app/corvane.h"
#include "client/app/simple_engine.h"
#include "client/base/chat_type.h"
#include "client/base/rgba.h"
#include "client/gui/gui_host.h"
#include "client/gui/text_render.h"
#include "client/windows/community/chat_box.h"
#include "client/world/game_data.h"

void CAppChatHost::AddChatMessage(ChatType type, const std::string& text, std::optional<Rgba> colour,
                                  const std::string& nickname) {
    CCorvane& app = GetApp();
    app.GameScreen().GetChatBox().AddChatMessage(type, text, colour, nickname);
}

std::string CAppChatHost::GetChatName(const std::string& nickname) {
    CCorvane& app = GetApp();
    return app.GameScreen().GetChatBox().GetChatName(nickname);
}

// Overwrites the chat box's last whisper partner with the nickname as given, an empty one
// included.
void CAppChatHost::SetWhisperTarget(const std::string& nickname) {
    CCorvane& app = GetApp();
    app.GameScreen().GetChatBox().m_strLastWhisperPartner = nickname;
}

// Without a scene there is no chat box to show a shout in, and nothing the player turned off.
bool CAppChatHost::IsShoutAllowed() {
    CCorvane& app = GetApp();
    return app.GameScreen().GetChatBox().m_Environment.shoutOn;
}

bool CAppChatHost::IsBigShoutAllowed() {
    CCorvane& app = GetApp();
    return app.GameScreen().GetChatBox().m_Environment.bigShoutOn;
}

std::string CAppChatHost::GetServerName(int16_t serverID) {
    CCorvane& app = GetApp();
    // With no server selected the name is empty, which spares the caller a null test.
    return app.m_pSelServer ? app.m_pSelServer->GetServerName(serverID) : std::string();
}

int16_t CAppChatHost::GetSelectedServerID() {
    CCorvane& app = GetApp();
    // 0 answers for "no server selected"; a real id is cast to 16 bits.
    return app.m_pSelServer ? static_cast<int16_t>(app.m_pSelServer->m_nServerID) : int16_t{0};
}

const CEventNotice* CAppChatHost::FindEventNotice(int16_t noticeID) {
    return GetGameData().m_EventNotices.FindNotice(noticeID);
}

void CAppChatHost::AddNotice(uint8_t kind, const std::string& text) {
    CCorvane& app = GetApp();
    app.GameScreen().GetNoticeWnd().AddNotice(kind, text);
}

void CAppChatHost::AddPingSample(int64_t ms) {
    CCorvane& app = GetApp();
    // A sample that comes while no text renderer exists is dropped, not queued.
    if (app.m_pTextRender) app.m_pTextRender->AddPingSample(ms);
}

int32_t CAppChatHost::GetMessageAreaHeight() {
    CCorvane& app = GetApp();
    // The tab bar above the message area is the chat box's too: the notices keep clear of it.
    const CChatBox& box = app.GameScreen().GetChatBox();
    // A list 120 high under a header of 20 gives 140.
    return box.ListHeight() + box.HeaderHeight();
}
