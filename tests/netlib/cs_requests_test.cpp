/*
 * Runs the golden rows through a recording proxy, compares the bytes and has the test server's
 * decoder read them back. Two requests that have no proxy row are sent over a real connection
 * instead. A last test compares the names of both sets with the request table, so a request added
 * to the table without a row fails here.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "netlib/nt_main_client.h"
#include "tests/netlib/cs_request_rows.h"
#include "tests/support/fake_clock.h"
#include "tests/support/net_test_client.h"
#include "tests/support/patience.h"
#include "tools/testserver/client_requests.h"
#include "tools/testserver/test_server.h"

namespace {

using cstest::Bytes;
using cstest::GoldenRow;
using cstest::kID;
using cstest::RecordingProxy;
using cstest::W;

// Every builder of the proxy, group by group.
std::vector<GoldenRow> ProxyRows() {
    std::vector<GoldenRow> rows;
    // A new group function must be added to this list; if it is left out, its requests are missing
    // from the rows and the comparison with the table fails.
    for (auto part : {cstest::ProxyRowsAccount, cstest::ProxyRowsWorld, cstest::ProxyRowsStats,
                      cstest::ProxyRowsSocial, cstest::ProxyRowsSkill}) {
        std::vector<GoldenRow> more = part();
        // Moving spares a copy of each stored call and its captured values; more is left with
        // emptied rows and dies at the end of the pass.
        rows.insert(rows.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    }
    return rows;
}

class CSRequestGolden : public ::testing::Test {
protected:
    testsupport::ManualClock m_clock;
    // Must be declared after m_clock, to which it is bound: members are destroyed in reverse
    // order, so the scope ends while the clock still exists.
    testsupport::ScopedClock m_scoped{m_clock};
    testsupport::NetLogCapture m_log;

    // The second 5 and the millisecond 250 are the U16(5) and U16(250) in the Attack() rows;
    // change both places together.
    void SetUp() override { m_clock.SetUtcTime(2024, 5, 6, 12, 0, 5, 250); }
};

TEST_F(CSRequestGolden, EveryProxyBuilderSendsItsRowsBytes) {
    for (const GoldenRow& row : ProxyRows()) {
        SCOPED_TRACE(row.name);
        // A new proxy for each row starts again at request id kID and with an empty sent list.
        RecordingProxy proxy;
        row.call(proxy);
        // Asserted, because sent[0] is read next; a failure here ends the test and skips the
        // remaining rows.
        ASSERT_EQ(proxy.sent.size(), 1u);
        EXPECT_EQ(proxy.sent[0], row.expected.Bytes());
        // The test server reads it back with the same row, to the last byte.
        testserver::ClientMessage message;
        // The type is the first two bytes, low byte first: 1002 is 0x03EA, stored as EA 03, and
        // 0xEA | 0x03 << 8 gives 1002 again.
        message.type = static_cast<std::uint16_t>(row.expected.Bytes()[0] | row.expected.Bytes()[1] << 8);
        message.bytes.assign(proxy.sent[0].begin(), proxy.sent[0].end());
        const testserver::DecodedRequest decoded = testserver::DecodeClientRequest(message);
        EXPECT_EQ(decoded.name, row.name);
        EXPECT_TRUE(decoded.complete) << decoded.text;
    }
}

// The heartbeat and the time answer are built by the connection; they travel on a real one.
TEST_F(CSRequestGolden, ConnectionBuiltRequestsReachTheServerAsTheirRows) {
    testserver::TestServer server;
    testsupport::RecordingClient client;
    ASSERT_TRUE(client.ConnectTo(server.GetPort()));
    ASSERT_TRUE(server.WaitForClient(testsupport::kPatience));
    client.CS_HeartBeat();
    std::uint32_t predicted = 0x01020304;
    client.CS_ResponseNetTime(predicted);
    // Waits for the request sent last, so on a connection that keeps the order the heartbeat has
    // arrived as well.
    ASSERT_TRUE(server.WaitForReceived(1010, 1, testsupport::kPatience));
    const struct {
        std::uint16_t type;
        W expected;
    } rows[] = {{1021, W(1021)}, {1010, W(1010).U32(0x01020304)}};
    const auto received = server.GetReceived();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.type);
        // Searched by type and not by position, as the server may have received other messages
        // too.
        auto it =
            std::find_if(received.begin(), received.end(), [&](const auto& m) { return m.type == row.type; });
        ASSERT_NE(it, received.end());
        EXPECT_EQ(Bytes(it->bytes.begin(), it->bytes.end()), row.expected.Bytes());
        EXPECT_TRUE(testserver::DecodeClientRequest(*it).complete);
    }
}

TEST(CSRequestTable, TheGoldenRowsCoverEveryRequestOfTheTable) {
    // These two have no proxy row, so they are entered by hand; otherwise the final comparison
    // would miss them.
    std::set<std::string> golden{"CS_HeartBeat", "CS_ResponseNetTime"};
    for (const GoldenRow& row : ProxyRows()) EXPECT_TRUE(golden.insert(row.name).second) << row.name;
    std::set<std::string> table;
    std::set<std::uint16_t> types;
    for (const CSRowInfo& row : kCSRequests) {
        table.insert(row.name);
        EXPECT_TRUE(types.insert(row.type).second) << row.type;
        // Compares addresses: the lookup must return this very table entry. Of two entries with
        // the same name, at least one would fail the lookup by name below.
        EXPECT_EQ(CSFindRequest(row.type), &row);
        EXPECT_EQ(CSFindRequest(row.name), &row);
    }
    // Fails in both directions, for a table request without a golden row and for a row whose name
    // the table lacks.
    EXPECT_EQ(golden, table);
}

}  // namespace
