/*
 * Drives a file search through patterns over a small folder tree and checks the names, their order
 * and the record filled for each hit. The fixture builds the tree in a temporary folder and makes
 * it the data root, so relative patterns resolve there. A search begins with FindFirst, goes on
 * with FindNext until that returns false, and may be started again on the same object at any
 * point.
 */
#include "platform/file_enum.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/paths.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using platform::CFileEnum;
using platform::FindData;

std::vector<std::string> Names(CFileEnum& search, const std::string& pattern) {
    std::vector<std::string> names;
    FindData data;
    // FindFirst already fills the record for the first match, so the name is taken before FindNext
    // moves on.
    for (bool found = search.FindFirst(pattern, &data); found; found = search.FindNext(&data))
        names.push_back(data.name);
    return names;
}

class FileEnumTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir.Write("interface/A.SHD", "12345");
        m_dir.Write("interface/b.shd", "");
        m_dir.Write("interface/c.txt", "");
        m_dir.Write("interface/_z.shd", "");
        m_dir.Write("interface/noext", "");
        fs::create_directory(m_dir.path() / "interface/D.shd");
        platform::paths::SetDataRoot(m_dir.path());
    }
    // Clears the root so that it does not go on naming this test's temporary folder.
    void TearDown() override { platform::paths::SetDataRoot({}); }

    testsupport::TempDir m_dir;
};

TEST_F(FileEnumTest, PatternMatchingNothingLeavesNoSearchOpen) {
    CFileEnum search;
    FindData data;
    EXPECT_FALSE(search.FindFirst("interface/*.wav", &data));
    EXPECT_FALSE(search.FindNext(&data));
    EXPECT_FALSE(search.FindFirst("NoSuchFolder/*.*", &data));
    EXPECT_FALSE(search.FindNext(&data));
    // A pattern ending in a separator has no name part to match.
    EXPECT_FALSE(search.FindFirst("interface/", &data));
}

TEST_F(FileEnumTest, ListsMatchesInWindowsOrderWithoutCase) {
    CFileEnum search;
    struct Case {
        const char* pattern;
        std::vector<std::string> names;
    };
    // "_z.shd" comes last because names are ordered as if in upper case: '_' is 0x5F, after 'Z'
    // (0x5A) but before 'a' (0x61). "*.*" also matches "noext", which has no dot.
    const Case cases[] = {
        {"interface/*.shd", {"A.SHD", "b.shd", "D.shd", "_z.shd"}},
        {"INTERFACE\\*.SHD", {"A.SHD", "b.shd", "D.shd", "_z.shd"}},
        {"interface\\*.*", {".", "..", "A.SHD", "b.shd", "c.txt", "D.shd", "noext", "_z.shd"}},
        {"Interface/C.TXT", {"c.txt"}},
        {"*", {".", "..", "interface"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Names(search, c.pattern), c.names) << c.pattern;
}

TEST_F(FileEnumTest, RecordCarriesSizeTimeAndFolderBit) {
    const fs::path file = m_dir.path() / "interface/A.SHD";
    struct stat info {};
    ASSERT_EQ(stat(file.c_str(), &info), 0);

    CFileEnum search;
    FindData data;
    ASSERT_TRUE(search.FindFirst("interface/a.shd", &data));
    EXPECT_EQ(data.name, "A.SHD");
    EXPECT_EQ(data.size, 5u);
    EXPECT_EQ(data.time_write, info.st_mtim.tv_sec);
    EXPECT_EQ(data.attrib & platform::kFileAttrSubdir, 0u);
    EXPECT_FALSE(search.FindNext(&data));

    ASSERT_TRUE(search.FindFirst("interface/d.SHD", &data));
    EXPECT_EQ(data.name, "D.shd");
    EXPECT_NE(data.attrib & platform::kFileAttrSubdir, 0u);
}

TEST_F(FileEnumTest, FindFirstRestartsAndTheEndClosesTheSearch) {
    CFileEnum search;
    FindData data;
    ASSERT_TRUE(search.FindFirst("interface/*.shd", &data));
    ASSERT_TRUE(search.FindNext(&data));
    // Starts over although "D.shd" and "_z.shd" have not been fetched yet.
    ASSERT_TRUE(search.FindFirst("interface/*.txt", &data));
    EXPECT_EQ(data.name, "c.txt");
    EXPECT_FALSE(search.FindNext(&data));
    EXPECT_FALSE(search.FindNext(&data));
    // A failed FindNext leaves the caller's record as it was.
    EXPECT_EQ(data.name, "c.txt");
}

TEST_F(FileEnumTest, AnAbsolutePathTellsWhetherTheFileExists) {
    const fs::path config = m_dir.Write("cfg/config.ini", "[x]\n");
    CFileEnum search;
    EXPECT_TRUE(search.FindFirst(config.string()));
    EXPECT_FALSE(search.FindFirst((m_dir.path() / "cfg/other.ini").string()));
    EXPECT_FALSE(search.FindFirst((m_dir.path() / "nofolder/config.ini").string()));
}

}  // namespace
