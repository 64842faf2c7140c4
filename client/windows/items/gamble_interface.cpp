/*
 * Runs the window in which a sack and up to five kinds of material are matched against an NPC's
 * recipe and one of up to four kinds of prize is claimed. RefreshView rebuilds the ghost items,
 * the cost and the choice buttons from CurrentRecord, while drops, lifts and returns end in
 * UpdateOfferState, which rechecks the offer. Claiming needs a complete offer and a chosen button.
 * Placed items and ghosts lie in matching grids at the same position, so a ghost shows wherever
 * its item is still lacking.
 */
#include "client/windows/items/gamble_interface.h"

#include <string>

#include "client/base/text_ids.h"
#include "client/gui/gui_host.h"
#include "client/gui/place.h"
#include "client/session/item_windows.h"
#include "client/windows/gui_main_game.h"
#include "client/world/game_data.h"
#include "client/world/game_rule_data.h"
#include "client/world/item_prop.h"
#include "netlib/priv_data.h"
#include "netlib/saturating.h"
#include "platform/string_table.h"
#include "platform/text_format.h"

namespace {

// Indexed by prize kind minus one, in the same order as the prizes array in BuildChoices. The two
// must stay in step.
constexpr int32_t kChoiceTextsGb[] = {613, 652, 653, 654};
constexpr int32_t kCellGb = 33;
constexpr std::array<uint8_t, 3> kWhiteGb{255, 255, 255};

}  // namespace

CGambleInterface::CGambleInterface(GUI_MainGame& main)
    : CGambleWindow(main, WINDOW_GAMBLE),
      m_pRequired(std::make_unique<CItemBox>(m_World, main.Item())),
      m_Pages(m_World, main.Item(), kPages) {}

CGambleInterface::~CGambleInterface() = default;

void CGambleInterface::Create() {
    CreateParts("gamble1.shd", "gamble2.shd", kWidth, kHeight);
    m_CostBar.SetTexID("gamble2.shd");
    m_CostBar.SetTexRect(267, 136, 157, 17);
    m_Title.SetTextID(651);
    m_Pages.Label().SetColor(255, 255, 255);
    m_CostLabel.SetColor(255, 255, 255);
    SetSpeech(LoadTextStringCopy(kTextHandOverSack), kWhiteGb);
    for (CLogInButton* b : {&m_Pages.PrevRecipe(), &m_Pages.PrevPage()}) {
        b->SetTexID("gamble1.shd");
        b->SetButtonRect(0, 497, 0, 497, 18, 497, 8, 13);
    }
    for (CLogInButton* b : {&m_Pages.NextRecipe(), &m_Pages.NextPage()}) {
        b->SetTexID("gamble1.shd");
        b->SetButtonRect(9, 497, 9, 497, 27, 497, 8, 13);
    }
    for (CLogInButton& b : m_Choices) {
        b.SetTexID("gamble2.shd");
        b.SetButtonRect4(254, 99, 254, 22, 254, 44, 254, 0, 211, 22);
    }
    for (CLogInButton& b : m_Pages.Arrows()) b.SetOwnerID(WINDOW_GAMBLE);
    for (CLogInButton& b : m_Choices) b.SetOwnerID(WINDOW_GAMBLE);
    PlaceAtDefault();
    const float cell = static_cast<float>(kCellGb);
    m_pOffer->Create(kCellGb, 1, 1, cell, cell, m_nX + 114, m_nY + 157, 0, kBoxID);
    // The ghost of the wanted sack sits exactly under the offer box. OnDraw relies on this to let
    // a placed sack cover it.
    m_pRequired->Create(kCellGb, 1, 1, cell, cell, m_nX + 114, m_nY + 157, 0, kBoxID);
    m_Pages.Create(kCellGb, 4, 3, cell, cell, m_nX + 66, m_nY + 211, kBoxID);
    LayoutParts();
}

void CGambleInterface::LayoutParts() {
    const int32_t x = m_nX;
    const int32_t y = m_nY;
    PlaceParts(kWidth, kHeight, 212);
    PlaceAt(m_CostBar, x + 43, y + 318, 157, 17);
    PlaceAt(m_Pages.PrevRecipe(), x + 32, y + 159, 19, 27);
    PlaceAt(m_Pages.NextRecipe(), x + 208, y + 159, 19, 27);
    PlaceAt(m_Pages.PrevPage(), x + 28, y + 429, 12, 14);
    PlaceAt(m_Pages.NextPage(), x + 219, y + 429, 12, 14);
    for (int32_t k = 0; k < kChoices; ++k) {
        CLogInButton& b = m_Choices[static_cast<size_t>(k)];
        // The buttons are 25 pixels apart and 22 high, which leaves a gap of 3: the last one, k =
        // 3, starts at y + 435. Each label gets the same rectangle as its button.
        PlaceAt(b, x + 22, y + 360 + 25 * k, 211, 22);
        PlaceAt(b.m_Label, x + 22, y + 360 + 25 * k, 211, 22);
    }
    PlaceAt(m_Pages.Label(), x + 162, y + 189, 40, 14);
    PlaceAt(m_CostLabel, x + 61, y + 318, 139, 16);
    m_pOffer->SetPos(x + 114, y + 157);
    m_pRequired->SetPos(x + 114, y + 157);
    m_Pages.SetPos(x + 66, y + 211);
}

