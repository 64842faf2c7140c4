/*
 * Carries out what the hot keys ask for by forwarding to the scene engine, its window manager, the
 * game client and the game data. The only state held is the reference to the engine, which must
 * outlive this object; the own avatar is fetched again at each call because it may be absent.
 * Queries then fall back to 0 or an empty string, and actions on the avatar's state machine do
 * nothing. Window rules go through a short-lived CItemWindowProc, while other window requests go
 * to a family or to the window object itself.
 */
#include "client/app/app_hot_key_actions.h"

#include "client/app/corvane.h"
#include "client/app/simple_engine.h"
#include "client/base/rgba.h"
#include "client/fx/sound_admin.h"
#include "client/session/game_client.h"
#include "client/windows/character/ki_system.h"
#include "client/windows/community/guild.h"
#include "client/windows/community/guild_create.h"
#include "client/windows/gui_main_game.h"
#include "client/windows/items/carry_box.h"
#include "client/windows/items/item_window_proc.h"
#include "client/world/avatar_entity.h"
#include "client/world/avatar_my_sm.h"
#include "client/world/game_data.h"
#include "client/world/item_prop.h"
#include "client/world/state_machine.h"
#include "netlib/priv_data.h"
#include "netlib/world_records.h"

namespace {

// Null when there is no own avatar and also when the avatar has no private data, so callers need a
// single check for both.
const TPrivData* OwnData() {
    CAvatarEntity* me = GetGameClient().GetMyAvatarEntity();
    return me ? me->GetTPrivData() : nullptr;
}

}  // namespace

void CAppHotKeyActions::PickupWorldItems() {
    m_Engine.PickupWorldItem();
}

void CAppHotKeyActions::RelationAction(char key) {
    m_Engine.GetMainGame().Families().AvatarRelaction().RelationAction(key);
}

void CAppHotKeyActions::AddSystemMessage(const std::string& text, const Rgba& rgba) {
    m_Engine.GetInfoBox().AddMessage(0, text, rgba.data());
}

bool CAppHotKeyActions::IsCtrlDown() {
    return GetApp().m_KeyState.IsDown(VK_CONTROL);
}

// A result of 0 can mean that the private data is missing, not just a level of 0.
int32_t CAppHotKeyActions::AvatarLevel() {
    const TPrivData* own = OwnData();
    return own ? own->GetLevel() : 0;
}

int32_t CAppHotKeyActions::AvatarSP() {
    const TPrivData* own = OwnData();
    return own ? static_cast<int32_t>(own->GetSP()) : 0;
}

// The template id comes from the avatar's TAvatar record and not from its private data, so it can
// be known while OwnData gives null.
int32_t CAppHotKeyActions::AvatarTemplate() {
    CAvatarEntity* me = GetGameClient().GetMyAvatarEntity();
    const TAvatar* record = me ? me->GetTAvatar() : nullptr;
    return record ? record->GetAvatarTemplateID() : 0;
}

int32_t CAppHotKeyActions::ActiveWeaponKind() {
    const TPrivData* own = OwnData();
    return own ? own->GetUseWeaponIndex() : 0;
}

int32_t CAppHotKeyActions::WorldID() {
    return GetGameClient().GetWorldID();
}

// The cast cuts the fraction off toward zero: a yaw of 89.9 reads as 89 and one of -0.5 as 0.
// Reading the angle and writing it back therefore loses the fraction.
int32_t CAppHotKeyActions::CameraAngle() {
    return static_cast<int32_t>(m_Engine.m_fCameraYaw);
}

// The yaw is written straight into the engine without wrapping or limiting, so the caller chooses
// the range.
void CAppHotKeyActions::SetCameraAngle(int32_t degrees) {
    m_Engine.m_fCameraYaw = static_cast<float>(degrees);
}

float CAppHotKeyActions::CameraDistance() {
    return m_Engine.m_fCameraDist;
}

// Unlike the yaw, the distance goes through the engine's own setter, which also receives the
// direction flag.
void CAppHotKeyActions::SetCameraDistance(float distance, bool up) {
    m_Engine.SetCameraDistance(distance, up);
}

bool CAppHotKeyActions::IsInParty() {
    return m_Engine.GetMainGame().Families().Party().IsInParty();
}

bool CAppHotKeyActions::HasGuild() {
    return m_Engine.GetMainGame().Families().Guild().IsKnown();
}

bool CAppHotKeyActions::ProcessSkillPopListKey() {
    return m_Engine.GetMainGame().Families().SkillPopList().ProcessKey();
}

bool CAppHotKeyActions::ProcessQuickSlotKey() {
    return m_Engine.GetMainGame().Families().QuickSlot().ProcessKey();
}

bool CAppHotKeyActions::IsTextInputActive() {
    GUI_MainGame& main = m_Engine.GetMainGame();
    // While the guild master types a notice or a guild's name or password is typed, letters are text, not
    // window keys.
    CGuildCreate& create = main.Built<CGuildCreate>();
    // Any one of the three sources is enough. The guild creation window counts only while it is
    // shown and one of its fields has the focus; shown with kNone, it leaves the letters to the
    // hot keys.
    return CItemWindowProc(main).IsTextInputActive() || main.Built<CGuild>().WaitsForLine() ||
           (create.IsShow() && create.GetFocus() != CGuildCreate::kNone);
}

