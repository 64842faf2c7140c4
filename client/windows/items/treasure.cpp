/*
 * Runs an NPC's exchange window: it shows a recipe's materials, lets the player lay bag items over
 * them, and trades them plus Dien for one result item. The NPC id and the recipe index select the
 * record, which is looked up anew whenever it is needed, and RefreshView rebuilds the view pages,
 * result, picture and cost from it. Placing items updates the offer state, and m_bComplete enables
 * the trade button. RequestExchange has its reply when the call returns, then removes the
 * materials, adds the result and takes over the server's gold. Closing normally is refused while
 * the bag cannot take the offered items back.
 */
#include "client/windows/items/treasure.h"

#include <string>
#include <vector>

#include "client/base/text_ids.h"
#include "client/gui/gui_host.h"
#include "client/gui/place.h"
#include "client/session/game_client.h"
#include "client/session/item_windows.h"
#include "client/windows/gui_main_game.h"
#include "client/windows/items/offer_grids.h"
#include "client/world/game_data.h"
#include "client/world/game_rule_data.h"
#include "client/world/item_entity.h"
#include "client/world/item_prop.h"
#include "netlib/item_records.h"
#include "netlib/priv_data.h"
#include "platform/game_random.h"
#include "platform/string_table.h"
#include "platform/text_format.h"

namespace {

constexpr float kCellTr = 33.0f;

// The cells grow with the screen as the frame they are painted on does, without rounding; the grid's
// whole-pixel size is truncated.
struct TreasureCell {
    int32_t pixels;
    float w;
    float h;
};

// Scaling starts only above 1360 by 768; at or below that a cell stays 33 wide or high. With a
// horizontal scale of 1.5 the width is 49.5 and the whole-pixel size 49. The pixel size follows
// the horizontal scale alone.
TreasureCell TreasureCellSize() {
    const GUIState& state = GetGUIHost().State();
    const float sx = state.width > 1360 ? state.scaleX : 1.0f;
    const float sy = state.height > 768 ? state.scaleY : 1.0f;
    return {static_cast<int32_t>(kCellTr * sx), kCellTr * sx, kCellTr * sy};
}

}  // namespace

CTreasure::CTreasure(GUI_MainGame& main)
    : CNpcItemWindow(main, WINDOW_TREASURE, kBoxID),
      m_pResult(std::make_unique<CItemBox>(m_World, main.Item())),
      m_Pages(m_World, main.Item(), kPages) {
    m_nWidth = kWidth;
    m_nHeight = kHeight;
}

CTreasure::~CTreasure() = default;

// The file keeps the ten counts and then the ten hidden flags in one run of twenty shorts.
int16_t CTreasure::MaterialCount(const CTreasureTemplate& t, int32_t n) {
    if (n < 0 || n >= 10) return 0;
    // The first four counts lie in m_nShorts4 and the other six at the start of m_nShorts16: n = 7
    // reads m_nShorts16[3].
    return n < 4 ? t.m_nShorts4[n] : t.m_nShorts16[n - 4];
}

int16_t CTreasure::MaterialHidden(const CTreasureTemplate& t, int32_t n) {
    if (n < 0 || n >= 10) return 0;
    // The flags follow those six counts: n = 0 reads m_nShorts16[6] and n = 9 reads
    // m_nShorts16[15].
    return t.m_nShorts16[n + 6];
}

int32_t CTreasure::PlacedWidth() const {
    // Scaled from the constant and not from m_nWidth, so the answer does not depend on an earlier
    // layout.
    return ScaleX(kWidth);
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
    CreateButtons(m_Trade, 481);
    m_Pages.PrevRecipe().SetTexID("itemupgrade01.shd");
    m_Pages.PrevRecipe().SetButtonRect(0, 1991, 0, 1991, 72, 1991, 32, 55);
    m_Pages.NextRecipe().SetTexID("itemupgrade01.shd");
    m_Pages.NextRecipe().SetButtonRect(36, 1991, 36, 1991, 108, 1991, 32, 55);
    m_Pages.PrevPage().SetTexID("itemupgrade01.shd");
    m_Pages.PrevPage().SetButtonRect(0, 1992, 0, 1992, 72, 1991, 32, 55);
    m_Pages.NextPage().SetTexID("itemupgrade01.shd");
    m_Pages.NextPage().SetButtonRect(36, 1992, 36, 1992, 108, 1992, 34, 55);
    for (CLogInButton& b : m_Pages.Arrows()) b.SetOwnerID(WINDOW_TREASURE);
    // The window needs its position before the grids are created, because their coordinates are
    // computed from m_nX and m_nY.
    PlaceAtDefault();
    const TreasureCell cell = TreasureCellSize();
    // The position given here is provisional: LayoutParts moves the result box to the origin of
    // the offer grid. The offer pages have 6 by 4 cells, the 24 of kCellsPerPage.
    m_pResult->Create(cell.pixels, 2, 3, cell.w, cell.h, m_nX + ScaleX(96), m_nY + ScaleY(180), 0, kBoxID);
    m_Pages.Create(cell.pixels, 6, 4, cell.w, cell.h, m_nX + ScaleX(30), m_nY + ScaleY(291), kBoxID);
    LayoutParts();
}

