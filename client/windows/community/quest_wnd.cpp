/*
 * Shows quests in tabs, with a list of titles and the scrolled description of the selected one,
 * and sends the request to claim a reward. SetQuests merges incoming entries into the list of a
 * tab. The tab, the selected row and the scroll offset together decide what is shown, and
 * SelectedEntry turns the first two into an entry or null. Code that changes them must call
 * UpdateDescriptionButtons, since clicks are checked against the flags it sets. Scrolling acts on
 * the press, the other buttons on the release.
 */
#include "client/windows/community/quest_wnd.h"

#include <algorithm>

#include "client/base/config_settings.h"
#include "client/gui/gui_host.h"
#include "client/gui/mouse_message.h"
#include "client/gui/place.h"
#include "client/session/game_client.h"
#include "client/windows/gui_main_game.h"

namespace {

// The position here is the tab number that SetQuests and SelectTab take and the index into
// m_Lists, so the order must not change alone.
constexpr const char* kTabNamesQw[] = {"Daily", "Weekly", "Special", "Score"};
// Sizes before scaling. Ten rows of 20 from 62 end at 262, and 22 description lines of 12 end at
// 326, above the bottom buttons at 340.
constexpr int32_t kRowTopQw = 62;
constexpr int32_t kRowPitchQw = 20;
constexpr int32_t kLinePitchQw = 12;

void ClearMouseMessageQw() {
    GetMouseMessage().Clear();
}

// The label is a text of its own, so it has to be moved with the button or the caption would stay
// behind.
void PlaceButtonQw(CLogInButton& b, int32_t x, int32_t y, int32_t width, int32_t height) {
    b.SetRect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
              static_cast<float>(height));
    PlaceAt(b.m_Label, x, y, width, height);
}

void MessageButtonQw(CLogInButton& b, const char* caption) {
    b.SetTexID("public_message.shd");
    b.SetButtonRect(0, 1120, 308, 1120, 616, 1120, 308, 80);
    b.SetOwnerID(WINDOW_QUEST);
    b.SetNormal();
    b.m_Label.SetText(caption);
    b.m_Label.SetColor(255, 255, 255);
}

bool BlendOnQw() {
    return GetConfigSettings().m_bInterfaceBlend;
}

}  // namespace

void CQuestWnd::Create() {
    m_Back1.SetTexID("quest_back1.shd");
    m_Back1.EnableAlpha();
    m_Back1.SetAlpha(m_fAlpha);
    m_Back2.SetTexID("quest_back2.shd");
    m_Back1.SetUVRect(0, 0, kWidth, kHeight);
    m_Back2.SetUVRect(0, 0, kWidth, kHeight);
    m_CloseButton.SetTexID("close.shd");
    m_CloseButton.SetButtonRect(0, 0, 0, 72, 0, 144, 168, 72);
    m_CloseButton.SetOwnerID(WINDOW_QUEST);
    m_CloseButton.SetNormal();
    for (int32_t i = 0; i < kTabs; ++i) MessageButtonQw(m_TabButtons[static_cast<size_t>(i)], kTabNamesQw[i]);
    for (CLogInButton& row : m_RowButtons) MessageButtonQw(row, "");
    MessageButtonQw(m_ClaimButton, "Claim Reward");
    MessageButtonQw(m_ResetButton, "Reset");
    MessageButtonQw(m_TrackerButton, "Open Tracker");
    for (CLogInButton* b : {&m_UpButton, &m_DownButton}) {
        b->SetTexID("chat_total.shd");
        b->SetOwnerID(WINDOW_QUEST);
        b->SetNormal();
    }
    // The three source positions are the same, so an arrow looks alike in its normal, hovered and
    // pressed states.
    m_UpButton.SetButtonRect(1392, 0, 1392, 0, 1392, 0, 44, 88);
    m_DownButton.SetButtonRect(1392, 100, 1392, 100, 1392, 100, 44, 88);
    m_Title.SetText("Quests");
    m_Title.SetColor(255, 255, 255);
    // Marks the starting tab, as SelectTab does for later changes.
    m_TabButtons[static_cast<size_t>(m_nTab)].SetClick();
    ResetLayout(true);
}

// A full reset docks the window again; otherwise only the parts follow the current position, so a
// drag survives the call in OnDraw. Unscaled on a screen 1920 wide, the left edge is 1920 - 221 -
// 253 - 422 = 1024.
void CQuestWnd::ResetLayout(bool full) {
    if (full) {
        const GUIState& screen = GetGUIHost().State();
        ScaleFrame(kWidth, kHeight);
        // Docked left of the right-hand column the inventory and the bag keep free.
        m_nX = screen.width - ScaleX(221) - ScaleX(253) - m_nWidth;
        m_nY = ScaleY(64);
        SetDragArea(m_nWidth - FloorScaleX(42), ScaleY(18));
    }
    Place();
}

