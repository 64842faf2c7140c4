#include <GL/gl.h>
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "client/engine/gl_overlay.h"
#include "client/engine/texture.h"
#include "client/engine/texture_bank.h"
#include "client/session/exit_wnd.h"
#include "client/session/login.h"
#include "client/session/sel_server.h"
#include "tests/client/engine/texture_test_support.h"
#include "tests/client/session/screens_fixture.h"
#include "tests/support/gl_readback.h"
#include "tests/support/temp_dir.h"
#include "tools/fixtures/server_list_writer.h"

namespace {

using sessiontest::ScreensTest;

/// The screens drawn on a 1360 x 768 GL window whose pictures are solid colours, read back. The pictures
/// are the game data's, and no avatar screen (whose bank holds the avatar screen's own pictures) exists: as
/// when the client shows its first screens.
class ScreensGLTest : public ScreensTest {
protected:
    static constexpr int kW = 1360, kH = 768;

    void SetUp() override {
        m_window = texturetest::MakeGLWindow(kW, kH);
        if (!m_window) GTEST_SKIP() << "no display for a GL context";
        glViewport(0, 0, kW, kH);
        text.Init(TextScale{});
        gui.frontBank = nullptr;
        m_gameBank = std::make_unique<CTextureBank>();
        gui.gameBank = m_gameBank.get();
        m_gameBank->m_Textures["server_window.shd"] = texturetest::MakeSolidTexture4x4(200, 0, 0);
        m_gameBank->m_Textures["server_menu.shd"] = texturetest::MakeSolidTexture4x4(0, 0, 200);
        m_gameBank->m_Textures["login.shd"] = texturetest::MakeSolidTexture4x4(200, 200, 0);
        m_gameBank->m_Textures["exitwindow.shd"] = texturetest::MakeSolidTexture4x4(200, 0, 200);
    }
    void TearDown() override {
        gui.gameBank = nullptr;
        m_gameBank.reset();
    }
    void Begin() {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        GetOverlay2D().BeginOrtho2D(false);
    }
    std::vector<uint8_t> End() {
        GetOverlay2D().EndOrtho2D();
        return testsupport::ReadPixelsTopRowFirst(kW, kH);
    }
    /// Pixels inside the rectangle whose colour passes the test.
    template <typename Pred>
    static int Count(const std::vector<uint8_t>& px, int l, int t, int r, int b, Pred pred) {
        int n = 0;
        for (int y = t; y < b; ++y)
            for (int x = l; x < r; ++x)
                if (pred(&px[(static_cast<size_t>(y) * kW + static_cast<size_t>(x)) * 4])) ++n;
        return n;
    }

    texturetest::GLWindow m_window;
    std::unique_ptr<CTextureBank> m_gameBank;
    testsupport::TempDir dir;
};

TEST_F(ScreensGLTest, ServerSelectionDrawsThePanelTheChannelsAndTheirLoadMarkers) {
    std::ofstream(dir.path() / "slst") << fixtures::WriteServerList(fixtures::ConventionalServerGroups(2, 3));
    CSELSERVER screen;
    screen.m_ListPath = dir.path() / "slst";
    screen.Create();
    screen.LoadServerList();
    ASSERT_FALSE(screen.Groups().empty());
    const RectF g = screen.Groups()[0]->m_btnGroup.m_Rect;
    Release(static_cast<int32_t>(g.left) + 3, static_cast<int32_t>(g.top) + 3);
    Begin();
    screen.Process();
    const auto px = End();

    const int l = screen.m_nLeft, t = screen.m_nTop;
    auto red = [](const uint8_t* p) { return p[0] > 150 && p[1] < 60 && p[2] < 60; };
    auto blue = [](const uint8_t* p) { return p[2] > 150 && p[0] < 60 && p[1] < 60; };
    auto green = [](const uint8_t* p) { return p[1] > 200 && p[0] < 60 && p[2] < 60; };
    // The panel and its group buttons.
    EXPECT_GT(Count(px, l, t, l + 164, t + 240, red), 164 * 240 / 2);
    EXPECT_EQ(Count(px, 0, 0, l, kH, red), 0);
    // The channel backing beside the panel, and one green marker of 15 x 15 per open channel.
    EXPECT_GT(Count(px, l + 165, t + 45, l + 165 + 136, t + 45 + 3 * 24, blue), 1000);
    for (int j = 0; j < 3; ++j) {
        const int y = t + 12 + 45 + j * 23;
        EXPECT_GT(Count(px, l + 278, y, l + 278 + 15, y + 15, green), 15 * 15 * 3 / 4) << j;
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ScreensGLTest, TheLoginScreenAndTheExitWindowDraw) {
    CLOGIN login;
    login.Create();
    Begin();
    login.Draw(1.0f);
    auto px = End();
    auto yellow = [](const uint8_t* p) { return p[0] > 150 && p[1] > 150 && p[2] < 60; };
    const int l = login.m_nLeft, t = login.m_nTop;
    EXPECT_GT(Count(px, l, t, l + 256, t + 128, yellow), 256 * 128 / 2);
    EXPECT_EQ(Count(px, 0, 0, kW, t, yellow), 0);
    // The two buttons' captions stand on their buttons (52 and 147 from the left, 57 wide): nothing of them
    // in the gap between the buttons.
    auto caption = [](const uint8_t* p) { return p[2] > 120; };
    EXPECT_GT(Count(px, l + 52, t + 97, l + 109, t + 119, caption), 10) << "no caption on the login button";
    EXPECT_GT(Count(px, l + 147, t + 97, l + 204, t + 119, caption), 10)
        << "no caption on the register button";
    EXPECT_EQ(Count(px, l + 109, t + 97, l + 147, t + 119, caption), 0) << "a caption beside its button";

    CExitWnd window;
    window.Create();
    window.Open();
    Begin();
    window.OnDraw();
    px = End();
    // The frame at 70 per cent over black, its buttons opaque.
    auto magenta = [](const uint8_t* p) { return p[0] > 100 && p[2] > 100 && p[1] < 60; };
    EXPECT_GT(Count(px, window.Origin().x, window.Origin().y, window.Origin().x + 114,
                    window.Origin().y + 198, magenta),
              114 * 198 / 2);
    EXPECT_EQ(Count(px, 0, 0, window.Origin().x, kH, magenta), 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
