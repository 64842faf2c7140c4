#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "client/base/rgba.h"
#include "client/engine/draw_tool.h"
#include "client/gui/button.h"
#include "client/gui/game_window.h"
#include "client/gui/gui_window.h"
#include "client/gui/help_msg.h"
#include "client/gui/static_text.h"
#include "client/windows/character/ui_watch.h"

class GUI_MainGame;

/// One gauge bar as drawn: the fill's width and the two numbers of its text.
struct ToolBarGauge {
    float width = 0;
    int32_t current = 0;
    int32_t maximum = 0;
};

/// The experience bar: the fill's width and the ratio in percent its text shows.
struct ToolBarExpGauge {
    float width = 0;
    float percent = 0;
};

/// What the skill slot shows: the skill whose icon it draws (0 for the empty slot) and the share of its
/// cool-down already charged, drawn as the mask while above 0.
struct ToolBarSkillSlot {
    int32_t skillID = 0;
    float cooldown = 0;
};

/// Current clamped to 0..maximum; an empty bar when either is 0.
ToolBarGauge CalcToolBarGauge(float current, float maximum, float barWidth);
/// Experience capped at the level's requirement (0 or less: none); at the last level any experience fills
/// the bar whatever the ratio.
ToolBarExpGauge CalcToolBarExpGauge(uint64_t exp, int64_t requirement, int16_t level, float barWidth);

/// The bar across the bottom of the game screen with the window buttons and the potion, quick, weapon and
/// skill slots, the four gauges in the top-left corner and the timed notice line. Its buttons open nothing
/// themselves: they raise the keyboard's flag of the matching key, and the keyboard pass acts on it.
class CMainToolBar : public IToolBar {
public:
    static constexpr int32_t kWindowButtons = 12;
    static constexpr int32_t kSmallButtons = 10;
    static constexpr int32_t kAvatarButton = 0;
    static constexpr int32_t kSkillButton = 1;
    static constexpr int32_t kInventoryButton = 2;
    static constexpr int32_t kQuestButton = 4;
    static constexpr int32_t kMapButton = 5;
    static constexpr int32_t kChatButton = 6;
    /// Half a period of the quest button's blink while a reward waits.
    static constexpr float kQuestBlinkSeconds = 0.5f;
    static constexpr int32_t kOptionButton = 7;
    static constexpr int32_t kMenuButton = 9;
    static constexpr int32_t kRunButton = 10;
    static constexpr int32_t kStoreButton = 11;
    static constexpr int32_t kHPSlot = 0;
    static constexpr int32_t kMPSlot = 1;
    static constexpr int32_t kFirstQuickSlot = 2;
    static constexpr int32_t kWeaponSlot = 8;
    static constexpr int32_t kSkillSlot = 9;
    static constexpr int16_t kLastLevel = 251;
    static constexpr int32_t kBarWidth = 193;
    /// A tooltip stands this far right of the mouse.
    static constexpr int32_t kTipOffset = 25;

    /// The string-table text of a window button's tooltip.
    static int32_t WindowButtonTipID(int32_t i);

    explicit CMainToolBar(GUI_MainGame& main);
    ~CMainToolBar() override;

    // IToolBar.
    /// The first call sets everything up; later ones lay it out again for the screen.
    void Create() override;
    void OnDraw() override;
    bool HitTest(int32_t x, int32_t y) override;
    void OnLButtonUp(int32_t x, int32_t y) override { LButtonUp(x, y); }
    void OnRButtonUp(int32_t x, int32_t y) override { RButtonUp(x, y); }
    void ShowNoticeText(int32_t stringID, float seconds) override;
    void SetRunButton(const std::string& texture) override;
    void SetMenuButtonPressed(bool pressed) override;
    void SetOptionButtonPressed(bool pressed) override;
    /// While the quest window has a reward waiting, the quest button switches between pressed and normal
    /// each time the timer passes half a second; with none waiting it shows whether the window is open.
    void AdvanceQuestBlink(float seconds);
    bool IsClockShown() override { return m_bClockShown; }
    void SetClockShown(bool shown) override { m_bClockShown = shown; }

    void Init();
    /// True when a button took the click.
    bool LButtonUp(int32_t x, int32_t y);
    bool RButtonUp(int32_t x, int32_t y);
    /// A skill held on the cursor dropped on the skill slot.
    void DropHeldSkill();
    /// The quick-slot cells' tooltips from what the cells hold now: an item's name, else the cell's key.
    /// Asked for at each draw and whenever a tip is read, so they follow the bar however it changed.
    void SetQuickSlotTips();
    /// The notice's timer advances by the frame's seconds; it goes when its time has passed.
    void AdvanceNotice(float seconds);
    /// The gauge whose tooltip area (224 x 12 from the gauge block's rows) holds the point: 0 HP, 1 MP,
    /// 2 run energy, 3 experience; -1 for none.
    int32_t BarTipRowAt(int32_t x, int32_t y) const;
    /// A gauge's tooltip: its label, the current and the maximum value (the experience's ratio instead).
    std::string BarTipText(int32_t row);
    /// The gauge tooltip drawn in the last frame, -1 for none.
    int32_t ShownBarTip() const { return m_nBarTip; }
    const HelpMsg& BarTip(int32_t row) const { return m_BarTips[static_cast<size_t>(row)]; }
    /// The notice's box: sized to its text and centred on the screen.
    const HelpMsg& NoticeBox() const { return m_NoticeBox; }