void CQuestWnd::Place() {
    PlaceAt(m_Back1, m_nX, m_nY, m_nWidth, m_nHeight);
    PlaceAt(m_Back2, m_nX, m_nY, m_nWidth, m_nHeight);
    PlaceAt(m_Title, m_nX, m_nY, m_nWidth, ScaleY(18));
    PlaceButtonQw(m_CloseButton, m_nX + m_nWidth - ScaleX(42), m_nY, ScaleX(42), ScaleY(18));
    // A step of 72 with a width of 70 leaves a gap of 2: unscaled, the tabs start at 12, 84, 156
    // and 228.
    for (size_t i = 0; i < m_TabButtons.size(); ++i)
        PlaceButtonQw(m_TabButtons[i], m_nX + ScaleX(12) + static_cast<int32_t>(i) * ScaleX(72),
                      m_nY + ScaleY(30), ScaleX(70), ScaleY(24));
    for (size_t i = 0; i < m_RowButtons.size(); ++i)
        PlaceButtonQw(m_RowButtons[i], m_nX + ScaleX(12),
                      m_nY + ScaleY(kRowTopQw) + static_cast<int32_t>(i) * ScaleY(kRowPitchQw), ScaleX(147),
                      ScaleY(20));
    PlaceButtonQw(m_UpButton, m_nX + ScaleX(407), m_nY + ScaleY(62), ScaleX(11), ScaleY(22));
    PlaceButtonQw(m_DownButton, m_nX + ScaleX(407), m_nY + ScaleY(316), ScaleX(11), ScaleY(22));
    PlaceButtonQw(m_ClaimButton, m_nX + ScaleX(300), m_nY + ScaleY(340), ScaleX(110), ScaleY(22));
    PlaceButtonQw(m_ResetButton, m_nX + ScaleX(186), m_nY + ScaleY(340), ScaleX(110), ScaleY(22));
    PlaceButtonQw(m_TrackerButton, m_nX + ScaleX(12), m_nY + ScaleY(340), ScaleX(147), ScaleY(22));
}

void CQuestWnd::Open() {
    if (m_Main.IsShown(WINDOW_EXIT)) return;
    m_Main.MenuProc().PushMenu(WINDOW_QUEST);
    m_bShow = true;
    ClearMouseMessageQw();
}

// The lists are emptied before SetRowCaptions runs, so the captions of the previous avatar's
// quests turn blank. The current tab is kept.
void CQuestWnd::StartFromAvatar() {
    for (std::vector<QuestTextEntry>& list : m_Lists) list.clear();
    m_nSelected = -1;
    m_nScroll = 0;
    m_bRewardWaiting = false;
    m_bClaimShown = false;
    m_bTrackerOpened = false;
    SetRowCaptions();
    Close(false);
}

// Lists, selection and scroll offset are left alone, so the window opens again as it was.
bool CQuestWnd::Close(bool /*keep*/) {
    m_bShow = false;
    m_Main.MenuProc().RemoveMenu(WINDOW_QUEST);
    ClearMouseMessageQw();
    return true;
}

// Reading the flag clears it, so one click is reported once.
bool CQuestWnd::TakeOneShotClick() {
    const bool opened = m_bTrackerOpened;
    m_bTrackerOpened = false;
    return opened;
}

// Entries past the tenth stay in the list but get no row and cannot be selected.
int32_t CQuestWnd::RowCount() const {
    return std::min(static_cast<int32_t>(m_Lists[static_cast<size_t>(m_nTab)].size()), kRows);
}

// The pointer leads into m_Lists and may dangle once SetQuests adds to that list or
// StartFromAvatar clears it, so fetch it anew instead of storing it.
const QuestTextEntry* CQuestWnd::SelectedEntry() const {
    if (m_nSelected < 0 || m_nSelected >= RowCount()) return nullptr;
    return &m_Lists[static_cast<size_t>(m_nTab)][static_cast<size_t>(m_nSelected)];
}

void CQuestWnd::SetRowCaptions() {
    const std::vector<QuestTextEntry>& list = m_Lists[static_cast<size_t>(m_nTab)];
    // Rows past the end of the list get an empty caption, which wipes what a longer tab left
    // there.
    for (size_t i = 0; i < m_RowButtons.size(); ++i)
        m_RowButtons[i].m_Label.SetText(i < list.size() ? list[i].title : std::string());
}

void CQuestWnd::UpdateDescriptionButtons() {
    const QuestTextEntry* entry = SelectedEntry();
    // A reward can be claimed between two states: the quest is done, and the claimed flag has not
    // yet arrived.
    m_bClaimShown = entry && entry->done && !entry->claimed;
    m_bScrollEnabled = entry && static_cast<int32_t>(entry->lines.size()) >= kShownLines;
}

