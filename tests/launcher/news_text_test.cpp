/*
 * Checks how news text is prepared for the launcher's cards and how the feed behind it is read,
 * using literal inputs and expected strings. The wrapping and card tests hand FixedWidth to the
 * code under test as its measuring function, so a limit of 60 pixels means ten characters and the
 * expected lines can be counted by hand. Wrap supplies that function and a fresh slot vector. The
 * feed tests pass JSON bodies to ParseNewsFeed and look at which items survive and whether the
 * result is marked ok. The tests share no mutable state, so their order does not matter.
 */
#include "launcher/news_text.h"

#include <gtest/gtest.h>

#include "launcher/glyph_cache.h"
#include "launcher/news_feed.h"

namespace {

using tellwyn::NewsItem;

// Six pixels a character (not a byte), so UTF-8 text measures like ASCII text of the same length.
int FixedWidth(std::string_view text) {
    // NextCodepoint moves pos forward itself, so n counts characters: "caf\xC3\xA9" is five bytes
    // but measures 4 * 6 = 24.
    int n = 0;
    for (size_t pos = 0; pos < text.size(); ++n) tellwyn::NextCodepoint(text, pos);
    return n * 6;
}

// Reads 0xFFFD as the sign of a broken sequence, so a text that really contains U+FFFD would fail
// too; the inputs here hold none.
bool IsWholeUtf8(std::string_view text) {
    for (size_t pos = 0; pos < text.size();)
        if (tellwyn::NextCodepoint(text, pos) == 0xFFFD) return false;
    return true;
}

std::vector<std::string> Wrap(std::string_view text, int limit = 60) {
    std::vector<std::string> slots;
    tellwyn::WrapParagraph(text, FixedWidth, limit, slots);
    return slots;
}

// Missing or unreadable parts become 0 instead of failing the whole date: "2024-07" has no day and
// gives 0/7/2024. A slash does not separate parts, so "2024/01/02" keeps just its year, and a year
// too large for an int stops at 2147483647.
TEST(NewsText, CreateDateIsDayMonthYear) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"2023-11-05T08:00:00Z", "5/11/2023"},
        {"2024-03-05T10:00:00Z", "5/3/2024"},
        {"not found", "0/0/0"},
        {"", "0/0/0"},
        {"2024-07", "0/7/2024"},
        {" 2024-1-2T", "2/1/2024"},
        {"2024/01/02", "0/0/2024"},
        {"99999999999999-1-1T", "1/1/2147483647"},
    };
    for (const auto& c : cases) EXPECT_EQ(tellwyn::FormatCreateDate(c.in), c.out) << c.in;
}

TEST(NewsText, OnlyTheCurlySingleQuotesBecomeApostrophes) {
    // Some literals are split because a hex escape swallows each hex digit after it: "\x94b" would
    // be read as one escape, not as a byte followed by the letter b.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"don\xE2\x80\x99t", "don't"},
        {"\xE2\x80\x98quoted\xE2\x80\x99", "'quoted'"},
        {"it&rsquo;s", "it's"},
        // An em dash and a euro sign share the lead byte and the 0x80 byte; they stay whole.
        {"a\xE2\x80\x94"
         "b \xE2\x82\xAC"
         "5 \xE2\x80\x99x",
         "a\xE2\x80\x94"
         "b \xE2\x82\xAC"
         "5 'x"},
        {"cut \xE2\x80", "cut \xE2\x80"},
    };
    for (const auto& c : cases) EXPECT_EQ(tellwyn::ReplaceTypographicQuotes(c.in), c.out) << c.in;
}

TEST(NewsText, ShortTextFillsOneSlotTrimmed) {
    // Eleven characters measure 66 pixels, so this needs the wider limit of 100 to stay on one
    // line.
    EXPECT_EQ(Wrap("  hello world \t", 100), std::vector<std::string>{"hello world"});
    // Blank text still fills one slot, with an empty string.
    EXPECT_TRUE(Wrap("   ").size() == 1 && Wrap("   ")[0].empty());
}

