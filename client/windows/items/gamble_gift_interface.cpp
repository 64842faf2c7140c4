/*
 * Runs the window in which a single sack is exchanged for a gift. A dropped sack is lent to the
 * offer box, the last digit of its item id selects the recipe, and a recheck decides whether the
 * claim button is live. A claim goes through SendClaim of the base class, and only its success
 * leads to HandOutItems. The offer box and the view box share one cell on screen, and m_bComplete
 * links the recheck to drawing and clicking.
 */
#include "client/windows/items/gamble_gift_interface.h"

#include <algorithm>
#include <string>

#include "client/base/text_ids.h"
#include "client/gui/gui_host.h"
#include "client/session/item_windows.h"
#include "client/windows/gui_main_game.h"
#include "client/world/game_data.h"
#include "client/world/game_rule_data.h"
#include "platform/string_table.h"
#include "platform/text_format.h"

namespace {

constexpr int32_t kCellGg = 32;
constexpr std::array<uint8_t, 3> kWhiteGg{255, 255, 255};

}  // namespace

CGambleGiftInterface::CGambleGiftInterface(GUI_MainGame& main)
    : CGambleWindow(main, WINDOW_GAMBLEGIFT), m_pView(std::make_unique<CItemBox>(m_World, main.Item())) {}

CGambleGiftInterface::~CGambleGiftInterface() = default;

void CGambleGiftInterface::Create() {
    CreateParts("gamble1a.shd", "gamble2a.shd", kWidth, kHeight);
    m_Title.SetText("Claim a Gift event");
    SetSpeech("Have a Good Luck!", kWhiteGg);
    PlaceAtDefault();
    const float cell = static_cast<float>(kCellGg);
    // Both boxes cover the same cell. The offer box takes drops and is drawn, while the view box
    // is only asked for a hover report. Their positions come from m_nX and m_nY, so the window is
    // placed first.
    m_pOffer->Create(kCellGg, 1, 1, cell, cell, m_nX + 111, m_nY + 245, 0, kBoxID);
    m_pView->Create(kCellGg, 1, 1, cell, cell, m_nX + 111, m_nY + 245, 0, kBoxID);
    LayoutParts();
}

void CGambleGiftInterface::LayoutParts() {
    PlaceParts(kWidth, kHeight, 211);
    m_pOffer->SetPos(m_nX + 111, m_nY + 245);
    m_pView->SetPos(m_nX + 111, m_nY + 245);
}

bool CGambleGiftInterface::IsOnOfferArea(int32_t x, int32_t y) const {
    // The far edges are excluded, which makes the area 32 pixels a side: with m_nX at 100, x
    // counts from 211 to 242.
    return x >= m_nX + 111 && x < m_nX + 143 && y >= m_nY + 245 && y < m_nY + 277;
}

// The recipe.

void CGambleGiftInterface::RefreshView() {
    m_pView->ClearAll();
    GUIItem& cursor = Cursor();
    // With nothing on the cursor the view stays empty and m_nRecipeIndex keeps its last value.
    if (!cursor.IsHolding()) return;
    // The sack's last digit picks the NPC's recipe: 1 the first, 2 the second, and 0 the first too.
    const int32_t id = cursor.GetHoldID();
    // An id ending in 2 gives index 1. One ending in 0 would give -1, which the max lifts to 0.
    m_nRecipeIndex = std::max(0, id % 10 - 1);
    m_pView->PushItem(0, id, nullptr, nullptr, -1, 0);
    UpdateOfferState(true);
}

bool CGambleGiftInterface::IsOfferComplete(bool showWrongItem) {
    const CGambleTemplate* record = CurrentRecord();
    // The cost is tested last, so the message about too little money appears only once the right
    // sack lies in the box.
    return record && SackMatches(*record, showWrongItem) && CoversCost(*record);
}

// Placing.

bool CGambleGiftInterface::OfferInventoryItem(int32_t x, int32_t y) {
    GUIItem& cursor = Cursor();
    SetSpeech(LoadTextStringCopy(kTextHandOverSack), kWhiteGg);
    const int32_t id = cursor.GetHoldID();
    if (!LendHeldItem(*m_pOffer, m_pOffer->GetDropIndex(x, y, id))) return false;
    cursor.PlayItemSound(id);
    // Refreshed while the sack is still held: its id picks the recipe and names a wrong one.
    RefreshView();
    cursor.ResetItem();
    UpdateOfferState(false);
    return true;
}

