/*
 * Installs text tables and checks what a lookup by id gives back, both through a pointer into one
 * shared buffer and as a separate string. The installed table and that buffer are state shared
 * between calls: a table stays until another install succeeds or it is uninstalled, and a later
 * pointer lookup overwrites the text an earlier one returned. Tests therefore install their own
 * table first, and the fixture removes it afterwards. Some use the embedded table, others pass
 * small sources to exercise parsing, conversion and length limits.
 */
#include "platform/string_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

class StringTable : public ::testing::Test {
protected:
    void TearDown() override { platform::UninstallStringTable(); }
};

// Copies the text out of the shared buffer at once, so a later lookup cannot change the result. A
// null is replaced because building a std::string from a null pointer is undefined.
std::string Text(int32_t id) {
    const char* text = LoadTextString(id);
    return text ? text : "<null>";
}

TEST_F(StringTable, NothingBeforeATableIsInstalled) {
    // TearDown uninstalls again after this, so a second uninstall with no table left has to be
    // harmless.
    platform::UninstallStringTable();
    EXPECT_EQ(LoadTextString(136), nullptr);
    EXPECT_EQ(LoadTextStringCopy(136), "");
}

TEST_F(StringTable, EmbeddedTableHoldsTheClientTexts) {
    std::string error;
    ASSERT_TRUE(platform::InstallEmbeddedStringTable(&error)) << error;
    EXPECT_EQ(Text(136), "Game Exit");
    EXPECT_EQ(Text(669), "Account");
    EXPECT_EQ(Text(379), "Connection with the server has ended for unknown reasons.");
    EXPECT_EQ(Text(2), "Arial");
    // Escapes and the spaces that are part of a text survive.
    EXPECT_EQ(Text(644), "%s\\Orvik_%d (year) %d(month) %d(day)%d(hour)%d (minute) %d (second).jpg");
    EXPECT_EQ(
        Text(85),
        "Account is undergoing recovery due do a server crash.\nTalk to a CoS in discord for more info.");
    EXPECT_EQ(Text(464), "All tribes ");
    EXPECT_EQ(Text(191), " has left Orvik Online.");
    EXPECT_EQ(Text(660), "You have received %I64u experience as a gift from the chieftain.");
}

TEST_F(StringTable, IdsOutsideTheTableAreNull) {
    ASSERT_TRUE(platform::InstallEmbeddedStringTable());
    for (int32_t id = 103; id <= 126; ++id) EXPECT_EQ(LoadTextString(id), nullptr) << id;
    for (int32_t id : {0, -1, 912, 65536, INT32_MAX, INT32_MIN}) EXPECT_EQ(LoadTextString(id), nullptr) << id;

    // The client's ids lie in 1-102, 127-170 and 175-911; a text elsewhere is a slip in the table file.
    int texts = 0;
    // Scans past 911 so that stray ids above the last range are noticed too.
    for (int32_t id = 1; id <= 1100; ++id) {
        const bool inRange = id <= 102 || (id >= 127 && id <= 170) || (id >= 175 && id <= 911);
        if (LoadTextString(id)) {
            ++texts;
            EXPECT_TRUE(inRange) << id;
        }
    }
    // The ranges hold 102 + 44 + 737 = 883 ids, so this floor leaves room for ids without a text.
    EXPECT_GT(texts, 600);
}

// Both lookups run before this body does, but C++ leaves the order of arguments unspecified, so
// the surviving text may be either a or b.
void ExpectBothShowTheSecond(const char* first, const char* second, const std::string& a,
                             const std::string& b) {
    // Compares the addresses, not the characters.
    EXPECT_EQ(first, second) << "one shared buffer";
    EXPECT_STREQ(first, second);
    const std::string shown = first;
    EXPECT_TRUE(shown == a || shown == b) << shown;
}

