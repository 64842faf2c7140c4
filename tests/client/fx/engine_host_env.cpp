#include <gtest/gtest.h>

#include <memory>

#include "tests/support/recording_engine_host.h"

namespace {

// Effect files count their bytes into the engine's loading progress, as in the client; drawing tests put a
// GL host over this one for their scope.
class EngineHostEnvironment : public ::testing::Environment {
public:
    void SetUp() override { m_pHost = std::make_unique<testsupport::ScopedRecordingEngineHost>(); }
    void TearDown() override { m_pHost.reset(); }

private:
    std::unique_ptr<testsupport::ScopedRecordingEngineHost> m_pHost;
};

const auto* const g_pEnvironment = ::testing::AddGlobalTestEnvironment(new EngineHostEnvironment);

}  // namespace