void CTreasure::LayoutParts() {
    // Part positions are computed afresh from the window corner with scaled offsets, so the layout
    // can be repeated without errors adding up. Both grids must exist by now, since they are moved
    // and resized below.
    ScaleFrame(kWidth, kHeight);
    const int32_t x = m_nX;
    const int32_t y = m_nY;
    for (CGUIWindow* frame : {&m_BackFrame, &m_Frame}) {
        frame->SetTexRect(0, 0, 1016, 2028);
        PlaceAt(*frame, x, y, m_nWidth, m_nHeight);
    }
    PlaceAt(m_Title, x, y + ScaleY(2), m_nWidth, ScaleY(20));
    // This offset is also the width of the drag area set at the end, so the strip for dragging the
    // window stops where the close button starts.
    const int32_t closeX = m_nWidth - FloorScaleX(42);
    PlaceAt(m_Close, x + closeX, y + ScaleY(2), ScaleX(42), ScaleY(18));
    PlaceAt(m_Trade, x + ScaleX(52), y + ScaleY(480), ScaleX(77), ScaleY(20));
    PlaceAt(m_Trade.m_Label, x + ScaleX(52), y + ScaleY(480), ScaleX(77), ScaleY(20));
    PlaceAt(m_Retry, x + ScaleX(131), y + ScaleY(480), ScaleX(77), ScaleY(20));
    PlaceAt(m_Retry.m_Label, x + ScaleX(131), y + ScaleY(480), ScaleX(77), ScaleY(20));
    PlaceAt(m_Pages.PrevRecipe(), x + ScaleX(25), y + ScaleY(145), ScaleX(12), ScaleY(14));
    PlaceAt(m_Pages.NextRecipe(), x + ScaleX(219), y + ScaleY(140), ScaleX(12), ScaleY(14));
    PlaceAt(m_Pages.PrevPage(), x + ScaleX(22), y + ScaleY(428), ScaleX(12), ScaleY(14));
    PlaceAt(m_Pages.NextPage(), x + ScaleX(220), y + ScaleY(428), ScaleX(12), ScaleY(14));
    PlaceAt(m_Picture, x + ScaleX(82), y + ScaleY(58), ScaleX(96), ScaleY(184));
    PlaceAt(m_ResultLabel, x + ScaleX(26), y + ScaleY(264), ScaleX(205), ScaleY(20));
    PlaceAt(m_Pages.Label(), x + ScaleX(36), y + ScaleY(429), ScaleX(184), ScaleY(13));
    PlaceAt(m_CostLabel, x + ScaleX(26), y + ScaleY(450), ScaleX(202), ScaleY(14));
    m_pResult->SetPos(x + ScaleX(30), y + ScaleY(291));
    m_Pages.SetPos(x + ScaleX(30), y + ScaleY(291));
    const TreasureCell cell = TreasureCellSize();
    // Cell sizes are set together with the positions, since both depend on the screen scale.
    m_pResult->SetCellSize(cell.pixels, cell.w, cell.h);
    m_Pages.SetCellSize(cell.pixels, cell.w, cell.h);
    SetDragArea(closeX, ScaleY(22));
}

bool CTreasure::IsOnOfferArea(int32_t x, int32_t y) const {
    // The left and top edges belong to the area, the right and bottom edges do not. Both page
    // arrows lie below it, so a click on them never counts as a drop.
    return x >= m_nX + ScaleX(30) && x < m_nX + ScaleX(224) && y >= m_nY + ScaleY(291) &&
           y < m_nY + ScaleY(419);
}

bool CTreasure::IsOnPictureArea(int32_t x, int32_t y) const {
    // Wider than the picture itself: unscaled, the area covers x 55 to 200, while the picture
    // covers 82 to 177.
    return x >= m_nX + ScaleX(55) && x < m_nX + ScaleX(201) && y >= m_nY + ScaleY(31) &&
           y < m_nY + ScaleY(260);
}

// Closing.

