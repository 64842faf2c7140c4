#include "client/windows/items/treasure.h"

#include <algorithm>
#include <string>

#include "client/base/config_settings.h"
#include "client/gui/gui_host.h"
#include "client/gui/mouse_message.h"
#include "client/gui/place.h"
#include "client/session/client_session.h"
#include "client/session/game_client.h"
#include "client/session/session_host.h"
#include "client/windows/gui_main_game.h"
#include "client/windows/items/carry_box.h"
#include "client/windows/items/inventory_window.h"
#include "client/windows/items/item_window_proc.h"
#include "client/world/avatar_entity.h"
#include "client/world/game_data.h"
#include "client/world/game_rule_data.h"
#include "client/world/item_entity.h"
#include "client/world/item_prop.h"
#include "client/world/npc_entity.h"
#include "client/world/npc_prop.h"
#include "netlib/item_records.h"
#include "netlib/priv_data.h"
#include "platform/game_random.h"
#include "platform/string_table.h"
#include "platform/text_format.h"

namespace {

constexpr int32_t kTextEquipableTr = 293;
constexpr int32_t kTextNotAllowedTr = 309;
constexpr int32_t kTextNoRoomTr = 319;
constexpr int32_t kTextShortTr = 183;
constexpr int32_t kTextBusyTr = 316;
constexpr int32_t kTextThanksOddTr = 310;
constexpr int32_t kTextThanksEvenTr = 311;
constexpr int32_t kTextTradeTr = 317;
constexpr int32_t kTextHiddenItemsTr = 318;
constexpr float kCellTr = 33.0f;

TPrivData* OwnPrivTr() {
    const CAvatarEntity* me = GetGameClient().GetMyAvatarEntity();
    return me ? me->GetTPrivData() : nullptr;
}

}  // namespace

CTreasure::CTreasure(GUI_MainGame& main) : m_Main(main), m_World(main) {
    m_pResult = std::make_unique<CItemBox>(m_World, main.Item());
    for (auto* grids : {&m_Offers, &m_Views})
        for (auto& grid : *grids) grid = std::make_unique<CItemBox>(m_World, main.Item());
}

CTreasure::~CTreasure() = default;

// The file keeps the ten counts and then the ten hidden flags in one run of twenty shorts.
int16_t CTreasure::MaterialCount(const CTreasureTemplate& t, int32_t n) {
    if (n < 0 || n >= 10) return 0;
    return n < 4 ? t.m_nShorts4[n] : t.m_nShorts16[n - 4];
}

int16_t CTreasure::MaterialHidden(const CTreasureTemplate& t, int32_t n) {
    if (n < 0 || n >= 10) return 0;
    return t.m_nShorts16[n + 6];
}

CCarryBox* CTreasure::Bag() {
    return m_Main.WindowOf<CCarryBox>();
}

GUIItem& CTreasure::Cursor() {
    return m_Main.Item();
}

