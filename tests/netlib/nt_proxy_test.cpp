/*
 * Tests synchronous requests over CNTProxy. A request first registers a pending reply under an id,
 * is then sent, and waits until that reply is delivered, the time runs out or the connection ends;
 * each way out must leave nothing pending. The id tests need no connection, while the others run a
 * client and a TestServer over loopback. Timing checks compare against kPatience, with timeouts
 * chosen so that an early end and a full wait can't be confused.
 */
#include "netlib/nt_proxy.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "tests/support/net_test_client.h"
#include "tests/support/patience.h"
#include "tools/testserver/test_server.h"

namespace {

using namespace std::chrono_literals;
using testserver::BuildMessage;
using testserver::TestServer;
using testsupport::NetLogCapture;
using testsupport::RecordingClient;

constexpr uint16_t kLogon = 1002;
constexpr uint16_t kLogonReply = 10002;

// A status of 0 comes from the scripted reply or is the default, so tests look at arrived as well.
// A status of 3 is set by Logon itself when no reply came.
struct Outcome {
    bool arrived = false;
    uint32_t status = 0;
    uint32_t extra = 0;
    std::chrono::milliseconds took{0};
};

// A synchronous request made the way every request builder makes one.
Outcome Logon(CNTProxy& proxy) {
    const auto start = std::chrono::steady_clock::now();
    Outcome outcome;
    std::unique_ptr<CNestedReply> reply = proxy.PreNestedRequestReply();
    // Without a reply object nothing is sent; status stays 0 and not 3, and took stays 0.
    if (!reply) return outcome;
    CNTPacket request;
    // The id goes straight after the header and must come from the reply object just registered,
    // since replies are matched to waiters by id.
    request << kLogon << static_cast<uint16_t>(0) << reply->GetRequestID() << static_cast<uint32_t>(42);
    // Sends and waits in one call. The proxy gets only a raw pointer, so the reply object must
    // outlive the call; the unique_ptr in this function sees to that.
    outcome.arrived = proxy.SendNestedRequest(request, reply.get());
    if (outcome.arrived) {
        reply->GetReply() >> outcome.status >> outcome.extra;
    } else {
        outcome.status = 3;
    }
    outcome.took =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    return outcome;
}

// The body holds two 32-bit values in the order in which Logon extracts them, status and then
// extra. With never set, the server still counts the request but sends no answer.
testserver::ReplyScript LogonReply(std::chrono::milliseconds delay, bool never = false) {
    testserver::ReplyScript script;
    script.replyType = kLogonReply;
    script.body = [](CNTPacket& p) { p << static_cast<uint32_t>(0) << static_cast<uint32_t>(777); };
    script.delay = delay;
    script.never = never;
    return script;
}

// ---------------------------------------------------------------------------------------------------------
// Request ids

TEST(NTProxyIds, RunFromOneToTenThousandAndStartAgain) {
    CNTProxy proxy;
    // With no time to wait, each wait returns at once, so registering and unregistering can be
    // tested without a server.
    proxy.SetReplyTimeout(0ms);
    auto first = proxy.PreNestedRequestReply();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->GetRequestID(), 1);
    proxy.WaitForNestedRequestReply(first.get());  // no reply: times out and unregisters

    // Id 10000 is the last one and 1 follows it, never 0. Id 1 can be given out again only because
    // the first request has been unregistered above.
    proxy.SetNextRequestID(9999);
    std::vector<uint16_t> ids;
    for (int i = 0; i < 3; ++i) {
        auto reply = proxy.PreNestedRequestReply();
        ids.push_back(reply->GetRequestID());
        // The wait takes the reply off the pending list, and it has to happen before the object is
        // destroyed at the end of this pass.
        proxy.WaitForNestedRequestReply(reply.get());
    }
    EXPECT_EQ(ids, (std::vector<uint16_t>{9999, 10000, 1}));
    EXPECT_FALSE(proxy.HasPendingReplies());
}