bool CGambleInterface::IsOnOfferArea(int32_t x, int32_t y) const {
    // The area is 29 pixels a side with the far edges excluded: with m_nX at 100, x counts from
    // 214 to 242.
    return x >= m_nX + 114 && x < m_nX + 143 && y >= m_nY + 157 && y < m_nY + 186;
}

bool CGambleInterface::IsOnMaterialArea(int32_t x, int32_t y) const {
    // This covers 128 by 95 pixels. Both material pages use the same place, so a hit always refers
    // to the page in view.
    return x >= m_nX + 66 && x < m_nX + 194 && y >= m_nY + 211 && y < m_nY + 306;
}

// Closing.

void CGambleInterface::ForgetOnClose() {
    CGambleWindow::ForgetOnClose();
    // The base class goes back to the first recipe, so a choice made for another recipe must not
    // outlive the window.
    m_nChosen = -1;
    m_bCost = 0;
}

// The view.

void CGambleInterface::RefreshView() {
    // Everything shown is emptied before the record is looked up, so an NPC without a usable
    // recipe leaves no ghosts or choices of the previous one.
    m_pRequired->ClearAll();
    m_Pages.ClearView();
    m_nShownChoices = 0;
    const CGambleTemplate* record = CurrentRecord();
    if (!record || !GUIItem::IsItemID(GambleRecordView::OfferItemID(*record))) return;
    m_pRequired->PushItem(0, GambleRecordView::OfferItemID(*record), nullptr, nullptr, -1, 0);
    for (int32_t n = 0; n < 5; ++n) {
        const int32_t id = GambleRecordView::MaterialID(*record, n);
        if (!GUIItem::IsItemID(id)) continue;
        if (!m_World.FindItemTemplate(id)) {
            m_Main.ErrorBox().Show(kTextCannotUseYet, 1);
            // Leaving here skips the cost, the choices and the recheck. m_nShownChoices is already
            // 0, so this recipe offers no prize button.
            return;
        }
        int32_t page = 0;
        // One ghost is added for each piece: a count of 3 calls AddViewItem three times. The page
        // variable is shared by the pieces of one material and starts at 0 again for the next.
        for (int32_t k = 0; k < GambleRecordView::MaterialCnt(*record, n); ++k) m_Pages.AddViewItem(id, page);
    }
    m_Pages.WriteText();
    m_strCost = platform::FormatText("%d", GambleRecordView::Cost(*record));
    m_CostLabel.SetText(m_strCost);
    m_bCost = GambleRecordView::Cost(*record) > 0 ? 1 : 0;
    BuildChoices(*record);
    // The recheck comes last because IsOfferComplete compares the placed materials with the view
    // that was just built.
    UpdateOfferState(true);
}

void CGambleInterface::BuildChoices(const CGambleTemplate& record) {
    m_nShownChoices = 0;
    const int32_t prizes[kChoices] = {GambleRecordView::ItemPrize(record),
                                      GambleRecordView::DienPrize(record), GambleRecordView::ExpPrize(record),
                                      GambleRecordView::CouponItemID(record)};
    // Buttons are packed without gaps, so a button's position is not its prize kind. With prizes
    // {5, 0, 100, 0} two buttons are shown and m_ChoiceKinds begins with 1, 3.
    for (int32_t kind = 0; kind < kChoices; ++kind) {
        if (prizes[kind] == 0) continue;
        std::string label = LoadTextStringCopy(kChoiceTextsGb[kind]);
        if (kind + 1 == GAMBLE_COUPON) {
            const CItemTemplate* coupon = m_World.FindItemTemplate(prizes[kind]);
            // The label needs the coupon's name, so a coupon without a template gets no button.
            // The counter has not moved yet, so no empty place is left behind.
            if (!coupon) continue;
            label = platform::FormatText(label, std::string(coupon->m_strName));
        }
        // The counter is raised only after every reason to skip has been passed, which keeps the
        // entries below m_nShownChoices valid.
        const auto k = static_cast<size_t>(m_nShownChoices++);
        m_ChoiceKinds[k] = static_cast<int16_t>(kind + 1);
        m_ChoiceLabels[k] = label;
        m_Choices[k].m_Label.SetText(label);
    }
}

