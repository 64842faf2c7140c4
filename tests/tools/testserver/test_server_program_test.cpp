// The test server program as the run scripts start it.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tools/testserver/test_server.h"

namespace {

// A second demo world on a port another one holds ends at once with one line that says why, the line the
// run scripts pass on, instead of ending on an uncaught exception.
TEST(TestServerProgram, APortAlreadyTakenEndsWithALineThatSaysSo) {
    const char* binaryDir = std::getenv("ORVIK_BINARY_DIR");
    ASSERT_NE(binaryDir, nullptr);
    const std::string program = std::string(binaryDir) + "/tools/testserver/orvik-testserver";
    ASSERT_TRUE(std::filesystem::exists(program)) << program;

    testserver::TestServer holder;
    const std::string port = std::to_string(holder.GetPort());
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        dup2(out[1], STDERR_FILENO);
        close(out[0]);
        close(out[1]);
        execl(program.c_str(), program.c_str(), "--world", "--port", port.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    std::string output;
    char buf[4096];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) output.append(buf, static_cast<size_t>(n));
    close(out[0]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << output;
    EXPECT_EQ(WEXITSTATUS(status), 1) << output;
    EXPECT_EQ(output, "orvik-testserver: cannot listen on 127.0.0.1:" + port + ": Address already in use\n");
}

}  // namespace
