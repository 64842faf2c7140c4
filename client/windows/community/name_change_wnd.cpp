/*
 * Lets the player type a new avatar name and asks the server to apply it, using the item whose
 * index SetItemIndex stored. While the name box has focus, OnDraw copies the shared text-input
 * line into it each frame. Enter arrives through TakeLine and a click through LButtonUp, and both
 * lead to RequestNameChange, which checks the name, sends it and acts on the result code. Close
 * resets m_nItemID, so the index has to be set again before the next request.
 */
#include "client/windows/community/name_change_wnd.h"

#include "client/base/config_settings.h"
#include "client/base/rgba.h"
#include "client/gui/console_input.h"
#include "client/gui/gui_host.h"
#include "client/gui/mouse_message.h"
#include "client/gui/place.h"
#include "client/session/avatar_select.h"
#include "client/session/game_client.h"
#include "client/session/session_host.h"
#include "client/windows/community/chat_filtering.h"
#include "client/windows/gui_main_game.h"
#include "client/world/avatar_entity.h"
#include "netlib/cstring.h"
#include "netlib/quv_char_string.h"
#include "netlib/world_records.h"
#include "platform/string_table.h"
#include "platform/text_format.h"

namespace {

void ClearMouseNc() {
    GetMouseMessage().Clear();
}

CConsoleInput* ConsoleNc() {
    return GetGUIHost().GetConsoleInput();
}

}  // namespace

void CNameChangeWnd::Create() {
    m_Frame1.SetTexID("distribute_points01.shd");
    m_Frame1.EnableAlpha();
    m_Frame1.SetAlpha(m_fAlpha);
    m_Frame2.SetTexID("distribute_points02.shd");
    m_CloseButton.SetTexID("close.shd");
    m_CloseButton.SetButtonRect(0, 0, 0, 72, 0, 144, 168, 72);
    m_CloseButton.SetOwnerID(WINDOW_NAMECHANGE);
    m_CloseButton.SetNormal();
    m_ConfirmButton.SetTexID("distribute_points02.shd");
    // The looks of the number boxes' button on the same sheet, its normal one where the frame shows it.
    m_ConfirmButton.SetButtonRect(324, 260, 0, 392, 308, 392, 308, 80);
    m_ConfirmButton.SetOwnerID(WINDOW_NAMECHANGE);
    m_ConfirmButton.SetNormal();
    m_ConfirmButton.m_Label.SetText("Confirm");
    m_Title.SetText("Name Change");
    Layout();
}

void CNameChangeWnd::Layout() {
    ScaleFrame(kWidth, kHeight);
    for (CGUIWindow* frame : {&m_Frame1, &m_Frame2}) {
        // The sheets hold the window at four times its unscaled size, 704 by 392. The confirm
        // button follows the same scale: its place at 81, 65 in the window is 324, 260 on the
        // sheet, where its normal look is cut.
        frame->SetUVRect(0, 0, 4 * kWidth, 4 * kHeight);
        PlaceAt(*frame, m_nX, m_nY, m_nWidth, m_nHeight);
    }
    m_CloseButton.SetRect(static_cast<float>(m_nX + m_nWidth - FloorScaleX(42)), static_cast<float>(m_nY + 2),
                          static_cast<float>(ScaleX(42)), static_cast<float>(ScaleY(18)));
    SetDragArea(m_nWidth - FloorScaleX(42), ScaleY(22));
    PlaceAt(m_Title, m_nX + ScaleX(10), m_nY + ScaleY(4), ScaleX(120), ScaleY(16));
    // The box and the button stand where the sheets the number boxes share hold their field and the
    // button's face.
    m_NameBox.SetRect(static_cast<float>(m_nX + ScaleX(12)), static_cast<float>(m_nY + ScaleY(45)),
                      static_cast<float>(ScaleX(152)), static_cast<float>(ScaleY(18)));
    PlaceAt(m_ConfirmButton, m_nX + ScaleX(81), m_nY + ScaleY(65), ScaleX(77), ScaleY(20));
    PlaceAt(m_ConfirmButton.m_Label, m_nX + ScaleX(81), m_nY + ScaleY(65), ScaleX(77), ScaleY(20));
}

void CNameChangeWnd::ClearName() {
    m_NameBox.SetTextString("");
}

// Hands the shared text-input line to the name box. The line is emptied along with the box,
// because OnDraw would otherwise copy leftover chat text into the name on the next frame. A click
// on the box also comes here, so it starts the name afresh.
void CNameChangeWnd::FocusEdit() {
    m_Main.ChatActions().SetChatInput(false);
    m_NameBox.SetFocus(true, 0);
    if (CConsoleInput* input = ConsoleNc()) {
        input->ClearText();
        input->SetInputLimit(kMaxName, false);
    }
    ClearName();
}