std::vector<int16_t> CGambleInterface::ShownChoices() const {
    // Entries past m_nShownChoices may still hold kinds of an earlier recipe, so only the leading
    // part is copied.
    return {m_ChoiceKinds.begin(), m_ChoiceKinds.begin() + m_nShownChoices};
}

bool CGambleInterface::IsOfferComplete(bool showWrongItem) {
    const CGambleTemplate* record = CurrentRecord();
    // The tests run from sack to materials to cost and stop at the first failure. CoversCost shows
    // a message, so it must come last, or the player would hear of missing money while still
    // placing items.
    return record && SackMatches(*record, showWrongItem) && m_Pages.MatchesView() && CoversCost(*record);
}

// Placing and lifting.

bool CGambleInterface::OfferInventoryItem(int32_t x, int32_t y) {
    GUIItem& cursor = Cursor();
    SetSpeech(LoadTextStringCopy(kTextHandOverSack), kWhiteGb);
    const int32_t id = cursor.GetHoldID();
    if (!LendHeldItem(*m_pOffer, m_pOffer->GetDropIndex(x, y, id))) return false;
    // A sack that was accepted brings the material pages back to the first one. A refused drop
    // leaves the page as it is.
    m_Pages.FirstPage();
    cursor.PlayItemSound(id);
    // The refresh picks the recipe and names a wrong sack; the recheck after it stays quiet.
    RefreshView();
    cursor.ResetItem();
    UpdateOfferState(false);
    return true;
}

bool CGambleInterface::PutInventoryItem(int32_t x, int32_t y) {
    // Items held from anywhere but the bag are refused. The quick move arrives here too, with -1
    // for both coordinates.
    if (!Cursor().IsHoldFrom(GUIItem::kFromCarryBox)) return false;
    SetSpeech(LoadTextStringCopy(kTextHandOverSack), kWhiteGb);
    return LendAt(Material(GetPage()), x, y);
}

bool CGambleInterface::PutOwnItem(CItemBox& grid, int32_t cell) {
    GUIItem& cursor = Cursor();
    // The id is kept because after an exchange the cursor holds a different item, while the sound
    // belongs to the one put down.
    const int32_t id = cursor.GetHoldID();
    if (cell >= 0 && &grid == m_pOffer.get()) m_Pages.FirstPage();
    const Placed placed = PlaceOwnItem(grid, cell);
    if (placed == Placed::kNone) return false;
    if (placed == Placed::kPut) {
        grid.UnSelect();
        cursor.ResetItem();
    } else if (placed == Placed::kExchanged) {
        // The item now held was lifted from this grid and goes back here when the drag is cancelled.
        cursor.SetSlot(&grid == m_pOffer.get() ? kOfferGrid : kMaterialGrid);
    }
    cursor.PlayItemSound(id);
    // No refresh runs on this path, so this recheck is the one that names a wrong sack.
    UpdateOfferState(true);
    // A failed exchange still plays the sound and rechecks the offer, but the caller is told that
    // nothing was placed.
    return placed != Placed::kNotExchanged;
}

void CGambleInterface::DropFromBag(int32_t x, int32_t y) {
    // Any drop that misses the offer cell is tried as a material on the page in view.
    if (IsOnOfferArea(x, y)) {
        OfferInventoryItem(x, y);
    } else {
        PutInventoryItem(x, y);
    }
}

void CGambleInterface::DropOwnItem(int32_t x, int32_t y) {
    CItemBox& grid = IsOnOfferArea(x, y) ? *m_pOffer : Material(GetPage());
    PutOwnItem(grid, grid.GetIndexFromPos(x, y));
}

void CGambleInterface::ReturnHeldItem(int32_t id, TItem* item, TSkill*) {
    if (!m_bShow || !item) return;
    GUIItem& cursor = Cursor();
    // The slot was set when the item was lifted or exchanged, and it tells which grid the item
    // came from. Anything not marked kOfferGrid is treated as a material.
    CItemBox& grid = cursor.GetSlot() == kOfferGrid ? *m_pOffer : Material(GetPage());
    int32_t cell = grid.FindEmptySpace(id);
    CItemBox* into = &grid;
    if (cell < 0 && &grid != m_pOffer.get()) {
        // The material page in view may be full; the other one takes it.
        for (int32_t page = 0; page < kPages && cell < 0; ++page) {
            // The grid and the cell change together and the loop stops at the first hit, so into
            // is the page that has room. If page 0 is full and page 1 has a gap, it ends with page
            // 1. When both are full, cell stays negative and the bag takes the item.
            into = &Material(page);
            cell = into->FindEmptySpace(id);
        }
    }
    if (cell >= 0 && into->PushItem(static_cast<int16_t>(cell), id, item, nullptr, -1, 0)) {
        UpdateOfferState(false);
        return;
    }
    // No room in the window: the item goes back to its own bag cell.
    Bag().RemoveItem(item);
    Bag().InsertItem(item);
    UpdateOfferState(false);
}

