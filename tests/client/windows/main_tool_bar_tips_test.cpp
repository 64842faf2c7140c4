// The toolbar's gauge tooltips and its notice box, over the own avatar of the skill book's fixture.
#include <gtest/gtest.h>

#include <string>

#include "client/engine/avatar_resource.h"
#include "client/windows/character/avatar_info_wnd.h"
#include "client/windows/character/main_tool_bar.h"
#include "client/world/game_data.h"
#include "tests/client/windows/skill_book_fixture.h"

namespace skillbooktest {
namespace {

class ToolBarTipsTest : public SkillBookTest {
protected:
    void SetUp() override {
        SkillBookTest::SetUp();
        toolBar.Create();
        TPrivData& own = Own();
        own.SetLevel(10);
        own.UpdateMaxHP(1);
        // Maxima of a class whose MP differs from its HP, so no gauge can show another's maximum.
        own.UpdateMaxMP(3);
        own.UpdateMaxSP(1);
        own.SetHP(40);
        own.SetMP(own.GetMaxMP() + 30.0f);
        own.SetSP(12.7f);
        own.SetExp(250);
        data.data.GetAvatarResource().AddLevel(10, 1000, 0);
    }

    CMainToolBar toolBar{main};
};

TEST_F(ToolBarTipsTest, EachGaugeHasItsTooltipArea) {
    struct Case {
        int32_t x, y;
        int32_t row;
    };
    // 224 x 12 from the block's corner (5, 7), one area every 14 rows: the two rows between areas and
    // the column past the right end belong to none.
    const Case cases[] = {
        {5, 7, 0},   {228, 18, 0}, {4, 7, -1},   {229, 7, -1}, {5, 6, -1}, {5, 19, -1},
        {5, 20, -1}, {5, 21, 1},   {100, 35, 2}, {5, 49, 3},   {5, 60, 3}, {5, 61, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(toolBar.BarTipRowAt(c.x, c.y), c.row) << c.x << "," << c.y;
}

TEST_F(ToolBarTipsTest, TheTooltipsNameTheirGaugeWithItsValuesAndTheExperiencesShare) {
    const int32_t maxHP = Own().GetMaxHP();
    const int32_t maxMP = Own().GetMaxMP();
    const int32_t maxSP = Own().GetMaxSP();
    ASSERT_GT(maxHP, 40);
    ASSERT_NE(maxHP, maxMP);
    // MP above its maximum shows the maximum; SP shows its whole points.
    EXPECT_EQ(toolBar.BarTipText(0), "HP    40 / " + std::to_string(maxHP) + " ");
    EXPECT_EQ(toolBar.BarTipText(1), "MP    " + std::to_string(maxMP) + " / " + std::to_string(maxMP) + " ");
    EXPECT_EQ(toolBar.BarTipText(2), "Run Energy    12 / " + std::to_string(maxSP) + " ");
    EXPECT_EQ(toolBar.BarTipText(3), "Exp.    25.00 % ");
    Own().SetExp(5000);
    EXPECT_EQ(toolBar.BarTipText(3), "Exp.    100.00 % ");
}

TEST_F(ToolBarTipsTest, TheNoticeBoxFitsItsTextAndStandsInTheMiddleOfTheScreen) {
    struct Case {
        int32_t width, height;
        int32_t text;
    };
    for (const Case& c : {Case{1360, 768, 649}, Case{1920, 1080, 630}}) {
        guiHost.SetScreen(c.width, c.height);
        toolBar.ShowNoticeText(c.text, 3.5f);
        const std::string text = LoadTextStringCopy(c.text);
        // Measured as "X%sX": a letter's room on either side, once.
        const int32_t w = (static_cast<int32_t>(text.size()) + 2) * guitest::FakeHost::kCharWidth;
        const int32_t h = guitest::FakeHost::kTextHeight;
        EXPECT_EQ(toolBar.NoticeBox().GetSize()[0], w) << c.text;
        EXPECT_EQ(toolBar.NoticeBox().GetSize()[1], h) << c.text;
        EXPECT_EQ(toolBar.NoticeBox().m_nX, (c.width - w) / 2) << c.text;
        EXPECT_EQ(toolBar.NoticeBox().m_nY, (c.height - h) / 2) << c.text;
        EXPECT_EQ(toolBar.NoticeBox().m_strText, text);
    }
}

}  // namespace
}  // namespace skillbooktest
