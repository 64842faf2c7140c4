// The chat box drawn by the window manager's interface pass in the application's window, read back: its
// lines with and without stamps, a game master's line, and the fading list that stands in for it while
// it is hidden.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "client/app/corvane.h"
#include "client/app/simple_engine.h"
#include "client/base/chat_type.h"
#include "client/base/config_settings.h"
#include "client/base/rgba.h"
#include "client/engine/gl_overlay.h"
#include "client/engine/texture_bank.h"
#include "client/gui/console_input.h"
#include "client/gui/gui_host.h"
#include "client/session/chat_host.h"
#include "client/windows/character/ui_item_buff_wnd.h"
#include "client/windows/community/chat_box.h"
#include "client/world/avatar_host.h"
#include "client/world/game_data.h"
#include "platform/string_table.h"
#include "platform/win_messages.h"
#include "tests/client/app/app_fixture.h"
#include "tests/client/app/interface_readback.h"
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
        m_px = clienttest::DrawInterfaceOverBlack(m_app->GameScreen().GetMainGame());
        const GUIState& s = GetGUIHost().State();
        m_w = s.width;
        m_h = s.height;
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

/// The chat box's sheet with each piece in a colour of its own, rows stored bottom-up as the pictures are.
std::unique_ptr<CTexture> MakeChatSheet() {
    constexpr int kW = 2048, kH = 256;
    std::vector<uint8_t> px(static_cast<size_t>(kW) * kH * 4, 0);
    const auto fill = [&](int x, int y, int w, int h, uint8_t r, uint8_t g, uint8_t b) {
        for (int yy = y; yy < y + h; ++yy)
            for (int xx = x; xx < x + w; ++xx) {
                uint8_t* p = &px[(static_cast<size_t>(kH - 1 - yy) * kW + xx) * 4];
                p[0] = r;
                p[1] = g;
                p[2] = b;
                p[3] = 255;
            }
    };
    fill(0, 0, 512, 20, 0, 0, 220);         // header
    fill(0, 24, 512, 24, 0, 160, 160);      // input row
    fill(0, 52, 256, 16, 70, 70, 70);       // input box back
    fill(1440, 0, 11, 128, 0, 200, 0);      // scroll track
    fill(1456, 0, 16, 16, 230, 230, 0);     // resize handle
    fill(0, 72, 96, 20, 130, 0, 170);       // tab, normal and over
    fill(96, 72, 47, 20, 240, 120, 0);      // tab, pressed
    fill(144, 72, 48, 16, 200, 0, 0);       // close button
    fill(192, 72, 84, 20, 200, 0, 200);     // open and close tabs
    fill(280, 72, 132, 20, 0, 200, 255);    // Send
    fill(1392, 0, 44, 188, 150, 150, 150);  // scroll buttons
    fill(1400, 192, 28, 4, 255, 120, 200);  // thumb
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kW, kH, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    auto texture = std::make_unique<CTexture>();
    texture->m_Frames.resize(1);
    texture->m_Frames[0].m_Texture = GetEngineHost().GetRenderContext().AdoptTexture(id);
    texture->m_nFrameCount = 1;
    texture->m_nWidth = kW;
    texture->m_nHeight = kH;
    return texture;
}

bool IsRed(int r, int g, int b) {
    return r > 150 && g < 80 && b < 80;
}
bool IsWhite(int r, int g, int b) {
    return r > 200 && g > 200 && b > 200;
}