void CTreasure::Create() {
    m_BackFrame.SetTexID("treasure01.shd");
    m_BackFrame.EnableAlpha();
    m_BackFrame.SetAlpha(m_fAlpha);
    m_Frame.SetTexID("treasure01.shd");
    m_HiddenMark.SetTexID("quest_item.shd");
    m_HiddenMark.EnableAlpha();
    m_HiddenMark.SetAlpha(m_fAlpha);
    m_Title.SetTextID(292);
    m_Title.SetColor(255, 255, 255);
    m_ResultLabel.SetColor(255, 248, 103);
    m_Close.SetTexID("close.shd");
    m_Close.SetButtonRect(0, 0, 0, 72, 0, 144, 168, 72);
    for (CLogInButton* b : {&m_Trade, &m_Retry}) {
        b->SetTexID("public_message.shd");
        b->SetButtonRect(0, 1120, 308, 1120, 616, 1120, 308, 80);
    }
    m_Trade.m_Label.SetTextID(481);
    m_Retry.m_Label.SetTextID(480);
    m_PrevRecipe.SetTexID("itemupgrade01.shd");
    m_PrevRecipe.SetButtonRect(0, 1991, 0, 1991, 72, 1991, 32, 55);
    m_NextRecipe.SetTexID("itemupgrade01.shd");
    m_NextRecipe.SetButtonRect(36, 1991, 36, 1991, 108, 1991, 32, 55);
    m_PrevPage.SetTexID("itemupgrade01.shd");
    m_PrevPage.SetButtonRect(0, 1992, 0, 1992, 72, 1991, 32, 55);
    m_NextPage.SetTexID("itemupgrade01.shd");
    m_NextPage.SetButtonRect(36, 1992, 36, 1992, 108, 1992, 34, 55);
    for (CLogInButton* b :
         {&m_Close, &m_Trade, &m_Retry, &m_PrevRecipe, &m_NextRecipe, &m_PrevPage, &m_NextPage})
        b->SetOwnerID(WINDOW_TREASURE);
    const GUIState& state = GetGUIHost().State();
    m_nX = state.width - ScaleX(CInventoryWindow::kWidth) - ScaleX(221) - ScaleX(kWidth);
    m_nY = 64;
    const int32_t pixels = static_cast<int32_t>(kCellTr * (state.width > 1360 ? state.scaleX : 1.0f));
    m_pResult->Create(pixels, 2, 3, kCellTr, kCellTr, m_nX + ScaleX(96), m_nY + ScaleY(180), 0, kBoxID);
    for (int32_t page = 0; page < kPages; ++page) {
        const int16_t base = static_cast<int16_t>(page * kCellsPerPage);
        Offer(page).Create(pixels, 6, 4, kCellTr, kCellTr, m_nX + ScaleX(30), m_nY + ScaleY(291), base,
                           kBoxID);
        View(page).Create(pixels, 6, 4, kCellTr, kCellTr, m_nX + ScaleX(30), m_nY + ScaleY(291), base,
                          kBoxID);
    }
    LayoutParts();
}

bool CTreasure::Layout(bool reset) {
    if (reset) {
        const GUIState& state = GetGUIHost().State();
        m_nX = state.width - ScaleX(CInventoryWindow::kWidth) - ScaleX(221) - ScaleX(kWidth);
        m_nY = 64;
    } else if (!m_Move.DragWindow(m_nX, m_nY)) {
        return false;
    }
    LayoutParts();
    return true;
}

void CTreasure::LayoutParts() {
    m_nWidth = ScaleX(kWidth);
    m_nHeight = ScaleY(kHeight);
    const int32_t x = m_nX;
    const int32_t y = m_nY;
    for (CGUIWindow* frame : {&m_BackFrame, &m_Frame}) {
        frame->SetTexRect(0, 0, 1016, 2028);
        PlaceAt(*frame, x, y, m_nWidth, m_nHeight);
    }
    PlaceAt(m_Title, x, y + ScaleY(2), m_nWidth, ScaleY(20));
    const int32_t closeX = m_nWidth - FloorScaleX(42);
    PlaceAt(m_Close, x + closeX, y + ScaleY(2), ScaleX(42), ScaleY(18));
    PlaceAt(m_Trade, x + ScaleX(52), y + ScaleY(480), ScaleX(77), ScaleY(20));
    PlaceAt(m_Trade.m_Label, x + ScaleX(52), y + ScaleY(480), ScaleX(77), ScaleY(20));
    PlaceAt(m_Retry, x + ScaleX(131), y + ScaleY(480), ScaleX(77), ScaleY(20));
    PlaceAt(m_Retry.m_Label, x + ScaleX(131), y + ScaleY(480), ScaleX(77), ScaleY(20));
    PlaceAt(m_PrevRecipe, x + ScaleX(25), y + ScaleY(145), ScaleX(12), ScaleY(14));
    PlaceAt(m_NextRecipe, x + ScaleX(219), y + ScaleY(140), ScaleX(12), ScaleY(14));
    PlaceAt(m_PrevPage, x + ScaleX(22), y + ScaleY(428), ScaleX(12), ScaleY(14));
    PlaceAt(m_NextPage, x + ScaleX(220), y + ScaleY(428), ScaleX(12), ScaleY(14));
    PlaceAt(m_Picture, x + ScaleX(82), y + ScaleY(58), ScaleX(96), ScaleY(184));
    PlaceAt(m_ResultLabel, x + ScaleX(26), y + ScaleY(264), ScaleX(205), ScaleY(20));
    PlaceAt(m_PageLabel, x + ScaleX(36), y + ScaleY(429), ScaleX(184), ScaleY(13));
    PlaceAt(m_CostLabel, x + ScaleX(26), y + ScaleY(450), ScaleX(202), ScaleY(14));
    m_pResult->SetPos(x + ScaleX(30), y + ScaleY(291));
    for (int32_t page = 0; page < kPages; ++page) {
        Offer(page).SetPos(x + ScaleX(30), y + ScaleY(291));
        View(page).SetPos(x + ScaleX(30), y + ScaleY(291));
    }
    m_Move.SetMoveRect(m_nWidth, m_nHeight, closeX, ScaleY(22));
}

