/*
 * Draws the toolbar into a real GL context and judges it by the pixels read back. One fixture
 * works at 1360 x 768 for the gauges, the other at 1920 x 1080 for the tooltip and the cool-down
 * mask. Both open their GL window before anything else and skip the test where none can be made. A
 * test sets the character's values, calls DrawAndRead, which clears to a known grey and draws the
 * bar, and then compares single pixels with that grey or with the expected fill.
 */
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <vector>

#include "client/engine/draw_text.h"
#include "client/engine/gl_overlay.h"
#include "client/gui/gui_host.h"
#include "client/windows/character/main_tool_bar.h"
#include "client/windows/items/inventory_window.h"
#include "tests/client/engine/texture_test_support.h"
#include "tests/client/windows/skill_book_fixture.h"
#include "tests/support/gl_readback.h"

namespace skillbooktest {
namespace {

// The toolbar's gauges drawn into a real GL context at the base size and read back.
class ToolBarGaugeGL : public SkillBookTest {
protected:
    // Window, viewport and GUI screen all take this size, so one GUI unit is one pixel, and kW is
    // also the row length that At counts with.
    static constexpr int kW = 1360, kH = 768;

    // The context has to exist before the viewport call and the text set-up. The screen size is
    // set before toolBar.Create, which places the bar by it.
    void SetUp() override {
        m_window = texturetest::MakeGLWindow(kW, kH);
        if (!m_window) GTEST_SKIP() << "no display for a GL context";
        SkillBookTest::SetUp();
        glViewport(0, 0, kW, kH);
        guiHost.SetScreen(kW, kH);
        text.Init(TextScale{});
        // The tests read the resulting maxima back through GetMaxHP and its siblings, so they
        // don't depend on the numbers these calls lead to.
        TPrivData& own = Own();
        own.UpdateParamByRing(0, 0, 0, 1, 1);
        own.SetLevel(10);
        own.UpdateMaxHP(1);
        own.UpdateMaxMP(1);
        own.UpdateMaxSP(1);
        toolBar.Create();
    }
    std::vector<uint8_t> DrawAndRead() {
        // 0.8 of 255 is 204, so a pixel the toolbar did not touch reads 204 in each colour
        // channel.
        glClearColor(0.8f, 0.8f, 0.8f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        GetOverlay2D().BeginOrtho2D(false);
        toolBar.OnDraw();
        GetOverlay2D().EndOrtho2D();
        return testsupport::ReadPixelsTopRowFirst(kW, kH);
    }
    // Four bytes per pixel, rows from the top: (45, 15) starts at byte (15 * 1360 + 45) * 4 =
    // 81780. The pointer leads into px and is valid only as long as that vector.
    static const uint8_t* At(const std::vector<uint8_t>& px, int x, int y) {
        return &px[(static_cast<size_t>(y) * kW + static_cast<size_t>(x)) * 4];
    }

    // Members are destroyed in reverse order, so the toolbar and the text drawer go before the
    // window whose context they draw with.
    texturetest::GLWindow m_window;
    gDrawText text;
    CScopedInstall<gDrawText> textScope{text};
    CMainToolBar toolBar{main};
};

TEST_F(ToolBarGaugeGL, TheHPBarFillsToItsShareAndAnEmptyMPBarShowsOnlyItsBackground) {
    // Half of 193 pixels from x 35 ends the fill near x 131, so the sample at x 45 lies in the
    // fill and the one at x 215 in the empty part.
    Own().SetHP(static_cast<float>(Own().GetMaxHP()) / 2);
    Own().SetMP(0);
    const std::vector<uint8_t> px = DrawAndRead();
    // Bars of 193 pixels from x 35; HP in the row from y 8, MP from y 22; below the highlight strip.
    const uint8_t* hpStart = At(px, 45, 15);
    EXPECT_GT(hpStart[0], 150);
    EXPECT_LT(hpStart[1], 40);
    const uint8_t* hpEnd = At(px, 215, 15);
    EXPECT_GT(hpEnd[1], 100) << "the fill passes half the bar";
    EXPECT_NEAR(hpEnd[0], hpEnd[1], 10) << "the empty part is the grey background";
    const uint8_t* mpStart = At(px, 45, 29);
    EXPECT_NEAR(mpStart[0], mpStart[2], 10) << "an empty MP bar has no blue fill";
    // The cleared screen reads 204, so a value below 190 shows that the background was really
    // drawn and that the pixel is not just untouched.
    EXPECT_LT(mpStart[0], 190) << "the background darkens the bar";
}

// All three gauges are full, so x 45 is inside every fill and a wrong colour can only come from
// the bar or row itself.
TEST_F(ToolBarGaugeGL, EachBarFillsItsOwnRowsInItsOwnColour) {
    Own().SetHP(static_cast<float>(Own().GetMaxHP()));
    Own().SetMP(static_cast<float>(Own().GetMaxMP()));
    Own().SetSP(static_cast<float>(Own().GetMaxSP()));
    const std::vector<uint8_t> px = DrawAndRead();
    struct Case {
        const char* bar;
        int top;
        uint8_t r, g, b;
    };
    // Ten rows each from y 8, 22 and 36; the rows between them keep the cleared grey.
    const Case cases[] = {{"HP", 8, 196, 0, 0}, {"MP", 22, 0, 88, 208}, {"run energy", 36, 176, 205, 208}};
    for (const Case& c : cases) {
        // One row from the middle and the last of the ten: for HP these are rows 13 and 17.
        for (int y : {c.top + 5, c.top + 9}) {
            const uint8_t* p = At(px, 45, y);
            EXPECT_NEAR(p[0], c.r, 3) << c.bar << " row " << y;
            EXPECT_NEAR(p[1], c.g, 3) << c.bar << " row " << y;
            EXPECT_NEAR(p[2], c.b, 3) << c.bar << " row " << y;
        }
        // The first row past the bar, 18 for HP, must still hold the cleared 204; a bar drawn one
        // row too tall would fail here.
        const uint8_t* below = At(px, 45, c.top + 10);
        EXPECT_NEAR(below[0], 204, 3) << c.bar << " the row below the bar";
        EXPECT_NEAR(below[2], 204, 3) << c.bar << " the row below the bar";
    }
}

// The white numbers on a full bar read on every fill, the run energy's pale one too: their letters carry a
// dark edge.
TEST_F(ToolBarGaugeGL, EachBarsNumbersStandOutOnItsFill) {
    // Full bars put the numbers on the fill and not on the background, which is where they are
    // hardest to read.
    Own().SetHP(static_cast<float>(Own().GetMaxHP()));
    Own().SetMP(static_cast<float>(Own().GetMaxMP()));
    Own().SetSP(static_cast<float>(Own().GetMaxSP()));
    const std::vector<uint8_t> px = DrawAndRead();
    for (const auto& [bar, top] : {std::pair{"HP", 8}, std::pair{"MP", 22}, std::pair{"run energy", 36}}) {
        SCOPED_TRACE(bar);
        int white = 0, dark = 0;
        // The middle of the bar, where its centred numbers stand, over its ten rows.
        for (int y = top; y < top + 10; ++y)
            for (int x = 35 + 193 / 2 - 30; x < 35 + 193 / 2 + 30; ++x) {
                const uint8_t* p = At(px, x, y);
                // The channels must be equal as well as bright: the run energy's fill of 176, 205,
                // 208 is bright enough but not neutral, so it is not counted as lettering.
                white += p[0] > 170 && p[0] == p[1] && p[1] == p[2];
                // All three channels must be low. The HP fill has red 196 and the MP fill blue
                // 208, so neither passes for the dark edge.
                dark += p[0] < 90 && p[1] < 90 && p[2] < 90;
            }
        EXPECT_GT(white, 5) << "no numbers";
        EXPECT_GT(dark, 10) << "the numbers have no edge";
    }
}

// The bar at 1920 x 1080: a window button's tooltip and the skill slot's cool-down mask, read back.
class ToolBarFullHDGL : public SkillBookTest {
protected:
    static constexpr int kW = 1920, kH = 1080;
    static constexpr int32_t kSwordItem = 110001;

