/*
 * Keeps a short list of tracked quests and draws it as outlined text over the scene. UpdateEntry
 * feeds the list, and Open refuses while it is empty. While the window is shown, OnDraw follows a
 * drag, places the parts again, draws the texts and then drops the claimed quests. HitTest does
 * more than answer: it stores the hover state that OnDraw uses to decide whether the frame is
 * drawn.
 */
#include "client/windows/community/quest_tracker_wnd.h"

#include <algorithm>

#include "client/base/config_settings.h"
#include "client/engine/draw_text.h"
#include "client/gui/gui_host.h"
#include "client/gui/mouse_message.h"
#include "client/gui/place.h"
#include "client/windows/gui_main_game.h"

namespace {

constexpr Rgba kTitleColourQt{245, 227, 66, 255};
constexpr Rgba kRewardColourQt = Rgba::kGreen;
constexpr Rgba kLineColourQt = Rgba::kWhite;
constexpr Rgba kOutlineColourQt{45, 45, 45, 255};
constexpr int32_t kTitleStripQt = 22;

void ClearMouseMessageQt() {
    GetMouseMessage().Clear();
}

bool BlendOnQt() {
    return GetConfigSettings().m_bInterfaceBlend;
}

}  // namespace

void CQuestTrackerWnd::Create() {
    m_Back1.SetTexID("quest_tracker1.shd");
    m_Back1.EnableAlpha();
    m_Back1.SetAlpha(m_fAlpha);
    m_Back2.SetTexID("quest_tracker2.shd");
    m_Back1.SetUVRect(0, 0, kWidth, kHeight);
    m_Back2.SetUVRect(0, 0, kWidth, kHeight);
    m_CloseButton.SetTexID("quest_tracker1.shd");
    // The button images lie in the panel's own texture, from row 128 on, just below the 127 rows
    // the background uses.
    m_CloseButton.SetButtonRect(0, 128, 12, 128, 24, 128, 12, 12);
    m_CloseButton.SetOwnerID(WINDOW_QUESTTRACKER);
    m_CloseButton.SetNormal();
    m_Title.SetText("Quest Tracker");
    m_Title.SetColor(255, 255, 255);
    ResetLayout(true);
}

// A full reset scales the frame and puts it back at its starting place. Without it only the parts
// are placed again round the current position, which is why OnDraw passes false: true would undo a
// drag on the next frame.
void CQuestTrackerWnd::ResetLayout(bool full) {
    if (full) {
        ScaleFrame(kWidth, kHeight);
        m_nX = 0;
        m_nY = ScaleY(90);
        SetDragArea(m_nWidth - ScaleX(16), ScaleY(kTitleStripQt));
    }
    Place();
}

void CQuestTrackerWnd::Place() {
    PlaceAt(m_Back1, m_nX, m_nY, m_nWidth, m_nHeight);
    PlaceAt(m_Back2, m_nX, m_nY, m_nWidth, m_nHeight);
    PlaceAt(m_Title, m_nX, m_nY, m_nWidth, ScaleY(kTitleStripQt));
    // Unscaled, the button spans 180 to 192 of the 200 units, which leaves 8 to the right edge.
    m_CloseButton.SetRect(static_cast<float>(m_nX + m_nWidth - ScaleX(20)),
                          static_cast<float>(m_nY + ScaleY(5)), static_cast<float>(ScaleX(12)),
                          static_cast<float>(ScaleY(12)));
}

void CQuestTrackerWnd::Open() {
    if (m_Main.IsShown(WINDOW_EXIT) || m_Entries.empty()) return;
    m_Main.MenuProc().PushMenu(WINDOW_QUESTTRACKER);
    m_bShow = true;
    ClearMouseMessageQt();
}

void CQuestTrackerWnd::StartFromAvatar() {
    m_Entries.clear();
    m_Drawn.clear();
    Close(false);
}

