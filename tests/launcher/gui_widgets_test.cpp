#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "launcher/art.h"
#include "launcher/button.h"
#include "launcher/news_box.h"
#include "launcher/scroll_bar.h"
#include "tests/launcher/gui_test_helpers.h"
#include "tests/support/checked_access.h"
#include "tests/support/recording_url_opener.h"

namespace {

using launchertest::CountNear;
using launchertest::OffscreenContext;
using tellwyn::NewsFeed;
using tellwyn::NewsItem;

using launchertest::kWhite;
constexpr SDL_Color kIconInk{0xFF, 0xF4, 0xD6, 255};

tellwyn::Button StartButton(tellwyn::SDLClass* ctx, int icon = tellwyn::kArtIconStart) {
    return tellwyn::Button(ctx, 68, 622, 205, 75, "Start", tellwyn::kActionStart, tellwyn::kArtButtonNormal,
                           tellwyn::kArtButtonHover, tellwyn::kArtButtonPressed, icon);
}

NewsItem Item(const std::string& title, const std::string& slug = "") {
    NewsItem item;
    item.title = title;
    item.slug = slug;
    item.content = "Content of " + title;
    item.date = "5/11/2023";
    return item;
}

NewsFeed Feed(std::vector<NewsItem> items, bool ok = true) {
    NewsFeed feed;
    feed.items = std::move(items);
    feed.ok = ok;
    return feed;
}

std::string Title(const tellwyn::CNewsWidget& card) {
    return card.Item() ? card.Item()->title : std::string("<none>");
}

TEST(GuiButton, HitTestCountsTheRightAndBottomEdgesAsInside) {
    OffscreenContext off;
    auto button = StartButton(off.ctx());
    const struct {
        int x, y;
        bool inside;
    } cases[] = {{68, 622, true},   {273, 697, true}, {170, 650, true}, {274, 697, false},
                 {273, 698, false}, {67, 650, false}, {170, 621, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(button.HitTest(c.x, c.y), c.inside) << c.x << "," << c.y;
        EXPECT_EQ(button.IsHovered(), c.inside);
    }
}

TEST(GuiButton, ClickNeedsPressAndReleaseOverTheButton) {
    OffscreenContext off;
    auto button = StartButton(off.ctx());
    ASSERT_TRUE(button.HitTest(100, 650));
    EXPECT_FALSE(button.OnMouseButton(1, true, 100, 650, false));
    EXPECT_TRUE(button.IsPressed());
    EXPECT_TRUE(button.IsArmed());
    EXPECT_TRUE(button.OnMouseButton(1, false, 100, 650, false));
    EXPECT_FALSE(button.IsPressed());

    // Press, move away, release elsewhere: no click, and the normal look comes back.
    off.Clear({0, 0, 0, 255});
    button.HitTest(0, 0);
    button.Draw();
    const SDL_Color normal = off.Pixel(80, 630);
    button.HitTest(100, 650);
    button.OnMouseButton(3, true, 100, 650, false);
    button.HitTest(10, 10);
    EXPECT_FALSE(button.OnMouseButton(3, false, 10, 10, true));
    EXPECT_FALSE(button.IsPressed());
    EXPECT_FALSE(button.IsArmed());
    off.Clear({0, 0, 0, 255});
    button.Draw();
    const SDL_Color after = off.Pixel(80, 630);
    EXPECT_EQ(std::tie(normal.r, normal.g, normal.b), std::tie(after.r, after.g, after.b));
}

TEST(GuiButton, FacesAndIcon) {
    OffscreenContext off;
    auto withIcon = StartButton(off.ctx());
    auto noIcon = StartButton(off.ctx(), 0);
    const SDL_Rect centre{68 + 40, 622 + 15, 125, 45};

    off.Clear({0, 0, 0, 255});
    noIcon.Draw();
    EXPECT_EQ(CountNear(off.surface(), centre, kIconInk, 30), 0);
    const SDL_Color normal = off.Pixel(80, 660);

    off.Clear({0, 0, 0, 255});
    withIcon.Draw();
    EXPECT_GT(CountNear(off.surface(), centre, kIconInk, 30), 50);

    // Hovered, and pressed while hovered, each look different from the normal face.
    off.Clear({0, 0, 0, 255});
    noIcon.HitTest(100, 650);
    noIcon.Draw();
    const SDL_Color hover = off.Pixel(80, 660);
    noIcon.OnMouseButton(1, true, 100, 650, false);
    off.Clear({0, 0, 0, 255});
    noIcon.Draw();
    const SDL_Color pressed = off.Pixel(80, 660);
    EXPECT_NE(std::tie(normal.r, normal.g, normal.b), std::tie(hover.r, hover.g, hover.b));
    EXPECT_NE(std::tie(hover.r, hover.g, hover.b), std::tie(pressed.r, pressed.g, pressed.b));
}

TEST(GuiScrollBar, StepsAndThumb) {
    OffscreenContext off;
    tellwyn::CScrollBar bar(off.ctx());
    EXPECT_EQ(bar.Steps(), 10);
    EXPECT_EQ(bar.StepHeight(), 23);
    const struct {
        int n, steps, height;
    } cases[] = {{0, 1, 226}, {-2, 1, 226}, {-1, 1, 226}, {1, 1, 226}, {2, 2, 113}, {10, 10, 22}};
    for (const auto& c : cases) {
        bar.SetSteps(c.n);
        EXPECT_EQ(bar.Steps(), c.steps) << c.n;
        EXPECT_EQ(bar.StepHeight(), c.height) << c.n;
    }
    bar.SetSteps(2);
    bar.StepDown();
    bar.StepDown();
    bar.StepDown();
    EXPECT_EQ(bar.Position(), 2);
    EXPECT_EQ(bar.ThumbY(), 259 + 10 + 2 * 113);
    EXPECT_TRUE(bar.HitTest(701, 259 + 10 + 2 * 113 + 25));
    EXPECT_FALSE(bar.HitTest(701, 259 + 20));
    bar.StepUp();
    bar.StepUp();
    bar.StepUp();
    EXPECT_EQ(bar.Position(), 0);
    // Fewer items later: the thumb never stays below the last step.
    bar.StepDown();
    bar.SetSteps(0);
    EXPECT_EQ(bar.Position(), 1);
    bar.SetSteps(-2);
    EXPECT_LE(bar.ThumbY() + 50, 259 + 295);
}

class GuiNewsBoxTest : public ::testing::Test {
protected:
    GuiNewsBoxTest() : bar(off.ctx()), box(off.ctx(), &bar, tellwyn::NewsSource{"", kPrefix, {}}) {}

    void Wheel(int y) {
        box.HitTest(500, 300);
        box.OnMouseMove(y, 0, 0, 0, true);
    }
    bool Click(int x, int y) {
        box.HitTest(x, y);
        box.OnMouseButton(1, true, x, y, false);
        return box.OnMouseButton(1, false, x, y, false);
    }

    static constexpr const char* kPrefix = "https://news.example.test/news/article/";
    OffscreenContext off;
    tellwyn::CScrollBar bar;
    tellwyn::CNewsBox box;
    testsupport::RecordingUrlOpener opener;
};

TEST_F(GuiNewsBoxTest, WheelScrollsOneItemAtATime) {
    box.ApplyFeed(Feed({Item("A"), Item("B"), Item("C")}));
    EXPECT_EQ(bar.Steps(), 1);
    EXPECT_EQ(Title(box.Card(0)) + Title(box.Card(1)), "AB");
    Wheel(-1);
    EXPECT_EQ(Title(box.Card(0)) + Title(box.Card(1)), "BC");
    EXPECT_EQ(bar.Position(), 1);
    Wheel(-1);
    EXPECT_EQ(box.FirstShown(), 1u);
    EXPECT_EQ(bar.Position(), 1);
    Wheel(1);
    EXPECT_EQ(Title(box.Card(0)) + Title(box.Card(1)), "AB");
    EXPECT_EQ(bar.Position(), 0);
    Wheel(1);
    EXPECT_EQ(box.FirstShown(), 0u);
    // Motion without the wheel moves nothing.
    EXPECT_FALSE(box.OnMouseMove(-1, 0, 0, 0, false));
}

TEST_F(GuiNewsBoxTest, ShortOrFailedFeedsShowTheFailureCard) {
    const std::string fail = tellwyn::kNewsFailureTitle;
    const struct {
        const char* name;
        NewsFeed feed;
        std::string first, second;
        size_t items;
    } cases[] = {
        {"failed", Feed({}, false), fail, fail, 1},
        {"empty array", Feed({}), fail, fail, 1},
        {"one item", Feed({Item("Only")}), "Only", fail, 2},
        {"fault after two items", Feed({Item("A"), Item("B")}, false), "A", "B", 3},
    };
    for (const auto& c : cases) {
        box.ApplyFeed(c.feed);
        EXPECT_EQ(Title(box.Card(0)), c.first) << c.name;
        EXPECT_EQ(Title(box.Card(1)), c.second) << c.name;
        EXPECT_EQ(box.Items().size(), c.items) << c.name;
        EXPECT_EQ(testsupport::Last(box.Items()).title, fail) << c.name;
        EXPECT_EQ(testsupport::Last(box.Items()).date, "1/1/2023") << c.name;
        Wheel(-1);
        Wheel(-1);
        EXPECT_LE(box.FirstShown() + 2, std::max<size_t>(box.Items().size(), 2)) << c.name;
        box.Draw();  // never reads past the items
        Wheel(1);
        Wheel(1);
    }
}

TEST_F(GuiNewsBoxTest, ClickInACardOpensItsArticle) {
    box.ApplyFeed(Feed({Item("A", "first news"), Item("B", "b/../x?y")}));
    const int card1 = 191 + 50, card2 = 191 + 200;
    EXPECT_TRUE(Click(500, card1 + 100));
    EXPECT_TRUE(Click(500, card2 + 100));
    // The border around the inner rectangle opens nothing.
    Click(405 + 10, card1 + 100);
    Click(500, card1 + 15);
    EXPECT_EQ(opener.urls(), (std::vector<std::string>{std::string(kPrefix) + "first%20news",
                                                       std::string(kPrefix) + "b%2F..%2Fx%3Fy"}));

    // Pressed on a card, released away from the box: a later bare release on the card opens nothing.
    box.HitTest(500, card1 + 100);
    box.OnMouseButton(1, true, 500, card1 + 100, false);
    EXPECT_TRUE(box.IsArmed());
    box.HitTest(100, 100);
    box.OnMouseButton(1, false, 100, 100, true);
    box.HitTest(500, card1 + 100);
    EXPECT_FALSE(box.OnMouseButton(1, false, 500, card1 + 100, false));
    EXPECT_EQ(opener.urls().size(), 2u);
}

TEST_F(GuiNewsBoxTest, CardsDrawTitleLineTextAndDate) {
    if (!off.FontsLoaded()) GTEST_SKIP() << "fonts not installed";
    box.ApplyFeed(Feed({Item("Patch notes"), Item("Event")}));
    off.Clear({0, 0, 0, 255});
    box.Draw();
    const tellwyn::CNewsWidget& card = box.Card(0);
    EXPECT_GT(
        CountNear(off.surface(), SDL_Rect{card.TitleX(), 241 + 25, card.Text().titleWidth, 18}, kWhite, 60),
        20);
    // The line under the title, and the content and date in the small font.
    EXPECT_GT(
        CountNear(off.surface(), SDL_Rect{card.TitleX(), 241 + 47, card.Text().titleWidth, 1}, kWhite, 10),
        card.Text().titleWidth / 2);
    EXPECT_GT(CountNear(off.surface(), SDL_Rect{405 + 30, 241 + 60, 200, 11}, kWhite, 60), 10);
    EXPECT_GT(CountNear(off.surface(), SDL_Rect{405 + 230, 241 + 140, 70, 11}, kWhite, 60), 10);
    // Centred by its width.
    EXPECT_EQ(card.TitleX(), (310 - card.Text().titleWidth) / 2 + 405 - 1);
}

// A card's text lines may reach 288 px into the card, two pixels into the scroll bar's place; the bar's track
// keeps right of that, clear of the text, so no line of text runs into it.
TEST_F(GuiNewsBoxTest, TheCardsTextStaysLeftOfTheScrollBarsTrack) {
    if (!off.FontsLoaded()) GTEST_SKIP() << "fonts not installed";
    // A word longer than a line is cut where the line is full: the narrowest letter fills it to the limit.
    NewsItem full = Item("Full");
    full.content = std::string(400, 'i');
    box.ApplyFeed(Feed({full, full}));
    const auto lit = [](SDL_Color c) { return c.r > 0 || c.g > 0 || c.b > 0; };
    // The bar alone: the first column its track draws in.
    off.Clear({0, 0, 0, 255});
    bar.Draw();
    int trackLeft = 800;
    for (int y = 259; y < 259 + 295; ++y)
        for (int x = 680; x < 720; ++x)
            if (lit(off.Pixel(x, y))) trackLeft = std::min(trackLeft, x);
    ASSERT_LT(trackLeft, 711) << "the bar draws nothing";
    // The cards with the bar: the last column of text in the lines of each card, white where a stroke covers
    // a pixel whole and grey at its smoothed edges (the bar is drawn in navy and gold).
    off.Clear({0, 0, 0, 255});
    box.Draw();
    const auto text = [](SDL_Color c) {
        return std::min({c.r, c.g, c.b}) > 100 && std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) < 30;
    };
    int textRight = 0;
    for (const int card : {191 + 50, 191 + 200})
        for (int y = card + 60; y < card + 60 + 70; ++y)
            for (int x = 600; x < 720; ++x)
                if (text(off.Pixel(x, y))) textRight = std::max(textRight, x);
    EXPECT_GT(textRight, 405 + 30 + 250) << "the lines do not reach the card's limit";
    // Apart by a few pixels, as the text keeps from the card's left edge.
    EXPECT_LT(textRight + 4, trackLeft) << "text to " << textRight << ", the track from " << trackLeft;
}

// The second card starts 150 px below the first, which is 180 px high: each frame shows whole, the first
// one's bottom edge above the second one's top edge.
TEST_F(GuiNewsBoxTest, TheCardsFramesStandApart) {
    box.ApplyFeed(Feed({Item("A"), Item("B")}));
    off.Clear({0, 0, 0, 255});
    box.Draw();
    // Frame edges down a column inside the cards, left of their text and clear of the header.
    for (const int x : {410, 412}) {
        std::vector<int> edges;
        bool inEdge = false;
        for (int y = 191 + 40; y < 191 + 200 + 190; ++y) {
            const SDL_Color c = off.Pixel(x, y);
            const bool gold = c.r > 90 && c.r > c.b + 40;
            if (gold && !inEdge) edges.push_back(y);
            inEdge = gold;
        }
        ASSERT_EQ(edges.size(), 4u) << "column " << x << ": the frames' top and bottom edges";
        // Each frame around its title (from 25 px) and its date (to some 153 px).
        for (int card = 0; card < 2; ++card) {
            const int top = 191 + 50 + 150 * card;
            EXPECT_GE(edges[2 * card], top) << x;
            EXPECT_LT(edges[2 * card], top + 25) << x;
            EXPECT_GE(edges[2 * card + 1], top + 153) << x;
            EXPECT_LT(edges[2 * card + 1], top + 180) << x;
        }
        EXPECT_LT(edges[1], edges[2]) << x;
    }
}

}  // namespace
