/*
 * Runs the character page and, as the main window's recovery hook, the frame-by-frame change of
 * the own avatar's HP, MP and SP. Values are read afresh from the own TPrivData on each use, so
 * the page keeps no copies that could go stale. A click on a stat button stores the pending stat
 * and opens the point box; confirming the box, by click or by an entered line, sends both to the
 * server and clears them. Layout places everything relative to the window's corner and runs again
 * when the window is dragged. The hook works whether or not the page is open.
 */
#include "client/windows/character/avatar_info_wnd.h"

#include <algorithm>

#include "client/base/avatar_states.h"
#include "client/base/client_log.h"
#include "client/base/text_ids.h"
#include "client/engine/avatar_resource.h"
#include "client/engine/frame.h"
#include "client/gui/frame_pair.h"
#include "client/gui/gui_host.h"
#include "client/gui/gui_item.h"
#include "client/session/game_client.h"
#include "client/session/session_host.h"
#include "client/windows/character/avatar_formulas.h"
#include "client/windows/gui_main_game.h"
#include "client/world/avatar_entity.h"
#include "client/world/avatar_my_sm.h"
#include "client/world/game_data.h"
#include "client/world/skill_index.h"
#include "netlib/priv_data.h"
#include "netlib/saturating.h"
#include "netlib/world_records.h"
#include "platform/string_table.h"
#include "platform/text_format.h"

namespace {

// Unscaled page units. Layout and DrawInfo both use the start row and the pitch, which keeps the
// buttons level with their numbers.
constexpr int32_t kStatButtonX = 91;
constexpr int32_t kStatButtonY = 125;
constexpr int32_t kStatButtonPitch = 20;
constexpr int32_t kStatButtonSize = 16;
constexpr int32_t kInfoTitleHeight = 22;
constexpr int32_t kInfoWeaponElement = 11;
constexpr int32_t kInfoSkillElement = 12;
// Seconds that SP takes to fill from empty to its maximum at recovery factor 1.
constexpr float kMaxSPRecoverySeconds = 30.0f;
constexpr int32_t kInfoBuffAttack = 2;
constexpr int32_t kInfoBuffDefence = 1;
constexpr int32_t kInfoBuffDefenceRatio = 16;
constexpr int32_t kInfoBuffAttackRatio = 32;
constexpr int32_t kInfoBuffCritical = 64;

float InfoBuff(const TAvatar& avatar, int32_t type) {
    return avatar.IsBuffValue(static_cast<_ENUM_BUFF_TYPE>(type));
}

const CItemTemplate* InfoItemTemplate(int32_t id) {
    return GetGameData().m_ItemProp.GetItemTemplate(id);
}

const CSkillTemplate* InfoSkillTemplate(int32_t id) {
    return GetGameData().m_SkillProp.GetSkillTemplate(id);
}

void InfoTrace(const std::string& line) {
    GetClientProfile().WriteLine(line.c_str());
}

}  // namespace

CAvatarInfoWnd::CAvatarInfoWnd(GUI_MainGame& main)
    : CGameWindowBase({.width = kWidth, .height = kHeight}), m_Main(main) {
    main.SetHook(FrameHook::Recovery, this);
}

CAvatarInfoWnd::~CAvatarInfoWnd() {
    // The hook was given this window's address, so it has to be withdrawn before the object goes.
    // This also means that main must outlive the window.
    m_Main.SetHook(FrameHook::Recovery, nullptr);
}

CAvatarEntity* CAvatarInfoWnd::Me() {
    return GetGameClient().GetMyAvatarEntity();
}

// Null when there is no own avatar yet. The getters below all read through this and turn null into
// 0, so drawing and recovery can call them at any time.
TPrivData* CAvatarInfoWnd::OwnPrivData() {
    CAvatarEntity* me = Me();
    return me ? GetSessionHost().GetAvatarPrivData(me) : nullptr;
}

// Window and layout.

