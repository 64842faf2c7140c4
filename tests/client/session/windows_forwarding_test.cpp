#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "client/session/result_table.h"
#include "client/world/avatar_entity.h"
#include "netlib/quv_char_string.h"
#include "netlib/small_records.h"
#include "tests/client/session/session_fixture.h"
#include "tests/support/checked_access.h"
#include "tests/support/client/session/session_windows.h"
#include "tests/support/client/session/stand_in_families.h"

namespace {

using sessiontest::ConnectedTest;
using Lines = std::vector<std::string>;

// Sets just the two fields that recorded lines show: WfItem(10001, 3) appears as "item:10001/3".
// The other fields keep what the default constructor gives them.
TItem WfItem(int32_t id, int16_t tempUUID) {
    TItem item;
    item.SetItemID(id);
    item.SetTempUUID(tempUUID);
    return item;
}

TSkill WfSkill(int32_t id, int16_t tempUUID) {
    TSkill skill;
    skill.SetSkillID(id);
    skill.SetTempUUID(tempUUID);
    return skill;
}

TGoods WfGoods(int32_t id, int16_t tempUUID) {
    TGoods goods;
    goods.SetGoodsID(id);
    goods.SetTempUUID(tempUUID);
    return goods;
}

CPartyMember WfMember(uint32_t id, const char* name) {
    CPartyMember member;
    member.m_nID = id;
    member.m_strName = name;
    return member;
}

// Shows as "fighter:20/Cy". The lines for CPKMemberData below use the same "fighter:" prefix but
// print id and hit points, as in "fighter:20/80/100".
CPKMember WfFighter(uint32_t id, const char* name) {
    CPKMember fighter;
    fighter.m_nID = id;
    fighter.m_strName = name;
    return fighter;
}

CPKMemberData WfFighterData(int32_t id, float hp, float maxHP) {
    CPKMemberData data;
    data.m_nID = id;
    data.m_fHP = hp;
    data.m_fMaxHP = maxHP;
    return data;
}

// The keys may be left out because the line for an added friend prints only id, name and list, as
// in "friend:1/Gil 0".
struct_Friend_List WfFriend(int32_t id, const char* name, int16_t list, int32_t key1 = 0, int16_t key2 = 0) {
    struct_Friend_List record;
    record.m_nID = id;
    record.m_strName = name;
    record.m_nList = list;
    record.m_nKey1 = key1;
    record.m_nKey2 = key2;
    return record;
}

// Sets x and z only, the two values a recorded position prints: WfPos(10, 20) shows as "10,20".
CNTVector WfPos(float x, float z) {
    CNTVector v;
    v.x = x;
    v.z = z;
    return v;
}

/// A message whose fields are written in wire order by the variadic list.
template <class... F>
CNTPacket WfMessage(uint16_t type, const F&... fields) {
    // The comma fold runs left to right, so the fields land in the packet in argument order. Each
    // argument's own type picks the operator<< and so the bytes written, which is why callers
    // spell out int16_t{2} or CString("Eve") instead of passing bare literals. With no fields the
    // fold does nothing and the message has an empty body, as for 11003.
    return testserver::BuildMessage(type, [&](CNTPacket& p) { ((p << fields), ...); });
}

/// The windows as the session sees them: every family a recording stand-in, installed in the session host,
/// and a map entered.
class WindowsForwardingTest : public ConnectedTest {
protected:
    // The windows are put into the host before the session is created. The created session is the
    // map that barter messages and party invitations depend on; the test that deletes it again
    // gets GS_NOT_FOUND_SESSION for them.
    void SetUp() override {
        ConnectedTest::SetUp();
        host.m_pWindows = &main;
        Client().CreateClientSession(1);
    }

    CWindowFamilies& Families() { return main.Families(); }
    CStandInFamilies& StandIns() { return main.StandIns(); }

