/*
 * Draws one page of the guild window from a guild record and runs two flows on it: a member
 * quitting and the master writing a notice. The master and editing states that choose the visible
 * buttons live in the guild owner, not here. A click opens no question dialog itself: it leaves a
 * number in m_nPendingQuestion, which the end of OnDraw turns into one. Typed text comes from the
 * console input line and is copied into the notice box on each draw while the box has focus. The
 * labels hold copies of the record, so RefreshLabels must run after the record changes.
 */
#include "client/windows/community/guild_info.h"

#include "client/base/chat_type.h"
#include "client/base/config_settings.h"
#include "client/gui/console_input.h"
#include "client/gui/gui_host.h"
#include "client/gui/place.h"
#include "client/session/error_msg_wnd.h"
#include "client/session/session_host.h"
#include "client/windows/community/guild_pages.h"
#include "client/windows/gui_main_game.h"
#include "platform/string_table.h"
#include "platform/text_format.h"

namespace {

constexpr int32_t kFocusAnyText = 101;

std::string TextGi(const CString& s) {
    return static_cast<const char*>(s);
}

/// A date the server never sent (or could not be read) shows as -1 in every field.
int32_t DatePartGi(const COLEDateTime& date, int (COLEDateTime::*part)() const) {
    return date.GetStatus() == COLEDateTime::valid ? (date.*part)() : -1;
}

// The callers test the result for null and then just skip their work on the input line.
CConsoleInput* ConsoleGi() {
    return GetGUIHost().GetConsoleInput();
}

}  // namespace

// Both references are kept, so the owner and the main window must outlive the page. The box gets
// the same byte limit that OnDraw checks before it copies a typed line.
CGuildInfo::CGuildInfo(IGuildPageOwner& guild, GUI_MainGame& main)
    : m_Guild(guild), m_Main(main), m_NoticeBox(static_cast<int32_t>(IGuildPageOwner::kNoticeBoxBytes)) {
    // Until the information arrives its dates read as never sent.
    m_Info.m_CreateDate.SetStatus(COLEDateTime::invalid);
    m_Info.m_NoticeDate.SetStatus(COLEDateTime::invalid);
}

CGuildInfo::~CGuildInfo() = default;

void CGuildInfo::Create() {
    m_Back.SetTexID("guild_info.shd");
    m_Back.EnableAlpha();
    m_Back.SetAlpha(m_fAlpha);
    m_BackNoBlend.SetTexID("guild_info_noblend.shd");
    m_NoticeFrame.SetTexID("guild_create.shd");
    m_Labels[kNameLabel].SetTextID(840);
    m_Labels[kMasterLabel].SetTextID(841);
    m_Labels[kCreateLabel].SetTextID(842);
    m_Labels[kNoticeLabel].SetTextID(843);
    m_Labels[kCost].SetText(platform::FormatText(LoadTextStringCopy(845), static_cast<int32_t>(kNoticeCost)));
    m_EnterButton.m_Label.SetTextID(844);
    m_PostButton.m_Label.SetTextID(846);
    m_DeleteButton.m_Label.SetTextID(847);
    m_QuitButton.m_Label.SetTextID(848);
    for (CLogInButton* b : {&m_EnterButton, &m_PostButton, &m_DeleteButton, &m_QuitButton}) {
        b->SetTexID("warehouse_money02.shd");
        // Three frames side by side on one row of the sheet, each 308 by 80, at x 0, 308 and 616.
        b->SetButtonRect(0, 392, 308, 392, 616, 392, 308, 80);
        b->SetOwnerID(WINDOW_GUILD);
        b->SetNormal();
    }
    m_NoticeBox.SetFocus(false, kFocusAnyText);
    RefreshLabels();
    Layout();
}

void CGuildInfo::ResetLayout(int32_t x, int32_t y) {
    m_nX = x;
    m_nY = y;
    Layout();
}

