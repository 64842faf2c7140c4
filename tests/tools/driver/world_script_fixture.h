#pragma once

// The demo world's script driven by the network driver: a fixture with a fresh world whose clock the test
// steps, and the requests and lines the tests share.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/net_test_client.h"
#include "tests/support/patience.h"
#include "tests/tools/driver/driver_lines.h"
#include "tools/datagen/demo_ids.h"
#include "tools/driver/driver.h"
#include "tools/testserver/test_server.h"
#include "tools/testserver/world_script.h"

namespace drivertest {

using testserver::WorldScript;

/// The server messages the driver printed, in arrival order.
inline std::vector<std::string> ServerLines(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const std::string& l : lines)
        if (l.starts_with("SC_")) out.push_back(l);
    return out;
}

class WorldScriptTest : public ::testing::Test {
protected:
    testserver::TestServer m_server;
    testserver::WorldSettings m_settings = [] {
        testserver::WorldSettings s;
        s.step = std::chrono::milliseconds(0);  // the test steps the world itself
        return s;
    }();
    std::unique_ptr<WorldScript> m_world;
    testsupport::NetLogCapture m_log;

    void SetUp() override { Start(); }
    void TearDown() override { m_server.SetOnMessage({}); }
    void Start() {
        m_server.SetOnMessage({});
        m_world = std::make_unique<WorldScript>(m_server, m_settings);
        m_server.SetOnMessage([this](const testserver::ClientMessage& m) { m_world->OnRequest(m); });
    }

    driver::DriverOptions Options(std::vector<driver::NamedRequest> requests = {}) {
        driver::DriverOptions options;
        options.port = m_server.GetPort();
        options.account = "demo";
        options.password = "demo";
        options.requests = std::move(requests);
        options.replyTimeout = testsupport::kPatience;
        // Only ends a run whose awaited messages never come: the tests wait for what they check.
        options.waitTimeout = testsupport::kPatience;
        return options;
    }
    int Run(driver::DriverOptions& options, std::vector<std::string>& lines) {
        return driver::RunDriver(options, [&](const std::string& line) { lines.push_back(line); });
    }
};

/// The demo world's id as the records write it: the zone of every object in scope.
inline const std::string kWorld = std::to_string(demo::kWorldID);
/// The entry of the first avatar into the world.
inline const driver::NamedRequest kTryOn{"CS_TryOnSession", {kWorld, "1"}};
/// What the NPCs' services take, as the bag's load lists them from cell 12 on, and the MP potions of cell 10
/// that follow them in the list.
inline const std::string kServiceItems =
    "{0, 1012, 360001, 0, 5, 1}, {0, 1013, 350001, 0, 6, 1}, {0, 1014, 360002, 0, 7, 1}, {0, 1015, 360003, "
    "0, "
    "8, 1}, {0, 1016, 331500, 0, 9, 1}, {0, 1010, 310201, 0, 10, 5}, ";
inline const std::string kOwnGold = std::to_string(WorldScript::kOwnGold);
inline const driver::NamedRequest kEnter{"CS_EnterSession", {}};
inline const driver::NamedRequest kLeave{"CS_LeaveSession", {}};
inline const driver::NamedRequest kHitWolf{"CS_Avatar_AttackMonster", {"5001", "10001"}};
/// Sent last: the world answers in order and changes nothing for it, so when its reply has come every
/// answer to the requests before it has been printed, and one that never comes is missing at once.
inline const driver::NamedRequest kLast{"CS_Get_BankBalance", {}};

/// The lines of a run that start with a prefix.
inline std::vector<std::string> LinesOf(const std::vector<std::string>& lines, const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& l : lines)
        if (l.starts_with(prefix)) out.push_back(l);
    return out;
}

}  // namespace drivertest