void CAvatarInfoWnd::Create() {
    m_bShow = 0;
    // -1 stands for no stat chosen; SendIncParameter sends nothing while it is set.
    m_nPendingStat = -1;
    m_nPendingPoints = 0;
    m_Frame.SetTexID("charInfoImg.shd");
    m_Frame.EnableAlpha();
    m_Frame.SetAlpha(m_fAlpha);
    m_Frame2.SetTexID("charInfoImg2.shd");
    // The part is worked out from the bound picture's size: the pictures first.
    for (CGUIWindow* frame : {&m_Frame, &m_Frame2}) frame->SetTexRect(0, 0, 1016, 1556);
    for (CLogInButton& button : m_StatButtons) {
        button.SetTexID("charInfoImg.shd");
        button.SetButtonRect(0, 1600, 64, 1600, 128, 1600, 64, 64);
        button.SetOwnerID(WINDOW_AVATARINFO);
        button.SetNormal();
    }
    m_CloseButton.SetTexID("close.shd");
    m_CloseButton.SetButtonRect(0, 0, 0, 72, 0, 144, 168, 72);
    m_CloseButton.SetOwnerID(WINDOW_AVATARINFO);
    m_CloseButton.SetNormal();
    m_PointBox.Create(m_Main);
    // The box receives the addresses of the two pending fields, so they must stay in place for as
    // long as the box may use them.
    m_PointBox.SetTarget(&m_nPendingStat, &m_nPendingPoints);
    Layout(true);
}

// With reset the window goes to its starting place; without it the present m_nX and m_nY are kept,
// which is what a drag needs. Frames, buttons and point box are all placed from that corner, so a
// change of position has to be followed by this call.
void CAvatarInfoWnd::Layout(bool reset) {
    const GUIState& screen = GetGUIHost().State();
    ScaleFrame(kWidth, kHeight);
    if (reset) {
        // Where the scale is 1, a screen 1024 wide gives 1024 - 254 - 221 - 253 = 296.
        m_nX = screen.width - ScaleX(254) - ScaleX(221) - ScaleX(253);
        m_nY = ScaleY(64);
    }
    for (CGUIWindow* frame : {&m_Frame, &m_Frame2}) {
        frame->SetPos(m_nX, m_nY);
        frame->SetSize(m_nWidth, m_nHeight);
    }
    for (int32_t i = 0; i < kStats; ++i) {
        CLogInButton& button = StatButton(i);
        const int32_t x = m_nX + ScaleX(kStatButtonX);
        // The row is worked out before scaling: stat 2 lies at 125 + 2 * 20 = 165.
        const int32_t y = m_nY + ScaleY(kStatButtonY + i * kStatButtonPitch);
        button.SetRect(static_cast<float>(x), static_cast<float>(y),
                       static_cast<float>(ScaleX(kStatButtonSize)),
                       static_cast<float>(ScaleY(kStatButtonSize)));
    }
    // Measured from the window's left edge, not the screen's, because the drag area below takes
    // the same number.
    const int32_t closeX = m_nWidth - FloorScaleX(42);
    m_CloseButton.SetRect(static_cast<float>(m_nX + closeX), static_cast<float>(m_nY + 2),
                          static_cast<float>(ScaleX(42)), static_cast<float>(ScaleY(18)));
    // The drag strip ends where the close button begins, so the two do not overlap.
    SetDragArea(closeX, ScaleY(kInfoTitleHeight));
    m_PointBox.SetPosition(m_nX + ScaleX(39), m_nY + ScaleY(270));
}

void CAvatarInfoWnd::Show() {
    // The page does not open over the exit window.
    if (m_Main.IsShown(WINDOW_EXIT)) return;
    m_Main.MenuProc().PushMenu(WINDOW_AVATARINFO);
    m_bShow = 1;
    GetGUIHost().SetMouseMessage(7);
}

// Close leaves the pending stat alone, so it is dropped here as well; otherwise a choice made
// earlier could still be sent by a later confirmation.
void CAvatarInfoWnd::StartFromAvatar() {
    Close(false);
    m_nPendingStat = -1;
    m_nPendingPoints = 0;
}

// The argument is ignored and the result is always true. The point box goes down with the page, as
// it is drawn and clicked only through it.
bool CAvatarInfoWnd::Close(bool) {
    m_bShow = 0;
    if (m_PointBox.IsShow()) m_PointBox.Close();
    m_Main.MenuProc().RemoveMenu(WINDOW_AVATARINFO);
    GetGUIHost().SetMouseMessage(7);
    return true;
}

bool CAvatarInfoWnd::HitTest(int32_t x, int32_t y) {
    if (!m_bShow) return false;
    // The point box counts as part of the window wherever it lies, even outside the frame's
    // rectangle.
    if (m_PointBox.HitTest(x, y)) return true;
    // The left and top edges belong to the window, the right and bottom ones do not.
    return x >= m_nX && x < m_nX + m_nWidth && y >= m_nY && y < m_nY + m_nHeight;
}

