// Windows drawn on the demo data set's own pictures into a real GL context at the base size and read back:
// what the player sees of the actions menu's tooltips, the name change, the guild creation, the windows'
// close buttons, the store's page buttons and the small boxes' buttons on their frames.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "client/engine/draw_text.h"
#include "client/engine/gl_overlay.h"
#include "client/engine/texture.h"
#include "client/engine/texture_bank.h"
#include "client/windows/character/avatar_info_wnd.h"
#include "client/windows/character/point_dist_box.h"
#include "client/windows/character/skill_inventory.h"
#include "client/windows/community/avatar_relaction.h"
#include "client/windows/community/friend_list.h"
#include "client/windows/community/guild_create.h"
#include "client/windows/community/help_msg.h"
#include "client/windows/community/name_change_wnd.h"
#include "client/windows/community/party.h"
#include "client/windows/items/gamble_gift_interface.h"
#include "client/windows/items/gamble_interface.h"
#include "client/windows/items/store.h"
#include "platform/paths.h"
#include "platform/string_table.h"
#include "tests/client/engine/texture_test_support.h"
#include "tests/client/windows/community_gl_fixture.h"
#include "tests/support/demo_data.h"
#include "tests/support/gl_readback.h"
#include "tests/support/temp_dir.h"

namespace communitytest {
namespace {

class DemoPicturesGL : public CommunityGLTest {
protected:
    void SetUp() override {
        CommunityGLTest::SetUp();
        if (!m_window) return;
        LoadDemoPictures();
        gui.gameBank = &m_bank;
    }
    void TearDown() override {
        gui.gameBank = nullptr;
        CommunityGLTest::TearDown();
        platform::paths::SetDataRoot(m_oldRoot);
    }
    /// The interface pictures these windows name, read from the demo data set as the client reads them.
    void LoadDemoPictures() {
        static const char* const kNames[] = {"avatarRelaction-s.shd",
                                             "distribute_points01.shd",
                                             "distribute_points02.shd",
                                             "vs_title.shd",
                                             "guild_create.shd",
                                             "guild_create_noblend.shd",
                                             "close.shd",
                                             "store01.shd",
                                             "store02.shd",
                                             "party_title.shd",
                                             "party_line.shd",
                                             "party_line2.shd",
                                             "party_hp_gage.shd",
                                             "party_hp_light.shd",
                                             "party_leave.shd",
                                             "vs3.shd",
                                             "vs4.shd",
                                             "guild_info.shd",
                                             "guild_info_noblend.shd",
                                             "itemupgrade01.shd"};
        for (const char* name : kNames) {
            const std::string path = std::string("Interface/") + name;
            m_files.Write(path, testsupport::DemoDataSet().at(path));
        }
        platform::paths::SetDataRoot(m_files.path());
        for (const char* name : kNames) {
            auto picture = std::make_unique<CTexture>();
            ASSERT_TRUE(picture->Load(std::string("Interface/") + name)) << name;
            std::string key = name;
            std::transform(key.begin(), key.end(), key.begin(),
                           [](unsigned char c) { return std::tolower(c); });
            m_bank.m_Textures[key] = std::move(picture);
        }
    }
    template <class Window>
    void Draw(Window& window) {
        glClearColor(0.5f, 0.5f, 0.5f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        GetOverlay2D().BeginOrtho2D(false);
        window.OnDraw();
        GetOverlay2D().EndOrtho2D();
        m_px = testsupport::ReadPixelsTopRowFirst(kW, kH);
    }
    const uint8_t* At(int x, int y) const {
        return &m_px[(static_cast<size_t>(y) * kW + static_cast<size_t>(x)) * 4];
    }
    /// Pixels of the rectangle that are nearly white: the windows' text.
    int Light(int left, int top, int w, int h) const {
        int n = 0;
        for (int y = std::max(0, top); y < std::min(kH, top + h); ++y)
            for (int x = std::max(0, left); x < std::min(kW, left + w); ++x) {
                const uint8_t* p = At(x, y);
                if (p[0] > 200 && p[1] > 200 && p[2] > 200) ++n;
            }
        return n;
    }
    /// The smallest rectangle around the nearly white pixels of an area (left, top, right, bottom); empty
    /// (right <= left) when there are none.
    std::array<int, 4> LightBounds(int left, int top, int w, int h) const {
        std::array<int, 4> box{left + w, top + h, left, top};
        for (int y = top; y < top + h; ++y)
            for (int x = left; x < left + w; ++x) {
                const uint8_t* p = At(x, y);
                if (p[0] > 200 && p[1] > 200 && p[2] > 200)
                    box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x + 1),
                           std::max(box[3], y + 1)};
            }
        return box;
    }
    /// Pixels of the rectangle in a clear red: an HP gauge.
    int Red(int left, int top, int w, int h) const {
        int n = 0;
        for (int y = top; y < top + h; ++y)
            for (int x = left; x < left + w; ++x) {
                const uint8_t* p = At(x, y);
                if (p[0] > p[1] + 60 && p[0] > p[2] + 60) ++n;
            }
        return n;
    }
    int Brightness(int x, int y) const {
        const uint8_t* p = At(x, y);
        return p[0] + p[1] + p[2];
    }

