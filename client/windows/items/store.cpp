/*
 * Runs the NPC shop window from opening to sale. OpenStoreOf names the NPC, OpenForNpc sorts its
 * goods into tabs and pages and builds buttons for the tabs in use, and Show puts the window on
 * screen. From then on OnDraw follows drags, checks the distance to the NPC and paints the current
 * page, while the mouse handlers pick goods onto the shared cursor or pass what it holds to
 * m_Trade. CloseStore undoes all of it and must run before another NPC's goods are staged, because
 * it alone clears the tab marks.
 */
#include "client/windows/items/store.h"

#include <utility>

#include "client/base/client_log.h"
#include "client/base/config_settings.h"
#include "client/base/key_state.h"
#include "client/base/text_ids.h"
#include "client/gui/gui_host.h"
#include "client/gui/place.h"
#include "client/session/client_session.h"
#include "client/session/game_client.h"
#include "client/windows/gui_main_game.h"
#include "client/world/avatar_entity.h"
#include "client/world/game_data.h"
#include "client/world/item_prop.h"
#include "client/world/npc_entity.h"
#include "client/world/npc_prop.h"
#include "client/world/skill_prop.h"
#include "platform/win_messages.h"

namespace {

/// The service flags that offer the store: bit 0 sells items, bit 6 teaches skills.
constexpr int kItemStoreFlagSt = 0;
constexpr int kSkillStoreFlagSt = 6;
// Indexed by tab number, so the order must match kSkillTab and the numbers GetTabOfItem returns.
constexpr const char* kTabLabelsSt[CStore::kTabs] = {"Skills",  "Armor",   "Weapon",
                                                     "Potions", "Scrolls", "Others"};

// The goods cells grow with the screen as the window does.
float CellWidthSt() {
    return static_cast<float>(ScaleX(33));
}

float CellHeightSt() {
    return static_cast<float>(ScaleY(33));
}

}  // namespace

CStore::CStore(GUI_MainGame& main)
    : CGameWindowBase({.width = kWidth, .height = kHeight}), m_Main(main), m_World(main), m_Trade(main) {
    // All 36 grids exist from here on, so Grid can dereference without a check. The index is tab *
    // 6 + page: tab 2, page 3 is grid 15.
    for (auto& grid : m_GoodsBox) grid = std::make_unique<CItemBox>(m_World, main.Item());
}

CStore::~CStore() = default;

GUIItem& CStore::Cursor() {
    return m_Main.Item();
}

// Window and layout.

void CStore::Create() {
    // Starts from the closed state, so calling Create again leaves no goods, marks or menu entry
    // behind.
    CloseStore();
    m_Frame1.SetTexID("store01.shd");
    m_Frame2.SetTexID("store02.shd");
    m_Frame1.EnableAlpha();
    m_Frame1.SetAlpha(m_fAlpha);
    m_TitleText.SetTextID(kTextShop);
    m_CloseButton.SetTexID("close.shd");
    m_CloseButton.SetButtonRect(0, 0, 0, 72, 0, 144, 168, 72);
    m_PrevPageButton.SetTexID("store01.shd");
    m_PrevPageButton.SetButtonRect(192, 1556, 0, 1556, 0, 1556, 60, 68);
    m_NextPageButton.SetTexID("store01.shd");
    m_NextPageButton.SetButtonRect(124, 1556, 60, 1556, 60, 1556, 60, 68);
    for (CLogInButton* b : {&m_CloseButton, &m_PrevPageButton, &m_NextPageButton})
        b->SetOwnerID(WINDOW_STORE);
    for (int32_t tab = 0; tab < kTabs; ++tab)
        for (int32_t page = 0; page < kPages; ++page)
            Grid(tab, page).Create(33, kColumns, kRows, CellWidthSt(), CellHeightSt(), m_nX + ScaleX(19),
                                   m_nY + ScaleY(72), static_cast<int16_t>(tab), kBoxID);
    // Must be cleared before Layout, which places the next-page button differently on the first
    // pass.
    m_bLaidOut = false;
    Layout(true);
}

