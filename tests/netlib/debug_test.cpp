/*
 * Exercises the day log, the lock that writes to it and the append-only file class against real
 * files in temporary folders. The log tests run under an installed manual clock, so each entry can
 * be compared to the byte, including its time suffix. They share the process-wide log base, which
 * the fixture sets before and clears after each test. The lock tests probe ownership from a second
 * thread, and the file tests follow one descriptor through opening, moving, closing and
 * destruction.
 */
#include "netlib/debug.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "netlib/file.h"
#include "netlib/lock.h"
#include "tests/support/fake_clock.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Gives each test an empty log base and the time 3 March 2025, 9:05:07 UTC. TearDown resets the
// base while the members still exist, so CDebug does not keep a path to a folder that is about to
// go.
class DayLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        CDebug::SetLogBase(m_dir.path());
        m_clock.SetUtcTime(2025, 3, 3, 9, 5, 7);
    }
    void TearDown() override { CDebug::SetLogBase({}); }

    fs::path Folder() const { return m_dir.path() / "ORVIK_NETWORK_LOG"; }
    fs::path DayFile(int month, int day) const {
        // Month and day are not padded and the year is absent, so 3 March gives "3월3일.log" in any
        // year.
        return Folder() / (std::to_string(month) + "월" + std::to_string(day) + "일.log");
    }

    testsupport::TempDir m_dir;
    testsupport::ManualClock m_clock;
    // It must be declared after m_clock: members are built in order and destroyed in reverse, so
    // the clock outlives its installation.
    testsupport::ScopedClock m_installed{m_clock};
};

TEST_F(DayLogTest, EntryCarriesTheLocalTimeAndAnEmptyLine) {
    ASSERT_FALSE(fs::exists(Folder()));
    CDebug::AppendDebugMsg("connect failed: %d", 10061);
    EXPECT_EQ(CDebug::GetLogFile(3, 3), DayFile(3, 3));
    EXPECT_EQ(ReadAll(DayFile(3, 3)), "connect failed: 10061  on 3/3 9:5:7\n\n");
    CDebug::AppendDebugMsg("second");
    EXPECT_EQ(ReadAll(DayFile(3, 3)), "connect failed: 10061  on 3/3 9:5:7\n\nsecond  on 3/3 9:5:7\n\n");
    EXPECT_EQ(CDebug::DiskFile.load(), nullptr);
}

TEST_F(DayLogTest, EachLocalDayHasItsOwnFileWhateverTheYear) {
    m_clock.SetUtcTime(2025, 12, 31, 23, 59, 59);
    // 23:59:59 plus 540 minutes is 8:59:59 on the next day, and that local date chooses both the
    // file and the suffix.
    m_clock.SetUtcOffsetMinutes(9 * 60);  // already 1 January locally
    CDebug::AppendDebugMsg("a");
    // Two years on, the same day and month lead to the same file, and the entry is appended to the
    // old one.
    m_clock.SetUtcTime(2027, 1, 1, 0, 0, 0);
    m_clock.SetUtcOffsetMinutes(0);
    CDebug::AppendDebugMsg("b");
    EXPECT_EQ(ReadAll(DayFile(1, 1)), "a  on 1/1 8:59:59\n\nb  on 1/1 0:0:0\n\n");
    EXPECT_FALSE(fs::exists(DayFile(12, 31)));
}

TEST_F(DayLogTest, KoreanTextIsWrittenAsUtf8) {
    CDebug::AppendDebugMsg("메시지가 너무 길다. 패킷번호 : %d", 7);
    EXPECT_EQ(ReadAll(DayFile(3, 3)), "메시지가 너무 길다. 패킷번호 : 7  on 3/3 9:5:7\n\n");
}

TEST_F(DayLogTest, ExistingFolderIsUsedAsItIs) {
    fs::create_directories(Folder());
    std::ofstream(Folder() / "1월1일.log") << "old\n";
    CDebug::AppendDebugMsg("x");
    EXPECT_EQ(ReadAll(Folder() / "1월1일.log"), "old\n");
    EXPECT_EQ(ReadAll(DayFile(3, 3)), "x  on 3/3 9:5:7\n\n");
}

