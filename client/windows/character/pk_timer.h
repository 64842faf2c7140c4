#pragma once

#include <cstdint>

#include "client/gui/game_window.h"
#include "client/gui/gui_window.h"
#include "client/gui/static_text.h"
#include "client/gui/window_base.h"
#include "client/gui/window_record.h"
#include "client/windows/window_roles.h"

class GUI_MainGame;

/// The hourglass of a running duel (29): it counts the chosen duration down from the duel's start and
/// lists the participants below it. It only shows time; the server ends the duel.
class CPk_Timer : public CGameWindowBase, public IDuelTimer {
public:
    static constexpr WindowRecord kWindowRecord{.id = WINDOW_PKTIMER,
                                                .passes = gui_passes::All.NoClose().ClickWithoutHandler()};
    static constexpr int32_t kWidth = 36;
    static constexpr int32_t kHeight = 88;
    static constexpr float kGauge = 36.0f;
    static constexpr int32_t kMinimapWidth = 136;

    explicit CPk_Timer(GUI_MainGame& main);

    // CGameWindow.
    void Create() override { Init(); }
    void UpdateLayout(bool reset) override { SetLayout(reset); }
    void Open() override { Show(); }
    /// Escape leaves it; the duel window's reset closes it.
    bool Close(bool) override { return false; }
    void OnDraw() override;
    bool HitTest(int32_t x, int32_t y) override { return m_bShow && m_Frame.HitTest(x, y); }

    void Init();
    void SetLayout(bool byDefault);
    void Show();
    void CloseTimer() override;
    /// The countdown step: the local clock's steps of minute and second since the last one, the sand's
    /// heights from the time left.
    void Update();

    float Duration() const { return m_fDuration; }
    float Elapsed() const { return m_fElapsed; }
    float Remaining() const { return m_fRemaining; }
    /// Sand above the waist (f) and below it (e), in pixels.
    int32_t UpperSand() const { return m_nUpper; }
    int32_t LowerSand() const { return m_nLower; }
    bool IsStreamShown() const { return m_fRemaining > 0.0f; }
    int32_t X() const { return m_nX; }
    int32_t Y() const { return m_nY; }
    /// The top of the own row in the last drawn list, -1 when none was drawn.
    int32_t OwnRowY() const { return m_nOwnRowY; }
    int32_t FriendTitleY() const { return m_nFriendTitleY; }

private:
    void DrawMembers();

    GUI_MainGame& m_Main;
    float m_fAlpha = 0.7f;
    CGUIWindow m_Frame;
    CGUIWindow m_Upper;
    CGUIWindow m_Lower;
    CGUIWindow m_Stream;
    CStaticText m_Label;
    int32_t m_nLastMinute = 0;
    int32_t m_nLastSecond = 0;
    float m_fDuration = 0.0f;
    float m_fElapsed = 0.0f;
    float m_fRemaining = 0.0f;
    int32_t m_nUpper = 0;
    int32_t m_nLower = 0;
    int32_t m_nOwnRowY = -1;
    int32_t m_nFriendTitleY = -1;
};