    /// Sends the message and a marker behind it; the lines the message recorded, without the marker's.
    Lines Deliver(const CNTPacket& message) {
        // The log is not cleared between deliveries, so its length beforehand marks where this
        // message's lines begin.
        const size_t before = main.Log().size();
        EXPECT_TRUE(server.Push(message));
        // Each marker is a code of its own, so an earlier one at the end of the log does not count.
        const int32_t code = -1000 - m_nMarkers++;
        // The marker is a party result with a code of its own. It relies on messages being handled
        // in the order they are pushed: once its line is in the log, whatever the message recorded
        // stands before it. That also lets a test show that a message recorded nothing, without
        // waiting for a timeout.
        EXPECT_TRUE(server.Push(WfMessage(29004, code)));
        const std::string marker = "CParty::OnPartyResult " + std::to_string(code);
        // The log may still be empty on the first looks, and back() on an empty vector is
        // undefined, so emptiness is tested first.
        EXPECT_TRUE(PumpUntil([&] { return !main.Log().empty() && main.Log().back() == marker; }));
        Lines lines(main.Log().begin() + static_cast<std::ptrdiff_t>(before), main.Log().end());
        // A failed wait does not stop the function, so the marker may be missing here. It is
        // removed only if it really is the last line; otherwise a line of the message itself would
        // be lost from the failure output.
        if (!lines.empty() && lines.back() == marker) lines.pop_back();
        return lines;
    }

