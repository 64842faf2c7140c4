/*
 * Checks the network I/O classes from three sides: cutting received bytes into messages, buffering
 * and sending outgoing bytes, and turning errno values into Winsock numbers and log texts. Most
 * framing tests feed bytes straight into a CNetClientIO and watch its phase, its count of wanted
 * bytes and its queue. The chunk tests connect a client to a local server through scripted socket
 * calls, so that a send can be held while more bytes pile up behind it. Log texts are checked too,
 * because different refusals share one return value.
 */
#include "netlib/net_io.h"

#include <gtest/gtest.h>
#include <algorithm>

#include <cerrno>
#include <cstring>
#include <deque>
#include <limits>
#include <mutex>
#include <string>
#include <vector>

#include "netlib/winsock_errors.h"
#include "tests/support/checked_access.h"
#include "tests/support/net_test_client.h"
#include "tests/support/patience.h"
#include "tools/testserver/test_server.h"

namespace {

using namespace std::chrono_literals;
using testsupport::NetLogCapture;
using testsupport::RecordingClient;

// Both fields go low byte first, whatever the byte order of the machine. Type 12002 is 0x2EE2, so
// Header(12002, 10) gives E2 2E 0A 00.
std::vector<uint8_t> Header(uint16_t type, uint16_t length) {
    return {static_cast<uint8_t>(type & 0xff), static_cast<uint8_t>(type >> 8),
            static_cast<uint8_t>(length & 0xff), static_cast<uint8_t>(length >> 8)};
}

// The length counts the 4 header bytes, so a length of 10 carries 6 bytes of fill. Below 4 the
// copy is cut to the vector's size and leaves a truncated header instead of writing past the end.
std::vector<uint8_t> Message(uint16_t type, uint16_t length, uint8_t fill = 0xA5) {
    std::vector<uint8_t> bytes(length, fill);
    const std::vector<uint8_t> header = Header(type, length);
    std::copy_n(header.begin(), std::min(header.size(), bytes.size()), bytes.begin());
    return bytes;
}

// ---------------------------------------------------------------------------------------------------------
// Framing of the received byte stream

TEST(NetIOFraming, HeaderInPiecesIsCollectedWithReadsOfTheBytesStillWanted) {
    CNetClientIO io;
    const std::vector<uint8_t> message = Message(12002, 10);
    // The count of wanted bytes falls with each piece, 4, 3, 2. The last two header bytes then
    // reveal the length, and the count becomes that of the body: 10 - 4 = 6.
    EXPECT_EQ(io.GetBytesWanted(), 4);
    ASSERT_EQ(io.FeedReceived(message.data(), 1), 0);
    EXPECT_EQ(io.GetBytesWanted(), 3);
    ASSERT_EQ(io.FeedReceived(message.data() + 1, 1), 0);
    EXPECT_EQ(io.GetBytesWanted(), 2);
    ASSERT_EQ(io.FeedReceived(message.data() + 2, 2), 0);
    EXPECT_EQ(io.GetPhase(), 1);
    EXPECT_EQ(io.GetBytesWanted(), 6);
    ASSERT_EQ(io.FeedReceived(message.data() + 4, 6), 0);

    std::vector<uint8_t> queued;
    EXPECT_EQ(io.TakeQueued(queued), 1u);
    EXPECT_EQ(queued, message);
    EXPECT_EQ(io.GetPhase(), 0);
    EXPECT_EQ(io.GetBytesWanted(), 4);
}

TEST(NetIOFraming, HeaderArrivingInPiecesOverLoopbackIsAccepted) {
    testserver::TestServer server;
    RecordingClient client;
    ASSERT_TRUE(client.ConnectTo(server.GetPort()));
    ASSERT_TRUE(server.WaitForClient(testsupport::kPatience));
    const std::vector<uint8_t> message = Message(12002, 9);
    // Two single bytes split the type, the third piece is the length and the fourth holds 2 of the
    // 5 body bytes.
    server.PushPieces(message, {1, 1, 2, 2});
    ASSERT_TRUE(client.PumpUntil([&] { return client.Types().size() == 1; }));
    EXPECT_EQ(testsupport::Nth(client.Events(), 0).bytes, message);
    EXPECT_EQ(client.EndGameCount(), 0);
}

TEST(NetIOFraming, HeaderOnlyMessageIsCompleteWithItsHeader) {
    CNetClientIO io;
    const std::vector<uint8_t> header = Header(12002, 4);
    // A length of 4 leaves no body to wait for, so the call that completes the header must also
    // queue the message.
    ASSERT_EQ(io.FeedReceived(header.data(), 4), 0);
    EXPECT_EQ(io.GetQueuedCount(), 1u);
    EXPECT_EQ(io.GetPhase(), 0);
}

TEST(NetIOFraming, ManyMessagesInOneReadAreQueuedBackToBackAsTheyCame) {
    CNetClientIO io;
    std::vector<uint8_t> stream;
    std::vector<uint8_t> expected;
    for (int i = 0; i < 50; ++i) {
        const auto m = Message(static_cast<uint16_t>(12000 + i), static_cast<uint16_t>(4 + i * 37),
                               static_cast<uint8_t>(i));
        stream.insert(stream.end(), m.begin(), m.end());
    }
    expected = stream;
    // A message cut across two reads is completed by the second.
    const size_t cut = stream.size() / 2 + 3;
    // The stream has 45525 bytes and the cut falls at 22765. The first 35 messages take 22155, so
    // the cut lies 610 bytes into the 1299-byte message after them.
    ASSERT_EQ(io.FeedReceived(stream.data(), static_cast<uint32_t>(cut)), 0);
    ASSERT_EQ(io.FeedReceived(stream.data() + cut, static_cast<uint32_t>(stream.size() - cut)), 0);
    std::vector<uint8_t> queued;
    EXPECT_EQ(io.TakeQueued(queued), 50u);
    EXPECT_EQ(queued, expected);
}

// The cases sit on both sides of each limit: types 101 to 62000 and lengths 4 to 16384 pass. The
// logged text is compared only for a refused header, so accepted cases leave it empty.
struct HeaderCase {
    uint16_t type;
    uint16_t length;
    bool accepted;
    const char* logged;
};

class NetIOHeaderCheck : public testing::TestWithParam<HeaderCase> {};

TEST_P(NetIOHeaderCheck, TypeAndLengthLimits) {
    NetLogCapture log;
    const HeaderCase& c = GetParam();
    CNetClientIO io;
    const std::vector<uint8_t> header = Header(c.type, c.length);
    const int result = io.FeedReceived(header.data(), 4);
    if (c.accepted) {
        EXPECT_EQ(result, 0);
        // An accepted header of length 4 is already a finished message, so phase and length are
        // back at zero. A longer one waits in phase 1 with its length remembered.
        EXPECT_EQ(io.GetPhase(), c.length == 4 ? 0 : 1);
        EXPECT_EQ(io.GetMessageLength(), c.length == 4 ? 0 : c.length);
    } else {
        EXPECT_EQ(result, 2);
        // The refused header is not accounted: the state stays as before it.
        EXPECT_EQ(io.GetPhase(), 0);
        EXPECT_EQ(io.GetReadBufPoint(), 0);
        EXPECT_TRUE(log.Contains(c.logged)) << log.Text();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Limits, NetIOHeaderCheck,
    testing::Values(
        HeaderCase{100, 8, false, "패킷의 메시지 번호가 이상하다. 메시지 번호 : 100"},
        HeaderCase{62001, 8, false, "패킷의 메시지 번호가 이상하다. 메시지 번호 : 62001"},
        HeaderCase{101, 8, true, ""}, HeaderCase{62000, 8, true, ""},
        HeaderCase{12002, 16385, false, "메시지가 너무 길다. 패킷번호 : 12002 --- 메시지길이 : 16385"},
        HeaderCase{12002, 16384, true, ""}, HeaderCase{12002, 4, true, ""},
        HeaderCase{12002, 3, false, "Message shorter than its header. type : 12002 --- length : 3"}));

TEST(NetIOFraming, CollectPacketRefusesMoreBytesThanWanted) {
    NetLogCapture log;
    CNetClientIO io;
    const std::vector<uint8_t> header = Header(12002, 10);
    // Plays the part of a socket read: the bytes go into the object's own buffer and CollectPacket
    // hears only how many came. That lets the test report 7 bytes where 6 are wanted.
    std::memcpy(io.GetBuf(), header.data(), 4);
    ASSERT_EQ(io.CollectPacket(4), CNetIO::kMoreWanted);
    EXPECT_EQ(io.CollectPacket(7), CNetIO::kError);
    EXPECT_TRUE(log.Contains("원하는 길이보다 더 긴 메시지가 왔다. 메시지 길이 : 7"));
    EXPECT_EQ(io.GetBytesWanted(), 6);
}

// ---------------------------------------------------------------------------------------------------------
// Send buffer, driven through scripted socket calls

// Real socket calls with a hand on the sends: hold them (the socket "is full"), cut the next ones short,
// and record what each send call took.
class ShapedCalls : public CSocketCalls {
public:
    // A held call returns before it looks at the limits, so retries during the hold use none up.
    // After that each call takes one limit from the front, and with none left n passes unchanged.
    ssize_t Send(int fd, const void* bytes, size_t n, int flags) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_bHold) {
            errno = EAGAIN;
            return -1;
        }
        if (!m_limits.empty()) {
            n = std::min(n, m_limits.front());
            m_limits.pop_front();
        }
        const ssize_t sent = CSocketCalls::Send(fd, bytes, n, flags);
        if (sent > 0) m_sent.push_back(static_cast<size_t>(sent));
        return sent;
    }
    int Poll(pollfd* fds, nfds_t count, int timeoutMs) override {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // The real socket has room, so a poll for POLLOUT would return at once and the sender
            // would spin against the held Send. The lock ends before the real poll, which may
            // block and would keep Hold waiting.
            if (m_bHold) fds[0].events &= ~POLLOUT;
        }
        return CSocketCalls::Poll(fds, count, timeoutMs);
    }
    void Hold(bool on) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bHold = on;
    }
    void LimitNextSends(std::deque<size_t> limits) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_limits = std::move(limits);
    }
    std::vector<size_t> Sent() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_sent;
    }