bool CTreasure::IsOnOfferArea(int32_t x, int32_t y) const {
    return x >= m_nX + ScaleX(30) && x < m_nX + ScaleX(224) && y >= m_nY + ScaleY(291) &&
           y < m_nY + ScaleY(419);
}

bool CTreasure::IsOnPictureArea(int32_t x, int32_t y) const {
    return x >= m_nX + ScaleX(55) && x < m_nX + ScaleX(201) && y >= m_nY + ScaleY(31) &&
           y < m_nY + ScaleY(260);
}

bool CTreasure::HitTest(int32_t x, int32_t y) {
    return m_bShow && m_Frame.HitTest(x, y);
}

// Opening and closing.

void CTreasure::SetActiveNpcID(int16_t npcID) {
    m_nNpcID = npcID;
    m_pNpc = GetGameData().m_NPCProp.GetNpcTemplate(npcID);
    if (!m_pNpc) Close(false);
}

void CTreasure::Show() {
    if (m_Main.IsShown(WINDOW_EXIT) || m_bShow) return;
    m_Main.MenuProc().PushMenu(WINDOW_TREASURE);
    m_bShow = 1;
    m_Main.OpenWindow(WINDOW_INVENTORY);
    GetGUIHost().SetMouseMessage(CMessage::kNone);
    RefreshView();
}

bool CTreasure::Close(bool) {
    if (Cursor().IsHolding() || !CheckRoom()) return false;
    if (!m_bShow) return true;
    ReturnOfferedItems();
    ClearGrids();
    m_Main.MenuProc().RemoveMenu(WINDOW_TREASURE);
    m_bShow = 0;
    if (CGameWindow* inventory = m_Main.Window(WINDOW_INVENTORY)) inventory->Close(false);
    // The lent items carry the box id, not the window id.
    if (CCarryBox* bag = Bag()) bag->ReleaseItemsOfBox(kBoxID);
    GetGUIHost().SetMouseMessage(CMessage::kNone);
    return true;
}

bool CTreasure::CheckRoom() {
    // The placed items go back to the locked cells they still hold; only the result needs a place of its
    // own, which the completeness check asks for. Asking room for each placed item kept a window over a
    // full bag from ever closing.
    return true;
}

// The view.

const CTreasureTemplate* CTreasure::CurrentRecord() const {
    const CTreasureData& data = GetGameData().m_Treasures;
    const CShortList* list = data.FindList(m_nNpcID);
    if (!list || list->empty()) return nullptr;
    const int16_t entry = data.GetItemAt(m_nNpcID, m_nRecipeIndex);
    if (entry < 0) return nullptr;
    return data.FindBox(entry);
}

