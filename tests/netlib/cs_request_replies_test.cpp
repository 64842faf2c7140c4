/*
 * Checks that a synchronous request turns its reply into the return value and outputs its caller
 * expects. A table pairs request names with hand-built reply bytes and a function that makes the
 * call and compares the outputs. The first test plays the table through a RecordingProxy, which
 * hands the prepared reply back during the call and keeps what was sent. The other tests cover
 * replies that never come and real connections to a TestServer. The prepared replies carry the id
 * a fresh proxy gives its first request, so each row needs a proxy of its own.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "netlib/nt_main_client.h"
#include "tests/netlib/cs_request_reply_checks.h"
#include "tests/support/net_test_client.h"
#include "tests/support/patience.h"
#include "tools/testserver/client_requests.h"
#include "tools/testserver/server_messages.h"
#include "tools/testserver/test_server.h"

namespace {

using cstest::Bytes;
using cstest::kID;
using cstest::RecordingProxy;
using cstest::W;

// The reply of a request: the test server's reply type for it and the request id.
W Reply(const char* name) {
    // `name` must be in the request table, because the row found is read straight away.
    W w(CSFindRequest(name)->replyType);
    // Replies are matched by request id; with another id the call would go on waiting until its
    // timeout.
    w.U16(kID);
    return w;
}

// One request with the bytes that answer it. `reply` holds the complete message, type and id
// included, and `check` has to make exactly one call, since the test counts the messages sent.
struct ReplyRow {
    const char* name;
    W reply;
    /// Calls the request (the reply is delivered during the call) and checks its outputs.
    std::function<void(RecordingProxy&)> check;
};

// Builds one row for each synchronous request. A reply's fields stand in the order the request
// reads them, so a field added to a message has to be added at the same place here. Values within
// a reply mostly differ from one another, so that outputs filled in the wrong order show up.
// GS_SUCCESS means that a reply arrived, while the server's own verdict is in `st`; several rows
// therefore expect success together with a status other than 0.
std::vector<ReplyRow> ReplyRows() {
    using cstest::AvatarWire;
    using cstest::ItemWire;
    using cstest::PrivDataWire;
    return {
        {"CS_Logon",
         [] {
             // Built in a lambda that is called on the spot, because AvatarWire and its siblings
             // write into a named W and cannot be chained like U16 or U32.
             W w = Reply("CS_Logon");
             // The machine number 5, then the count of the avatar list. A list travels as a 16-bit
             // count followed by its elements, and the second list below starts with its own
             // count.
             w.U16(5).U16(1);
             AvatarWire(w, 1001, "Aldric");
             w.U16(1);
             // Level first, then gold.
             PrivDataWire(w, 12, 3400);
             return w.U32(0);
         }(),
         [](RecordingProxy& p) {
             std::uint16_t machine = 0;
             std::vector<TAvatar> avatars;
             std::vector<TPrivData> privs;
             // Starts at a value the reply does not hold, so the 0 checked below must have come
             // from the message. The other rows that expect 0 do the same.
             std::uint32_t st = 9;
             EXPECT_EQ(p.CS_Logon("abc", "pw", machine, 1, avatars, privs, st), GS_SUCCESS);
             EXPECT_EQ(machine, 5);
             // A failed ASSERT leaves only this lambda. It guards the element access below, and
             // the test then goes on with its remaining checks.
             ASSERT_EQ(avatars.size(), 1u);
             EXPECT_STREQ(avatars[0].GetNickname(), "Aldric");
             EXPECT_EQ(avatars[0].GetID(), 1001u);
             ASSERT_EQ(privs.size(), 1u);
             EXPECT_EQ(privs[0].GetLevel(), 12);
             EXPECT_EQ(privs[0].GetGold(), 3400u);
             EXPECT_EQ(st, 0u);
         }},
        {"CS_CreateAvatar", Reply("CS_CreateAvatar").U32(14),
         [](RecordingProxy& p) {
             std::uint32_t st = 0;
             // The server's code reaches the status; the result only says a reply came.
             EXPECT_EQ(p.CS_CreateAvatar(1, "Nora", 0, st), GS_SUCCESS);
             EXPECT_EQ(st, 14u);
         }},
        {"CS_DeleteAvatar", Reply("CS_DeleteAvatar").F64(45000.5).U32(0),
         [](RecordingProxy& p) {
             COLEDateTime date;
             std::uint32_t st = 9;
             EXPECT_EQ(p.CS_DeleteAvatar(1, date, st), GS_SUCCESS);
             // The date travels as a double, and 45000.5 has an exact binary form, so comparing
             // for equality is sound.
             EXPECT_EQ(static_cast<double>(date), 45000.5);
             EXPECT_EQ(st, 0u);
         }},
        {"CS_CancelDeleteAvatar", Reply("CS_CancelDeleteAvatar").U32(1),
         [](RecordingProxy& p) {
             std::uint32_t st = 9;
             EXPECT_EQ(p.CS_CancelDeleteAvatar(1, st), GS_SUCCESS);
             EXPECT_EQ(st, 1u);
         }},
        {"CS_TryOnSession", Reply("CS_TryOnSession").U32(2),
         [](RecordingProxy& p) {
             std::uint32_t st = 9;
             EXPECT_EQ(p.CS_TryOnSession(0, 1, st), GS_SUCCESS);
             EXPECT_EQ(st, 2u);
         }},
        {"CS_BearAgain", Reply("CS_BearAgain").F32(10.0f).F32(20.0f),
         [](RecordingProxy& p) {
             // The reply has only two floats, which go to x and z. The 7 in y must survive, which
             // shows that the call updates the caller's vector instead of replacing it. This reply
             // has no status, so there is none to check.
             CNTVector pos(1.0f, 7.0f, 1.0f);
             EXPECT_EQ(p.CS_BearAgain(0, pos), GS_SUCCESS);
             EXPECT_EQ(pos.x, 10.0f);
             EXPECT_EQ(pos.y, 7.0f);
             EXPECT_EQ(pos.z, 20.0f);
         }},
        {"CS_Warp_SessionIn", Reply("CS_Warp_SessionIn").F32(3.0f).F32(4.0f).U32(0),
         [](RecordingProxy& p) {
             // Here too the two floats are x and z; y is not in the message.
             CNTVector pos;
             std::uint32_t st = 9;
             EXPECT_EQ(p.CS_Warp_SessionIn(1, 2, 3, 4, pos, st), GS_SUCCESS);
             EXPECT_EQ(pos.x, 3.0f);
             EXPECT_EQ(pos.z, 4.0f);
             EXPECT_EQ(st, 0u);
         }},
        {"CS_Warp_NPC_Request", Reply("CS_Warp_NPC_Request").U32(3).F32(5.0f).F32(6.0f).U32(0),
         [](RecordingProxy& p) {
             // The result code comes before the position and is separate from the status at the
             // end: 3 against 0 shows that the two are not mixed up.
             std::int32_t result = 0;
             CNTVector pos;
             std::uint32_t st = 9;
             EXPECT_EQ(p.CS_Warp_NPC_Request(8, result, pos, st), GS_SUCCESS);
             EXPECT_EQ(result, 3);
             EXPECT_EQ(pos.x, 5.0f);
             EXPECT_EQ(pos.z, 6.0f);
             EXPECT_EQ(st, 0u);
         }},
        {"CS_Change_AvatarNickName", Reply("CS_Change_AvatarNickName").U32(0),
         [](RecordingProxy& p) {
             std::uint32_t st = 9;
             EXPECT_EQ(p.CS_Change_AvatarNickName(CQuvCharString<20>("Vel"), 0, st), GS_SUCCESS);
             EXPECT_EQ(st, 0u);
         }},
        {"CS_Get_BankBalance",
         [] {
             W w = Reply("CS_Get_BankBalance");
             // One item follows. Its id is the third argument, 120003, which is checked below.
             w.U16(1);
             ItemWire(w, 104, 120003, 40, 3);
             w.U16(0).I32(500);
             // A 6-character password keeps its first 4, and the status behind it is still read right.
             return w.Str("123456").U32(0);
         }(),
         [](RecordingProxy& p) {
             CBankBalance balance;
             CQuvCharString<4> pw;
             std::uint32_t st = 9;
             EXPECT_EQ(p.CS_Get_BankBalance(balance, pw, st), GS_SUCCESS);
             // Guards the access to the first item, as in the logon row.
             ASSERT_EQ(balance.m_vecItem.size(), 1u);
             EXPECT_EQ(balance.m_vecItem[0].GetItemID(), 120003);
             EXPECT_EQ(balance.m_nBankGold, 500);
             EXPECT_STREQ(pw.GetString(), "1234");
             EXPECT_EQ(st, 0u);
         }},
        {"CS_Logon_Cooperate", Reply("CS_Logon_Cooperate").U16(6).U16(0).U16(0).U32(0),
         [](RecordingProxy& p) {
             std::uint16_t machine = 0;
             // Both lists start with two elements, so the zero counts in the reply must empty
             // them; leaving old elements in place would fail the checks below.
             std::vector<TAvatar> avatars(2);
             std::vector<TPrivData> privs(2);
             std::uint32_t st = 9;
             EXPECT_EQ(p.CS_Logon_Cooperate("a", "b", 0, 0, machine, avatars, privs, st), GS_SUCCESS);
             EXPECT_EQ(machine, 6);
             EXPECT_TRUE(avatars.empty());
             EXPECT_TRUE(privs.empty());
             EXPECT_EQ(st, 0u);
         }},
        {"CS_Request_ItemUpgrade", Reply("CS_Request_ItemUpgrade").U64(900).U32(0).U32(11).U32(12),
         [](RecordingProxy& p) {
             std::uint64_t gold = 0;
             // The status is not last in this reply: it stands between the gold and the two
             // results. Reading it from the end would give 12 instead of 0.
             std::uint32_t st = 9;
             std::int32_t r1 = 0;
             std::int32_t r2 = 0;
             EXPECT_EQ(p.CS_Request_ItemUpgrade(1, 2, {3}, 4, 5, gold, 7, st, r1, r2), GS_SUCCESS);
             EXPECT_EQ(gold, 900u);
             EXPECT_EQ(st, 0u);
             EXPECT_EQ(r1, 11);
             EXPECT_EQ(r2, 12);
         }},
        {"CS_Treasure_Item",
         [] {
             W w = Reply("CS_Treasure_Item");
             // The arguments after the writer end in item id, temporary id and count: 120004, 41
             // and 1.
             ItemWire(w, 3, 120004, 41, 1);
             return w.U64(50).U32(0);
         }(),
         [](RecordingProxy& p) {
             TItem item;
             std::uint64_t gold = 0;
             std::uint32_t st = 9;
             EXPECT_EQ(p.CS_Treasure_Item(1, {2}, item, gold, st), GS_SUCCESS);
             EXPECT_EQ(item.GetItemID(), 120004);
             EXPECT_EQ(item.GetTempUUID(), 41);
             EXPECT_EQ(gold, 50u);
             EXPECT_EQ(st, 0u);
         }},
        {"CS_Gamble_Item",
         [] {
             // An empty item list, and the fields behind it are still read.
             W w = Reply("CS_Gamble_Item");
             // A count of 0, then the result 5 and the first gold 6. The item and the second gold,
             // 8, come after them.
             w.U16(0).U32(5).U64(6);
             ItemWire(w, 7, 120005, 42, 1);
             return w.U64(8).U32(0);
         }(),
         [](RecordingProxy& p) {
             // Filled beforehand, so an empty list in the reply has to clear it.
             std::vector<TItem> items(2);
             std::int32_t result = 0;
             std::uint64_t gold = 0;
             TItem item;
             // The two amounts differ, 6 before the item and 8 after it, so swapped outputs would
             // be noticed.
             std::uint64_t gold2 = 0;
             std::uint32_t st = 9;
             EXPECT_EQ(p.CS_Gamble_Item(1, 2, {}, 4, items, result, gold, item, gold2, st), GS_SUCCESS);
             EXPECT_TRUE(items.empty());
             EXPECT_EQ(result, 5);
             EXPECT_EQ(gold, 6u);
             EXPECT_EQ(item.GetItemID(), 120005);
             EXPECT_EQ(gold2, 8u);
             EXPECT_EQ(st, 0u);
         }},
        {"CS_Request_SkillUpgrade", Reply("CS_Request_SkillUpgrade").U64(70).U32(0),
         [](RecordingProxy& p) {
             std::uint64_t gold = 0;
             std::uint32_t st = 9;
             // The empty lists belong to the request; the reply is prepared in advance and does
             // not depend on the arguments.
             EXPECT_EQ(p.CS_Request_SkillUpgrade(1, 2, {}, {}, 5, 6, gold, 8, st), GS_SUCCESS);
             EXPECT_EQ(gold, 70u);
             EXPECT_EQ(st, 0u);
         }},
        {"CS_Request_Restatus",
         [] {
             W w = Reply("CS_Request_Restatus");
             // A single record is written without a count in front, unlike the list in the logon
             // reply.
             PrivDataWire(w, 30, 77);
             return w.U64(100).U32(0);
         }(),
         [](RecordingProxy& p) {
             TPrivData priv;
             std::uint64_t gold = 0;
             std::uint32_t st = 9;
             EXPECT_EQ(p.CS_Request_Restatus(1, priv, gold, st), GS_SUCCESS);
             EXPECT_EQ(priv.GetLevel(), 30);
             // The gold inside the record, 77, and the gold sent after it, 100, are separate
             // values and must end up in separate outputs.
             EXPECT_EQ(priv.GetGold(), 77u);
             EXPECT_EQ(gold, 100u);
             EXPECT_EQ(st, 0u);
         }},
        {"CS_PPK_Reset", Reply("CS_PPK_Reset").U64(33).U32(0),
         [](RecordingProxy& p) {
             std::uint64_t gold = 0;
             std::uint32_t st = 9;
             EXPECT_EQ(p.CS_PPK_Reset(1, 2, gold, st), GS_SUCCESS);
             EXPECT_EQ(gold, 33u);
             EXPECT_EQ(st, 0u);
         }},
        {"CS_Set_BankPassword", Reply("CS_Set_BankPassword").U32(0),
         [](RecordingProxy& p) {
             std::uint32_t st = 9;
             // Both passwords go out with the request, and only a status comes back.
             EXPECT_EQ(p.CS_Set_BankPassword(CQuvCharString<4>("1111"), CQuvCharString<4>("2222"), st),
                       GS_SUCCESS);
             EXPECT_EQ(st, 0u);
         }},
        {"CS_NPC_Buff", Reply("CS_NPC_Buff").U64(25).U32(0),
         [](RecordingProxy& p) {
             std::uint64_t gold = 0;
             std::uint32_t st = 9;
             EXPECT_EQ(p.CS_NPC_Buff(1, gold, st), GS_SUCCESS);
             EXPECT_EQ(gold, 25u);
             EXPECT_EQ(st, 0u);
         }},
        {"CS_Guild_Create", Reply("CS_Guild_Create").U32(42).U64(1000).U32(0),
         [](RecordingProxy& p) {
             // The guild id comes first as 32 bits and the gold next as 64, so a wrong width for
             // either would shift the fields behind it.
             std::int32_t guild = 0;
             std::uint64_t gold = 0;
             std::uint32_t st = 9;
             EXPECT_EQ(p.CS_Guild_Create("Oak", "m", guild, gold, st), GS_SUCCESS);
             EXPECT_EQ(guild, 42);
             EXPECT_EQ(gold, 1000u);
             EXPECT_EQ(st, 0u);
         }},
        {"CS_Guild_Delete", Reply("CS_Guild_Delete").U32(0),
         [](RecordingProxy& p) {
             std::uint32_t st = 9;
             EXPECT_EQ(p.CS_Guild_Delete("Oak", st), GS_SUCCESS);
             EXPECT_EQ(st, 0u);
         }},
        {"CS_Guild_Notice", Reply("CS_Guild_Notice").U64(12).U32(0),
         [](RecordingProxy& p) {
             std::uint64_t gold = 0;
             std::uint32_t st = 9;
             EXPECT_EQ(p.CS_Guild_Notice(CQuvCharString<200>("n"), gold, st), GS_SUCCESS);
             EXPECT_EQ(gold, 12u);
             EXPECT_EQ(st, 0u);
         }},
        {"CS_Exchange_Money", Reply("CS_Exchange_Money").U32(21).U32(22).U32(0),
         [](RecordingProxy& p) {
             // Two outputs of the same type, told apart only by their order in the reply.
             std::int32_t a = 0;
             std::int32_t b = 0;
             std::uint32_t st = 9;
             EXPECT_EQ(p.CS_Exchange_Money(1, 2, a, b, st), GS_SUCCESS);
             EXPECT_EQ(a, 21);
             EXPECT_EQ(b, 22);
             EXPECT_EQ(st, 0u);
         }},
        {"CS_Friendlist_Insert", Reply("CS_Friendlist_Insert").U32(9).U32(0),
         [](RecordingProxy& p) {
             std::int32_t id = 0;
             std::uint32_t st = 9;
             EXPECT_EQ(p.CS_Friendlist_Insert("abc", 1, id, st), GS_SUCCESS);
             EXPECT_EQ(id, 9);
             EXPECT_EQ(st, 0u);
         }},
        {"CS_Friendlist_Delete", Reply("CS_Friendlist_Delete").U32(99).U32(4),
         [](RecordingProxy& p) {
             // Two values come back: the first is dropped, the second is the status.
             std::uint32_t st = 9;
             EXPECT_EQ(p.CS_Friendlist_Delete(7, 2, st), GS_SUCCESS);
             EXPECT_EQ(st, 4u);
         }},
        {"CS_GM_Move_To_Avatar", Reply("CS_GM_Move_To_Avatar").U16(3).F32(11.0f).F32(12.0f).U32(0),
         [](RecordingProxy& p) {
             // The zone takes 16 bits, and the floats follow it directly; reading it as 32 bits
             // would spoil the position.
             std::int16_t zone = 0;
             CNTVector pos;
             std::uint32_t st = 9;
             EXPECT_EQ(p.CS_GM_Move_To_Avatar("Sol", zone, pos, st), GS_SUCCESS);
             EXPECT_EQ(zone, 3);
             EXPECT_EQ(pos.x, 11.0f);
             EXPECT_EQ(pos.z, 12.0f);
             EXPECT_EQ(st, 0u);
         }},
        {"CS_GM_Move_To_Position", Reply("CS_GM_Move_To_Position").U32(6),
         [](RecordingProxy& p) {
             // A refusal code of the server, 6, still comes with GS_SUCCESS, as for
             // CS_CreateAvatar.
             std::uint32_t st = 9;
             EXPECT_EQ(p.CS_GM_Move_To_Position(1, CNTVector(), st), GS_SUCCESS);
             EXPECT_EQ(st, 6u);
         }},
        {"CS_GM_Get_Avatar_Information",
         [] {
             W w = Reply("CS_GM_Get_Avatar_Information");
             // The avatar and its private data follow each other as single records, with no counts
             // between them.
             AvatarWire(w, 2002, "Wen");
             PrivDataWire(w, 40, 5);
             return w.U32(0);
         }(),
         [](RecordingProxy& p) {
             TAvatar avatar;
             TPrivData priv;
             std::uint32_t st = 9;
             EXPECT_EQ(p.CS_GM_Get_Avatar_Information("Wen", avatar, priv, st), GS_SUCCESS);
             EXPECT_EQ(avatar.GetID(), 2002u);
             EXPECT_STREQ(avatar.GetNickname(), "Wen");
             EXPECT_EQ(priv.GetLevel(), 40);
             EXPECT_EQ(st, 0u);
         }},
        {"CS_GM_Steal_Item",
         [] {
             W w = Reply("CS_GM_Steal_Item");
             // The last argument is the item count, 9, which this row checks as well as the id.
             ItemWire(w, 2, 120006, 43, 9);
             return w.U32(0);
         }(),
         [](RecordingProxy& p) {
             TItem item;
             std::uint32_t st = 9;
             EXPECT_EQ(p.CS_GM_Steal_Item("Bo", 1, item, st), GS_SUCCESS);
             EXPECT_EQ(item.GetItemID(), 120006);
             EXPECT_EQ(item.GetItemCount(), 9);
             EXPECT_EQ(st, 0u);
         }},
    };
}

TEST(CSRequestReply, EverySynchronousRequestFillsItsOutputsFromItsReply) {
    std::size_t rows = 0;
    for (const ReplyRow& row : ReplyRows()) {
        SCOPED_TRACE(row.name);
        // Looked up before the next line reads through the pointer; a failure here ends the whole
        // test.
        ASSERT_NE(CSFindRequest(row.name), nullptr);
        EXPECT_EQ(CSFindRequest(row.name)->kind, CSKind::SYNC);
        // A new proxy for each row starts again at kID, the id written into the prepared replies,
        // and has an empty `sent`.
        RecordingProxy proxy;
        // The reply arrives during the call, so this long timeout is used up only when a reply is
        // not accepted.
        proxy.SetReplyTimeout(testsupport::kPatience);
        // Has to be set before the call, because the proxy delivers it from within the call.
        proxy.reply = row.reply.Bytes();
        row.check(proxy);
        EXPECT_EQ(proxy.sent.size(), 1u);
        // The answered request must no longer be waiting, or its id would stay taken.
        EXPECT_FALSE(proxy.IsPending(kID));
        ++rows;
    }
    std::size_t sync = 0;
    // Adds 1 for each synchronous row and 0 for the others. A synchronous request added to the
    // table without a reply row above makes the two counts differ, and the test fails.
    for (const CSRowInfo& row : kCSRequests) sync += row.kind == CSKind::SYNC;
    EXPECT_EQ(rows, sync) << "every synchronous request has a reply row";
}

TEST(CSRequestReply, ATimeOutSetsTheStatusTo3AndLeavesTheOtherOutputs) {
    // The checks run one request group at a time, so a group is covered only if it has a line here
    // and in the scripted test below.
    cstest::CheckTimeOutsIn<CSGroup::ACCOUNT>();
    cstest::CheckTimeOutsIn<CSGroup::WORLD>();
    cstest::CheckTimeOutsIn<CSGroup::STATS>();
    cstest::CheckTimeOutsIn<CSGroup::SOCIAL>();
    cstest::CheckTimeOutsIn<CSGroup::SKILL>();
}

// The test server's replies come from the same rows as the builders' reading: whatever it scripts arrives.
TEST(CSRequestReply, TheTestServersScriptedRepliesArriveOverTheWire) {
    testserver::TestServer server;
    testsupport::RecordingClient client;
    CNTProxy_CLToGS proxy;
    // Attached before connecting, so the proxy is in place when the first message can arrive.
    client.Attach(&proxy);
    ASSERT_TRUE(client.ConnectTo(server.GetPort()));
    // The server has to know the client before requests are sent and answers scripted for it.
    ASSERT_TRUE(server.WaitForClient(testsupport::kPatience));
    // All groups run over the same connection and proxy, so a reply left over from one group could
    // disturb the next.
    cstest::CheckScriptedRepliesIn<CSGroup::ACCOUNT>(server, proxy);
    cstest::CheckScriptedRepliesIn<CSGroup::WORLD>(server, proxy);
    cstest::CheckScriptedRepliesIn<CSGroup::STATS>(server, proxy);
    cstest::CheckScriptedRepliesIn<CSGroup::SOCIAL>(server, proxy);
    cstest::CheckScriptedRepliesIn<CSGroup::SKILL>(server, proxy);
}

TEST(CSRequestReply, ARequestTheServerNeverAnswersTimesOutOverTheWire) {
    testserver::TestServer server;
    testsupport::RecordingClient client;
    CNTProxy_CLToGS proxy;
    // Kept short because the test waits it out in full; the tests that expect a reply use a long
    // one instead.
    proxy.SetReplyTimeout(std::chrono::milliseconds(100));
    client.Attach(&proxy);
    ASSERT_TRUE(client.ConnectTo(server.GetPort()));
    ASSERT_TRUE(server.WaitForClient(testsupport::kPatience));
    std::uint64_t gold = 5;
    std::uint32_t st = 0;
    // Nothing is scripted, so the message goes out but the wait ends without a reply. The caller
    // sees GS_FAILURE and status 3, and the gold keeps the 5 it had before the call.
    EXPECT_EQ(proxy.CS_NPC_Buff(1, gold, st), GS_FAILURE);
    EXPECT_EQ(st, 3u);
    EXPECT_EQ(gold, 5u);
}

}  // namespace
