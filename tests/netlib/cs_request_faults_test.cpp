/*
 * Checks what client requests do when something goes wrong: a message that is too large, a failed
 * send, a truncated reply, an id at the end of its range. Most tests call a RecordingProxy, which
 * keeps the bytes of what was sent, can be told that sending fails, and can hand back a prepared
 * reply. The last two tests also run message bytes through the test server's decoder, to see that
 * passwords stay hidden in its text and that lengths are checked.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/netlib/cs_request_support.h"
#include "tests/support/net_test_client.h"
#include "tests/support/patience.h"
#include "tools/testserver/client_requests.h"

namespace {

using cstest::kID;
using cstest::RecordingProxy;
using cstest::W;

TEST(CSRequestFaults, PutonItemReportsSuccessOnlyWhenItsMessageWentOut) {
    for (const bool sent : {true, false}) {
        SCOPED_TRACE(sent);
        RecordingProxy proxy;
        proxy.sendResult = sent;
        // 77 is neither of the expected values, so a match proves that the call wrote the status.
        std::uint32_t st = 77;
        EXPECT_EQ(proxy.CS_PutonItem(1, 2, st), sent ? GS_SUCCESS : GS_FAILURE);
        EXPECT_EQ(st, sent ? GS_SUCCESS : GS_FAILURE);
    }
}

TEST(CSRequestFaults, ABarterOfferThatDoesNotFitIsRefusedWholeAndLogged) {
    testsupport::NetLogCapture log;
    RecordingProxy proxy;
    // 1,100 items of 16 bytes are more than one message holds.
    const std::vector<TItem> items(1100);
    EXPECT_EQ(proxy.CS_Dealing(1, items, {}, 500, 0), GS_FAILURE);
    EXPECT_TRUE(proxy.sent.empty());
    EXPECT_TRUE(log.Contains("CS_Dealing"));

    // The largest offer that fits still goes out whole: 4 + 4 + 2 + 16n + 2 + 8 + 4 bytes.
    const std::vector<TItem> fits((16384 - 24) / 16);
    // The division rounds down to 1,022 items, so this message takes 24 + 16,352 = 16,376 bytes.
    // One more item would make 16,392, past the 16,384 limit.
    EXPECT_EQ(proxy.CS_Dealing(1, fits, {}, 500, 0), GS_SUCCESS);
    ASSERT_EQ(proxy.sent.size(), 1u);
    EXPECT_EQ(proxy.sent[0].size(), 24u + 16u * fits.size());
}

TEST(CSRequestFaults, ASynchronousRequestThatDoesNotFitTakesNoIdAndSendsNothing) {
    testsupport::NetLogCapture log;
    RecordingProxy proxy;
    proxy.SetReplyTimeout(testsupport::kPatience);
    // 9,000 values of 2 bytes are 18,000 bytes, over the 16,384 a message holds.
    const std::vector<std::int16_t> materials(9000);
    TItem item;
    std::uint64_t gold = 4;
    std::uint32_t st = 0;
    EXPECT_EQ(proxy.CS_Treasure_Item(1, materials, item, gold, st), GS_FAILURE);
    // The status is set to 3, the no-reply value, although nothing was sent; the gold keeps what
    // the caller had in it.
    EXPECT_EQ(st, 3u);
    EXPECT_EQ(gold, 4u);
    EXPECT_TRUE(proxy.sent.empty());
    // The id must not be used up and no wait may stay registered, so the next request starts as if
    // this one had never been made.
    EXPECT_EQ(proxy.GetNextRequestID(), kID);
    EXPECT_FALSE(proxy.HasPendingReplies());
    EXPECT_TRUE(log.Contains("CS_Treasure_Item"));
}

TEST(CSRequestFaults, ASynchronousRequestWhoseSendFailedFailsAtOnce) {
    RecordingProxy proxy;
    // Waiting for the reply would take the whole timeout, far beyond what a loaded machine adds.
    proxy.SetReplyTimeout(2 * testsupport::kPatience);
    proxy.sendResult = false;
    std::uint64_t gold = 4;
    std::uint32_t st = 0;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(proxy.CS_NPC_Buff(1, gold, st), GS_FAILURE);
    // The limit is half the reply timeout set above, so a call that waited for its reply could not
    // pass.
    EXPECT_LT(std::chrono::steady_clock::now() - start, testsupport::kPatience);
    EXPECT_EQ(st, 3u);
    EXPECT_EQ(gold, 4u);
    EXPECT_FALSE(proxy.HasPendingReplies());
}

TEST(CSRequestFaults, AReplyThatEndsBeforeTheStatusLeavesTheStatusAtNoReply) {
    RecordingProxy proxy;
    proxy.SetReplyTimeout(testsupport::kPatience);
    // The reply carries the id of the proxy's first request and the gold, then stops where the
    // status would follow.
    proxy.reply = W(11122).U16(kID).U64(25).Bytes();
    std::uint64_t gold = 0;
    std::uint32_t st = 0;
    // The result only says that a reply came. The gold read before the end is kept, and the status
    // changes from the caller's 0 to 3, so the caller can still tell that the server sent none.
    EXPECT_EQ(proxy.CS_NPC_Buff(1, gold, st), GS_SUCCESS);
    EXPECT_EQ(gold, 25u);
    EXPECT_EQ(st, 3u);
}

TEST(CSRequestFaults, TheRequestIdIsTheProxysNextOneAndAdvances) {
    RecordingProxy proxy;
    // 10000 is the last id before the count starts again at 1, as the second message shows. No
    // reply is prepared, so the results of the two calls are not looked at.
    proxy.SetNextRequestID(10000);
    std::uint32_t st = 0;
    proxy.CS_Guild_Delete("a", st);
    proxy.CS_Guild_Delete("a", st);
    ASSERT_EQ(proxy.sent.size(), 2u);
    EXPECT_EQ(proxy.sent[0], W(5202).U16(10000).Str("a").Bytes());
    EXPECT_EQ(proxy.sent[1], W(5202).U16(1).Str("a").Bytes());
}

// The password goes to the server as the protocol has it, and nowhere else: not into the day log on any
// path, and not into what the test server prints.
TEST(CSRequestSecrets, PasswordsNeverReachTheLogOrTheDecodedText) {
    // Opened before the first call, so one capture covers all four proxies below.
    testsupport::NetLogCapture log;
    const std::string secret = "Pw-7e3c9";
    std::uint16_t machine = 0;
    std::vector<TAvatar> avatars;
    std::vector<TPrivData> privs;
    std::uint32_t st = 0;

    // No reply is prepared, so this call takes the path where the wait runs out; its message is
    // decoded further down.
    RecordingProxy timesOut;
    timesOut.CS_Logon("acct", secret.c_str(), machine, 1, avatars, privs, st);
    ASSERT_EQ(timesOut.sent.size(), 1u);

    RecordingProxy fails;
    fails.sendResult = false;
    fails.CS_Logon("acct", secret.c_str(), machine, 1, avatars, privs, st);

    RecordingProxy overflows;
    // The secret stands at the front, so a log line that quoted just the beginning of the long
    // password would be caught too.
    const std::string huge = secret + std::string(17000, 'x');
    overflows.CS_Logon("acct", huge.c_str(), machine, 1, avatars, privs, st);
    EXPECT_TRUE(overflows.sent.empty());

    RecordingProxy bank;
    bank.CS_Set_BankPassword(CQuvCharString<4>("9876"), CQuvCharString<4>("5432"), st);

    // Shows that the capture did record the failed logons; on an empty log the checks for absence
    // would pass without proving anything.
    EXPECT_TRUE(log.Contains("CS_Logon"));
    EXPECT_FALSE(log.Contains(secret));
    EXPECT_FALSE(log.Contains("9876"));

    testserver::ClientMessage message;
    message.type = 1002;
    message.bytes.assign(timesOut.sent[0].begin(), timesOut.sent[0].end());
    const testserver::DecodedRequest decoded = testserver::DecodeClientRequest(message);
    EXPECT_TRUE(decoded.complete);
    EXPECT_NE(decoded.text.find("password=(hidden)"), std::string::npos) << decoded.text;
    EXPECT_EQ(decoded.text.find(secret), std::string::npos) << decoded.text;
    // Only the printed text hides the password: reading the same bytes into the typed request
    // still gives it back in full.
    CSRequest<1002> read;
    ASSERT_TRUE(testserver::ReadClientRequest<1002>(message, read));
    EXPECT_STREQ(read.password, secret.c_str());
}

TEST(CSRequestDecode, AMessageShorterOrLongerThanItsRowIsNotComplete) {
    // Type 2008 with its three fields. The cases below drop the last field or add a byte, and
    // either one makes the message incomplete.
    const std::vector<unsigned char> whole = W(2008).I32(1).I16(2).I16(3).Bytes();
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
        bool complete;
    } cases[] = {
        {"whole", whole, true},
        {"one field short", W(2008).I32(1).I16(2).Bytes(), false},
        {"one byte more", W(2008).I32(1).I16(2).I16(3).U8(0).Bytes(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testserver::ClientMessage message;
        message.type = 2008;
        message.bytes.assign(c.bytes.begin(), c.bytes.end());
        const testserver::DecodedRequest decoded = testserver::DecodeClientRequest(message);
        // The name comes from the type alone, so it is found even when the length is wrong.
        EXPECT_EQ(decoded.name, "CS_BuyItem");
        EXPECT_EQ(decoded.complete, c.complete);
    }
    testserver::ClientMessage unknown;
    unknown.type = 4444;
    // The type stands first, low byte first: 0x115C is 4444, which has no row, so the name stays
    // empty.
    unknown.bytes = {0x5c, 0x11, 4, 0};
    EXPECT_TRUE(testserver::DecodeClientRequest(unknown).name.empty());
}

}  // namespace
