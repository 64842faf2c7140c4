/*
 * Turns each encoded step of a message sequence into calls on the application's live windows. Run
 * picks the action by the step's kind and passes its argument bytes to one private method. Cell
 * clicks and hovers share CellPoint, which turns a box and a cell number into a screen point or
 * refuses; the pointer is then placed there before the window's handler or the drawing runs. Box,
 * button and window numbers are reduced modulo their enum's kCount, so an arbitrary byte still
 * selects something, and a step whose window is not ready for it is dropped without an error.
 */
#pragma once

// The player's own steps of the message-sequence target (tools/testserver/message_sequence.h), done to the
// application's windows as the window manager hands them the player's input: a click goes to the window's
// own click handler at the point of a cell or a button, and only while the window is shown; a hover moves
// the pointer and lets the windows draw, as a frame does. The manager's z-order is left out: a click reaches
// the window it names even where another window covers the point.

#include <cstdint>
#include <string>

#include "client/app/corvane.h"
#include "client/app/simple_engine.h"
#include "client/gui/gui_item.h"
#include "client/gui/gui_window_id.h"
#include "client/gui/quest_dlg_box.h"
#include "client/windows/character/pk_interface.h"
#include "client/windows/character/quick_slot.h"
#include "client/windows/character/skill_inventory.h"
#include "client/windows/character/skill_pop_list.h"
#include "client/windows/gui_main_game.h"
#include "client/windows/hot_key_actions.h"
#include "client/windows/items/bater.h"
#include "client/windows/items/carry_box.h"
#include "client/windows/items/private_store.h"
#include "tools/testserver/message_sequence.h"

namespace fuzzsupport {

class SequencePlayer {
public:
    explicit SequencePlayer(CCorvane& app) : m_App(app) {}

    void Run(const testserver::SequenceStep& step) {
        using testserver::PlayerStep;
        switch (step.Kind()) {
            case PlayerStep::kClickCell:
                ClickCell(step.Argument(0), step.Argument(1));
                return;
            case PlayerStep::kHover:
                Hover(step.Argument(0), step.Argument(1));
                return;
            case PlayerStep::kButton:
                ClickButton(step.Argument(0));
                return;
            case PlayerStep::kPrice:
                // The amount arrives as four bytes, lowest first: 0x10, 0x27, 0, 0 gives 0x2710,
                // which is 10000. Each byte is widened to unsigned before its shift, so a top byte
                // of 0x80 or more does not run into the sign bit of an int.
                EnterPrice(step.Argument(0), static_cast<uint32_t>(step.Argument(1)) |
                                                 static_cast<uint32_t>(step.Argument(2)) << 8 |
                                                 static_cast<uint32_t>(step.Argument(3)) << 16 |
                                                 static_cast<uint32_t>(step.Argument(4)) << 24);
                return;
            case PlayerStep::kAnswer:
                Answer(step.Argument(0), step.Argument(1));
                return;
            case PlayerStep::kCancel:
                Main().HotKeyActions().CancelHeldItem();
                return;
            case PlayerStep::kOpen:
                Open(step.Argument(0));
                return;
            case PlayerStep::kCount:
                return;
        }
    }

private:
    using Box = testserver::PlayerBox;
    using Button = testserver::PlayerButton;
    using Window = testserver::PlayerWindow;

    GUI_MainGame& Main() { return m_App.GameScreen().GetMainGame(); }
    template <class W>
    W& Of() {
        // The pointer is dereferenced unchecked, so the window must already exist when a step
        // names it, even if it is hidden.
        return *Main().WindowOf<W>();
    }

    /// The pointer at the point, as the mouse record has it when the manager hands on a click.
    void PointAt(GUIPoint p) {
        m_App.m_nMouseX = p.x;
        m_App.m_nMouseY = p.y;
    }
    static GUIPoint InCell(CItemBox& grid, int32_t cell) {
        const GUIPoint p = grid.GetCellPos(cell);
        // The point lies a little inside the position the grid reports: a cell at (100, 40) is
        // clicked at (105, 45).
        return {p.x + 5, p.y + 5};
    }
    static GUIPoint OnButton(CGUIWindow& button) {
        const GUIPoint p = button.GetPos();
        return {p.x + 2, p.y + 2};
    }