bool CAvatarInfoWnd::LButtonUp(int32_t x, int32_t y) {
    if (!m_bShow) return false;
    // The stat buttons answer only while there is a free point, the same condition under which
    // OnDraw updates them. There is no return after this: a click that opens the point box is also
    // offered to the box below.
    if (GetParamPoint() >= 1) ClickStatButton(x, y);
    if (m_PointBox.IsShow()) {
        switch (m_PointBox.OnLButtonUp(x, y)) {
            case CPointDistBox::Hit::Confirm:
                SendIncParameter();
                return true;
            case CPointDistBox::Hit::Cancel:
            case CPointDistBox::Hit::Field:
                return true;
            case CPointDistBox::Hit::None:
                break;
        }
    }
    if (m_CloseButton.CheckClick(x, y)) {
        Close(false);
        // Close has cleared m_bShow, so HitTest would now say false; the click is claimed here
        // instead.
        return true;
    }
    // A click that meets no control but lies on the window still counts as taken.
    return HitTest(x, y);
}

// Takes the first button under the point, if there is one. The button's index is the stat number
// that goes to the server, so the order of the buttons is part of the message.
void CAvatarInfoWnd::ClickStatButton(int32_t x, int32_t y) {
    for (int32_t i = 0; i < kStats; ++i) {
        CLogInButton& button = StatButton(i);
        if (!button.HitTest(x, y)) continue;
        GetSessionHost().PlayEffectSound("ding.wav");
        button.SetClick();
        m_nPendingStat = static_cast<int16_t>(i);
        m_PointBox.SetTarget(&m_nPendingStat, &m_nPendingPoints);
        m_PointBox.Show();
        return;
    }
}

// The line's text is not used: the point box is asked to confirm what it holds, and the result
// goes out just as after a click on its confirm button. Confirm has to come first, since
// SendIncParameter reads the pending number.
bool CAvatarInfoWnd::TakeLine(const std::string&) {
    m_PointBox.Confirm();
    SendIncParameter();
    return true;
}

void CAvatarInfoWnd::SendIncParameter() {
    const int16_t stat = m_nPendingStat;
    // The number goes out as the point box confirmed it (0 to 32767, never wrapped): whether the free points
    // cover it is the server's to say.
    const int16_t points = m_nPendingPoints;
    // Cleared before the check and the send, so a second confirmation finds no stat and sends
    // nothing.
    m_nPendingStat = -1;
    m_nPendingPoints = 0;
    // Reached with -1 when a line is entered while no stat is chosen.
    if (stat < 0 || stat >= kStats) return;
    GetGameClient().CS_IncParameter(stat, static_cast<uint16_t>(points));
}

// The own values.

