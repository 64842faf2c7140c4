/*
 * Feeds server messages to a client and checks where each one ends up: with the request waiting
 * for its id, in the client's own clock values, at the dispatch point for handlers, or nowhere.
 * Most tests pass bytes straight to ProcessMessageBytes and need no connection. The last one sends
 * a long stream over loopback in odd pieces to check that messages are put together again whole,
 * in order and on the pumping thread.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "netlib/nt_main_client.h"
#include "netlib/nt_proxy.h"
#include "tests/support/net_test_client.h"
#include "tests/support/patience.h"
#include "tools/testserver/test_server.h"

namespace {

using namespace std::chrono_literals;
using testserver::BuildMessage;
using testserver::MessageBytes;
using testsupport::RecordingClient;

// Turns the packet into its wire bytes first, so the client parses the message as it would parse
// received data.
uint32_t Dispatch(CNTMainClient& client, const CNTPacket& message) {
    const std::vector<uint8_t> bytes = MessageBytes(message);
    return client.ProcessMessageBytes(bytes);
}

TEST(ServerMessageRouting, EveryReplyTypeGoesToTheRequestWaitingForItsId) {
    const uint16_t replyTypes[] = {10002, 10003, 10004, 10006, 10007, 10008, 10011, 10012, 10015,
                                   11119, 11122, 12011, 16004, 16024, 16028, 16043, 16045, 17012,
                                   17013, 21001, 21002, 21005, 21011, 21101, 21102, 21109, 21119};
    RecordingClient client;
    CNTProxy proxy;
    // With no time to wait, the wait at the end of the loop can succeed only because the reply has
    // already been stored.
    proxy.SetReplyTimeout(0ms);
    client.Attach(&proxy);
    for (uint16_t type : replyTypes) {
        EXPECT_TRUE(CNTMainClient::IsReplyType(type)) << type;
        // The request must be registered before its reply is dispatched, since a reply with an
        // unknown id is dropped.
        auto reply = proxy.PreNestedRequestReply();
        const uint16_t id = reply->GetRequestID();
        EXPECT_EQ(Dispatch(client,
                           BuildMessage(type, [&](CNTPacket& p) { p << id << static_cast<uint32_t>(type); })),
                  0u);
        ASSERT_TRUE(reply->IsSet()) << type;
        CNTPacket& stored = reply->GetReply();
        // Four header bytes plus the two-byte id have been consumed.
        EXPECT_EQ(stored.GetBufPoint(), 6) << "the request reads on just behind the id";
        uint32_t value = 0;
        stored >> value;
        EXPECT_EQ(value, type);
        EXPECT_TRUE(proxy.WaitForNestedRequestReply(reply.get()));
    }
    EXPECT_TRUE(client.Types().empty()) << "replies reach no handler";
}

TEST(ServerMessageRouting, ReplyNobodyWaitsForIsDroppedAndTheNextMessageDispatchesNormally) {
    RecordingClient client;
    CNTProxy proxy;
    client.Attach(&proxy);
    Dispatch(client, BuildMessage(10002, [](CNTPacket& p) { p << static_cast<uint16_t>(55); }));
    Dispatch(client, BuildMessage(12002, [](CNTPacket& p) { p << static_cast<uint32_t>(1); }));
    EXPECT_EQ(client.Types(), std::vector<uint16_t>{12002});
}

TEST(ServerMessageRouting, TimeSyncAndTheDroppedTypeReachNoHandlerEveryOtherTypeReachesTheDispatchPoint) {
    RecordingClient client;
    uint16_t positionAtHook = 0;
    client.SetOnMessage([&](uint16_t, CNTPacket& p) { positionAtHook = p.GetBufPoint(); });
    // This type is dropped, while 10005 below sets the server time to 4000 and the latency to 9
    // without reaching a handler.
    Dispatch(client, BuildMessage(11006, [](CNTPacket& p) { p << static_cast<uint32_t>(5) << 1.5; }));
    Dispatch(client, BuildMessage(10005, [](CNTPacket& p) {
                 p << static_cast<uint32_t>(4000) << static_cast<uint32_t>(9);
             }));
    EXPECT_TRUE(client.Types().empty());
    EXPECT_EQ(client.GetServerTime(), 4000u);
    EXPECT_EQ(client.GetLatency(), 9u);

    Dispatch(client, BuildMessage(60005));
    Dispatch(client, BuildMessage(12013, [](CNTPacket& p) { p << static_cast<int16_t>(0); }));
    EXPECT_EQ(client.Types(), (std::vector<uint16_t>{60005, 12013}));
    EXPECT_EQ(positionAtHook, 4) << "the dispatch point reads on behind the header";
}

TEST(ServerMessageRouting, LibraryAloneDropsHandlerMessagesAndShortInput) {
    // Overrides nothing but EndGame, so messages meet the library's default handling.
    struct Bare : CNTMainClient {
        void EndGame() override {}
    } client;
    EXPECT_EQ(Dispatch(client, BuildMessage(12002)), 0u);
    // The first two bytes are type 12002, low byte first (0x2EE2). Three bytes are one short of a
    // header, and the loop tries each length from 0 to 3.
    const uint8_t shortInput[] = {0xE2, 0x2E, 0x03};
    for (size_t n = 0; n <= sizeof shortInput; ++n)
        EXPECT_EQ(client.ProcessMessageBytes({shortInput, n}), 0u);
}

TEST(ServerMessageRouting, LoopbackStreamIsDispatchedWholeAndInOrderOnTheDispatchingThread) {
    testserver::TestServer server;
    RecordingClient client;
    ASSERT_TRUE(client.ConnectTo(server.GetPort()));
    ASSERT_TRUE(server.WaitForClient(testsupport::kPatience));

    constexpr uint32_t kCount = 3000;
    std::vector<uint8_t> stream;
    for (uint32_t i = 0; i < kCount; ++i) {
        // Types cycle through 12002 to 12005 and the padding runs from 0 to 96 bytes, so
        // neighbouring messages differ in type and mostly in size.
        const auto type = static_cast<uint16_t>(12002 + i % 4);
        const auto bytes = MessageBytes(BuildMessage(type, [&](CNTPacket& p) {
            p << i;
            std::vector<char> pad(i % 97, 'p');
            if (!pad.empty()) p.Write(pad.data(), static_cast<uint16_t>(pad.size()));
        }));
        stream.insert(stream.end(), bytes.begin(), bytes.end());
    }
    // Odd-sized writes cut messages and headers anywhere.
    std::vector<size_t> pieces;
    // The sizes run 1, 8, 57, 400, 2801 and so on, never above 4093, until they cover the stream.
    for (size_t done = 0, k = 1; done < stream.size(); k = k * 7 % 4093 + 1) {
        pieces.push_back(k);
        done += k;
    }
    // Sending runs on its own thread because this one has to pump; a sender that filled the socket
    // buffers here would wait for a reader that never gets its turn.
    std::thread pusher([&] { server.PushPieces(stream, pieces, 0ms); });
    const bool all = client.PumpUntil([&] { return client.MessageCount() == kCount; });
    // The join comes before the assertion: a failed ASSERT returns at once, and destroying a
    // joinable thread ends the process.
    pusher.join();
    ASSERT_TRUE(all);

    const auto events = client.Events();
    for (uint32_t i = 0; i < kCount; ++i) {
        ASSERT_EQ(events[i].type, 12002 + i % 4);
        ASSERT_EQ(events[i].thread, std::this_thread::get_id());
        CNTPacket p;
        // Rebuilds a readable packet from the recorded bytes; position 4 skips the header, so the
        // first value read is the running number.
        std::memcpy(p.GetBuf(), events[i].bytes.data(), events[i].bytes.size());
        p.SetBufSize(static_cast<uint16_t>(events[i].bytes.size()));
        p.SetBufPoint(4);
        uint32_t value = 0;
        p >> value;
        ASSERT_EQ(value, i);
    }
}

}  // namespace