TEST_F(ChatReadbackTest, LinesStampsAGameMastersLineAndTheFadingListWhileHidden) {
    platform::InstallEmbeddedStringTable();
    ASSERT_NE(EnterPlayingWorld(1), nullptr);
    CSimpleEngine& engine = m_app->GameScreen();
    engine.CSimpleEngine::StartScene();
    CChatBox& box = engine.GetChatBox();
    GUI_MainGame& main = engine.GetMainGame();
    ASSERT_TRUE(main.IsShown(WINDOW_CHATBOX));
    GetGameData().GetTextureBank().m_StaffNames["Marrow[GM]"] = {1, "Marrow"};
    ASSERT_TRUE(GetAvatarPlateHost().IsGMNickname("Marrow"));

    // The newest line sits at the bottom of the message area, the one before it a line higher.
    GetConfigSettings().m_bCITimestamp = 0;
    box.AddChatMessage(ChatType::kNormal, "Marrow : hear me", std::nullopt, "Marrow");
    box.AddChatMessage(ChatType::kSystem, "The gate is shut.", Rgba{255, 0, 0, 255}, "");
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
    CSimpleEngine& engine = m_app->GameScreen();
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

// While the chat box is hidden its fading lines start right of the buff strip's icons beside them: the
// strip, drawn after the lines, would hide their first words.
TEST_F(ChatReadbackTest, TheFadingLinesStartRightOfTheBuffStripsIcons) {
    platform::InstallEmbeddedStringTable();
    ASSERT_NE(EnterPlayingWorld(1), nullptr);
    GetGameData().GetTextureBank().m_Textures["UI_Buffer_img.shd"] =
        texturetest::MakeSolidTexture4x4(0, 0, 160);
    CSimpleEngine& engine = m_app->GameScreen();
    engine.CSimpleEngine::StartScene();
    engine.GetMainGame().ErrorBox().Close();
    CChatBox& box = engine.GetChatBox();
    box.Close(false);
    GetConfigSettings().m_bCITimestamp = 0;
    box.AddChatMessage(ChatType::kSystem, "The gate is shut.", Rgba{255, 0, 0, 255}, "");
    const int lh = box.LineHeight();
    const int top = ScaleY(150.0f) - 4, bottom = ScaleY(150.0f) + 3 * lh;
    Draw();
    const Span alone = Find(top, bottom, m_w, IsRed);
    ASSERT_GT(alone.count, 20);
    EXPECT_LE(alone.left, ScaleX(10.0f) + 8) << "without icons beside it the line keeps its place";

    // Two used scrolls: the strip's second row stands beside the line.
    CUIItemBuffWnd& strip = *engine.GetMainGame().WindowOf<CUIItemBuffWnd>();
    TItem scroll;
    scroll.SetItemID(321001);
    strip.SetBuffItem(31, 23, 321001, scroll);
    strip.SetBuffItem(32, 24, 321001, scroll);
    const int icons = strip.IconsRightIn(top, bottom);
    ASSERT_GT(icons, ScaleX(30.0f));
    Draw();
    const Span beside = Find(top, bottom, m_w, IsRed);
    EXPECT_EQ(beside.count, alone.count) << "the icons hide part of the line";
    EXPECT_GE(beside.left, icons);
}

TEST_F(ChatReadbackTest, FrameTabsInputBoxesAndScrollBarFollowTheBoxsState) {
    platform::InstallEmbeddedStringTable();
    ASSERT_NE(EnterPlayingWorld(1), nullptr);
    GetGameData().GetTextureBank().m_Textures["chat_total.shd"] = MakeChatSheet();
    CSimpleEngine& engine = m_app->GameScreen();
    engine.CSimpleEngine::StartScene();
    engine.GetMainGame().ErrorBox().Close();
    CChatBox& box = engine.GetChatBox();
    ASSERT_TRUE(engine.GetMainGame().IsShown(WINDOW_CHATBOX));
    // The mouse away from the box, so no button shows its hover look.
    m_app->m_nMouseX = GetGUIHost().State().width - 5;
    m_app->m_nMouseY = 5;
    for (int i = 0; i < 40; ++i)
        box.AddChatMessage(ChatType::kSystem, "line " + std::to_string(i), std::nullopt, "");

    const auto colour = [](int r0, int g0, int b0) {
        return [=](int r, int g, int b) {
            return std::abs(r - r0) < 12 && std::abs(g - g0) < 12 && std::abs(b - b0) < 12;
        };
    };
    const auto pressedTab = colour(240, 120, 0), normalTab = colour(130, 0, 170), header = colour(0, 0, 220);
    const auto inputRow = colour(0, 160, 160), fieldBack = colour(70, 70, 70), send = colour(0, 200, 255);
    const auto track = colour(0, 200, 0), thumb = colour(255, 120, 200), toggle = colour(200, 0, 200);
    const auto close = colour(200, 0, 0);
    const int left = box.Left(), right = box.Left() + box.Width(), top = box.Bottom() - box.ListHeight();
    const int headerTop = top - ScaleY(20.0f);
    const int tab = ScaleX(47.0f), tabsLeft = left + ScaleX(14.0f);
    const auto inTab = [&](int i, auto is) {
        return Find(headerTop, top, tabsLeft + (i + 1) * tab, is).count -
               Find(headerTop, top, tabsLeft + i * tab, is).count;
    };

    Draw();
    // The header carries the four tabs, the current one (normal chat) pressed, the close-tabs button, the
    // close button and the resize handle; the title bar shows the header itself.
    EXPECT_GT(inTab(0, pressedTab), 100);
    for (int i = 1; i < 4; ++i) EXPECT_GT(inTab(i, normalTab), 100) << i;
    EXPECT_GT(Find(headerTop, top, right, header).count, 100);
    EXPECT_GT(Find(headerTop, top, tabsLeft + 4 * tab + ScaleX(14.0f), toggle).count, 50);
    EXPECT_GT(Find(headerTop, top, right, close).count, 50);
    EXPECT_GT(Find(headerTop, top, tabsLeft + 4 * tab, IsWhite).count, 40) << "no tab labels";
    // The input row below the message area: its back, two input boxes and Send at the right.
    const int rowBottom = box.Bottom() + box.InputHeight();
    EXPECT_GT(Find(box.Bottom(), rowBottom, right, inputRow).count, 200);
    EXPECT_GT(Find(box.Bottom(), rowBottom, left + ScaleX(100.0f), fieldBack).count, 200) << "whisper box";
    EXPECT_GT(Find(box.Bottom(), rowBottom, right - ScaleX(60.0f), fieldBack).count -
                  Find(box.Bottom(), rowBottom, left + ScaleX(100.0f), fieldBack).count,
              400)
        << "message box";
    const Span sendSpan = Find(box.Bottom(), rowBottom, right, send);
    EXPECT_GT(sendSpan.count, 200);
    EXPECT_GT(sendSpan.left, right - ScaleX(60.0f));
    // The scroll bar along the left edge: at the newest line the thumb sits at the track's bottom.
    EXPECT_GT(Find(top, box.Bottom(), left + 13, track).count, 20);
    // The thumb's rows in the scroll bar's column (the message list at the top shares its picture).
    int thumbTop = 0, thumbBottom = 0;
    const auto thumbRows = [&] {
        int count = 0;
        thumbTop = 1 << 20;
        thumbBottom = -1;
        for (int y = top; y < box.Bottom(); ++y) {
            const int n = Find(y, y + 1, left + 13, thumb).count;
            if (n == 0) continue;
            count += n;
            thumbTop = std::min(thumbTop, y);
            thumbBottom = std::max(thumbBottom, y);
        }
        return count;
    };
    ASSERT_GT(thumbRows(), 20);
    EXPECT_NEAR(thumbBottom, box.Bottom() - 22, 2);
    // Nothing typed: the message box shows no text.
    EXPECT_EQ(Find(box.Bottom(), rowBottom, right - ScaleX(60.0f), IsWhite).count, 0);

    // Scrolled to the oldest lines the thumb goes to the top; another mode presses its own tab; typed
    // text shows in the message box.
    for (int i = 0; i < 40; ++i) box.ScrollUp();
    box.SetChatMode(2);
    box.StartChatInput("");
    m_app->m_pConsoleInput->SetString("hello");
    Draw();
    ASSERT_GT(thumbRows(), 20);
    EXPECT_NEAR(thumbTop, top + 22, 2);
    EXPECT_GT(inTab(2, pressedTab), 100);
    EXPECT_EQ(inTab(0, pressedTab), 0);
    EXPECT_EQ(box.TypedMessage(), "hello") << "the box mirrors the text-input line";
    EXPECT_GT(Find(box.Bottom(), rowBottom, right - ScaleX(60.0f), IsWhite).count, 20) << "no typed text";

    // Up, read from the application's key state while the box is drawn, brings the last sent line back.
    box.AddMessageHistory("older line");
    m_app->m_KeyState.OnKeyDown(VK_UP);  // the frame makes it this frame's key
    Draw();
    EXPECT_STREQ(m_app->m_pConsoleInput->GetInputText(), "older line");
    EXPECT_EQ(box.TypedMessage(), "older line");
    EXPECT_FALSE(m_app->m_KeyState.IsKeyMessage(VK_UP)) << "the key is the chat box's";

    // With the tab bar closed only the open-tabs button is left of the title bar.
    ASSERT_TRUE(box.Click(tabsLeft + 4 * tab + 3, headerTop + 5));
    EXPECT_FALSE(box.TabsOpen());
    Draw();
    EXPECT_EQ(Find(headerTop, top, right, pressedTab).count + Find(headerTop, top, right, normalTab).count,
              0);
    const Span openTabs = Find(headerTop, top, right, toggle);
    EXPECT_GT(openTabs.count, 50);
    EXPECT_LT(openTabs.right, tabsLeft + ScaleX(14.0f) + 1);
    box.Click(tabsLeft + 3, headerTop + 5);
    box.EndChatInput();
    m_app->m_pConsoleInput->ClearText();
}

}  // namespace