TEST(NTProxyIds, AnIdStillPendingIsPassedOverNotShared) {
    CNTProxy proxy;
    proxy.SetReplyTimeout(0ms);
    auto waiting = proxy.PreNestedRequestReply();
    ASSERT_EQ(waiting->GetRequestID(), 1);
    // Forces the counter back onto the id that is still in use. Sharing it would let one reply
    // answer the wrong request, so the proxy moves on to 2.
    proxy.SetNextRequestID(1);
    auto next = proxy.PreNestedRequestReply();
    EXPECT_EQ(next->GetRequestID(), 2);

    CNTPacket reply = BuildMessage(kLogonReply, [](CNTPacket& p) { p << static_cast<uint16_t>(1); });
    EXPECT_TRUE(proxy.DeliverReply(1, reply));
    EXPECT_TRUE(waiting->IsSet());
    EXPECT_FALSE(next->IsSet());
    EXPECT_FALSE(proxy.DeliverReply(77, reply)) << "a reply no request waits for is dropped";

    // A reply delivered before the wait starts still counts, even with a timeout of zero. Both
    // results, true and false, take the request off the pending list.
    EXPECT_TRUE(proxy.WaitForNestedRequestReply(waiting.get()));
    EXPECT_FALSE(proxy.WaitForNestedRequestReply(next.get()));
    EXPECT_FALSE(proxy.HasPendingReplies());
}

// ---------------------------------------------------------------------------------------------------------
// The wait, over a loopback connection

// A reply later than this is late however fast the machine: the server sends it later still.
constexpr std::chrono::milliseconds kReplyTimeout{1500};
// A wait that must end early (at once, or at a reply sent soon) is given twice a test's patience: on a
// machine however loaded it ends well within that patience, and a request that waited its whole time is
// plainly told apart.
constexpr std::chrono::milliseconds kLongTimeout = 2 * testsupport::kPatience;

// Connects a client to a local server through the sending proxy. The long timeout is the default
// here, so a test that expects an early end can tell it from a wait that ran out.
class NTProxyLoopback : public testing::Test {
protected:
    void SetUp() override {
        client.Attach(&proxy);
        proxy.SetReplyTimeout(kLongTimeout);
        ASSERT_TRUE(client.ConnectTo(server.GetPort()));
        // A connect can succeed on the client before the server has accepted it. Tests that push
        // messages or close the client need the server's side in place.
        ASSERT_TRUE(server.WaitForClient(testsupport::kPatience));
    }

    // Declared first, so it is built before the server and client and destroyed after them, and
    // covers their whole lifetime.
    NetLogCapture log;
    TestServer server;
    RecordingClient client;
    CNTProxy_CLToGS proxy;
};

// One scripted server behaviour with the timeout to use; arrives says which set of checks applies.
struct WaitCase {
    const char* name;
    std::chrono::milliseconds delay;
    bool never;
    bool arrives;
    std::chrono::milliseconds timeout;
};

class NTProxyWait : public NTProxyLoopback, public testing::WithParamInterface<WaitCase> {};

TEST_P(NTProxyWait, ReplyInTimeCompletesTheRequestOtherwiseTheConnectionCloses) {
    const WaitCase& c = GetParam();
    // Replaces the fixture's long timeout, so that the two failing cases take 1500 ms and not
    // twice the patience.
    proxy.SetReplyTimeout(c.timeout);
    server.ScriptReply(kLogon, LogonReply(c.delay, c.never));
    const Outcome outcome = Logon(proxy);
    EXPECT_EQ(outcome.arrived, c.arrives);
    EXPECT_FALSE(proxy.HasPendingReplies());
    if (c.arrives) {
        EXPECT_EQ(outcome.status, 0u);
        EXPECT_EQ(outcome.extra, 777u);
        EXPECT_TRUE(client.IsConnected());
        // The timeout in these cases is twice kPatience, so ending within kPatience shows that the
        // reply woke the request.
        EXPECT_LT(outcome.took, testsupport::kPatience);
    } else {
        EXPECT_EQ(outcome.status, 3u);
        // A failed wait must last its full time, so it can't have been given up early, and the
        // upper bound shows that it does end.
        EXPECT_GE(outcome.took, c.timeout);
        EXPECT_LT(outcome.took, c.timeout + testsupport::kPatience);
        EXPECT_FALSE(client.IsConnected());
        // A reply that comes after all finds nobody waiting: the connection it would come on is gone.
        EXPECT_TRUE(server.WaitForClientGone(testsupport::kPatience));
        // Runs a dispatch pass so that a message still queued would show up in Types.
        client.ProcessQueuedMessageFromServer();
        EXPECT_TRUE(client.Types().empty());
    }
    // Holds in both outcomes: a request that times out is not sent a second time.
    EXPECT_EQ(server.CountReceived(kLogon), 1u);
}

