#include "client/windows/community/chat_box.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "client/base/chat_type.h"
#include "client/base/key_state.h"
#include "client/base/rgba.h"
#include "client/engine/draw_text.h"
#include "client/gui/console_input.h"
#include "client/gui/gui_host.h"
#include "client/windows/gui_main_game.h"
#include "platform/string_table.h"
#include "tests/support/checked_access.h"
#include "tests/support/client/windows/stand_in_main_game.h"
#include "tests/support/neutral_gui_host.h"
#include "tests/support/recording_engine_host.h"

namespace {

// Each byte is 10 pixels wide ("i" only 2, "." nothing), and the padded measure adds the two "X" of 10 each.
class CFakeTextHost : public testsupport::NeutralGUIHost {
public:
    // Counts bytes, not characters, so a double-byte character measures 20. The tests that mix in
    // such characters rely on this: a line's width and its length in bytes stay in step, except
    // for "i" and ".".
    static int32_t Width(std::string_view text) {
        int32_t w = 0;
        for (char c : text) w += c == 'i' ? 2 : c == '.' ? 0 : 10;
        return w;
    }
    // The padding of 20 is what separates the two measures. A whole text of 26 letters is 260 by
    // TextWidth and fits a list 265 wide, while a line being built reaches 270 by this measure at
    // its 25th letter and ends there.
    TextSize MeasureText(std::string_view text) override { return {Width(text) + 20, 12}; }
    int32_t LineHeight() override { return 12; }
    int32_t TextWidth(std::string_view text) override { return Width(text); }
    CConsoleInput* GetConsoleInput() override { return &m_console; }

    // Public so that tests can type into the line, read it back and change its limit as another
    // window's field would.
    CConsoleInput m_console;
};

class CFakeChatHost : public IChatBoxHost {
public:
    bool TimestampsOn() override { return stamps; }
    std::pair<int32_t, int32_t> ClockTime() override { return {hour, minute}; }
    bool IsGMNickname(const std::string& nickname) override { return nickname == "Warden"; }
    bool IsPartyMemberName(const std::string& name) override { return name == "Mate"; }
    bool ShowBalloon(const std::string& nickname, const std::string& text, ChatType type) override {
        // Only the presence of the key counts, not its value. Returning false is how a test says
        // that the speaker is not in view, and nothing is recorded then.
        if (!inView.count(nickname)) return false;
        // Recorded as name, text and the number of the type, joined by bars. The text goes in
        // unchanged, so a leading blank shows up in the expected string.
        balloons.push_back(nickname + "|" + text + "|" + std::to_string(static_cast<int16_t>(type)));
        return true;
    }
    // An empty optional stands for having no own character, which is different from an empty
    // balloon: with an empty balloon a typed line is still sent, without a character it is not.
    std::optional<std::string> OwnBalloonText() override {
        return ownExists ? std::optional(ownBalloon) : std::nullopt;
    }
    void ProcessChatLine(const std::string& recipient, const std::string& text) override {
        sent.push_back(recipient + "|" + text);
    }
    void OnQuestionAnswer(int16_t purpose, int16_t answer, const std::string& text) override {
        answers.push_back(std::to_string(purpose) + " " + std::to_string(answer) + " " + text);
    }
    bool IsOtherInputActive() override { return otherInput; }
    bool IsGuildCreationTyping() override { return guildTyping; }
    // Counts each time it is asked, including when it answers false, so a test can tell "asked and
    // declined" from "not asked at all".
    bool StandTakesLine() override {
        ++standNames;
        return standTyping;
    }

    bool stamps = false;
    int32_t hour = 9;
    int32_t minute = 5;
    std::map<std::string, int> inView;
    std::vector<std::string> balloons;
    bool ownExists = true;
    std::string ownBalloon;
    std::vector<std::string> sent;
    std::vector<std::string> answers;
    bool otherInput = false;
    bool guildTyping = false;
    bool standTyping = false;
    int standNames = 0;
};

// The order of the members matters. They are built from top to bottom and destroyed in reverse, so
// the box goes first, while the chat host it refers to and the GUI host behind m_scope still
// exist.
class ChatBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::InstallEmbeddedStringTable();
        m_box.Create();
    }
    // Runs before the members are destroyed, so the box's own destructor runs with the string
    // table already uninstalled.
    void TearDown() override { platform::UninstallStringTable(); }

    // Returns a copy, which gives access by index and keeps its values even if the box changes its
    // list afterwards.
    std::vector<ChatMessageLine> Lines() { return {m_box.Messages().begin(), m_box.Messages().end()}; }

    CFakeTextHost m_text;
    ScopedGUIHost m_scope{m_text};
    CFakeChatHost m_host;
    CChatBox m_box{m_host};
};

