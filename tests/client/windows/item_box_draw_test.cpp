/*
 * Checks what the item grid draws, first as recorded text and then as pixels. The fixture gives a
 * fake world its templates and lays out 6 x 10 cells of 33 pixels at (100, 50). A test pushes
 * items, calls the drawing methods and compares the calls that the recording drawer kept, in
 * order. The second fixture uses the GL drawer in a real window and reads the frame back, which
 * shows blending and exact edges too.
 */
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "client/engine/gl_overlay.h"
#include "client/engine/texture.h"
#include "client/engine/texture_bank.h"
#include "item_box_fixture.h"
#include "tests/client/engine/texture_test_support.h"
#include "tests/support/checked_access.h"
#include "tests/support/gl_readback.h"

namespace itemtest {
namespace drawing {

constexpr int32_t kSword = 110001;  // 2 x 3, label "+12"
constexpr int32_t kHP = 310101;     // 1 x 1 stack, count value 100 with the warning flag
constexpr int32_t kScroll = 320208;
constexpr int32_t kRing = 210001;  // label "Rare"
constexpr int32_t kSkill = 1000001;

// The templates carry the values that the drawing reads, such as the count limit behind the
// low-count tints. Records that tests pass in as locals are pointed at by the grid, not copied.
class GridDrawTest : public ItemBoxTest {
protected:
    GridDrawTest() {
        world.AddItem(kSword, 6).m_strName2 = "+12";
        CItemTemplate& hp = world.AddItem(kHP, 1);
        hp.m_nMaxDurability = 100;
        hp.m_nDurabilityFlag = 1;
        world.AddItem(kScroll, 1).m_nMaxDurability = 3;
        world.AddItem(kRing, 1).m_strName2 = "Rare";
        world.AddItem(120001, 5);
        world.AddItem(130001, 2);
        CSkillTemplate& skill = world.AddSkill(kSkill);
        // A charge of 2.5 gives a cooldown mask of 0.25, and 100 experience towards the goal of
        // 200 gives a bar 12 pixels long.
        skill.m_fSkill_Time = 10.0f;
        skill.m_nExpGoal = 200;
        CreateBag();
    }