bool CStore::Layout(bool reset) {
    if (reset) {
        const GUIState& state = GetGUIHost().State();
        m_nX = state.width - ScaleX(IInventoryWindow::kWidth) - ScaleX(221) - ScaleX(kWidth);
        m_nY = ScaleY(64);
    } else if (!FollowDrag()) {
        return false;
    }
    ScaleFrame(kWidth, kHeight);
    for (CGUIWindow* frame : {&m_Frame1, &m_Frame2}) {
        frame->SetTexRect(0, 0, 1016, 1424);
        PlaceAt(*frame, m_nX, m_nY, m_nWidth, m_nHeight);
    }
    // The title's size is its rectangle's right and bottom edges, as a label's size is.
    PlaceAt(m_TitleText, m_nX + ScaleX(105), m_nY, ScaleX(230) - ScaleX(105), ScaleY(22));
    // Offset of the close button and also the width of the drag strip, 254 - 42 = 212 at scale 1,
    // so the two do not overlap.
    const int32_t closeX = m_nWidth - FloorScaleX(42);
    PlaceAt(m_CloseButton, m_nX + closeX, m_nY + ScaleY(2), ScaleX(42), ScaleY(18));
    PlaceAt(m_PrevPageButton, m_nX + ScaleX(226), m_nY + ScaleY(84), ScaleX(15), ScaleY(17));
    // The first layout after Create uses 320, each later one 317, because m_bLaidOut is set only
    // at the end of this method.
    PlaceAt(m_NextPageButton, m_nX + ScaleX(226), m_nY + ScaleY(m_bLaidOut ? 317 : 320), ScaleX(15),
            ScaleY(17));
    for (auto& grid : m_GoodsBox) {
        grid->SetPos(m_nX + ScaleX(19), m_nY + ScaleY(72));
        grid->SetCellSize(33, CellWidthSt(), CellHeightSt());
    }
    UpdateTabLayout();
    SetDragArea(closeX, ScaleY(22));
    m_bLaidOut = true;
    return true;
}

// Places the buttons by their position among the shown tabs, not by tab number. Up to three stand
// in one row; more are split into two lower rows of three. With five tabs at scale 1, the fifth
// has i = 4, so column 1 and row 1: x is 18 + 54 = 72 and y is 50 from the window's corner.
void CStore::UpdateTabLayout() {
    const GUIState& state = GetGUIHost().State();
    const int32_t floorSx = static_cast<int32_t>(state.scaleX);
    const bool twoRows = m_TabButtons.size() > 3;
    int32_t i = 0;
    for (auto& [tab, entry] : m_TabButtons) {
        const int32_t column = twoRows ? i % 3 : i;
        const int32_t row = twoRows ? i / 3 : 0;
        const int32_t x = m_nX + ScaleX(18) + column * ScaleX(54);
        const int32_t y = twoRows ? m_nY + ScaleY(row == 0 ? 30 : 50) : m_nY + ScaleY(38);
        const int32_t h = twoRows ? ScaleY(17) : ScaleY(22);
        PlaceAt(*entry.button, x, y, ScaleX(52), h);
        PlaceAt(entry.label, x - floorSx, y, ScaleX(52), h);
        ++i;
    }
}

CLogInButton* CStore::TabButton(int32_t tab) {
    const auto it = m_TabButtons.find(tab);
    return it == m_TabButtons.end() ? nullptr : it->second.button.get();
}

bool CStore::HitTest(int32_t x, int32_t y) {
    // Both frames get the same rectangle in Layout, so testing one covers the window.
    return m_bShow && m_Frame2.HitTest(x, y);
}

// The right and bottom edges are excluded. At scale 1 the area ends at x 213 and y 332, while the
// cells reach 19 + 6 * 33 = 217 and 72 + 8 * 33 = 336, so the last four pixels of the grid do not
// react.
bool CStore::IsOnGoodsArea(int32_t x, int32_t y) const {
    return x >= m_nX + ScaleX(19) && y >= m_nY + ScaleY(72) && x < m_nX + ScaleX(213) &&
           y < m_nY + ScaleY(332);
}

// Goods.

bool CStore::IsSkillStore() {
    if (!m_pNpcTemplate || !m_pNpcTemplate->m_bServices[kSkillStoreFlagSt]) return false;
    // Asking has a side effect: a teaching NPC gets its Skills tab even if none of its goods is a
    // skill.
    m_bTabUsed[kSkillTab] = 1;
    return true;
}

bool CStore::IsItemStore() {
    // Without a template the store counts as selling items, so it can open with no goods and still
    // buy from the player.
    return !m_pNpcTemplate || m_pNpcTemplate->m_bServices[kItemStoreFlagSt];
}