// Runs one message of each type through the box and checks the list line, the fading copy and the
// balloon together, since all three follow from the type. Both speakers' names have four letters,
// which the check on the speaker relies on.
TEST_F(ChatBoxTest, EachTypeHasItsColourFadingCopyAndBalloon) {
    m_host.inView = {{"Bram", 1}, {"Mate", 1}};
    // The alpha of 90 shows where a caller's colour is taken as it is and where it is made opaque:
    // a normal line turns it into 255 in the list, a line of type 7 keeps 90, and a guild line
    // ignores it in the list but uses it for the fading copy.
    const Rgba red{200, 10, 20, 90};
    struct Case {
        int16_t type;
        const char* text;
        std::optional<Rgba> colour;
        Rgba listColour;
        bool fading;
        Rgba fadingColour;
        // True where the line's name can be clicked. The same cases are the ones that raise a
        // balloon, so one flag serves both checks. For type 2 it depends on party membership:
        // "Mate" qualifies, "Bram" does not, although both are in view.
        bool nameClick;
    };
    const Case cases[] = {
        {0, "Bram : hi", red, {200, 10, 20, 255}, false, {}, true},
        {0, "Bram : hi", std::nullopt, {255, 255, 255, 255}, false, {}, true},
        {1, "Bram : psst", std::nullopt, {0, 255, 0, 255}, true, {255, 255, 255, 255}, false},
        {2, "Mate : go", std::nullopt, {255, 130, 75, 255}, true, {255, 255, 255, 255}, true},
        {2, "Bram : go", std::nullopt, {255, 130, 75, 255}, true, {255, 255, 255, 255}, false},
        {3, "Bram : guild", red, {51, 255, 255, 255}, true, {200, 10, 20, 90}, true},
        {4, "Bram : loud", std::nullopt, {255, 100, 255, 255}, false, {}, true},
        {5, "Bram : louder", std::nullopt, {246, 248, 116, 255}, false, {}, true},
        {6, "Bram : trade", std::nullopt, {255, 200, 0, 255}, false, {}, false},
        {7, "Bram : sys", red, {200, 10, 20, 90}, true, {200, 10, 20, 90}, false},
        {7, "system", std::nullopt, {255, 255, 255, 255}, true, {255, 255, 255, 255}, false},
        {8, "Mate joined", std::nullopt, {255, 130, 75, 255}, true, {255, 255, 255, 255}, false},
        {9, "nine", std::nullopt, {51, 255, 255, 255}, true, {255, 255, 255, 255}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " " + c.text);
        // Create empties the message list and the fading list, so each case can expect exactly one
        // entry. The recorded balloons belong to the fake and have to be cleared separately.
        m_box.Create();
        m_host.balloons.clear();
        m_box.AddChatMessage(static_cast<ChatType>(c.type), c.text, c.colour, "caller");
        ASSERT_EQ(m_box.Messages().size(), 1u);
        const ChatMessageLine& line = m_box.Messages().front();
        EXPECT_EQ(line.colour, c.listColour);
        EXPECT_EQ(line.nameClick, c.nameClick);
        // With a clickable name the speaker is cut from the text and replaces the caller's
        // argument; without one the argument "caller" stays.
        EXPECT_EQ(line.speaker, c.nameClick ? std::string(c.text).substr(0, 4) : "caller");
        EXPECT_EQ(m_host.balloons.size(), c.nameClick ? 1u : 0u);
        ASSERT_EQ(m_box.FadingList().m_Lines.size(), c.fading ? 1u : 0u);
        if (c.fading) {
            EXPECT_EQ(m_box.FadingList().m_Lines.front().color, c.fadingColour);
        }
    }
    // Types outside 0 to 9 are dropped on both sides of the range. The list still holds the single
    // line of the last case, hence the expected size of 1.
    m_box.AddChatMessage(static_cast<ChatType>(10), "ignored", std::nullopt, "");
    m_box.AddChatMessage(static_cast<ChatType>(-1), "ignored", std::nullopt, "");
    EXPECT_EQ(m_box.Messages().size(), 1u);
}

TEST_F(ChatBoxTest, BalloonTakesTheTextUpToTheNextColonAndNeedsTheSpeakerInView) {
    m_host.inView = {{"Bram", 1}};
    m_box.AddChatMessage(ChatType::kNormal, "Bram : meet at 10:30", std::nullopt, "");
    ASSERT_EQ(m_host.balloons.size(), 1u);
    // The balloon text runs from just after the first colon to just before the second, so "10:30"
    // loses its minutes and the blank after the first colon is kept.
    EXPECT_EQ(m_host.balloons[0], "Bram| meet at 10|0");
    m_box.AddChatMessage(ChatType::kNormal, "Gone : hello", std::nullopt, "");
    // Bram is in view, but the prefix in front of his name keeps this line from matching him, so
    // it gets neither a balloon nor a clickable name. The line before fails for the other reason:
    // its speaker is not in view.
    m_box.AddChatMessage(ChatType::kGuild, "[Guild] Bram: hi", std::nullopt, "");
    EXPECT_EQ(m_host.balloons.size(), 1u);
    EXPECT_FALSE(testsupport::Nth(Lines(), 1).nameClick);
    EXPECT_FALSE(testsupport::Nth(Lines(), 2).nameClick);
}

// Covers texts without blanks, where a line is cut at the byte that overflows and that byte stays
// on the line. With narrow glyphs 122 bytes measure 244 + 20 = 264 and fit, the 123rd makes 266,
// so the first line has 123 bytes and 17 are left over.
TEST_F(ChatBoxTest, WrapsAtTheWidthAndTheByteLimitWithoutSplittingCharacters) {
    // 265 wide: "X" + line + "X" grows past it at the 25th byte of 10 pixels.
    const std::string lead("\xB0\xA1");  // one double-byte character
    struct Case {
        const char* name;
        std::string text;
        std::vector<size_t> lineBytes;
    };
    // The dots have no width, so only the limit of 255 bytes can end their lines: 600 gives 255,
    // 255 and 90. In the last case 24 letters leave room for nothing more, and the double-byte
    // character that overflows goes in with both its bytes, making 26.
    const Case cases[] = {
        {"fits", std::string(26, 'a'), {26}},
        {"four lines", std::string(100, 'a'), {25, 25, 25, 25}},
        {"five lines keep four", std::string(125, 'a'), {25, 25, 25, 25}},
        {"narrow glyphs", std::string(140, 'i'), {123, 17}},
        {"glyphs without width end at the byte limit", std::string(600, '.'), {255, 255, 90}},
        {"trailing lead byte dropped", std::string(30, 'a') + "\xB0", {25, 5}},
        {"double-byte kept whole", std::string(24, 'a') + lead + "b", {26, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> lines = m_box.WrapText(c.text);
        // Has to stop the test on a mismatch, because the loop below uses the index of a returned
        // line to read the expected sizes.
        ASSERT_EQ(lines.size(), c.lineBytes.size());
        for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i].size(), c.lineBytes[i]) << i;
    }
}