// Late answers after 2000 ms against a timeout of 1500 ms, so it misses by 500 ms. The names
// become part of the test names, so they must be unique and contain no spaces.
INSTANTIATE_TEST_SUITE_P(Replies, NTProxyWait,
                         testing::Values(WaitCase{"AtOnce", 0ms, false, true, kLongTimeout},
                                         WaitCase{"InTime", 150ms, false, true, kLongTimeout},
                                         WaitCase{"Late", 2000ms, false, false, kReplyTimeout},
                                         WaitCase{"Never", 0ms, true, false, kReplyTimeout}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NTProxyLoopback, MessagesArrivingDuringTheWaitAreDispatchedInOrderOnTheWaitingThread) {
    server.ScriptReply(kLogon, LogonReply(150ms));
    // Pushes three messages as soon as the request is seen, while the reply is held back for 150
    // ms, so they reach the client during the wait.
    server.SetOnMessage([this](const testserver::ClientMessage& m) {
        if (m.type != kLogon) return;
        for (uint16_t type : {12002, 12003, 12004}) {
            server.Push(BuildMessage(type, [type](CNTPacket& p) { p << static_cast<uint32_t>(type); }));
        }
    });
    Outcome outcome;
    std::thread::id waiter;
    // The request runs on its own thread, so that the thread ids below can tell the waiting thread
    // from the test's main one.
    std::thread worker([&] {
        waiter = std::this_thread::get_id();
        outcome = Logon(proxy);
    });
    // Joining comes before the checks because the worker writes outcome and waiter without a lock.
    worker.join();

    ASSERT_TRUE(outcome.arrived);
    // The test never runs a dispatch pass itself, so these events can only have been handled while
    // the request waited.
    const auto events = client.Events();
    ASSERT_EQ(events.size(), 3u);
    for (size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].type, 12002 + i);
        EXPECT_EQ(events[i].thread, waiter);
    }
}

TEST_F(NTProxyLoopback, RequestWhoseSendFailedFailsAtOnce) {
    // With the connection gone the send fails, and the request must end there instead of waiting
    // for a reply that can't come.
    client.Disconnect();
    const Outcome outcome = Logon(proxy);
    EXPECT_FALSE(outcome.arrived);
    EXPECT_EQ(outcome.status, 3u);
    EXPECT_LT(outcome.took, testsupport::kPatience);
    EXPECT_FALSE(proxy.HasPendingReplies());
    EXPECT_TRUE(log.Contains("Send Error!!!"));
}

TEST_F(NTProxyLoopback, RequestMadeInsideAHandlerFailsAtOnce) {
    server.ScriptReply(kLogon, LogonReply(0ms));
    Outcome inner;
    // The nested request is made from the handler for 12002, which runs inside the client's
    // dispatch pass. The server is ready to answer at once, so the failure comes from where the
    // request is made and not from a missing reply.
    client.SetOnMessage([&](uint16_t type, CNTPacket&) {
        if (type == 12002) inner = Logon(proxy);
    });
    server.Push(BuildMessage(12002));
    ASSERT_TRUE(client.PumpUntil([&] { return client.Types().size() == 1; }));
    EXPECT_FALSE(inner.arrived);
    EXPECT_LT(inner.took, testsupport::kPatience);
    EXPECT_TRUE(log.Contains("made inside a dispatch pass"));
}

TEST_F(NTProxyLoopback, ConnectionEndingDuringTheWaitEndsItEarly) {
    server.ScriptReply(kLogon, LogonReply(0ms, true));
    // The server closes on receiving the request and never replies, so the closed connection is
    // the only thing that can end this wait before its long timeout.
    server.SetOnMessage([this](const testserver::ClientMessage& m) {
        if (m.type == kLogon) server.CloseClient();
    });
    const Outcome outcome = Logon(proxy);
    EXPECT_FALSE(outcome.arrived);
    EXPECT_LT(outcome.took, testsupport::kPatience);
    // The end is reported to the main thread's next pass, not inside the request.
    EXPECT_EQ(client.EndGameCount(), 0);
    client.ProcessQueuedMessageFromServer();
    EXPECT_EQ(client.EndGameCount(), 1);
}

TEST_F(NTProxyLoopback, BaseProxySendsNothingSoTheRequestWaitsItsWholeTimeout) {
    // A new proxy doesn't share the fixture's settings, so it gets its own short timeout. The
    // server would answer at once, which makes the count of 0 below proof that nothing was sent.
    CNTProxy silent;
    client.Attach(&silent);
    silent.SetReplyTimeout(200ms);
    server.ScriptReply(kLogon, LogonReply(0ms));
    const Outcome outcome = Logon(silent);
    EXPECT_FALSE(outcome.arrived);
    EXPECT_GE(outcome.took, 200ms);
    EXPECT_EQ(server.CountReceived(kLogon), 0u);
    EXPECT_TRUE(client.IsConnected()) << "the base proxy's error handling does nothing";
}

}  // namespace
