#pragma once

#include <array>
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

/// The quest window (39): the quests the quest engine hands it in four tabs, a list of titles on the left
/// and the selected quest's coloured description on the right, with "Claim Reward" for a finished quest
/// and "Open Tracker" for the tracker. It tells the tool bar whether a reward waits.
class CQuestWnd : public CGameWindowBase, public IQuestList, public IAvatarStart {
public:
    static constexpr WindowRecord kWindowRecord{
        .id = WINDOW_QUEST, .passes = gui_passes::All.FrontOnPress().OneShotClick(), .avatarStart = true};
    static constexpr int32_t kTabs = 4;
    static constexpr int32_t kRows = 10;
    static constexpr int32_t kShownLines = 22;
    static constexpr int32_t kWidth = 422;
    static constexpr int32_t kHeight = 368;

    explicit CQuestWnd(GUI_MainGame& main)
        : CGameWindowBase({.y = 64, .width = kWidth, .height = kHeight}), m_Main(main) {}

    // IAvatarStart: the quests listed were the previous avatar's; the new one's come with its quest data.
    void StartFromAvatar() override;

    // CGameWindow.
    void Create() override;
    void UpdateLayout(bool reset) override { ResetLayout(reset); }
    void Open() override;
    bool Close(bool keep) override;
    void OnDraw() override;
    bool OnLButtonDown(int32_t x, int32_t y) override;
    void OnLButtonUp(int32_t x, int32_t y) override { LButtonUp(x, y); }
    /// The click opened the tracker: the manager keeps the tracker in front.
    bool TakeOneShotClick() override;

    void ResetLayout(bool full);
    /// True when the click was taken.
    bool LButtonUp(int32_t x, int32_t y);
    // IQuestList.
    void SetQuests(int32_t tab, const std::vector<QuestTextEntry>& entries) override;
    bool HasClaimableReward() const override { return m_bRewardWaiting; }

    void SelectTab(int32_t tab);
    void RequestClaimReward(const std::string& name);

    int32_t CurrentTab() const { return m_nTab; }
    int32_t SelectedRow() const { return m_nSelected; }
    int32_t ScrollOffset() const { return m_nScroll; }
    bool IsClaimShown() const { return m_bClaimShown; }
    const std::vector<QuestTextEntry>& TabList(int32_t tab) const {
        return m_Lists[static_cast<size_t>(tab)];
    }
    /// The rows shown for the current tab: at most ten.
    int32_t RowCount() const;
    /// The selected entry's description lines as drawn now (from the scroll offset, at most 22).
    std::vector<std::string> ShownLines() const;
    int32_t X() const { return m_nX; }
    int32_t Y() const { return m_nY; }

    CLogInButton m_CloseButton;
    std::array<CLogInButton, kTabs> m_TabButtons;
    std::array<CLogInButton, kRows> m_RowButtons;
    CLogInButton m_ClaimButton;
    CLogInButton m_UpButton;
    CLogInButton m_DownButton;
    CLogInButton m_ResetButton;
    CLogInButton m_TrackerButton;

private:
    void Place();
    void SetRowCaptions();
    const QuestTextEntry* SelectedEntry() const;
    void KeepSelectionValid();
    /// The claim and scroll buttons act only for a selected entry that needs them.
    void UpdateDescriptionButtons();
    void DrawDescription(const QuestTextEntry& entry);

    GUI_MainGame& m_Main;
    std::array<std::vector<QuestTextEntry>, kTabs> m_Lists;
    int32_t m_nTab = 0;
    int32_t m_nSelected = -1;
    int32_t m_nScroll = 0;
    bool m_bClaimShown = false;
    bool m_bScrollEnabled = false;
    bool m_bTrackerOpened = false;
    bool m_bRewardWaiting = false;
    bool m_bPressed = false;
    float m_fAlpha = 0.7f;
    CGUIWindow m_Back1;
    CGUIWindow m_Back2;
    CStaticText m_Title;
    CStaticText m_LineText;
};