TEST(NewsText, LongTextBreaksAtSpaces) {
    // Ten characters fit a line of 60 pixels.
    const auto lines = Wrap("aaaa bbbb cccc dddd eeeeeeee f");
    // The limit itself still fits: "eeeeeeee f" is ten characters, exactly 60 pixels, while "aaaa
    // bbbb cccc" would need 84.
    EXPECT_EQ(lines, (std::vector<std::string>{"aaaa bbbb", "cccc dddd", "eeeeeeee f"}));
    for (const auto& line : lines) EXPECT_LE(FixedWidth(line), 60);
}

TEST(NewsText, WordLongerThanALineIsCutAtTheLinesCapacity) {
    // The long word starts on a line of its own, is cut at ten and ten, and its last five
    // characters share a line with "end" (9 * 6 = 54 pixels).
    const auto lines = Wrap("ab " + std::string(25, 'x') + " end");
    EXPECT_EQ(lines,
              (std::vector<std::string>{"ab", std::string(10, 'x'), std::string(10, 'x'), "xxxxx end"}));
}

TEST(NewsText, WrapsByWholeUtf8Characters) {
    std::string text;
    for (int i = 0; i < 40; ++i) text += "\xED\x95\x9C";  // forty Hangul syllables, no space
    text += " \xC3\xA9t\xC3\xA9 caf\xC3\xA9";
    const auto lines = Wrap(text);
    // Forty syllables at ten a line need four lines before the accented words; the assertion also
    // guards the use of lines[0] below.
    ASSERT_GE(lines.size(), 4u);
    for (const auto& line : lines) {
        EXPECT_TRUE(IsWholeUtf8(line)) << line;
        EXPECT_LE(FixedWidth(line), 60);
    }
    EXPECT_EQ(lines[0].size(), 30u);  // ten three-byte characters
}

TEST(NewsText, StopsAtTenSlotsAndTheSlotByteCapacity) {
    std::string many;
    // Two words such as "word0 word1" take 66 pixels, so each word needs its own line: forty lines
    // are wanted and the slot count cuts them off.
    for (int i = 0; i < 40; ++i) many += "word" + std::to_string(i) + " ";
    EXPECT_EQ(Wrap(many).size(), tellwyn::kNewsLineSlots);

    // Characters that measure nothing cannot push a line past its 255 bytes.
    std::vector<std::string> slots;
    // With a width of zero the pixel limit never applies, so the byte capacity alone cuts: 255 +
    // 255 + 90 = 600, with nothing lost between slots.
    tellwyn::WrapParagraph(
        std::string(600, 'z'), [](std::string_view) { return 0; }, 258, slots);
    ASSERT_EQ(slots.size(), 3u);
    for (const auto& line : slots) EXPECT_LE(line.size(), tellwyn::kNewsSlotBytes);
    EXPECT_EQ(slots[0].size() + slots[1].size() + slots[2].size(), 600u);
}

TEST(NewsText, CardShowsSevenLinesAndAShortenedTitle) {
    NewsItem item;
    item.title = std::string(80, 'T');
    // Each word is 9 or 10 characters (54 or 60 pixels) and fills a line, so the text runs well
    // past seven lines and the seventh must end in dots.
    for (int i = 0; i < 20; ++i) item.content += "line" + std::to_string(i) + "word ";
    // A card 112 pixels wide: titles up to 62 pixels, text lines up to 60.
    const tellwyn::NewsCardText card = tellwyn::FormatNewsText(item, FixedWidth, FixedWidth, 112);
    ASSERT_GE(card.lines.size(), 7u);
    EXPECT_EQ(card.lines[6].substr(card.lines[6].size() - 3), "...");
    // Seven letters and three dots measure 60 pixels; one more letter would give 66, over the 62
    // allowed.
    EXPECT_EQ(card.title, std::string(7, 'T') + "...");
    EXPECT_EQ(card.titleWidth, 60);
    EXPECT_LT(card.titleWidth, 62);

    item.title = "Short";
    item.content = "It\xE2\x80\x99s here";
    const auto small = tellwyn::FormatNewsText(item, FixedWidth, FixedWidth, 112);
    EXPECT_EQ(small.title, "Short");
    EXPECT_EQ(small.lines, std::vector<std::string>{"It's here"});
}

