#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/cp949.h"

namespace {

namespace cp949 = platform::cp949;

// "a", "한" (C7 D1), "b", "똠" (8C 63: its trail byte is the letter 'c'), then a lead byte cut off.
const std::string kMixed =
    "a\xC7\xD1"
    "b\x8C\x63\xB1";

TEST(Cp949, WalksCharactersByTheDoubleByteRule) {
    struct Case {
        std::size_t pos;
        bool boundary;
        std::size_t length;  // of the character starting there, when pos is a boundary
        std::size_t prev;
    };
    const Case cases[] = {
        {0, true, 1, 0}, {1, true, 2, 0},   {2, false, 0, 1},  // inside "한": prev gives its start
        {3, true, 1, 1}, {4, true, 2, 3},   {5, false, 0, 4},  //
        {6, true, 1, 4},  // the cut-off lead byte is a character of its own
        {7, true, 0, 6}, {99, false, 0, 6},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cp949::IsCharBoundary(kMixed, c.pos), c.boundary) << c.pos;
        EXPECT_EQ(cp949::PrevChar(kMixed, c.pos), c.prev) << c.pos;
        if (!c.boundary) continue;
        EXPECT_EQ(cp949::CharLength(kMixed, c.pos), c.length) << c.pos;
        EXPECT_EQ(cp949::NextChar(kMixed, c.pos), c.pos + c.length) << c.pos;
    }
    EXPECT_EQ(cp949::CharLength(kMixed, 99), 0u);
    EXPECT_EQ(cp949::NextChar(kMixed, 99), kMixed.size());
    EXPECT_EQ(cp949::CharCount(kMixed), 5u);
    EXPECT_TRUE(cp949::IsLeadByte('\x80'));
    EXPECT_FALSE(cp949::IsLeadByte('\x7F'));
}

TEST(Cp949, PrevCharIsNotFooledByTrailBytesThatLookLikeLeadBytes) {
    // B1 DB B1 DB is "글글": every byte is 0x80 or above, so only a walk from the start finds the boundaries.
    const std::string text = "\xB1\xDB\xB1\xDB";
    EXPECT_EQ(cp949::PrevChar(text, 4), 2u);
    EXPECT_EQ(cp949::PrevChar(text, 3), 2u);
    EXPECT_EQ(cp949::PrevChar(text, 2), 0u);
    EXPECT_EQ(cp949::PrevChar(text, 0), 0u);
    EXPECT_FALSE(cp949::IsCharBoundary(text, 1));
    EXPECT_TRUE(cp949::IsCharBoundary(text, 2));
}

TEST(Cp949, TruncationNeverSplitsACharacter) {
    struct Case {
        std::size_t max;
        std::string expected;
    };
    const Case cases[] = {
        {0, ""},
        {1, "a"},
        {2, "a"},  // would split "한"
        {3, "a\xC7\xD1"},
        {5,
         "a\xC7\xD1"
         "b"},
        {6,
         "a\xC7\xD1"
         "b\x8C\x63"},
        {7,
         "a\xC7\xD1"
         "b\x8C\x63"},  // the lead byte without its trail byte is left out
        {100,
         "a\xC7\xD1"
         "b\x8C\x63"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cp949::Truncate(kMixed, c.max), c.expected) << c.max;
        EXPECT_EQ(cp949::FitLength(kMixed, c.max), c.expected.size()) << c.max;
    }
    EXPECT_EQ(cp949::Truncate("", 10), "");
}

TEST(Cp949, ConvertsHangulBothWays) {
    struct Case {
        std::string utf8;
        std::string cp949;
    };
    const Case cases[] = {
        {"\xED\x95\x9C\xEA\xB8\x80", "\xC7\xD1\xB1\xDB"},                              // 한글
        {"\xEA\xB0\x80\xEB\x82\x98\xEB\x8B\xA4 ABC", "\xB0\xA1\xB3\xAA\xB4\xD9 ABC"},  // 가나다 ABC
        {"\xEA\xB0\x82", "\x81\x41"},  // 갂, an extended syllable
        {"\xEB\x98\xA0", "\x8C\x63"},  // 똠
        {"plain ASCII [0-9]", "plain ASCII [0-9]"},
        {"", ""},
        {std::string("nul\0inside", 10), std::string("nul\0inside", 10)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cp949::FromUtf8(c.utf8), c.cp949) << c.utf8;
        EXPECT_EQ(cp949::ToUtf8(c.cp949), c.utf8) << c.utf8;
    }
}

TEST(Cp949, BrokenCp949BecomesReplacementCharacters) {
    const std::string fffd = "\xEF\xBF\xBD";
    struct Case {
        std::string cp949;
        std::string utf8;
    };
    const Case cases[] = {
        {"ab\xC7", "ab" + fffd},        // lead byte cut off at the end
        {"\xC7", fffd},                 //
        {"\xC9\xA1z", fffd + "z"},      // a pair the code page leaves unassigned
        {"\xB0\x20z", fffd + "z"},      // a lead byte takes the next byte with it
        {"\x80\x80\xFF", fffd + fffd},  //
        {"\xC7\xD1\xFF\xFF\xC7\xD1", "\xED\x95\x9C" + fffd + "\xED\x95\x9C"},
    };
    for (const Case& c : cases) EXPECT_EQ(cp949::ToUtf8(c.cp949), c.utf8);
}

TEST(Cp949, UnmappableOrBrokenUtf8BecomesQuestionMarks) {
    struct Case {
        std::string utf8;
        std::string cp949;
    };
    const Case cases[] = {
        {"a\xF0\x9F\x98\x80z", "a?z"},  // an emoji: one character, one mark
        {"a\xE2\x82", "a??"},           // sequence cut off: each byte
        {"\xFF\xFE", "??"},             //
        {"\xC0\xAF", "??"},             // overlong '/'
        {"\xED\xA0\x80!",
         "???"
         "!"},                              // a UTF-16 surrogate
        {"\xED\x95\x9C\x80", "\xC7\xD1?"},  // stray continuation byte after a good character
    };
    for (const Case& c : cases) EXPECT_EQ(cp949::FromUtf8(c.utf8), c.cp949);
}

TEST(Cp949, ConversionWorksOnSeveralThreadsAtOnce) {
    std::vector<std::thread> threads;
    std::vector<int> failures(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&failures, t] {
            for (int i = 0; i < 500; ++i) {
                if (cp949::ToUtf8("\xC7\xD1\xB1\xDB\xC7") != "\xED\x95\x9C\xEA\xB8\x80\xEF\xBF\xBD")
                    ++failures[t];
                if (cp949::FromUtf8("\xED\x95\x9C!") != "\xC7\xD1!") ++failures[t];
            }
        });
    }
    for (auto& thread : threads) thread.join();
    for (int t = 0; t < 4; ++t) EXPECT_EQ(failures[t], 0) << t;
}

}  // namespace
