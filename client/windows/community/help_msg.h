#pragma once

#include <cstdint>

#include "client/gui/button.h"
#include "client/gui/game_window.h"
#include "client/gui/gui_window.h"
#include "client/gui/window_base.h"
#include "client/gui/window_record.h"

class GUI_MainGame;

/// The help window: a picture of help text in two images, with a close button. Its sizes are fixed
/// pixels, not scaled with the screen.
class CHelpMsg : public CGameWindowBase {
public:
    static constexpr WindowRecord kWindowRecord{.id = WINDOW_HELPMSG, .passes = gui_passes::All};
    static constexpr int32_t kWidth = 450;
    static constexpr int32_t kUpperHeight = 512;
    /// Screens this high or lower get the short lower image.
    static constexpr int32_t kShortScreen = 600;
    /// The title strip left of the close button drags the window.
    static constexpr int32_t kDragWidth = 430;
    static constexpr int32_t kDragHeight = 22;
    /// The dark backing under the pictures.
    static constexpr uint8_t kBackingAlpha = 50;

    explicit CHelpMsg(GUI_MainGame& main) : m_Main(main) {}

    void Create() override;
    void UpdateLayout(bool reset) override;
    void Open() override;
    bool Close(bool keep) override;
    void OnDraw() override;
    bool HitTest(int32_t x, int32_t y) override;
    void OnLButtonUp(int32_t x, int32_t y) override;

    int32_t X() const { return m_nX; }
    int32_t Y() const { return m_nY; }
    int32_t Height() const { return kUpperHeight + m_nLowerHeight; }
    /// Moves the window by a drag of its title area.
    void MoveTo(int32_t x, int32_t y);

    CGUIWindow m_Upper;
    CGUIWindow m_Lower;
    CLogInButton m_CloseButton;

private:
    void Place();

    GUI_MainGame& m_Main;
    int32_t m_nLowerHeight = 155;
};
