#include <gtest/gtest.h>

#include "client/world/map_services.h"
#include "tests/support/neutral_hosts.h"

namespace {

// The map reaches its services through the installed object, as in the client; tests that need their own
// answers install a fake over this one for their scope.
class MapServicesEnvironment : public ::testing::Environment {
public:
    void SetUp() override { SetMapServices(&m_Services); }
    void TearDown() override { SetMapServices(nullptr); }

private:
    testsupport::NeutralMapServices m_Services;
};

const auto* const g_pEnvironment = ::testing::AddGlobalTestEnvironment(new MapServicesEnvironment);

}  // namespace
