#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "client/gui/button.h"
#include "client/gui/game_window.h"
#include "client/gui/gui_window.h"
#include "client/gui/static_text.h"
#include "client/gui/window_base.h"
#include "client/gui/window_record.h"
#include "client/windows/community/quest_text.h"
#include "client/windows/window_roles.h"

class GUI_MainGame;

/// One text the tracker draws, where and in which colour.
struct QuestTrackerLine {
    std::string text;
    int32_t x = 0;
    int32_t y = 0;
    Rgba colour{};
    /// The colour round the letters, which keeps the text readable over the world.
    Rgba outline{};
};

/// The quest tracker (40): a small panel at the left edge that keeps the tracked kill objectives in view.
/// Its frame, title and close button show only while the mouse is over it or it is dragged; otherwise only
/// the text floats over the scene. It holds at most one quest per type id and group.
class CQuestTrackerWnd : public CGameWindowBase, public IQuestTracker, public IAvatarStart {
public:
    static constexpr WindowRecord kWindowRecord{
        .id = WINDOW_QUESTTRACKER, .passes = gui_passes::All.FrontOnPress(), .avatarStart = true};
    static constexpr int32_t kWidth = 200;
    static constexpr int32_t kHeight = 127;

    explicit CQuestTrackerWnd(GUI_MainGame& main)
        : CGameWindowBase({.y = 90, .width = kWidth, .height = kHeight}), m_Main(main) {}

    // IAvatarStart: the quests tracked were the previous avatar's.
    void StartFromAvatar() override;

    // CGameWindow.
    void Create() override;
    void UpdateLayout(bool reset) override { ResetLayout(reset); }
    /// Not while the exit window is shown, nor while nothing is tracked.
    void Open() override;
    bool Close(bool keep) override;
    void OnDraw() override;
    bool HitTest(int32_t x, int32_t y) override;
    bool OnLButtonDown(int32_t x, int32_t y) override;
    void OnLButtonUp(int32_t x, int32_t y) override { LButtonUp(x, y); }

    void ResetLayout(bool full);
    bool LButtonUp(int32_t x, int32_t y);
    void UpdateEntry(QuestTrackerEntry entry) override;

    const std::vector<QuestTrackerEntry>& Entries() const { return m_Entries; }
    /// The texts of the last drawing, in order.
    const std::vector<QuestTrackerLine>& DrawnLines() const { return m_Drawn; }
    int32_t X() const { return m_nX; }
    int32_t Y() const { return m_nY; }

    CLogInButton m_CloseButton;

private:
    void Place();
    void DrawText(const std::string& text, int32_t x, int32_t y, const Rgba& colour);

    GUI_MainGame& m_Main;
    std::vector<QuestTrackerEntry> m_Entries;
    std::vector<QuestTrackerLine> m_Drawn;
    bool m_bHover = false;
    bool m_bPressed = false;
    float m_fAlpha = 0.7f;
    CGUIWindow m_Back1;
    CGUIWindow m_Back2;
    CStaticText m_Title;
};