// Here the texts have blanks, so an overflowing line goes back to its last blank instead of being
// cut. Three words of seven letters with two blanks take 23 bytes, the next blank makes 24, and
// the first letter of the fourth word is the 25th, so that whole word starts the next line.
TEST_F(ChatBoxTest, WrapsAtTheLastBlankSoAWordThatFitsALineIsNeverSplit) {
    // A line is too wide from its 25th byte of 10 pixels on; a Hangul character is two bytes, 20 pixels.
    const std::string hangul("\xB0\xA1\xB3\xAA");  // one word of two double-byte characters
    const std::string full = std::string(11, 'a') + " " + std::string(12, 'b');  // 24 bytes: a line's room
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> lines;
    };
    // In the double-byte case "aa" and four words take 22 bytes with their blanks. One more blank
    // makes 23, and the next character would bring the line to 25, so the fifth word moves down
    // with both its characters. The last case would need five lines for its fifteen words; the
    // fifth is dropped.
    const Case cases[] = {
        {"the overflowing word moves whole",
         "aaaaaaa bbbbbbb ccccccc ddddddd",
         {"aaaaaaa bbbbbbb ccccccc", "ddddddd"}},
        {"blanks at the break go",
         "aaaaaaa bbbbbbb ccccccc   ddddddd",
         {"aaaaaaa bbbbbbb ccccccc", "ddddddd"}},
        {"a blank overflowing ends the line", full + " cc", {full, "cc"}},
        {"a word wider than a line is cut where it overflows",
         "aa " + std::string(30, 'b'),
         {"aa", std::string(25, 'b'), std::string(5, 'b')}},
        {"double-byte words move whole",
         "aa " + hangul + " " + hangul + " " + hangul + " " + hangul + " " + hangul,
         {"aa " + hangul + " " + hangul + " " + hangul + " " + hangul, hangul}},
        {"four lines at most",
         "aaaaaaa bbbbbbb ccccccc ddddddd eeeeeee fffffff ggggggg hhhhhhh jjjjjjj "
         "kkkkkkk lllllll mmmmmmm nnnnnnn ooooooo ppppppp",
         {"aaaaaaa bbbbbbb ccccccc", "ddddddd eeeeeee fffffff", "ggggggg hhhhhhh jjjjjjj",
          "kkkkkkk lllllll mmmmmmm"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(m_box.WrapText(c.text), c.lines);
    }
}

// On a screen 1,372 wide the list is 268 wide: lines exactly as wide as it stay whole.
TEST_F(ChatBoxTest, ALineExactlyAsWideAsTheListStaysWhole) {
    // Changed after the box was created, so WrapText has to take the width from the current GUI
    // state. Width and scale are set together to keep them consistent.
    m_text.m_State.width = 1372;
    m_text.m_State.scaleX = 1372.0f / 1360.0f;
    const std::string a26(26, 'a');
    // Padded with the two "X", 22 letters, a blank and nine narrow glyphs measure the list's width.
    const std::string padded = std::string(22, 'a') + " " + std::string(9, 'i');
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> lines;
    };
    // A whole text is compared without padding: 26 letters and four narrow glyphs make 260 + 8 =
    // 268 and stay on one line, a fifth makes 270 and wraps. A line being built is compared with
    // padding: 220 + 10 + 18 + 20 = 268 still fits, and one more narrow glyph gives 270 and sends
    // the line back to its blank.
    const Case cases[] = {
        {"a text one glyph narrower", a26 + "iii", {a26 + "iii"}},
        {"a text exactly as wide", a26 + "iiii", {a26 + "iiii"}},
        {"a text one glyph wider", a26 + "iiiii", {std::string(25, 'a'), "aiiiii"}},
        {"a line exactly as wide, then a word", padded + " bb", {padded, "bb"}},
        {"a line one glyph wider, then a word",
         padded + "i bb",
         {std::string(22, 'a'), std::string(10, 'i') + " bb"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(m_box.WrapText(c.text), c.lines);
    }
}

// The chat line holds 100 bytes: the box mirrors the typed line up to that length, and Enter sends at most
// that much.
TEST_F(ChatBoxTest, TheChatLineHoldsAHundredBytes) {
    struct Case {
        size_t typed, shown, sent;
    };
    // One length below the limit, one at it and one above. Only the last tells the typed line
    // apart from what the box shows and sends.
    const Case cases[] = {{99, 99, 99}, {100, 100, 100}, {101, 100, 100}};
    // The frame's drawing asks the text renderer and the 2D overlay.
    gDrawText text;
    CScopedInstall<gDrawText> installed(text);
    // Both installs have to be in place before the first OnDraw and last until the loops are done.
    testsupport::ScopedRecordingEngineHost engine;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        m_box.StartChatInput("");
        m_host.sent.clear();
        // Typed a key a frame: the box keeps the last line it could show.
        std::string line;
        for (size_t n = 0; n < c.typed; ++n) {
            // Running through the alphabet makes neighbouring bytes differ, so a line that lost
            // its start instead of its end would not pass the comparison.
            line += static_cast<char>('a' + n % 26);
            m_text.m_console.SetString(line);
            m_box.OnDraw();
        }
        EXPECT_EQ(m_box.TypedMessage(), line.substr(0, c.shown));
        // Gets the full typed line, not the mirrored one, so the cut to 100 bytes on sending is
        // tested apart from the one made while drawing.
        m_box.TakeLine(line);
        EXPECT_EQ(m_host.sent, (std::vector<std::string>{"|" + line.substr(0, c.sent)}));
        m_box.EndChatInput();
    }
}

// The stamp takes its width from all lines of a message, not just the one that carries it. With
// 195 left, 17 letters measure 170 + 20 = 190 and fit, the 18th makes 200, so 40 letters split
// into 18, 18 and 4.
TEST_F(ChatBoxTest, StampsNarrowEveryLineAndStayOnTheFirst) {
    m_host.stamps = true;
    m_host.hour = 7;
    m_host.minute = 3;
    // "[07:03]" is 70 pixels: 195 left, so a line ends at its 18th byte.
    m_box.AddChatMessage(ChatType::kSystem, std::string(40, 'a'), std::nullopt, "");
    std::vector<ChatMessageLine> lines = Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].text.size(), 18u);
    EXPECT_EQ(lines[0].stamp, "[07:03]");
    EXPECT_TRUE(lines[0].firstLine);
    EXPECT_FALSE(lines[1].firstLine);
    // The first line alone holds the unwrapped message. The lines that continue it leave the field
    // empty, so the message appears once in the list.
    EXPECT_EQ(lines[0].fullText, std::string(40, 'a'));
    EXPECT_EQ(lines[1].fullText, "");
}