TEST_F(DayLogTest, LongMessagesAreCutAndKeepTheSuffix) {
    // Both messages are far over the limit: 3000 bytes of ASCII, then 600 characters of three
    // UTF-8 bytes each, 1800 in all.
    std::string ascii(3000, 'a');
    CDebug::AppendDebugMsg("%s", ascii.c_str());
    std::string korean;
    for (int i = 0; i < 600; ++i) korean += "한";
    CDebug::AppendDebugMsg("%s", korean.c_str());

    std::string text = ReadAll(DayFile(3, 3));
    const std::string suffix = "  on 3/3 9:5:7\n\n";
    size_t first = text.find(suffix);
    ASSERT_NE(first, std::string::npos);
    EXPECT_GT(first, 900u);
    // The suffix counts towards the limit: message and suffix, without the final line end, stay
    // below 1024 bytes. The message is what gets shortened, never the time.
    EXPECT_LT(first + suffix.size() - 1, 1024u);
    EXPECT_EQ(text.substr(0, first), std::string(first, 'a'));
    std::string second = text.substr(first + suffix.size());
    ASSERT_GE(second.size(), suffix.size());
    EXPECT_EQ(second.substr(second.size() - suffix.size()), suffix);
    std::string body = second.substr(0, second.size() - suffix.size());
    EXPECT_EQ(body.size() % 3, 0u) << "no character is cut in half";
    EXPECT_EQ(body.substr(0, 6), "한한");
}

TEST_F(DayLogTest, AFolderThatCannotBeMadeOnlyLosesTheEntry) {
    // An ordinary file in place of the base folder makes creating the log folder fail; the call
    // must still return normally.
    fs::path blocked = m_dir.path() / "blocked";
    std::ofstream(blocked) << "a file, not a folder";
    CDebug::SetLogBase(blocked);
    CDebug::AppendDebugMsg("lost");
    EXPECT_EQ(ReadAll(blocked), "a file, not a folder");
}

TEST_F(DayLogTest, EntriesOfManyThreadsAllArrive) {
    constexpr int kThreads = 4;
    constexpr int kEach = 40;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < kEach; ++i) CDebug::AppendDebugMsg("thread %d entry %d", t, i);
        });
    }
    for (auto& th : threads) th.join();
    std::istringstream lines(ReadAll(DayFile(3, 3)));
    std::set<std::string> seen;
    std::string line;
    while (std::getline(lines, line)) {
        // Blank lines only separate entries. All entries differ, so a lost one leaves the set
        // below 4 * 40 = 160.
        if (!line.empty()) seen.insert(line);
    }
    EXPECT_EQ(seen.size(), static_cast<size_t>(kThreads * kEach));
}

TEST_F(DayLogTest, TraceAndInitWriteNothing) {
    TRACE("anything %d %s", 1, "text");
    CDebug::InitDebugMsg();
    EXPECT_FALSE(fs::exists(Folder()));
}

TEST_F(DayLogTest, LockEventsLogTheirTextLiterally) {
    CLock lock;
    // Each call writes two entries, a fixed word and then the caller's text. The argument contains
    // "%d", which would be expanded if the finished text were used as a format once more.
    lock.Enter("%s", "50%d done");
    lock.Leave("step %d", 2);
    EXPECT_EQ(ReadAll(DayFile(3, 3)),
              "Enter   on 3/3 9:5:7\n\n"
              "50%d done  on 3/3 9:5:7\n\n"
              "Leave   on 3/3 9:5:7\n\n"
              "step 2  on 3/3 9:5:7\n\n");
}