void CQuestWnd::KeepSelectionValid() {
    const QuestTextEntry* entry = SelectedEntry();
    if (!entry) {
        m_nSelected = -1;
        m_nScroll = 0;
        UpdateDescriptionButtons();
        return;
    }
    // A shorter description pulls the view back so its last lines still show.
    const int32_t lines = static_cast<int32_t>(entry->lines.size());
    // With the offset at 5 and a description cut to 24 lines, the limit is 24 - 22 = 2. The inner
    // max keeps the limit from going below 0 for short texts, as clamp needs its bounds in order.
    m_nScroll = std::clamp(m_nScroll, 0, std::max(0, lines - kShownLines));
    UpdateDescriptionButtons();
}

void CQuestWnd::SetQuests(int32_t tab, const std::vector<QuestTextEntry>& entries) {
    if (tab < 0 || tab >= kTabs) return;
    std::vector<QuestTextEntry>& list = m_Lists[static_cast<size_t>(tab)];
    // Entries are matched by name. A known quest is overwritten in place, so row order and
    // selection hold; a new one goes to the end. Quests held but not handed in are kept, so an
    // update may carry just the changed ones.
    for (const QuestTextEntry& entry : entries) {
        auto held = std::find_if(list.begin(), list.end(),
                                 [&](const QuestTextEntry& e) { return e.name == entry.name; });
        if (held != list.end())
            *held = entry;
        else
            list.push_back(entry);
    }
    // Only the quests handed in now count: a later update of another tab clears a reward still waiting.
    m_bRewardWaiting = std::any_of(entries.begin(), entries.end(),
                                   [](const QuestTextEntry& e) { return e.done && !e.claimed; });
    // Another tab needs no refresh now, because SelectTab sets its captions and clears the
    // selection when it is chosen.
    if (tab == m_nTab) {
        SetRowCaptions();
        KeepSelectionValid();
    }
}

void CQuestWnd::SelectTab(int32_t tab) {
    if (tab < 0 || tab >= kTabs) return;
    for (CLogInButton& b : m_TabButtons) b.SetNormal();
    m_TabButtons[static_cast<size_t>(tab)].SetClick();
    m_nTab = tab;
    // A row number means nothing in another tab's list, so the selection does not carry over.
    m_nSelected = -1;
    m_nScroll = 0;
    SetRowCaptions();
    UpdateDescriptionButtons();
}

// Sends the quest's name and changes nothing here. The claim button stays until SetQuests brings
// the entry back with claimed set.
void CQuestWnd::RequestClaimReward(const std::string& name) {
    CString quest(name.c_str());
    GetGameClient().CS_Quest_Claim_Reward(quest);
}

bool CQuestWnd::OnLButtonDown(int32_t x, int32_t y) {
    m_bPressed = true;
    if (m_bScrollEnabled) {
        const QuestTextEntry* entry = SelectedEntry();
        if (m_UpButton.HitTest(x, y)) {
            m_nScroll = std::max(0, m_nScroll - 1);
            return true;
        }
        if (m_DownButton.HitTest(x, y)) {
            // Stops at the same limit as KeepSelectionValid: with 25 lines, 25 >= offset + 23
            // holds up to offset 2, so the last step gives 3 and shows the final 22 lines. At the
            // limit the click is still taken.
            if (entry && static_cast<int32_t>(entry->lines.size()) >= m_nScroll + kShownLines + 1)
                ++m_nScroll;
            return true;
        }
    }
    return false;
}

bool CQuestWnd::LButtonUp(int32_t x, int32_t y) {
    m_bPressed = false;
    if (!m_bShow) return false;
    if (m_CloseButton.HitTest(x, y)) {
        Close(false);
        return true;
    }
    for (int32_t i = 0; i < kTabs; ++i)
        if (m_TabButtons[static_cast<size_t>(i)].HitTest(x, y)) {
            SelectTab(i);
            return true;
        }
    // Rows without a quest are not tested, so a click on one falls through to the list area below.
    for (int32_t i = 0; i < RowCount(); ++i)
        if (m_RowButtons[static_cast<size_t>(i)].HitTest(x, y)) {
            // Clicking the selected row again keeps the reading position.
            if (m_nSelected != i) m_nScroll = 0;
            m_nSelected = i;
            UpdateDescriptionButtons();
            return true;
        }
    const int32_t rx = x - m_nX, ry = y - m_nY;
    // This area also covers the rows, so it must be tested after them. A click that gets here hit
    // no quest and clears the selection.
    if (rx >= ScaleX(12) && rx <= ScaleX(161) && ry >= ScaleY(63) && ry <= ScaleY(338)) {
        m_nSelected = -1;
        m_nScroll = 0;
        UpdateDescriptionButtons();
        return true;
    }
    // The flag is tested first because the button keeps its rectangle while it is not drawn.
    if (m_bClaimShown && m_ClaimButton.HitTest(x, y)) {
        if (const QuestTextEntry* entry = SelectedEntry()) RequestClaimReward(entry->name);
        return true;
    }
    if (m_TrackerButton.HitTest(x, y)) {
        CGameWindow& tracker = m_Main.Window(WINDOW_QUESTTRACKER);
        if (tracker.IsShow()) {
            tracker.Close(false);
        } else {
            tracker.Open();
            m_bTrackerOpened = true;
        }
        return true;
    }
    return HitTest(x, y);
}