TEST_F(ChatBoxTest, GameMasterLinesAreMarked) {
    // The text has no colon, so the name passed in by the caller is the one checked against the
    // game masters.
    m_box.AddChatMessage(ChatType::kNormal, "x", std::nullopt, "Warden");
    m_box.AddChatMessage(ChatType::kNormal, "x", std::nullopt, "Bram");
    EXPECT_TRUE(testsupport::Nth(Lines(), 0).gm);
    EXPECT_FALSE(testsupport::Nth(Lines(), 1).gm);
    EXPECT_EQ(m_box.GetChatName("Warden"), "[GM]Warden");
    EXPECT_EQ(m_box.GetChatName("Bram"), "Bram");
}

// The view position counts the lines down to the last one shown, so it equals the list's size when
// the newest line is in view. Two steps up from 10 give 8, and 90 more lines move it to 98, still
// two short of the end.
TEST_F(ChatBoxTest, HundredRecordsAndTheViewKeepsItsDistance) {
    for (int i = 1; i <= 10; ++i)
        m_box.AddChatMessage(ChatType::kSystem, "line " + std::to_string(i), std::nullopt, "");
    EXPECT_EQ(m_box.ViewPosition(), 10);
    m_box.ScrollUp();
    m_box.ScrollUp();
    EXPECT_EQ(m_box.ViewPosition(), 8);
    for (int i = 11; i <= 100; ++i)
        m_box.AddChatMessage(ChatType::kSystem, "line " + std::to_string(i), std::nullopt, "");
    EXPECT_EQ(m_box.Messages().size(), 100u);
    EXPECT_EQ(m_box.ViewPosition(), 98);
    // The list is full now, so the oldest line goes. The view does not keep its distance of two
    // here but ends on the newest line, at 100.
    m_box.AddChatMessage(ChatType::kSystem, "line 101", std::nullopt, "");
    EXPECT_EQ(m_box.Messages().size(), 100u);
    EXPECT_EQ(testsupport::First(m_box.Messages()).text, "line 2");
    EXPECT_EQ(m_box.ViewPosition(), 100);
    // Scrolling up stops with the visible lines still filled.
    for (int i = 0; i < 200; ++i) m_box.ScrollUp();
    EXPECT_EQ(m_box.ViewPosition(), m_box.VisibleLines());
}

TEST_F(ChatBoxTest, HistoriesKeepTheirNewestEntriesAndWalkWithCursors) {
    m_box.StartChatInput("");
    // An empty history gives no value at all, which a caller can tell from an empty entry.
    EXPECT_EQ(m_box.HistoryUp(), std::nullopt);
    for (const char* line : {"one", "two", "three"}) m_box.AddMessageHistory(line);
    struct Step {
        bool up;
        const char* shown;
    };
    // Both ends hold: another Up on the oldest entry shows it again, and so does another Down on
    // the newest.
    const Step steps[] = {{true, "three"}, {true, "two"},    {true, "one"},   {true, "one"},
                          {false, "two"},  {false, "three"}, {false, "three"}};
    for (const Step& s : steps) EXPECT_EQ(s.up ? m_box.HistoryUp() : m_box.HistoryDown(), s.shown);
    EXPECT_EQ(m_box.TypedMessage(), "three");

    for (int i = 1; i <= 6; ++i) m_box.AddWhisperNameHistory("name" + std::to_string(i));
    EXPECT_EQ(m_box.WhisperHistory(),
              (std::vector<std::string>{"name2", "name3", "name4", "name5", "name6"}));
    // With the three earlier entries this makes 15. The limit of ten drops "one", "two", "three",
    // "m0" and "m1", leaving "m2" as the oldest.
    for (int i = 0; i < 12; ++i) m_box.AddMessageHistory("m" + std::to_string(i));
    EXPECT_EQ(m_box.MessageHistory().size(), 10u);
    EXPECT_EQ(testsupport::First(m_box.MessageHistory()), "m2");
}

TEST_F(ChatBoxTest, ResizeClampsLinesAndWidthAndARewrapStartsTheHistoriesAndNamesOver) {
    m_host.stamps = true;
    m_host.inView = {{"Bram", 1}};
    const Rgba blue{0, 0, 200, 255};
    m_box.AddChatMessage(ChatType::kNormal, "Bram : " + std::string(60, 'a'), blue, "");
    m_box.AddChatMessage(ChatType::kWhisper, "Bram : psst", std::nullopt, "");
    m_box.AddMessageHistory("typed");
    m_box.AddWhisperNameHistory("Bram");
    ASSERT_TRUE(Lines().front().nameClick);
    // Set after both messages were added. A rebuild that asked for the time again would stamp the
    // lines with 23 instead of 09.
    m_host.hour = 23;  // each line keeps the stamp of the moment it was added
    size_t before = m_box.Messages().size();
    struct Case {
        int32_t mouseX, mouseY, lines, extra;
    };
    const int32_t bottom = m_box.Bottom();
    // The first three change the height alone, which keeps the histories.
    const Case cases[] = {
        {10, bottom - 5, 4, 0},           {10, 0, 20, 0},
        {10, bottom - 20 - 16 * 9, 9, 0}, {348 + 255, bottom - 1, 4, 240},
        {348 + 39, bottom - 1, 4, 20},
    };
    for (const Case& c : cases) {
        m_box.ResizeTo(c.mouseX, c.mouseY);
        EXPECT_EQ(m_box.VisibleLines(), c.lines) << c.mouseY;
        EXPECT_EQ(m_box.ExtraWidth(), c.extra) << c.mouseX;
        if (c.extra == 0) {
            EXPECT_EQ(m_box.MessageHistory(), std::vector<std::string>{"typed"});
        }
    }
    std::vector<ChatMessageLine> lines = Lines();
    ASSERT_GE(lines.size(), 2u);
    // The list ends up 20 pixels wider than at the start, so wrapping the same messages again may
    // not produce more lines than before.
    EXPECT_LT(lines.size(), before + 1);
    for (const ChatMessageLine& line : lines) {
        EXPECT_EQ(line.stamp, "[09:05]");
        // A normal line is white again, whatever colour it was added in.
        EXPECT_EQ(line.colour, line.type == ChatType::kWhisper ? Rgba::kGreen : Rgba::kWhite);
        EXPECT_FALSE(line.nameClick) << "a rebuilt line keeps no name to whisper to";
        // A rebuilt normal line still knows its speaker, but without the click flag that knowledge
        // cannot be used to choose a recipient.
        EXPECT_EQ(line.speaker, line.type == ChatType::kWhisper ? "" : "Bram");
    }
    EXPECT_TRUE(m_box.MessageHistory().empty());
    EXPECT_TRUE(m_box.WhisperHistory().empty());
    // The fading list starts over with the whisper alone, in the colour of its line.
    ASSERT_EQ(m_box.FadingList().m_Lines.size(), 1u);
    EXPECT_EQ(m_box.FadingList().m_Lines.front().text, "Bram : psst");
    EXPECT_EQ(m_box.FadingList().m_Lines.front().color, Rgba::kGreen);
    // A right click on a rebuilt line names nobody.
    const std::string recipient = m_box.TypedRecipient();
    // Aims one line above the newest. The whisper was added last and sits at the bottom, so the
    // point falls on a line of Bram's longer message.
    m_box.OnRButtonUp(m_box.Left() + 12, m_box.Bottom() - 32 - m_box.LineHeight() + 2);
    EXPECT_EQ(m_box.TypedRecipient(), recipient);
}