TEST(CLockTest, ReentrantForItsOwnerAndExclusiveForOthers) {
    CLock lock;
    lock.Enter();
    // The second Enter on the same thread must not block, and it has to be matched by a Leave of
    // its own before others get in.
    lock.Enter();
    std::atomic<bool> gotIt{true};
    std::thread other([&] {
        // The probe needs another thread because the owner could always enter again, and try_lock
        // reports failure where lock would hang the test.
        gotIt = lock.GetCriticalSection().try_lock();
        if (gotIt) lock.GetCriticalSection().unlock();
    });
    other.join();
    EXPECT_FALSE(gotIt);
    lock.Leave();
    lock.Leave();
    std::thread after([&] {
        gotIt = lock.GetCriticalSection().try_lock();
        if (gotIt) lock.GetCriticalSection().unlock();
    });
    after.join();
    EXPECT_TRUE(gotIt);
}

TEST(CFileTest, OpensForAppendingAndCloses) {
    testsupport::TempDir dir;
    std::string name = (dir.path() / "out.bin").string();
    dir.Write("out.bin", "head:");

    CFile file;
    EXPECT_EQ(file.GetFileHandle(), -1);
    EXPECT_EQ(file.Open(nullptr), -1);
    EXPECT_EQ(file.Open(""), -1);
    int fd = file.Open(name.c_str());
    ASSERT_GE(fd, 0);
    EXPECT_EQ(file.GetFileHandle(), fd);
    // The cast selects the overload taking bytes and a count; a plain literal would go to the
    // printf-like one.
    file.Write(static_cast<const void*>("raw"), 3u);
    file.Write(static_cast<const void*>("ignored"), 0u);
    file.Write("%d-%s", 42, "x");
    char buffer[8] = {};
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 0u) << "the handle is write-only";
    EXPECT_EQ(file.Read(buffer, 0), 0u);
    file.Close();
    EXPECT_EQ(file.GetFileHandle(), -1);
    file.Close();
    EXPECT_EQ(dir.Read("out.bin"), "head:raw42-x");

    CFile reopened;
    reopened.Open(name.c_str());
    std::string big(2000, 'b');
    reopened.Write("%s", big.c_str());
    reopened.Close();
    // A formatted write is cut at 511 bytes, so the file grows by that and not by 2000.
    EXPECT_EQ(dir.Read("out.bin").size(), std::string("head:raw42-x").size() + 511);

    CFile::Remove(name.c_str());
    EXPECT_FALSE(fs::exists(name));
    // Removing a file that is already gone must pass quietly.
    CFile::Remove(name.c_str());
}

TEST(CFileTest, MissingFolderGivesMinusOne) {
    testsupport::TempDir dir;
    CFile file;
    std::string name = (dir.path() / "no" / "such" / "file").string();
    EXPECT_EQ(file.Open(name.c_str()), -1);
    EXPECT_EQ(file.GetFileHandle(), -1);
}

TEST(CFileTest, AHandleHasOneHolderThatOnlyMoves) {
    static_assert(!std::is_copy_constructible_v<CFile> && !std::is_copy_assignable_v<CFile>);
    testsupport::TempDir dir;
    std::string name = (dir.path() / "moved").string();
    CFile first;
    const int fd = first.Open(name.c_str());
    ASSERT_GE(fd, 0);
    CFile second(std::move(first));
    EXPECT_EQ(second.GetFileHandle(), fd);
    EXPECT_EQ(first.GetFileHandle(), -1);
    first.Close();
    // F_GETFD only queries the descriptor and fails with -1 once it is closed, so it shows who
    // really closed it.
    EXPECT_NE(fcntl(fd, F_GETFD), -1) << "the moved-from holder closes nothing";
    CFile third;
    third = std::move(second);
    EXPECT_EQ(third.GetFileHandle(), fd);
    EXPECT_EQ(second.GetFileHandle(), -1);
    third.Close();
    EXPECT_EQ(fcntl(fd, F_GETFD), -1);
}

TEST(CFileTest, DestructionLeavesTheHandleToItsTaker) {
    testsupport::TempDir dir;
    std::string name = (dir.path() / "kept").string();
    int fd = -1;
    {
        // Leaving this scope destroys the CFile without closing the descriptor. Whoever took the
        // number has to close it, as the end of the test does.
        CFile file;
        fd = file.Open(name.c_str());
        ASSERT_GE(fd, 0);
    }
    EXPECT_NE(fcntl(fd, F_GETFD), -1);
    ::close(fd);
}

}  // namespace
