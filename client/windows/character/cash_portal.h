#pragma once

#include <cstdint>

#include "client/gui/button.h"
#include "client/gui/game_window.h"
#include "client/gui/help_msg.h"
#include "client/gui/window_record.h"
#include "client/session/character_windows.h"
#include "netlib/nt_vector.h"

class GUI_MainGame;

/// The portal button above the right end of the tool bar: one click takes the avatar to world 200 and
/// remembers where it was, a second brings it back there.
class CCashPortal : public CGameWindow, public ICashPortal {
public:
    static constexpr WindowRecord kWindowRecord{.id = WINDOW_PART_CASHPORTAL,
                                                .family = WindowFamily::CashPortal};
    static constexpr int16_t kPortalWorld = 200;

    explicit CCashPortal(GUI_MainGame& main);
    ~CCashPortal() override;

    // CGameWindow: drawn and clicked through the tool bar.
    void Create() override;
    void UpdateLayout(bool) override {}
    bool IsShow() override { return true; }
    void Open() override {}
    bool Close(bool) override { return true; }
    void OnDraw() override;
    bool HitTest(int32_t x, int32_t y) override { return m_Button.HitTest(x, y); }
    void OnLButtonUp(int32_t x, int32_t y) override { LButtonUp(x, y); }

    // ICashPortal.
    void ResetReturnPoint() override;

    void SetPosition(int32_t x, int32_t y) override;
    /// True unless a click on the button was refused.
    bool LButtonUp(int32_t x, int32_t y) override;

    int16_t ReturnWorld() const { return m_nReturnWorld; }
    const CNTVector& ReturnPoint() const { return m_vReturn; }
    CLogInButton& Button() { return m_Button; }

private:
    void CloseWindows();

    GUI_MainGame& m_Main;
    CLogInButton m_Button;
    HelpMsg m_Label;
    int16_t m_nReturnWorld = kPortalWorld;
    CNTVector m_vReturn{7000.0f, 0.0f, -6500.0f};
};