// The slash is encoded, so a slug cannot add path segments of its own, while dots pass unchanged.
// UTF-8 is encoded byte by byte.
TEST(NewsText, SlugIsPercentEncoded) {
    EXPECT_EQ(tellwyn::PercentEncode("patch-1.2_notes~x"), "patch-1.2_notes~x");
    EXPECT_EQ(tellwyn::PercentEncode("a b/../c?d=1&e#f"), "a%20b%2F..%2Fc%3Fd%3D1%26e%23f");
    EXPECT_EQ(tellwyn::PercentEncode("caf\xC3\xA9"), "caf%C3%A9");
}

// A wrong element in well-formed JSON stops the reading there and keeps the items before it, while
// a body cut short, which is not valid JSON, yields none. In both cases ok is false. A missing
// title is no fault: it reads "not found".
TEST(NewsFeed, ParsesItemsInOrderAndKeepsWhatCameBeforeAFault) {
    const struct {
        const char* name;
        const char* body;
        bool ok;
        std::vector<std::string> titles;
    } cases[] = {
        {"three", R"([{"title":"A"},{"title":"B"},{"title":"C"}])", true, {"A", "B", "C"}},
        {"empty array", "[]", true, {}},
        {"not json", "<html>502</html>", false, {}},
        {"object", R"({"title":"A"})", false, {}},
        {"element not an object", R"([{"title":"A"}, 5, {"title":"C"}])", false, {"A"}},
        {"member of another type", R"([{"title":"A"}, {"title":7}])", false, {"A"}},
        {"missing members", R"([{}])", true, {"not found"}},
        {"cut body", R"([{"title":"A"},{"title":"B")", false, {}},
    };
    for (const auto& c : cases) {
        const tellwyn::NewsFeed feed = tellwyn::ParseNewsFeed(c.body);
        EXPECT_EQ(feed.ok, c.ok) << c.name;
        std::vector<std::string> titles;
        for (const auto& item : feed.items) titles.push_back(item.title);
        EXPECT_EQ(titles, c.titles) << c.name;
    }
}

TEST(NewsFeed, ReadsEveryMember) {
    const auto feed = tellwyn::ParseNewsFeed(
        R"([{"_id":"i1","title":"T","slug":"s-1","tag":"event","content":"Body","createDate":"2023-11-05T08:00:00Z"},)"
        R"({"title":"No date"}])");
    ASSERT_TRUE(feed.ok);
    ASSERT_EQ(feed.items.size(), 2u);
    const NewsItem& a = feed.items[0];
    EXPECT_EQ(a.id, "i1");
    EXPECT_EQ(a.slug, "s-1");
    EXPECT_EQ(a.tag, "event");
    EXPECT_EQ(a.content, "Body");
    EXPECT_EQ(a.date, "5/11/2023");
    EXPECT_EQ(feed.items[1].id, "not found");
    // An item without createDate ends up with the same 0/0/0 that FormatCreateDate gives for "not
    // found".
    EXPECT_EQ(feed.items[1].date, "0/0/0");
}

TEST(NewsFeed, ItemCountIsCapped) {
    std::string body = "[";
    // The first element gets no comma before it. An empty object counts as an item, which keeps
    // the body small.
    for (size_t i = 0; i < tellwyn::kMaxNewsItems + 50; ++i) body += std::string(i ? "," : "") + "{}";
    body += "]";
    EXPECT_EQ(tellwyn::ParseNewsFeed(body).items.size(), tellwyn::kMaxNewsItems);
    // One below, at and one above the cap.
    for (const auto& [count, kept] : {std::pair{tellwyn::kMaxNewsItems - 1, tellwyn::kMaxNewsItems - 1},
                                      {tellwyn::kMaxNewsItems, tellwyn::kMaxNewsItems},
                                      {tellwyn::kMaxNewsItems + 1, tellwyn::kMaxNewsItems}}) {
        std::string items = "[";
        for (size_t i = 0; i < count; ++i) items += std::string(i ? "," : "") + "{}";
        items += "]";
        EXPECT_EQ(tellwyn::ParseNewsFeed(items).items.size(), kept) << count;
    }
}

}  // namespace