    /// The shown window's grid of a box and the point of the cell; false when the window is not shown or the
    /// grid has no cells.
    bool CellPoint(uint8_t box, uint8_t cell, GUIPoint& at) {
        // The count is tested before the remainder is taken, since an empty grid would mean a
        // division by zero. In a grid of 36 cells, byte 250 lands on cell 34. The point is left
        // unwritten when the answer is false.
        const auto Place = [&](CItemBox& grid, bool shown) {
            if (!shown || grid.GetCellCount() < 1) return false;
            at = InCell(grid, cell % grid.GetCellCount());
            return true;
        };
        switch (static_cast<Box>(box % static_cast<uint8_t>(Box::kCount))) {
            case Box::kBag: {
                CCarryBox& bag = Of<CCarryBox>();
                // Only the page the bag has open can be hit; cells on its other pages need a page
                // change first.
                return Place(bag.Page(bag.GetPage()), bag.IsShow());
            }
            case Box::kSkillBook: {
                SkillInventory& book = Of<SkillInventory>();
                if (!book.IsShow()) return false;
                // One number runs through all pages of the book: the quotient is the page and the
                // remainder the cell. If a page held 20 cells, 45 would be page 2, cell 5, both
                // counted from 0.
                const int32_t n = cell % (SkillInventory::kPages * SkillInventory::kCells);
                at = book.CellPoint(n / SkillInventory::kCells, n % SkillInventory::kCells);
                return true;
            }
            case Box::kBarterOffer:
                return Place(Of<Cbater>().OwnGrid(), Of<Cbater>().IsShow());
            case Box::kBarterPartner:
                return Place(Of<Cbater>().PartnerGrid(), Of<Cbater>().IsShow());
            case Box::kDuelStake:
                return Place(Of<CPkInterface>().OwnBets(), Of<CPkInterface>().IsShow());
            case Box::kDuelOpponent:
                return Place(Of<CPkInterface>().OtherBets(), Of<CPkInterface>().IsShow());
            case Box::kStand:
                return Place(Of<CPrivateStore>().StandBox(), Of<CPrivateStore>().IsShow());
            case Box::kQuickSlots: {
                // The bar's six cells, not its spare one; the tool bar always shows it.
                CItemBox& grid = Of<CQuickSlot>().Grid();
                if (grid.GetCellCount() < 1) return false;
                // The remainder uses the bar's constant instead of the grid's count, so the grid
                // must hold at least kCells cells.
                at = InCell(grid, cell % CQuickSlot::kCells);
                return true;
            }
            case Box::kSkillBar:
                return Place(Of<SkillPopList>().Grid(), Of<SkillPopList>().IsShow());
            case Box::kCount:
                break;
        }
        return false;
    }

    void ClickCell(uint8_t box, uint8_t cell) {
        GUIPoint at;
        if (!CellPoint(box, cell, at)) return;
        PointAt(at);
        // This must reduce the box number exactly as CellPoint does, or the point of one window
        // would go to another's handler.
        switch (static_cast<Box>(box % static_cast<uint8_t>(Box::kCount))) {
            case Box::kBag:
                Of<CCarryBox>().LButtonUp(at.x, at.y);
                return;
            case Box::kSkillBook:
                Of<SkillInventory>().LButtonUp(at.x, at.y);
                return;
            case Box::kBarterOffer:
            case Box::kBarterPartner:
                // Both barter grids belong to one window, so the point alone tells it which side
                // was clicked. The two duel grids work the same way.
                Of<Cbater>().OnLButtonUp(at.x, at.y);
                return;
            case Box::kDuelStake:
            case Box::kDuelOpponent:
                Of<CPkInterface>().OnLButtonUp(at.x, at.y);
                return;
            case Box::kStand:
                Of<CPrivateStore>().OnLButtonUp(at.x, at.y);
                return;
            case Box::kQuickSlots:
                // This handler takes a slot number instead of a point; the same remainder as in
                // CellPoint keeps the slot and the pointer on the same cell.
                Of<CQuickSlot>().OnClickSlot(cell % CQuickSlot::kCells);
                return;
            case Box::kSkillBar:
                Of<SkillPopList>().OnLButtonUp(at.x, at.y);
                return;
            case Box::kCount:
                return;
        }
    }

    /// The windows draw with the pointer on the cell: the one under it names the tooltip's target, which is
    /// drawn after them.
    void Hover(uint8_t box, uint8_t cell) {
        GUIPoint at;
        if (!CellPoint(box, cell, at)) return;
        PointAt(at);
        Main().Drawer().Draw();
    }

