#include "client/base/client_log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/client_folders.h"
#include "tests/support/temp_dir.h"

namespace {

std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Record(const std::string& counter, const std::string& text) {
    std::string r(102, '\0');
    r.replace(0, counter.size(), counter);
    r.replace(12, text.size(), text);
    r[100] = '\r';
    r[101] = '\n';
    return r;
}

TEST(RingLog, RecordsAreByteExactAndTheFiftyFirstOverwritesTheFirst) {
    testsupport::TempDir dir;
    const auto file = dir.path() / "log_client.txt";
    CClientLog log;
    ASSERT_TRUE(log.Open(file.string()));
    for (int i = 0; i < 50; ++i) ASSERT_TRUE(log.Write("line " + std::to_string(i)));
    // Each record is in the file at once, before any close: the crash handler relies on it.
    std::string bytes = ReadAll(file);
    ASSERT_EQ(bytes.size(), 5100u);
    EXPECT_EQ(bytes.substr(0, 102), Record("0) ", "line 0"));
    EXPECT_EQ(bytes.substr(49 * 102, 102), Record("49) ", "line 49"));

    ASSERT_TRUE(log.Write("the 51st"));
    bytes = ReadAll(file);
    ASSERT_EQ(bytes.size(), 5100u);
    EXPECT_EQ(bytes.substr(0, 102), Record("50) ", "the 51st"));
    EXPECT_EQ(bytes.substr(102, 102), Record("1) ", "line 1"));
    log.Close();
    EXPECT_FALSE(log.IsOpen());
    EXPECT_FALSE(log.Write("after close"));
}

TEST(RingLog, TextIsCutAsTheRecordLayoutSays) {
    struct Case {
        std::string text;
        std::string kept;
    } cases[] = {
        {std::string(100, 'a'), std::string(87, 'a')},
        // The line feed becomes the end of the text; what follows it stays behind the zero.
        {"abcde\nfghij", std::string("abcde\0fghij", 11)},
        // A line feed at text position 86 is not searched for and stays.
        {std::string(86, 'b') + "\nzzz", std::string(86, 'b') + "\n"},
        {"100% done %s %n", "100% done %s %n"},
    };
    for (const Case& c : cases) {
        char record[CClientLog::kRecordSize];
        CClientLog::FormatRecord(7, c.text, record);
        EXPECT_EQ(std::string(record, sizeof(record)), Record("7) ", c.kept)) << c.text;
    }
}

TEST(RingLog, CounterUsesAllTenCharacters) {
    char record[CClientLog::kRecordSize];
    CClientLog::FormatRecord(4294967295u, "x", record);
    EXPECT_EQ(std::string(record, 12), std::string("4294967295") + std::string(2, '\0'));
    CClientLog::FormatRecord(123456789u, "x", record);
    EXPECT_EQ(std::string(record, 12), std::string("123456789)") + std::string(2, '\0'));
}

TEST(RingLog, OpenFailsForAMissingFolderAndForASecondOpen) {
    testsupport::TempDir dir;
    CClientLog log;
    EXPECT_FALSE(log.Open((dir.path() / "no" / "such" / "file").string()));
    EXPECT_FALSE(log.Write("nothing"));
    ASSERT_TRUE(log.Open((dir.path() / "a.txt").string()));
    EXPECT_FALSE(log.Open((dir.path() / "b.txt").string()));
    EXPECT_TRUE(log.IsOpen());
}

TEST(TraceLog, WritesNothingUntilSwitchedOn) {
    clienttest::ClientFolders folders;
    unsetenv("ORVIK_PROFILE");
    CClientProgile off;
    off.WriteLine("GAME_INIT_STATE - start");
    EXPECT_FALSE(std::filesystem::exists("profile.txt"));

    setenv("ORVIK_PROFILE", "1", 1);
    CClientProgile on;
    unsetenv("ORVIK_PROFILE");
    on.WriteLine("GAME_INIT_STATE - start");
    on.WriteValue("value", -3);
    on.WriteValues3("three", 1, 2);
    on.WriteValues4("four", 1, 2, 3);
    on.WriteValues5("five", 1, 2, 3, 4);
    on.WriteLine("100% %s");
    EXPECT_EQ(ReadAll("profile.txt"),
              "[0] GAME_INIT_STATE - start\n"
              "[1] value : -3 \n"
              "[2] three : 1 2 \n"
              "[3] four : 1 : 2 : 3  \n"
              "[4] five : 1 : 2 : 3 : 4 \n"
              "[5] 100% %s\n");
}

TEST(TraceLog, RestartsTheFileAfterNineThousandLines) {
    clienttest::ClientFolders folders;
    CClientProgile log;
    log.SetEnabled(true);
    for (int i = 0; i <= 9001; ++i) log.WriteLine("x");
    // Lines 0..9000 went to the first file; the 9,002nd write found the counter above 9,000.
    EXPECT_EQ(ReadAll("profile.txt"), "[0] x\n");
}

}  // namespace