void CTreasure::RefreshView() {
    for (int32_t page = 0; page < kPages; ++page) View(page).ClearAll();
    m_pResult->ClearAll();
    m_strResultName.clear();
    m_nViewPages = 0;
    const CTreasureTemplate* record = CurrentRecord();
    if (!record || !GUIItem::IsItemID(record->m_nValue)) return;
    m_pResult->PushItem(0, record->m_nValue, nullptr, nullptr, -1, 0);
    m_strPicture = record->m_strText;
    m_Picture.SetTexID(m_strPicture);
    for (int32_t n = 0; n < 10; ++n) {
        const int32_t id = record->m_nValues10[n];
        if (!GUIItem::IsItemID(id)) continue;
        if (!SetViewList(id, MaterialCount(*record, n), MaterialHidden(*record, n))) {
            m_Main.ErrorBox().Show(kTextNotAllowedTr, 1);
            return;
        }
    }
    m_strPage = platform::FormatText("%d / %d", m_nPage + 1, m_nViewPages);
    m_strCost = platform::FormatText("%d", record->m_nValue34);
    const CItemTemplate* result = m_World.FindItemTemplate(record->m_nValue);
    m_strResultName = result ? std::string(result->m_strName) : std::string();
    m_ResultLabel.SetText(m_strResultName);
    m_PageLabel.SetText(m_strPage);
    m_CostLabel.SetText(m_strCost);
    UpdateOfferState(true);
}

bool CTreasure::SetViewList(int32_t id, int32_t count, int16_t hidden) {
    if (!GUIItem::IsItemID(id)) return false;
    if (!m_World.FindItemTemplate(id)) {
        m_World.ProfileLine(
            platform::FormatText("short\tCTreasure::SetViewList(long ItemID,int Cnt,short Hidden) %d", id));
        return false;
    }
    for (int32_t n = 0; n < count; ++n) AddViewItem(id, hidden);
    return true;
}

void CTreasure::AddViewItem(int32_t id, int16_t hidden) {
    for (int32_t page = 0; page < kPages; ++page) {
        CItemBox& view = View(page);
        const int32_t cell = view.FindEmptySpace(id);
        if (cell < 0) continue;
        view.PushItem(static_cast<int16_t>(cell), id, nullptr, nullptr, -1, 0);
        view.SetCellTag(cell, hidden ? kHiddenTag : kShownTag);
        m_nViewPages = std::max(m_nViewPages, page + 1);
        return;
    }
}

bool CTreasure::IsOfferComplete(bool show) {
    const CTreasureTemplate* record = CurrentRecord();
    if (!record) return false;
    int32_t placed = 0;
    for (int32_t page = 0; page < kPages; ++page) {
        CItemBox& offer = Offer(page);
        CItemBox& view = View(page);
        for (int32_t n = 0; n < offer.GetCellCount(); ++n) {
            if (offer.GetCellID(n) != view.GetCellID(n)) return false;
            if (offer.HasItem(n) && offer.GetAnchorIndex(n) == n) ++placed;
        }
    }
    if (placed == 0) return false;
    CCarryBox* bag = Bag();
    if (!GUIItem::IsItemID(record->m_nValue) || !bag || bag->FindFreeSpace(record->m_nValue) < 0) {
        if (show) m_Main.ErrorBox().Show(kTextNoRoomTr, 1);
        return false;
    }
    const TPrivData* own = OwnPrivTr();
    if (!own || own->GetGold() < static_cast<uint64_t>(static_cast<int64_t>(record->m_nValue34))) {
        m_Main.ErrorBox().Show(kTextShortTr, 1);
        return false;
    }
    return true;
}

// Placing and lifting.