bool CGambleGiftInterface::OfferHeldItem(int32_t x, int32_t y) {
    GUIItem& cursor = Cursor();
    const int32_t id = cursor.GetHoldID();
    // Negative coordinates mean that no cell was pointed at, and the first free space is used
    // instead.
    const int32_t cell = x >= 0 && y >= 0 ? m_pOffer->GetIndexFromPos(x, y) : m_pOffer->FindEmptySpace(id);
    const Placed placed = PlaceOwnItem(*m_pOffer, cell);
    if (placed == Placed::kNone) return false;
    if (placed == Placed::kPut) {
        m_pOffer->UnSelect();
        cursor.ResetItem();
    } else if (placed == Placed::kExchanged) {
        // The cursor now carries the sack that lay in the box. Without this mark ReturnHeldItem
        // would ignore it when the drag is cancelled.
        cursor.SetSlot(kOfferGrid);
    }
    // The id was read before placing, so after an exchange the sound still belongs to the sack put
    // down.
    cursor.PlayItemSound(id);
    UpdateOfferState(false);
    return placed != Placed::kNotExchanged;
}

void CGambleGiftInterface::ReturnHeldItem(int32_t id, TItem* item, TSkill*) {
    if (!m_bShow || Cursor().GetSlot() != kOfferGrid) return;
    const int32_t cell = m_pOffer->FindEmptySpace(id);
    if (cell >= 0 && m_pOffer->PushItem(static_cast<int16_t>(cell), id, item, nullptr, -1, 0)) {
        UpdateOfferState(false);
    } else if (item) {
        // No room in the offer box: the sack goes back to its own bag cell.
        Bag().RemoveItem(item);
        Bag().InsertItem(item);
    }
}

int32_t CGambleGiftInterface::LButtonUp(int32_t x, int32_t y) {
    // The buttons are asked before the cell, and the claim counts only while the offer is
    // complete.
    if (ClickButtons(x, y, m_Claim, m_bComplete != 0)) return 1;
    if (!IsOnOfferArea(x, y)) return 0;
    // There is no pick-up: only the retry and close buttons give the sack back.
    if (Cursor().IsHolding()) OnDropHeldItem(x, y);
    return 1;
}

// Returning, clearing and the claim.

void CGambleGiftInterface::ReturnOfferedItems() {
    // The view box is left out because its entry was pushed with a null item, so it has nothing to
    // give back.
    CItemBox* grids[] = {m_pOffer.get()};
    ReturnItems(grids);
}

void CGambleGiftInterface::ClearGrids() {
    for (CItemBox* grid : {m_pOffer.get(), m_pView.get()}) {
        grid->UnSelect();
        grid->ClearAll();
    }
    m_bComplete = 0;
    Bag().CountPotions();
}

void CGambleGiftInterface::RequestGamble() {
    Reply reply;
    // On failure SendClaim has already done what is needed, so no prize is handed out and the view
    // is left alone.
    if (!SendClaim(GAMBLE_ITEM, reply)) return;
    HandOutItems(reply.prizes, [](const std::string& name) {
        return platform::FormatText(LoadTextStringCopy(kTextGiftFrom), name,
                                    LoadTextStringCopy(kTextNusamlatana));
    });
    RefreshView();
}

// Drawing.

void CGambleGiftInterface::OnDraw() {
    if (!BeginDraw(false)) return;
    const GUIState& state = GetGUIHost().State();
    const int32_t mx = state.mouseX;
    const int32_t my = state.mouseY;
    DrawButtons(m_Claim, m_bComplete != 0, mx, my);
    DrawNpcLines();
    GUIItem& cursor = Cursor();
    if (cursor.IsHolding() && IsOnOfferArea(mx, my)) m_pOffer->DrawDropArea(*m_pDrawer, mx, my);
    m_pOffer->DrawItemList(*m_pDrawer, false);
    if (cursor.IsHolding() || !IsOnOfferArea(mx, my)) return;
    // The offer box comes first, so a sack that is really there is reported ahead of the view's
    // copy.
    for (CItemBox* grid : {m_pOffer.get(), m_pView.get()})
        if (ReportCell(*grid, 0, false, WINDOW_GAMBLEGIFT)) return;
}
