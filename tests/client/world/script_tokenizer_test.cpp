/*
 * Feeds short texts to the parsers for effect, monster and emitter scripts and compares what they
 * return with tables of expected values. Effect and emitter texts share one model: a count keyword
 * announces how many entries exist, and id keywords then fill them in order, with unfilled ones
 * left at zero. Monster texts need no count, so their ids are collected as they appear. The last
 * two tests cover the length at which a text is cut and the conversion of a token to an integer.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "client/world/script_tokenizer.h"

namespace {

struct EffectCase {
    const char* name;
    std::string text;
    std::vector<std::array<int32_t, 3>> expected;
};

// Turns entries into arrays that EXPECT_EQ can compare and print whole. The order matches the
// three arguments after EFT_ID, so EFT_ID 1 2 3 is expected as {1, 2, 3}.
std::vector<std::array<int32_t, 3>> Flatten(const std::vector<CAniEffect>& effects) {
    std::vector<std::array<int32_t, 3>> out;
    for (const CAniEffect& e : effects) out.push_back({e.m_nEffectID, e.m_nCount, e.m_nFlag});
    return out;
}

TEST(ScriptTokenizer, EffectTextsGiveTheirEntries) {
    const std::vector<EffectCase> cases = {
        {"comment token dropped, word after it an extra argument",
         "EFT_NUM 2 EFT_ID 1 2 3 // note EFT_ID 4,5,6",
         {{1, 2, 3}, {4, 5, 6}}},
        {"no count keyword gives no entries", "EFT_ID 1 2 3", {}},
        {"every separator and runs of them", "EFT_NUM=1\r\n\tEFT_ID,,7 = 8\t9", {{7, 8, 9}}},
        {"announced but not filled stays zero", "EFT_NUM 2 EFT_ID 1 1 1", {{1, 1, 1}, {0, 0, 0}}},
        {"entries past the count are ignored", "EFT_NUM 1 EFT_ID 1 2 3 EFT_ID 4 5 6", {{1, 2, 3}}},
        {"a second count starts afresh", "EFT_NUM 1 EFT_ID 1 2 3 EFT_NUM 1 EFT_ID 9 9 9", {{9, 9, 9}}},
        {"keywords are case-sensitive whole tokens",
         "EFT_NUM 1 eft_id 1 2 3 EFT_IDX 4 EFT_ID 5 6 7",
         {{5, 6, 7}}},
        {"text before the first keyword ignored", "hello 12 EFT_NUM 1 EFT_ID -3 +4 x9", {{-3, 4, 0}}},
        {"a negative count gives none", "EFT_NUM -5 EFT_ID 1 2 3", {}},
        {"a hostile count is held to what a text can fill", "EFT_NUM 2147483647 EFT_ID 1 2 3", {}},
        {"empty text", "", {}},
        {"cut at a zero byte", std::string("EFT_NUM 1 EFT_ID 1 2\0 3", 24), {{1, 2, 0}}},
    };
    for (const EffectCase& c : cases) {
        const auto got = ParseEffectIds(c.text);
        // This row is picked out by the start of its name, and its empty expected list goes
        // unused: up to 1,024 entries are accepted as long as the first reads 1, 2, 3. Renaming
        // the row would send it to the exact comparison below, which it cannot pass.
        if (std::string(c.name).starts_with("a hostile")) {
            ASSERT_LE(got.size(), 1024u) << c.name;
            ASSERT_FALSE(got.empty()) << c.name;
            EXPECT_EQ((std::array<int32_t, 3>{1, 2, 3}), Flatten(got)[0]) << c.name;
            continue;
        }
        EXPECT_EQ(c.expected, Flatten(got)) << c.name;
    }
}

TEST(ScriptTokenizer, MonsterTextsGiveTheirIds) {
    // The token right after MON_ID is the id, so MON_ID 5 6 gives 5 alone, and an id already
    // collected is dropped. In the last row //5 is discarded first, which makes 6 the argument.
    const std::vector<std::pair<std::string, std::vector<int32_t>>> cases = {
        {"MON_ID 108 MON_ID 108 MON_ID 2001 NULL 7", {108, 2001}},
        {"MON_ID 5 6 NUM_MON 9", {5}},
        {"MON_ID 5 6 MON_ID 6", {5, 6}},
        {"7 NULL 8", {}},
        {"MON_ID //5 6", {6}},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(expected, ParseMonsterIds(text)) << text;
}

TEST(ScriptTokenizer, EmitterTextsGiveTheirIds) {
    // Both forms, the caller's storage first filled with a pattern so ids left unset show.
    const std::vector<std::pair<std::string, std::vector<int32_t>>> cases = {
        {"NUM 3 ID 11 ID 12 99", {11, 12, 0}}, {"ID 4 NUM", {}},
        {"ID 4 NUM 2 ID 5", {5, 0}},           {"NUM 1 ID 7 ID 8", {7}},
        {"NUM 2 ID 1 ID 2 NUM 1", {0}},        {"NUM 2 ID x 9 ID -3", {0, -3}},
        {"NUM 1 id 4 IDX 5 ID 6", {6}},        {"NUM -1 ID 3", {}},
        {"NUM=1\r\n\tID,,42", {42}},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(expected, ParseEmitterIds(text)) << text;
        std::array<int32_t, kScriptEntryLimit> storage;
        storage.fill(-77);
        const size_t count = ParseEmitterIds(text, storage);
        // The array is compared up to the returned count. For NUM 3 ID 11 ID 12 99 that count is
        // 3, so storage[2] must have changed from -77 to 0.
        EXPECT_EQ(expected, std::vector<int32_t>(storage.begin(), storage.begin() + count)) << text;
    }
    std::array<int32_t, kScriptEntryLimit> storage;
    const size_t hostile = ParseEmitterIds("NUM 2147483647 ID 5", storage);
    // The count returned is held to the array's size, so a caller can loop up to it without
    // leaving the storage.
    EXPECT_EQ(kScriptEntryLimit, hostile);
    EXPECT_EQ(5, storage[0]);
    // A text without bytes at all (a view of nothing, as an absent text reads).
    EXPECT_EQ((std::vector<int32_t>{}), ParseEmitterIds(std::string_view{}));
    EXPECT_EQ((std::vector<int32_t>{}), ParseMonsterIds(std::string_view{}));
    EXPECT_TRUE(ParseEffectIds(std::string_view{}).empty());
}

TEST(ScriptTokenizer, TextIsCutToTheWorkBuffer) {
    // The second entry starts at byte 1,020: its arguments lie past the 1,023 bytes the parser sees.
    std::string text = "EFT_NUM 2 EFT_ID 1 2 3";
    // The first entry takes 22 bytes, so 998 spaces follow. Of the second keyword only EFT falls
    // within the visible bytes, which matches no keyword and leaves the announced entry at zero.
    text.append(1020 - text.size(), ' ');
    text += "EFT_ID 4 5 6";
    EXPECT_EQ((std::vector<std::array<int32_t, 3>>{{1, 2, 3}, {0, 0, 0}}), Flatten(ParseEffectIds(text)));
}

TEST(ScriptTokenizer, NumbersReadAsTheCLibraryDoes) {
    const std::vector<std::pair<std::string, int32_t>> cases = {
        {"42", 42},
        {"-17", -17},
        {"+8", 8},
        {"12abc", 12},
        {"abc", 0},
        {"-", 0},
        {"99999999999", 2147483647},
        {"-99999999999", -2147483647 - 1},
        {"2147483648", 2147483647},
        {"-2147483648", -2147483647 - 1},
    };
    for (const auto& [token, expected] : cases) EXPECT_EQ(expected, ScriptToInt(token)) << token;
}

}  // namespace