    RecordingDrawer drawer;
};

TEST_F(GridDrawTest, LayoutTableScalesOnlyAboveTheAuthoredScreen) {
    struct Case {
        int32_t w, h;
        CItemBox::SlotRect slot1;
        GUIPoint label1;
    };
    // The first two screens give the same numbers: a narrower screen does not shrink the layout.
    // At 2720 x 1536 each value doubles, so slot 1 goes from x 111 to 222 and from width 31 to 62.
    const Case cases[] = {{1360, 768, {111, 40, 31, 32}, {16, 27}},
                          {1024, 768, {111, 40, 31, 32}, {16, 27}},
                          {2720, 1536, {222, 80, 62, 64}, {32, 54}}};
    for (const Case& c : cases) {
        host.SetScreen(c.w, c.h);
        box.ScaleLayout();
        CellSize size;
        GUIPoint at;
        ASSERT_TRUE(box.GetEquipSlotRect(1, size, at, true, 0));
        EXPECT_EQ(at.x, c.slot1.x) << c.w;
        EXPECT_EQ(at.y, c.slot1.y) << c.w;
        EXPECT_EQ(size.w, c.slot1.w) << c.w;
        EXPECT_EQ(size.h, c.slot1.h) << c.w;
        EXPECT_EQ(box.LabelOffset(1).x, c.label1.x) << c.w;
        EXPECT_EQ(box.LabelOffset(1).y, c.label1.y) << c.w;
        EXPECT_EQ(box.LabelOffset(0).x, 0);
    }
}

TEST_F(GridDrawTest, EquipmentSlotRectanglesByTribeWeaponAndExactFlag) {
    struct Case {
        int32_t tribe, slot;
        bool exact;
        int32_t item;
        bool ok;
        CItemBox::SlotRect rect;
    };
    // An item id sizes the rectangle at 32 pixels a cell, so 1 x 2 gives 32 x 64. Without an item,
    // slot 11 of tribe 2 answers the whole 65 x 96 weapon area, and the exact flag narrows it to
    // 32 x 96 at x 37. Slot 12 of tribe 3 has the full area even when exact.
    const Case cases[] = {
        {1, 12, false, 130001, true, {20, 135, 32, 64}},  // a 1 x 2 weapon at the weapon anchor
        {0, 13, false, 120001, true, {20, 135, 64, 64}},  // the weapon rule needs no tribe
        {1, 14, false, 999999, true, {0, 0, 0, 0}},       // an item without a template
        {2, 11, false, 0, true, {20, 135, 65, 96}},
        {2, 11, true, 0, true, {37, 135, 32, 96}},
        {2, 14, false, 0, true, {20, 135, 65, 96}},
        {1, 13, false, 0, true, {20, 135, 65, 96}},
        {1, 13, true, 0, true, {53, 135, 32, 32}},
        {3, 12, true, 0, true, {20, 135, 65, 96}},
        {1, 22, false, 0, true, {206, 178, 32, 32}},
        {1, 0, false, 0, false, {}},
        {1, 23, false, 0, false, {}},
        {0, 1, false, 0, false, {}},
        {4, 1, false, 0, false, {}},
    };
    for (const Case& c : cases) {
        world.tribe = c.tribe;
        // Starting from -1 makes the unknown item's zero rectangle a real result: the call has to
        // write it.
        CellSize size{-1, -1};
        GUIPoint at{-1, -1};
        ASSERT_EQ(box.GetEquipSlotRect(c.slot, size, at, c.exact, c.item), c.ok) << c.tribe << "/" << c.slot;
        if (!c.ok) continue;
        EXPECT_EQ(at.x, c.rect.x) << c.tribe << "/" << c.slot;
        EXPECT_EQ(at.y, c.rect.y) << c.tribe << "/" << c.slot;
        EXPECT_EQ(size.w, c.rect.w) << c.tribe << "/" << c.slot;
        EXPECT_EQ(size.h, c.rect.h) << c.tribe << "/" << c.slot;
    }
    // The loop ends on tribe 4, for which slot 1 is refused, so the tribe is set back. Slot 30
    // does not exist, and just slot 5 leaves a line.
    world.tribe = 1;
    box.FillEquipSlot(drawer, 300, 100, 5, {1, 2, 3, 4});
    box.FillEquipSlot(drawer, 300, 100, 30, {1, 2, 3, 4});
    EXPECT_EQ(drawer.calls, std::vector<std::string>{"fill 321,164-385,229 1,2,3,4"});
}

TEST_F(GridDrawTest, IconsGhostsCountsAndLabels) {
    // Cell 0 at (100, 50), 33-pixel cells.
    CItemEntity& lent = world.AddItemEntity(1, kSword);
    // The push has to come before SetSlotPos: it puts the entity's slot position at this box,
    // which would undo the 11 and draw the sword opaque.
    ASSERT_TRUE(box.PushItem(0, kSword, lent.GetItem(), nullptr));
    lent.SetSlotPos(11);  // shown by the refine window now
    TItem one, two;
    one.SetItemCount(1);
    one.SetTempUUID(50);
    two.SetItemCount(2);
    two.SetTempUUID(51);
    ASSERT_TRUE(box.PushItem(2, kHP, &one, nullptr));
    ASSERT_TRUE(box.PushItem(3, kHP, &two, nullptr));
    ASSERT_TRUE(box.PushItem(4, kScroll, nullptr, nullptr));  // no record: the template's count, 3
    ASSERT_TRUE(box.PushItem(5, kRing, nullptr, nullptr, -1, 1));
    box.DrawItemList(drawer, false);
    // The ring's label shows the sum: cell 5 starts at x 265, LabelOffset(1) is (16, 27) and a
    // long label moves 14 left, so the text starts at 265 + 16 - 14 = 267 and 50 + 27 = 77. A
    // count starts at 50 + 10 + 2 = 62, with the recorder's digit height of 10. The stack of one
    // gets no number.
    const std::vector<std::string> expected = {
        "icon 100,50-166,149 blended 0.5",
        "text '+12' 143,142-188,167 255,255,255,255",  // 3 characters: 6 to the left of the offset
        "icon 166,50-199,83 opaque",
        "icon 199,50-232,83 opaque",
        "text '2' 199,62-232,95 255,255,255,255",  // one digit's height and 2 pixels lower
        "icon 232,50-265,83 opaque",
        "text '3' 232,62-265,95 255,255,255,255",
        "icon 265,50-298,83 blended 0.5",              // locked
        "text 'Rare' 267,77-312,102 255,255,255,255",  // longer than 3: 14 to the left
    };
    EXPECT_EQ(drawer.calls, expected);
    // OnDraw leaves locked items to the caller's flag.
    drawer.calls.clear();
    box.OnDraw(drawer, false);
    EXPECT_EQ(testsupport::Nth(drawer.Starting("icon 265"), 0), "icon 265,50-298,83 opaque");
}

TEST_F(GridDrawTest, LowCountTintsAtFiveAndTenPercent) {
    struct Case {
        int32_t count;
        const char* fill;
    };
    // The limit is 100, so the counts read as percentages. Both borders belong to the lower band:
    // 5 is still red and 10 still cyan. The tint is 34 pixels high, one more than the cell.
    const Case cases[] = {{0, "fill 100,50-133,84 255,0,0,91"},
                          {5, "fill 100,50-133,84 255,0,0,91"},
                          {6, "fill 100,50-133,84 0,255,255,91"},
                          {10, "fill 100,50-133,84 0,255,255,91"},
                          {11, nullptr},
                          {100, nullptr}};
    for (const Case& c : cases) {
        // A new grid in each round empties cell 0, which would otherwise refuse the next stack.
        CreateBag();
        TItem stack;
        stack.SetItemCount(c.count);
        stack.SetTempUUID(60);
        ASSERT_TRUE(box.PushItem(0, kHP, &stack, nullptr));
        ASSERT_TRUE(box.PushItem(1, kSword, nullptr, nullptr));  // no warning flag
        drawer.calls.clear();
        box.DrawLowCountWarnings(drawer);
        EXPECT_EQ(drawer.calls, c.fill ? std::vector<std::string>{c.fill} : std::vector<std::string>{})
            << c.count;
    }
}

TEST_F(GridDrawTest, DropTintStaysInsideTheGrid) {
    // Cell 11 lies right below cell 5. From cell 5 the right half of the held 2 x 2 item is off
    // the grid, so two cells are tinted: 5 green because it is free, 11 red because of the ring.
    ASSERT_TRUE(box.PushItem(11, kRing, nullptr, nullptr));
    ASSERT_TRUE(cursor.HoldItem(1, 0, 120001, nullptr, nullptr));  // 2 x 2
    const GUIPoint lastColumn = PointOf(5);
    box.DrawDropArea(drawer, lastColumn.x, lastColumn.y);
    EXPECT_EQ(drawer.calls,
              (std::vector<std::string>{"fill 265,50-298,83 0,125,0,90", "fill 265,83-298,116 125,0,0,90"}));
    drawer.calls.clear();
    // One pixel left of the grid, then the first pixel row below it: neither point lies in a cell.
    box.DrawDropArea(drawer, 99, 60);
    box.DrawDropArea(drawer, 150, 50 + 10 * 33);
    EXPECT_TRUE(drawer.calls.empty());
    // Cell 57 is column 3 of the last row. The item's upper half takes cells 57 and 58 and its
    // lower half falls off the grid, hence two fills.
    const GUIPoint lastRow = PointOf(57);
    box.DrawDropArea(drawer, lastRow.x, lastRow.y);
    EXPECT_EQ(drawer.calls.size(), 2u);
    cursor.ResetItem();
    drawer.calls.clear();
    box.DrawDropArea(drawer, lastColumn.x, lastColumn.y);
    EXPECT_TRUE(drawer.calls.empty());
}

TEST_F(GridDrawTest, BackgroundsGaugesAndSkillLines) {
    // A count of 30 against the 120 set below gives the item's mask its fraction of 0.25.
    CItemEntity& timed = world.AddItemEntity(2, 120001, 30);
    world.items[120001]->m_nValue29 = 120;
    ASSERT_TRUE(box.PushItem(0, 120001, timed.GetItem(), nullptr));
    CSkillEntity& skill = world.AddSkillEntity(3, kSkill);
    skill.GetSkill()->SetSkillExp(100);
    skill.m_fSkillCharge = 2.5f;
    // Cell 20 is column 2 of row 3, so its corner is 100 + 2 * 33 = 166 and 50 + 3 * 33 = 149.
    ASSERT_TRUE(box.PushItem(20, kSkill, nullptr, skill.GetSkill(), 1));
    box.DrawCellBack(drawer);
    box.OnDraw(drawer, false);
    const std::vector<std::string> expected = {
        "fill 100,50-166,117 45,51,109,91",   "fill 166,149-199,183 45,51,109,91",
        "icon 100,50-166,116 opaque",         "mask 100,50-166,116 0.25 55,55,55,200",
        "icon 166,149-199,182 opaque",        "mask 166,149-196,179 0.25 default",
        "fill 171,178-183,179 255,140,0,255",
    };
    EXPECT_EQ(drawer.calls, expected);
}

// The GL drawer read back: 1360 x 768 with the authored layout, and the layout of a 2720 x 1536 screen.
class GridGLTest : public GridDrawTest {
protected:
    static constexpr int kW = 1360, kH = 768;

