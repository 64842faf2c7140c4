/*
 * Shows a column of buttons for the equipped weapon types and switches the active weapon on a
 * click. Show records which types are equipped through SetViewList, and drawing, hit tests and
 * clicks then work from that record rather than from the inventory. Each of these runs Layout
 * before it uses the rectangles, so they follow the number of present buttons and the screen
 * height. Create gives the buttons their pictures, for which the own avatar must already have a
 * class of 1 to 3.
 */
#include "client/windows/character/wepon_pop_list.h"

#include "client/gui/gui_host.h"
#include "client/gui/gui_item.h"
#include "client/session/game_client.h"
#include "client/session/session_host.h"
#include "client/windows/gui_main_game.h"
#include "client/world/avatar_entity.h"

namespace {

constexpr int32_t kWeponToolBarWidth = 727;
constexpr int32_t kWeponReportKind = 13;
// The icon rows of the three classes; the fourth row of the picture is not used.
constexpr int32_t kWeponClassRows[] = {0, 128, 384};

}  // namespace

CWeponPopList::CWeponPopList(GUI_MainGame& main) : m_Main(main) {}

CWeponPopList::~CWeponPopList() = default;

// Without an own avatar the class is 0, which IconFrame refuses.
int32_t CWeponPopList::OwnClass() {
    const CAvatarEntity* me = GetGameClient().GetMyAvatarEntity();
    return me ? me->GetAvatarTemplateID() : 0;
}

int32_t CWeponPopList::ActiveWeaponKind() {
    return m_Main.Families().Inventory().GetActiveWeaponKind();
}

// The type picks the column and the class the row: class 2 with type 13 gives x = 2 * 128 = 256
// and y = 128. On false x and y are left as they were.
bool CWeponPopList::IconFrame(int32_t avatarClass, int32_t type, int32_t& x, int32_t& y) {
    if (avatarClass < 1 || avatarClass > 3 || type < kFirstType || type >= kFirstType + kTypes) return false;
    x = (type - kFirstType) * kIconPixels;
    y = kWeponClassRows[avatarClass - 1];
    return true;
}

void CWeponPopList::Create() {
    const GUIState& screen = GetGUIHost().State();
    // The left edge of a centred bar: at a scaled width of 727 on a screen 1024 wide it is 297 / 2
    // = 148.
    m_nLeft = (screen.width - FloorScaleX(kWeponToolBarWidth)) / 2;
    const int32_t avatarClass = OwnClass();
    for (int32_t i = 0; i < kTypes; ++i) {
        CLogInButton& b = Button(i);
        int32_t x = 0, y = 0;
        if (!IconFrame(avatarClass, kFirstType + i, x, y)) continue;
        b.SetTexID("wepon_select_icon.shd");
        b.SetButtonRect(x, y, x, y, x, y, kIconPixels, kIconPixels);
        b.SetNormal();
    }
    Layout();
}

void CWeponPopList::SetViewList() {
    // The flags and the count are rebuilt together: Layout takes the column's height from the
    // count and its buttons from the flags.
    m_nPresent = 0;
    m_Present.fill(0);
    IInventoryWindow& inventory = m_Main.Families().Inventory();
    for (int32_t i = 0; i < kTypes; ++i) {
        if (inventory.IsEquipped(kFirstType + i) != 1) continue;
        m_Present[static_cast<size_t>(i)] = 1;
        ++m_nPresent;
    }
}

void CWeponPopList::Layout() {
    const GUIState& screen = GetGUIHost().State();
    const int32_t cellW = ScaleX(kCellPixels), cellH = ScaleY(kCellPixels);
    const int32_t x = m_nLeft + 20 * cellW + ScaleX(24);
    // The column grows upwards from a fixed bottom. Unscaled on a screen 768 high, three buttons
    // start at 768 - 40 - 96 = 632 and end at 728.
    int32_t y = screen.height - ScaleY(40) - cellH * m_nPresent;
    for (int32_t i = 0; i < kTypes; ++i) {
        if (!IsPresent(i)) continue;
        CLogInButton& b = Button(i);
        b.SetRect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(cellW),
                  static_cast<float>(cellH));
        b.SetPos(x, y);
        b.SetSize(cellW, cellH);
        y += cellH;
    }
}

void CWeponPopList::Show() {
    if (m_Main.IsShown(WINDOW_EXIT) || m_Main.IsShown(WINDOW_BARTER)) return;
    m_Main.MenuProc().PushMenu(WINDOW_WEAPONPOPLIST);
    m_bShow = 1;
    // Taken again here, as the screen width may differ from the one Create saw.
    m_nLeft = (GetGUIHost().State().width - FloorScaleX(kWeponToolBarWidth)) / 2;
    SetViewList();
    GetGUIHost().SetMouseMessage(7);
}

bool CWeponPopList::Close(bool) {
    m_bShow = 0;
    m_Main.MenuProc().RemoveMenu(WINDOW_WEAPONPOPLIST);
    GetGUIHost().SetMouseMessage(7);
    return true;
}

void CWeponPopList::OnDraw() {
    if (!m_bShow) return;
    Layout();
    const GUIState& s = GetGUIHost().State();
    for (int32_t i = 0; i < kTypes; ++i)
        if (IsPresent(i)) Button(i).Update(s.mouseX, s.mouseY);
}

bool CWeponPopList::HitTest(int32_t x, int32_t y) {
    if (!m_bShow) return false;
    Layout();
    for (int32_t i = 0; i < kTypes; ++i)
        if (IsPresent(i) && Button(i).HitTest(x, y)) return true;
    return false;
}

int32_t CWeponPopList::LButtonUp(int32_t x, int32_t y) {
    Layout();
    for (int32_t i = 0; i < kTypes; ++i) {
        if (!IsPresent(i) || !Button(i).HitTest(x, y)) continue;
        SelectWeaponType(i);
        return 1;
    }
    return 0;
}

void CWeponPopList::SelectWeaponType(int32_t i) {
    const int32_t type = i + kFirstType;
    // Picking the type already in use only closes the column.
    if (type != ActiveWeaponKind()) m_Main.Keyboard().ChangeWeapon(type);
    Close(false);
}

void CWeponPopList::UpdateWeaponTip() {
    GUIItem& cursor = m_Main.Item();
    IInventoryWindow& inventory = m_Main.Families().Inventory();
    if (cursor.IsHolding()) return;
    const int32_t kind = ActiveWeaponKind();
    // A negative kind or item id means no active weapon; this is tested before the kind serves as
    // an equipment slot.
    if (kind < 0 || inventory.GetActiveWeaponItemID() < 0) return;
    TItem* item = inventory.GetEquipItem(kind);
    if (!item) return;
    cursor.SetReportID(item->GetItemID(), kWeponReportKind, item, nullptr);
}