    SessionWindows main;

private:
    // Markers sent so far. GoogleTest builds a new fixture object for each test, so the codes
    // start again at -1000 and go on with -1001, -1002. They stay negative, clear of the party
    // result 4 that a table row sends.
    int32_t m_nMarkers = 0;
};

// Each row pairs a message with the complete list of lines it must record, in order, so an extra
// or missing call fails as much as a wrong argument. The rows run one after another in the same
// session with no reset between them, so what one row leaves behind is there for the next.
TEST_F(WindowsForwardingTest, EachWindowMessageReachesItsWindowOperationWithItsFields) {
    CQuvCharString<200> notice;
    notice = "Meet at dawn";
    struct_PK_Member sides;
    sides.m_vecTeamA = {WfFighter(20, "Cy")};
    sides.m_vecTeamB = {WfFighter(21, "Di")};
    // Only items and gold are filled in, so the list left alone shows as "[]" in the expected
    // line.
    struct_PK_Betting stake;
    stake.m_vecItem = {WfItem(10001, 3)};
    stake.m_nGold = 9;
    struct_Guild_Member joining;
    joining.m_nOnline = 1;
    joining.m_strName = "Fay";

    // An empty calls list is an expectation too: the message must leave the windows' log
    // untouched, as for 11117.
    const struct Case {
        CNTPacket message;
        Lines calls;
    } cases[] = {
        // NPC store and quick slots.
        {WfMessage(16007, int32_t{10001}, int16_t{2}, int16_t{3}, uint64_t{900}),
         {"CTrade::OnBuyItem 10001 2 3 900"}},
        {WfMessage(16008, int16_t{5}, uint64_t{100}), {"CTrade::OnSellItem 5 100"}},
        {WfMessage(16022, WfSkill(1100001, 6), uint64_t{50}), {"CTrade::OnBuySkill skill:1100001/6 50"}},
        {WfMessage(16023, int16_t{6}, uint64_t{60}), {"CTrade::OnSellSkill 6 60"}},
        {WfMessage(16027, struct_QuickItemParam{7, 200, WfPos(10, 20)}),
         {"CQuickSlot::OnUseQuickSlot 7 200 10,20"}},
        // Barter: the completed barter also sets the own Lune amount.
        {WfMessage(50001, int32_t{9}, std::vector<TItem>{WfItem(10001, 3)},
                   std::vector<TSkill>{WfSkill(1100001, 4)}, uint64_t{500}, int32_t{42}),
         {"Cbater::OnEndBarter 9 [item:10001/3] [skill:1100001/4] 500", "CBankData::SetLune 42"}},
        {WfMessage(50002, int32_t{1}, int16_t{2}), {"Cbater::ShowBarterResult 1 2"}},
        {WfMessage(50003, int32_t{9}), {"Cbater::OnRequestBarter 9"}},
        {WfMessage(50004, int32_t{9}, int16_t{1}), {"Cbater::OnResponseBarter 9 1"}},
        {WfMessage(50005, int32_t{9}, std::vector<TItem>{WfItem(10001, 3), WfItem(10002, 5)},
                   std::vector<TSkill>{}, uint64_t{7}, int32_t{8}),
         {"Cbater::OnDealing 9 [item:10001/3,item:10002/5] [] 7 8"}},
        // Warehouse; the drawn item goes to the inventory.
        {WfMessage(17004, struct_SC_DepositItemParam{WfItem(10001, 3), 3, 1000, 20}),
         {"CWareHouse::OnDepositItem item:10001/3 3 1000 20"}},
        {WfMessage(17005, struct_SC_DepositBankParam{100, 200, 5}), {"CWareHouse::OnDepositGold 100 200 5"}},
        {WfMessage(17008, struct_SC_BankParam{300, 400}), {"CWareHouse::OnDrawBankGold 300 400"}},
        {WfMessage(17007, struct_SC_BankItemParam{WfItem(10003, 8), 8}),
         {"CCarryBox::OnDrawBankItem item:10003/8 8"}},
        // The own stand: every change ends with the shop state.
        {WfMessage(16032, struct_SC_Goods{WfGoods(10001, 3), 3, 900, 10}),
         {"CPrivateStore::OnItemToGoods goods:10001/3 3 900 10", "CPrivateStore::UpdateShopState"}},
        {WfMessage(16033, struct_SC_Goods{WfGoods(1100001, 4), 4, 800, 11}),
         {"CPrivateStore::OnSkillToGoods goods:1100001/4 4 800 11", "CPrivateStore::UpdateShopState"}},
        {WfMessage(16034, struct_GoodsToItem{WfItem(10001, 3), 3}),
         {"CPrivateStore::OnGoodsToItem item:10001/3 3", "CPrivateStore::UpdateShopState"}},
        {WfMessage(16035, struct_GoodsToSkill{WfSkill(1100001, 4), 4}),
         {"CPrivateStore::OnGoodsToSkill skill:1100001/4 4", "CPrivateStore::UpdateShopState"}},
        {WfMessage(16042, struct_SC_SellOut_Goods{3, 1500, 1}),
         {"CPrivateStore::OnSellOutGoods 3 1500 1", "CPrivateStore::UpdateShopState"}},
        {WfMessage(16039, int32_t{12}, CString("Bargains")),
         {"CPrivateStore::OnOtherAvatarShopName 12 Bargains"}},
        {WfMessage(16040, struct_OtherAvatar_ShopState{12, 1}),
         {"CPrivateStore::OnOtherAvatarShopState 12 1"}},
        // Another avatar's stand.
        {WfMessage(16036, int32_t{12}, std::vector<TGoods>{WfGoods(10001, 30), WfGoods(10002, 31)}),
         {"COtherPrivateStore::OnGetCatalogue 12 [goods:10001/30,goods:10002/31]"}},
        {WfMessage(16037, struct_SC_Buy_GoodsItem{12, 30, WfItem(10001, 3), 800, 100}),
         {"COtherPrivateStore::OnBuyGoodsItem 12 30 item:10001/3 800 100"}},
        {WfMessage(16038, struct_SC_Buy_GoodsSkill{12, 31, WfSkill(1100001, 4), 700, 90}),
         {"COtherPrivateStore::OnBuyGoodsSkill 12 31 skill:1100001/4 700 90"}},
        {WfMessage(16041, struct_Sell_Goods{12, 30}), {"COtherPrivateStore::OnSellGoods 12 30"}},
        {WfMessage(17009, struct_SC_Quiz_Quest{2, 1000, 50, 1}), {"CQuiz::OnQuizResult 2 1000 50 1"}},
        // Party.
        {WfMessage(29004, int32_t{4}), {"CParty::OnPartyResult 4"}},
        {WfMessage(11001, int32_t{15}), {"CParty::OnInvite 15"}},
        {WfMessage(11003), {"CParty::BreakParty"}},
        {WfMessage(11004, std::vector<CPartyMember>{WfMember(15, "Ara"), WfMember(16, "Bo")}),
         {"CParty::SetMemberList [member:15/Ara,member:16/Bo]"}},
        {WfMessage(11005, WfMember(17, "Cal")), {"CParty::AddMember member:17/Cal"}},
        {WfMessage(11007, int32_t{15}, int16_t{30}), {"CParty::OnMemberLevelup 15 30"}},
        {WfMessage(11008, int32_t{15}, 55.5f, 100.0f), {"CParty::SetMemberHP 15 55.5 100"}},
        {WfMessage(11009, int32_t{15}, 12.0f, 80.0f), {"CParty::SetMemberMP 15 12 80"}},
        {WfMessage(11010, int32_t{15}, WfPos(1, 2)), {"CParty::SetMemberPos 15 1,2"}},
        {WfMessage(11011, int32_t{15}, int16_t{3}), {"CParty::SetMemberZone 15 3"}},
        {WfMessage(11012, CPartyMemberData{15, 40.0f, 20.0f}), {"CParty::SetMemberGuage gauge:15/40/20"}},
        // Duel; the participant's MP is not the duel window's business.
        {WfMessage(11101, int32_t{20}, int16_t{33}), {"CPkInterface::OnChallenge 20 33"}},
        {WfMessage(11102, int32_t{20}, uint8_t{1}), {"CPkInterface::OnResponse 20 1"}},
        {WfMessage(11103, sides), {"CPkInterface::OnPkMembers [fighter:20/Cy] [fighter:21/Di]"}},
        {WfMessage(11104, int16_t{2}), {"CPkInterface::OnRequestError 2"}},
        {WfMessage(11105, int32_t{7}), {"CPkInterface::OnCancel 7"}},
        {WfMessage(11106, stake), {"CPkInterface::OnOtherBet [item:10001/3] [] 9"}},
        {WfMessage(11107, int32_t{20}), {"CPkInterface::OnAccept 20"}},
        {WfMessage(11112, int16_t{3}), {"CPkInterface::SetDuration 3"}},
        {WfMessage(11108, int32_t{21}), {"CPkInterface::OnMemberQuit 21"}},
        {WfMessage(11109, std::vector<CPKMemberData>{WfFighterData(20, 80, 100), WfFighterData(21, 90, 100)}),
         {"CPkInterface::OnDuelStart [fighter:20/80/100,fighter:21/90/100]"}},
        {WfMessage(11110, int16_t{1}), {"CPkInterface::OnResult 1"}},
        {WfMessage(11111, WfFighterData(21, 60, 100)), {"CPkInterface::SetMemberInfo fighter:21/60/100"}},
        {WfMessage(11113, int32_t{21}, int16_t{4}), {"CPkInterface::SetMemberValue 21 4"}},
        {WfMessage(11114, int32_t{21}, WfPos(5, 6)), {"CPkInterface::SetMemberData 21 5,6"}},
        {WfMessage(11115, int32_t{21}, int16_t{9}), {"CPkInterface::OnMemberMove 21 9"}},
        {WfMessage(11116, int32_t{21}, 50.0f, 100.0f), {"CPkInterface::SetMemberHP 21 50 100"}},
        {WfMessage(11117, int32_t{21}, 10.0f, 20.0f), {}},
        {WfMessage(11118, int32_t{21}, int16_t{31}), {"CPkInterface::OnMemberLevel 21 31"}},
        // Guild and friends.
        {WfMessage(21104, CString("Eve"), CString("Owls"), int32_t{77}), {"CGuild::OnInvite Eve Owls 77"}},
        {WfMessage(21105, joining), {"CGuild::OnJoin guildsman:Fay/1"}},
        {WfMessage(21106, CString("Fay")), {"CGuild::OnLeave Fay"}},
        {WfMessage(21107, CString("Gus")), {"CGuild::OnMemberPurge Gus"}},
        {WfMessage(21116, int32_t{3}), {"CGuild::OnGuildError 3"}},
        {WfMessage(21110, notice), {"CGuild::SetNoticeText Meet at dawn"}},
        {WfMessage(21114, int16_t{1}, CString("Fay")), {"CGuild::SetMemberState 1 Fay"}},
        // The rename names the new name first and the entry's old name second.
        {WfMessage(21117, int32_t{1}, int32_t{2}, CString("New"), CString("Old")),
         {"CGuild::RenameMember Old New"}},
        {WfMessage(21118, std::vector<struct_Friend_List>{WfFriend(1, "Gil", 0), WfFriend(2, "Hal", 1)}),
         {"CFriendlist::AddFriend friend:1/Gil 0", "CFriendlist::AddFriend friend:2/Hal 1"}},
    };
    for (const Case& c : cases) {
        // A failing row is named by its first expected call. A row that expects none has no
        // front() to read, hence the fixed text.
        SCOPED_TRACE(c.calls.empty() ? std::string("(none)") : c.calls.front());
        EXPECT_EQ(Deliver(c.message), c.calls);
    }
}

TEST_F(WindowsForwardingTest, TheNpcStoreAnswersWithItsWindowsResult) {
    StandIns().m_Trade.m_nResult = 45;
    int32_t id = 10001;
    int16_t a = 1, b = 2, uuid = 5;
    uint64_t gold = 10;
    TSkill skill = WfSkill(1100001, 6);
    EXPECT_EQ(Client().SC_BuyItem(id, a, b, gold), 45u);
    EXPECT_EQ(Client().SC_SellItem(uuid, gold), 45u);
    EXPECT_EQ(Client().SC_BuySkill(skill, gold), 45u);
    EXPECT_EQ(Client().SC_SellSkill(uuid, gold), 45u);
}

TEST_F(WindowsForwardingTest, BarterAndPartyInvitationsNeedTheMapAndLeaveTheLuneAsItWas) {
    // Takes away the map that SetUp entered.
    Client().DeleteClientSession();
    // A known amount to compare with: the completed barter below carries 42, so finding 5
    // afterwards shows that the message did not set it.
    StandIns().m_BankData.m_nLune = 5;
    const CNTPacket messages[] = {
        WfMessage(50001, int32_t{9}, std::vector<TItem>{WfItem(10001, 3)}, std::vector<TSkill>{},
                  uint64_t{500}, int32_t{42}),
        WfMessage(50002, int32_t{1}, int16_t{2}),
        WfMessage(50003, int32_t{9}),
        WfMessage(50004, int32_t{9}, int16_t{1}),
        WfMessage(50005, int32_t{9}, std::vector<TItem>{}, std::vector<TSkill>{}, uint64_t{7}, int32_t{8}),
        WfMessage(11001, int32_t{15}),
    };
    // The marker's party result gets through without a map. If it did not, Deliver's wait would
    // fail for each message here.
    for (const CNTPacket& message : messages) EXPECT_EQ(Deliver(message), Lines{});
    EXPECT_EQ(StandIns().m_BankData.GetLune(), 5);

    int32_t id = 9;
    std::vector<TItem> items;
    std::vector<TSkill> skills;
    uint64_t gold = 0;
    int32_t lune = 1;
    // An empty log alone would look the same if a message had never been handled. The return
    // values show that the handlers refuse because there is no session.
    EXPECT_EQ(Client().SC_EndBarter(id, items, skills, gold, lune), GS_NOT_FOUND_SESSION);
    EXPECT_EQ(Client().SC_Party_Invite(15), GS_NOT_FOUND_SESSION);
    // Everything else of the windows' messages goes through without a map.
    EXPECT_EQ(Deliver(WfMessage(11003)), Lines{"CParty::BreakParty"});
}

// By id: an unknown id has no name to match against an empty slot's.
TEST_F(WindowsForwardingTest, APartyMemberWhoLeavesIsFoundByItsId) {
    // Only 15 has an entry. The leave of 99 must still reach the window with its id instead of
    // being dropped on the way.
    StandIns().m_Party.m_Members[15] = "Ara";
    EXPECT_EQ(Deliver(WfMessage(11002, int32_t{15})), Lines{"CParty::OnMemberLeave 15"});
    EXPECT_EQ(Deliver(WfMessage(11002, int32_t{99})), Lines{"CParty::OnMemberLeave 99"});
}

// An entry that is found gets changed in place without a recorded call, so the log cannot tell a
// change from a message that was ignored. The checks after the loop therefore read the entries
// themselves.
TEST_F(WindowsForwardingTest, GuildAndFriendInformationChangesTheEntryOfTheName) {
    CGuildMemberEntry fay;
    fay.m_strName = "Fay";
    StandIns().m_Guild.m_Members = {fay};
    // A friend, a blocked name that no friend carries, and the friend's identity keys.
    StandIns().m_FriendList.m_Lists[0] = {CFriendEntry{1, 0, -1, 70, 71, "Gil", false}};
    // The blocked entry starts offline with world -1, and both must still hold after the loop. Its
    // keys 80 and 81 are the ones the last case sends, which reach RenameFriend.
    StandIns().m_FriendList.m_Lists[1] = {CFriendEntry{2, 0, -1, 80, 81, "Hal", false}};

    struct Case {
        const char* what;
        CNTPacket message;
        Lines calls;
    } cases[] = {
        // a, b, c: the world, the kept value, the online flag.
        {"a guild member", WfMessage(21115, CString("Fay"), int16_t{12}, int16_t{34}, int16_t{1}), {}},
        {"no guild member of that name",
         WfMessage(21115, CString("Ivy"), int16_t{5}, int16_t{6}, int16_t{1}),
         {}},
        {"a friend",
         WfMessage(21120, int32_t{70}, int32_t{71}, CString("Gil"), int16_t{3}, int16_t{9}, int16_t{1}),
         {}},
        {"a blocked name is no friend: the entry of the keys takes it",
         WfMessage(21120, int32_t{80}, int32_t{81}, CString("Hal"), int16_t{4}, int16_t{8}, int16_t{1}),
         {"CFriendlist::RenameFriend 80 81 Hal"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Deliver(c.message), c.calls);
    }
    // The message for Ivy came after Fay's and carried 5 and 6. Fay still holding 12 and 34 shows
    // that an unknown name changes no other entry.
    const CGuildMemberEntry& member = testsupport::Nth(StandIns().m_Guild.m_Members, 0);
    EXPECT_EQ(member.m_nWorldID, 12);
    EXPECT_EQ(member.m_nValue, 34);
    EXPECT_EQ(member.m_bOnline, 1);
    const CFriendEntry& gil = StandIns().m_FriendList.m_Lists[0][0];
    EXPECT_EQ(gil.m_nWorldID, 3);
    EXPECT_EQ(gil.m_nStatus, 9);
    EXPECT_TRUE(gil.m_bOnline);
    const CFriendEntry& hal = StandIns().m_FriendList.m_Lists[1][0];
    EXPECT_EQ(hal.m_nWorldID, -1);
    EXPECT_FALSE(hal.m_bOnline);

    // Offline again: a flag of 0.
    Deliver(WfMessage(21120, int32_t{70}, int32_t{71}, CString("Gil"), int16_t{3}, int16_t{9}, int16_t{0}));
    // The message carries the flag as a number and the entry keeps a bool: 1 gave true above, 0
    // gives false here.
    EXPECT_FALSE(StandIns().m_FriendList.m_Lists[0][0].m_bOnline);
}

// The same message is delivered twice, first without and then with an own avatar. Without one the
// handler returns GS_FAILURE and the guild window is not called; with one the window, the avatar's
// guild name and the entity's guild record are all filled.
TEST_F(WindowsForwardingTest, GuildInformationNamesTheOwnAvatarsGuildOnlyWithAnOwnAvatar) {
    struct_Guild_Info info;
    info.m_nGuildID = 77;
    info.m_strGuildName = "Owls";
    const std::vector<struct_Guild_Member> members(1, struct_Guild_Member{0, 0, 0, 1, "Fay"});

    // No own avatar: the window hears nothing.
    EXPECT_EQ(Deliver(WfMessage(21108, members, info)), Lines{});
    std::vector<struct_Guild_Member> copy = members;
    EXPECT_EQ(Client().SC_Guild_Info(copy, info), GS_FAILURE);

    // The own avatar keeps the whole record; its own record names the guild.
    sessiontest::GameDataScope data;
    // Declared after the game data scope, so it is destroyed before that scope ends.
    CAvatarEntity me;
    me.SetTAvatar(new TAvatar);
    // The recorded guild line shows only id and name, "guild:77/Owls". The master name is a field
    // beyond those, read back from the entity below to show that the whole record was kept.
    info.m_strMasterName = "Hob";
    Client().SetMyAvatarEntity(&me);
    EXPECT_EQ(Deliver(WfMessage(21108, members, info)),
              Lines{"CGuild::SetGuildInfo [guildsman:Fay/1] guild:77/Owls"});
    EXPECT_EQ(std::string(me.GetTAvatar()->GetGuildName()), "Owls");
    EXPECT_EQ(me.GetGuildInfo().m_nGuildID, 77);
    EXPECT_EQ(std::string(me.GetGuildInfo().m_strMasterName), "Hob");
    // The entity is a local, so the session must let go of it before the test returns or it would
    // keep a dangling pointer.
    Client().SetMyAvatarEntity(nullptr);
}

/// A quest engine that keeps what it is handed.
class WfQuestEngine : public IQuestEngine {
public:
    void ClearObjects() override { calls.push_back("clear"); }
    // The line holds only the kind and the number of quests. The bytes go to blobs whole, so that
    // a test can compare them exactly.
    void Load(int32_t kind, std::vector<stQuestData> quests, std::vector<uint8_t> blob) override {
        calls.push_back("load " + std::to_string(kind) + " " + std::to_string(quests.size()));
        blobs.push_back(std::move(blob));
    }
    // Returns whatever the test placed in made, which is null until it does.
    std::shared_ptr<CQuestObject> CreateQuestObject(int32_t kind,
                                                    const std::vector<uint8_t>& bytes) override {
        calls.push_back("create " + std::to_string(kind));
        blobs.push_back(bytes);
        return made;
    }
    // Comparing with made is not enough: while made is null, a null object would equal it and be
    // logged as "update made". The extra test for made sends that case on to "update none".
    void Update(std::shared_ptr<CQuestObject> object) override {
        calls.push_back(object == made && made ? "update made" : object ? "update other" : "update none");
    }

    Lines calls;
    // Filled by both Load and CreateQuestObject in call order, so an index here counts the two
    // kinds of call together.
    std::vector<std::vector<uint8_t>> blobs;
    std::shared_ptr<CQuestObject> made;
};

TEST_F(WindowsForwardingTest, QuestDataReachesTheQuestEngineAsExactlyTheBytesTheMessageCarried) {
    WfQuestEngine engine;
    Client().SetQuestEngine(&engine);
    struct_SC_Quest_Data data;
    data.m_vecQuest.resize(2);
    data.m_vecQuest[0].m_strName = "Q01";
    data.m_vecQuest[1].m_strName = "SC02";
    // The two blobs differ in length and content, so swapping definitions and progress would show.
    data.m_vecDefinitions = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
    data.m_vecProgress = {0xff, 0xee};
    ASSERT_TRUE(server.Push(WfMessage(17010, data)));
    // The bytes begin with zeros, which would be lost if they were handled as a zero-terminated
    // string on the way.
    ASSERT_TRUE(server.Push(WfMessage(17011, int32_t{2}, std::vector<uint8_t>{0, 0, 0, 0, 9})));
    // Deliver watches the windows' log, where quest messages leave no line, so this test waits for
    // the dispatch itself.
    ASSERT_TRUE(AllPushedDispatched());
    // The first message gives "clear" and one load for each blob, kinds 0 and 2, both with the two
    // quests. The second gives "create 2" and then "update none", because made is still null.
    EXPECT_EQ(engine.calls, (Lines{"clear", "load 0 2", "load 2 2", "create 2", "update none"}));
    ASSERT_EQ(engine.blobs.size(), 3u);
    EXPECT_EQ(engine.blobs[0], data.m_vecDefinitions);
    EXPECT_EQ(engine.blobs[1], data.m_vecProgress);
    EXPECT_EQ(engine.blobs[2], (std::vector<uint8_t>{0, 0, 0, 0, 9}));

    // The object the engine made is the one it is asked to merge.
    // A token: the test's engine never looks inside the objects it makes.
    static char token = 0;
    // The deleter does nothing, since the pointer refers to a static char that must not be
    // deleted. All that matters is that the pointer is not null and can be recognised again.
    engine.made =
        std::shared_ptr<CQuestObject>(reinterpret_cast<CQuestObject*>(&token), [](CQuestObject*) {});
    std::vector<uint8_t> bytes{1};
    Client().SC_Quest_Kill_Count(0, bytes);
    EXPECT_EQ(engine.calls.back(), "update made");

    // Another engine installed takes the calls, and this one hears nothing more.
    WfQuestEngine next;
    Client().SetQuestEngine(&next);
    const size_t heard = engine.calls.size();
    Client().SC_Quest_Kill_Count(0, bytes);
    EXPECT_EQ(engine.calls.size(), heard);
    ASSERT_FALSE(next.calls.empty());
    // The new engine has no object of its own to return, so "update none" shows that the created
    // object came from it and not from the first engine.
    EXPECT_EQ(next.calls.back(), "update none");
    // Both engines are locals of this test, so the fixture's own engine goes back in before they
    // are destroyed.
    Client().SetQuestEngine(&questEngine);
}

TEST_F(WindowsForwardingTest, AWindowInstalledInItsSlotTakesTheMessagesUntilAnotherReplacesIt) {
    // A log apart from main's. A call to this window shows up here with the prefix "mine", while
    // Deliver, which reads main's log, returns nothing.
    StandInLog own;
    CStandInBarter barter("mine", own);
    Families().Install<WindowFamily::Barter>(&barter);
    EXPECT_EQ(Deliver(WfMessage(50003, int32_t{9})), Lines{});
    EXPECT_EQ(own, Lines{"mine::OnRequestBarter 9"});
    Families().Install<WindowFamily::Barter>(&StandIns().m_Barter);
    EXPECT_EQ(Deliver(WfMessage(50003, int32_t{9})), Lines{"Cbater::OnRequestBarter 9"});
    EXPECT_EQ(own.size(), 1u);
}

TEST(WindowFamiliesAccess, AreTheHostsWindowManagersAndAskingWithoutOneEndsTheProgramSayingSo) {
    // In this style the child process runs the test again from its start up to the statement that
    // should die, so the flag has to be set before the first EXPECT_DEATH. GoogleTest restores its
    // flags after the test.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    testsupport::NeutralSessionHost host;
    // Makes this host the installed one for the rest of the test; GetWindowFamilies goes through
    // it.
    CScopedInstall<CSessionHost> hostScope(host);
    // No silent stand-in: the step that has nowhere to go is a fault of the start-up order.
    EXPECT_FALSE(host.HasWindows());
    // The text is matched against what the dying child writes to stderr. Both ways of asking, the
    // free function and the host's own accessor, must end with the same message.
    EXPECT_DEATH(GetWindowFamilies(), "game windows were asked for before a window manager was installed");
    EXPECT_DEATH(host.Windows(), "game windows were asked for before a window manager was installed");
    SessionWindows windows;
    host.m_pWindows = &windows;
    EXPECT_TRUE(host.HasWindows());
    // Addresses are compared, so equal contents would not do: the very object that was installed
    // must come back.
    EXPECT_EQ(&host.Windows(), &windows);
    EXPECT_EQ(&GetWindowFamilies(), &windows.Families());
}

// For code 5 the expected lines are the clearing, the other avatar's stand and the own stand, in
// that order. Code 45 has one line more, the item list reload, and it must come before the
// clearing.
TEST_F(WindowsForwardingTest, AReportedResultClearsTheRequestsInFlightAndReachesBothStands) {
    const Lines cleared = {"clear pending requests"};
    for (const int32_t code : {5, 45}) {
        SCOPED_TRACE(code);
        Lines expected;
        if (code == 45) expected.push_back("CCarryBox::ReloadItemList 11");
        expected.insert(expected.end(), cleared.begin(), cleared.end());
        expected.push_back("COtherPrivateStore::OnResultError " + std::to_string(code));
        expected.push_back("CPrivateStore::OnResultError " + std::to_string(code));
        // The loop variable is an int32_t, so the code goes out with that width without a cast.
        EXPECT_EQ(Deliver(WfMessage(29001, code)), expected);
        EXPECT_TRUE(box.IsShow());
    }
}

}  // namespace