TEST_F(StringTable, TwoCallsInOneExpressionBothShowTheSecondText) {
    ASSERT_TRUE(platform::InstallEmbeddedStringTable());
    ExpectBothShowTheSecond(LoadTextString(136), LoadTextString(669), "Game Exit", "Account");

    const char* first = LoadTextString(136);
    const char* second = LoadTextString(669);
    EXPECT_STREQ(first, "Account");
    EXPECT_STREQ(second, "Account");

    // The copying variant leaves the shared buffer alone and keeps each text.
    const std::string exit = LoadTextStringCopy(136);
    const std::string account = LoadTextStringCopy(669);
    EXPECT_EQ(exit, "Game Exit");
    EXPECT_EQ(account, "Account");
    EXPECT_STREQ(second, "Account");
}

TEST_F(StringTable, SourceFormatLinesCommentsAndEscapes) {
    // The doubled backslashes reach the parser as escapes, while a single \t is the real tab
    // between id and text. The byte order mark, CRLF endings, blank line and missing final newline
    // must all be accepted.
    const std::string source =
        "\xEF\xBB\xBF# comment\r\n"
        "\n"
        "1\tplain\r\n"
        "2\ttab\\there\\\\ and\\nbreak\n"
        "3\t\\x20padded\\x20\n"
        "4\t\n"
        "65535\tlast";
    std::string error;
    ASSERT_TRUE(platform::InstallStringTable(source, &error)) << error;
    EXPECT_EQ(Text(1), "plain");
    EXPECT_EQ(Text(2), "tab\there\\ and\nbreak");
    EXPECT_EQ(Text(3), " padded ");
    EXPECT_EQ(LoadTextString(4), nullptr) << "an empty text is no text";
    EXPECT_EQ(Text(65535), "last");
}

TEST_F(StringTable, MalformedSourceKeepsTheInstalledTable) {
    ASSERT_TRUE(platform::InstallStringTable("7\tkept\n"));
    // Each why is only a part of the expected message. An id with an empty text still counts as
    // used, so repeating it is a duplicate.
    struct Case {
        const char* source;
        const char* why;
    } const cases[] = {
        {"1\tok\n2 no tab\n", "line 2: no tab"},
        {"x1\tbad id\n", "line 1: the id is not a number"},
        {"0\tzero\n", "line 1: id 0 out of range"},
        {"65536\ttoo big\n", "out of range"},
        {"5\tone\n5\ttwo\n", "line 2: id 5 appears twice"},
        {"5\t\n5\ttwo\n", "appears twice"},
        {"5\tends with \\\n", "backslash at the end"},
        {"5\t\\q\n", "unknown escape"},
        {"5\t\\x8\n", "\\x needs two hex digits"},
        {"5\t\\xc3\n", "\\x needs two hex digits"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(platform::InstallStringTable(c.source, &error)) << c.source;
        EXPECT_NE(error.find(c.why), std::string::npos) << c.source << " -> " << error;
        EXPECT_EQ(Text(7), "kept");
    }
}

TEST_F(StringTable, TextsAreConvertedToCp949) {
    // Each three-byte UTF-8 character becomes two bytes: EC 84 9C turns into BC AD.
    ASSERT_TRUE(platform::InstallStringTable("10\t/\xEC\x84\x9C\xEB\xB2\x84\n"));  // "/서버"
    EXPECT_EQ(Text(10), "/\xBC\xAD\xB9\xF6");
}

TEST_F(StringTable, LongTextsAreCutTo1023BytesWithoutSplittingACharacter) {
    ASSERT_TRUE(platform::InstallStringTable("1\t" + std::string(2000, 'a') + "\n"));
    EXPECT_EQ(std::strlen(LoadTextString(1)), 1023u);
    EXPECT_EQ(LoadTextStringCopy(1).size(), 1023u);

    // 1,022 ASCII bytes then a double-byte character: the character does not fit and is dropped whole.
    ASSERT_TRUE(platform::InstallStringTable("1\t" + std::string(1022, 'a') + "\xEA\xB0\x80" + "\n"));
    // 1,022 + 2 would be 1,024 bytes, one over the limit.
    EXPECT_EQ(std::strlen(LoadTextString(1)), 1022u);
}

}  // namespace