// Kinds up to 10 go to Armor, 11 to 14 to Weapon, 31 to Potions, 33 to Scrolls and the rest to
// Others: kind 12 gives tab 2, kind 32 gives tab 5. The chosen tab is also marked as used, which
// later earns it a button, so this is no pure lookup. An unknown id gives -1 and marks nothing.
int32_t CStore::GetTabOfItem(int32_t id) {
    const CItemTemplate* t = m_World.FindItemTemplate(id);
    if (!t) return -1;
    int32_t tab = 5;
    if (t->m_nKind <= 10)
        tab = 1;
    else if (t->m_nKind <= 14)
        tab = 2;
    else if (t->m_nKind == 31)
        tab = 3;
    else if (t->m_nKind == 33)
        tab = 4;
    m_bTabUsed[static_cast<size_t>(tab)] = 1;
    return tab;
}

int32_t CStore::GetTabOfGoods(int32_t id) {
    // A teaching NPC's other goods are sorted as items without asking for the item service flag.
    if (IsSkillStore()) return GUIItem::IsSkillID(id) ? kSkillTab : GetTabOfItem(id);
    if (IsItemStore()) return GetTabOfItem(id);
    return -1;
}

// Empties the grids first, so goods of a former NPC cannot mix with the new ones. The NPC is
// looked up by m_nNpcID, not through m_pNpcTemplate, so both must be set before opening.
void CStore::GetItemList() {
    for (auto& grid : m_GoodsBox) {
        grid->UnSelect();
        grid->ClearAll();
    }
    const CNpcTemplate* npc = GetGameData().m_NPCProp.GetNpcTemplate(m_nNpcID);
    if (!npc) {
        WriteTraceLine("Error void CStore::GetItemList() \n");
        return;
    }
    for (int32_t id : npc->m_SellItems) {
        // A zero id ends the list: goods after it are not offered, even if their ids are valid.
        if (id == 0) break;
        const int32_t tab = GetTabOfGoods(id);
        if (tab >= 0) m_GoodsList.push_back({id, static_cast<int16_t>(tab)});
    }
    PlaceGoods();
}

void CStore::PlaceGoods() {
    for (const StagedGoods& goods : m_GoodsList) AddGoods(goods);
    // The staging list is emptied once placed, or the next opening would add these goods again.
    m_GoodsList.clear();
}

int32_t CStore::AddGoods(const StagedGoods& goods) {
    // Ids up to 9999 and tabs outside 0 to 5 are refused. The tab check also protects the array
    // access in Grid.
    if (goods.id <= 9999 || goods.tab < 0 || goods.tab >= kTabs) return -1;
    if (GUIItem::IsItemID(goods.id) ? !m_World.FindItemTemplate(goods.id)
                                    : !m_World.FindSkillTemplate(goods.id))
        return -1;
    // Takes the first page of the tab with room for the goods. When all six pages are full the
    // result is -1, which PlaceGoods ignores, so the goods are simply not shown.
    for (int32_t page = 0; page < kPages; ++page) {
        CItemBox& grid = Grid(goods.tab, page);
        const int32_t cell = grid.FindEmptySpace(goods.id);
        if (cell < 0) continue;
        return grid.PushItem(static_cast<int16_t>(cell), goods.id, nullptr, nullptr, -1, 0) ? 1 : -1;
    }
    return -1;
}

void CStore::ClearGoods() {
    for (auto& grid : m_GoodsBox) {
        grid->UnSelect();
        grid->ClearAll();
    }
    // Destroys the buttons, so a pointer obtained from TabButton must not be kept across a close
    // or a reopening.
    m_TabButtons.clear();
    m_nTabCount = 0;
}