// Every offset is in base units, scaled and added to the page's corner, so a move or a new scale
// needs the whole method to run again.
void CGuildInfo::Layout() {
    m_nWidth = ScaleX(kWidth);
    m_nHeight = ScaleY(kHeight);
    PlaceAt(m_Back, m_nX, m_nY, m_nWidth, m_nHeight);
    PlaceAt(m_BackNoBlend, m_nX, m_nY, m_nWidth, m_nHeight);
    // The page's art is the sheet's top, drawn at four times the base size; its buttons sit below it.
    for (CGUIWindow* back : {&m_Back, &m_BackNoBlend}) back->SetUVRect(0, 0, 892, 1648);
    const int32_t left = m_nX + ScaleX(12), right = m_nX + ScaleX(100);
    // The label column ends at 12 + 88 = 100, where the values start; these get 223 - 112 = 111
    // base units, which leaves 12 free at the right edge.
    const int32_t labelW = ScaleX(88), valueW = m_nWidth - ScaleX(112), rowH = ScaleY(18);
    const auto row = [&](Label label, Label value, int32_t top) {
        PlaceAt(m_Labels[label], left, m_nY + ScaleY(top), labelW, rowH);
        PlaceAt(m_Labels[value], right, m_nY + ScaleY(top), valueW, rowH);
    };
    row(kNameLabel, kName, 40);
    row(kMasterLabel, kMaster, 64);
    row(kCreateLabel, kCreateDate, 88);
    PlaceAt(m_Labels[kNoticeDate], left, m_nY + ScaleY(112), m_nWidth - ScaleX(24), rowH);
    PlaceAt(m_Labels[kNoticeLabel], left, m_nY + ScaleY(136), m_nWidth - ScaleX(24), rowH);
    PlaceAt(m_Labels[kNotice], left, m_nY + ScaleY(158), m_nWidth - ScaleX(24), ScaleY(120));
    // The edit box covers the same rectangle as the notice label, and the frame stands out 2 units
    // on each side of it. Change the three together.
    PlaceAt(m_NoticeFrame, left - ScaleX(2), m_nY + ScaleY(156), m_nWidth - ScaleX(20), ScaleY(124));
    PlaceAt(m_NoticeBox, left, m_nY + ScaleY(158), m_nWidth - ScaleX(24), ScaleY(120));
    PlaceAt(m_Labels[kCost], left, m_nY + ScaleY(290), m_nWidth - ScaleX(24), rowH);
    const int32_t buttonW = ScaleX(77), buttonH = ScaleY(20), buttonY = m_nY + m_nHeight - ScaleY(40);
    const auto button = [&](CLogInButton& b, int32_t x) {
        PlaceAt(b, x, buttonY, buttonW, buttonH);
        PlaceAt(b.m_Label, x, buttonY, buttonW, buttonH);
    };
    // Enter and Quit can share this place because OnDraw shows Enter only to a master who is not
    // editing and Quit only to other members.
    const int32_t centre = m_nX + (m_nWidth - buttonW) / 2;
    button(m_EnterButton, centre);
    button(m_QuitButton, centre);
    button(m_PostButton, m_nX + ScaleX(20));
    button(m_DeleteButton, m_nX + m_nWidth - ScaleX(20) - buttonW);
}

void CGuildInfo::RefreshLabels() {
    m_Labels[kName].SetText(TextGi(m_Info.m_strGuildName));
    m_Labels[kMaster].SetText(TextGi(m_Info.m_strMasterName));
    const COLEDateTime& made = m_Info.m_CreateDate;
    m_Labels[kCreateDate].SetText(platform::FormatText(
        LoadTextStringCopy(863), DatePartGi(made, &COLEDateTime::GetYear),
        DatePartGi(made, &COLEDateTime::GetMonth), DatePartGi(made, &COLEDateTime::GetDay)));
    m_Labels[kNotice].SetText(TextGi(m_Info.m_strNotice));
    const COLEDateTime& posted = m_Info.m_NoticeDate;
    m_Labels[kNoticeDate].SetText(platform::FormatText(
        LoadTextStringCopy(850), DatePartGi(posted, &COLEDateTime::GetYear),
        DatePartGi(posted, &COLEDateTime::GetMonth), DatePartGi(posted, &COLEDateTime::GetDay),
        DatePartGi(posted, &COLEDateTime::GetHour)));
}