    // The skill slot shows a skill only when the weapon is worn and the selected skill is one of
    // its own, so the sword goes into equip cell 11 and kSlash is learnt at index 103 and selected
    // for weapon 1. With a cool-down of 4 seconds a charge of 2 is half.
    void SetUp() override {
        m_window = texturetest::MakeGLWindow(kW, kH);
        if (!m_window) GTEST_SKIP() << "no display for a GL context";
        SkillBookTest::SetUp();
        glViewport(0, 0, kW, kH);
        guiHost.SetScreen(kW, kH);
        text.Init(TextScale{});
        AddItemTemplate(kSwordItem, "Sword").m_nKind = 11;
        ASSERT_TRUE(main.WindowOf<CInventoryWindow>()->SetEquipCell(11, kSwordItem, nullptr));
        Template(kSlash).m_fSkill_Time = 4.0f;
        Learn(1, kSlash, 103);
        book.ResetItemList();
        Own().SetSelectSkillIndex(1, 103);
        book.SetUseSkill(103);
        toolBar.Create();
    }
    // The mouse position decides which button counts as hovered; (100, 300) lies off the bar and
    // serves as the picture without a tooltip.
    std::vector<uint8_t> DrawAndRead(int32_t mouseX, int32_t mouseY) {
        guiHost.m_State.mouseX = mouseX;
        guiHost.m_State.mouseY = mouseY;
        glClearColor(0.8f, 0.8f, 0.8f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        GetOverlay2D().BeginOrtho2D(false);
        toolBar.OnDraw();
        GetOverlay2D().EndOrtho2D();
        return testsupport::ReadPixelsTopRowFirst(kW, kH);
    }
    // Reads the green channel alone, which is enough for telling dark from bright.
    static int Grey(const std::vector<uint8_t>& px, int x, int y) {
        return px[(static_cast<size_t>(y) * kW + static_cast<size_t>(x)) * 4 + 1];
    }

    texturetest::GLWindow m_window;
    gDrawText text;
    CScopedInstall<gDrawText> textScope{text};
    CMainToolBar toolBar{main};
};

TEST_F(ToolBarFullHDGL, TheButtonUnderTheMouseShowsItsTooltipAboveTheBottomEdge) {
    // The avatar button: 46 x 45 from (447, 1031) at this size.
    const GUIPoint button = toolBar.WindowButton(0).GetRectPos();
    ASSERT_EQ(button.x, 447);
    ASSERT_EQ(button.y, 1031);
    Entity(1).m_fSkillCharge = 4.0f;
    // The two pictures differ only in the mouse position, so a pixel that is dark in one and
    // bright in the other belongs to the tooltip.
    const std::vector<uint8_t> without = DrawAndRead(100, 300);
    const std::vector<uint8_t> with = DrawAndRead(470, 1050);
    EXPECT_EQ(toolBar.ShownTip(false), 0);
    EXPECT_EQ(toolBar.WindowButtonTip(0), "Avatar (1)");
    // "Avatar (1)" measures 84 x 12 here: its box from x 495, from 6 px above y 1043 to 6 px below the text.
    for (const GUIPoint p : {GUIPoint{498, 1039}, GUIPoint{575, 1059}}) {
        // The box covers rows 1037 to 1061, and the two points lie near its upper left and its
        // lower right corner.
        EXPECT_LT(Grey(with, p.x, p.y), 90) << p.x << "," << p.y << " the dark box";
        EXPECT_GT(Grey(without, p.x, p.y), 180) << p.x << "," << p.y;
    }
    EXPECT_GT(Grey(with, 590, 1050), 180) << "right of the box";
    // Something held on the cursor: no button shows its tooltip.
    itemData.items[kSwordItem] = {"Sword", "sword.shd", 1, 1};
    TItem sword;
    sword.SetItemID(kSwordItem);
    ASSERT_TRUE(main.Item().HoldItem(GUIItem::kFromStore, 0, kSwordItem, &sword, nullptr));
    const std::vector<uint8_t> holding = DrawAndRead(470, 1050);
    // -1 stands for no tooltip, since 0 is already the avatar button's index.
    EXPECT_EQ(toolBar.ShownTip(false), -1);
    EXPECT_GT(Grey(holding, 498, 1039), 180) << "no box";
    // The cursor was given the address of the local sword, so it is emptied before the sword goes
    // out of scope.
    main.Item().ResetItem();
}

// The mask opens clockwise from the top as the charge grows: at a quarter only the upper right is
// clear, at a half the whole right side, and at the full 4 seconds nothing is masked.
TEST_F(ToolBarFullHDGL, TheSkillSlotDarkensThePartOfTheCooldownStillToRun) {
    // The skill slot: 46 x 45 from (1430, 1031).
    const GUIPoint slot = toolBar.SmallButton(CMainToolBar::kSkillSlot).GetRectPos();
    ASSERT_EQ(slot.x, 1430);
    Entity(1).m_fSkillCharge = 2.0f;
    const std::vector<uint8_t> half = DrawAndRead(100, 300);
    EXPECT_FLOAT_EQ(toolBar.SkillSlotState().cooldown, 0.5f);
    // Both samples lie at mid height, on either side of the slot's centre. They become the dark
    // and the clear reference for the two later pictures.
    const int left = Grey(half, slot.x + 10, slot.y + 22), right = Grey(half, slot.x + 36, slot.y + 22);
    EXPECT_LT(left + 40, right) << "half charged: the left half is still dark";
    Entity(1).m_fSkillCharge = 4.0f;
    const std::vector<uint8_t> ready = DrawAndRead(100, 300);
    EXPECT_NEAR(Grey(ready, slot.x + 10, slot.y + 22), right, 3) << "charged: no mask";
    Entity(1).m_fSkillCharge = 1.0f;
    const std::vector<uint8_t> quarter = DrawAndRead(100, 300);
    EXPECT_NEAR(Grey(quarter, slot.x + 36, slot.y + 36), left, 3) << "a quarter: the lower right is dark too";
    EXPECT_NEAR(Grey(quarter, slot.x + 36, slot.y + 6), right, 3) << "the upper right quarter is charged";
}

}  // namespace
}  // namespace skillbooktest
