#pragma once

#include <array>
#include <cstdint>

#include "client/gui/game_window.h"
#include "client/gui/gui_window.h"
#include "client/gui/window_base.h"
#include "client/gui/window_record.h"
#include "client/session/character_windows.h"

class GUI_MainGame;
class TPrivData;

/// The player-versus-player flag and its sign at the top right of the screen (35). The client keeps the
/// flag, tells the server when it changes and refuses a teleport for a while after the last PvP hit; the
/// server enforces it. The sign is hidden while the duel window is busy or below level 20.
class CPlayerKill : public CGameWindowBase, public IPlayerKill {
public:
    static constexpr WindowRecord kWindowRecord{
        .id = WINDOW_PLAYERKILL,
        .passes = gui_passes::All.NoRightClick().NoClose().DrawWithoutHoverTest(),
        .family = WindowFamily::PlayerKill};
    static constexpr int32_t kMinLevel = 20;
    static constexpr float kBlinkSeconds = 0.5f;
    static constexpr float kSteadySeconds = 4.0f;
    static constexpr float kFadeSeconds = 4.0f;

    /// What the sign shows in a frame.
    enum class Look : int32_t { Nothing, On, Off };

    explicit CPlayerKill(GUI_MainGame& main);

    // CGameWindow: shown once at scene start, never closed.
    void Create() override;
    void UpdateLayout(bool) override { SetPosition(); }
    void Open() override { Show(); }
    bool Close(bool) override { return false; }
    void OnDraw() override;
    /// The sign takes no clicks.
    bool HitTest(int32_t, int32_t) override { return false; }

    // IPlayerKill.
    void ResetPPK() override;
    void SetLastPvpTime() override;
    double GetLastPvpTime() override { return m_fLastPvpTime; }
    bool GetPPK() override { return m_bPPKState != 0; }
    void ChangePPK(bool on) override;

    void Show();
    void SetPosition();
    void SetPPK(uint8_t value);
    bool SendPPKState();
    /// The flag goes off for a challenge sent or accepted: one chat line and one report of 0.
    void TurnOffForDuel() override;
    /// 2 while the duel window is busy, 1 below level 20, else 0.
    int32_t CanChangePPK();
    /// The sign's step for a frame of dt seconds; what it shows and at which alpha.
    Look Advance(float dt);

    float Alpha() const { return m_fAlpha; }
    bool IsChanged() const { return m_bChanged != 0; }
    int32_t BlinkFrame() const { return m_nBlinkCount % 2; }
    float OffSeconds() const { return m_fOffTimer; }

private:
    TPrivData* OwnPrivData();

    GUI_MainGame& m_Main;
    uint8_t m_bPPKState = 0;
    uint8_t m_bChanged = 0;
    float m_fAlpha = 1.0f;
    double m_fLastPvpTime = 0.0;
    float m_fBlinkTimer = 0.0f;
    int32_t m_nBlinkCount = 0;
    float m_fOffTimer = 0.0f;
    float m_fFadeTimer = 0.0f;
    CGUIWindow m_OnImage;
    std::array<CGUIWindow, 2> m_OnSign;
    CGUIWindow m_OffImage;
    CGUIWindow m_OffSign;
};