bool CTreasure::Close(bool) {
    // These tests come before the visibility test, so a held item refuses the call even when the
    // window is already hidden. CheckRoom also tells the player why the window stays open.
    if (Cursor().IsHolding() || !CheckRoom()) return false;
    if (!m_bShow) return true;
    CloseWindow();
    return true;
}

void CTreasure::CloseOutOfReach() {
    // Away from the keeper the window closes whatever room the bag has: its items go back to the cells
    // they are locked in. Refused, it would stay open undrawn with its items and show text 319 every frame.
    if (Cursor().IsHolding() || !m_bShow) return;
    CloseWindow();
}

bool CTreasure::CanReturnItems() {
    std::vector<CItemBox*> offers;
    // All pages are tested together, including those not on screen, because their items must share
    // the same free bag cells.
    for (int32_t page = 0; page < kPages; ++page) offers.push_back(&Offer(page));
    return BagTakesEveryPlaced(Bag(), offers);
}

bool CTreasure::CheckRoom() {
    if (CanReturnItems()) return true;
    m_Main.ErrorBox().Show(kTextNoTreasureRoom, 1);
    return false;
}

// The view.

const CTreasureTemplate* CTreasure::CurrentRecord() const {
    const CTreasureData& data = GetGameData().m_Treasures;
    const CShortList* list = data.FindList(m_nNpcID);
    if (!list || list->empty()) return nullptr;
    // The record is found in two steps: NPC and recipe index give an entry number, and that number
    // gives the box. Each step can fail, so callers must expect null.
    const int16_t entry = data.GetItemAt(m_nNpcID, m_nRecipeIndex);
    if (entry < 0) return nullptr;
    return data.FindBox(entry);
}

void CTreasure::RefreshView() {
    // The old view is cleared before the lookup, so an NPC without a usable recipe does not keep
    // showing the previous materials and result name.
    m_Pages.ClearView();
    m_pResult->ClearAll();
    SetResultName("");
    const CTreasureTemplate* record = CurrentRecord();
    if (!record || !GUIItem::IsItemID(record->m_nValue)) return;
    // Only the item id is pushed, with null pointers: the result is a display entry and no owned
    // item stands behind it.
    m_pResult->PushItem(0, record->m_nValue, nullptr, nullptr, -1, 0);
    m_strPicture = record->m_strText;
    m_Picture.SetTexID(m_strPicture);
    for (int32_t n = 0; n < 10; ++n) {
        const int32_t id = record->m_nValues10[n];
        // An unused slot is skipped and does not end the list, so materials may follow a gap.
        if (!GUIItem::IsItemID(id)) continue;
        // A material that cannot be shown ends the refresh at once; page text, cost and offer
        // state are not written for such a recipe.
        if (!SetViewList(id, MaterialCount(*record, n), MaterialHidden(*record, n))) {
            m_Main.ErrorBox().Show(kTextCombinationNotAllowed, 1);
            return;
        }
    }
    m_Pages.WriteText();
    m_strCost = platform::FormatText("%d", record->m_nValue34);
    const CItemTemplate* result = m_World.FindItemTemplate(record->m_nValue);
    SetResultName(result ? std::string(result->m_strName) : std::string());
    m_CostLabel.SetText(m_strCost);
    // Items already laid out are judged again, because the recipe they are compared with may have
    // changed.
    UpdateOfferState(true);
}

void CTreasure::SetResultName(const std::string& name) {
    m_strResultName = name;
    m_ResultLabel.SetText(name);
}

bool CTreasure::SetViewList(int32_t id, int32_t count, int16_t hidden) {
    if (!GUIItem::IsItemID(id)) return false;
    if (!m_World.FindItemTemplate(id)) {
        m_World.ProfileLine(
            platform::FormatText("short\tCTreasure::SetViewList(long ItemID,int Cnt,short Hidden) %d", id));
        return false;
    }
    // Each unit gets a view cell of its own: a count of 3 makes three calls, and AddViewItem
    // reports the page for each. The tag goes on the returned cell, where OnDraw looks it up. A
    // count of 0 adds nothing and still succeeds.
    for (int32_t n = 0; n < count; ++n) {
        int32_t page = 0;
        const int32_t cell = m_Pages.AddViewItem(id, page);
        if (cell >= 0) View(page).SetCellTag(cell, hidden ? kHiddenTag : kShownTag);
    }
    return true;
}

