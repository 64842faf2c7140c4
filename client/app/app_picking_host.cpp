#include "client/app/app_picking_host.h"

#include "client/app/corvane.h"
#include "client/app/services_session.h"
#include "client/app/services_world.h"
#include "client/base/key_state.h"
#include "client/session/client_session.h"
#include "client/session/game_client.h"
#include "platform/string_table.h"
#include "platform/win_messages.h"

namespace {
CClientSession* Session() {
    return GetGameClient().GetClientSession();
}

template <class Vec>
auto At(const Vec& v, int32_t i) -> decltype(v[0].get()) {
    return i >= 0 && static_cast<size_t>(i) < v.size() ? v[static_cast<size_t>(i)].get() : nullptr;
}
}  // namespace

bool CAppPickingHost::HasClientSession() {
    return Session() != nullptr;
}

CAvatarEntity* CAppPickingHost::GetMyAvatar() {
    return GetGameClient().GetMyAvatarEntity();
}

CAvtMySM* CAppPickingHost::GetMyAvatarSM() {
    return GetGameClient().GetMyAvatarSM();
}

int32_t CAppPickingHost::GetAvatarCount() {
    return Session() ? static_cast<int32_t>(Session()->GetAvatars().size()) : 0;
}

CAvatarEntity* CAppPickingHost::GetAvatarAt(int32_t i) {
    return Session() ? At(Session()->GetAvatars(), i) : nullptr;
}

int32_t CAppPickingHost::GetMonsterCount() {
    return Session() ? static_cast<int32_t>(Session()->GetMonsters().size()) : 0;
}

CMonsterEntity* CAppPickingHost::GetMonsterAt(int32_t i) {
    return Session() ? At(Session()->GetMonsters(), i) : nullptr;
}

int32_t CAppPickingHost::GetWorldItemCount() {
    return Session() ? static_cast<int32_t>(Session()->GetWorldItems().size()) : 0;
}

CWorldItemEntity* CAppPickingHost::GetWorldItemAt(int32_t i) {
    return Session() ? At(Session()->GetWorldItems(), i) : nullptr;
}

CAvatarEntity* CAppPickingHost::FindAvatar(uint32_t id) {
    return Session() ? Session()->FindAvatarEntity(id) : nullptr;
}

CMonsterEntity* CAppPickingHost::FindMonster(uint32_t id) {
    return Session() ? Session()->FindMonEntity(id) : nullptr;
}

CWorldItemEntity* CAppPickingHost::FindWorldItem(uint32_t id) {
    return Session() ? Session()->FindWorldItemEntity(id) : nullptr;
}

bool CAppPickingHost::IsAltDown() {
    return ::IsAltDown();
}

bool CAppPickingHost::IsShiftDown() {
    return IsAsyncKeyDown(VK_SHIFT);
}

void CAppPickingHost::SetCursorType(int32_t type) {
    if (GetApp().m_pMouse) GetApp().m_pMouse->SetCursorType(type);
}

void CAppPickingHost::ShowRefusal(int32_t textID, int32_t chatType) {
    CCorvane& app = GetApp();
    if (!app.m_SimpleEngine) return;
    app.m_SimpleEngine->GetChatBox().AddChatMessage(chatType, LoadTextStringCopy(textID),
                                                    CChatBox::MakeColor(255, 5, 5, 255), "");
}