bool CTreasure::PutHeldItemAt(int32_t x, int32_t y) {
    GUIItem& cursor = Cursor();
    if (!cursor.IsHoldFrom(GUIItem::kFromCarryBox)) return false;
    CItemBox& page = Offer(m_nPage);
    const int32_t id = cursor.GetHoldID();
    const int32_t cell = x < 0 || y < 0 ? page.FindEmptySpace(id) : page.GetDropIndex(x, y, id);
    TItem* item = cursor.GetHoldItem();
    if (cell < 0 || !page.PushItem(static_cast<int16_t>(cell), id, item, nullptr, -1, 0)) return false;
    if (CCarryBox* bag = Bag()) bag->PushItemLocked(item, kBoxID);
    cursor.PlayItemSound(id);
    cursor.ResetItem();
    UpdateOfferState(true);
    return true;
}

bool CTreasure::OfferHeldItem(int32_t x, int32_t y) {
    GUIItem& cursor = Cursor();
    const int32_t id = cursor.GetHoldID();
    int32_t page = m_nPage;
    int32_t cell = -1;
    if (x >= 0 && y >= 0) {
        cell = Offer(page).GetIndexFromPos(x, y);
    } else {
        cell = Offer(page).FindEmptySpace(id);
        for (int32_t other = 0; other < kPages && cell < 0; ++other) {
            if (other == m_nPage) continue;
            cell = Offer(other).FindEmptySpace(id);
            if (cell >= 0) page = other;
        }
    }
    if (cell < 0) return false;
    CItemBox& grid = Offer(page);
    if (grid.IsEmptySpace(cell, id)) {
        if (!grid.PushItem(static_cast<int16_t>(cell), id, cursor.GetHoldItem(), nullptr, -1, 0))
            return false;
        UpdateOfferState(true);
        grid.UnSelect();
        cursor.ResetItem();
        cursor.PlayItemSound(id);
        return true;
    }
    const int32_t other = grid.GetOverlapItemIndex(cell, id);
    if (other < 0 || !grid.CanChangeItem(cell, other, id)) return false;
    const bool exchanged = grid.ExchangeItem(kBoxID, cell, other);
    UpdateOfferState(true);
    cursor.PlayItemSound(id);
    return exchanged;
}

void CTreasure::OnDropHeldItem(int32_t x, int32_t y) {
    switch (Cursor().GetHoldSource()) {
        case GUIItem::kFromEquipment:
            m_Main.ErrorBox().Show(kTextEquipableTr, 1);
            return;
        case GUIItem::kFromCarryBox:
            PutHeldItemAt(x, y);
            return;
        case kBoxID:
            OfferHeldItem(x, y);
            return;
        default:
            GetSessionHost().PlayEffectSound("error.wav");
            return;
    }
}

// Buttons.

void CTreasure::SetPage(int32_t page) {
    if (page < 0 || page >= std::max(1, m_nViewPages) || page >= kPages) return;
    m_nPage = page;
    m_strPage = platform::FormatText("%d / %d", m_nPage + 1, m_nViewPages);
    m_PageLabel.SetText(m_strPage);
}

void CTreasure::MoveRecipe(int32_t step) {
    const CShortList* list = GetGameData().m_Treasures.FindList(m_nNpcID);
    if (!list || list->empty()) return;
    m_nPage = 0;
    const int32_t next = m_nRecipeIndex + step;
    if (next < 0 || static_cast<size_t>(next) >= list->size()) return;
    if ((*list)[static_cast<size_t>(next)] < 0) {
        m_nRecipeIndex = 0;
        return;
    }
    m_nRecipeIndex = next;
    RefreshView();
}