// Buttons.

void CGambleInterface::MoveRecipe(int32_t step) {
    // The view is rebuilt only when StepRecipe returns true, so a step that is refused leaves
    // ghosts and choices untouched.
    if (m_Pages.StepRecipe(GetGameData().m_Gambles.FindList(m_nNpcID), m_nRecipeIndex, step)) RefreshView();
}

int32_t CGambleInterface::LButtonUp(int32_t x, int32_t y) {
    if (ClickButtons(x, y, m_Claim, m_bComplete && m_nChosen >= 0)) return 1;
    if (int32_t step = 0; m_Pages.ClickArrows(x, y, step)) {
        // A step of 0 means the arrow click was handled but asks for no other recipe.
        if (step != 0) MoveRecipe(step);
        return 1;
    }
    // Choices react only while the offer is complete, which matches the grey labels in OnDraw.
    if (m_bComplete) {
        for (int32_t k = 0; k < m_nShownChoices; ++k) {
            if (!m_Choices[static_cast<size_t>(k)].CheckClick(x, y)) continue;
            // This is the button's position. RequestGamble turns it into a prize kind through
            // m_ChoiceKinds.
            m_nChosen = k;
            return 1;
        }
    }
    const bool onOffer = IsOnOfferArea(x, y);
    if (!onOffer && !IsOnMaterialArea(x, y)) return 0;
    if (Cursor().IsHolding()) {
        OnDropHeldItem(x, y);
        return 0;
    }
    CItemBox& grid = onOffer ? *m_pOffer : Material(GetPage());
    // The cell must be selected before it can be lifted. The grid number passed along is what
    // ReturnHeldItem later reads from the cursor.
    if (grid.SelectItemAt(x, y)) grid.PickUpItem(kBoxID, onOffer ? kOfferGrid : kMaterialGrid, false);
    // Lifting one piece can make a complete offer incomplete, so the claim button is rechecked at
    // once.
    UpdateOfferState(false);
    return 0;
}

// Returning, clearing and the claim.

void CGambleInterface::ReturnOfferedItems() {
    std::vector<CItemBox*> grids{m_pOffer.get()};
    // Both pages are included, not just the one in view, or materials on the hidden page would
    // stay behind. The ghost grids hold no real items and are left out.
    for (int32_t page = 0; page < kPages; ++page) grids.push_back(&Material(page));
    ReturnItems(grids);
}

void CGambleInterface::ClearGrids() {
    for (CItemBox* grid : {m_pOffer.get(), m_pRequired.get()}) {
        grid->UnSelect();
        grid->ClearAll();
    }
    m_Pages.Clear();
    m_strCost.clear();
    m_CostLabel.SetText(m_strCost);
    m_nShownChoices = 0;
    m_bComplete = 0;
    Bag().CountPotions();
}

void CGambleInterface::ResetWindow() {
    CGambleWindow::ResetWindow();
    m_nChosen = -1;
}

void CGambleInterface::CollectMaterials(std::vector<int16_t>& materials) {
    // SendClaim calls this after putting the sack at the head of m_Sent, so the materials follow
    // it in that list.
    m_Pages.CollectSent(materials, m_Sent, false);
}

void CGambleInterface::RequestGamble() {
    // The position is checked against the buttons now shown because RefreshView can shrink their
    // number without touching m_nChosen. With two buttons and m_nChosen at 2 the kind becomes 0,
    // for which HandOutPrize does nothing.
    const int16_t kind =
        m_nChosen >= 0 && m_nChosen < m_nShownChoices ? m_ChoiceKinds[static_cast<size_t>(m_nChosen)] : 0;
    Reply reply;
    if (!SendClaim(kind, reply)) return;
    HandOutPrize(kind, reply);
    // The choice is dropped before the refresh, so the next claim on the same recipe needs a new
    // pick.
    m_nChosen = -1;
    RefreshView();
}

