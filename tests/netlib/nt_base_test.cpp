/*
 * Runs a client against a local test server and checks the life of a connection: connecting, its
 * end, connecting again, heartbeat and time synchronisation, dispatch and sending. A receive
 * thread queues what arrives, and handlers run when the test thread dispatches through
 * ProcessQueuedMessageFromServer, DispatchForFrame or PumpUntil. WaitUntil only watches, so tests
 * use it to let messages pile up in the queue. Several timing tests use a clock moved by hand, and
 * socket trouble comes from subclasses of CSocketCalls. Short sleeps before a final check give an
 * unwanted second event time to show up.
 */
#include "netlib/nt_base.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include "tests/support/checked_access.h"
#include "tests/support/fake_clock.h"
#include "tests/support/net_test_client.h"
#include "tests/support/patience.h"
#include "tools/testserver/test_server.h"

namespace {

using namespace std::chrono_literals;
using testserver::BuildMessage;
using testserver::TestServer;
using testsupport::NetLogCapture;
using testsupport::RecordingClient;
using testsupport::WaitUntil;

// A 4-byte header and two 4-byte values make 12 bytes; the count of received bytes in the
// reconnect test relies on that.
CNTPacket TimeSync(uint32_t serverTime, uint32_t latency) {
    return BuildMessage(10005, [&](CNTPacket& p) { p << serverTime << latency; });
}

CNTPacket Chat(uint32_t value) {
    return BuildMessage(12002, [&](CNTPacket& p) { p << value; });
}

// ---------------------------------------------------------------------------------------------------------
// Connecting

class FailingCalls : public CSocketCalls {
public:
    // Each flag turned off breaks one stage: resolves the name lookup, answers the handshake. With
    // both on the real calls run, which is how the refused case gets a genuine refusal.
    bool resolves = true;
    bool answers = true;
    bool ResolveIPv4(const char* host, in_addr* out) override {
        return resolves && CSocketCalls::ResolveIPv4(host, out);
    }
    int Connect(int fd, const sockaddr* address, socklen_t length) override {
        if (answers) return CSocketCalls::Connect(fd, address, length);
        // This is what a non-blocking connect reports while it is under way. The caller then polls
        // for the outcome, and the zero returned by Poll tells it that the time ran out.
        errno = EINPROGRESS;
        return -1;
    }
    // A server that never answers: the wait it is given runs out at once, so what the test checks is the
    // wait asked for, not how long a loaded machine takes.
    int Poll(pollfd* fds, nfds_t count, int timeoutMs) override {
        longestWaitMs = std::max(longestWaitMs, timeoutMs);
        if (answers) return CSocketCalls::Poll(fds, count, timeoutMs);
        return 0;
    }
    // Starts below any finite wait, so the first one recorded takes its place.
    int longestWaitMs = -1;
};

// Binding to port 0 lets the kernel pick a free port. The number is read back and the socket
// closed without ever listening, so a connection to it on loopback is refused.
uint16_t ClosedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

TEST(NTBaseConnect, FailuresReturnFalseWithTheLoggedTextAndNoConnection) {
    struct Case {
        const char* name;
        const char* address;
        bool resolves;
        bool answers;
        std::string logged;
    };
    // The last two cases differ only in whether the server answers: a refusal is logged as 10061,
    // a wait that runs out as 10060.
    const Case cases[] = {
        {"unresolvable", "no-such-host", false, true, "서버 어드레스를 찾을 수 엄다"},
        {"refused", "127.0.0.1", true, true, "ConnectToServer() : error 10061"},
        {"no answer", "127.0.0.1", true, false, "ConnectToServer() : error 10060"},
    };
    for (const Case& c : cases) {
        NetLogCapture log;
        FailingCalls calls;
        calls.resolves = c.resolves;
        calls.answers = c.answers;
        RecordingClient client;
        client.SetSocketCalls(&calls);
        client.SetConnectTimeout(50);
        client.SetServerAddr(c.address);
        client.SetServerPort(ClosedPort());
        EXPECT_FALSE(client.ConnectToServer()) << c.name;
        EXPECT_LE(calls.longestWaitMs, 50) << c.name;
        EXPECT_FALSE(client.IsConnected()) << c.name;
        EXPECT_TRUE(log.Contains(c.logged)) << c.name << "\n" << log.Text();
        // This pass would deliver a pending EndGame. No connection was ever made, so none may
        // come.
        client.ProcessQueuedMessageFromServer();
        EXPECT_EQ(client.EndGameCount(), 0) << c.name;
    }
}

TEST(NTBaseConnect, DottedAddressConnectsAndLogsSuccess) {
    NetLogCapture log;
    TestServer server;
    RecordingClient client;
    ASSERT_TRUE(client.ConnectTo(server.GetPort()));
    EXPECT_TRUE(server.WaitForClient(testsupport::kPatience));
    EXPECT_TRUE(log.Contains("ConnectToServer() : Success"));
    EXPECT_FALSE(client.ConnectToServer()) << "a second connect while connected";
}

// ---------------------------------------------------------------------------------------------------------
// The end of a connection

struct EndCase {
    const char* name;
    // Runs on the test thread while the client is connected and holds one queued message that
    // nobody has dispatched.
    std::function<void(TestServer&, RecordingClient&)> cause;
    // Each of these texts must appear in the log; an empty list, as for the orderly close, checks
    // none.
    std::vector<std::string> logged;
};

class NTBaseEnd : public testing::TestWithParam<EndCase> {};

TEST_P(NTBaseEnd, GivesExactlyOneEndGameOnTheMainThreadAfterTheMessagesBeforeIt) {
    NetLogCapture log;
    TestServer server;
    RecordingClient client;
    ASSERT_TRUE(client.ConnectTo(server.GetPort()));
    ASSERT_TRUE(server.WaitForClient(testsupport::kPatience));
    server.Push(Chat(1));
    // Waits without dispatching, so the message is still queued when the connection ends. Only
    // then does the order of message and EndGame mean something.
    ASSERT_TRUE(WaitUntil([&] { return client.GetQueuedCount() == 1; }));

    GetParam().cause(server, client);
    ASSERT_TRUE(client.PumpUntil([&] { return client.EndGameCount() == 1; }));
    // PumpUntil stops at the first EndGame. The pause and one more pass would bring out a second,
    // and the event count of 2 would fail.
    std::this_thread::sleep_for(30ms);
    client.ProcessQueuedMessageFromServer();

    const auto events = client.Events();
    ASSERT_EQ(events.size(), 2u);
    // An EndGame is recorded as an event of type 0, so both the order and the thread of the two
    // can be checked in one list.
    EXPECT_EQ(events[0].type, 12002);
    EXPECT_EQ(events[1].type, 0) << "EndGame comes behind the message received before the end";
    for (const auto& e : events) EXPECT_EQ(e.thread, std::this_thread::get_id());
    for (const auto& text : GetParam().logged) EXPECT_TRUE(log.Contains(text)) << text << "\n" << log.Text();
}

INSTANTIATE_TEST_SUITE_P(
    Causes, NTBaseEnd,
    testing::Values(EndCase{"ClientDisconnects",
                            [](TestServer&, RecordingClient& c) { c.Disconnect(); },
                            {"여전히 Recv할 때 ERROR_OPERATION_ABORTED 에러가 발생한다."}},
                    EndCase{"ServerCloses", [](TestServer& s, RecordingClient&) { s.CloseClient(); }, {}},
                    EndCase{"ServerResets",
                            [](TestServer& s, RecordingClient&) { s.ResetClient(); },
                            {"Recv() The virtual circuit was reset by the remote side."}},
                    EndCase{"BadType",
                            [](TestServer& s, RecordingClient&) {
                                // Type 1 with length 4: the length would pass, so the refusal has
                                // to come from the type.
                                s.PushBytes(std::vector<uint8_t>{1, 0, 4, 0});
                            },
                            {"패킷의 메시지 번호가 이상하다. 메시지 번호 : 1",
                             "error!!! CollectPacket() : error"}},
                    EndCase{"TooLong",
                            [](TestServer& s, RecordingClient&) {
                                // Low byte first, this is type 12002 and length 0x4001 = 16385,
                                // one above the limit. No body follows, so the header alone must
                                // end the connection.
                                s.PushBytes(std::vector<uint8_t>{0xE2, 0x2E, 0x01, 0x40});
                            },
                            {"메시지가 너무 길다. 패킷번호 : 12002 --- 메시지길이 : 16385",
                             "error!!! CollectPacket() : error"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NTBaseEnd, ResetBeforeAnyByteStillReportsTheLostConnectionOnce) {
    TestServer server;
    RecordingClient client;
    ASSERT_TRUE(client.ConnectTo(server.GetPort()));
    ASSERT_TRUE(server.WaitForClient(testsupport::kPatience));
    // Nothing was received before the reset, so the end has to be reported although the queue is
    // empty.
    server.ResetClient();
    ASSERT_TRUE(client.PumpUntil([&] { return client.EndGameCount() == 1; }));
    std::this_thread::sleep_for(20ms);
    client.ProcessQueuedMessageFromServer();
    EXPECT_EQ(client.EndGameCount(), 1);
}

// ---------------------------------------------------------------------------------------------------------
// Connecting again

TEST(NTBaseReconnect, StartsCleanWhateverThePreviousConnectionLeft) {
    // Declared ahead of the client, so the clock still exists while the client is torn down.
    testsupport::ManualClock clock;
    testsupport::ScopedClock useClock(clock);
    TestServer server;
    RecordingClient client;
    ASSERT_TRUE(client.ConnectTo(server.GetPort()));
    ASSERT_TRUE(server.WaitForClient(testsupport::kPatience));

    server.Push(TimeSync(5000, 7));
    // Net time leaves zero once the first synchronisation is handled. Dispatching it here also
    // empties the queue, so the chat pushed next is the one message left over.
    ASSERT_TRUE(client.PumpUntil([&] { return client.GetNetTime() != 0; }));
    // An undispatched message and half of a header are left behind.
    server.Push(Chat(1));
    // Three of the four header bytes: type 12003 and the low byte of length 8.
    server.PushBytes(std::vector<uint8_t>{0xE3, 0x2E, 0x08});
    // The byte count shows that the partial header has been read too; the queue count cannot, as
    // it covers whole messages only.
    ASSERT_TRUE(WaitUntil([&] { return client.GetRecvBytes() == 12u + 8u + 3u; }));
    ASSERT_EQ(client.GetQueuedCount(), 1u);

    client.Disconnect();
    // Disconnect can return while receiving is still winding down, so the test waits for that
    // before it connects again.
    ASSERT_TRUE(WaitUntil([&] { return !client.IsReceiving(); }));
    ASSERT_TRUE(client.ConnectTo(server.GetPort()));
    ASSERT_TRUE(server.WaitForClient(testsupport::kPatience, 2));
    EXPECT_EQ(client.GetQueuedCount(), 0u);

    // With the stale bytes kept, this message would be framed wrongly.
    server.Push(BuildMessage(12004, [](CNTPacket& p) { p << static_cast<uint32_t>(99); }));
    // Type 12004 starts with the byte E4. Behind the stale E3 2E 08 it would complete the old
    // header with length 0xE408 = 58376, far above the limit, and the connection would end.
    ASSERT_TRUE(client.PumpUntil([&] { return client.Types().size() == 1; }));
    EXPECT_EQ(client.Types(), std::vector<uint16_t>{12004});
    // The end of the first connection was not reported by the time the second began: it is not reported
    // into the second one either.
    EXPECT_EQ(client.EndGameCount(), 0);

    // Dropping the report of the first connection's end must not silence the second: this end is
    // reported as usual.
    server.CloseClient();
    ASSERT_TRUE(client.PumpUntil([&] { return client.EndGameCount() == 1; }));
}

TEST(NTBaseReconnect, TheTimeSynchronisationCarriesOverAndTheFirstOfTheNewConnectionIsAnswered) {
    testsupport::ManualClock clock;
    testsupport::ScopedClock useClock(clock);
    TestServer server;
    RecordingClient client;
    ASSERT_TRUE(client.ConnectTo(server.GetPort()));
    ASSERT_TRUE(server.WaitForClient(testsupport::kPatience));
    server.Push(TimeSync(5000, 7));
    ASSERT_TRUE(client.PumpUntil([&] { return client.GetNetTime() != 0; }));
    const uint32_t syncedAt = client.GetNetTime();

    client.Disconnect();
    ASSERT_TRUE(WaitUntil([&] { return !client.IsReceiving(); }));
    ASSERT_TRUE(client.ConnectTo(server.GetPort()));
    ASSERT_TRUE(server.WaitForClient(testsupport::kPatience, 2));
    // The new connection has brought no synchronisation yet, so these values can only be those
    // kept from the first one.
    EXPECT_EQ(client.GetNetTime(), syncedAt);
    EXPECT_EQ(client.GetServerTime(), 5000u);
    EXPECT_EQ(client.GetLatency(), 7u);

    // The server's clock ran on while the client was away: the first synchronisation of the new connection
    // is answered with what the last one predicts for now.
    clock.Advance(1500ms);
    // The prediction is 5000 + 1500 = 6500. The pushed 8000 differs from it, so an answer that
    // merely echoed the server's new time would be noticed.
    server.Push(TimeSync(8000, 1));
    ASSERT_TRUE(client.PumpUntil([&] { return client.GetServerTime() == 8000; }));
    // An answer goes out while the synchronisation is handled, so it arrives before the heartbeat.
    client.UpdateFrame();
    ASSERT_TRUE(server.WaitForReceived(1021, 1, testsupport::kPatience));
    std::vector<uint32_t> answers;
    for (const auto& m : server.GetReceived()) {
        if (m.type != 1010) continue;
        // Reading starts at the header, so type and length have to be taken out before the value.
        CNTPacket p = m.ToPacket();
        uint16_t type = 0, length = 0;
        uint32_t value = 0;
        p >> type >> length >> value;
        answers.push_back(value);
    }
    EXPECT_EQ(answers, std::vector<uint32_t>{6500u});
    EXPECT_EQ(client.GetLatency(), 1u);

    server.CloseClient();
    ASSERT_TRUE(client.PumpUntil([&] { return client.EndGameCount() == 1; }));
}

// ---------------------------------------------------------------------------------------------------------
// Heartbeat, traffic window and time synchronisation

TEST(NTBaseFrame, UpdateFrameSendsAHeartbeatAndResetsTheTrafficWindowEveryFiveSeconds) {
    testsupport::ManualClock clock;
    testsupport::ScopedClock useClock(clock);
    TestServer server;
    RecordingClient client;
    ASSERT_TRUE(client.ConnectTo(server.GetPort()));
    ASSERT_TRUE(server.WaitForClient(testsupport::kPatience));

    EXPECT_EQ(client.GetFrameTimeStamp(), 0u);
    // Bytes added by hand stand in for traffic. After 1 s they are still counted, at 5 s the
    // window ends and the count drops to 0, and the 7 added then are still there at 6 s.
    client.AddRecvBytes(100);
    clock.Advance(1000ms);
    client.UpdateFrame();
    EXPECT_EQ(client.GetRecvBytes(), 100u);
    EXPECT_EQ(client.GetFrameTimeStamp(), clock.SteadyNanoseconds());

    clock.Advance(4000ms);
    client.UpdateFrame();
    EXPECT_EQ(client.GetRecvBytes(), 0u);
    client.AddRecvBytes(7);
    clock.Advance(1000ms);
    client.UpdateFrame();
    EXPECT_EQ(client.GetRecvBytes(), 7u);

    // Each of the three UpdateFrame calls sends one heartbeat, whether or not it resets the
    // window. FD 03 04 00 is type 1021 with length 4, a header without a body.
    ASSERT_TRUE(server.WaitForReceived(1021, 3, testsupport::kPatience));
    for (const auto& m : server.GetReceived())
        EXPECT_EQ(m.bytes, (std::vector<uint8_t>{0xFD, 0x03, 0x04, 0x00}));
}

TEST(NTBaseFrame, KeepAliveCallsUpdateFrameEveryPeriod) {
    TestServer server;
    RecordingClient client;
    ASSERT_TRUE(client.ConnectTo(server.GetPort()));
    // The test never calls UpdateFrame itself, so the heartbeats and the time stamp checked after
    // the stop both come from the keep-alive.
    client.StartKeepAlive(10);
    EXPECT_TRUE(server.WaitForReceived(1021, 3, testsupport::kPatience));
    client.StopKeepAlive();
    EXPECT_NE(client.GetFrameTimeStamp(), 0u);
}

TEST(NTBaseTimeSync, SecondSynchronisationAnswersWithThePredictedServerTime) {
    testsupport::ManualClock clock;
    testsupport::ScopedClock useClock(clock);
    TestServer server;
    RecordingClient client;
    ASSERT_TRUE(client.ConnectTo(server.GetPort()));
    ASSERT_TRUE(server.WaitForClient(testsupport::kPatience));

    server.Push(TimeSync(5000, 7));
    ASSERT_TRUE(client.PumpUntil([&] { return client.GetNetTime() != 0; }));
    EXPECT_EQ(client.GetNetTime(), clock.TickCount());
    EXPECT_EQ(client.GetLatency(), 7u);

    clock.Advance(1000ms);
    // One second after 5000 the prediction is 6000. The new 9000 and 3 replace the stored values,
    // but the answer must carry the old server time plus the time elapsed.
    server.Push(TimeSync(9000, 3));
    ASSERT_TRUE(client.PumpUntil([&] { return client.GetServerTime() == 9000; }));
    EXPECT_EQ(client.GetLatency(), 3u);

    ASSERT_TRUE(server.WaitForReceived(1010, 1, testsupport::kPatience));
    client.UpdateFrame();  // the heartbeat behind it shows that nothing else was sent
    ASSERT_TRUE(server.WaitForReceived(1021, 1, testsupport::kPatience));
    // Two synchronisations, one answer: the first has no earlier one to predict from.
    EXPECT_EQ(server.CountReceived(1010), 1u);
    for (const auto& m : server.GetReceived()) {
        if (m.type != 1010) continue;
        CNTPacket p = m.ToPacket();
        uint16_t type = 0, length = 0;
        uint32_t value = 0;
        p >> type >> length >> value;
        EXPECT_EQ(length, 8);
        EXPECT_EQ(value, 6000u);
    }
    EXPECT_TRUE(client.Types().empty()) << "the synchronisation reaches no handler";
}

// ---------------------------------------------------------------------------------------------------------
// Who dispatches

TEST(NTBaseDispatch, OwnDispatchFlagMakesTheFrameDispatchOnTheMainThread) {
    TestServer server;
    RecordingClient client;
    ASSERT_TRUE(client.ConnectTo(server.GetPort()));
    ASSERT_TRUE(server.WaitForClient(testsupport::kPatience));
    server.Push(Chat(1));
    ASSERT_TRUE(WaitUntil([&] { return client.GetQueuedCount() == 1; }));

    client.DispatchForFrame();
    EXPECT_TRUE(client.Types().empty()) << "without the flag the frame leaves the queue alone";
    // Once the receive thread has queued a later message, it has passed the first without dispatching it.
    server.Push(Chat(2));
    ASSERT_TRUE(WaitUntil([&] { return client.GetQueuedCount() == 2; }));
    EXPECT_TRUE(client.Types().empty()) << "the receive thread never dispatches";

    // Despite its name, the flag makes DispatchForFrame handle the queue on the calling thread, as
    // the recorded thread id shows. It takes effect with the connection already open.
    client.SetDispatchInRecvThread(true);
    client.DispatchForFrame();
    ASSERT_EQ(client.Types(), (std::vector<uint16_t>{12002, 12002}));
    EXPECT_EQ(testsupport::Nth(client.Events(), 0).thread, std::this_thread::get_id());

    // Without the flag the frame still hears that the connection ended.
    client.SetDispatchInRecvThread(false);
    server.CloseClient();
    // The close reaches the client with a delay; a frame dispatched before receiving has stopped
    // might have no end to report yet.
    ASSERT_TRUE(WaitUntil([&] { return !client.IsReceiving(); }));
    client.DispatchForFrame();
    EXPECT_EQ(client.EndGameCount(), 1);
}

TEST(NTBaseDispatch, FloodingServerIsHeldBackAndEveryFrameEnds) {
    TestServer server;
    RecordingClient client;
    // Without this flag DispatchForFrame would leave the queue alone and the loop below would
    // never make progress.
    client.SetDispatchInRecvThread(true);
    ASSERT_TRUE(client.ConnectTo(server.GetPort()));
    ASSERT_TRUE(server.WaitForClient(testsupport::kPatience));
    // 24 MiB of 4 KiB messages, each numbered: far more than the queue, the socket buffers and a frame hold.
    constexpr uint32_t kMessages = 6144;
    // The bound, passed by at most one read (64 KiB) and the message it completes (16 KiB at most).
    constexpr size_t kQueueBound = CNetClientIO::kMaxQueuedBytes + (64 + 16) * 1024;
    // Raised by the flood thread after a push has returned and read by the test thread, so it
    // counts completed pushes only.
    std::atomic<uint32_t> pushed{0};
    std::thread flood([&] {
        for (uint32_t i = 0; i < kMessages; ++i) {
            // Header, number and 1020 filler words make 4088 bytes. The number lets the final
            // check find a lost, repeated or swapped message.
            const CNTPacket message = BuildMessage(12002, [&](CNTPacket& p) {
                p << i;
                for (int k = 0; k < 1020; ++k) p << uint32_t{0x5a5a5a5a};
            });
            // A failed push ends the thread, so that the join does not wait on a server that can
            // no longer send.
            if (!server.Push(message)) return;
            pushed.store(i + 1);
        }
    });

    // Nobody dispatches: the receive thread stops at the bound and the server's sends block.
    uint32_t before = 0;
    ASSERT_TRUE(WaitUntil([&] {
        const uint32_t now = pushed.load();
        // Held back means two equal readings at least 50 ms apart. Requiring more than zero keeps
        // a flood thread that has not started yet from passing for a blocked one.
        const bool still = now == before && now > 0;
        before = now;
        if (!still) std::this_thread::sleep_for(50ms);
        return still;
    }));
    EXPECT_LT(pushed.load(), kMessages);
    EXPECT_LE(client.GetQueuedBytes(), kQueueBound);

    // Each frame handles a bounded share; over the frames everything arrives, in order, once. However
    // slowly a loaded machine moves the messages, each frame's share comes: only a minute without one ends
    // the wait.
    size_t peakBytes = 0;
    size_t handled = 0;
    auto lastProgress = std::chrono::steady_clock::now();
    while (handled < kMessages && std::chrono::steady_clock::now() - lastProgress < testsupport::kPatience) {
        peakBytes = std::max(peakBytes, client.GetQueuedBytes());
        client.DispatchForFrame();
        const size_t now = client.MessageCount();
        // Limits each frame on its own: one that emptied the queue for as long as messages came in
        // could run until the server stopped sending.
        ASSERT_LE(now - handled, CNTBaseClient::kMaxMessagesPerPass);
        if (now != handled) lastProgress = std::chrono::steady_clock::now();
        handled = now;
        // With the queue empty the receive thread has to catch up, and the short sleep leaves it
        // the processor instead of spinning.
        if (client.GetQueuedCount() == 0) std::this_thread::sleep_for(1ms);
    }
    flood.join();
    EXPECT_LE(peakBytes, kQueueBound);
    const auto events = client.Events();
    ASSERT_EQ(events.size(), kMessages);
    for (uint32_t i = 0; i < kMessages; ++i) {
        CNTPacket p;
        std::memcpy(p.GetBuf(), events[i].bytes.data(), events[i].bytes.size());
        p.SetBufSize(static_cast<uint16_t>(events[i].bytes.size()));
        // The recorded bytes include the header, so reading starts behind its 4 bytes, at the
        // number.
        p.SetBufPoint(4);
        uint32_t number = 0;
        p >> number;
        ASSERT_EQ(number, i);
    }
}

TEST(NTBaseDispatch, AFramePassIsBoundedAndTheEndComesAfterTheBacklog) {
    TestServer server;
    RecordingClient client;
    ASSERT_TRUE(client.ConnectTo(server.GetPort()));
    ASSERT_TRUE(server.WaitForClient(testsupport::kPatience));
    // Three full passes and 5 messages more. The first pass leaves 2 * kMaxMessagesPerPass + 5, so
    // the connection ends with a backlog that takes three further passes.
    constexpr uint32_t kMessages = 3 * CNTBaseClient::kMaxMessagesPerPass + 5;
    std::vector<uint8_t> backlog;
    for (uint32_t i = 0; i < kMessages; ++i) {
        const CNTPacket chat = Chat(i);
        const auto* bytes = reinterpret_cast<const uint8_t*>(chat.GetBuf());
        backlog.insert(backlog.end(), bytes, bytes + chat.GetBufSize());
    }
    ASSERT_TRUE(server.PushBytes(backlog));
    ASSERT_TRUE(WaitUntil([&] { return client.GetQueuedCount() == kMessages; }));
    client.ProcessQueuedMessageFromServer();
    EXPECT_EQ(client.Types().size(), CNTBaseClient::kMaxMessagesPerPass);
    server.CloseClient();
    ASSERT_TRUE(WaitUntil([&] { return !client.IsReceiving(); }));
    // The connection has ended, but the messages before the end are still handled first.
    while (client.GetQueuedCount() > 0) {
        // Checked before each pass, while messages are still queued. The pass that empties the
        // queue must also report the end, since no other runs before the final count of 1.
        EXPECT_EQ(client.EndGameCount(), 0);
        client.ProcessQueuedMessageFromServer();
    }
    EXPECT_EQ(client.Types().size(), kMessages);
    EXPECT_EQ(client.EndGameCount(), 1);
}

TEST(NTBaseSend, SendWhileClosedIsReportedAsAFailure) {
    RecordingClient client;
    CNTPacket heartbeat = BuildMessage(1021);
    // The caller learns of the closed connection from the return value alone; no EndGame or
    // exception is involved in this check.
    EXPECT_EQ(client.SendToServer(heartbeat), CNetIO::kError);
}

TEST(NTBaseSend, OverflowedMessageIsNotSent) {
    TestServer server;
    RecordingClient client;
    ASSERT_TRUE(client.ConnectTo(server.GetPort()));
    CNTPacket p = BuildMessage(2002);
    std::vector<char> big(kNTPacketBufSize);
    // The header already takes up part of the buffer, so a body as large as the whole buffer
    // cannot fit and marks the packet as overflowed.
    p.Write(big.data(), static_cast<uint16_t>(big.size()));
    ASSERT_TRUE(p.IsOverflowed());
    // kNoBuffer concerns this one message: it is given up, while the connection stays open for
    // others.
    EXPECT_EQ(client.SendToServer(p), CNetIO::kNoBuffer);
    EXPECT_TRUE(client.IsConnected());
}

// Lets the first send through, then finds no room in the socket a few times.
class CrowdedSocketCalls : public CSocketCalls {
public:
    std::atomic<int> refusals{0};
    ssize_t Send(int fd, const void* bytes, size_t n, int flags) override {
        // The counter rises on each call, refused ones included, so only the very first send is
        // exempt. From the second on, each refusal uses up one of the set number until none is
        // left.
        if (m_nSends++ > 0 && refusals.load() > 0) {
            --refusals;
            errno = EAGAIN;
            return -1;
        }
        return CSocketCalls::Send(fd, bytes, n, flags);
    }

private:
    std::atomic<int> m_nSends{0};
};

TEST(NTBaseSend, DisconnectRightAfterSendingStillDeliversEveryMessageInOrder) {
    // With no refusals the messages simply queue behind one another. With 3 the socket reports
    // itself full three times, and the bytes must be kept and offered again.
    struct Case {
        const char* name;
        int refusals;
    } cases[] = {
        {"queued behind a send in flight", 0},
        {"the socket had no room for a while", 3},
    };
    constexpr uint32_t kMessages = 200;
    for (const Case& c : cases) {
        TestServer server;
        // Must outlive the client, which is given its address; locals are destroyed in reverse
        // order, so it has to stand first.
        CrowdedSocketCalls calls;
        calls.refusals = c.refusals;
        RecordingClient client;
        client.SetSocketCalls(&calls);
        ASSERT_TRUE(client.ConnectTo(server.GetPort())) << c.name;
        for (uint32_t i = 0; i < kMessages; ++i) {
            CNTPacket p = BuildMessage(2002, [&](CNTPacket& m) { m << i; });
            ASSERT_EQ(client.SendToServer(p), CNetIO::kComplete) << c.name;
        }
        // Messages may still be waiting in the send buffer here. The client counts as disconnected
        // at once, yet everything it accepted must still reach the server.
        client.Disconnect();
        EXPECT_FALSE(client.IsConnected()) << c.name;
        ASSERT_TRUE(server.WaitForReceived(2002, kMessages, testsupport::kPatience)) << c.name;
        uint32_t expected = 0;
        for (const auto& m : server.GetReceived()) {
            if (m.type != 2002) continue;
            CNTPacket p = m.ToPacket();
            uint16_t type = 0;
            uint16_t length = 0;
            uint32_t value = 0;
            p >> type >> length >> value;
            // Each value must follow the one before. Together with the wait for 200 messages this
            // rules out loss, repeats and swaps.
            EXPECT_EQ(value, expected++) << c.name;
        }
        // Zero shows that all refusals were used up, so the sends really met a full socket; in the
        // case without refusals it holds from the start.
        EXPECT_EQ(calls.refusals.load(), 0) << c.name << ": the crowded socket was not exercised";
    }
}

}  // namespace