// A change of width rebuilds the list and ends the view on the newest line, however far up the player had
// scrolled; a change of height alone leaves the view where it was.
TEST_F(ChatBoxTest, ARewrapEndsTheViewOnTheNewestLine) {
    for (int n = 0; n < 12; ++n) m_box.AddChatMessage(ChatType::kNormal, "line " + std::to_string(n), {}, "");
    for (int n = 0; n < 3; ++n) m_box.ScrollUp();
    ASSERT_EQ(m_box.ViewPosition(), 9);
    // Nine visible lines is the most this view allows without moving, because a position of 9 then
    // shows exactly the first nine lines. A larger height would have forced the view down and
    // hidden what is being checked.
    m_box.ResizeTo(10, m_box.Bottom() - 20 - 16 * 9);
    ASSERT_EQ(m_box.VisibleLines(), 9);
    ASSERT_EQ(m_box.ExtraWidth(), 0);
    EXPECT_EQ(m_box.ViewPosition(), 9);
    m_box.ResizeTo(348 + 39, m_box.Bottom() - 1);
    ASSERT_EQ(m_box.ExtraWidth(), 20);
    // The texts are short enough for one line at either width, so the count stays at 12 and the
    // new position can only come from the rebuild.
    ASSERT_EQ(m_box.Messages().size(), 12u);
    EXPECT_EQ(m_box.ViewPosition(), 12);
}

// Follows typed lines to the host. A line equal to the text over the own character's head is
// neither sent nor added to the history, so three lines give two entries in each. An empty line
// ends the input, while the lines before it leave it running.
TEST_F(ChatBoxTest, SendChatHandsOnTypedLinesOnce) {
    m_box.StartChatInput("");
    m_box.TakeLine("hello");
    m_host.ownBalloon = "hello";
    m_box.TakeLine("hello");  // still over the own head: not again
    m_box.TakeLine(std::string(150, 'b'));
    EXPECT_EQ(m_host.sent, (std::vector<std::string>{"|hello", "|" + std::string(100, 'b')}));
    EXPECT_EQ(m_box.MessageHistory().size(), 2u);
    m_box.TakeLine("");
    EXPECT_FALSE(m_box.IsChatInput());

    // The guild creation window's name or password field takes the line: nothing is sent or kept.
    m_host.guildTyping = true;
    m_box.StartChatInput("");
    m_box.TakeLine("Ravens");
    EXPECT_EQ(m_host.sent.size(), 2u);
    EXPECT_EQ(m_box.MessageHistory().size(), 2u);
    m_host.guildTyping = false;

    // Without an own character the line is not sent, although chat input is active and no other
    // field is taking it.
    m_host.ownExists = false;
    m_box.StartChatInput("");
    m_box.TakeLine("nobody");
    EXPECT_EQ(m_host.sent.size(), 2u);
}

TEST_F(ChatBoxTest, EnterWithoutAChatBoxNamesTheOwnStandWhileItsNameBoxTypes) {
    // The stand's name box (or its price box) holds the keyboard: the stand takes the line and no chat
    // input starts.
    m_box.EndChatInput();
    m_host.standTyping = true;
    m_box.TakeLine("Odd wares");
    EXPECT_EQ(m_host.standNames, 1);
    EXPECT_FALSE(m_box.IsChatInput());
    EXPECT_TRUE(m_host.sent.empty());
    // Otherwise Enter starts the chat input, as before.
    m_host.standTyping = false;
    m_box.TakeLine("");
    // The stand was asked again and declined, and that refusal is what lets the chat input start.
    // The count stays at 2 for the next line because active chat input goes ahead of the stand.
    EXPECT_EQ(m_host.standNames, 2);
    EXPECT_TRUE(m_box.IsChatInput());
    // A chat line being typed is never a shop name.
    m_box.TakeLine("hello");
    EXPECT_EQ(m_host.standNames, 2);
}

// A name of 20 bytes is the longest accepted, and setting it also switches to chat mode 1. One
// byte more is refused as a whole: the earlier recipient stays, and a whisper line with text 397
// tells the player.
TEST_F(ChatBoxTest, WhisperRecipientsAreTakenWholeOrRefused) {
    EXPECT_TRUE(m_box.SetWhisperTarget(std::string(20, 'n')));
    EXPECT_EQ(m_box.ChatMode(), 1);
    EXPECT_FALSE(m_box.SetWhisperTarget(std::string(21, 'n')));
    EXPECT_EQ(m_box.TypedRecipient(), std::string(20, 'n'));
    ASSERT_FALSE(m_box.Messages().empty());
    EXPECT_EQ(m_box.Messages().front().type, ChatType::kWhisper);
    EXPECT_EQ(m_box.Messages().front().fullText, LoadTextStringCopy(397));

    m_box.ReplyToLastWhisper();  // nobody whispered yet
    EXPECT_FALSE(m_box.IsChatInput());
    // Set directly, in place of an incoming whisper. With a partner known, the reply fills in the
    // recipient and puts the keyboard in the message box.
    m_box.m_strLastWhisperPartner = "Bram";
    m_box.ReplyToLastWhisper();
    EXPECT_EQ(m_box.TypedRecipient(), "Bram");
    EXPECT_TRUE(m_box.MessageBoxHasFocus());
}