// Zero drops a question left from before, and the labels are rebuilt because the record may have
// changed since they were last filled.
void CGuildInfo::Open() {
    m_nPendingQuestion = 0;
    RefreshLabels();
    m_bShow = true;
}

void CGuildInfo::Reset() {
    // This test must come before the focus and the flag are cleared below. The input line is
    // emptied only if this page was taking text, so a line typed for something else survives.
    if (m_bTextEntry || m_NoticeBox.HasFocus())
        if (CConsoleInput* input = ConsoleGi()) input->ClearText();
    m_NoticeBox.SetText("");
    m_NoticeBox.SetFocus(false, kFocusAnyText);
    m_Guild.SetNoticeEditing(false);
    m_nPendingQuestion = -1;
    m_bShow = false;
    m_bTextEntry = false;
}

void CGuildInfo::GuildLine(const std::string& text) {
    GetSessionHost().AddChatLine(ChatType::kGuild, text, std::nullopt, "");
}

void CGuildInfo::OnDraw() {
    const GUIState& state = GetGUIHost().State();
    const bool blend = GetConfigSettings().m_bInterfaceBlend;
    if (blend) {
        m_Back.DrawAlpha();
        m_BackNoBlend.Draw();
    } else {
        m_Back.Draw();
    }
    for (size_t i = 0; i < m_Labels.size(); ++i) {
        // The cost belongs to editing and is drawn with the notice box further down.
        if (i == kCost) continue;
        // The notice wraps in its rectangle; the others are one line each.
        m_Labels[i].DrawText(i == kNotice ? 3 : 0);
    }
    if (m_Guild.IsMaster() && m_Guild.IsNoticeEditing()) {
        m_NoticeFrame.Draw();
        if (m_NoticeBox.HasFocus()) {
            // A line longer than the box leaves the box at the last text that fitted.
            if (CConsoleInput* input = ConsoleGi()) {
                // While the box has focus the input line is its source: the box follows each
                // change, and an empty line empties it too.
                const std::string line = input->GetInputText();
                if (line.size() <= IGuildPageOwner::kNoticeBoxBytes) m_NoticeBox.SetTextString(line);
            }
        }
        // The box is one line: as the chat line does, it shows the end of the notice that fits it, and the
        // notice stays whole.
        const std::string notice = m_NoticeBox.GetText();
        // Without scaling the box is 223 - 24 = 199 wide, so the tail has to fit 191.
        const auto width = static_cast<int32_t>(m_NoticeBox.m_Rect.right - m_NoticeBox.m_Rect.left);
        m_NoticeBox.SetTextString(TailThatFits(notice, width - 8));
        m_NoticeBox.Update(2, -1);
        // The whole notice must be back before the draw ends: OnEnterText reads the box and would
        // otherwise post only the visible tail.
        m_NoticeBox.SetTextString(notice);
        for (CLogInButton* b : {&m_PostButton, &m_DeleteButton}) {
            b->Update(state.mouseX, state.mouseY);
            b->m_Label.DrawText(1);
        }
        m_Labels[kCost].DrawText(0);
    } else if (m_Guild.IsMaster()) {
        m_EnterButton.Update(state.mouseX, state.mouseY);
        m_EnterButton.m_Label.DrawText(1);
    } else {
        m_QuitButton.Update(state.mouseX, state.mouseY);
        m_QuitButton.m_Label.DrawText(1);
    }
    AskPendingQuestion();
}

// Each click first ends text entry; StartNotice and FocusNoticeBox turn it on again. The tests
// follow the same master and editing states as OnDraw, so a hidden button does not react.
void CGuildInfo::OnLButtonUp(int32_t x, int32_t y) {
    m_bTextEntry = false;
    if (!m_Guild.IsMaster()) {
        if (m_QuitButton.CheckClick(x, y)) QuitGuild();
        return;
    }
    if (!m_Guild.IsNoticeEditing()) {
        if (m_EnterButton.CheckClick(x, y)) StartNotice();
        return;
    }
    if (m_NoticeBox.HitTest(x, y)) {
        FocusNoticeBox();
        return;
    }
    m_NoticeBox.SetFocus(false, kFocusAnyText);
    if (m_PostButton.CheckClick(x, y))
        OnEnterText();
    else if (m_DeleteButton.CheckClick(x, y))
        CancelNotice();
}