int32_t CTreasure::LButtonUp(int32_t x, int32_t y) {
    if (!Cursor().IsHolding()) {
        if (m_bComplete && m_Trade.CheckClick(x, y)) {
            if (CheckRoom()) RequestExchange();
            return 1;
        }
        if (m_Retry.CheckClick(x, y)) {
            if (CheckRoom()) ResetWindow();
            return 1;
        }
        if (m_Close.CheckClick(x, y)) {
            if (CheckRoom()) Close(false);
            return 1;
        }
    }
    if (m_PrevRecipe.CheckClick(x, y)) {
        MoveRecipe(-1);
        return 1;
    }
    if (m_NextRecipe.CheckClick(x, y)) {
        MoveRecipe(+1);
        return 1;
    }
    if (m_PrevPage.CheckClick(x, y)) {
        SetPage(m_nPage - 1);
        return 1;
    }
    if (m_NextPage.CheckClick(x, y)) {
        SetPage(m_nPage + 1);
        return 1;
    }
    if (!IsOnOfferArea(x, y)) return 0;
    if (Cursor().IsHolding()) {
        OnDropHeldItem(x, y);
    } else {
        CItemBox& page = Offer(m_nPage);
        if (page.SelectItemAt(x, y)) page.PickUpItem(kBoxID, -1, false);
    }
    return 0;
}

// Returning, clearing and the trade.

void CTreasure::ReturnOfferedItems() {
    CCarryBox* bag = Bag();
    if (!bag) return;
    for (int32_t page = 0; page < kPages; ++page) {
        CItemBox& grid = Offer(page);
        for (int32_t n = 0; n < grid.GetCellCount(); ++n) {
            TItem* item = grid.GetItem(n);
            if (!item || !grid.HasItem(n) || grid.GetAnchorIndex(n) != n) continue;
            bag->RemoveItem(item);
            bag->InsertItemChecked(item);
            grid.PopItem(n);
        }
    }
}

void CTreasure::ClearGrids() {
    for (int32_t page = 0; page < kPages; ++page) {
        for (CItemBox* grid : {&Offer(page), &View(page)}) {
            grid->UnSelect();
            grid->ClearAll();
        }
    }
    m_pResult->ClearAll();
    m_nRecipeIndex = 0;
    m_nPage = 0;
    m_strPage.clear();
    m_strResultName.clear();
    m_nViewPages = 0;
    m_bComplete = 0;
    if (CCarryBox* bag = Bag()) bag->CountPotions();
}

void CTreasure::ResetWindow() {
    ReturnOfferedItems();
    ClearGrids();
    RefreshView();
}

void CTreasure::RemoveOfferedItems() {
    CGameClient& client = GetGameClient();
    CCarryBox* bag = Bag();
    for (TItem* item : m_Sent) {
        const int16_t uuid = item->GetTempUUID();
        if (bag) bag->DeleteItemByUUID(item->GetItemIndex(), uuid);
        client.PopItemEntity(uuid);
    }
    m_Sent.clear();
    ClearGrids();
}

void CTreasure::RequestExchange() {
    const CTreasureTemplate* record = CurrentRecord();
    TPrivData* own = OwnPrivTr();
    if (!record || !own || own->GetGold() < static_cast<uint64_t>(static_cast<int64_t>(record->m_nValue34)) ||
        !GUIItem::IsItemID(record->m_nValue))
        return;
    m_Sent.clear();
    std::vector<int16_t> materials;
    materials.reserve(50);
    for (int32_t page = 0; page < kPages; ++page) {
        CItemBox& grid = Offer(page);
        for (int32_t n = 0; n < grid.GetCellCount(); ++n) {
            TItem* item = grid.GetItem(n);
            if (!item || grid.GetAnchorIndex(n) != n) continue;
            const int16_t uuid = item->GetTempUUID();
            if (std::find(materials.begin(), materials.end(), uuid) != materials.end()) continue;
            materials.push_back(uuid);
            m_Sent.push_back(item);
        }
    }
    TItem result;
    uint64_t gold = 0;
    uint32_t status = 3;
    const GS_RESULT sent =
        GetGameClient().CS_Treasure_Item(record->m_nBoxID, materials, result, gold, status);
    // Without a reply the connection is gone and its own notice follows: a busy NPC would invite a retry
    // that cannot reach the server.
    if (sent != GS_SUCCESS) return;
    if (status != 0) {
        m_Main.ErrorBox().Show(kTextBusyTr, 1);
        return;
    }
    RemoveOfferedItems();
    auto* copy = new TItem(result);
    if (GetGameClient().AddItemEntity(copy)) {
        if (CCarryBox* bag = Bag()) bag->AddItemAt(copy->GetItemID(), copy, -1, -1);
    } else {
        delete copy;
    }
    IErrorBox& box = m_Main.ErrorBox();
    if (const CItemTemplate* t = m_World.FindItemTemplate(result.GetItemID())) {
        const int32_t text = game_rand() % 2 ? kTextThanksOddTr : kTextThanksEvenTr;
        box.ShowText(platform::FormatText(LoadTextStringCopy(text), std::string(t->m_strName)), 1);
    } else {
        box.Show(kTextTradeTr, 1);
    }
    if (result.GetItemIndex() == -1) box.Show(kTextHiddenItemsTr, 1);
    own->SetGold(gold);
    RefreshView();
}

