// The item tooltip in the application's interface pass, read back: it is drawn after every window and every
// icon, and hides what lies under it, so its lines read over any window.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "client/app/corvane.h"
#include "client/app/simple_engine.h"
#include "client/engine/draw_text.h"
#include "client/engine/gl_overlay.h"
#include "client/engine/texture_bank.h"
#include "client/gui/gui_host.h"
#include "client/windows/gui_main_game.h"
#include "client/windows/items/carry_box.h"
#include "client/windows/items/item_report.h"
#include "client/world/game_data.h"
#include "platform/string_table.h"
#include "tests/client/app/app_fixture.h"
#include "tests/client/app/interface_readback.h"
#include "tests/client/engine/texture_test_support.h"
#include "tests/support/gl_readback.h"

// A namespace of its own: the test program compiles several test files as one unit.
namespace tooltipreadback {

constexpr int32_t kFirstBagItem = 300001;

/// The item icons' picture: a colour nothing else of the interface has.
bool IsIconColour(const uint8_t* c) {
    return c[1] < 40 && c[0] > 30 && c[2] > 30 && std::abs(c[0] - c[2]) < 24;
}

class TooltipReadbackTest : public clienttest::AppTest {
protected:
    /// The window manager's interface pass alone, over black, read back with the top row first.
    std::vector<uint8_t> Draw() {
        return clienttest::DrawInterfaceOverBlack(m_app->GameScreen().GetMainGame());
    }
    static int Width() { return GetGUIHost().State().width; }
    static int Height() { return GetGUIHost().State().height; }
    void PointAt(int x, int y) {
        m_app->m_nMouseX = x;
        m_app->m_nMouseY = y;
    }
    /// The pixels of the icons' colour in a rectangle.
    static int IconPixels(const std::vector<uint8_t>& px, int left, int top, int right, int bottom) {
        int n = 0;
        for (int y = std::max(top, 0); y < std::min(bottom, Height()); ++y)
            for (int x = std::max(left, 0); x < std::min(right, Width()); ++x)
                n += IsIconColour(&px[(static_cast<size_t>(y) * Width() + x) * 4]);
        return n;
    }
};

// An item at the bag's right edge: its tooltip, moved inside the screen, opens leftwards over the other
// items of the bag and the edge of the inventory window. No icon shows inside the box, not even dimmed.
TEST_F(TooltipReadbackTest, TheTooltipHidesTheIconsAndWindowsUnderIt) {
    platform::InstallEmbeddedStringTable();
    ASSERT_NE(EnterPlayingWorld(1), nullptr);
    GetGameData().GetTextureBank().m_Textures["tip_probe.shd"] =
        texturetest::MakeSolidTexture4x4(255, 0, 255);
    for (int32_t n = 0; n < 24; ++n) clienttest::AddPlainItemTemplates({kFirstBagItem + n}, "tip_probe.shd");
    CSimpleEngine& engine = m_app->GameScreen();
    engine.CSimpleEngine::StartScene();
    GUI_MainGame& main = engine.GetMainGame();
    main.ErrorBox().Close();
    for (int16_t n = 0; n < 24; ++n)
        ASSERT_NE(OwnItem(static_cast<int16_t>(n + 1), kFirstBagItem + n, static_cast<int16_t>(1000 + n)),
                  nullptr);
    CCarryBox& bag = *main.WindowOf<CCarryBox>();
    bag.ReloadItemList(0);
    main.OpenWindow(WINDOW_INVENTORY);
    ASSERT_TRUE(main.IsShown(WINDOW_INVENTORY));

    PointAt(2, Height() - 2);
    const std::vector<uint8_t> before = Draw();
    const GUIPoint cell = bag.Page(0).GetCellPos(5);
    PointAt(cell.x + 4, cell.y + 4);
    const std::vector<uint8_t> after = Draw();
    ASSERT_EQ(main.Item().GetReportID(), kFirstBagItem + 5) << "the pointer is not on the bag's item";

    CRendererTextMeasure measure;  // the tooltip's own measure, as it lays its box out
    const ItemReportLayout box = main.ItemReport().Layout(cell.x + 4, cell.y + 4, measure, Width(), Height());
    // Inside its outline, clear of the edge pixels.
    const int left = box.left + 4, top = box.top + 5, right = box.left + box.width - 5,
              bottom = box.top + box.height - 4;
    ASSERT_LT(left, bag.Page(0).GetCellPos(0).x) << "the box does not lie over the bag's other items";
    ASSERT_GT(IconPixels(before, left, top, right, bottom), 2 * 33 * 33)
        << "no icons under the tooltip's box";
    EXPECT_EQ(IconPixels(after, left, top, right, bottom), 0) << "icons show inside the tooltip";
}

}  // namespace tooltipreadback
