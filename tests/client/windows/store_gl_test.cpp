/*
 * Checks the store window and the item tooltip by the pixels they leave. Screen opens a GL window
 * and fills the texture bank with flat colours, Draw renders one callback and reads the frame
 * back, and Bounds turns a colour test into a rectangle that the tests compare with the expected
 * layout. Screen has to succeed before anything is drawn, since the textures and the window
 * classes are set up there; without a display the tests skip.
 */
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "client/engine/draw_text.h"
#include "client/engine/gl_overlay.h"
#include "client/engine/texture.h"
#include "client/engine/texture_bank.h"
#include "client/windows/items/item_report.h"
#include "client/windows/items/store.h"
#include "client/world/npc_prop.h"
#include "tests/client/engine/texture_test_support.h"
#include "tests/client/windows/inventory_fixture.h"
#include "tests/support/gl_readback.h"

namespace invtest {
namespace {

/// The store and the item tooltip drawn into a real GL context of the screen's size and read back.
class StoreGL : public InventoryTest {
protected:
    void SetUp() override {
        m_bank = std::make_unique<CTextureBank>();
        for (const char* name : {"store01.shd", "store02.shd", "icon.shd"})
            m_bank->m_Textures[name] = nullptr;
        InventoryTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so it has to be
        // checked here before its data is used.
        if (HasFatalFailure()) return;
        main.Item().ResetItem();
        // The template is edited in place through the const_cast, so every later lookup of kPotion
        // sees the new icon and description.
        CItemTemplate& potion =
            const_cast<CItemTemplate&>(*GetGameData().m_ItemProp.GetItemTemplate(kPotion));
        potion.m_strIcon = "icon.shd";
        potion.m_strDesc = "NULL";
        for (auto [id, goods] : {std::pair<int16_t, std::vector<int32_t>>{1001, {kPotion, kSword, kHelm}},
                                 {1002, {kPotion, kSword, kHelm, kRing, kJewel + 1}}}) {
            auto npc = std::make_unique<CNpcTemplate>();
            npc->m_nNpcID = id;
            npc->m_strName = "npc " + std::to_string(id);
            npc->m_bServices[0] = true;
            // Only 1002 has service 6, and it also sells two goods more than 1001; the store test
            // expects two rows of tabs for it and one for 1001.
            npc->m_bServices[6] = id == 1002;
            npc->m_SellItems = goods;
            GetGameData().m_NPCProp.AddNpcTemplate(std::move(npc));
        }
    }
    void TearDown() override {
        // The gui holds a plain pointer to the bank, so it is cleared before the bank is
        // destroyed.
        gui.gameBank = nullptr;
        InventoryTest::TearDown();
        m_bank.reset();
    }
    bool Screen(int w, int h) {
        // The window comes first because the GL calls and the texture creation below need its
        // context; on failure nothing else has been changed.
        m_window = texturetest::MakeGLWindow(w, h);
        if (!m_window) return false;
        m_w = w;
        m_h = h;
        glViewport(0, 0, w, h);
        text.Init(TextScale{});
        gui.gameBank = m_bank.get();
        m_bank->m_Textures.clear();
        m_bank->m_Textures["store01.shd"] = texturetest::MakeSolidTexture4x4(30, 40, 200);
        m_bank->m_Textures["store02.shd"] = texturetest::MakeSolidTexture4x4(30, 40, 200);
        m_bank->m_Textures["icon.shd"] = texturetest::MakeSolidTexture4x4(230, 30, 30);
        gui.SetScreen(w, h);
        store.Create();
        main.ItemReport().Create();
        return true;
    }
    // The clear value is a grey level from 0 to 255: 0 gives a black ground, 255 a white one.
    std::vector<uint8_t> Draw(const std::function<void()>& draw, uint8_t clear = 0) {
        const float c = static_cast<float>(clear) / 255.0f;
        glClearColor(c, c, c, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        GetOverlay2D().BeginOrtho2D(false);
        draw();
        GetOverlay2D().EndOrtho2D();
        return testsupport::ReadPixelsTopRowFirst(m_w, m_h);
    }
    const uint8_t* At(const std::vector<uint8_t>& px, int x, int y) const {
        // Four bytes per pixel, rows from the top: at width 1360, pixel (10, 2) starts at byte (2
        // * 1360 + 10) * 4 = 10920.
        return &px[(static_cast<size_t>(y) * static_cast<size_t>(m_w) + static_cast<size_t>(x)) * 4];
    }
    template <typename Pred>
    std::array<int, 4> Bounds(const std::vector<uint8_t>& px, Pred pred) const {
        // Left and top are inclusive, right and bottom exclusive, so a single match at (5, 7)
        // gives {5, 7, 6, 8}. With no match the right and bottom stay -1.
        std::array<int, 4> box{1 << 20, 1 << 20, -1, -1};
        for (int y = 0; y < m_h; ++y)
            for (int x = 0; x < m_w; ++x)
                if (pred(At(px, x, y))) {
                    box[0] = std::min(box[0], x);
                    box[1] = std::min(box[1], y);
                    box[2] = std::max(box[2], x + 1);
                    box[3] = std::max(box[3], y + 1);
                }
        return box;
    }

    std::unique_ptr<CTextureBank> m_bank;
    texturetest::GLWindow m_window;
    int m_w = 0, m_h = 0;
    CStore& store = *main.WindowOf<CStore>();
};

// Matches the (30, 40, 200) store textures. It needs red below 80 where IsIcon needs it above 200,
// so no pixel counts as both.
bool IsFrame(const uint8_t* c) {
    return c[2] > 150 && c[0] < 80 && c[1] < 80;
}
bool IsIcon(const uint8_t* c) {
    return c[0] > 200 && c[1] < 60 && c[2] < 60;
}

TEST_F(StoreGL, TheStoreFillsItsRectangleAndShowsItsGoodsInOneOrTwoRowsOfTabs) {
    struct Case {
        int w, h;
        int16_t npc;
        int rows;
    };
    for (const Case& c :
         {Case{1360, 768, 1001, 1}, {1360, 768, 1002, 2}, {2720, 1536, 1001, 1}, {2720, 1536, 1002, 2}}) {
        SCOPED_TRACE(std::to_string(c.w) + " npc " + std::to_string(c.npc));
        if (!Screen(c.w, c.h)) GTEST_SKIP() << "no display for a GL context";
        // Layout scale: 1 at width 1360, 2 at 2720. The left edge expected below is then 1360 -
        // 728 = 632 or 2720 - 1456 = 1264.
        const int s = c.w / 1360;
        ASSERT_TRUE(store.OpenStoreOf(c.npc));
        store.SetTab(3);
        const std::vector<uint8_t> px = Draw([&] { store.OnDraw(); });
        const GUIPoint o = store.Origin();
        EXPECT_EQ(o.x, c.w - (253 + 221 + 254) * s);
        EXPECT_EQ(Bounds(px, IsFrame), (std::array<int, 4>{o.x, o.y, o.x + 254 * s, o.y + 356 * s}));
        const GUIPoint cell = store.Grid(3, 0).GetCellPos(0);
        const std::array<int, 4> icon = Bounds(px, IsIcon);
        EXPECT_EQ(icon[0], cell.x);
        EXPECT_EQ(icon[1], cell.y);
        EXPECT_GE(icon[2] - icon[0], 30 * s);
        // Buttons in one row share a y, so the number of distinct values is the number of rows;
        // tabs without a button are passed over.
        std::set<int> rowTops;
        for (int32_t tab = 0; tab < CStore::kTabs; ++tab)
            if (CLogInButton* b = store.TabButton(tab)) rowTops.insert(b->GetPos().y - o.y);
        EXPECT_EQ(static_cast<int>(rowTops.size()), c.rows);
        EXPECT_EQ(*rowTops.begin(), (c.rows == 1 ? 38 : 30) * s);
        store.CloseStore();
        // Releases this case's window before the next case opens one of another size.
        m_window = {};
    }
}

TEST_F(StoreGL, TheTooltipStaysInsideTheScreenAndGrowsForALongDescription) {
    if (!Screen(1360, 768)) GTEST_SKIP() << "no display for a GL context";
    CItemReport& report = main.ItemReport();
    // The box is opaque black over the white ground.
    const auto isBox = [](const uint8_t* c) { return c[0] < 8 && c[1] < 8 && c[2] < 8; };
    report.SetItem(kPotion, 6, nullptr);
    // Only 10 by 8 pixels are left right of and below this point, so the box has to move left and
    // up to fit.
    std::vector<uint8_t> px = Draw([&] { report.OnDraw(1350, 760); }, 255);
    const std::array<int, 4> corner = Bounds(px, isBox);
    // Without this check, the -1 from an empty result would pass both upper limits below.
    ASSERT_GE(corner[2], 0) << "no box drawn";
    EXPECT_LE(corner[2], 1360);
    EXPECT_LE(corner[3], 768);
    EXPECT_LT(corner[0], 1350 - 100);

    px = Draw([&] { report.OnDraw(100, 100); }, 255);
    const std::array<int, 4> shortBox = Bounds(px, isBox);
    CItemTemplate& potion = const_cast<CItemTemplate&>(*GetGameData().m_ItemProp.GetItemTemplate(kPotion));
    potion.m_strDesc =
        "A red draught brewed from marsh roots and honey, bitter at first and sweet after, that "
        "closes small wounds within a breath.";
    // The item is set again after its description changes, so the second box is built from the
    // long text.
    report.SetItem(kPotion, 6, nullptr);
    px = Draw([&] { report.OnDraw(100, 100); }, 255);
    const std::array<int, 4> longBox = Bounds(px, isBox);
    EXPECT_EQ(longBox[0], shortBox[0]);
    EXPECT_GT(longBox[3] - longBox[1], shortBox[3] - shortBox[1] + 20);
    // The description is written inside the box, wrapped: the white ground beside it stays untouched.
    const auto written = [](const uint8_t* c) { return c[0] < 250 || c[1] < 250 || c[2] < 250; };
    int outside = 0;
    // Scans a strip up to 300 pixels wide beside the box, starting two pixels past its right edge
    // and cut off at the screen; each pixel that is no longer near white adds one.
    for (int y = longBox[1]; y < longBox[3]; ++y)
        for (int x = longBox[2] + 2; x < std::min(m_w, longBox[2] + 300); ++x)
            outside += written(At(px, x, y));
    EXPECT_EQ(outside, 0) << "pixels written right of the tooltip";
}

}  // namespace
}  // namespace invtest
