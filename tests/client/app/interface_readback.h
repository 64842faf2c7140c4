#pragma once

#include <GL/gl.h>

#include <cstdint>
#include <vector>

#include "client/engine/gl_overlay.h"
#include "client/gui/gui_host.h"
#include "client/windows/gui_main_game.h"
#include "tests/support/gl_readback.h"

namespace clienttest {

/// The main game's interface pass alone, over black, read back with the top row first at the interface's
/// screen size (GetGUIHost().State()).
inline std::vector<uint8_t> DrawInterfaceOverBlack(GUI_MainGame& main) {
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    GetOverlay2D().BeginOrtho2D(false);
    main.Drawer().OnFrame();
    GetOverlay2D().EndOrtho2D();
    glFinish();
    glReadBuffer(GL_BACK);
    const GUIState& s = GetGUIHost().State();
    return testsupport::ReadPixelsTopRowFirst(s.width, s.height);
}

}  // namespace clienttest
