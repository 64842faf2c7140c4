/*
 * Gives the session code its hold on the application: flags and states, questions, chat, sounds,
 * avatars and the windows' answers. Most calls go to the application or the window families as
 * they are at that moment; only HasApp relies on the pointer stored at composition. Warps, world
 * switches and the exit are merely noted here as values on the application, not carried out inside
 * the call. Account avatars made here belong to the caller, who gives them back through
 * FreeAvatar.
 */
#include "client/app/app_session_host.h"

#include "client/app/corvane.h"
#include "client/app/simple_engine.h"
#include "client/base/chat_type.h"
#include "client/base/rgba.h"
#include "client/engine/avatar_resource.h"
#include "client/fx/sound_admin.h"
#include "client/gui/quest_dlg_box.h"
#include "client/session/game_client.h"
#include "client/session/window_families.h"
#include "client/windows/gui_main_game.h"
#include "client/world/avatar_entity.h"
#include "client/world/creature_host.h"
#include "client/world/game_data.h"
#include "client/world/world_item_entity.h"
#include "netlib/nt_vector.h"
#include "netlib/priv_data.h"
#include "netlib/world_records.h"
#include "platform/string_table.h"

namespace {

fx::CSoundAdmin* Sound() {
    return &GetGameData().GetSoundAdmin();
}

}  // namespace

// Reads the stored pointer and does not go through GetApp(), so it can be asked before the
// application is composed and after it is gone. The methods that use GetApp() take an application
// for granted.
bool CAppSessionHost::HasApp() {
    return m_pApp != nullptr;
}

int32_t CAppSessionHost::GetAppState() {
    CCorvane& app = GetApp();
    return app.m_nAppState;
}

bool CAppSessionHost::IsExitFlag() {
    CCorvane& app = GetApp();
    return app.m_bExit != 0;
}

void CAppSessionHost::SetExitFlag() {
    GetApp().SetExitFlag();
}

bool CAppSessionHost::IsQuestionOpen(int32_t purpose) {
    CCorvane& app = GetApp();
    const CQuestDlgBox& question = app.GameScreen().GetQuestDlgBox();
    // The purpose counts only while the box is shown, so one left over from a closed question does
    // not match.
    return question.IsShow() && question.GetPurpose() == purpose;
}

void CAppSessionHost::OpenQuestion(int32_t textID, int32_t mode, int32_t purpose) {
    CCorvane& app = GetApp();
    app.GameScreen().GetQuestDlgBox().OpenDlg(LoadTextStringCopy(textID), mode, purpose);
}

// Notes everything the warp needs and leaves the world unchanged. The present world's id is read
// now, while it is still the one being left: from world 1 to world 5, SetWorldIDs gets 1 and 5.
void CAppSessionHost::ArmWarp(int16_t targetWorld, const CNTVector& position, uint8_t flag) {
    CCorvane& app = GetApp();
    app.SetWorldIDs(static_cast<int16_t>(GetGameData().GetWorldID()), targetWorld);
    app.m_nTargetWorldID = targetWorld;
    app.m_vWarpPos = position;
    app.m_bWarpFlag = flag;
    // Raised last, when target, position and flag are all in place, so a set request always comes
    // with a full record.
    app.m_bWarpRequest = 1;
}

void CAppSessionHost::PlayEffectSound(const std::string& name) {
    if (fx::CSoundAdmin* sound = Sound()) sound->PlayEffectSound(name);
}

void CAppSessionHost::StopEffectSounds() {
    if (fx::CSoundAdmin* sound = Sound()) sound->GetEffectSound().AllStop();
}

void CAppSessionHost::AddChatLine(ChatType type, const std::string& text, std::optional<Rgba> colour,
                                  const std::string& speaker) {
    CCorvane& app = GetApp();
    app.GameScreen().GetChatBox().AddChatMessage(type, text, colour, speaker);
}