TEST_F(ChatBoxTest, RightClickOnASpeakersLineMakesThemTheRecipient) {
    m_host.inView = {{"Bram", 1}};
    m_box.AddChatMessage(ChatType::kNormal, "Bram : hi", std::nullopt, "");
    m_box.AddChatMessage(ChatType::kSystem, "system", std::nullopt, "Other");
    m_box.Open();
    int32_t x = m_box.Left() + 15;
    // A point two pixels into the newest line, which sits above the 32 pixels at the bottom of the
    // window. Subtracting one line height from it reaches the line before.
    int32_t bottomLine = m_box.Bottom() - 32 + 2;
    // The line has "Other" as its speaker, yet the recipient stays empty: a right click goes by
    // the click flag, not by the speaker alone.
    m_box.OnRButtonUp(x, bottomLine);  // the system line has no click name
    EXPECT_EQ(m_box.TypedRecipient(), "");
    m_box.OnRButtonUp(x, bottomLine - m_box.LineHeight());
    EXPECT_EQ(m_box.TypedRecipient(), "Bram");
}

TEST_F(ChatBoxTest, HistoryKeysWalkTheFocusedBoxsHistoryAndTabSwitchesBoxes) {
    for (const char* line : {"one", "two"}) m_box.AddMessageHistory(line);
    m_box.AddWhisperNameHistory("Bram");
    CKeyState keys;
    // The key becomes a message of the frame only after NextFrame, so that call has to come before
    // the box looks at it. The check afterwards makes sure the box used the key up, so that it
    // cannot trigger a hot key as well.
    const auto press = [&](int key) {
        keys.OnKeyDown(key);
        keys.NextFrame();
        m_box.ProcessHistoryKeys(keys);
        EXPECT_FALSE(keys.IsKeyMessage(key)) << key << " not consumed";
    };

    // No box has the keyboard: the keys stay for the hot keys.
    keys.OnKeyDown(VK_UP);
    keys.NextFrame();
    m_box.ProcessHistoryKeys(keys);
    EXPECT_TRUE(keys.IsKeyMessage(VK_UP));
    keys.NextFrame();

    m_box.StartChatInput("");
    struct Step {
        int key;
        const char* line;
    };
    // The third press repeats "one" because the history ends there. Both the console line and the
    // box's own copy are checked, since a walk has to change the two together.
    for (const Step& step :
         {Step{VK_UP, "two"}, Step{VK_UP, "one"}, Step{VK_UP, "one"}, Step{VK_DOWN, "two"}}) {
        press(step.key);
        EXPECT_STREQ(m_text.m_console.GetInputText(), step.line);
        EXPECT_EQ(m_box.TypedMessage(), step.line);
    }
    press(VK_TAB);
    EXPECT_TRUE(m_box.WhisperBoxHasFocus());
    EXPECT_STREQ(m_text.m_console.GetInputText(), "") << "the box taking the keyboard starts empty";
    // The limit belongs to the one console line that both boxes share, so it has to change each
    // time the keyboard passes from one box to the other.
    EXPECT_EQ(m_text.m_console.GetMaxLength(), CChatBox::kWhisperNameInput);
    press(VK_UP);
    EXPECT_STREQ(m_text.m_console.GetInputText(), "Bram");
    // A name chosen elsewhere while the box has the keyboard shows in the line it mirrors.
    m_box.SetWhisperTarget("Tamsin");
    EXPECT_STREQ(m_text.m_console.GetInputText(), "Tamsin");
    press(VK_TAB);
    EXPECT_TRUE(m_box.MessageBoxHasFocus());
    EXPECT_EQ(m_text.m_console.GetMaxLength(), 180) << "the message line takes more than its box shows";
    m_box.Close(false);
    // Leaves a foreign limit in the shared line while the box is closed, as another field might.
    // Opening has to put the message line's own limit back.
    m_text.m_console.SetInputLimit(13, false);
    m_box.Open();
    EXPECT_EQ(m_text.m_console.GetMaxLength(), 180);
}

// While another field has the keyboard, all three ways of starting input do nothing, and opening
// the box leaves the shared console line as it is. Once that field is done, the same call to
// SetChatInput works.
TEST_F(ChatBoxTest, AnotherWindowsTextFieldKeepsTheChatInputOff) {
    m_host.otherInput = true;
    m_box.StartChatInput("");
    m_box.SetChatInput(true);
    m_box.StartWhisperNameInput();
    EXPECT_FALSE(m_box.IsChatInput());
    EXPECT_FALSE(m_box.MessageBoxHasFocus() || m_box.WhisperBoxHasFocus());
    m_text.m_console.SetString("42");
    m_box.Open();
    EXPECT_STREQ(m_text.m_console.GetInputText(), "42") << "the other field's line is left alone";

    m_host.otherInput = false;
    m_box.SetChatInput(true);
    EXPECT_TRUE(m_box.IsChatInput());
    m_box.Close(false);
    m_box.Open();
    EXPECT_STREQ(m_text.m_console.GetInputText(), "") << "opening resets the line";
}