bool CQuestTrackerWnd::Close(bool /*keep*/) {
    m_bShow = false;
    m_Main.MenuProc().RemoveMenu(WINDOW_QUESTTRACKER);
    ClearMouseMessageQt();
    return true;
}

bool CQuestTrackerWnd::HitTest(int32_t x, int32_t y) {
    // The right and bottom edges are outside: at x 0 and width 200 the columns 0 to 199 hit. A
    // hidden window clears the hover state.
    m_bHover = m_bShow && x >= m_nX && x < m_nX + m_nWidth && y >= m_nY && y < m_nY + m_nHeight;
    return m_bHover;
}

bool CQuestTrackerWnd::OnLButtonDown(int32_t, int32_t) {
    // The press is left to what lies under the tracker; the drag follows the move handle alone.
    m_bPressed = true;
    return false;
}

bool CQuestTrackerWnd::LButtonUp(int32_t x, int32_t y) {
    m_bPressed = false;
    if (!m_bShow) return false;
    if (m_CloseButton.HitTest(x, y)) {
        Close(false);
        return true;
    }
    return HitTest(x, y);
}

// A quest already held under this name keeps its place, title, type and group; its lines and flags
// are replaced. Otherwise a held quest with the same type and group gives way and the new one goes
// to the end: with A and B held, C of A's type and group leaves B, C.
void CQuestTrackerWnd::UpdateEntry(QuestTrackerEntry entry) {
    for (std::string& line : entry.lines) line = "- " + line;
    for (size_t i = 0; i < m_Entries.size();) {
        QuestTrackerEntry& held = m_Entries[i];
        if (held.name == entry.name) {
            held.lines = std::move(entry.lines);
            held.done = entry.done;
            held.claimed = entry.claimed;
            return;
        }
        if (held.typeID == entry.typeID && held.group == entry.group) {
            // The next entry moves into this index, so the index is not advanced.
            m_Entries.erase(m_Entries.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        ++i;
    }
    m_Entries.push_back(std::move(entry));
}

void CQuestTrackerWnd::DrawText(const std::string& text, int32_t x, int32_t y, const Rgba& colour) {
    m_Drawn.push_back({text, x, y, colour, kOutlineColourQt});
    GetDrawText().DrawStringInRect(text, static_cast<float>(x), static_cast<float>(y),
                                   static_cast<float>(x + ScaleX(235)), static_cast<float>(y + ScaleY(22)),
                                   colour.data(), kOutlineColourQt.data(), nullptr, 0);
}

void CQuestTrackerWnd::OnDraw() {
    if (!m_bShow) return;
    m_Drawn.clear();
    // Claimed quests are dropped at the end of a drawing, so when the last one goes, the window
    // closes here on the following frame.
    if (m_Entries.empty()) Close(false);
    const bool dragging = FollowDrag();
    ResetLayout(false);
    const GUIState& state = GetGUIHost().State();
    // Dragging counts too, so the frame stays visible if the mouse leaves the panel during the
    // move.
    if (m_bHover || dragging) {
        if (BlendOnQt()) m_Back1.DrawAlpha();
        m_Back2.Draw();
        m_Title.DrawText(1);
        m_CloseButton.Update(state.mouseX, state.mouseY);
    }
    const int32_t left = m_nX + ScaleX(10);
    int32_t top = m_nY + ScaleY(23);
    for (const QuestTrackerEntry& entry : m_Entries) {
        DrawText(entry.title, left, top, kTitleColourQt);
        top += ScaleY(12);
        if (entry.done) {
            DrawText("Reward available!", left + ScaleX(4), top, kRewardColourQt);
            top += ScaleY(11);
        } else {
            for (const std::string& line : entry.lines) {
                DrawText(line, left + ScaleX(4), top, kLineColourQt);
                top += ScaleY(11);
            }
        }
        top += ScaleY(10);
    }
    // A claimed quest is shown this one last time.
    std::erase_if(m_Entries, [](const QuestTrackerEntry& e) { return e.claimed; });
}
