// The client's message box in the playing state, read back from the window: what the server says shows over
// the drawn world, and once it is closed by Escape or by its OK button the world shows there again.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "client/app/simple_engine.h"
#include "client/engine/texture.h"
#include "client/gui/msg_box.h"
#include "client/session/error_msg_wnd.h"
#include "client/session/game_client.h"
#include "client/windows/gui_main_game.h"
#include "client/world/avatar_entity.h"
#include "client/world/game_data.h"
#include "client/world/map_tile_prop.h"
#include "netlib/cstring.h"
#include "platform/sdl_messages.h"
#include "platform/string_table.h"
#include "tests/client/app/app_fixture.h"
#include "tests/client/engine/texture_test_support.h"
#include "tools/fixtures/map_writer.h"

// A namespace of its own: the test program compiles several test files as one unit.
namespace errorboxreadback {

using namespace clienttest;

/// The pixels of a screen rectangle (top-left origin) as the last drawing left them, rows from the top.
std::vector<uint8_t> ReadRect(int left, int top, int width, int height, int screenHeight) {
    glFinish();
    std::vector<uint8_t> px(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    glReadBuffer(GL_BACK);
    glReadPixels(left, screenHeight - top - height, width, height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    return px;
}

/// Pixels of two readbacks of one rectangle that differ by more than a rounding step in a channel.
int Changed(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    int n = 0;
    for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4)
        if (std::abs(a[i] - b[i]) > 8 || std::abs(a[i + 1] - b[i + 1]) > 8 ||
            std::abs(a[i + 2] - b[i + 2]) > 8)
            ++n;
    return n;
}

int WhitePixels(const std::vector<uint8_t>& px) {
    int n = 0;
    for (size_t i = 0; i + 3 < px.size(); i += 4)
        if (px[i] > 200 && px[i + 1] > 200 && px[i + 2] > 200) ++n;
    return n;
}

class ErrorBoxReadbackTest : public AppTest {
protected:
    /// The playing state on a flat green ground with the own avatar in its middle.
    bool EnterGreenWorld() {
        CAvatarEntity* me = EnterPlayingWorld(1);
        if (!me || !HasCurrentMap()) return false;
        CMapTileProp& map = GetCurrentMap();
        fixtures::MapSpec spec;
        spec.n = spec.m = 20;
        spec.cell = 100;
        spec.tiles.resize(400, fixtures::MapTileSpec{.colour = {0.2f, 0.8f, 0.2f}});
        if (!map.LoadMapBytes(fixtures::WriteMap(spec).Data())) return false;
        map.BuildTerrain();
        map.RegisterMapTexture("plain", 0, std::make_unique<CTexture>());
        me->SetAvtPos(1000.0f, 0.0f, -1000.0f);
        return true;
    }
    /// One world frame of the scene engine with its interface pass, as the playing state draws it.
    void DrawPlayFrame() {
        glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        m_services.engine->CSimpleEngine::RenderWorld();
    }
};

TEST_F(ErrorBoxReadbackTest, AServerMessageInPlayShowsOverTheWorldUntilEscapeOrOK) {
    platform::InstallEmbeddedStringTable();
    ASSERT_TRUE(EnterGreenWorld());
    // The box's picture is a dark purple, far from the ground's green and from the white text.
    GetGameData().GetTextureBank().m_Textures[CMsgBox::kTexture] =
        texturetest::MakeSolidTexture4x4(90, 0, 120);
    CErrorMsgWnd& box = GetErrorMsgWnd();
    box.Create();
    GUI_MainGame& main = m_services.engine->GetMainGame();
    const int screenH = m_app->m_nHeight;
    // The pointer stays off the box, so its buttons draw in their plain state.
    platform::SynthesizeMouseMove(5, 5);
    Pump();

    enum class Close { kEscape, kOK };
    for (const Close close : {Close::kEscape, Close::kOK}) {
        SCOPED_TRACE(close == Close::kEscape ? "closed by Escape" : "closed by OK");
        CString text("The gates close at noon.");
        GetGameClient().SC_Show_Message(text);
        ASSERT_TRUE(main.ErrorBox().IsShow());
        ASSERT_EQ(box.GetType(), CErrorMsgWnd::kTypeOK);
        const int left = box.m_nLeft, top = box.m_nTop;
        const int width = box.GetBody().m_nWidth, height = box.m_nFrameHeight;
        ASSERT_GT(width, 0);
        ASSERT_GT(height, 0);
        const int area = width * height;
        // The world where the box will stand, drawn without it.
        box.Reset();
        DrawPlayFrame();
        const std::vector<uint8_t> world = ReadRect(left, top, width, height, screenH);
        GetGameClient().SC_Show_Message(text);
        ASSERT_TRUE(main.ErrorBox().IsShow());

        DrawPlayFrame();
        const std::vector<uint8_t> shown = ReadRect(left, top, width, height, screenH);
        EXPECT_GT(Changed(world, shown), area * 9 / 10) << "the box covers the world where it stands";
        EXPECT_GT(WhitePixels(shown), 20) << "the message's text is drawn in it";
        EXPECT_EQ(WhitePixels(world), 0);
        ASSERT_TRUE(main.ErrorBox().IsShow()) << "a frame drawn does not close an OK box";

        if (close == Close::kEscape) {
            // The key is heard on its release, as the window procedure reads keys.
            platform::SynthesizeKey(VK_ESCAPE, true);
            platform::SynthesizeKey(VK_ESCAPE, false);
            Pump();
            DrawPlayFrame();
        } else {
            const CLogInButton& ok = box.GetBody().m_Button[0];
            const int x = static_cast<int>((ok.m_Rect.left + ok.m_Rect.right) / 2);
            const int y = static_cast<int>((ok.m_Rect.top + ok.m_Rect.bottom) / 2);
            PointAt(x, y);
            platform::SynthesizeMouseButton(1, true, x, y);
            Pump();
            Step();
            platform::SynthesizeMouseButton(1, false, x, y);
            Pump();
            Step();
            platform::SynthesizeMouseMove(5, 5);
            Pump();
        }
        EXPECT_FALSE(main.ErrorBox().IsShow());
        EXPECT_FALSE(m_app->m_bExit) << "a server message ends nothing when it is closed";

        DrawPlayFrame();
        const std::vector<uint8_t> closed = ReadRect(left, top, width, height, screenH);
        EXPECT_EQ(Changed(world, closed), 0) << "the world shows again where the box stood";
    }
}

}  // namespace errorboxreadback