TEST_F(ChatBoxTest, ClicksReachTabsButtonsBoxesAndScrollBar) {
    m_box.Open();
    // Thirty lines are far more than fit, which the scroll buttons and the track need in order to
    // have somewhere to go.
    for (int i = 0; i < 30; ++i)
        m_box.AddChatMessage(ChatType::kSystem, "line " + std::to_string(i), std::nullopt, "");
    const auto centre = [](CGUIWindow& part) {
        return std::pair<int32_t, int32_t>{static_cast<int32_t>((part.m_Rect.left + part.m_Rect.right) / 2),
                                           static_cast<int32_t>((part.m_Rect.top + part.m_Rect.bottom) / 2)};
    };
    const auto click = [&](CGUIWindow& part) {
        auto [x, y] = centre(part);
        return m_box.Click(x, y);
    };
    // Each mode differs from the one before it, so a tab that did nothing would be noticed. Mode 0
    // comes last because the check on the hidden tab expects to find it unchanged.
    for (int32_t mode : {2, 3, 1, 0}) {
        EXPECT_TRUE(click(m_box.Tab(mode)));
        EXPECT_EQ(m_box.ChatMode(), mode);
    }
    EXPECT_TRUE(click(m_box.CloseTabsButton()));
    EXPECT_FALSE(m_box.TabsOpen());
    // The return value is left unchecked, as only the mode matters here: another part of the
    // window may still take the click.
    m_box.Click(centre(m_box.Tab(2)).first, centre(m_box.Tab(2)).second);
    EXPECT_EQ(m_box.ChatMode(), 0) << "a hidden tab takes no click";
    EXPECT_TRUE(click(m_box.OpenTabsButton()));
    EXPECT_TRUE(m_box.TabsOpen());

    EXPECT_TRUE(click(m_box.WhisperNameBox()));
    EXPECT_TRUE(m_box.WhisperBoxHasFocus());
    EXPECT_TRUE(click(m_box.MessageBox()));
    EXPECT_TRUE(m_box.MessageBoxHasFocus());
    // The console holds "typed" before the input starts with "hello". The button has to send the
    // text the input was started with and empty the line.
    m_text.m_console.SetString("typed");
    m_box.StartChatInput("hello");
    EXPECT_TRUE(click(m_box.SendButton()));
    EXPECT_EQ(m_host.sent, std::vector<std::string>{"|hello"});
    EXPECT_STREQ(m_text.m_console.GetInputText(), "");

    const int32_t newest = m_box.ViewPosition();
    EXPECT_TRUE(click(m_box.ScrollUpButton()));
    EXPECT_EQ(m_box.ViewPosition(), newest - 1);
    EXPECT_TRUE(click(m_box.ScrollDownButton()));
    EXPECT_EQ(m_box.ViewPosition(), newest);
    const RectF& track = m_box.ScrollTrack().m_Rect;
    EXPECT_TRUE(m_box.Click(static_cast<int32_t>(track.left) + 2, static_cast<int32_t>(track.top)));
    EXPECT_EQ(m_box.ViewPosition(), m_box.VisibleLines()) << "the track's top is the oldest page";
    // One pixel up from the bottom edge keeps the point inside the track. A click on the track
    // jumps straight to a position, unlike the buttons, which move one line at a time.
    EXPECT_TRUE(m_box.Click(static_cast<int32_t>(track.left) + 2, static_cast<int32_t>(track.bottom) - 1));
    EXPECT_EQ(m_box.ViewPosition(), newest);

    // The title bar and the handle take the click, so it does not fall through, but nothing else
    // about the window may change. A point past the right edge is not taken.
    EXPECT_TRUE(click(m_box.TitleBar()));
    EXPECT_TRUE(click(m_box.ResizeHandle()));
    EXPECT_TRUE(m_box.IsShow());
    EXPECT_FALSE(m_box.Click(m_box.Left() + m_box.Width() + 5, m_box.Bottom()));
    EXPECT_TRUE(click(m_box.CloseButton()));
    EXPECT_FALSE(m_box.IsShow());
    EXPECT_FALSE(m_box.IsChatInput());
}

TEST_F(ChatBoxTest, DragsMoveResizeAndScrollAndStopWhenTheButtonIsReleased) {
    m_box.Open();
    GUIState& s = m_text.m_State;
    // Puts the mouse two pixels inside the part and lets ProcessDrag see the press. The box
    // replaces the message with the drag message, which marks the press as used by this window.
    const auto press = [&](CGUIWindow& part) {
        s.mouseX = static_cast<int32_t>(part.m_Rect.left) + 2;
        s.mouseY = static_cast<int32_t>(part.m_Rect.top) + 2;
        s.leftButtonDown = true;
        s.mouseMessage = SEL_LEFTMOUSEDOWN;
        m_box.ProcessDrag();
        EXPECT_EQ(s.mouseMessage, SEL_DRAGWINDOW) << "the press is taken";
    };
    // Moves are added to the mouse position, not to the window. When the window is held at a limit
    // the mouse goes on alone, and the steps below depend on that.
    const auto moveBy = [&](int32_t dx, int32_t dy) {
        s.mouseX += dx;
        s.mouseY += dy;
        m_box.ProcessDrag();
    };
    const auto release = [&] {
        s.leftButtonDown = false;
        s.mouseMessage = 7;
        m_box.ProcessDrag();
    };

    // A move follows the mouse and keeps the window on the screen and above the tool bar.
    const int32_t left = m_box.Left(), bottom = m_box.Bottom();
    press(m_box.TitleBar());
    EXPECT_TRUE(m_box.IsMoving());
    moveBy(50, -30);
    EXPECT_EQ(m_box.Left(), left + 50);
    EXPECT_EQ(m_box.Bottom(), bottom - 30);
    EXPECT_EQ(m_box.CloseButton().m_Rect.top, m_box.TitleBar().m_Rect.top + 2) << "the parts follow";
    // A value of -1 means the coordinate is not checked in that case. A bottom of 0 is a mark as
    // well: it asks for the check on the top edge instead.
    struct Clamp {
        int32_t dx, dy, left, bottom;
    };
    const int32_t maxLeft = s.width - m_box.Width() - 10, maxBottom = s.height - m_box.InputHeight() - 38;
    for (const Clamp& c : {Clamp{-5000, 0, 0, -1}, Clamp{5000, 0, maxLeft, -1}, Clamp{0, -5000, -1, 0},
                           Clamp{0, 5000, -1, maxBottom}}) {
        moveBy(c.dx, c.dy);
        if (c.left >= 0) {
            EXPECT_EQ(m_box.Left(), c.left);
        }
        if (c.bottom > 0) {
            EXPECT_EQ(m_box.Bottom(), c.bottom);
        }
        if (c.bottom == 0) {
            EXPECT_EQ(m_box.Bottom() - m_box.ListHeight(), 10) << "the top stays 10 pixels down";
        }
        // Takes the mouse back by the same distance. The window follows the mouse's total distance
        // from the press, so it leaves the limit again and each case starts from the same place.
        moveBy(-c.dx, -c.dy);
    }
    release();
    EXPECT_FALSE(m_box.IsMoving());
    const int32_t keptLeft = m_box.Left();
    moveBy(40, 0);
    EXPECT_EQ(m_box.Left(), keptLeft) << "released, the window stays";

    // A resize waits for 5 pixels, then takes whole lines.
    press(m_box.ResizeHandle());
    EXPECT_TRUE(m_box.IsResizing());
    // Four pixels stay under the threshold, so the size holds at four lines. They still count
    // towards the drag: the next move brings the total to three line heights and four pixels,
    // which makes seven lines.
    moveBy(0, -4);
    EXPECT_EQ(m_box.VisibleLines(), 4);
    moveBy(0, -3 * m_box.LineHeight());
    EXPECT_EQ(m_box.VisibleLines(), 7) << "three lines more, wherever on the handle the press was";
    EXPECT_EQ(m_box.ExtraWidth(), 0);
    // Moving sideways by 45 gives 40, the nearest whole step of 20 below it.
    moveBy(45, 0);
    EXPECT_EQ(m_box.ExtraWidth(), 40);
    release();
    EXPECT_FALSE(m_box.IsResizing());

    // The thumb follows the mouse along the track.
    for (int i = 0; i < 40; ++i)
        m_box.AddChatMessage(ChatType::kSystem, "line " + std::to_string(i), std::nullopt, "");
    const int32_t newest = m_box.ViewPosition();
    press(m_box.ScrollThumb());
    EXPECT_TRUE(m_box.IsThumbDragging());
    // Far more than the track is long, so the view stops at the oldest page. Moving down by 2000
    // ends 1000 below the press and stops at the newest line in the same way.
    moveBy(0, -1000);
    EXPECT_EQ(m_box.ViewPosition(), m_box.VisibleLines());
    moveBy(0, 2000);
    EXPECT_EQ(m_box.ViewPosition(), newest);
    release();
    EXPECT_FALSE(m_box.IsThumbDragging());
}