    // Without a display the skip leaves SetUp at once, but TearDown still runs. The bank pointer
    // is null then, and resetting it does nothing.
    void SetUp() override {
        m_window = texturetest::MakeGLWindow(kW, kH);
        if (!m_window) GTEST_SKIP() << "no display for a GL context";
        glViewport(0, 0, kW, kH);
        text.Init(TextScale{});
        host.SetScreen(kW, kH);
        m_bank = std::make_unique<CTextureBank>();
        m_bank->m_Textures["icon.shd"] = texturetest::MakeSolidTexture4x4(250, 250, 0);
        host.gameBank = m_bank.get();
        CreateBag();
    }
    // The host holds a plain pointer to the bank, so it is cleared before the bank is destroyed.
    void TearDown() override {
        host.gameBank = nullptr;
        m_bank.reset();
    }
    template <typename Draw>
    std::vector<uint8_t> DrawAndRead(Draw draw) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        GetOverlay2D().BeginOrtho2D(false);
        draw();
        GetOverlay2D().EndOrtho2D();
        return testsupport::ReadPixelsTopRowFirst(kW, kH);
    }
    // Four bytes a pixel, rows from the top: (120, 100) starts at byte (100 * 1360 + 120) * 4. The
    // coordinates are not checked, and the pointer is good only while px lives.
    static const uint8_t* At(const std::vector<uint8_t>& px, int x, int y) {
        return &px[(static_cast<size_t>(y) * kW + static_cast<size_t>(x)) * 4];
    }

