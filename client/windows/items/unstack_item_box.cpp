#include "client/windows/items/unstack_item_box.h"

#include "client/gui/console_input.h"
#include "client/gui/frame_pair.h"
#include "client/gui/gui_host.h"
#include "client/gui/place.h"
#include "client/session/game_client.h"
#include "client/windows/gui_main_game.h"
#include "client/windows/items/carry_box.h"

namespace {

constexpr int32_t kFocusDigits = 100;
constexpr int32_t kFocusText = 101;

}  // namespace

CUnstackItemBox::CUnstackItemBox(GUI_MainGame& main)
    : CGameWindowBase({.width = kWidth, .height = kHeight}), m_Main(main) {}

void CUnstackItemBox::CreateAt(int32_t x, int32_t y) {
    m_nX = x;
    m_nY = y;
    m_Frame.SetTexID("distribute_points02.shd");
    m_BackFrame.SetTexID("distribute_points01.shd");
    m_BackFrame.EnableAlpha();
    m_BackFrame.SetAlpha(m_fAlpha);
    m_Close.SetTexID("close.shd");
    m_Close.SetButtonRect(0, 0, 0, 72, 0, 144, 168, 72);
    m_Confirm.SetTexID("distribute_points02.shd");
    m_Confirm.SetButtonRect(324, 260, 0, 392, 308, 392, 308, 80);
    m_Title.SetText("Unstack Item");
    m_ConfirmLabel.SetText("Confirm");
    m_Count = GUIEditBox(2);
    m_Count.SetFocus(false, kFocusText);
    m_Count.SetNumberOnly(true);
    Layout();
}

bool CUnstackItemBox::UpdateLayout(int32_t x, int32_t y) {
    if (!MoveOrFollowDrag(x, y)) return false;
    Layout();
    return true;
}

void CUnstackItemBox::Layout() {
    ScaleFrame(kWidth, kHeight);
    for (CGUIWindow* frame : {&m_Frame, &m_BackFrame}) {
        frame->SetTexRect(0, 0, 704, 392);
        PlaceAt(*frame, m_nX, m_nY, m_nWidth, m_nHeight);
    }
    PlaceAt(m_Title, m_nX + ScaleX(4), m_nY + ScaleY(3), ScaleX(169), ScaleY(20));
    const int32_t closeX = m_nWidth - FloorScaleX(42);
    PlaceAt(m_Close, m_nX + closeX, m_nY + ScaleY(2), ScaleX(42), ScaleY(18));
    PlaceAt(m_Count, m_nX + ScaleX(50), m_nY + ScaleY(45), ScaleX(170), ScaleY(18));
    PlaceAt(m_Confirm, m_nX + ScaleX(81), m_nY + ScaleY(65), ScaleX(77), ScaleY(20));
    PlaceAt(m_ConfirmLabel, m_nX + ScaleX(81), m_nY + ScaleY(65), ScaleX(77), ScaleY(20));
    SetDragArea(closeX, ScaleY(22));
}

void CUnstackItemBox::SetStack(int16_t tempUUID, int16_t count) {
    m_nTempUUID = tempUUID;
    m_nCount = count;
}

void CUnstackItemBox::LimitInputToCount() {
    if (CConsoleInput* input = GetGUIHost().GetConsoleInput()) {
        input->ClearText();
        input->SetInputLimit(2, true);
    }
    m_Count.SetText("1");
    m_Count.SetFocus(true, kFocusDigits);
}

void CUnstackItemBox::Show() {
    m_bShow = 1;
    LimitInputToCount();
    GetGUIHost().SetMouseMessage(7);
}

bool CUnstackItemBox::Close(bool) {
    m_bShow = 0;
    m_Count.SetFocus(false, kFocusText);
    m_nTempUUID = -1;
    m_nCount = -1;
    GetGUIHost().SetMouseMessage(7);
    return true;
}

void CUnstackItemBox::FocusCountInput() {
    // The chat line gives up the text-input line the count is typed into.
    m_Main.ChatActions().SetChatInput(false);
    LimitInputToCount();
}

void CUnstackItemBox::OnDraw() {
    if (!m_bShow) return;
    UpdateLayout(0, 0);
    m_DrawnFrames = DrawFramePair(m_BackFrame, m_Frame);
    m_Title.DrawText(1);
    const GUIState& state = GetGUIHost().State();
    m_Close.Update(state.mouseX, state.mouseY);
    m_Confirm.Update(state.mouseX, state.mouseY);
    m_ConfirmLabel.DrawText(1);
    if (m_Count.HasFocus()) {
        if (CConsoleInput* input = GetGUIHost().GetConsoleInput()) {
            input->SetNumberOnly(true);
            m_Count.SetText(input->GetInputText());
        }
    }
    m_Count.Update(2, -1);
}

bool CUnstackItemBox::Click(int32_t x, int32_t y) {
    if (m_Close.CheckClick(x, y)) {
        Close(false);
        return true;
    }
    if (m_Confirm.CheckClick(x, y)) {
        OnOK();
        return true;
    }
    if (m_Count.HitTest(x, y)) {
        FocusCountInput();
        return true;
    }
    return false;
}

bool CUnstackItemBox::TakeLine(const std::string&) {
    OnOK();
    return true;
}

void CUnstackItemBox::OnOK() {
    const auto n = static_cast<uint16_t>(m_Count.GetInt());
    if (n == 0)
        m_Main.ErrorBox().ShowText("You must unstack at least one item.", 1);
    else if (m_nCount < 0 || n >= static_cast<uint16_t>(m_nCount))
        m_Main.ErrorBox().ShowText("You cannot unstack more items than are in the stack.", 1);
    else
        RequestUnstack(static_cast<int16_t>(n));
    Close(false);
}

void CUnstackItemBox::RequestUnstack(int16_t count) {
    int16_t uuid = m_nTempUUID;
    GetGameClient().CS_Request_Item_Unstack(uuid, count);
}
