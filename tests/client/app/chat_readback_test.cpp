// The chat box drawn by the window manager's interface pass in the application's window, read back: its
// lines with and without stamps, a game master's line, and the fading list that stands in for it while
// it is hidden.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "client/app/simple_engine.h"
#include "client/base/config_settings.h"
#include "client/engine/gl_overlay.h"
#include "client/engine/texture_bank.h"
#include "client/gui/gui_host.h"
#include "client/session/chat_host.h"
#include "client/windows/community/chat_box.h"
#include "client/world/avatar_host.h"
#include "client/world/game_data.h"
#include "platform/string_table.h"
#include "tests/client/app/app_fixture.h"
#include "tests/client/engine/texture_test_support.h"
#include "tests/support/gl_readback.h"

namespace {

struct Span {
    int count = 0;
    int left = 1 << 20, right = -1;
};

class ChatReadbackTest : public clienttest::AppTest {
protected:
    /// The window manager's interface pass alone, over black.
    void Draw() {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        GetOverlay2D().BeginOrtho2D(false);
        m_app->m_SimpleEngine->GetMainGame().Drawer().OnFrame();
        GetOverlay2D().EndOrtho2D();
        glFinish();
        const GUIState& s = GetGUIHost().State();
        m_w = s.width;
        m_h = s.height;
        glReadBuffer(GL_BACK);
        m_px = testsupport::ReadPixelsTopRowFirst(m_w, m_h);
    }
    /// The pixels of a colour in the rows [top, bottom) left of x = right, top row counted from the top.
    template <typename Pred>
    Span Find(int top, int bottom, int right, Pred is) const {
        Span span;
        for (int y = std::max(top, 0); y < std::min(bottom, m_h); ++y)
            for (int x = 0; x < std::min(right, m_w); ++x) {
                const size_t at = (static_cast<size_t>(y) * m_w + x) * 4;
                const uint8_t* c = &m_px[at];
                if (!is(c[0], c[1], c[2])) continue;
                // What the baseline frame already showed there is not counted.
                if (!m_base.empty() && is(m_base[at], m_base[at + 1], m_base[at + 2])) continue;
                ++span.count;
                span.left = std::min(span.left, x);
                span.right = std::max(span.right, x);
            }
        return span;
    }

    /// The pixels of a colour anywhere, with the box around them.
    template <typename Pred>
    Span Rows(Pred is, int& top, int& bottom) const {
        Span span;
        top = 1 << 20;
        bottom = -1;
        for (int y = 0; y < m_h; ++y) {
            const Span row = Find(y, y + 1, m_w, is);
            if (row.count == 0) continue;
            top = std::min(top, y);
            bottom = std::max(bottom, y);
            span.count += row.count;
            span.left = std::min(span.left, row.left);
            span.right = std::max(span.right, row.right);
        }
        return span;
    }