// Without an own avatar this gives 0, the same number a state numbered 0 would give.
int32_t CAppHotKeyActions::ConceptState() {
    CAvatarEntity* me = GetGameClient().GetMyAvatarEntity();
    return me ? me->GetConceptState().m_nState : 0;
}

int32_t CAppHotKeyActions::ActionState() {
    CAvatarEntity* me = GetGameClient().GetMyAvatarEntity();
    return me ? me->GetActionState().m_nState : 0;
}

// True means that the avatar and its machine exist and the change was handed over, not that the
// avatar ended up in the new state. A caller that depends on the outcome has to read ConceptState
// afterwards.
bool CAppHotKeyActions::ChangeConcept(int32_t state) {
    CGameClient& client = GetGameClient();
    CAvatarEntity* me = client.GetMyAvatarEntity();
    CAvtMySM* sm = client.GetMyAvatarSM();
    if (!me || !sm) return false;
    sm->ChangeConcept(me, state);
    return true;
}

bool CAppHotKeyActions::IsEditInputActive() {
    return CItemWindowProc(m_Engine.GetMainGame()).IsEditInputActive();
}

// The barter's own flag, not its window: a shown barter window whose barter has not started still closes
// on a right click into the world.
bool CAppHotKeyActions::IsBarterActive() {
    return m_Engine.GetMainGame().Families().Barter().IsBarterActive();
}

bool CAppHotKeyActions::CancelHeldItem() {
    return CItemWindowProc(m_Engine.GetMainGame()).CancelHeldItem();
}

bool CAppHotKeyActions::ClosePrivateStores() {
    return CItemWindowProc(m_Engine.GetMainGame()).ClosePrivateStores();
}

bool CAppHotKeyActions::CloseForMenu() {
    return CItemWindowProc(m_Engine.GetMainGame()).CloseForMenu();
}

// The result is the carry box's own answer, passed on unchanged, as in UseMPPotion.
bool CAppHotKeyActions::UseHPPotion() {
    return m_Engine.GetMainGame().Built<CCarryBox>().UseHPPotion();
}

void CAppHotKeyActions::AddKiPoint(int32_t which) {
    m_Engine.GetMainGame().Built<CKiSystem>().AddPoint(which);
}

void CAppHotKeyActions::ApplyKi() {
    m_Engine.GetMainGame().Built<CKiSystem>().Apply();
}

bool CAppHotKeyActions::UseMPPotion() {
    return m_Engine.GetMainGame().Built<CCarryBox>().UseMPPotion();
}

int32_t CAppHotKeyActions::PkState() {
    return m_Engine.GetMainGame().Families().PkInterface().GetPkState();
}

// Both the avatar and its machine are needed, because the machine works on state objects reached
// through the avatar. The move state is set in either case; the action state follows only while
// the concept state is kMove.
void CAppHotKeyActions::SetMoveState(int32_t state) {
    CGameClient& client = GetGameClient();
    CAvatarEntity* me = client.GetMyAvatarEntity();
    CAvtMySM* sm = client.GetMyAvatarSM();
    if (!me || !sm) return;
    sm->SetState(&me->GetMoveState(), state);
    // A moving avatar changes its pace at once; a standing one takes it with its next move.
    if (me->GetConceptState().m_nState == avatar_state::kMove) sm->SetState(&me->GetActionState(), state);
}

// Goes from the item id the inventory reports to the item's template and copies its name, so an id
// without a template gives an empty string.
std::string CAppHotKeyActions::ActiveWeaponName() {
    const int32_t itemID = m_Engine.GetMainGame().Families().Inventory().GetActiveWeaponItemID();
    const CItemTemplate* weapon = GetGameData().m_ItemProp.GetItemTemplate(itemID);
    return weapon ? std::string(weapon->m_strName) : std::string();
}

// The fallback 0.0f looks the same as a real coordinate of 0, so the position alone does not tell
// whether an avatar exists.
float CAppHotKeyActions::AvatarX() {
    CAvatarEntity* me = GetGameClient().GetMyAvatarEntity();
    return me ? me->GetAvtPos().x : 0.0f;
}

float CAppHotKeyActions::AvatarZ() {
    CAvatarEntity* me = GetGameClient().GetMyAvatarEntity();
    return me ? me->GetAvtPos().z : 0.0f;
}

int32_t CAppHotKeyActions::AppState() {
    return GetApp().m_nAppState;
}

// The presence of the map's tile properties is what counts as a loaded map.
bool CAppHotKeyActions::IsMapLoaded() {
    return GetGameData().GetMapTileProp() != nullptr;
}

void CAppHotKeyActions::PlaySound(const std::string& name) {
    GetGameData().GetSoundAdmin().PlayEffectSound(name);
}
