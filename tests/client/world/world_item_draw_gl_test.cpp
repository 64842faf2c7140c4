// A world item drawn into a window and read back: an orthographic camera looking down -z with one pixel per
// world unit, the window's centre at the world origin.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "client/base/single_object.h"
#include "client/engine/draw_text.h"
#include "client/engine/frame.h"
#include "client/world/item_prop.h"
#include "client/world/skill_prop.h"
#include "client/world/world_item_entity.h"
#include "netlib/world_records.h"
#include "tests/client/engine/texture_test_support.h"

namespace {

constexpr int kSize = 200;

// Holds a GL window and an item table with one sword whose icon is plain red. Tests make an item,
// draw it on a blue background and probe single pixels, so red means picture, blue means nothing
// drawn and white means label text.
class WorldItemDrawGL : public ::testing::Test {
protected:
    // The window has to come first, because making the texture needs its GL context. The skip
    // returns from here, so without a display no GL call is made.
    void SetUp() override {
        m_window = texturetest::MakeGLWindow(kSize, kSize);
        if (!m_window) GTEST_SKIP() << "no display for a GL context";
        auto sword = std::make_unique<CItemTemplate>();
        sword->m_nItemID = 120034;
        sword->m_nCellWidth = 1;
        sword->m_nCellHeight = 1;
        sword->m_nIconTexID = static_cast<int32_t>(SolidTexture());
        sword->m_strName = "Longsword";
        m_items.AddItemTemplate(120034, std::move(sword));
    }

    static GLuint SolidTexture() {
        GLuint name = 0;
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        const std::array<uint8_t, 4 * 4 * 3> red = [] {
            std::array<uint8_t, 48> px{};
            for (size_t i = 0; i < px.size(); i += 3) px[i] = 255;
            return px;
        }();
        // The default minifying filter expects mipmaps. With level 0 alone the texture would count
        // as incomplete and not be sampled, and nearest filtering also keeps the red exact.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 4, 4, 0, GL_RGB, GL_UNSIGNED_BYTE, red.data());
        return name;
    }

    // Clears and sets up both matrices on each call, so nothing from an earlier draw shows in the
    // next one. The view is taken by value, so setting the light mode leaves the caller's copy
    // alone.
    void Draw(const CWorldItemEntity& item, CWorldItemDrawView view = {}) {
        glViewport(0, 0, kSize, kSize);
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDisable(GL_DEPTH_TEST);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-kSize / 2, kSize / 2, -kSize / 2, kSize / 2, -10, 10);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        view.m_nLightMode = 3;
        item.Draw(view);
        glFinish();
    }

    // Takes world coordinates from -100 to 99 and shifts them to window pixels, with y upward as
    // GL counts it. Alpha is read but dropped.
    static std::array<int, 3> Pixel(int x, int y) {
        uint8_t px[4] = {};
        glReadPixels(x + kSize / 2, y + kSize / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
        return {px[0], px[1], px[2]};
    }

    // `id` chooses the template and `objectID` is the number the hover and pick-up fields are
    // matched against. The position of -10 cancels the raise of 10, which puts the picture's foot
    // at y = 0.
    std::unique_ptr<CWorldItemEntity> Make(int32_t id, uint32_t objectID = 9001) {
        auto e = std::make_unique<CWorldItemEntity>(m_items, m_skills);
        auto* r = new TWorldItem;
        r->SetID(objectID);
        r->SetWorldItemID(id);
        e->SetWorldItem(r);
        e->SetPos(0, -10, 0);  // drawn 10 above its position
        return e;
    }

    CItemProp m_items;
    CSkillProp m_skills;
    texturetest::GLWindow m_window;
};

TEST_F(WorldItemDrawGL, APictureStandsOnTheItemAndAnItemWithoutOneDrawsNothing) {
    auto sword = Make(120034);
    Draw(*sword);
    // One cell is 16 units wide on each side of the position and twice its height (32) tall.
    constexpr std::array<int, 3> kRed{255, 0, 0}, kBlue{0, 0, 255};
    // The picture covers x from -16 to 16 and y from 0 to 32. The red probes are its middle and
    // two opposite corners; the blue ones lie just past its right side, top and foot.
    EXPECT_EQ(Pixel(0, 16), kRed);
    EXPECT_EQ(Pixel(-15, 1), kRed);
    EXPECT_EQ(Pixel(15, 31), kRed);
    EXPECT_EQ(Pixel(20, 16), kBlue);
    EXPECT_EQ(Pixel(0, 34), kBlue);
    EXPECT_EQ(Pixel(0, -2), kBlue);
    // Drawing must leave both states off, or whatever is drawn next would inherit them.
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));

    // No template has this number, so there is no texture. Draw clears to blue first, so a blue
    // middle proves that nothing of the sword remains.
    auto unknown = Make(130000);
    ASSERT_EQ(unknown->m_nTexID, -1);
    Draw(*unknown);
    EXPECT_EQ(Pixel(0, 16), kBlue);
}

// The label stands 50 above the picture's foot: white text in the rows the picture leaves blue.
TEST_F(WorldItemDrawGL, TheLabelShowsForTheHoveredItemTheOneWalkedToAndAllWhileSwitchedOn) {
    gDrawText text;
    text.Init(TextScale{});
    // Declared after the object it installs, so it is destroyed first and the object is no longer
    // installed when it goes.
    CScopedInstall<gDrawText> textScope(text);
    CFrame frame;
    CScopedInstall<CFrame> frameScope(frame);
    auto labelled = [] {
        int white = 0;
        // The rows start above the picture's top at 32. Asking for more than 200 in all three
        // channels excludes both the red picture and the blue background, yet accepts slightly
        // blended letter edges.
        for (int y = 36; y < 70; ++y)
            for (int x = -90; x < 90; ++x) {
                const std::array<int, 3> p = Pixel(x, y);
                if (p[0] > 200 && p[1] > 200 && p[2] > 200) ++white;
            }
        return white > 0;
    };
    struct Case {
        const char* what;
        bool showAll;
        int32_t hover, pick;
        bool label;
    };
    const Case cases[] = {
        {"nobody points at it", false, -1, -1, false},
        {"another item is hovered and walked to", false, 9002, 9003, false},
        {"hovered", false, 9001, -1, true},
        {"walked to for pick-up", false, -1, 9001, true},
        {"every label switched on", true, -1, -1, true},
    };
    auto sword = Make(120034, 9001);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CWorldItemDrawView view;
        view.m_bShowAll = c.showAll;
        view.m_nHoverItemID = c.hover;
        view.m_nPickItemID = c.pick;
        Draw(*sword, view);
        // The picture has to be there in every case; only the label depends on the view.
        EXPECT_EQ(Pixel(0, 16), (std::array<int, 3>{255, 0, 0}));
        EXPECT_EQ(labelled(), c.label);
    }
}

}  // namespace
