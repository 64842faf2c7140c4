#pragma once

#include <array>
#include <cstdint>

#include "client/gui/button.h"
#include "client/gui/game_window.h"
#include "client/gui/gui_window.h"
#include "client/gui/window_base.h"
#include "client/gui/window_record.h"

/// The in-game menu for leaving (window 17): help, back to server select, back to avatar select, quit,
/// cancel, and a quick return to server select that logs on again with the same account.
class CExitWnd : public CGameWindowBase {
public:
    static constexpr int32_t kWindowID = WINDOW_EXIT;
    static constexpr WindowRecord kWindowRecord{.id = WINDOW_EXIT, .passes = gui_passes::All};
    enum Choice : int32_t {
        kHelp,
        kSelectServer,
        kSelectAvatar,
        kGameExit,
        kCancel,
        kQuickServerSelect,
        kCount
    };

    CExitWnd();
    ~CExitWnd() override = default;

    void Create() override;
    void UpdateLayout(bool /*reset*/) override { Create(); }
    /// Opens unless an item is held on the cursor.
    void Open() override;
    bool Close(bool keep) override;
    /// The hover looks, then the drawing.
    void OnDraw() override;
    bool HitTest(int32_t x, int32_t y) override;
    void OnLButtonUp(int32_t x, int32_t y) override;
    virtual void Draw();

    /// What a choice does, as a click on its button does it.
    void Choose(Choice choice);
    CGUIWindow m_Frame;
    std::array<CLogInButton*, kCount> m_pButton{};
    std::array<CLogInButton, kCount> m_Button;
    float m_fAlpha = 0.7f;

private:
    /// Leaves the session for server select; false when the request could not be sent.
    bool ReturnToServerSelect();
    void ReturnToAvatarSelect();
    void ConsumeClick();
};
