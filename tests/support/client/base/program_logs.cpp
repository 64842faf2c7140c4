#include <gtest/gtest.h>

#include "client/base/client_log.h"

namespace {

// The client's globals keep the ring log and the trace log installed for the whole program; a test program
// of the client does the same, with a ring log whose file is never opened and the trace log off, so what a
// test writes to them is dropped. A test that reads the lines installs its own for its scope.
class ProgramLogs : public testing::Environment {
public:
    void SetUp() override {
        m_Profile.SetEnabled(false);
        CSingleObject<CClientLog>::Install(&m_Log);
        CSingleObject<CClientProgile>::Install(&m_Profile);
    }
    void TearDown() override {
        CSingleObject<CClientProgile>::Install(nullptr);
        CSingleObject<CClientLog>::Install(nullptr);
    }

private:
    CClientLog m_Log;
    CClientProgile m_Profile;
};

[[maybe_unused]] testing::Environment* const kProgramLogs =
    testing::AddGlobalTestEnvironment(new ProgramLogs);

}  // namespace
