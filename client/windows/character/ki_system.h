#pragma once

#include <array>
#include <cstdint>

#include "client/gui/button.h"
#include "client/gui/game_window.h"
#include "client/gui/gui_window.h"
#include "client/gui/help_msg.h"
#include "client/gui/window_base.h"
#include "client/gui/window_record.h"
#include "client/session/character_windows.h"

class GUI_MainGame;
class TPrivData;

/// The three ki gauges. A value above 0 takes its share of 30; a total of 0 or less, or a value at or
/// below 0, shows an empty gauge, and no share leaves 0..30 (the server may send negative values).
std::array<int16_t, 3> CalcKiGauges(int16_t attack, int16_t defence, int16_t soul, float total);

/// The small panel in the bottom-right corner that moves the avatar's ki one point at a time between
/// attack, defence and soul, and asks the server to apply the new split. It is shown from the start of the
/// game and never closes; U, I, O and P work whether it is drawn or not.
class CKiSystem : public CGameWindowBase, public IKiSystem {
public:
    static constexpr WindowRecord kWindowRecord{
        .id = WINDOW_KISYSTEM,
        .passes = gui_passes::All.NoHover().NoClick().NoRightClick().NoClose().DrawWithoutHoverTest(),
        .family = WindowFamily::KiSystem};
    enum Pool : int32_t { kAttack, kDefence, kSoul, kPools };
    static constexpr int32_t kApply = kPools;
    static constexpr int32_t kGaugeMax = 30;
    static constexpr float kBlinkSeconds = 0.8f;

    explicit CKiSystem(GUI_MainGame& main);
    ~CKiSystem() override;

    // CGameWindow.
    void Create() override;
    void UpdateLayout(bool) override { Create(); }
    void Open() override { Show(); }
    /// It has no close: Escape and the close-all path leave it shown.
    bool Close(bool) override { return false; }
    void OnDraw() override;
    bool HitTest(int32_t x, int32_t y) override;
    bool OnLButtonDown(int32_t x, int32_t y) override;

    // IKiSystem.
    void LoadReDivision() override;
    void CalcGauge() override;

    void Refresh();
    void Show();
    void AddAttack() { Move(kAttack, kDefence, kSoul); }
    void AddDefence() { Move(kDefence, kAttack, kSoul); }
    void AddIntellect() { Move(kSoul, kAttack, kDefence); }
    /// 0 attack, 1 defence, 2 soul, as the hot keys name them.
    void AddPoint(int32_t pool);
    /// Sends the split when it differs from the saved one; true when it went out.
    bool Apply();
    /// The tool bar offers it every click its own buttons did not take; true when the apply button was hit.
    bool OnApplyClick(int32_t x, int32_t y) override;
    /// The apply button's blink advances by the frame's seconds while the split is not applied.
    void AdvanceBlink(float seconds);

    int16_t Value(int32_t pool) const { return m_Values[static_cast<size_t>(pool)]; }
    int16_t Saved(int32_t pool) const { return m_Saved[static_cast<size_t>(pool)]; }
    int16_t GaugeHeight(int32_t pool) const { return m_Heights[static_cast<size_t>(pool)]; }
    bool IsChanged() const { return m_Values != m_Saved; }
    bool IsBlinkOn() const { return m_bBlink != 0; }
    CLogInButton& Button(int32_t i) { return m_Buttons[static_cast<size_t>(i)]; }

private:
    static TPrivData* OwnPrivData();
    void Move(int32_t to, int32_t first, int32_t second);
    void Place(CGUIWindow& w, int32_t x, int32_t y, int32_t width, int32_t height);

    GUI_MainGame& m_Main;
    float m_fAlpha = 0.7f;
    CGUIWindow m_Back;
    std::array<CGUIWindow, kPools> m_Gauges;
    std::array<CLogInButton, kPools + 1> m_Buttons;
    std::array<HelpMsg, kPools + 1> m_Tips;
    std::array<int16_t, kPools> m_Values{};
    std::array<int16_t, kPools> m_Heights{};
    std::array<int16_t, kPools> m_Saved{};
    float m_fBlinkTimer = 0.0f;
    uint8_t m_bBlink = 0;
    float m_fTotal = 0.0f;
};
