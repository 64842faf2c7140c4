/*
 * Follows the two ends of a pipe through moves, a container, Reset and Close, asking the system
 * after each stage whether the descriptor is still open.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <utility>
#include <vector>

#include "platform/unique_fd.h"

namespace {

bool IsOpen(int fd) {
    // F_GETFD changes nothing and fails for a number that is not open.
    return ::fcntl(fd, F_GETFD) != -1;
}

TEST(UniqueFd, ADescriptorIsClosedOnceByTheHandleThatHoldsItLast) {
    int ends[2] = {-1, -1};
    ASSERT_EQ(::pipe(ends), 0);
    {
        platform::UniqueFd reader(ends[0]);
        std::vector<platform::UniqueFd> held;
        held.push_back(std::move(reader));
        platform::UniqueFd last = std::move(held.back());
        held.clear();
        EXPECT_FALSE(reader);
        EXPECT_TRUE(IsOpen(ends[0])) << "moving hands the descriptor on without closing it";

        // Given another descriptor, a handle closes the one it held.
        platform::UniqueFd writer(ends[1]);
        // dup runs while ends[1] is still open, so the copy cannot take that number.
        writer.Reset(::dup(ends[0]));
        EXPECT_FALSE(IsOpen(ends[1]));
        EXPECT_TRUE(writer.Close());
        EXPECT_FALSE(writer);
        EXPECT_TRUE(writer.Close()) << "nothing left to close";
    }
    EXPECT_FALSE(IsOpen(ends[0]));
}

}  // namespace