    int m_w = 0, m_h = 0;
    std::vector<uint8_t> m_px;
    /// A frame drawn before, whose pixels Find leaves out; empty for none.
    std::vector<uint8_t> m_base;
};

bool IsRed(int r, int g, int b) {
    return r > 150 && g < 80 && b < 80;
}
bool IsWhite(int r, int g, int b) {
    return r > 200 && g > 200 && b > 200;
}

TEST_F(ChatReadbackTest, LinesStampsAGameMastersLineAndTheFadingListWhileHidden) {
    platform::InstallEmbeddedStringTable();
    ASSERT_NE(EnterPlayingWorld(1), nullptr);
    CSimpleEngine& engine = *m_app->m_SimpleEngine;
    engine.CSimpleEngine::StartScene();
    CChatBox& box = engine.GetChatBox();
    GUI_MainGame& main = engine.GetMainGame();
    ASSERT_TRUE(main.IsShown(WINDOW_CHATBOX));
    GetGameData().GetTextureBank().m_StaffNames["Marrow[GM]"] = {1, "Marrow"};
    ASSERT_TRUE(GetAvatarPlateHost().IsGMNickname("Marrow"));

    // The newest line sits at the bottom of the message area, the one before it a line higher.
    GetConfigSettings().m_bCITimestamp = 0;
    box.AddChatMessage(0, "Marrow : hear me", kChatNoColour, "Marrow");
    box.AddChatMessage(7, "The gate is shut.", ChatColour(255, 0, 0, 255), "");
    const int lh = box.LineHeight();
    const int bottomRow = box.Bottom() - 32;
    Draw();
    const Span red = Find(bottomRow - 2, bottomRow + lh, box.Left() + 360, IsRed);
    EXPECT_GT(red.count, 20) << "the system line is not red at the bottom";
    EXPECT_EQ(Find(bottomRow - lh - 2, bottomRow - 2, box.Left() + 360, IsRed).count, 0);
    EXPECT_GT(Find(bottomRow - lh - 2, bottomRow - 2, box.Left() + 360, IsWhite).count, 20)
        << "the game master's line is not white above it";
    const int areaTop = box.Bottom() - box.ListHeight();
    EXPECT_EQ(Find(areaTop, bottomRow - lh - 2, box.Left() + 360, IsWhite).count +
                  Find(areaTop, bottomRow - lh - 2, box.Left() + 360, IsRed).count,
              0)
        << "nothing above the two lines";

    // With stamps on the first line of each message carries "[hh:mm]" in front: the red line grows.
    GetConfigSettings().m_bCITimestamp = 1;
    Draw();
    const Span stamped = Find(bottomRow - 2, bottomRow + lh, box.Left() + 360, IsRed);
    EXPECT_NEAR(stamped.left, red.left, 2) << "the stamp starts where the text did";
    EXPECT_GT(stamped.right, red.right + 20) << "no stamp in front of the line";
    GetConfigSettings().m_bCITimestamp = 0;

    // Hidden, the chat box draws nothing; its fading list shows the system line (a type-0 line is not
    // in it) near the top left.
    box.Close(false);
    ASSERT_FALSE(main.IsShown(WINDOW_CHATBOX));
    Draw();
    EXPECT_EQ(Find(bottomRow - lh - 2, bottomRow + lh, box.Left() + 360, IsRed).count, 0);
    // The fading list's place: from (10, 150) scaled, a line a row.
    const int fadeTop = ScaleY(150.0f) - 4, fadeBottom = ScaleY(150.0f) + 3 * lh, fadeRight = ScaleX(266.0f);
    const Span fading = Find(fadeTop, fadeBottom, fadeRight, IsRed);
    EXPECT_GT(fading.count, 20) << "no fading copy of the system line";
    EXPECT_EQ(Find(fadeTop, fadeBottom, fadeRight, IsWhite).count, 0) << "a chat line is no fading line";
    main.OpenWindow(WINDOW_CHATBOX);
    Draw();
    EXPECT_EQ(Find(fadeTop, fadeBottom, fadeRight, IsRed).count, 0)
        << "the fading list shows only while the box is hidden";
}

TEST_F(ChatReadbackTest, TheShoutQuestionHasTheNormalFrameAndAOneLineNoticeTheCompactOne) {
    platform::InstallEmbeddedStringTable();
    ASSERT_NE(EnterPlayingWorld(1), nullptr);
    // The question box's pictures in one green, so its frame shows where it lies; the windows take their
    // pictures when the scene starts.
    GetGameData().GetTextureBank().m_Textures["public_message.shd"] =
        texturetest::MakeSolidTexture4x4(0, 220, 0);
    CSimpleEngine& engine = *m_app->m_SimpleEngine;
    engine.CSimpleEngine::StartScene();
    CChatBox& box = engine.GetChatBox();
    const auto green = [](int r, int g, int b) { return g > 80 && r < 60 && b < 60; };

    // The other windows, drawn before the question, are left out; the error window that this world's
    // missing data files opened is closed first, being of the same pictures.
    engine.GetMainGame().ErrorBox().Close();
    Draw();
    m_base = m_px;
    box.AskShoutCost(CChatBox::kAskShout, "You must pay 100 Dien to send a shout message.  Proceed?", "hi");
    Draw();
    int top = 0, bottom = 0;
    const Span normal = Rows(green, top, bottom);
    ASSERT_GT(normal.count, 1000) << "no question frame";
    const int normalHeight = bottom - top + 1;
    EXPECT_NEAR(normalHeight, ScaleY(15.0f) * 2 + ScaleY(108.0f), 4);
    EXPECT_NEAR(normal.right - normal.left + 1, ScaleX(254.0f), 2);
    EXPECT_NEAR((normal.left + normal.right) / 2, m_w / 2, 4) << "centred";

    box.QuestionBox().SetMessage("The server goes down soon.", 0);
    ASSERT_TRUE(box.QuestionBox().IsCompact());
    Draw();
    const Span compact = Rows(green, top, bottom);
    ASSERT_GT(compact.count, 1000) << "no compact frame";
    EXPECT_NEAR(bottom - top + 1, ScaleY(62.0f), 2);
    EXPECT_NEAR(compact.right - compact.left + 1, ScaleX(287.0f), 2);
    EXPECT_LT(bottom - top + 1, normalHeight / 2);

    box.QuestionBox().Close();
    Draw();
    EXPECT_EQ(Rows(green, top, bottom).count, 0);
}

}  // namespace