bool CTreasure::IsOfferComplete(bool show) {
    const CTreasureTemplate* record = CurrentRecord();
    if (!record || !m_Pages.MatchesView()) return false;
    // The result needs a free place while the materials still keep their locked bag cells.
    if (!GUIItem::IsItemID(record->m_nValue) || Bag().FindFreeSpace(record->m_nValue) < 0) {
        if (show) m_Main.ErrorBox().Show(kTextNoTreasureRoom, 1);
        return false;
    }
    // Dien is tested last, so the shortage is not reported while materials are still missing.
    if (!HasGold(OwnPriv(), record->m_nValue34)) {
        m_Main.ErrorBox().Show(kTextShortOfDien, 1);
        return false;
    }
    return true;
}

// Placing and lifting.

bool CTreasure::PutHeldItemAt(int32_t x, int32_t y) {
    // Accepts only an item lifted from the bag, and lends it to the page on screen. An item lifted
    // from this window goes through OfferHeldItem.
    return Cursor().IsHoldFrom(GUIItem::kFromCarryBox) && LendAt(Offer(GetPage()), x, y);
}

bool CTreasure::OfferHeldItem(int32_t x, int32_t y) {
    GUIItem& cursor = Cursor();
    // The id is kept now because the cursor may be empty or changed when the sound is played at
    // the end.
    const int32_t id = cursor.GetHoldID();
    int32_t page = GetPage();
    int32_t cell = -1;
    // Negative coordinates mean that no cell was pointed at, as when a drag is cancelled. The
    // current page is searched first, then the others in order: from page 1 the search runs 1, 0,
    // 2.
    if (x >= 0 && y >= 0) {
        cell = Offer(page).GetIndexFromPos(x, y);
    } else {
        cell = Offer(page).FindEmptySpace(id);
        for (int32_t other = 0; other < kPages && cell < 0; ++other) {
            if (other == GetPage()) continue;
            cell = Offer(other).FindEmptySpace(id);
            if (cell >= 0) page = other;
        }
    }
    CItemBox& grid = Offer(page);
    const Placed placed = PlaceOwnItem(grid, cell);
    if (placed == Placed::kNone) return false;
    UpdateOfferState(true);
    // Only kPut empties the cursor here. After any other result, what the cursor holds is left
    // alone.
    if (placed == Placed::kPut) {
        grid.UnSelect();
        cursor.ResetItem();
    }
    cursor.PlayItemSound(id);
    return placed != Placed::kNotExchanged;
}

// Buttons.

void CTreasure::MoveRecipe(int32_t step) {
    if (m_Pages.StepRecipe(GetGameData().m_Treasures.FindList(m_nNpcID), m_nRecipeIndex, step)) RefreshView();
}

int32_t CTreasure::LButtonUp(int32_t x, int32_t y) {
    // Buttons and arrows come before the grid and return 1. A drop or a lift in the grid returns
    // 0, the same as a click outside it.
    if (ClickButtons(x, y, m_Trade, m_bComplete != 0)) return 1;
    if (int32_t step = 0; m_Pages.ClickArrows(x, y, step)) {
        // A handled arrow click with step 0 leaves the recipe as it is, so the view is not
        // rebuilt.
        if (step != 0) MoveRecipe(step);
        return 1;
    }
    if (!IsOnOfferArea(x, y)) return 0;
    if (Cursor().IsHolding()) {
        OnDropHeldItem(x, y);
    } else {
        CItemBox& page = Offer(GetPage());
        if (page.SelectItemAt(x, y)) page.PickUpItem(kBoxID, -1, false);
    }
    return 0;
}

// Returning, clearing and the trade.

void CTreasure::ReturnOfferedItems() {
    std::vector<CItemBox*> grids;
    for (int32_t page = 0; page < kPages; ++page) grids.push_back(&Offer(page));
    ReturnItems(grids);
}

void CTreasure::ClearGrids() {
    // This empties the displays and resets the recipe to the first one. It does not hand items
    // back to the bag, which is the work of ReturnOfferedItems.
    m_Pages.Clear();
    m_pResult->ClearAll();
    m_nRecipeIndex = 0;
    m_Pages.ForgetText();
    SetResultName("");
    m_bComplete = 0;
    Bag().CountPotions();
}

