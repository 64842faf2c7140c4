/*
 * Runs the small box in which the player types how many points to put into a stat. SetTarget gives
 * it the owner's two pending values, Show opens it with "1" in the field, and OnLButtonUp leads to
 * Cancel or Confirm, which write the outcome through those pointers and close the box. While the
 * field has the focus, OnDraw copies the shared console line into it each frame, so typed text
 * reaches the field only by way of drawing.
 */
#include "client/windows/character/point_dist_box.h"

#include <algorithm>
#include <limits>

#include "client/gui/console_input.h"
#include "client/gui/frame_pair.h"
#include "client/gui/gui_host.h"
#include "client/gui/place.h"
#include "client/windows/gui_main_game.h"

namespace {

constexpr int32_t kBoxFocusDigits = 100;
constexpr int32_t kBoxFocusText = 101;

}  // namespace

void CPointDistBox::Create(GUI_MainGame& main) {
    m_pMain = &main;
    m_Front.SetTexID("distribute_points02.shd");
    m_Back.SetTexID("distribute_points01.shd");
    m_Back.EnableAlpha();
    m_Back.SetAlpha(m_fAlpha);
    m_Cancel.SetTexID("close.shd");
    m_Cancel.SetButtonRect(0, 0, 0, 72, 0, 144, 168, 72);
    m_Confirm.SetTexID("distribute_points02.shd");
    m_Confirm.SetButtonRect(324, 260, 0, 392, 308, 392, 308, 80);
    m_Title.SetText("Distribute Points");
    m_ConfirmLabel.SetText("Confirm");
    // This replaces the whole edit box, so the focus and number settings have to come after it.
    m_Field = GUIEditBox(kMaxDigits);
    m_Field.SetFocus(false, kBoxFocusText);
    m_Field.SetNumberOnly(true);
    Layout();
}

// The layout is redone only when the box has moved.
void CPointDistBox::SetPosition(int32_t x, int32_t y) {
    if (!MoveOrFollowDrag(x, y)) return;
    Layout();
}

void CPointDistBox::Layout() {
    ScaleFrame(kWidth, kHeight);
    for (CGUIWindow* frame : {&m_Front, &m_Back}) {
        frame->SetTexRect(0, 0, 704, 392);
        PlaceAt(*frame, m_nX, m_nY, m_nWidth, m_nHeight);
    }
    PlaceAt(m_Title, m_nX + ScaleX(4), m_nY + ScaleY(3), ScaleX(169), ScaleY(20));
    // The close button fills the right end of the title strip, and the drag area ends where it
    // begins, so pressing the button does not start a drag. Unscaled, that is at 176 - 42 = 134.
    const int32_t closeX = m_nWidth - FloorScaleX(42);
    PlaceAt(m_Cancel, m_nX + closeX, m_nY + ScaleY(2), ScaleX(42), ScaleY(18));
    PlaceAt(m_Field, m_nX + ScaleX(50), m_nY + ScaleY(45), ScaleX(80), ScaleY(18));
    // The frame sheet shows the button's face where its normal look lies in the cut: (324, 260) of
    // 704 x 392 is (81, 65) of the box, as in the other boxes on this sheet.
    PlaceAt(m_Confirm, m_nX + ScaleX(81), m_nY + ScaleY(65), ScaleX(77), ScaleY(20));
    PlaceAt(m_ConfirmLabel, m_nX + ScaleX(81), m_nY + ScaleY(65), ScaleX(77), ScaleY(20));
    SetDragArea(closeX, ScaleY(22));
}

// Each call puts the number back to "1", dropping what was typed. Without a console input only the
// field itself is set.
void CPointDistBox::TakeInput() {
    if (CConsoleInput* input = GetGUIHost().GetConsoleInput()) {
        input->ClearText();
        input->SetInputLimit(kMaxDigits, true);
        // The field mirrors the line while it has the focus: the line starts from the field's "1" too, so
        // Enter at once raises by one.
        input->SetString("1");
    }
    m_Field.SetText("1");
    m_Field.SetFocus(true, kBoxFocusDigits);
}

// SetTarget should come first: with null targets Confirm and Cancel still close the box but write
// nothing.
void CPointDistBox::Show() {
    m_bShow = 1;
    TakeInput();
    GetGUIHost().SetMouseMessage(7);
}

// Leaves the pending values alone. Taking the focus away stops OnDraw from mirroring the console
// line into the field.
void CPointDistBox::Close() {
    m_bShow = 0;
    m_Field.SetFocus(false, kBoxFocusText);
    GetGUIHost().SetMouseMessage(7);
}

// Writes -1 as the stat and 0 as the points, so the owner is left with no raise pending.
void CPointDistBox::Cancel() {
    if (m_pStat) *m_pStat = -1;
    if (m_pPoints) *m_pPoints = 0;
    Close();
}

void CPointDistBox::Confirm() {
    // The field's number is read whole: cut to the i16 the points are kept in, never wrapped into it.
    const int32_t n =
        std::clamp(m_Field.GetInt(), 0, static_cast<int32_t>(std::numeric_limits<int16_t>::max()));
    if (m_pPoints) *m_pPoints = static_cast<int16_t>(n);
    Close();
}

// A click on the field switches the chat input off before the console line is taken over, and
// starts the number again at "1".
void CPointDistBox::FocusEdit() {
    if (m_pMain) m_pMain->ChatActions().SetChatInput(false);
    TakeInput();
}

// The first control hit wins, and its action is done before the return. On Hit::Confirm the owner
// can therefore read the pending points at once.
CPointDistBox::Hit CPointDistBox::OnLButtonUp(int32_t x, int32_t y) {
    if (m_Cancel.CheckClick(x, y)) {
        Cancel();
        return Hit::Cancel;
    }
    if (m_Confirm.CheckClick(x, y)) {
        Confirm();
        return Hit::Confirm;
    }
    if (m_Field.HitTest(x, y)) {
        FocusEdit();
        return Hit::Field;
    }
    return Hit::None;
}

// Does not look at m_bShow, so the caller decides when the box is drawn.
void CPointDistBox::OnDraw() {
    // Zero coordinates select the drag path, so the box follows its handle before anything is
    // painted.
    SetPosition(0, 0);
    const GUIState& state = GetGUIHost().State();
    m_DrawnFrames = DrawFramePair(m_Back, m_Front);
    m_Title.DrawText(1);
    m_Cancel.Update(state.mouseX, state.mouseY);
    m_Confirm.Update(state.mouseX, state.mouseY);
    m_ConfirmLabel.DrawText(1);
    // Once the focus is gone the field keeps its last text, and whatever is typed into the console
    // line for other uses does not reach it.
    if (m_Field.HasFocus()) {
        if (CConsoleInput* input = GetGUIHost().GetConsoleInput()) {
            input->SetNumberOnly(true);
            m_Field.SetText(input->GetInputText());
        }
    }
    m_Field.Update(2, -1);
}
