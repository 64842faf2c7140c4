#include "platform/shared_counter.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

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

}  // namespace