    void ClickButton(uint8_t which) {
        // Both windows are looked up before the choice is made, so both must exist even when the
        // step only closes the stand.
        Cbater& barter = Of<Cbater>();
        CPkInterface& duel = Of<CPkInterface>();
        // The click goes to the window, which has to find the button from the point. Callers check
        // only that the window is shown, not the state of the button.
        const auto ClickOn = [this](auto& window, CLogInButton& button) {
            const GUIPoint at = OnButton(button);
            PointAt(at);
            window.OnLButtonUp(at.x, at.y);
        };
        switch (static_cast<Button>(which % static_cast<uint8_t>(Button::kCount))) {
            case Button::kBarterReady:
                if (barter.IsShow()) ClickOn(barter, barter.ReadyButton());
                return;
            case Button::kBarterAgree:
                if (barter.IsShow()) ClickOn(barter, barter.AgreeButton());
                return;
            case Button::kBarterClose:
                if (barter.IsShow()) ClickOn(barter, barter.CloseButton());
                return;
            case Button::kDuelReady:
                if (duel.IsShow()) ClickOn(duel, duel.ReadyButton());
                return;
            case Button::kDuelAgree:
                if (duel.IsShow()) ClickOn(duel, duel.AgreeButton());
                return;
            case Button::kDuelClose:
                if (duel.IsShow()) ClickOn(duel, duel.CloseButton());
                return;
            case Button::kStandClose:
                // The stand is closed by a direct call, so the pointer stays where an earlier step
                // left it.
                if (Of<CPrivateStore>().IsShow()) Of<CPrivateStore>().Close(false);
                return;
            case Button::kCount:
                return;
        }
    }

    void EnterPrice(uint8_t button, uint32_t amount) {
        CPrivateStore& stand = Of<CPrivateStore>();
        // The price box sits within the stand, and both must be shown before an amount can be
        // entered.
        if (!stand.IsShow() || !stand.PriceBox().IsShow()) return;
        // The text is set before the click, so that the button's handler finds the new amount. Any
        // 32-bit value may be entered, from 0 to 4294967295.
        stand.PriceBox().EditBox().SetText(std::to_string(amount).c_str());
        const GUIPoint at =
            OnButton(button % 2 == 0 ? stand.PriceBox().FirstButton() : stand.PriceBox().SecondButton());
        PointAt(at);
        // The stand receives the click, although the button belongs to its price box.
        stand.OnLButtonUp(at.x, at.y);
    }

    // An even question number answers the quest dialog and an odd one the duel's question; the
    // parity of the second byte picks the button. Nothing happens when the chosen question is not
    // open.
    void Answer(uint8_t question, uint8_t button) {
        if (question % 2 == 0) {
            CQuestDlgBox& box = m_App.GameScreen().GetQuestDlgBox();
            if (!box.IsShow()) return;
            const RectF& r = box.m_Body.m_Button[button % 2].m_Rect;
            // The click falls on the middle of the button's rectangle, cut to whole pixels: edges
            // at 100 and 161 give 130. The application's mouse fields are not moved here.
            box.OnClick(static_cast<int32_t>((r.left + r.right) / 2),
                        static_cast<int32_t>((r.top + r.bottom) / 2));
            return;
        }
        CPkInterface& duel = Of<CPkInterface>();
        if (duel.IsAsking()) duel.AnswerQuestion(button % 2 == 0 ? 100 : 200);
    }

    // Unlike the clicks, these steps do not require a window to be shown already, so they can make
    // later clicks possible.
    void Open(uint8_t which) {
        switch (static_cast<Window>(which % static_cast<uint8_t>(Window::kCount))) {
            case Window::kInventory:
                Main().OpenWindow(WINDOW_INVENTORY);
                return;
            case Window::kSkillBook:
                Main().OpenWindow(WINDOW_SKILLINVENTORY);
                return;
            case Window::kStand:
                Main().OpenWindow(WINDOW_PRIVATESTORE);
                return;
            case Window::kSkillBar:
                Main().OpenWindow(WINDOW_SKILLPOPLIST);
                return;
            case Window::kChallenge:
                // The duel and the barter are begun with the sequence's other player as the
                // partner, where the cases above open a window by its id.
                Of<CPkInterface>().StartChallenge(static_cast<int32_t>(testserver::kSequenceOtherID));
                return;
            case Window::kBarter:
                Of<Cbater>().RequestBarter(testserver::kSequenceOtherID);
                return;
            case Window::kCount:
                return;
        }
    }

    // The application is borrowed and must outlive the player.
    CCorvane& m_App;
};

}  // namespace fuzzsupport