private:
    std::mutex m_mutex;
    bool m_bHold = false;
    std::deque<size_t> m_limits;
    std::vector<size_t> m_sent;
};

// The length includes the 4 header bytes and must be at least 4: the subtraction is unsigned, so 3
// would wrap to a body of 4294967295 bytes.
CNTPacket Request(uint16_t type, uint16_t length) {
    CNTPacket p;
    p << type << static_cast<uint16_t>(0);
    std::vector<char> body(length - 4u, 'x');
    p.Write(body.data(), static_cast<uint16_t>(body.size()));
    return p;
}

struct SendCase {
    const char* name;
    std::deque<size_t> limits;  // per send call after the held one is released
    std::vector<size_t> expected;
};

class NetIOSendChunks : public testing::TestWithParam<SendCase> {};

TEST_P(NetIOSendChunks, BytesQueuedBehindASendInFlightGoOutInChunks) {
    testserver::TestServer server;
    // Declared before the client and so destroyed after it, because the client is given only its
    // address.
    ShapedCalls calls;
    RecordingClient client;
    client.SetSocketCalls(&calls);
    ASSERT_TRUE(client.ConnectTo(server.GetPort()));

    calls.Hold(true);
    CNTPacket first = Request(2002, 8);
    ASSERT_EQ(client.SendToServer(first), 0u);  // in flight, waiting for room
    CNTPacket a = Request(2003, 10000);
    CNTPacket b = Request(2004, 10000);
    ASSERT_EQ(client.SendToServer(a), 0u);
    ASSERT_EQ(client.SendToServer(b), 0u);
    // 8 + 10000 + 10000: the request in flight stays pending until the socket takes it. Rounded up
    // to whole kilobytes this is 20480, the least the recorded maximum may be.
    EXPECT_EQ(client.GetSendBuffer().GetPending(), 20008u);
    EXPECT_GE(CNetIO_SendBuffer::GetSendBufferMax(), 20480u);

    // The limits must be in place before the hold ends, or the first send could slip past them.
    // Wake is needed because a poll begun during the hold does not ask about POLLOUT and would not
    // notice the room.
    calls.LimitNextSends(GetParam().limits);
    calls.Hold(false);
    client.Wake();
    ASSERT_TRUE(server.WaitForReceived(2004, 1, testsupport::kPatience));
    // Without limits the 20000 bytes behind the first request leave as 16384 + 3616: chunks follow
    // the size limit, not the boundary between the two requests.
    EXPECT_EQ(calls.Sent(), GetParam().expected);

    const auto received = server.GetReceived();
    ASSERT_EQ(received.size(), 3u);
    EXPECT_EQ(received[1].bytes, testserver::MessageBytes(a));
    EXPECT_EQ(received[2].bytes, testserver::MessageBytes(b));
    // The server can have the bytes before the client has counted them, so the count is awaited
    // before the buffer is examined.
    EXPECT_TRUE(client.PumpUntil([&] { return client.GetSendBytes() == 20008u; }));
    client.GetLock().Enter();
    EXPECT_FALSE(client.GetSendBuffer().IsSending());
    // Requests can carry passwords: once everything went out, no sent byte is left in the buffer.
    const uint8_t* data = client.GetSendBuffer().GetData();
    EXPECT_TRUE(std::all_of(data, data + 20008, [](uint8_t c) { return c == 0; }));
    client.GetLock().Leave();
}