void CNameChangeWnd::Open() {
    if (m_Main.IsShown(WINDOW_EXIT)) return;
    const GUIState& screen = GetGUIHost().State();
    // Each opening centres the window again, dropping the place an earlier drag gave it. Layout
    // has to follow, since it places the parts from this origin.
    m_nX = (screen.width - ScaleX(kWidth)) / 2;
    m_nY = (screen.height - ScaleY(kHeight)) / 2;
    Layout();
    m_Main.MenuProc().PushMenu(WINDOW_NAMECHANGE);
    m_bShow = true;
    FocusEdit();
    ClearMouseNc();
}

void CNameChangeWnd::StartFromAvatar() {
    m_NameBox.SetText("");
    Close(false);
}

bool CNameChangeWnd::Close(bool /*keep*/) {
    m_bShow = false;
    m_NameBox.SetFocus(false, 0);
    // The index is gone from here on, so a caller that still needs the item must use it before
    // closing.
    m_nItemID = 0;
    m_Main.MenuProc().RemoveMenu(WINDOW_NAMECHANGE);
    ClearMouseNc();
    return true;
}

bool CNameChangeWnd::LButtonUp(int32_t x, int32_t y) {
    if (!m_bShow) return false;
    if (m_CloseButton.HitTest(x, y)) {
        Close(false);
        return true;
    }
    if (m_ConfirmButton.HitTest(x, y)) {
        RequestNameChange();
        return true;
    }
    if (m_NameBox.HitTest(x, y)) {
        FocusEdit();
        return true;
    }
    return false;
}

void CNameChangeWnd::TakeInput(const std::string& line) {
    // Bytes are counted, not characters. With 20 bytes in the box, a line of 21 is ignored whole
    // rather than cut, and the box keeps its earlier text.
    if (line.size() <= static_cast<size_t>(kMaxName)) m_NameBox.SetTextString(line);
}

bool CNameChangeWnd::TakeLine(const std::string& line) {
    // The finished line is taken once more before the request, so the name sent does not depend on
    // whether a frame was drawn since the last key.
    TakeInput(line);
    RequestNameChange();
    return true;
}

void CNameChangeWnd::ReportRefusal(const std::string& text) {
    m_Main.ErrorBox().ShowText(text, 1);
    GetSessionHost().AddInfoLine(0, text, Rgba::kPink);
}

void CNameChangeWnd::RequestNameChange() {
    // Dropping focus first stops OnDraw from copying the input line, so a name cleared below stays
    // cleared. After a refusal that leaves the window open, a click on the box brings the keyboard
    // back.
    m_NameBox.SetFocus(false, 0);
    const std::string name = m_NameBox.GetText();
    const bool forbidden = m_Main.RoleOf<IChatWordFilter>(WINDOW_CHATBOX).WordFilter().IsForbidden(name);
    if (forbidden || HasNonAlnumChar(name)) {
        m_Main.ErrorBox().Show(158, 1);
        ClearName();
        return;
    }
    // Four bytes is the shortest name that goes to the server: "Bob" is refused here, "Bobo"
    // passes.
    if (name.size() <= 3) {
        m_Main.ErrorBox().Show(99, 1);
        ClearName();
        return;
    }
    // The preset marks a request that got no answer. Zero would not do, as it is the code for
    // success.
    uint32_t result = kNoReply;
    GetGameClient().CS_Change_AvatarNickName(CQuvCharString<20>(name.c_str()), m_nItemID, result);
    switch (result) {
        case kRenamed: {
            CAvatarEntity* me = GetGameClient().GetMyAvatarEntity();
            if (TAvatar* own = me ? me->GetTAvatar() : nullptr) own->SetNickname(CString(name.c_str()));
            // The item must be deleted before Close, which sets m_nItemID to 0.
            m_Main.Families().CarryBox().DeleteItem(m_nItemID, true);
            GetSessionHost().AddInfoLine(0, platform::FormatText("Success! Name changed to %s.", name),
                                         Rgba::kSage);
            Close(false);
            return;
        }
        case kWrongItem:
            ReportRefusal("Error! Wrong item.");
            Close(false);
            return;
        case kTaken:
            ReportRefusal(platform::FormatText("%s is already taken.", name));
            return;
        default:
            // A code the window does not know, or no reply at all: nothing changes and nothing is said;
            // the typed name waits for another try.
            return;
    }
}

void CNameChangeWnd::OnDraw() {
    if (!m_bShow) return;
    if (FollowDrag()) {
        Layout();
    }
    if (m_NameBox.HasFocus()) {
        if (CConsoleInput* input = ConsoleNc()) {
            input->SetNumberOnly(false);
            // The text still being composed in an input method is shown too, and it counts towards
            // the 20 bytes.
            TakeInput(std::string(input->GetLine()) + input->GetComposition());
        }
    }
    const bool blend = GetConfigSettings().m_bInterfaceBlend;
    if (blend) {
        m_Frame1.DrawAlpha();
        m_Frame2.Draw();
    } else {
        m_Frame2.Draw();
    }
    const GUIState& state = GetGUIHost().State();
    m_Title.DrawText(1);
    m_CloseButton.Update(state.mouseX, state.mouseY);
    m_ConfirmButton.Update(state.mouseX, state.mouseY);
    m_ConfirmButton.m_Label.DrawText(1);
    m_NameBox.Update(-1, -1);
}
