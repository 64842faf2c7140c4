#include <gtest/gtest.h>

#include <optional>

#include "tests/support/client/base/quiet_logs.h"

namespace {

// The client's globals keep the ring log and the trace log installed for the whole program; a test program
// of the client does the same for its tests.
class ProgramLogs : public testing::Environment {
public:
    void SetUp() override { m_Logs.emplace(); }
    void TearDown() override { m_Logs.reset(); }

private:
    std::optional<testsupport::QuietClientLogs> m_Logs;
};

[[maybe_unused]] testing::Environment* const kProgramLogs =
    testing::AddGlobalTestEnvironment(new ProgramLogs);

}  // namespace