// The master is refused here as well, so the method does not depend on the check in OnLButtonUp.
// Only a known guild's ordinary member gets as far as question 2000.
void CGuildInfo::QuitGuild() {
    if (!m_Guild.IsKnown())
        GuildLine(LoadTextStringCopy(851));
    else if (m_Guild.IsMaster())
        GuildLine(LoadTextStringCopy(852));
    else
        m_nPendingQuestion = 2000;
}

void CGuildInfo::StartNotice() {
    m_Guild.SetNoticeEditing(true);
    m_NoticeBox.SetFocus(true, kFocusAnyText);
    if (CConsoleInput* input = ConsoleGi()) input->SetInputLimit(IGuildPageOwner::kNoticeLineBytes, false);
    m_bTextEntry = true;
}

void CGuildInfo::FocusNoticeBox() {
    m_Main.ChatActions().SetChatInput(false);
    // The line takes more than the box holds: the box keeps the last text that fitted it.
    if (CConsoleInput* input = ConsoleGi()) input->SetInputLimit(IGuildPageOwner::kNoticeLineBytes, false);
    m_NoticeBox.SetFocus(true, kFocusAnyText);
    m_bTextEntry = true;
}

// The box keeps its text, which Reset empties. On the click path OnLButtonUp has already cleared
// m_bTextEntry.
void CGuildInfo::CancelNotice() {
    m_Guild.SetNoticeEditing(false);
    m_NoticeBox.SetFocus(false, kFocusAnyText);
}

void CGuildInfo::OnEnterText() {
    // Focus goes first: with it still set, the next draw would copy the emptied input line over
    // the box.
    m_NoticeBox.SetFocus(false, kFocusAnyText);
    // The notice is taken from the box, not from the input line, so after an overlong line it is
    // the last text that fitted.
    const std::string text = m_NoticeBox.GetText();
    if (CConsoleInput* input = ConsoleGi()) input->ClearText();
    // An empty notice only brings up a message; the editing state stays on, so the master can try
    // again.
    if (text.empty()) {
        GetErrorMsgWnd().Show(853, 1);
        return;
    }
    // When the owner refuses the text, no question is raised.
    if (!m_Guild.SetNoticeToSend(text)) return;
    m_nPendingQuestion = 2001;
    m_bTextEntry = false;
}

// Builds the text for one purpose and opens the dialog with that number: 2000 quits the guild,
// 2001 posts the notice, 2003 removes a member and 2004 concerns the friend list's selected name.
// Another number returns without touching the pending question.
void CGuildInfo::AskGuildQuestion(int32_t purpose) {
    std::string text;
    switch (purpose) {
        case 2000:
            text = platform::FormatText(LoadTextStringCopy(855), TextGi(m_Info.m_strGuildName));
            break;
        case 2001:
            text = LoadTextStringCopy(854);
            break;
        case 2003:
            // The window is closed before the name is read, so closing must leave the selected
            // member in place. The friend list below relies on the same order.
            if (m_Guild.IsShow()) m_Guild.Close(false);
            text = platform::FormatText(LoadTextStringCopy(856), TextGi(m_Guild.SelectedMember()));
            break;
        case 2004: {
            IFriendList& friends = m_Main.Families().FriendList();
            if (friends.IsShow()) friends.Close(false);
            text = platform::FormatText(LoadTextStringCopy(81), TextGi(friends.SelectedName()));
            break;
        }
        default:
            return;
    }
    m_Main.QuestDlgBox().OpenDlg(text, 2, purpose);
    // Cleared once the dialog is open; otherwise every draw would open it again.
    m_nPendingQuestion = 0;
}

// Both idle values fail this test: -1 from construction or Reset, and 0 from Open or a question
// already asked.
void CGuildInfo::AskPendingQuestion() {
    if (m_nPendingQuestion > 0) AskGuildQuestion(m_nPendingQuestion);
}