bool CStore::OpenForNpc() {
    GetItemList();
    // Both asked, so that a teaching NPC marks its Skills tab.
    const bool teaches = IsSkillStore();
    const bool sells = IsItemStore();
    if (!teaches && !sells) {
        m_Main.ErrorBox().Show(kTextComeBackLaterBusy, 1);
        return false;
    }
    m_TabButtons.clear();
    m_nTabCount = 0;
    // Runs after the goods are sorted, since sorting sets the marks. The map is ordered by tab
    // number, so the buttons stand in that order and begin() is the lowest used tab.
    for (int32_t tab = 0; tab < kTabs; ++tab) {
        if (!m_bTabUsed[static_cast<size_t>(tab)]) continue;
        TabEntry& entry = m_TabButtons[tab];
        entry.button = std::make_unique<CLogInButton>();
        entry.button->SetTexID("store01.shd");
        entry.button->SetButtonRect(0, 1784, 0, 1684, 0, 1684, 208, 88);
        entry.button->SetOwnerID(WINDOW_STORE);
        entry.label.SetText(kTabLabelsSt[tab]);
        ++m_nTabCount;
    }
    UpdateTabLayout();
    // Goods that give no tab: the store opens on tab 0 without buttons, where it still buys.
    SetTab(m_TabButtons.empty() ? 0 : m_TabButtons.begin()->first);
    return true;
}

bool CStore::OpenStoreOf(int16_t npcID) {
    // A held item blocks opening before any state is changed.
    if (Cursor().IsHolding()) return false;
    m_Trade.SetActiveNpcID(npcID);
    SetActiveNpcID(npcID);
    SetActiveNpc(GetGameData().m_NPCProp.GetNpcTemplate(npcID));
    // Needs the id and the template set above: the goods list reads the id, the service checks
    // read the template.
    if (!OpenForNpc()) return false;
    Show();
    return true;
}

// A tab outside the range falls back to 0. Each switch returns to the first page and forgets the
// pick.
void CStore::SetTab(int32_t tab) {
    m_nCurTab = tab >= 0 && tab < kTabs ? tab : 0;
    m_nCurPage = 0;
    m_nPickedID = -1;
}

void CStore::NextPage() {
    if (m_nCurPage < kPages - 1) ++m_nCurPage;
}

void CStore::PrevPage() {
    if (m_nCurPage > 0) --m_nCurPage;
}

// Opening and closing.

void CStore::Show() {
    // Does nothing while the exit window is shown or when the store is already open, so the menu
    // entry is pushed only once per opening.
    if (m_Main.IsShown(WINDOW_EXIT) || m_bShow) return;
    IInventoryWindow& inventory = m_Main.Families().Inventory();
    // These two NPC ids open the skill window beside the inventory, whatever their service flags
    // say. Other NPCs bring up the inventory only if they sell items.
    if (m_nNpcID == 1002 || m_nNpcID == 1008) {
        inventory.Show();
        m_Main.Families().SkillInventory().Show(true);
    } else if (IsItemStore()) {
        inventory.Show();
    }
    // A request still marked from an earlier visit would otherwise make IsRequestPending answer
    // true in the new one.
    m_Trade.ClearRequestFlag();
    m_bShow = 1;
    m_Main.MenuProc().PushMenu(WINDOW_STORE);
    GetGUIHost().SetMouseMessage(7);
}

bool CStore::Close(bool) {
    CloseStore();
    return true;
}

void CStore::StartFromAvatar() {
    CloseStore();
}

// Usable on a store that is already closed, as Create and StartFromAvatar do. Only goods held from
// this store leave the cursor; an item from the bag stays held.
void CStore::CloseStore() {
    Cursor().ResetItemFrom(kBoxID);
    m_bShow = 0;
    m_nCurPage = 0;
    m_nPickedID = -1;
    m_Main.MenuProc().RemoveMenu(WINDOW_STORE);
    m_pNpcTemplate = nullptr;
    m_nNpcID = -1;
    GetGUIHost().SetMouseMessage(7);
    // Without this the next NPC would get buttons for tabs only the last one filled.
    m_bTabUsed.fill(0);
    ClearGoods();
}

void CStore::CloseSideWindows() {
    // The barter window keeps the inventory and skill windows open while it is shown.
    if (IsBarterShown()) return;
    m_Main.CloseShown(WINDOW_INVENTORY, false);
    m_Main.CloseShown(WINDOW_SKILLINVENTORY, false);
}

bool CStore::IsBarterShown() {
    return m_Main.IsShown(WINDOW_BARTER);
}

