/*
 * Answers a click on the portal button by sending the avatar to world 200 or back to where it came
 * from. The click passes its checks first, then picks a destination, closes the item and trade
 * windows, updates the return point and requests the warp. The return point doubles as the state:
 * while its world is 200, nothing is remembered. OnDraw keeps the button's look current and shows
 * the label only under the mouse.
 */
#include "client/windows/character/cash_portal.h"

#include "client/base/text_ids.h"
#include "client/gui/gui_host.h"
#include "client/session/game_client.h"
#include "client/session/session_host.h"
#include "client/windows/gui_main_game.h"
#include "client/windows/items/item_window_proc.h"
#include "client/world/avatar_entity.h"
#include "client/world/avatar_template.h"
#include "client/world/game_data.h"
#include "platform/string_table.h"

namespace {

// Closed before a portal warp, in this order; the repair mode ends between the inventory and the stands.
constexpr int32_t kPortalClosedBefore[] = {WINDOW_ITEMUPGRADE, WINDOW_AVATARINFO, WINDOW_BARTER,
                                           WINDOW_FRIENDLIST,  WINDOW_GAMBLE,     WINDOW_GAMBLEGIFT,
                                           WINDOW_GUILD,       WINDOW_INVENTORY};
constexpr int32_t kPortalClosedAfter[] = {
    WINDOW_OTHERPRIVATESTORE, WINDOW_PRIVATESTORE, WINDOW_SKILLINVENTORY,
    WINDOW_SKILLUPGRADE,      WINDOW_STORE,        WINDOW_OPTION};

}  // namespace

CCashPortal::CCashPortal(GUI_MainGame& main) : m_Main(main) {
    ResetReturnPoint();
}

CCashPortal::~CCashPortal() = default;

void CCashPortal::Create() {
    // The looks are quarters of one image stacked vertically: normal at the bottom, mouse-over
    // above it, then clicked.
    m_Button.SetTexID("cashportal.shd");
    m_Button.SetNormalUV(0.0f, 0.75f, 1.0f, 1.0f);
    m_Button.SetOverUV(0.0f, 0.5f, 1.0f, 0.75f);
    m_Button.SetClickUV(0.0f, 0.25f, 1.0f, 0.5f);
    m_Button.SetNormal();
    m_Label.SetText(LoadTextStringCopy(kTextNusamlatana), true);
    m_Label.SetSize(100, 12);
}

void CCashPortal::SetPosition(int32_t x, int32_t y) {
    const int32_t w = ScaleX(32), h = ScaleY(32);
    m_Button.SetRect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w),
                     static_cast<float>(h));
    m_Button.SetPos(x, y);
    m_Button.SetSize(w, h);
    m_Label.SetText(LoadTextStringCopy(kTextNusamlatana), true);
}

// A return world equal to kPortalWorld marks the point as empty, so the next click from any other
// world targets world 200 at this position.
void CCashPortal::ResetReturnPoint() {
    m_nReturnWorld = kPortalWorld;
    m_vReturn = CNTVector(7000.0f, 0.0f, -6500.0f);
}

void CCashPortal::OnDraw() {
    const GUIState& s = GetGUIHost().State();
    m_Button.Update(s.mouseX, s.mouseY);
    if (!m_Button.HitTest(s.mouseX, s.mouseY)) return;
    const GUIPoint pos = m_Button.GetRectPos(), size = m_Button.GetRectSize();
    const std::array<int32_t, 2> label = m_Label.GetSize();
    // Centres the label over the button and lifts it clear of the top edge. A button at x 100, 32
    // wide, with a label 100 wide puts the label at 100 + 16 - 50 = 66.
    m_Label.SetPos(pos.x + size.x / 2 - label[0] / 2, pos.y - label[1] - FloorScaleY(10));
    m_Label.Draw(0, nullptr);
}

void CCashPortal::CloseWindows() {
    for (int32_t id : kPortalClosedBefore) m_Main.CloseShown(id, false);
    if (m_Main.RepairTool().IsRepairing()) m_Main.RepairTool().EndRepairMode();
    for (int32_t id : kPortalClosedAfter) m_Main.CloseShown(id, false);
}

bool CCashPortal::LButtonUp(int32_t x, int32_t y) {
    if (!m_Button.HitTest(x, y)) return true;
    if (GetSessionHost().GetAppState() != kAppStatePlay) return false;
    if (!CItemWindowProc(m_Main).CheckTeleport()) return false;
    CGameClient& client = GetGameClient();
    CAvatarEntity* me = client.GetMyAvatarEntity();
    const int16_t world = client.GetWorldID();
    // Copied before the return point is overwritten below, since the warp at the end still needs
    // the old values.
    int16_t target = m_nReturnWorld;
    CNTVector position = m_vReturn;
    if (world == kPortalWorld && m_nReturnWorld == kPortalWorld) {
        // Nowhere remembered: the start point of the own class.
        const CAvtTemplate* t = me ? GetGameData().GetAvatarTemplate(me->GetAvatarTemplateID()) : nullptr;
        // Refused before any window is closed, so a failed click leaves the interface as it was.
        if (!t) return false;
        target = static_cast<int16_t>(t->m_nHomeWorld);
        position = CNTVector(t->m_fHomeX, 0.0f, t->m_fHomeZ);
    }
    CloseWindows();
    // Only a trip towards world 200 is remembered; a trip out empties the point. From world 1 with
    // nothing remembered, the target is 200 and world 1 is stored. The next click in world 200
    // targets world 1 and resets the point.
    if (target == kPortalWorld && me) {
        m_nReturnWorld = world;
        m_vReturn = me->GetAvtPos();
    } else {
        ResetReturnPoint();
    }
    client.RequestWarp(target, position.x, position.y, position.z, 1);
    return true;
}
