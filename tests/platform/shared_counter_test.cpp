#include "platform/shared_counter.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "tests/support/temp_dir.h"

namespace {

TEST(SharedCounter, AnotherProcessSeesEachCountStoredAndANewFileStartsAtZero) {
    testsupport::TempDir dir;
    const auto file = dir.path() / "frames";
    auto reader = platform::SharedCounter::Map(file);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->Load(), 0u);
    EXPECT_EQ(std::filesystem::file_size(file), 8u);

    // The writer is another process, as the program a test drives: each count it stores, past 32 bits,
    // reaches the reader, which answers back through a pipe before the next one.
    int ask[2], told[2];
    ASSERT_EQ(::pipe(ask), 0);
    ASSERT_EQ(::pipe(told), 0);
    const uint64_t counts[] = {1, 2, 0x1'0000'0003ULL};
    const pid_t pid = ::fork();
    if (pid == 0) {
        auto writer = platform::SharedCounter::Map(file);
        for (uint64_t c : counts) {
            if (writer) writer->Store(c);
            char go = 0;
            if (::write(told[1], "s", 1) != 1 || ::read(ask[0], &go, 1) != 1) ::_exit(2);
        }
        ::_exit(writer ? 0 : 1);
    }
    for (uint64_t c : counts) {
        char stored = 0;
        ASSERT_EQ(::read(told[0], &stored, 1), 1);
        EXPECT_EQ(reader->Load(), c);
        ASSERT_EQ(::write(ask[1], "n", 1), 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    // Mapped again, the file keeps its count; a file that cannot be made says why.
    EXPECT_EQ(platform::SharedCounter::Map(file)->Load(), counts[2]);
    std::string error;
    EXPECT_EQ(platform::SharedCounter::Map(dir.path() / "missing" / "frames", &error), nullptr);
    EXPECT_NE(error.find("missing/frames"), std::string::npos) << error;
    for (int fd : {ask[0], ask[1], told[0], told[1]}) ::close(fd);
}

TEST(SharedCounter, AWaitReturnsWhenAnotherProcessStoresTheCountAndFailsAtItsDeadline) {
    testsupport::TempDir dir;
    const auto file = dir.path() / "frames";
    auto reader = platform::SharedCounter::Map(file);
    ASSERT_NE(reader, nullptr);
    using Clock = std::chrono::steady_clock;

    // Below the count at the deadline: false, and not before the deadline.
    const auto start = Clock::now();
    EXPECT_FALSE(reader->WaitFor(1, start + std::chrono::milliseconds(50)));
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(50));

    // The writer stores 1 (below the count waited for), then 3 once the reader says it waits: the wait
    // wakes on the stores and returns at 3, long before its deadline.
    int told[2];
    ASSERT_EQ(::pipe(told), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        auto writer = platform::SharedCounter::Map(file);
        char go = 0;
        if (!writer || ::read(told[0], &go, 1) != 1) ::_exit(1);
        writer->Store(1);
        writer->Store(3);
        ::_exit(0);
    }
    ASSERT_EQ(::write(told[1], "w", 1), 1);
    const auto asked = Clock::now();
    EXPECT_TRUE(reader->WaitFor(2, asked + std::chrono::minutes(2)));
    // A store that woke no one would leave the wait to its deadline.
    EXPECT_LT(Clock::now() - asked, std::chrono::minutes(1));
    EXPECT_EQ(reader->Load(), 3u);
    // Already there: true at once, even past the deadline.
    EXPECT_TRUE(reader->WaitFor(3, Clock::now() - std::chrono::seconds(1)));
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    for (int fd : told) ::close(fd);
}

}  // namespace