// Compares squared distances on the x and z axes, so height does not count. Offsets of 300 and 400
// give 250000, exactly 500 squared, and the store stays; 301 and 400 close it.
bool CStore::CloseIfNpcFar() {
    if (!m_pNpcTemplate) return false;
    CGameClient& client = GetGameClient();
    const CClientSession* session = client.GetClientSession();
    const CAvatarEntity* me = client.GetMyAvatarEntity();
    const CNPCEntity* npc = session && m_pNpcTemplate->m_nEntityID >= 0
                                ? session->FindNPCEntity(static_cast<uint32_t>(m_pNpcTemplate->m_nEntityID))
                                : nullptr;
    // With either entity not found there is no distance to judge, so the store stays open.
    if (!npc || !me) return false;
    const CNTVector a = npc->GetNpcPos();
    const CNTVector b = me->GetAvtPos();
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    if (dx * dx + dz * dz <= kReach * kReach) return false;
    CloseSideWindows();
    CloseStore();
    return true;
}

// Drawing.

void CStore::OnDraw() {
    if (!m_bShow) return;
    Layout(false);
    // Closing has cleared the tabs and goods, so nothing more of this frame is drawn.
    if (CloseIfNpcFar()) return;
    if (GetConfigSettings().m_bInterfaceBlend) {
        m_Frame1.DrawAlpha();
        m_Frame2.DrawAlpha();
    } else {
        m_Frame1.Draw();
    }
    m_TitleText.DrawText(1);
    const GUIState& state = GetGUIHost().State();
    m_CloseButton.Update(state.mouseX, state.mouseY);
    // The current tab shows pressed, a tab under the mouse (the current one too) its over look.
    for (auto& [tab, entry] : m_TabButtons) {
        if (entry.button->HitTest(state.mouseX, state.mouseY))
            entry.button->DrawOver();
        else if (tab == m_nCurTab)
            entry.button->DrawClick();
        else
            entry.button->DrawNormal();
        entry.label.DrawText(1);
    }
    m_PrevPageButton.Update(state.mouseX, state.mouseY);
    m_NextPageButton.Update(state.mouseX, state.mouseY);
    Grid(m_nCurTab, m_nCurPage).OnDraw(*m_pDrawer, false);
    if (m_CloseButton.HitTest(state.mouseX, state.mouseY)) return;
    UpdateTooltip(state.mouseX, state.mouseY);
}

void CStore::UpdateTooltip(int32_t x, int32_t y) {
    if (!IsOnGoodsArea(x, y) || Cursor().IsHolding()) return;
    // Nothing is held at this point, so a remembered pick is out of date.
    m_nPickedID = -1;
    const int32_t id = GetGoodsIndexAt(x, y);
    if (id > 0) Cursor().SetReportID(id, kBoxID, nullptr, nullptr);
}

// The result is the goods id in the cell, not a cell index, and it refers to the current tab and
// page only.
int32_t CStore::GetGoodsIndexAt(int32_t x, int32_t y) {
    CItemBox& grid = Grid(m_nCurTab, m_nCurPage);
    const CItemCell* cell = grid.Cell(grid.GetItemIndexAt(x, y));
    return cell && cell->m_nID > 0 ? cell->m_nID : -1;
}

// Mouse.

bool CStore::LButtonDown(int32_t x, int32_t y) {
    // A press only changes the look of the page buttons; the page turns on release, in LButtonUp.
    if (!m_bShow) return false;
    for (auto [pressed, other] :
         {std::pair{&m_PrevPageButton, &m_NextPageButton}, std::pair{&m_NextPageButton, &m_PrevPageButton}}) {
        if (!pressed->HitTest(x, y)) continue;
        pressed->SetClick();
        other->SetNormal();
        return true;
    }
    return false;
}

bool CStore::LButtonUp(int32_t x, int32_t y) {
    if (!m_bShow) return false;
    if (m_CloseButton.HitTest(x, y)) {
        CloseSideWindows();
        CloseStore();
        return true;
    }
    // SetTab must not add or remove entries of m_TabButtons, because this loop is still walking
    // the map.
    for (auto& [tab, entry] : m_TabButtons)
        if (entry.button->HitTest(x, y)) SetTab(tab);
    if (m_PrevPageButton.HitTest(x, y)) {
        PrevPage();
        return true;
    }
    if (m_NextPageButton.HitTest(x, y)) {
        NextPage();
        return true;
    }
    if (IsOnGoodsArea(x, y)) {
        OnClickGoodsArea(x, y);
        return true;
    }
    return false;
}