void CGambleInterface::HandOutPrize(int16_t kind, const Reply& reply) {
    TPrivData* own = OwnPriv();
    switch (kind) {
        case GAMBLE_ITEM:
            HandOutItems(reply.prizes, [](const std::string& name) {
                return platform::FormatText(LoadTextStringCopy(kTextItemGift), name);
            });
            break;
        case GAMBLE_DIEN:
            // The balance is taken from the reply even when there is no gain to announce.
            if (own) own->SetGold(reply.gold);
            // The whole 64-bit gain: the low halves alone turn a gain across 2^32 into a loss.
            if (reply.gold > reply.oldGold) {
                // The text asks for a 32-bit number; the gain is printed whole as an unsigned 64-bit one.
                std::string text = LoadTextStringCopy(kTextDienGift);
                // Only the first %d is replaced, and a text without one is left as it stands.
                if (const size_t at = text.find("%d"); at != std::string::npos) text.replace(at, 2, "%I64u");
                // The test above keeps this subtraction from wrapping. Going from 4294967290 to
                // 4294967300 announces 10, although the low half of the new balance is only 4.
                Announce(platform::FormatText(text, reply.gold - reply.oldGold));
            }
            break;
        case GAMBLE_EXP:
            if (own) own->SetExp(reply.exp);
            // An unchanged value is not announced. With 900 before and 1250 after, the text names
            // 350.
            if (reply.exp != reply.oldExp)
                Announce(platform::FormatText(LoadTextStringCopy(kTextExpGift),
                                              SaturatingSub<uint64_t>(reply.exp, reply.oldExp)));
            break;
        case GAMBLE_COUPON:
            // The template supplies the name for the message, so a coupon without one brings
            // neither item nor announcement.
            if (const CItemTemplate* t = m_World.FindItemTemplate(reply.coupon.GetItemID())) {
                AddPrizeItem(reply.coupon);
                Announce(
                    platform::FormatText(LoadTextStringCopy(kTextCouponGift), std::string(t->m_strName)));
            }
            break;
        default:
            break;
    }
}

// Drawing.

void CGambleInterface::OnDraw() {
    if (!BeginDraw(false)) return;
    const GUIState& state = GetGUIHost().State();
    const int32_t mx = state.mouseX;
    const int32_t my = state.mouseY;
    DrawButtons(m_Claim, m_bComplete && m_nChosen >= 0, mx, my);
    for (int32_t k = 0; k < m_nShownChoices; ++k) {
        CLogInButton& b = m_Choices[static_cast<size_t>(k)];
        if (!m_bComplete) {
            b.OnDraw(3);
            b.m_Label.SetColor(155, 155, 155);
        } else {
            if (k == m_nChosen) {
                // The chosen button keeps a fixed look, while the others go through Update and
                // follow the mouse.
                b.OnDraw(4);
            } else {
                b.Update(mx, my);
            }
            b.m_Label.SetColor(255, 255, 255);
        }
        b.m_Label.DrawText(1);
    }
    DrawNpcLines();
    if (ViewPageCount() > 1) m_Pages.Label().DrawText(1);
    if (m_bCost) {
        m_CostBar.Draw();
        m_CostLabel.DrawText(2);
    }
    CItemBox& material = Material(GetPage());
    CItemBox& view = View(GetPage());
    GUIItem& cursor = Cursor();
    if (cursor.IsHolding()) {
        material.DrawCellBack(*m_pDrawer);
        if (IsOnOfferArea(mx, my)) {
            m_pOffer->DrawDropArea(*m_pDrawer, mx, my);
        } else if (IsOnMaterialArea(mx, my)) {
            material.DrawDropArea(*m_pDrawer, mx, my);
        }
    }
    // Ghosts are drawn before the item lists, so a placed item hides the ghost beneath it.
    DrawGhosts(*m_pRequired);
    DrawGhosts(view);
    m_pOffer->DrawItemList(*m_pDrawer, false);
    material.DrawItemList(*m_pDrawer, false);
    // While something is being dragged the cells give no hover report.
    if (cursor.IsHolding()) return;
    if (IsOnOfferArea(mx, my)) {
        // The placed sack has priority, and the ghost is reported only when the offer cell has
        // nothing to say. The material grids below follow the same rule.
        if (!ReportCell(*m_pOffer, 0, false, WINDOW_GAMBLE))
            ReportCell(*m_pRequired, 0, false, WINDOW_GAMBLE);
    } else if (IsOnMaterialArea(mx, my)) {
        if (!ReportCell(material, material.GetItemIndexAt(mx, my), true, WINDOW_GAMBLE))
            ReportCell(view, view.GetItemIndexAt(mx, my), false, WINDOW_GAMBLE);
    }
}