INSTANTIATE_TEST_SUITE_P(
    Chunks, NetIOSendChunks,
    testing::Values(SendCase{"Whole", {}, {8, 16384, 3616}},
                    // The 16384-byte chunk takes only 10000: the next one starts at the
                    // first byte not sent.
                    SendCase{"Partial", {std::numeric_limits<size_t>::max(), 10000}, {8, 10000, 10000}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NetIOSendBuffer, GrowsInStepsOfAKilobyte) {
    CNetIO_SendBuffer buffer;
    EXPECT_EQ(buffer.GetCapacity(), 8192u);
    CNetIO io;  // no connection: the post drops the bytes, the capacity stays
    buffer.Attach(&io);
    std::vector<uint8_t> bytes(9000, 1);
    // 9000 bytes do not fit into 8192; one step of 1024 gives 9216, which is enough.
    buffer.Send(bytes.data(), 9000);
    EXPECT_EQ(buffer.GetCapacity(), 9216u);
}

TEST(NetIOSendBuffer, SendWithoutConnectionIsAFailureAndLeavesNothingQueued) {
    CNetIO io;
    const std::vector<uint8_t> message = Message(2002, 8);
    EXPECT_EQ(io.SendPacket(message.data(), 8), CNetIO::kError);
    EXPECT_EQ(io.GetSendBuffer().GetPending(), 0u);
    EXPECT_FALSE(io.GetSendBuffer().IsSending());
}

TEST(NetIOSendBuffer, ChunkAboveTheLimitIsRefused) {
    NetLogCapture log;
    CNetIO io;
    std::vector<uint8_t> bytes(16385);
    EXPECT_EQ(io.SendPacket2(bytes.data(), 16385), CNetIO::kError);
    // The text tells this refusal from the kError that SendPacket gives without a connection.
    EXPECT_TRUE(log.Contains("버퍼 최대길이보다 많은 데이타를 보내려고 한다."));
}

TEST(NetIOClose, SecondCloseDoesNothing) {
    CNetIO io;
    // Never connected, so even the first Close has nothing to shut down and must still return
    // normally.
    io.Close();
    EXPECT_FALSE(io.IsConnected());
    io.Close();
    EXPECT_FALSE(io.IsConnected());
}

// ---------------------------------------------------------------------------------------------------------
// Error numbers and their texts

TEST(WinsockErrors, ErrnoMapsToTheNumberWhoseTextIsLogged) {
    struct Case {
        int err;
        int wsa;
        const char* recvText;
        const char* sendText;
    };
    // The texts are compared to the letter. For 10061 both lookups give the same one, which begins
    // with Send() on the receive side too.
    const Case cases[] = {
        {ECONNRESET, 10054, "Recv() The virtual circuit was reset by the remote side.",
         "Send() The virtual circuit was reset by the remote side."},
        {EPIPE, 10058,
         "Recv() The socket has been shut down; it is not possible to WSASend on a socket after shutdown has "
         "been "
         "invoked with how set to SD_SEND or SD_BOTH.",
         "Send() The socket has been shut down; it is not possible to WSASend on a socket after shutdown has "
         "been "
         "invoked with how set to SD_SEND or SD_BOTH."},
        {ENOTCONN, 10057, "Recv() The socket is not connected.", "Send() The socket is not connected."},
        {ECONNREFUSED, 10061, "Send() Error Exception", "Send() Error Exception"},
    };
    for (const Case& c : cases) {
        const int wsa = winsock::FromErrno(c.err);
        EXPECT_EQ(wsa, c.wsa) << c.err;
        EXPECT_STREQ(winsock::RecvErrorText(wsa), c.recvText);
        EXPECT_STREQ(winsock::SendErrorText(wsa), c.sendText);
    }
    // EAGAIN only means that the call would have blocked, so it must not count as the end of a
    // connection the way ECONNRESET does.
    EXPECT_TRUE(winsock::IsNotFailure(winsock::FromErrno(EAGAIN)));
    EXPECT_FALSE(winsock::IsNotFailure(winsock::FromErrno(ECONNRESET)));
}

}  // namespace
