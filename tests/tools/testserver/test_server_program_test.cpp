// The test server program as the run scripts start it.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/program_run.h"
#include "tools/testserver/test_server.h"

namespace {

// A second demo world on a port another one holds ends at once with one line that says why, the line the
// run scripts pass on, instead of ending on an uncaught exception.
TEST(TestServerProgram, APortAlreadyTakenEndsWithALineThatSaysSo) {
    testserver::TestServer holder;
    const std::string port = std::to_string(holder.GetPort());
    const testsupport::ProgramRun run =
        testsupport::RunProgram("tools/testserver/orvik-testserver", {"--world", "--port", port}, {}, true);
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_EQ(run.output,
              "orvik-testserver: cannot listen on 127.0.0.1:" + port + ": Address already in use\n");
}

}  // namespace