// Drawing.

void CTreasure::OnDraw() {
    if (!m_bShow) return;
    Layout(false);
    if (IsServedNpcOutOfReach(m_nNpcID)) {
        Close(false);
        return;
    }
    if (GetConfigSettings().m_bInterfaceBlend) {
        m_BackFrame.DrawAlpha();
        m_Frame.DrawAlpha();
    } else {
        m_BackFrame.Draw();
    }
    m_Title.DrawText(1);
    const GUIState& state = GetGUIHost().State();
    const int32_t mx = state.mouseX;
    const int32_t my = state.mouseY;
    if (m_bComplete) {
        m_Trade.Update(mx, my);
        m_Trade.m_Label.DrawText(1);
    }
    m_Retry.Update(mx, my);
    m_Retry.m_Label.DrawText(1);
    m_Close.Update(mx, my);
    for (CLogInButton* b : {&m_PrevRecipe, &m_NextRecipe, &m_PrevPage, &m_NextPage}) b->Update(mx, my);
    m_Picture.Draw();
    m_PageLabel.DrawText(1);
    m_CostLabel.DrawText(2);
    m_ResultLabel.DrawText(1);
    CItemBox& offer = Offer(m_nPage);
    CItemBox& view = View(m_nPage);
    GUIItem& cursor = Cursor();
    if (cursor.IsHolding()) {
        offer.DrawCellBack(*m_pDrawer);
        if (IsOnOfferArea(mx, my)) offer.DrawDropArea(*m_pDrawer, mx, my);
    }
    m_HiddenMarks.clear();
    for (int32_t n = 0; n < view.GetCellCount(); ++n) {
        if (!view.HasId(n) || view.GetAnchorIndex(n) != n) continue;
        if (view.GetCellTag(n) == kHiddenTag) {
            const GUIPoint p = view.GetCellPos(n);
            PlaceAt(m_HiddenMark, p.x, p.y, 32, 32);
            m_HiddenMark.DrawAlpha();
            m_HiddenMarks.push_back(n);
        } else {
            view.DrawItem(*m_pDrawer, n, true);
        }
    }
    offer.DrawItemList(*m_pDrawer, false);
    if (cursor.IsHolding()) return;
    auto report = [&](CItemBox& grid, int32_t n, bool withItem) {
        const CItemCell* cell = grid.Cell(n);
        if (!cell || cell->m_nID <= 0) return false;
        cursor.SetReportID(cell->m_nID, kBoxID, withItem ? cell->m_pItem : nullptr, nullptr);
        return true;
    };
    if (IsOnPictureArea(mx, my)) {
        report(*m_pResult, 0, false);
    } else if (IsOnOfferArea(mx, my)) {
        const int32_t placed = offer.GetItemIndexAt(mx, my);
        if (!report(offer, placed, true)) {
            const int32_t shown = view.GetItemIndexAt(mx, my);
            if (view.GetCellTag(view.GetAnchorIndex(shown)) != kHiddenTag) report(view, shown, false);
        }
    }
}