float CAvatarInfoWnd::GetHP() {
    const TPrivData* p = OwnPrivData();
    return p ? p->GetHP() : 0.0f;
}
float CAvatarInfoWnd::GetMP() {
    const TPrivData* p = OwnPrivData();
    return p ? p->GetMP() : 0.0f;
}
float CAvatarInfoWnd::GetSP() {
    const TPrivData* p = OwnPrivData();
    return p ? p->GetSP() : 0.0f;
}
float CAvatarInfoWnd::GetMaxHP() {
    const TPrivData* p = OwnPrivData();
    return p ? static_cast<float>(p->GetMaxHP()) : 0.0f;
}
float CAvatarInfoWnd::GetMaxMP() {
    const TPrivData* p = OwnPrivData();
    return p ? static_cast<float>(p->GetMaxMP()) : 0.0f;
}
float CAvatarInfoWnd::GetMaxSP() {
    const TPrivData* p = OwnPrivData();
    // Taken as unsigned 16 bits, so a stored -25536 counts as 40000 and not as a negative maximum.
    return p ? static_cast<float>(static_cast<uint16_t>(p->GetMaxSP())) : 0.0f;
}
uint64_t CAvatarInfoWnd::GetExp() {
    const TPrivData* p = OwnPrivData();
    return p ? p->GetExp() : 0;
}
int16_t CAvatarInfoWnd::GetLevel() {
    const TPrivData* p = OwnPrivData();
    return p ? p->GetLevel() : 0;
}
int16_t CAvatarInfoWnd::GetParamPoint() {
    const TPrivData* p = OwnPrivData();
    return p ? p->GetParamPoint() : 0;
}
int32_t CAvatarInfoWnd::GetPower() {
    const TPrivData* p = OwnPrivData();
    return p ? static_cast<int32_t>(p->GetPower()) : 0;
}
int32_t CAvatarInfoWnd::GetIntellect() {
    const TPrivData* p = OwnPrivData();
    return p ? static_cast<int32_t>(p->GetIntellect()) : 0;
}
int32_t CAvatarInfoWnd::GetStaminar() {
    const TPrivData* p = OwnPrivData();
    return p ? static_cast<int32_t>(p->GetStaminar()) : 0;
}
int32_t CAvatarInfoWnd::GetDexterity() {
    const TPrivData* p = OwnPrivData();
    return p ? static_cast<int32_t>(p->GetDexterity()) : 0;
}
int32_t CAvatarInfoWnd::GetPlyometric() {
    const TPrivData* p = OwnPrivData();
    return p ? static_cast<int32_t>(p->GetPlyometric()) : 0;
}
int32_t CAvatarInfoWnd::GetKI() {
    const TPrivData* p = OwnPrivData();
    return p ? static_cast<int32_t>(p->GetKI()) : 0;
}
int16_t CAvatarInfoWnd::GetAtkReDivision() {
    const TPrivData* p = OwnPrivData();
    return p ? p->GetAtkReDivision() : 0;
}
int16_t CAvatarInfoWnd::GetDefReDivision() {
    const TPrivData* p = OwnPrivData();
    return p ? p->GetDefReDivision() : 0;
}
int16_t CAvatarInfoWnd::GetIntellectReDivision() {
    const TPrivData* p = OwnPrivData();
    return p ? p->GetIntellectReDivision() : 0;
}
uint16_t CAvatarInfoWnd::GetHPRecoveryIndex() {
    const TPrivData* p = OwnPrivData();
    // Also read as unsigned: an index of -1 becomes 65535, which GetHPRecoveryRate cuts to its top
    // entry, 221.
    return p ? static_cast<uint16_t>(p->GetHPRecovery()) : 0;
}
uint16_t CAvatarInfoWnd::GetMPRecoveryIndex() {
    const TPrivData* p = OwnPrivData();
    return p ? static_cast<uint16_t>(p->GetMPRecovery()) : 0;
}

float CAvatarInfoWnd::ExpPercent() {
    const TPrivData* p = OwnPrivData();
    if (!p) return 0.0f;
    const int64_t need = GetGameData().GetAvatarResource().GetLevelValues(p->GetLevel());
    // A level without a positive requirement shows 0 and keeps the division below from dividing by
    // zero.
    if (need <= 0) return 0.0f;
    // Capped at the requirement, so the page stops at 100: with 2000 needed, 500 gives 25 and 2500
    // gives 100.
    const uint64_t exp = std::min<uint64_t>(p->GetExp(), static_cast<uint64_t>(need));
    return static_cast<float>(static_cast<double>(exp) / static_cast<double>(need) * 100.0);
}

// Derived values.

