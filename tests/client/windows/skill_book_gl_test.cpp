#include <GL/gl.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "client/engine/draw_text.h"
#include "client/engine/gl_overlay.h"
#include "client/engine/texture.h"
#include "client/engine/texture_bank.h"
#include "client/gui/gui_host.h"
#include "tests/client/engine/texture_test_support.h"
#include "tests/client/windows/skill_book_fixture.h"
#include "tests/support/gl_readback.h"

namespace skillbooktest {
namespace {

// The skill book, bar and tooltip drawn into a real GL context and read back.
class SkillBookGL : public SkillBookTest {
protected:
    static constexpr int kW = 800, kH = 600;

    void SetUp() override {
        m_window = texturetest::MakeGLWindow(kW, kH);
        if (!m_window) GTEST_SKIP() << "no display for a GL context";
        SkillBookTest::SetUp();
        glViewport(0, 0, kW, kH);
        guiHost.SetScreen(kW, kH);
        text.Init(TextScale{});
        m_bank = std::make_unique<CTextureBank>();
        m_bank->m_Textures["skill_slot_back.shd"] = texturetest::MakeSolidTexture4x4(20, 20, 120);
        m_bank->m_Textures["skill.shd"] = texturetest::MakeSolidTexture4x4(230, 30, 30);
        m_bank->m_Textures["skill_list.shd"] = texturetest::MakeSolidTexture4x4(90, 90, 90);
        m_bank->m_Textures["wepon_select_icon.shd"] = texturetest::MakeSolidTexture4x4(30, 160, 30);
        guiHost.gameBank = m_bank.get();
        book.Init();
        bar.Create();
        book.Show(false);
    }
    void TearDown() override {
        if (!m_window) return;
        guiHost.gameBank = nullptr;
        m_bank.reset();
        SkillBookTest::TearDown();
    }
    template <typename Draw>
    std::vector<uint8_t> DrawAndRead(Draw draw) {
        glClearColor(0.8f, 0.8f, 0.8f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        GetOverlay2D().BeginOrtho2D(false);
        draw();
        GetOverlay2D().EndOrtho2D();
        return testsupport::ReadPixelsTopRowFirst(kW, kH);
    }
    static const uint8_t* At(const std::vector<uint8_t>& px, int x, int y) {
        return &px[(static_cast<size_t>(y) * kW + static_cast<size_t>(x)) * 4];
    }
    static bool IsIconRed(const uint8_t* c) { return c[0] > 200 && c[1] < 60 && c[2] < 60; }
    /// The rows of a column, from a start, that the tooltip's dark background covers.
    static int DarkRun(const std::vector<uint8_t>& px, int x, int y) {
        int run = 0;
        while (y + run < kH && At(px, x, y + run)[0] < 90 && At(px, x, y + run)[1] < 90) ++run;
        return run;
    }

    texturetest::GLWindow m_window;
    gDrawText text;
    CScopedInstall<gDrawText> textScope{text};
    std::unique_ptr<CTextureBank> m_bank;
};

TEST_F(SkillBookGL, TheBookShowsIconsAGreyedLockedCellAndAChargeWipe) {
    Learn(1, kSlash, 101);
    Learn(2, kThrust, 102);
    Template(kThrust).m_fSkill_Time = 2.0f;
    Entity(2).m_fSkillCharge = 1.0f;
    Learn(3, kSpin, 203);
    Entity(3).m_nKind = 22;
    book.ResetItemList();
    const std::vector<uint8_t> px = DrawAndRead([&] { book.OnDraw(); });

    const GUIPoint ready = book.Page(0).GetCellPos(1);
    EXPECT_TRUE(IsIconRed(At(px, ready.x + 16, ready.y + 16))) << "no icon in page 0 cell 1";
    // Half the charge time gone: the wipe still covers the left half of the icon, the right half is clear.
    const GUIPoint charging = book.Page(0).GetCellPos(2);
    EXPECT_FALSE(IsIconRed(At(px, charging.x + 8, charging.y + 16))) << "no charge wipe over the left half";
    EXPECT_TRUE(IsIconRed(At(px, charging.x + 24, charging.y + 16)));
    // The skill in the upgrade window stays in its cell, drawn at half strength over the cell's back.
    const GUIPoint locked = book.Page(1).GetCellPos(3);
    const uint8_t* grey = At(px, locked.x + 16, locked.y + 16);
    EXPECT_FALSE(IsIconRed(grey));
    EXPECT_GT(grey[0], 90) << "the locked skill's icon is not drawn at all";
    EXPECT_TRUE(book.Page(1).IsLocked(3));
    // An empty cell shows its back.
    const GUIPoint empty = book.Page(0).GetCellPos(4);
    const uint8_t* back = At(px, empty.x + 16, empty.y + 16);
    EXPECT_GT(back[2], back[0] + 30) << "no cell back";
}

// The tab of the page whose skills the weapon in hand uses looks chosen: framed in gold, which no other tab
// is; taking up another weapon moves the frame to its page's tab.
TEST_F(SkillBookGL, TheTabOfTheWeaponInHandLooksChosen) {
    const auto framed = [&](const std::vector<uint8_t>& px, int page) {
        const GUIPoint book0 = book.Origin();
        const uint8_t* edge = At(px, book0.x + 1, book0.y + 24 + 33 * page + 16);
        return edge[0] > 200 && edge[1] > 170 && edge[2] < 170;
    };
    for (const int32_t weapon : {11, 12, 14}) {
        SCOPED_TRACE(weapon);
        avatarHost.SetWeaponKind(weapon);
        const std::vector<uint8_t> px = DrawAndRead([&] { book.OnDraw(); });
        for (int page = 0; page < SkillInventory::kPages; ++page)
            EXPECT_EQ(framed(px, page), page == weapon - 11) << "page " << page;
    }
}

TEST_F(SkillBookGL, TheBarStandsAboveTheToolbarWithOneCellPerListedSkill) {
    Learn(1, kSlash, 100);
    Learn(2, kThrust, 104);
    book.ResetItemList();
    bar.Show();
    ASSERT_EQ(bar.EntryCount(), 2);
    const std::vector<uint8_t> px = DrawAndRead([&] { bar.OnDraw(); });
    const int x = (kW - 727) / 2 + 21 * 32 + 24;
    const int top = kH - 40 - 2 * 32;
    EXPECT_TRUE(IsIconRed(At(px, x + 16, top + 16)));
    EXPECT_TRUE(IsIconRed(At(px, x + 16, top + 48)));
    EXPECT_FALSE(IsIconRed(At(px, x + 16, top - 16))) << "a third cell over the two skills";
    EXPECT_FALSE(IsIconRed(At(px, x + 16, kH - 20))) << "the column reaches below 40 pixels above the bottom";

    // The skill in use looks like any other entry: the bar draws nothing round it.
    book.SetUseSkill(104);
    const std::vector<uint8_t> chosen = DrawAndRead([&] { bar.OnDraw(); });
    for (const auto& [cx, cy] : {std::pair{x, top + 48}, std::pair{x + 16, top + 32},
                                 std::pair{x + 31, top + 48}, std::pair{x + 16, top + 63}})
        EXPECT_EQ(std::vector<uint8_t>(At(chosen, cx, cy), At(chosen, cx, cy) + 3),
                  std::vector<uint8_t>(At(px, cx, cy), At(px, cx, cy) + 3))
            << cx << "," << cy;
}

TEST_F(SkillBookGL, AWrappedDescriptionMakesTheTooltipTaller) {
    TSkill* slash = Learn(1, kSlash, 101);
    Template(kSlash).m_strUpgradeText = "Short.";
    std::vector<uint8_t> px;
    const auto boxHeight = [&] {
        book.Report().SetSkill(kSlash, 9, slash);
        px = DrawAndRead([&] { book.Report().OnDraw(100, 100); });
        return DarkRun(px, 103, 101);
    };
    const int plain = boxHeight();
    EXPECT_GE(plain, 195);
    Template(kSlash).m_strUpgradeText =
        "A long description of what this skill does to the target, far too wide for one line of the box.";
    const int grown = boxHeight();
    EXPECT_GT(grown, plain + 10) << "the wrapped description did not grow the box";
    // The description is written inside the box, in lines broken at its width: right of the box the light
    // ground stays as it was.
    int right = 103;
    while (right < kW && At(px, right, 102)[0] < 90) ++right;
    int written = 0;
    for (int y = 100; y < 100 + grown; ++y)
        for (int x = right + 2; x < kW; ++x) written += At(px, x, y)[0] != 204 || At(px, x, y)[2] != 204;
    EXPECT_EQ(written, 0) << "pixels written right of the tooltip";
}

}  // namespace
}  // namespace skillbooktest