    testsupport::TempDir m_files;
    CTextureBank m_bank;
    std::filesystem::path m_oldRoot = platform::paths::DataRoot();
    std::vector<uint8_t> m_px;
};

// Each action button under the pointer shows its tooltip: the box with its words in it, right of the
// pointer.
TEST_F(DemoPicturesGL, TheActionMenusTooltipsShowTheirWords) {
    CAvatarRelaction& menu = *main.WindowOf<CAvatarRelaction>();
    menu.Create();
    menu.SetPosition(300, 200);
    menu.Open();
    for (const CAvatarRelaction::Button button :
         {CAvatarRelaction::kTrade, CAvatarRelaction::kWhisper, CAvatarRelaction::kParty,
          CAvatarRelaction::kDuel, CAvatarRelaction::kFriend}) {
        SCOPED_TRACE(button);
        const GUIPoint at = menu.m_Buttons[button].GetRectPos();
        gui.m_State.mouseX = at.x + 16;
        gui.m_State.mouseY = at.y + 16;
        Draw(menu);
        const auto [w, h] = menu.m_Buttons[button].m_HelpMsg.GetSize();
        ASSERT_GT(w, 0);
        EXPECT_GT(Light(at.x + 16 + 30, at.y + 16, w, h), 8) << "the tooltip box holds no words";
    }
    menu.Close(false);
}

// The name typed stands in the box's field, not at the pointer; the frames show the window whole, its edge
// closing it at the bottom, and none of the sheet's button looks inside it.
TEST_F(DemoPicturesGL, TheNameChangeShowsTheTypedNameInItsFieldInsideItsWholeFrame) {
    CNameChangeWnd& rename = *main.WindowOf<CNameChangeWnd>();
    rename.Create();
    rename.SetItemIndex(12);
    rename.Open();
    rename.m_NameBox.SetFocus(false, 101);
    rename.TakeInput("Aldricson");
    gui.m_State.mouseX = 60;
    gui.m_State.mouseY = 700;
    Draw(rename);
    const int left = (kW - CNameChangeWnd::kWidth) / 2, top = (kH - CNameChangeWnd::kHeight) / 2;
    const GUIPoint box = rename.m_NameBox.GetRectPos();
    const GUIPoint boxSize = rename.m_NameBox.GetRectSize();
    EXPECT_GT(Light(box.x, box.y, boxSize.x, boxSize.y), 10) << "the name is not in its box";
    EXPECT_EQ(Light(30, 670, 200, 60), 0) << "something is written at the pointer";
    // The frame's gold edge runs along the window's bottom and right.
    for (const auto& [x, y] : {std::pair{left + 40, top + CNameChangeWnd::kHeight - 2},
                               {left + CNameChangeWnd::kWidth - 2, top + 50}}) {
        const uint8_t* p = At(x, y);
        EXPECT_TRUE(p[0] > 140 && p[1] > 110 && p[2] < 120 && p[0] > p[2] + 50)
            << x << "," << y << ": " << int{p[0]} << " " << int{p[1]} << " " << int{p[2]};
    }
    // The field and the button stand apart, inside the window.
    const GUIPoint confirm = rename.m_ConfirmButton.GetRectPos();
    EXPECT_GE(confirm.y, box.y + boxSize.y);
    EXPECT_LE(confirm.y + rename.m_ConfirmButton.GetRectSize().y, top + CNameChangeWnd::kHeight);
    rename.Close(false);
}

// The guild creation shows the name and password fields the player types into: darker than the body around
// them.
TEST_F(DemoPicturesGL, TheGuildCreationShowsItsNameAndPasswordFields) {
    CGuildCreate& create = *main.WindowOf<CGuildCreate>();
    create.Create();
    create.OpenMode(true, 0);
    gui.m_State.mouseX = 60;
    gui.m_State.mouseY = 700;
    Draw(create);
    const int left = (kW - CGuildCreate::kWidth) / 2, top = (kH - CGuildCreate::kHeight) / 2;
    const int body = Brightness(left + CGuildCreate::kWidth / 2, top + 120);
    for (const int fieldTop : {80, 150}) {
        SCOPED_TRACE(fieldTop);
        EXPECT_LT(Brightness(left + CGuildCreate::kWidth / 2, top + fieldTop + 10), body - 45);
        EXPECT_LT(Brightness(left + 30, top + fieldTop + 10), body - 45);
    }
    // The name's help, under the pointer on the name box, wraps inside the window.
    gui.m_State.mouseX = left + 40;
    gui.m_State.mouseY = top + 90;
    Draw(create);
    EXPECT_GT(Light(left, top + 215, CGuildCreate::kWidth, 50), 30) << "no help line";
    EXPECT_EQ(Light(left + CGuildCreate::kWidth, top + 200, 300, 80), 0) << "the help runs out of the window";
    create.Close(false);
}

// The skill book's close button shows the close picture's look, whose mark stands in its middle, as every
// window's close button does.
TEST_F(DemoPicturesGL, TheSkillBooksCloseButtonShowsTheClosePicturesMark) {
    SkillInventory& book = *main.WindowOf<SkillInventory>();
    book.Create();
    book.Show(false);
    ASSERT_TRUE(book.IsShow());
    gui.m_State.mouseX = 60;
    gui.m_State.mouseY = 700;
    Draw(book);
    // The book's default place at the base size, its close button at the right end of the title bar.
    const int left = kW - 221 - 253 - 7 * 32, top = 215 + 64;
    const uint8_t* mark = At(left + 7 * 32 - 42 + 21, top + 2 + 9);
    EXPECT_TRUE(mark[0] > 150 && mark[1] < 110 && mark[2] < 110)
        << int{mark[0]} << " " << int{mark[1]} << " " << int{mark[2]};
    book.Close(false);
}

// Every window's close button cuts the looks of the one close picture all windows share, so its middle
// shows that picture's mark; a cut of another size shows a corner of the picture instead.
TEST_F(DemoPicturesGL, EveryCloseButtonShowsTheClosePicturesMark) {
    struct Case {
        const char* window;
        // Builds and shows the window and answers its close button.
        std::function<CLogInButton&()> open;
        std::function<void()> draw;
        std::function<void()> close;
    };
    CHelpMsg& help = *main.WindowOf<CHelpMsg>();
    CGambleInterface& lottery = *main.WindowOf<CGambleInterface>();
    CGambleGiftInterface& gift = *main.WindowOf<CGambleGiftInterface>();
    CNameChangeWnd& rename = *main.WindowOf<CNameChangeWnd>();
    CAvatarInfoWnd& info = *main.WindowOf<CAvatarInfoWnd>();
    CPointDistBox& points = info.PointBox();
    const Case cases[] = {
        {"help",
         [&]() -> CLogInButton& {
             help.Create();
             help.Open();
             return help.m_CloseButton;
         },
         [&] { Draw(help); }, [&] { help.Close(false); }},
        {"lottery",
         [&]() -> CLogInButton& {
             lottery.Create();
             lottery.Show();
             return lottery.CloseButton();
         },
         [&] { Draw(lottery); }, [&] { lottery.Close(false); }},
        {"gift gamble",
         [&]() -> CLogInButton& {
             gift.Create();
             gift.Show();
             return gift.CloseButton();
         },
         [&] { Draw(gift); }, [&] { gift.Close(false); }},
        {"name change",
         [&]() -> CLogInButton& {
             rename.Create();
             rename.SetItemIndex(12);
             rename.Open();
             return rename.m_CloseButton;
         },
         [&] { Draw(rename); }, [&] { rename.Close(false); }},
        {"point box",
         [&]() -> CLogInButton& {
             info.Create();
             points.SetPosition(300, 200);
             points.Show();
             return points.CancelButton();
         },
         [&] { Draw(points); }, [&] { points.Close(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        CLogInButton& button = c.open();
        gui.m_State.mouseX = 60;
        gui.m_State.mouseY = 700;
        c.draw();
        const GUIPoint at = button.GetRectPos();
        const GUIPoint size = button.GetRectSize();
        ASSERT_GT(size.x, 0);
        const uint8_t* mark = At(at.x + size.x / 2, at.y + size.y / 2);
        EXPECT_TRUE(mark[0] > 150 && mark[1] < 110 && mark[2] < 110)
            << int{mark[0]} << " " << int{mark[1]} << " " << int{mark[2]};
        c.close();
    }
}

// The store's page buttons, up at the top of its goods and down at their bottom, show an arrow on a face in
// an edge, not a plain square: a tenth of the button at least stands out from its most common colour.
TEST_F(DemoPicturesGL, TheStoresPageButtonsShowTheirArrows) {
    CStore& store = *main.WindowOf<CStore>();
    store.Create();
    store.Show();
    ASSERT_TRUE(store.IsShow());
    gui.m_State.mouseX = 60;
    gui.m_State.mouseY = 700;
    Draw(store);
    for (const auto& [name, button] :
         {std::pair{"previous page", &store.PrevPageButton()}, {"next page", &store.NextPageButton()}}) {
        SCOPED_TRACE(name);
        const GUIPoint at = button->GetRectPos();
        const GUIPoint size = button->GetRectSize();
        ASSERT_GT(size.x * size.y, 0);
        std::map<std::tuple<int, int, int>, int> counts;
        for (int y = at.y; y < at.y + size.y; ++y)
            for (int x = at.x; x < at.x + size.x; ++x) ++counts[{At(x, y)[0], At(x, y)[1], At(x, y)[2]}];
        const auto most = std::max_element(counts.begin(), counts.end(),
                                           [](const auto& a, const auto& b) { return a.second < b.second; });
        const auto [r0, g0, b0] = most->first;
        int marked = 0;
        for (const auto& [colour, n] : counts) {
            const auto [r, g, b] = colour;
            if (std::abs(r - r0) + std::abs(g - g0) + std::abs(b - b0) > 90) marked += n;
        }
        EXPECT_GE(marked * 10, size.x * size.y) << marked << " of " << size.x * size.y << " pixels stand out";
    }
    store.Close(false);
}

// Each member's line shows its HP gauge and its level and name, the gauge clear of the words: no red lies
// inside the box around either text.
TEST_F(DemoPicturesGL, ThePartysHPGaugesRunClearOfTheMembersNames) {
    CParty& party = *main.WindowOf<CParty>();
    party.Create();
    std::vector<CPartyMember> members{Member(42, "Orla", 80.0f, 100.0f), Member(7, "Tamsin", 100.0f, 100.0f)};
    party.SetMemberList(members);
    ASSERT_TRUE(party.IsShow());
    gui.m_State.mouseX = 60;
    gui.m_State.mouseY = 700;
    Draw(party);
    for (int line = 1; line <= 2; ++line) {
        SCOPED_TRACE(line);
        const int top = party.Y() + 23 * line;
        EXPECT_GT(Red(party.X(), top, party.Width(), 22), 60) << "no gauge";
        for (const auto& [from, to] : {std::pair{8, 48}, std::pair{48, 173}}) {
            const std::array<int, 4> words = LightBounds(party.X() + from, top, to - from, 22);
            ASSERT_GT(words[2], words[0]) << "no words from " << from;
            EXPECT_EQ(Red(words[0], words[1], words[2] - words[0], words[3] - words[1]), 0)
                << "the gauge runs through the words from " << from;
        }
    }
    party.ClearParty();
    party.Close(false);
}

// The friend list reads as finished: its title over the shared strip, an online friend's name and place in
// white, the row's whisper and delete buttons as pictures, the page arrows beside the page label.
TEST_F(DemoPicturesGL, TheFriendListShowsItsTitleButtonsAndArrows) {
    CFriendlist& list = *main.WindowOf<CFriendlist>();
    list.Create();
    struct_Friend_List record;
    record.m_nID = 5;
    record.m_strName = "Tamsin";
    ASSERT_TRUE(list.AddFriend(record, 0));
    CFriendEntry* entry = list.FindFriend("Tamsin", 0);
    ASSERT_NE(entry, nullptr);
    entry->m_bOnline = true;
    list.Open();
    gui.m_State.mouseX = 60;
    gui.m_State.mouseY = 700;
    Draw(list);
    EXPECT_GT(Light(list.X(), list.Y(), CFriendlist::kWidth - 42, 22), 20) << "no title";
    const int row = list.RowY(0);
    EXPECT_GT(Light(list.X() + 36, row, 90, 20), 5) << "the online friend's name is not white";
    const FriendRow& friendRow = list.List(0)[0];
    for (const CLogInButton* button : {&friendRow.whisperButton, &friendRow.deleteButton}) {
        const GUIPoint at = button->GetRectPos(), size = button->GetRectSize();
        EXPECT_GT(Light(at.x, at.y, size.x, size.y), 6) << "a plain button at " << at.x;
    }
    // The friend's place ends before the whisper button: the button shows no more of the words than with
    // no place written.
    ASSERT_TRUE(platform::InstallEmbeddedStringTable());
    const GUIPoint whisper = friendRow.whisperButton.GetRectPos(),
                   whisperSize = friendRow.whisperButton.GetRectSize();
    entry->m_nWorldID = 11;
    ASSERT_EQ(CFriendlist::StatusText(*entry), "(Rian village)");
    Draw(list);
    const int withPlace = Light(whisper.x, whisper.y, whisperSize.x, whisperSize.y);
    EXPECT_GT(Light(list.X() + 96, row, whisper.x - list.X() - 96, 20), 10) << "no place written";
    entry->m_nWorldID = -1;
    Draw(list);
    EXPECT_EQ(withPlace, Light(whisper.x, whisper.y, whisperSize.x, whisperSize.y))
        << "the place runs onto the button";
    platform::UninstallStringTable();
    for (const CLogInButton* arrow : {&list.m_PrevButton, &list.m_NextButton}) {
        const GUIPoint at = arrow->GetRectPos(), size = arrow->GetRectSize();
        int gold = 0;
        for (int y = at.y; y < at.y + size.y; ++y)
            for (int x = at.x; x < at.x + size.x; ++x) {
                const uint8_t* p = At(x, y);
                gold += p[0] > 170 && p[1] > 140 && p[2] < 130;
            }
        EXPECT_GT(gold, size.x * size.y / 4) << "no arrow at " << at.x;
    }
    list.Close(false);
}

// The small boxes drawn on the shared number-box sheet show a button face in their frame where the cut of
// the frame holds the Confirm button's normal look; each box's Confirm button stands on that face, so the
// player sees one button, not the button beside the face.
TEST_F(DemoPicturesGL, TheSmallBoxesConfirmButtonsStandOnTheFaceTheirFrameShows) {
    struct Case {
        const char* box;
        CLogInButton* confirm;
        int left, top, width, height;
    };
    CNameChangeWnd& rename = *main.WindowOf<CNameChangeWnd>();
    rename.Create();
    rename.SetItemIndex(12);
    rename.Open();
    CAvatarInfoWnd& info = *main.WindowOf<CAvatarInfoWnd>();
    info.Create();
    CPointDistBox& points = info.PointBox();
    points.SetPosition(300, 200);
    const Case cases[] = {
        {"name change", &rename.m_ConfirmButton, (kW - CNameChangeWnd::kWidth) / 2,
         (kH - CNameChangeWnd::kHeight) / 2, CNameChangeWnd::kWidth, CNameChangeWnd::kHeight},
        {"point box", &points.ConfirmButton(), 300, 200, CPointDistBox::kWidth, CPointDistBox::kHeight},
    };
    // Both boxes show the top-left 704 x 392 of the sheet over their whole frame.
    constexpr float kCutW = 704.0f, kCutH = 392.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        const CLogInButton& b = *c.confirm;
        ASSERT_GT(b.m_nButtonTexWidth, 0) << "the sheet is not loaded";
        // The normal look's corner and size in the sheet's pixels (v counts up from the bottom row).
        const float lookX = b.m_UV[0][0] * static_cast<float>(b.m_nButtonTexWidth);
        const float lookY = (1.0f - b.m_UV[0][1]) * static_cast<float>(b.m_nButtonTexHeight);
        const float lookW = (b.m_UV[0][2] - b.m_UV[0][0]) * static_cast<float>(b.m_nButtonTexWidth);
        const float lookH = (b.m_UV[0][1] - b.m_UV[0][3]) * static_cast<float>(b.m_nButtonTexHeight);
        const GUIPoint at = b.GetRectPos();
        const GUIPoint size = b.GetRectSize();
        EXPECT_NEAR(at.x, c.left + lookX * static_cast<float>(c.width) / kCutW, 1.0f);
        EXPECT_NEAR(at.y, c.top + lookY * static_cast<float>(c.height) / kCutH, 1.0f);
        EXPECT_NEAR(size.x, lookW * static_cast<float>(c.width) / kCutW, 1.0f);
        EXPECT_NEAR(size.y, lookH * static_cast<float>(c.height) / kCutH, 1.0f);
    }
    rename.Close(false);
}

}  // namespace
}  // namespace communitytest