void CTreasure::RequestExchange() {
    const CTreasureTemplate* record = CurrentRecord();
    TPrivData* own = OwnPriv();
    // Record and gold are tested again at the moment of sending, since the button state comes from
    // an earlier check.
    if (!record || !HasGold(own, record->m_nValue34) || !GUIItem::IsItemID(record->m_nValue)) return;
    m_Sent.clear();
    std::vector<int16_t> materials;
    materials.reserve(50);
    // The material list for the request and m_Sent are filled in the same pass. m_Sent is emptied
    // first so that nothing from an earlier trade remains in it.
    m_Pages.CollectSent(materials, m_Sent, true);
    TItem result;
    uint64_t gold = 0;
    uint32_t status = 3;
    const GS_RESULT sent =
        GetGameClient().CS_Treasure_Item(record->m_nBoxID, materials, result, gold, status);
    // Without a reply the connection is gone and its own notice follows: a busy NPC would invite a retry
    // that cannot reach the server. A trade that could not be asked at all leaves the connection up, and
    // its status 3 is the NPC's busy answer.
    if (sent != GS_SUCCESS && !GetGameClient().IsConnected()) return;
    // A refused trade returns before anything is removed, so the offer stays laid out and can be
    // sent again.
    if (status != 0) {
        m_Main.ErrorBox().Show(kTextTooBusyToTrade, 1);
        return;
    }
    // The materials go before the result is added, and only after the server has accepted the
    // trade.
    RemoveOfferedItems();
    // Here the name stands for the new item and hides the recipe pointer of the outer scope. The
    // bag gets the stored record, because the local result ends with this call.
    if (TItem* record = GetGameClient().AddOwnItem(result, "CS_Treasure_Item"))
        Bag().AddItem(record->GetItemID(), record, -1, -1);
    IErrorBox& box = m_Main.ErrorBox();
    if (const CItemTemplate* t = m_World.FindItemTemplate(result.GetItemID())) {
        // One of two texts is picked at random; both are formatted with the item's name.
        const int32_t text = game_rand() % 2 ? kTextHereIsForTrouble : kTextUseWithCare;
        box.ShowText(platform::FormatText(LoadTextStringCopy(text), std::string(t->m_strName)), 1);
    } else {
        box.Show(kTextLetsTrade, 1);
    }
    if (result.GetItemIndex() == -1) box.Show(kTextHiddenItemsRelog, 1);
    // The server's total replaces the old one before RefreshView, so the offer state is judged
    // with the new gold.
    own->SetGold(gold);
    RefreshView();
}

// Drawing.

void CTreasure::OnDraw() {
    if (!BeginDraw(true)) return;
    m_Title.DrawText(1);
    const GUIState& state = GetGUIHost().State();
    const int32_t mx = state.mouseX;
    const int32_t my = state.mouseY;
    DrawButtons(m_Trade, m_bComplete != 0, mx, my);
    for (CLogInButton& b : m_Pages.Arrows()) b.Update(mx, my);
    m_Picture.Draw();
    m_Pages.Label().DrawText(1);
    m_CostLabel.DrawText(2);
    m_ResultLabel.DrawText(1);
    CItemBox& offer = Offer(GetPage());
    CItemBox& view = View(GetPage());
    GUIItem& cursor = Cursor();
    if (cursor.IsHolding()) {
        // Cell backgrounds and the drop area are drawn first so that the items come out on top of
        // them.
        offer.DrawCellBack(*m_pDrawer);
        if (IsOnOfferArea(mx, my)) offer.DrawDropArea(*m_pDrawer, mx, my);
    }
    m_HiddenMarks.clear();
    for (int32_t n = 0; n < view.GetCellCount(); ++n) {
        // An item can cover several cells, but only its anchor cell draws it; without this test it
        // would be drawn once for each cell.
        if (!view.HasId(n) || view.GetAnchorIndex(n) != n) continue;
        // A hidden material shows only the mark. Its cell is noted in a list that is rebuilt on
        // every draw.
        if (view.GetCellTag(n) == kHiddenTag) {
            const GUIPoint p = view.GetCellPos(n);
            PlaceAt(m_HiddenMark, p.x, p.y, 32, 32);
            m_HiddenMark.DrawAlpha();
            m_HiddenMarks.push_back(n);
        } else {
            view.DrawItem(*m_pDrawer, n, true);
        }
    }
    // The offer is drawn after the view, so a laid item covers the material shown beneath it.
    offer.DrawItemList(*m_pDrawer, false);
    if (cursor.IsHolding()) return;
    if (IsOnPictureArea(mx, my)) {
        // The result has no grid on screen; pointing at the picture reports cell 0 of its box.
        ReportCell(*m_pResult, 0, false, kBoxID);
    } else if (IsOnOfferArea(mx, my)) {
        const int32_t placed = offer.GetItemIndexAt(mx, my);
        // An offered item is reported before the material under it. A hidden material is not
        // reported, since that would reveal what the mark conceals.
        if (!ReportCell(offer, placed, true, kBoxID)) {
            const int32_t shown = view.GetItemIndexAt(mx, my);
            if (view.GetCellTag(view.GetAnchorIndex(shown)) != kHiddenTag)
                ReportCell(view, shown, false, kBoxID);
        }
    }
}
