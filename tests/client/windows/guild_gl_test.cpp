#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "client/engine/draw_text.h"
#include "client/engine/gl_overlay.h"
#include "client/gui/console_input.h"
#include "client/windows/community/guild.h"
#include "tests/client/engine/texture_test_support.h"
#include "tests/client/windows/community_gl_fixture.h"
#include "tests/support/gl_readback.h"

namespace communitytest {
namespace {

// The guild window's member page drawn into a real GL context at the base size and read back.
class GuildPageGL : public CommunityGLTest {
protected:
    void SetUp() override {
        CommunityGLTest::SetUp();
        if (m_window) guild.Create();
    }
    std::vector<uint8_t> DrawAndRead() {
        glClearColor(0.5f, 0.5f, 0.5f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        GetOverlay2D().BeginOrtho2D(false);
        guild.OnDraw();
        GetOverlay2D().EndOrtho2D();
        return testsupport::ReadPixelsTopRowFirst(kW, kH);
    }
    /// Pixels of a band of the screen: yellow ones (online rows) and near-black ones (offline rows).
    static std::pair<int, int> Count(const std::vector<uint8_t>& px, int top, int bottom) {
        int yellow = 0, dark = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < kW; ++x) {
                const uint8_t* p = &px[(static_cast<size_t>(y) * kW + static_cast<size_t>(x)) * 4];
                if (p[0] > 200 && p[1] > 200 && p[2] < 60) ++yellow;
                if (p[0] < 30 && p[1] < 30 && p[2] < 30) ++dark;
            }
        return {yellow, dark};
    }

    CGuild& guild = *main.WindowOf<CGuild>();
};

TEST_F(GuildPageGL, TheNameShowsOnlineRowsAreYellowOfflineRowsDarkAndTheSecondPageShowsTheRest) {
    std::vector<struct_Guild_Member> members(12);
    for (size_t i = 0; i < members.size(); ++i) {
        members[i].m_strName = ("Member" + std::to_string(i)).c_str();
        members[i].m_nOnline = i == 1 ? 0 : 1;
    }
    struct_Guild_Info info;
    info.m_strGuildName = "Oakhall";
    info.m_strMasterName = "Member0";
    guild.SetGuildInfo(members, info);
    guild.Open();
    // The information page writes the guild's name in white in its first row, right of its label.
    const int pageTop = (kH - CGuild::kHeight) / 2 + 22;
    const int valueLeft = (kW - CGuild::kWidth) / 2 + 100;
    std::vector<uint8_t> px = DrawAndRead();
    int white = 0;
    for (int y = pageTop + 40; y < pageTop + 58; ++y)
        for (int x = valueLeft; x < valueLeft + 110; ++x) {
            const uint8_t* p = &px[(static_cast<size_t>(y) * kW + static_cast<size_t>(x)) * 4];
            if (p[0] > 200 && p[1] > 200 && p[2] > 200) ++white;
        }
    EXPECT_GT(white, 20) << "the guild's name";
    guild.SelectPage(1);
    // The window is centred: the page starts below the title strip, rows 30 px apart from 50 px down.
    const auto row = [&](int i) { return std::pair{pageTop + 50 + 30 * i, pageTop + 70 + 30 * i}; };
    px = DrawAndRead();
    const auto [onY, onY2] = row(0);
    const auto [offY, offY2] = row(1);
    EXPECT_GT(Count(px, onY, onY2).first, 20) << "an online member's row";
    EXPECT_EQ(Count(px, offY, offY2).first, 0) << "an offline member's row has no yellow";
    EXPECT_GT(Count(px, offY, offY2).second, 20) << "and is drawn nearly black";
    const auto [thirdRow, lastRow] = std::pair{row(2).first, row(9).second};
    EXPECT_GT(Count(px, thirdRow, lastRow).first, 20);

    // Page 2 holds the last two members only.
    guild.MemberPage().m_NextButton.SetNormal();
    const GUIPoint at = guild.MemberPage().m_NextButton.GetRectPos();
    guild.OnLButtonUp(at.x + 2, at.y + 2);
    ASSERT_EQ(guild.MemberPage().GetPage(), 2);
    px = DrawAndRead();
    EXPECT_GT(Count(px, row(1).first, row(1).second).first, 20);
    EXPECT_EQ(Count(px, row(2).first, row(9).second).first, 0) << "no third row on the last page";
    guild.Close(false);
}

// The notice box is one line of the page: the notice being written, up to the 100 bytes the box holds,
// is drawn inside the box and so inside the window, its newest words in view.
TEST_F(GuildPageGL, TheNoticeBeingWrittenIsDrawnInsideItsBox) {
    CConsoleInput line;
    gui.input = &line;
    std::vector<struct_Guild_Member> members(1);
    members[0].m_strName = "Orla";
    members[0].m_nOnline = 1;
    struct_Guild_Info info;
    info.m_strGuildName = "Oakhall";
    info.m_strMasterName = "Orla";
    guild.SetGuildInfo(members, info);
    guild.Open();
    CGuildInfo& page = guild.InfoPage();
    page.StartNotice();
    page.FocusNoticeBox();
    const RectF box = page.NoticeBox().m_Rect;
    std::string notice = "Meet at the old mill";
    while (notice.size() < 100) notice += " at dawn";
    notice.resize(100);
    for (const std::string& text : {std::string("Meet at the old mill"), notice}) {
        SCOPED_TRACE(text.size());
        line.SetString(text);
        const std::vector<uint8_t> px = DrawAndRead();
        ASSERT_EQ(page.NoticeBox().GetText(), text);
        // The white of the words, anywhere in the rows of the box.
        int left = kW, right = -1;
        for (int y = static_cast<int>(box.top); y < static_cast<int>(box.top) + 16; ++y)
            for (int x = 0; x < kW; ++x) {
                const uint8_t* p = &px[(static_cast<size_t>(y) * kW + static_cast<size_t>(x)) * 4];
                if (p[0] < 200 || p[1] < 200 || p[2] < 200) continue;
                left = std::min(left, x);
                right = std::max(right, x);
            }
        ASSERT_GE(right, 0) << "no words drawn";
        EXPECT_GE(left, static_cast<int>(box.left));
        EXPECT_LE(right, static_cast<int>(box.right)) << "the words run out of the box";
    }
    gui.input = nullptr;
    guild.Close(false);
}

}  // namespace
}  // namespace communitytest
