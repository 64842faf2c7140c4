/*
 * Checks which texts the chat word filter rejects and how it reads its two word files. Files()
 * writes the lists in scrambled form, points the shared data root at a temporary folder and loads
 * the fixture's filter, which the checks then query. TearDown puts the old root back, so one
 * test's folder does not leak into the next.
 */
#include "client/windows/community/chat_filtering.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/game_random.h"
#include "platform/paths.h"
#include "tests/support/temp_dir.h"
#include "tools/fixtures/word_file_writer.h"

namespace {

/// A data folder holding the word files given; an empty optional list writes no file.
class WordFilterTest : public ::testing::Test {
protected:
    void TearDown() override { platform::paths::SetDataRoot(m_OldRoot); }
    // A null list writes no file, while a pointer to an empty list writes a file without words.
    // The root has to be set before Load(), which takes no path.
    void Files(const std::vector<std::string>* forbidden, const std::vector<std::string>* replacements) {
        if (forbidden) dir.Write(CChatFiltering::kForbiddenFile, fixtures::WriteWordFile(*forbidden));
        if (replacements) dir.Write(CChatFiltering::kReplacementFile, fixtures::WriteWordFile(*replacements));
        platform::paths::SetDataRoot(dir.path());
        filter.Load();
    }

    // Read while the fixture is built, before Files() can change the root.
    std::filesystem::path m_OldRoot = platform::paths::DataRoot();
    testsupport::TempDir dir;
    CChatFiltering filter;
};

const std::vector<std::string> kForbidden = {"ogre", "troll"};
const std::vector<std::string> kReplacements = {"flower"};

TEST_F(WordFilterTest, MatchesInsideWordsAcrossSkipCharactersAndByCase) {
    Files(&kForbidden, &kReplacements);
    struct Case {
        std::string text;
        bool forbidden;
    };
    // "o g.r-e" matches because space, dot and hyphen are stepped over, while the digit in "og1re"
    // breaks the match. "Ogre" passes since letter case counts.
    const std::vector<Case> cases = {
        {"ogre", true},  {"bigogre9", true}, {"o g.r-e", true}, {"T.troll", true},
        {"Ogre", false}, {"ogRe", false},    {"ogr", false},    {"og1re", false},
        {"", false},     {"...", false},     {"Rowan", false},
    };
    for (const Case& c : cases) EXPECT_EQ(filter.IsForbidden(c.text), c.forbidden) << c.text;
}

TEST_F(WordFilterTest, StartsStepOverDoubleByteCharacters) {
    // 0xB0 'o' is one double-byte character whose trail byte is the word's first letter.
    const std::vector<std::string> words = {"ogre"};
    Files(&words, &kReplacements);
    // 0xB0 takes the 'o' as its trail byte, so the next start is 'g' and "ogre" is never seen
    // whole. In the second text 0xB0 0xA1 are the pair and 'o' is a start again.
    EXPECT_FALSE(filter.IsForbidden("\xB0ogre"));
    EXPECT_TRUE(filter.IsForbidden("\xB0\xA1ogre"));
    // A lead byte at the end of the text with no trail byte.
    EXPECT_FALSE(filter.IsForbidden("ab\xB0"));
}

TEST_F(WordFilterTest, AForbiddenWordCountsWithoutReplacementWords) {
    const std::vector<std::string> empty;
    Files(&kForbidden, &empty);
    EXPECT_TRUE(filter.ReplacementWords().empty());
    EXPECT_TRUE(filter.IsForbidden("anogre"));
    EXPECT_EQ(filter.GetRandomReplacement(), nullptr);

    // Here the replacement file is absent, not just empty as above.
    CChatFiltering missing;
    testsupport::TempDir only;
    only.Write(CChatFiltering::kForbiddenFile, fixtures::WriteWordFile(kForbidden));
    platform::paths::SetDataRoot(only.path());
    missing.Load();
    EXPECT_TRUE(missing.IsForbidden("troll"));
}

TEST_F(WordFilterTest, BothFilesMissingLetEveryNamePass) {
    Files(nullptr, nullptr);
    EXPECT_TRUE(filter.ForbiddenWords().empty());
    EXPECT_FALSE(filter.IsForbidden("ogre"));
    EXPECT_FALSE(filter.LoadForbiddenWords("nothing.ylt"));
}

TEST_F(WordFilterTest, WordsAreUnscrambledLongestFirstWithoutALengthCap) {
    const std::string longWord(300, 'x');
    const std::vector<std::string> words = {"ab", "ogre", "cd", longWord, "\xB1\xE2"};
    Files(&words, &kReplacements);
    // Ordered by length in bytes: 300, 4, then the three two-byte words as they were given.
    const std::vector<std::string> expected = {longWord, "ogre", "ab", "cd", "\xB1\xE2"};
    EXPECT_EQ(filter.ForbiddenWords(), expected);
    // 500 letters contain a run of 300; 299 are one short, so the long word is compared in full.
    EXPECT_TRUE(filter.IsForbidden(std::string(500, 'x')));
    EXPECT_FALSE(filter.IsForbidden(std::string(299, 'x')));
    // A text longer than any work buffer of old.
    EXPECT_TRUE(filter.IsForbidden(std::string(1000, 'z') + "o.g.r.e"));
}

TEST_F(WordFilterTest, WordsAreSeparatedByAnyWhiteSpace) {
    const std::string bytes =
        "\t" + fixtures::ScrambleWord("ab") + " \r\n" + fixtures::ScrambleWord("cde") + "\f";
    EXPECT_EQ(CChatFiltering::ParseWordFile(bytes), (std::vector<std::string>{"cde", "ab"}));
    EXPECT_TRUE(CChatFiltering::ParseWordFile(" \n ").empty());
}

TEST(WordFilterSkipChars, FollowThePunctuationTable) {
    // Double quote, apostrophe and backslash are not in the list, so they are expected to break a
    // match.
    const std::string skip = " !#$%&()*+,-./:;<=>?@[]^_`{|}~";
    for (int c = 0; c < 256; ++c)
        EXPECT_EQ(CChatFiltering::IsSkipChar(static_cast<uint8_t>(c)),
                  skip.find(static_cast<char>(c)) != std::string::npos)
            << c;
}

}  // namespace