// Walks the same range as DrawDescription; change both together.
std::vector<std::string> CQuestWnd::ShownLines() const {
    std::vector<std::string> shown;
    const QuestTextEntry* entry = SelectedEntry();
    if (!entry) return shown;
    for (size_t i = static_cast<size_t>(m_nScroll);
         i < entry->lines.size() && shown.size() < static_cast<size_t>(kShownLines); ++i)
        shown.push_back(entry->lines[i]);
    return shown;
}

void CQuestWnd::DrawDescription(const QuestTextEntry& entry) {
    const GUIState& state = GetGUIHost().State();
    // Needs a valid m_nSelected, which OnDraw ensures by calling this just for a non-null
    // SelectedEntry. The row is drawn a second time, over its normal look, to show it as selected.
    m_RowButtons[static_cast<size_t>(m_nSelected)].OnDraw(CLogInButton::kOver);
    m_RowButtons[static_cast<size_t>(m_nSelected)].m_Label.DrawText(1);
    for (int32_t i = 0; i < kShownLines; ++i) {
        const size_t line = static_cast<size_t>(m_nScroll + i);
        if (line >= entry.lines.size()) break;
        // An entry may carry fewer colours than lines; the rest are drawn white.
        const Rgba colour = line < entry.colours.size() ? entry.colours[line] : Rgba::kWhite;
        // One text object serves all the lines, so place, colour and text are set anew before each
        // draw.
        PlaceAt(m_LineText, m_nX + ScaleX(170), m_nY + ScaleY(62) + i * ScaleY(kLinePitchQw), ScaleX(235),
                ScaleY(kLinePitchQw));
        m_LineText.SetColor(colour[0], colour[1], colour[2]);
        m_LineText.SetText(entry.lines[line]);
        m_LineText.DrawText(0);
    }
    UpdateDescriptionButtons();
    if (m_bClaimShown) {
        m_ClaimButton.Update(state.mouseX, state.mouseY);
        m_ClaimButton.m_Label.DrawText(1);
    }
    if (m_bScrollEnabled) {
        m_UpButton.Update(state.mouseX, state.mouseY);
        m_DownButton.Update(state.mouseX, state.mouseY);
    }
}

void CQuestWnd::OnDraw() {
    if (!m_bShow) return;
    FollowDrag();
    // Runs after FollowDrag so that the parts are placed at the position the drag has just given.
    ResetLayout(false);
    const GUIState& state = GetGUIHost().State();
    // With blending on, the translucent first background lies under the second; with it off, the
    // first is drawn alone and plain.
    if (BlendOnQw()) {
        m_Back1.DrawAlpha();
        m_Back2.Draw();
    } else {
        m_Back1.Draw();
    }
    m_Title.DrawText(1);
    m_CloseButton.Update(state.mouseX, state.mouseY);
    for (int32_t i = 0; i < RowCount(); ++i) {
        CLogInButton& row = m_RowButtons[static_cast<size_t>(i)];
        if (!row.HitTest(state.mouseX, state.mouseY))
            row.OnDraw(CLogInButton::kNormal);
        else
            row.OnDraw(m_bPressed ? CLogInButton::kPressed : CLogInButton::kOver);
        row.m_Label.DrawText(1);
    }
    // Brings the flags up to date even when nothing is selected, the case in which DrawDescription
    // does not run.
    UpdateDescriptionButtons();
    if (const QuestTextEntry* entry = SelectedEntry()) DrawDescription(*entry);
    m_TrackerButton.Update(state.mouseX, state.mouseY);
    m_TrackerButton.m_Label.DrawText(1);
    for (int32_t i = 0; i < kTabs; ++i) {
        CLogInButton& tab = m_TabButtons[static_cast<size_t>(i)];
        // The current tab looks pressed wherever the mouse is; the others react to hovering.
        if (i == m_nTab)
            tab.OnDraw(CLogInButton::kPressed);
        else
            tab.OnDraw(tab.HitTest(state.mouseX, state.mouseY) ? CLogInButton::kOver : CLogInButton::kNormal);
        tab.m_Label.DrawText(1);
    }
}