int32_t CAvatarInfoWnd::CalcAttack() {
    // Gathers the inputs from three places: the avatar's record for looks and buffs, the own
    // TPrivData for stat totals and ratios, and the inventory window for the weapon in use.
    // CalcAttackPower does the arithmetic.
    CAvatarEntity* me = Me();
    TPrivData* p = OwnPrivData();
    const TAvatar* avatar = me ? me->GetTAvatar() : nullptr;
    if (!p || !avatar) return 0;
    // The value that stays when no weapon is worn, its count is 0 or its template is not found.
    float weapon = 1.0f;
    const int32_t weaponID = avatar->GetAppearanceElement(kInfoWeaponElement);
    if (const CItemTemplate* t = InfoItemTemplate(weaponID)) {
        IInventoryWindow& inventory = m_Main.Families().Inventory();
        const TItem* worn = inventory.GetEquipItem(inventory.GetActiveWeaponKind());
        // The inventory only tells whether a weapon is really worn; the attack value comes from
        // the template of the weapon the avatar shows.
        if (worn && worn->GetItemCount() > 0)
            weapon = static_cast<float>(static_cast<int16_t>(t->m_nAttackMin));
    } else {
        InfoTrace(platform::FormatText("Error!! pItemDB NULL ItemID %d \n", weaponID));
    }
    float skill = 0.0f;
    const int32_t skillID = avatar->GetAppearanceElement(kInfoSkillElement);
    // A basic attack adds nothing and needs no template.
    if (!skill_index::IsBasicAttack(skillID)) {
        const CSkillTemplate* t = InfoSkillTemplate(skillID);
        // A skill of range mode 3 adds nothing, just like one without a template, and both take
        // the trace branch.
        if (t && t->m_nRangeMode != 3)
            skill = t->m_fAttack;
        else
            InfoTrace(platform::FormatText("Error!! pSkillDB NULL SkillID %d \n", skillID));
    }
    AttackInputs in;
    in.power = p->GetTotal_Power();
    in.plyometric = p->GetTotal_Plyometric();
    in.dexterity = p->GetTotal_Dexterity();
    in.intellect = p->GetTotal_Intellect();
    in.ki = p->GetTotal_KI();
    in.weapon = weapon;
    in.skill = skill;
    in.buff = InfoBuff(*avatar, kInfoBuffAttack);
    in.reDivision = p->GetAtkReDivision();
    // The two ratios add up to one multiplier: 1.0 and 0.25 make 1.25, which turns a sum of 200
    // into 250.
    in.ratio = InfoBuff(*avatar, kInfoBuffAttackRatio) + p->GetAtkIncreaseRatio();
    // The avatar template's number serves as the tribe, which selects the formula's weights.
    in.tribe = avatar->GetAvatarTemplateID();
    in.weaponIndex = p->GetUseWeaponIndex();
    return CalcAttackPower(in);
}

int32_t CAvatarInfoWnd::CalcDefence() {
    CAvatarEntity* me = Me();
    TPrivData* p = OwnPrivData();
    const TAvatar* avatar = me ? me->GetTAvatar() : nullptr;
    if (!p || !avatar) return 0;
    // Kept in 16 bits through the whole loop, so the sum wraps after each piece and not just at
    // the end.
    int16_t equipment = 0;
    for (int32_t element = 1; element <= 12; ++element) {
        const int32_t id = avatar->GetAppearanceElement(element);
        // Elements whose number lies outside 10000 to 999999, such as 0, are passed over without a
        // lookup.
        if (id < 10000 || id > 999999) continue;
        if (const CItemTemplate* t = InfoItemTemplate(id))
            equipment = static_cast<int16_t>(equipment + static_cast<int16_t>(t->m_nDefence));
    }
    DefenceInputs in;
    in.power = p->GetTotal_Power();
    in.plyometric = p->GetTotal_Plyometric();
    in.dexterity = p->GetTotal_Dexterity();
    in.intellect = p->GetTotal_Intellect();
    in.equipment = equipment;
    in.buff = InfoBuff(*avatar, kInfoBuffDefence);
    in.reDivision = p->GetDefReDivision();
    in.ratio = InfoBuff(*avatar, kInfoBuffDefenceRatio) + p->GetDefIncreaseRatio();
    in.tribe = avatar->GetAvatarTemplateID();
    // The formula returns a float, so the conversion that CalcAttackPower does itself is done
    // here.
    return SaturatingCast<int32_t>(CalcDefencePower(in));
}

// Adds the critical values of weapon and skill to a fixed 10 and multiplies by the ratio: weapon
// 5, skill 3 and ratio 1.5 give 18 * 1.5 = 27. Unlike CalcAttack it does not ask the inventory
// whether the weapon is worn.
int32_t CAvatarInfoWnd::CalcCritical() {
    CAvatarEntity* me = Me();
    TPrivData* p = OwnPrivData();
    const TAvatar* avatar = me ? me->GetTAvatar() : nullptr;
    if (!p || !avatar) return 0;
    int32_t weapon = 0;
    const int32_t weaponID = avatar->GetAppearanceElement(kInfoWeaponElement);
    if (const CItemTemplate* t = InfoItemTemplate(weaponID))
        weapon = t->m_nCritical;
    else
        InfoTrace(platform::FormatText("Error!! pItemDB NULL %d\n", weaponID));
    int32_t skill = 0;
    const int32_t skillID = avatar->GetAppearanceElement(kInfoSkillElement);
    if (!skill_index::IsBasicAttack(skillID)) {
        const CSkillTemplate* t = InfoSkillTemplate(skillID);
        if (t && t->m_nRangeMode != 3)
            skill = static_cast<int32_t>(t->m_fCritical);
        else
            InfoTrace(platform::FormatText("Error!! pSkillDB NULL Skill ID : %d\n", skillID));
    }
    const float ratio = InfoBuff(*avatar, kInfoBuffCritical) + p->GetCriticalIncreaseRatio();
    return SaturatingCast<int32_t>(ratio * static_cast<float>(skill + weapon + 10));
}