bool CStore::RButtonUp(int32_t x, int32_t y) {
    // While bartering the right click is left to others. Otherwise a click on the goods area
    // counts as used even when there was nothing to drop.
    if (!m_bShow || IsBarterShown() || !IsOnGoodsArea(x, y)) return false;
    DropPickedGoods();
    return true;
}

// An empty cursor picks goods, which is refused during a barter. A full one acts by the source of
// what it holds: bag items and skills are sold, equipped items are refused with a message, and the
// store's own goods are put back.
void CStore::OnClickGoodsArea(int32_t x, int32_t y) {
    GUIItem& cursor = Cursor();
    if (!cursor.IsHolding()) {
        if (IsBarterShown())
            m_Main.ErrorBox().Show(kTextInTrade, 1);
        else
            PickGoods(x, y);
        return;
    }
    switch (cursor.GetHoldSource()) {
        case GUIItem::kFromCarryBox:
            SellHeldItem();
            return;
        case GUIItem::kFromEquipment:
            m_Main.ErrorBox().Show(kTextCannotBarterEquipped, 1);
            return;
        case kBoxID:
            cursor.PlayItemSound(cursor.GetHoldID());
            m_nPickedID = -1;
            cursor.ResetItem();
            return;
        case GUIItem::kFromSkillBook:
            SellHeldSkill();
            return;
        default:
            return;
    }
}

void CStore::PickGoods(int32_t x, int32_t y) {
    m_nPickedID = GetGoodsIndexAt(x, y);
    if (m_nPickedID == -1) return;
    GUIItem& cursor = Cursor();
    // The goods must be on the cursor before the Ctrl check, as QuickBuy reads the id from there.
    // They are held by id alone, with null records, since the player does not own them yet.
    if (!cursor.HoldItem(kBoxID, -1, m_nPickedID, nullptr, nullptr)) return;
    CKeyState* keys = m_Main.Keyboard().KeyState();
    if (keys && keys->IsDown(VK_CONTROL))
        QuickBuy();
    else
        cursor.PlayItemSound(m_nPickedID);
}

void CStore::QuickBuy() {
    GUIItem& cursor = Cursor();
    const int32_t id = cursor.GetHoldID();
    if (GUIItem::IsItemID(id)) {
        // The bag buys whatever the cursor holds, so the cursor is not reset on this branch. A
        // skill has no such step and is cleared from the cursor below.
        m_Main.Families().CarryBox().BuyHeldGoods();
    } else if (GUIItem::IsSkillID(id)) {
        m_Trade.BuySkill(id);
        cursor.ResetItem();
        m_nPickedID = -1;
    }
}

void CStore::DropPickedGoods() {
    GUIItem& cursor = Cursor();
    // Anything held from another window is left alone, so a right click cannot drop the player's
    // own item.
    if (!cursor.IsHoldFrom(kBoxID)) return;
    m_nPickedID = -1;
    cursor.ResetItem();
}

void CStore::ReturnHeldItem(int32_t, TItem*, TSkill*) {
    m_nPickedID = -1;
}

bool CStore::SellHeldItem() {
    GUIItem& cursor = Cursor();
    // Needs a real item record on the cursor; goods picked in the store carry none and cannot be
    // sold back this way.
    const CItemTemplate* t = cursor.GetHoldItem() ? m_World.FindItemTemplate(cursor.GetHoldID()) : nullptr;
    // Leaves before the reset, so a refused sale keeps the item on the cursor.
    if (!t || !m_Trade.SellItem(*t)) return false;
    m_Main.Families().CarryBox().UnSelectHeldPage();
    cursor.ResetItem();
    return true;
}

bool CStore::SellHeldSkill() {
    GUIItem& cursor = Cursor();
    const TSkill* skill = cursor.GetHoldSkill();
    ISkillInventory& book = m_Main.Families().SkillInventory();
    const int32_t id = cursor.GetHoldID();
    // The skill must have a template and a page in the skill book; otherwise nothing is sent and
    // it stays held.
    if (!skill || !m_World.FindSkillTemplate(id) || book.GetSkillPage(id) < 0) return false;
    if (!m_Trade.SellSkill(skill->GetSkillIndex())) return false;
    // The skill pointer is not used after the reload, which may rebuild the list; the sound plays
    // from the id copied earlier.
    book.ReloadSkillList();
    cursor.PlayItemSound(id);
    cursor.ResetItem();
    return true;
}
