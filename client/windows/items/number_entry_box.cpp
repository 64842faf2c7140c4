/*
 * Runs a small box for typing a number: sets its parts up, scales and draws them, and tells which
 * one was clicked. The typed digits live in the text-input line, and the edit box copies them on
 * each draw while it has the focus. BuildAt has to run before the box is shown, since it sets the
 * textures and places the parts.
 */
#include "client/windows/items/number_entry_box.h"

#include "client/gui/console_input.h"
#include "client/gui/gui_host.h"
#include "client/gui/place.h"
#include "client/windows/hot_key_actions.h"

namespace {

// The edit box's focus codes: typing digits, and let go.
constexpr int32_t kFocusDigits = 100;
constexpr int32_t kFocusText = 101;
// The action buttons stand side by side from here, one step apart.
constexpr int32_t kFirstActionLeft = 81;
constexpr int32_t kActionStep = 78;

}  // namespace

CNumberEntryBox::CNumberEntryBox(const NumberEntryLook& look)
    : CWindowBase({.width = static_cast<int32_t>(look.width), .height = static_cast<int32_t>(look.height)}),
      m_Look(look),
      m_Edit(look.digits) {}

void CNumberEntryBox::BuildAt(int32_t x, int32_t y) {
    m_nX = x;
    m_nY = y;
    m_Frame.SetTexID(m_Look.frameTexture);
    m_BackFrame.SetTexID(m_Look.backTexture);
    m_BackFrame.EnableAlpha();
    m_BackFrame.SetAlpha(m_fAlpha);
    m_Close.SetTexID("close.shd");
    m_Close.SetButtonRect(0, 0, 0, 72, 0, 144, 168, 72);
    // The number of actions must stay within kMaxActions, the length of the button and label
    // arrays indexed by it.
    for (int32_t i = 0; i < m_Look.actions; ++i) {
        m_ActionButtons[i].SetTexID(m_Look.frameTexture);
        m_ActionButtons[i].SetButtonRect(324, 260, 0, 392, 308, 392, 308, 80);
    }
    // A new edit box drops the text and settings of an earlier build, so focus, digits-only and
    // grouping are set again after it.
    m_Edit = GUIEditBox(m_Look.digits);
    m_Edit.SetFocus(false, kFocusText);
    m_Edit.SetNumberOnly(true);
    if (m_Look.grouped) m_Edit.SetNumberFormat(true);
    Layout();
}

bool CNumberEntryBox::UpdateLayout(int32_t x, int32_t y) {
    if (!MoveOrFollowDrag(x, y)) return false;
    Layout();
    return true;
}

void CNumberEntryBox::Layout() {
    ScaleFrame(m_Look.width, m_Look.height);
    for (CGUIWindow* frame : {&m_Frame, &m_BackFrame}) {
        frame->SetTexRect(0, 0, m_Look.textureWidth, 392);
        PlaceAt(*frame, m_nX, m_nY, m_nWidth, m_nHeight);
    }
    // The title spans the box but for its margins.
    PlaceAt(m_Title, m_nX + ScaleX(4), m_nY + ScaleY(3), ScaleX(m_Look.width - 7), ScaleY(20));
    // Measured from the box's left edge and used twice: the close button starts here and the drag
    // area ends here, which keeps the two apart.
    const int32_t closeX = m_nWidth - FloorScaleX(42);
    PlaceAt(m_Close, m_nX + closeX, m_nY + ScaleY(2), ScaleX(42), ScaleY(18));
    for (int32_t i = 0; i < m_Look.actions; ++i) {
        // Before scaling, the buttons start at 81 and 81 + 78 = 159; at 77 wide, the first ends at
        // 158, one unit short of the second.
        const auto left = static_cast<float>(kFirstActionLeft + i * kActionStep);
        PlaceAt(m_ActionButtons[i], m_nX + ScaleX(left), m_nY + ScaleY(65), ScaleX(77), ScaleY(20));
        PlaceAt(m_ActionLabels[i], m_nX + ScaleX(left), m_nY + ScaleY(65), ScaleX(77), ScaleY(20));
    }
    PlaceAt(m_Edit, m_nX + ScaleX(m_Look.editLeft), m_nY + ScaleY(45), ScaleX(170), ScaleY(18));
    SetDragArea(closeX, ScaleY(22));
}

// The line is emptied first because DrawEntry copies it into the focused edit box; text left from
// another input would otherwise show up as the number.
void CNumberEntryBox::TakeKeyboard() {
    if (CConsoleInput* line = GetGUIHost().GetConsoleInput()) {
        line->ClearText();
        line->SetInputLimit(m_Look.digits, true);
    }
    m_Edit.SetText(m_Look.startText);
    m_Edit.SetFocus(true, kFocusDigits);
}

void CNumberEntryBox::ShowEntry() {
    m_bShow = true;
    TakeKeyboard();
    GetGUIHost().SetMouseMessage(7);
}

void CNumberEntryBox::HideEntry() {
    m_bShow = false;
    m_Edit.SetFocus(false, kFocusText);
    GetGUIHost().SetMouseMessage(7);
}

void CNumberEntryBox::FocusEntry(IChatActions* chat) {
    if (chat) chat->SetChatInput(false);
    TakeKeyboard();
}

void CNumberEntryBox::DrawEntry() {
    m_DrawnFrames = DrawFramePair(m_BackFrame, m_Frame);
    m_Title.DrawText(1);
    const GUIState& state = GetGUIHost().State();
    m_Close.Update(state.mouseX, state.mouseY);
    for (int32_t i = 0; i < m_Look.actions; ++i) {
        m_ActionButtons[i].Update(state.mouseX, state.mouseY);
        m_ActionLabels[i].DrawText(1);
    }
    // Without the focus the edit box keeps its last text, as the line may then be serving another
    // input.
    if (m_Edit.HasFocus()) {
        if (CConsoleInput* line = GetGUIHost().GetConsoleInput()) {
            line->SetNumberOnly(true);
            m_Edit.SetText(line->GetInputText());
        }
    }
    m_Edit.Update(2, -1);
}

// The first hit wins, and a box with one action never gives kSecondAction.
CNumberEntryBox::Part CNumberEntryBox::HitPart(int32_t x, int32_t y) {
    if (m_Close.CheckClick(x, y)) return kClosePart;
    for (int32_t i = 0; i < m_Look.actions; ++i)
        if (m_ActionButtons[i].CheckClick(x, y)) return i == 0 ? kFirstAction : kSecondAction;
    if (m_Edit.HitTest(x, y)) return kEditPart;
    return kNoPart;
}