// Recovery.

bool CAvatarInfoWnd::CanRecoverHPMP() {
    // Holds back HP and MP only; ProcessRecovery restores SP in that world too.
    return GetGameData().GetWorldID() != kWorldWithoutRecovery;
}

void CAvatarInfoWnd::RunFrameHook() {
    ProcessRecovery(GetFrame().GetFrameStep());
}

// Moves the own avatar's gauges on by the given time, so the result follows elapsed seconds and
// not the number of frames. A running avatar loses SP, one in a state with a recovery factor
// gains, and in other states nothing changes.
void CAvatarInfoWnd::ProcessRecovery(float seconds) {
    CAvatarEntity* me = Me();
    TPrivData* p = me ? OwnPrivData() : nullptr;
    if (me && p) {
        CAvtMySM& sm = *GetGameClient().GetMyAvatarSM();
        const int32_t state = me->GetActionState().m_nState;
        if (state == avatar_state::EnteredForm(avatar_state::kRun)) {
            float sp = p->GetSP();
            if (sp > 0.0f) sp -= kRunDrainPerSecond * seconds;
            // Tested apart from the drain, so SP that runs out in this frame ends the run at once,
            // as does SP that was already 0.
            if (sp <= 0.0f) {
                // Concept, move and action state are changed together, so the avatar goes on
                // moving at a walk. The SP is then stored as exactly 0, never below.
                sm.SetState(&me->GetConceptState(), avatar_state::kMove);
                sm.SetState(&me->GetMoveState(), avatar_state::kWalk);
                sm.SetState(&me->GetActionState(), avatar_state::kWalk);
                sp = 0.0f;
            }
            p->SetSP(sp);
        } else if (const int32_t factor = avatar_state::RecoveryFactor(state); factor > 0) {
            const auto g = static_cast<float>(factor);
            const float maxHP = GetMaxHP(), maxMP = GetMaxMP(), maxSP = GetMaxSP();
            const float sp = p->GetSP();
            // With all three gauges full there is nothing to restore, and the run check below is
            // passed over as well.
            if (p->GetHP() < maxHP || p->GetMP() < maxMP || sp < maxSP) {
                if (CanRecoverHPMP()) {
                    // Rate times seconds times factor, cut at the maximum: index 16 gives 0.45 a
                    // second, so half a second at factor 2 adds 0.45.
                    p->SetHP(
                        std::min(p->GetHP() + GetHPRecoveryRate(GetHPRecoveryIndex()) * seconds * g, maxHP));
                    p->SetMP(
                        std::min(p->GetMP() + GetMPRecoveryRate(GetMPRecoveryIndex()) * seconds * g, maxMP));
                }
                // A maximum of 300 gives 10 a second at factor 1, or 1 in a tenth of a second.
                p->SetSP(std::min(sp + maxSP / kMaxSPRecoverySeconds * seconds * g, maxSP));
                // sp is the amount from before this frame's gain. The move state is set to run in
                // either case, but the action state only when the concept state is move, so an
                // avatar that is not moving does not start its run action.
                if (m_Main.Keyboard().IsRunMode() && sp <= 5.0f) {
                    sm.SetState(&me->GetMoveState(), avatar_state::kRun);
                    if (me->GetConceptState().m_nState == avatar_state::kMove)
                        sm.SetState(&me->GetActionState(), avatar_state::kRun);
                }
            }
        }
    }
    // These three run on each call, even without an own avatar, because they stand outside the
    // test above.
    m_Main.Families().Party().UpdateGauges(seconds);
    m_Main.Families().PkInterface().ProcessMemberRecovery(seconds);
    m_Main.Families().SkillInventory().UpdateSkillCharge(seconds);
}

// Drawing.

