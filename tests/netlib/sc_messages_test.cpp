/*
 * Checks the path of server messages through the client, from packet bytes to handler arguments.
 * Client joins the real dispatcher to a RecordingStub, which keeps each handler call for
 * comparison. The ServerMessages tests send over a loopback connection and pump the queue on the
 * test thread; the ServerMessageDecoding tests skip the connection and feed bytes straight to the
 * dispatcher. Replies to requests take a separate way: they complete the waiting request and must
 * not show up in the stub.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "netlib/nt_main_client.h"
#include "netlib/nt_proxy.h"
#include "netlib/sc_dispatch.h"
#include "netlib/sc_message_table.h"
#include "tests/support/masked_wire.h"
#include "tests/support/net_test_client.h"
#include "tests/support/patience.h"
#include "tests/support/recording_stub.h"
#include "tools/testserver/server_message_samples.h"
#include "tools/testserver/server_messages.h"
#include "tools/testserver/test_server.h"

namespace {

using namespace std::chrono_literals;
using testserver::BuildMessage;
using testserver::TestServer;
using testserver::WireBytes;
using testsupport::MaskedWire;
using testsupport::NetLogCapture;
using testsupport::RecordingStub;

/// The connection as the game client uses it: the real dispatcher, a recording handler object.
class Client : public CNTMainClient {
public:
    // The members already exist when this body runs, so the base class can be given pointers to
    // them.
    Client() {
        Attach(&stub);
        Attach(&proxy);
    }
    // Closes while stub and proxy are still alive; they are destroyed right after this body,
    // before the base class destructor runs.
    ~Client() override { Close(); }
    void EndGame() override {}

    bool ConnectTo(uint16_t port) {
        SetServerAddr("127.0.0.1");
        SetServerPort(port);
        return ConnectToServer();
    }
    /// Dispatches on this thread, as the main loop does, until the stub has n calls.
    bool PumpUntilCalls(size_t n, std::chrono::milliseconds timeout = testsupport::kPatience) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            ProcessQueuedMessageFromServer();
            // Tested before the deadline, so calls made by the last pump still count. More than n
            // calls also return true, which is why callers check the exact number themselves.
            if (stub.Count() >= n) return true;
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(1ms);
        }
    }
    // Goes around socket and queue: the handler has run by the time this returns.
    void Dispatch(const std::vector<unsigned char>& bytes) { ProcessMessageBytes(bytes); }

    RecordingStub stub;
    CNTProxy_CLToGS proxy;
};

/// Every dispatched type, each with a sample message; the same seed gives the same messages.
std::vector<CNTPacket> SampleMessages(uint32_t seed) {
    return testserver::SampleServerMessages(seed);
}

uint16_t TypeOf(const CNTPacket& p) {
    return p.GetType();
}

class ServerMessages : public ::testing::Test {
protected:
    void SetUp() override {
        // A connection can be complete for the client before the server has accepted it, so the
        // setup also waits for the server's side before a test pushes anything.
        ASSERT_TRUE(client.ConnectTo(server.GetPort()));
        ASSERT_TRUE(server.WaitForClient(testsupport::kPatience));
    }

    // The order matters on teardown: members are destroyed in reverse, so the client closes first,
    // then the server, and the log capture outlives both.
    NetLogCapture log;
    TestServer server;
    Client client;
};

// ---------------------------------------------------------------------------------------------------------
// Every handler message over a real connection

TEST_F(ServerMessages, EveryHandlerTypeReachesExactlyItsHandlerWithTheFieldsAsSent) {
    for (uint32_t seed : {1u, 2u, 3u}) {
        const std::vector<CNTPacket> sent = SampleMessages(seed);
        ASSERT_EQ(sent.size(), 175u);
        // The messages are all queued before the pump starts, and call i is then compared with
        // message i, so this also checks that the order is kept.
        for (const CNTPacket& m : sent) ASSERT_TRUE(server.Push(m));
        ASSERT_TRUE(client.PumpUntilCalls(sent.size()));
        const auto calls = client.stub.Calls();
        ASSERT_EQ(calls.size(), sent.size());
        for (size_t i = 0; i < sent.size(); ++i) {
            const uint16_t type = TypeOf(sent[i]);
            SCOPED_TRACE("type " + std::to_string(type) + ", seed " + std::to_string(seed));
            EXPECT_EQ(client.stub.Compare(i, sent[i]), "");
            EXPECT_EQ(calls[i].type, type);
        }
        // The next seed compares from index 0 again, and its pump must not be satisfied by old
        // calls.
        client.stub.Clear();
    }
}

TEST_F(ServerMessages, EveryReplyTypeCompletesTheRequestWaitingForItsId) {
    const uint16_t replyTypes[] = {10002, 10003, 10004, 10006, 10007, 10008, 10011, 10012, 10015,
                                   11119, 11122, 12011, 16004, 16024, 16028, 16043, 16045, 17012,
                                   17013, 21001, 21002, 21005, 21011, 21101, 21102, 21109, 21119};
    ASSERT_EQ(std::size(replyTypes), 27u);
    for (uint16_t type : replyTypes) {
        SCOPED_TRACE(type);
        // The request is registered first because its ID must be in the reply: the client finds
        // the waiting request by the 16-bit number at the start of the body.
        auto reply = client.proxy.PreNestedRequestReply();
        ASSERT_NE(reply, nullptr);
        const uint16_t id = reply->GetRequestID();
        // Unique for each type, so a reply given to the wrong request shows: type 10002, 0x2712,
        // gives 0xC0DE2712.
        const uint32_t status = 0xC0DE0000u + type;
        ASSERT_TRUE(server.Push(BuildMessage(type, [&](CNTPacket& p) { p << id << status; })));
        ASSERT_TRUE(client.proxy.WaitForNestedRequestReply(reply.get()));
        CNTPacket& got = reply->GetReply();
        EXPECT_EQ(got.GetType(), type);
        // Four header bytes and the two of the ID are already consumed, so the caller reads on
        // from the first field of its own.
        EXPECT_EQ(got.GetBufPoint(), 6);
        uint32_t field = 0;
        got >> field;
        EXPECT_EQ(field, status);
    }
    EXPECT_EQ(client.stub.Count(), 0u);
}

TEST_F(ServerMessages, TimeSynchronisationIsAnsweredFromTheSecondOn) {
    auto sync = [](uint32_t time) {
        return BuildMessage(10005, [&](CNTPacket& p) { p << time << uint32_t{7}; });
    };
    ASSERT_TRUE(server.Push(sync(1000)));
    ASSERT_TRUE(server.Push(sync(2000)));
    // The synchronisation messages reach no handler and cannot be waited for in the stub. This
    // message behind them does, so its call shows that both have been processed.
    ASSERT_TRUE(server.Push(BuildMessage(29002)));
    ASSERT_TRUE(client.PumpUntilCalls(1));
    EXPECT_TRUE(server.WaitForReceived(1010, 1, testsupport::kPatience));
    EXPECT_EQ(client.stub.Count(), 1u);
}

TEST_F(ServerMessages, DroppedAndUnknownTypesReachNoHandler) {
    for (uint16_t type : {uint16_t{11006}, uint16_t{9999}, uint16_t{101}, uint16_t{62000}, uint16_t{1002}}) {
        ASSERT_TRUE(server.Push(BuildMessage(type, [](CNTPacket& p) { p << uint32_t{5} << uint16_t{1}; })));
    }
    // The next message is dispatched as usual.
    ASSERT_TRUE(server.Push(BuildMessage(29002)));
    ASSERT_TRUE(client.PumpUntilCalls(1));
    // Gives a late message time to arrive, and the extra pump would then record it as a second
    // call.
    std::this_thread::sleep_for(20ms);
    client.ProcessQueuedMessageFromServer();
    const auto calls = client.stub.Calls();
    ASSERT_EQ(calls.size(), 1u);
    // The unknown types were queued ahead of the disconnect, so one that reached a handler would
    // have taken this first place.
    EXPECT_EQ(calls[0].handler, SCHandler::SC_Disconnect);
}

// ---------------------------------------------------------------------------------------------------------
// Short messages, hostile counts and the fields that need care, from bytes made independently

class ServerMessageDecoding : public ::testing::Test {
protected:
    // Dispatches one message and returns the arguments its handler received, ready to be unpacked
    // by the caller. Clearing first makes call 0 the one of this message. The count is checked
    // with EXPECT because the ASSERT macros need a function returning void.
    template <uint16_t Type>
    typename SCMessage<Type>::Args Only(const MaskedWire& wire) {
        client.stub.Clear();
        client.Dispatch(wire.Bytes());
        EXPECT_EQ(client.stub.Count(), 1u);
        return client.stub.ArgsOf<Type>(0);
    }
    // Never connected; the tests in this fixture hand their bytes to the dispatcher directly.
    Client client;
};

TEST_F(ServerMessageDecoding, EveryTypeCutAnywhereStillReachesItsHandlerOnceAndReadsNothingPastTheEnd) {
    for (const CNTPacket& full : SampleMessages(11)) {
        const std::vector<uint8_t> bytes = WireBytes(full);
        SCOPED_TRACE(TypeOf(full));
        // Starts at 4 so that the header stays whole, and includes the full length, so the uncut
        // message is covered too.
        for (size_t cut = 4; cut <= bytes.size(); ++cut) {
            // A copy of exactly the cut length, so the sanitizer sees any read past it.
            std::vector<uint8_t> part(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
            // The size in the header has to follow the cut, low byte first: a cut at 300, 0x012C,
            // gives 0x2C and 0x01.
            part[2] = static_cast<uint8_t>(cut & 0xff);
            part[3] = static_cast<uint8_t>(cut >> 8);
            client.stub.Clear();
            client.ProcessMessageBytes(part);
            ASSERT_EQ(client.stub.Count(), 1u) << "cut at " << cut;
            ASSERT_EQ(client.stub.Calls()[0].handler, SCHandlerOfMessage(TypeOf(full)));
        }
    }
}

TEST_F(ServerMessageDecoding, AnEmptyBodyHandsEveryHandlerZeroScalarsAndEmptyRecords) {
    const std::vector<CNTPacket> zeros = testserver::ZeroServerMessages();
    ASSERT_EQ(zeros.size(), kSCMessageTypeCount);
    for (size_t i = 0; i < zeros.size(); ++i) {
        const uint16_t type = TypeOf(zeros[i]);
        SCOPED_TRACE(type);
        // The samples and the type table are walked with one index, so they must list the types in
        // the same order.
        ASSERT_EQ(type, kSCMessageTypes[i]);
        client.stub.Clear();
        client.Dispatch(MaskedWire(type).Bytes());
        ASSERT_EQ(client.stub.Count(), 1u);
        EXPECT_EQ(client.stub.Calls()[0].handler, SCHandlerOfMessage(type));
        // Compares the handler's recorded arguments in wire form, which covers the fields of every
        // type without naming them.
        EXPECT_EQ(client.stub.Calls()[0].wire, WireBytes(zeros[i]));
    }
}

TEST_F(ServerMessageDecoding, FieldsMissingAtTheEndArriveAsZero) {
    // Only the first three of the ten parameter values.
    const auto [a, b, c, d, e, f, g, h, i, j] = Only<13004>(MaskedWire(13004).I16(-3).I16(4).I32(0x01020304));
    EXPECT_EQ(a, -3);
    EXPECT_EQ(b, 4);
    EXPECT_EQ(c, 0x01020304);
    // The elements of a braced list must have one type, hence the conversion of d.
    for (int32_t v : {int32_t{d}, e, f, g, h, i, j}) EXPECT_EQ(v, 0);

    // Two bytes of a four-byte field: the rest of it is zero, not stack contents.
    const auto [id, hp, maxHP] = Only<11116>(MaskedWire(11116).I16(0x0102));
    EXPECT_EQ(id, 0x0102);
    EXPECT_EQ(hp, 0.0f);
    EXPECT_EQ(maxHP, 0.0f);
}

TEST_F(ServerMessageDecoding, OtherAvatarMoveConsumesExactlyItsTwentyEightBytes) {
    const MaskedWire wire =
        MaskedWire(12003).U16(77).F32(1.5f).F32(-2.0f).F32(0.25f).F32(3.0f).I16(12).I32(-9);
    // 4 header bytes, 2 for the machine ID, 16 for the movement, 2 for the animation and 4 for the
    // value.
    ASSERT_EQ(wire.Bytes().size(), 28u);
    const auto [machineID, movement, aniID, value] = Only<12003>(wire);
    EXPECT_EQ(machineID, 77);
    EXPECT_EQ(movement.GetPos().x, 1.5f);
    EXPECT_EQ(movement.GetPos().z, -2.0f);
    EXPECT_EQ(movement.GetAY(), 0.25f);
    EXPECT_EQ(movement.GetSpeed(), 3.0f);
    EXPECT_EQ(aniID, 12);
    EXPECT_EQ(value, -9);
}

TEST_F(ServerMessageDecoding, ScopeOfAllReadsThreeCountsAndNoNpcBytes) {
    MaskedWire wire(14003);
    wire.I16(2);
    for (int k = 0; k < 2; ++k)
        wire.U32(100 + k).I16(5).F32(1).F32(2).F32(3).F32(4).I32(10001).I32(3).I16(0).U32(0);
    wire.I16(1).U32(200).I16(6).I16(31).F32(1).F32(2).F32(3).F32(4).I16(2).F32(55.5f);
    // The NPC list is a count alone, since an NPC record has no bytes on the wire; three elements
    // must come out although the message ends here.
    wire.I16(3);
    const auto [items, monsters, npcs] = Only<14003>(wire);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1].GetID(), 101u);
    ASSERT_EQ(monsters.size(), 1u);
    EXPECT_EQ(monsters[0].GetMonHP(), 55.5f);
    EXPECT_EQ(npcs.size(), 3u);
}

TEST_F(ServerMessageDecoding, ParallelListsArriveAsReceivedAndHostileCountsCannotOverrun) {
    // Three ids, one HP, no flags: nothing aligns them.
    const auto [attacker, ids, hps, flags] =
        Only<12013>(MaskedWire(12013).I16(4).I16(3).I32(1).I32(2).I32(3).I16(1).F32(9.0f).I16(0));
    EXPECT_EQ(attacker, 4);
    EXPECT_EQ(ids, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(hps, std::vector<float>{9.0f});
    EXPECT_TRUE(flags.empty());

    // A count far beyond the message, and a negative one.
    const auto [items, skills, value] = Only<13014>(MaskedWire(13014).I16(32000).I32(1).I16(-5));
    EXPECT_LE(items.size(), 1u);
    EXPECT_TRUE(skills.empty());
    const auto [ids2, gold] = Only<11120>(MaskedWire(11120).I16(-1).I32(5));
    EXPECT_TRUE(ids2.empty());
}

TEST_F(ServerMessageDecoding, FixedStringsKeepTheirCapacityAndTheNextFieldIsReadFromItsPlace) {
    const std::string name25 = "abcdefghijklmnopqrstuvwxy";
    // The sender keeps the first 20 of 25 letters, but all 25 must be consumed; otherwise the
    // leftover "uvwxy" would be read as the length and start of the text.
    const auto [value, sender, text] = Only<16016>(MaskedWire(16016).I32(8).Str(name25).Str("hello"));
    EXPECT_EQ(value, 8);
    EXPECT_STREQ(sender.GetString(), "abcdefghijklmnopqrst");
    EXPECT_STREQ(text.GetString(), "hello");
}

TEST_F(ServerMessageDecoding, ColourBytesArriveTogetherInWireOrder) {
    const auto [text, color] = Only<29005>(MaskedWire(29005).Str("red").U8(255).U8(0).U8(0).U8(255));
    EXPECT_STREQ(text, "red");
    uint8_t bytes[4];
    // Copying the bytes out checks their order in memory without depending on how the colour type
    // names its parts.
    std::memcpy(bytes, &color, 4);
    EXPECT_EQ(bytes[0], 255);
    EXPECT_EQ(bytes[1], 0);
    EXPECT_EQ(bytes[2], 0);
    EXPECT_EQ(bytes[3], 255);
}

TEST_F(ServerMessageDecoding, EventPushHandsOverTheFrameStampWhateverTheBody) {
    // The body carries 123, yet the handler gets 0: the argument is the client's frame stamp,
    // which is still 0 before the first UpdateFrame().
    auto [before] = Only<60005>(MaskedWire(60005).U64(123));
    EXPECT_EQ(before, 0u);
    client.UpdateFrame();
    const uint64_t stamp = client.GetFrameTimeStamp();
    ASSERT_NE(stamp, 0u);
    auto [after] = Only<60005>(MaskedWire(60005));
    EXPECT_EQ(after, stamp);
}

TEST_F(ServerMessageDecoding, ValuesPassedByValueKeepTheirBits) {
    // 100.0f as raw bytes, 0x42C80000 stored low byte first, so the expected bits do not come from
    // a float conversion in the test.
    const uint8_t hundred[] = {0x00, 0x00, 0xC8, 0x42};
    MaskedWire wire(11116);
    wire.I32(5).Raw(hundred, 4).Raw(hundred, 4);
    const auto [id, hp, maxHP] = Only<11116>(wire);
    EXPECT_EQ(id, 5);
    EXPECT_EQ(hp, 100.0f);
    EXPECT_EQ(maxHP, 100.0f);
}

TEST_F(ServerMessageDecoding, StatusListIsReadWithoutUnmasking) {
    // The second argument turns the masking off when building. Each server is a pair of 16-bit
    // numbers, (1, 300) and (2, 0), and the comparisons below match the first of the pair.
    const auto [servers] = Only<508>(MaskedWire(508, false).I16(2).U16(1).U16(300).U16(2).U16(0));
    ASSERT_EQ(servers.size(), 2u);
    EXPECT_TRUE(servers[0] == 1);
    EXPECT_TRUE(servers[1] == 2);
    const auto [none] = Only<508>(MaskedWire(508, false).I16(0));
    EXPECT_TRUE(none.empty());
}

TEST_F(ServerMessageDecoding, WithoutAHandlerObjectHandlerMessagesAreDropped) {
    // The cast selects the stub overload of Attach; a bare nullptr would fit the proxy overload as
    // well and be ambiguous.
    client.Attach(static_cast<CNTStub*>(nullptr));
    client.Dispatch(MaskedWire(29001).I32(1).Bytes());
    EXPECT_EQ(client.stub.Count(), 0u);
}

}  // namespace