TEST_F(ChatBoxTest, AddingToAHistoryStepsItsCursorOneEntryUnlessItOverflows) {
    struct Case {
        const char* what;
        int walkedBack;    // Up presses before the new entry
        const char* next;  // what Up shows after it
    };
    // "one" to "four" added; the player walks back, then sends "five": the cursor moves one entry on from
    // where the player left it, not to the newest.
    const Case cases[] = {
        {"left at the newest", 0, "five"},
        {"walked back twice", 2, "three"},
        {"walked back to the oldest", 5, "two"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_box.Create();
        m_box.StartChatInput("");
        for (const char* line : {"one", "two", "three", "four"}) m_box.AddMessageHistory(line);
        // Five presses on four entries go one past the end on purpose: the extra press must not
        // move the cursor any further.
        for (int i = 0; i < c.walkedBack; ++i) m_box.HistoryUp();
        m_box.AddMessageHistory("five");
        EXPECT_EQ(m_box.HistoryUp(), c.next);
    }
    // Past the limit the oldest goes and the cursor stands on the newest.
    m_box.Create();
    m_box.StartChatInput("");
    for (int i = 0; i < 10; ++i) m_box.AddMessageHistory("m" + std::to_string(i));
    for (int i = 0; i < 5; ++i) m_box.HistoryUp();
    // The eleventh entry pushes out "m0". Although the player had walked back five entries, Up
    // shows "m10" next, not an entry near the place they had left.
    m_box.AddMessageHistory("m10");
    EXPECT_EQ(testsupport::First(m_box.MessageHistory()), "m1");
    EXPECT_EQ(m_box.HistoryUp(), "m10");
    // The whisper names keep the same rule.
    m_box.StartWhisperNameInput();
    for (const char* name : {"Ada", "Bram", "Cade"}) m_box.AddWhisperNameHistory(name);
    m_box.HistoryUp();
    m_box.HistoryUp();
    m_box.AddWhisperNameHistory("Dun");
    EXPECT_EQ(m_box.HistoryUp(), "Bram");
}

TEST_F(ChatBoxTest, EnterInTheWhisperNameBoxKeepsTheNameAndGoesOnToTheMessageOnly) {
    // Set first so that the check on the mode means something: choosing a recipient through
    // SetWhisperTarget switches to mode 1, and Enter in the name box must not.
    m_box.SetChatMode(0);
    m_box.StartWhisperNameInput();
    m_box.TakeLine("Bram");
    EXPECT_EQ(m_box.WhisperHistory(), std::vector<std::string>{"Bram"});
    EXPECT_EQ(m_box.TypedRecipient(), "Bram");
    EXPECT_TRUE(m_box.MessageBoxHasFocus());
    EXPECT_EQ(m_box.ChatMode(), 0) << "the chat mode is the tabs' and the keys' to choose";
    EXPECT_TRUE(m_box.Messages().empty());
    EXPECT_TRUE(m_host.sent.empty());
    // An empty name is not kept; the message box takes the keyboard all the same.
    m_box.StartWhisperNameInput();
    m_box.TakeLine("");
    EXPECT_EQ(m_box.WhisperHistory(), std::vector<std::string>{"Bram"});
    EXPECT_TRUE(m_box.MessageBoxHasFocus());
}

// Compares addresses, not contents. The main game has to hand out one and the same box for its
// window id, its step in handling Enter, its chat actions and its frame hook, or each role would
// work on a state of its own.
TEST(ChatBoxRegistration, TheManagerMakesTheChatBoxForItsIdAndItsRoles) {
    StandInMainGame main;
    CChatBox* box = main.WindowOf<CChatBox>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(main.EnterConsumer(EnterStep::ChatBox), box);
    EXPECT_EQ(&main.ChatActions(), box);
    EXPECT_EQ(&main.Hook(FrameHook::ChatFadingList), box);
    EXPECT_EQ(&main.Window(WINDOW_CHATBOX), box);
}

}  // namespace