void CAvatarInfoWnd::OnDraw() {
    if (!m_bShow) return;
    if (FollowDrag()) {
        // The drag has moved the window's corner; false keeps that position while the parts are
        // placed again.
        Layout(false);
    }
    // Called ahead of DrawInfo, so that what it changes shows in this same frame.
    if (CAvatarEntity* me = Me()) me->UpdateItemOptionParam();
    m_DrawnFrames = DrawFramePair(m_Frame, m_Frame2);
    const GUIState& state = GetGUIHost().State();
    if (GetParamPoint() > 0)
        for (CLogInButton& button : m_StatButtons) button.Update(state.mouseX, state.mouseY);
    m_CloseButton.Update(state.mouseX, state.mouseY);
    DrawInfo();
    // Drawn last, so the box lies on top of the page's numbers.
    if (m_PointBox.IsShow()) m_PointBox.OnDraw();
}

// x, y and w are unscaled page units from the window's corner; the height is always 16. One text
// object serves all the values, so each call sets text, colour and place again before drawing.
void CAvatarInfoWnd::DrawValue(int32_t x, int32_t y, int32_t w, const std::string& text, uint8_t r, uint8_t g,
                               uint8_t b) {
    m_Text.SetText(text);
    m_Text.SetColor(r, g, b);
    m_Text.SetRect(static_cast<float>(m_nX + ScaleX(x)), static_cast<float>(m_nY + ScaleY(y)),
                   static_cast<float>(ScaleX(w)), static_cast<float>(ScaleY(16)));
    m_Text.DrawText(1);
}

void CAvatarInfoWnd::DrawInfo() {
    CAvatarEntity* me = Me();
    const TPrivData* p = OwnPrivData();
    if (!me || !p) return;
    const TAvatar* avatar = me->GetTAvatar();
    // Without the avatar's record only the name and the tribe are left out; the other rows are
    // still drawn.
    if (avatar) {
        DrawValue(60, 30, 120, std::string(static_cast<const char*>(avatar->GetNickname())), 255, 255, 255);
        DrawValue(60, 48, 120, GUIItem::GetTribeName(avatar->GetAvatarTemplateID()), 255, 255, 255);
    }
    DrawValue(60, 66, 60, std::to_string(GetLevel()), 255, 255, 255);
    // The string table supplies the format, which has to take wins, draws and losses in this
    // order. An empty entry drops the row.
    if (const std::string pvp = LoadTextStringCopy(kTextPvPRecord); !pvp.empty())
        DrawValue(10, 84, 234, platform::FormatText(pvp, p->GetPKWin(), p->GetPKDraw(), p->GetPKLoss()), 255,
                  255, 255);
    DrawValue(140, 66, 100, platform::FormatText("%.2f %%", ExpPercent()), 255, 255, 255);
    DrawValue(180, 104, 40, std::to_string(GetParamPoint()), 255, 0, 0);
    // The order must match the stat buttons: row i shows the stat that button i raises. The
    // bonuses below follow the same order.
    const int32_t bases[kStats] = {GetPower(),     GetIntellect(),  GetStaminar(),
                                   GetDexterity(), GetPlyometric(), GetKI()};
    const int32_t bonuses[kStats] = {p->m_nPowerBonus,     p->m_nIntellectBonus,  p->m_nStaminarBonus,
                                     p->m_nDexterityBonus, p->m_nPlyometricBonus, p->m_nKIBonus};
    for (int32_t i = 0; i < kStats; ++i) {
        const int32_t rowY = kStatButtonY + i * kStatButtonPitch;
        DrawValue(40, rowY, 50, std::to_string(bases[i]), 255, 255, 255);
        DrawValue(110, rowY, 40, std::to_string(bonuses[i]), 0, 255, 255);
    }
    // The gauges are floats, so both are turned into whole numbers for the %d fields.
    const auto pair = [](float a, float b) {
        return platform::FormatText("%d / %d", SaturatingCast<int32_t>(a), SaturatingCast<int32_t>(b));
    };
    DrawValue(110, 250, 120, pair(GetHP(), GetMaxHP()), 255, 255, 255);
    DrawValue(110, 270, 120, pair(GetMP(), GetMaxMP()), 255, 255, 255);
    DrawValue(110, 290, 120, pair(GetSP(), GetMaxSP()), 255, 255, 255);
    // The three derived values are worked out anew on each draw, so a missing template is also
    // traced on each draw while the page is open.
    DrawValue(110, 315, 120, std::to_string(CalcAttack()), 255, 255, 255);
    DrawValue(110, 335, 120, std::to_string(CalcDefence()), 255, 255, 255);
    DrawValue(110, 355, 120, std::to_string(CalcCritical()), 255, 255, 255);
}