// The colour reaches the list as a pointer into this call's own parameter, so it is valid only
// until the call returns.
void CAppSessionHost::AddInfoLine(int16_t kind, const std::string& text, std::optional<Rgba> colour) {
    CCorvane& app = GetApp();
    // A handler without a colour of its own passes none; the list then uses its default for the kind.
    app.GameScreen().GetInfoBox().AddMessage(kind, text, colour ? colour->data() : nullptr);
}

// The counterpart of NewAccountAvatar; null is allowed, since deleting it does nothing.
void CAppSessionHost::FreeAvatar(CAvatarEntity* avatar) {
    delete avatar;
}

TAvatar* CAppSessionHost::GetAvatarRecord(CAvatarEntity* avatar) {
    return avatar ? avatar->GetTAvatar() : nullptr;
}

void CAppSessionHost::SetAppState(int32_t state) {
    GetApp().m_nAppState = state;
}

void CAppSessionHost::SetFadeAlpha(float alpha) {
    GetApp().m_fFadeAlpha = alpha;
}

// Builds an entity from heap copies of both records, so it does not depend on the message they
// came from. Both records are in place before the item options are worked out and the skeleton is
// attached; keep that order when adding steps. The caller owns the result.
CAvatarEntity* CAppSessionHost::NewAccountAvatar(const TAvatar& avatar, const TPrivData& privData) {
    auto* entity = new CAvatarEntity;
    entity->SetTAvatar(new TAvatar(avatar));
    entity->SetTPrivData(new TPrivData(privData));
    entity->UpdateItemOptionParam();
    // The selection screen draws it over its tribe's skeleton.
    AttachAvatarBone(GetGameData().GetAvatarResource(), *entity);
    return entity;
}

void CAppSessionHost::StopAllBgm() {
    if (fx::CSoundAdmin* sound = Sound()) sound->StopAllBgm();
}

// 0 means that no switch is waiting, which is how IsWorldSwitchPending reads it; setting 0
// therefore withdraws a switch.
void CAppSessionHost::SetWorldSwitch(int32_t target) {
    GetApp().m_nWorldSwitch = target;
}

void CAppSessionHost::SaveSettings() {
    GetApp().WriteConfig();
}

void CAppSessionHost::ResetBankBalance() {
    // Only the loaded mark is cleared; the balance itself is not touched here.
    GetApp().m_bBankBalanceLoaded = false;
}

void CAppSessionHost::ResetChannelStates() {
    CCorvane& app = GetApp();
    if (app.m_pSelServer) app.m_pSelServer->ResetChannelStates();
}

// A load report also marks the channel as available, whatever the load, even 0. False means that
// there is no server selection or that it does not know the id, and nothing has changed then.
bool CAppSessionHost::SetChannelLoad(int16_t channelID, int16_t load) {
    CCorvane& app = GetApp();
    sServerChannel* channel = app.m_pSelServer ? app.m_pSelServer->FindChannel(channelID) : nullptr;
    if (!channel) return false;
    channel->m_bAvailable = 1;
    channel->m_nLoad = load;
    return true;
}

void CAppSessionHost::OpenHelp() {
    CCorvane& app = GetApp();
    app.GameWindows().OpenWindow(WINDOW_HELPMSG);
}

TPrivData* CAppSessionHost::GetAvatarPrivData(CAvatarEntity* avatar) {
    return avatar ? avatar->GetTPrivData() : nullptr;
}

// Never null, even with an empty hand: it is the address of the window's hand object, so ask that
// object whether it holds anything.
GUIItem* CAppSessionHost::GetHeldItem() {
    CCorvane& app = GetApp();
    return &app.GameWindows().Item();
}

ISessionWindows* CAppSessionHost::FindWindows() {
    CCorvane& app = GetApp();
    return &app.GameWindows();
}

void CAppSessionHost::PlaySoundAt(const std::string& name, float x, float y, float z) {
    if (fx::CSoundAdmin* sound = Sound()) sound->PlaySoundAt(name, 0, x, y, z, 0);
}

