#include "platform/core_dumps.h"

#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace {

// Runs in a child, so the test program keeps its own settings: exit 0 when the core limit and the
// dumpable mark are as expected after the call.
int InChild(bool wanted, bool expectOff) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        rlimit some{4096, 4096};
        ::setrlimit(RLIMIT_CORE, &some);
        ::prctl(PR_SET_DUMPABLE, 1, 0, 0, 0);
        if (!platform::SetCoreDumps(wanted)) ::_exit(10);
        rlimit now{};
        ::getrlimit(RLIMIT_CORE, &now);
        const bool off = now.rlim_cur == 0 && now.rlim_max == 0 && ::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) == 0;
        ::_exit(off == expectOff ? 0 : 11);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(CoreDumps, OffUnlessASettingAsksForThem) {
    EXPECT_EQ(InChild(false, true), 0);
    EXPECT_EQ(InChild(true, false), 0);
    struct Case {
        const char* value;
        bool wanted;
    };
    const Case cases[] = {{nullptr, false}, {"", false}, {"0", false}, {"1", true}, {"yes", true}};
    for (const Case& c : cases) {
        if (c.value)
            ::setenv("ORVIK_CORE_DUMPS", c.value, 1);
        else
            ::unsetenv("ORVIK_CORE_DUMPS");
        EXPECT_EQ(platform::CoreDumpsWanted(), c.wanted) << (c.value ? c.value : "(unset)");
    }
    ::unsetenv("ORVIK_CORE_DUMPS");
}

}  // namespace