    /// The run button's image as last asked for: running or walking.
    const std::string& RunButtonImage() const { return m_strRunImage; }
    bool IsNoticeShown() const { return m_fNoticeTime > 0; }
    const std::string& NoticeText() const { return m_strNotice; }
    CLogInButton& WindowButton(int32_t i) { return m_WindowButtons[static_cast<size_t>(i)]; }
    CLogInButton& SmallButton(int32_t i) { return m_SmallButtons[static_cast<size_t>(i)]; }
    const std::string& SmallButtonTip(int32_t i);
    /// The look a window button draws: over or pressed under the mouse, else pressed while the window it
    /// opens is shown (the quest button also while its blink is on), else its own state's.
    int32_t WindowButtonLook(int32_t i, int32_t mouseX, int32_t mouseY);
    const std::string& WindowButtonTip(int32_t i) { return WindowButton(i).m_HelpMsg.m_strText; }
    /// Where a button's tooltip of the given width stands for the mouse at x: right of the mouse, or
    /// pulled back from the right edge when it would pass it; just above the bottom edge.
    GUIPoint TipPoint(int32_t mouseX, int32_t tipWidth) const;
    /// The button of the given row (window or small buttons) whose tooltip shows now; -1 for none.
    int32_t ShownTip(bool small) const { return small ? m_nSmallTip : m_nWindowTip; }
    /// The gauges of the own avatar as they are drawn now.
    ToolBarGauge HPGauge();
    ToolBarGauge MPGauge();
    ToolBarGauge SPGauge();
    ToolBarExpGauge ExpGauge();
    /// The weapon kind whose picture the weapon slot shows, 0 for the empty slot.
    int32_t WeaponImageKind();
    /// The weapon slot takes the picture of the active weapon kind from the weapon list's icons.
    void ShowWeaponImage();
    int32_t ShownWeaponImage() const { return m_nWeaponImage; }
    /// The skill in use when it belongs to the active weapon, which is worn, and its cool-down.
    ToolBarSkillSlot SkillSlotState();
    /// The skill slot takes the icon of the skill in use and its cool-down mask, or goes empty.
    void ShowSkillImage();
    const std::string& ShownSkillImage() const { return m_strSkillImage; }
    /// The count a potion slot shows: the bag's potions of the kind (1 HP, 2 MP).
    std::string PotionCountText(int32_t kind);
    /// The clock's per-frame draw, on the frame timer's shown date.
    void UpdateClock();
    CUIWatch& Watch() { return m_Watch; }

private:
    void Layout();
    void DrawGauges();
    void DrawBarTips();
    void DrawPotionSlots();
    /// The tooltip of the button under the mouse, unless something is held; the others wait again.
    int32_t DrawButtonTips(CLogInButton* buttons, int32_t count);
    void DrawBar(int32_t row, float width, const Rgba& colour, const std::string& text);
    int32_t BarWidth() const;
    GUIPoint BarCorner(int32_t row) const;

    GUI_MainGame& m_Main;
    std::array<CLogInButton, kWindowButtons> m_WindowButtons;
    std::array<CLogInButton, kSmallButtons> m_SmallButtons;
    std::array<std::string, kSmallButtons> m_SmallTips;
    CGUIWindow m_GaugeFrame;
    CGUIWindow m_BarLight;
    CStaticText m_BarText;
    HelpMsg m_NoticeBox;
    std::array<HelpMsg, 4> m_BarTips;
    int32_t m_nBarTip = -1;
    std::array<CGUIWindow, 3> m_BarPieces;
    CGUIWindow m_QuickFrame;
    int32_t m_nBarHeight = 40;
    int32_t m_nBarTop = 0;
    std::string m_strNotice;
    std::string m_strRunImage = "run_bt.shd";
    float m_fNoticeTime = 0;
    float m_fNoticeTimer = 0;
    float m_fQuestBlink = 0;
    /// The blink's half that turns the quest button's look over.
    bool m_bQuestBlinkOn = false;
    CDrawTool m_Draw;
    uint8_t m_bInit = 0;
    /// Whether the clock is drawn; "/time" switches it.
    bool m_bClockShown = true;
    int32_t m_nWeaponImage = 0;
    std::string m_strSkillImage;
    int32_t m_nWindowTip = -1;
    int32_t m_nSmallTip = -1;
    CUIWatch m_Watch;
    std::array<CStaticText, 2> m_PotionCounts;
    std::array<CGUIWindow, 2> m_PotionIcons;
};