    texturetest::GLWindow m_window;
    std::unique_ptr<CTextureBank> m_bank;
    CGLItemBoxDrawer gl;
};

TEST_F(GridGLTest, LentItemAtHalfAlphaTintsAndSlotRectangles) {
    CItemEntity& lent = world.AddItemEntity(1, kSword);
    ASSERT_TRUE(box.PushItem(0, kSword, lent.GetItem(), nullptr));
    lent.SetSlotPos(11);
    TItem low;
    low.SetItemCount(5);
    low.SetTempUUID(70);
    ASSERT_TRUE(box.PushItem(8, kHP, &low, nullptr));
    ASSERT_TRUE(box.PushItem(9, 120001, nullptr, nullptr));
    ASSERT_TRUE(cursor.HoldItem(1, 0, 120001, nullptr, nullptr));
    const GUIPoint lastColumn = PointOf(5);
    const std::vector<uint8_t> px = DrawAndRead([&] {
        // The icons go first so that the tints blend over them.
        box.DrawItemList(gl, false);
        box.DrawLowCountWarnings(gl);
        box.DrawDropArea(gl, lastColumn.x, lastColumn.y);
        box.FillEquipSlot(gl, 600, 100, 1, {255, 255, 255, 255});
    });
    // The lent sword: its yellow at half alpha over black.
    const uint8_t* sword = At(px, 120, 100);
    // Half of the texture's 250 over the black clear colour is 125.
    EXPECT_NEAR(sword[0], 125, 3);
    EXPECT_NEAR(sword[2], 0, 3);
    // The opaque 2 x 2 icon at cells 9, 10, 15, 16.
    EXPECT_EQ(At(px, 100 + 3 * 33 + 10, 50 + 33 + 10)[0], 250);
    // The low count: red blended over the potion's yellow.
    const uint8_t* potion = At(px, 100 + 2 * 33 + 10, 50 + 33 + 10);
    EXPECT_GE(potion[0], 248);
    // The tint's alpha of 91 leaves 164 / 255 of the icon's green: 250 * 0.643 is about 161.
    EXPECT_NEAR(potion[1], 161, 4);
    // The drop tint over the last column only: green there, nothing past the grid's right edge.
    EXPECT_GT(At(px, 100 + 5 * 33 + 10, 60)[1], 30);
    // Unclipped, the 2 x 2 tint would reach x 331; the grid ends at 298, and this pixel is at 308.
    EXPECT_EQ(At(px, 100 + 6 * 33 + 10, 60)[1], 0);
    // Slot 1 from the origin, one pixel to the right.
    EXPECT_EQ(At(px, 600 + 111 + 1, 100 + 40)[0], 255);
    EXPECT_EQ(At(px, 600 + 111, 100 + 40)[0], 0);
    EXPECT_EQ(At(px, 600 + 111 + 31, 100 + 71)[0], 255);
    EXPECT_EQ(At(px, 600 + 111 + 32, 100 + 72)[0], 0);

    // The 2720 x 1536 layout: slot 1 at (222, 80), 62 x 64.
    host.SetScreen(2720, 1536);
    // The window keeps its size and just the layout doubles. The shift of one pixel is not scaled,
    // so the slot starts at 223.
    box.ScaleLayout();
    const std::vector<uint8_t> scaled = DrawAndRead([&] {
        box.FillEquipSlot(gl, 0, 0, 1, {255, 255, 255, 255});
    });
    EXPECT_EQ(At(scaled, 223, 80)[0], 255);
    EXPECT_EQ(At(scaled, 222, 80)[0], 0);
    EXPECT_EQ(At(scaled, 223 + 61, 80 + 63)[0], 255);
    EXPECT_EQ(At(scaled, 223 + 62, 80 + 64)[0], 0);
}

TEST_F(GridGLTest, CountTwoDrawsDigitsOnTheIcon) {
    TItem two;
    two.SetItemCount(2);
    two.SetTempUUID(80);
    ASSERT_TRUE(box.PushItem(0, kHP, &two, nullptr));
    // This blue has no red or green, so the white digits stand out. The fixture's yellow would
    // pass the test below on every icon pixel.
    m_bank->m_Textures["icon.shd"] = texturetest::MakeSolidTexture4x4(0, 0, 200);
    ASSERT_TRUE(box.Icon(0)->SetTexID("icon.shd"));
    const std::vector<uint8_t> px = DrawAndRead([&] { box.DrawItemList(gl, false); });
    int white = 0;
    // The count is set lower than the icon's top and its text box can pass the cell's bottom edge,
    // so 20 more rows are scanned.
    for (int y = 50; y < 50 + 33 + 20; ++y)
        for (int x = 100; x < 133; ++x)
            if (At(px, x, y)[0] > 150 && At(px, x, y)[1] > 150) ++white;
    EXPECT_GT(white, 0);
}

}  // namespace drawing
}  // namespace itemtest