bool CAppSessionHost::IsWorldSwitchPending() {
    return GetApp().m_nWorldSwitch != 0;
}

void CAppSessionHost::EndOnError() {
    // Ended after the frame rather than from inside the handler, which runs in the connection's dispatch;
    // the exit code says it was no ordinary end.
    CCorvane& app = GetApp();
    // Stored before the exit flag goes up, so that the code is already there when the flag is
    // seen.
    app.m_nExitCode = kExitSceneFault;
    app.SetExitFlag();
}

// What SpawnPreset returns is kept on the item, which ties this marker to this entity. Without a
// particle pool the item simply lies there unmarked and its effect flag stays as it was.
void CAppSessionHost::PlaceWorldItemMarker(CWorldItemEntity& item) {
    constexpr int32_t kWorldItemMarker = 59;
    fx::CParticle* pool = GetCreatureHost().GetWorldParticles();
    if (!pool) return;
    const CNTVector pos = item.GetPos();
    // The marker lasts as long as the item lies there: the entity ends it when it leaves.
    item.SetEffectFlag(pool->SpawnPreset(OPENGLVECTOR3{pos.x, pos.y, pos.z}, kWorldItemMarker, true));
}

void CAppSessionHost::UpdateCostume(CAvatarEntity* avatar) {
    if (avatar) avatar->UpdateCostume();
}

int32_t CAppSessionHost::GetActiveWeaponKind() {
    return GetWindowFamilies().Inventory().GetActiveWeaponKind();
}

void CAppSessionHost::SetWeaponKind(int32_t kind) {
    GetWindowFamilies().Inventory().SetWeaponKind(kind);
}

// True in either of two cases: the private store window is open, which is enough by itself, or the
// own avatar is selling. For the second, the record's shop state and the entity must both say so;
// with no avatar or no record the answer is false.
bool CAppSessionHost::IsVending() {
    CWindowFamilies& w = GetWindowFamilies();
    if (w.PrivateStore().IsOpen()) return true;
    const CAvatarEntity* me = GetGameClient().GetMyAvatarEntity();
    const TAvatar* record = me ? me->GetTAvatar() : nullptr;
    return record && record->GetShopState() && me->IsVending();
}

void CAppSessionHost::InsertIntoCarryBox(TItem* item) {
    GetWindowFamilies().CarryBox().InsertItem(item);
}

// A negative page means the skill book has none for this skill; the room check for pick-ups relies
// on that.
int32_t CAppSessionHost::GetSkillPage(int32_t skillID) {
    CWindowFamilies& w = GetWindowFamilies();
    return w.SkillInventory().GetSkillPage(skillID);
}

int32_t CAppSessionHost::PageToSelectIndex(int32_t page) {
    CWindowFamilies& w = GetWindowFamilies();
    return w.SkillInventory().PageToSelectIndex(page);
}

void CAppSessionHost::SetUseSkill(int16_t skillIndex) {
    GetWindowFamilies().SkillInventory().SetUseSkill(skillIndex);
}

void CAppSessionHost::RebuildSkillPopList() {
    GetWindowFamilies().SkillPopList().SetViewList();
}

void CAppSessionHost::ClearParty() {
    GetWindowFamilies().Party().ClearParty();
}

void CAppSessionHost::SetMenuButtonPressed(bool pressed) {
    CCorvane& app = GetApp();
    app.GameWindows().ToolBar().SetMenuButtonPressed(pressed);
}

void CAppSessionHost::ClearItemBuffs() {
    GetWindowFamilies().ItemBuff().Clear();
}

// Clears the pool that PlaceWorldItemMarker spawns in, so the item markers go too, while the
// effect flags kept on the items are not reset here.
void CAppSessionHost::KillSceneParticles() {
    if (fx::CParticle* pool = GetCreatureHost().GetWorldParticles()) pool->ClearAll();
}
