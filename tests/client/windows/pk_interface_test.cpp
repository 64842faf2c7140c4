/*
 * Drives the duel window, its hourglass, its banners and the PvP flag through a whole challenge,
 * playing both the mouse and the server. Clicks and typed keys go into the windows, server answers
 * are made by calling the On... handlers, and what the client sent is read back from the test
 * server. Challenge opens the bet page and Stake fills it, in that order; most later steps build
 * on the two. Count sees the messages since the last Mark, so a test marks again before the step
 * it wants to measure.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "client/base/key_state.h"
#include "client/gui/console_input.h"
#include "client/session/client_session.h"
#include "client/windows/character/avatar_formulas.h"
#include "client/windows/character/pk_interface.h"
#include "client/windows/character/pk_timer.h"
#include "client/windows/character/player_kill.h"
#include "client/windows/character/skill_inventory.h"
#include "client/windows/items/item_window_proc.h"
#include "client/world/avatar_entity.h"
#include "client/world/item_entity.h"
#include "client/world/picking.h"
#include "client/world/skill_entity.h"
#include "netlib/world_records.h"
#include "platform/string_table.h"
#include "platform/text_format.h"
#include "platform/win_messages.h"
#include "tests/client/windows/inventory_fixture.h"
#include "tests/support/fake_clock.h"
#include "tests/support/patience.h"

namespace invtest {
namespace {

using privtest::MakeSkill;
using namespace std::chrono_literals;

constexpr uint32_t kRival = 9;
constexpr uint32_t kStranger = 77;
constexpr int32_t kSkill = 1100001;
constexpr uint16_t kRequest = 5101, kResponse = 5102, kCancel = 5103, kBetting = 5104, kReady = 5105,
                   kSetTime = 5106, kPPKState = 5107;

/// The duel window over the inventory fixture: a rival avatar (9, "Brin") in view 1,000 units away, a
/// tradable ring in the bag, a learned skill in the book, 1,000 Dien; the clock is the test's.
class DuelTest : public InventoryTest {
protected:
    /// The last answer to a challenge: whose, and whether it was taken.
    std::pair<uint32_t, bool> LastResponse() {
        CNTPacket p = Last(kResponse);
        uint32_t challenger = 0;
        bool accept = false;
        p >> challenger;
        // ADD_FAILURE because a fatal assertion can't be used in a function that returns a value.
        // The read goes on and leaves accept to the stream.
        if (p.GetBytesLeft() == 0) ADD_FAILURE() << "the answer carries no choice";
        p >> accept;
        return {challenger, accept};
    }
    void SetUp() override {
        InventoryTest::SetUp();
        // The gui keeps a plain pointer to this fixture's input line, so TearDown clears it before
        // the line goes away.
        gui.input = &line;
        auto* t = const_cast<CItemTemplate*>(GetGameData().m_ItemProp.GetItemTemplate(kRing));
        // The bet box refuses an item without trade flags, as the second ring shows with error
        // 657, so the flags are set on the shared template of this ring.
        t->m_nTrade[0] = t->m_nTrade[2] = t->m_nTrade[4] = 1;
        // A skill without a template finds no place in a bet box, so the test skill needs one
        // before it can be staked.
        auto skillTemplate = std::make_unique<CSkillTemplate>();
        skillTemplate->m_nSkillID = kSkill;
        skillTemplate->m_strName = "Slash";
        skillTemplate->m_strIcon = "skill.shd";
        data.data.m_SkillProp.AddSkillTemplate(kSkill, std::move(skillTemplate));
        ring = Own(10, kRing, 1000);
        carry.ReloadItemList(0);
        Own().SetGold(1000);
        Own().SetLevel(25);
        EXPECT_TRUE(Client().AddSkillEntity(new TSkill(MakeSkill(30, kSkill, 101))));
        // The pointer is taken from the entity the session holds, so it has to be fetched again
        // whenever that entity was deleted and added anew.
        skill = Client().FindSkillEntity(30)->GetSkill();
        // The book is filled after the skill entity exists. Index 101 is the cell the tests also
        // reach as cell 1 of page 0.
        book.Init();
        book.ResetItemList();
        auto* rival = new CAvatarEntity();
        auto* record = new TAvatar();
        record->SetID(kRival);
        record->SetNickname("Brin");
        rival->SetTAvatar(record);
        // Within the 2,000 units a challenge tolerates; a rival farther off would cancel it on the
        // next draw.
        rival->SetAvtPos(1000.0f, 0.0f, 0.0f);
        rivalEntity = rival;
        Client().GetClientSession()->AddAvatarEntity(rival);
        duel.Create();
        timer.Create();
        pvp.Create();
        // Whatever the set-up sent lies before this mark and is not counted by the tests.
        Mark();
    }
    void TearDown() override {
        // CloseWindow refuses while the cursor holds an item, so the cursor is emptied before the
        // question and the duel are closed.
        main.Item().ResetItem();
        duel.QuestBox().Close();
        duel.CancelDuel();
        gui.input = nullptr;
        InventoryTest::TearDown();
    }
    /// The own challenge asked, confirmed and accepted: the bet page is open.
    void Challenge() {
        // Walks the challenger's side: the question, the wait for an answer, the acceptance, then
        // the member list that fills the slots. An ASSERT that fails here ends this helper but not
        // the calling test, which goes on with whatever state was reached.
        duel.StartChallenge(kRival);
        ASSERT_TRUE(duel.QuestBox().IsAsking(CPkInterface::kAskChallenge));
        duel.AnswerQuestion(CInQuestBox::kFirst);
        ASSERT_TRUE(duel.QuestBox().IsAsking(CPkInterface::kAskWaiting));
        // The second argument is 1 for an acceptance and 0 for a refusal.
        duel.OnResponse(kRival, 1);
        // Only the opposing team is filled in; the own slot takes its wins, ties and losses from
        // the own avatar.
        struct_PK_Member members;
        CPKMember brin;
        brin.m_nID = kRival;
        brin.m_strName = "Brin";
        brin.m_nLevel = 30;
        brin.m_nWin = 4;
        members.m_vecTeamB.push_back(brin);
        duel.OnPkMembers(members);
        ASSERT_TRUE(duel.IsShow());
    }
    /// The own avatar strikes at the rival: the click picks it again every frame and the machine swings at
    /// it as its target.
    void StrikeAtRival() {
        // Sets both places an attack lives in, the picking state that aims again with each click
        // and the avatar's own target, so that a duel's end which clears just one of them is
        // caught.
        CPicking& picking = GetPicking();
        picking.m_nClickTargetID = picking.m_nTargetAvatarID = static_cast<int32_t>(kRival);
        picking.m_nClickTargetKind = 2;
        picking.m_nClickMode = 1;
        me->SetTargetID(kRival);
    }
    /// Whatever the duel's end, the own avatar is done striking: no target, no click that picks the rival
    /// again, no attack queued.
    void ExpectStrikeDropped() {
        const CPicking& picking = GetPicking();
        EXPECT_EQ(me->GetTargetID(), -1) << "the own avatar still strikes at the rival";
        EXPECT_EQ(picking.m_nClickTargetID, -1);
        EXPECT_EQ(picking.m_nTargetAvatarID, -1);
        EXPECT_EQ(picking.m_nClickMode, CPicking::kClickNone);
    }
    void Type(const std::string& text) {
        // One character event for each byte, made unsigned so that a byte above 127 does not turn
        // negative. The text lands in the gold box when that box was clicked before.
        for (char c : text) {
            ConsoleEvent event;
            event.kind = ConsoleEvent::kChar;
            event.ch = static_cast<uint8_t>(c);
            line.OnEvent(event);
        }
    }
    GUIPoint OwnCell(int32_t cell) {
        const GUIPoint p = duel.OwnBets().GetCellPos(cell);
        // Five pixels into the cell, so that the click does not depend on who owns the border
        // pixel.
        return {p.x + 5, p.y + 5};
    }
    static GUIPoint Inside(CGUIWindow& w) {
        const GUIPoint p = w.GetPos();
        return {p.x + 2, p.y + 2};
    }
    /// The ring from the bag and the skill from the book on the own bet box, and 250 Dien typed.
    void Stake(const std::string& gold = "250") {
        const GUIPoint from = BagPoint(0);
        // The ring travels the real way, from bag cell 0 over the cursor to bet cell 0, so the bag
        // has to hold it there. The drop must empty the cursor before the skill can be taken up.
        ASSERT_EQ(carry.PickUpItemAt(from.x, from.y, false), 1);
        const GUIPoint to = OwnCell(0);
        duel.OnLButtonUp(to.x, to.y);
        ASSERT_FALSE(main.Item().IsHolding());
        // The skill is put on the cursor directly instead of being clicked in the book; the source
        // tells the bet box where it came from.
        main.Item().HoldItem(GUIItem::kFromSkillBook, 0, kSkill, nullptr, skill);
        const GUIPoint to2 = OwnCell(2);
        duel.OnLButtonUp(to2.x, to2.y);
        ASSERT_FALSE(main.Item().IsHolding());
        // The click gives the gold box the keyboard; the characters typed below would otherwise go
        // nowhere.
        const GUIPoint goldBox = Inside(duel.GoldBox());
        duel.OnLButtonUp(goldBox.x, goldBox.y);
        Type(gold);
        frame.m_fFrameStep = 0.016f;
        duel.OnDraw();
    }
    /// The requests of a type since the mark, once everything the client sent has arrived; `wait` of them
    /// at least.
    size_t Count(uint16_t type, size_t wait = 0) {
        // Waits for everything sent to arrive. Without that, a count of zero could just mean that
        // the message was still on its way.
        EXPECT_TRUE(AllSentArrived());
        size_t n = 0;
        const std::vector<testserver::ClientMessage> all = server.GetReceived();
        // The comparison adds one for a match and nothing otherwise, starting at the mark.
        for (size_t i = m_nMark; i < all.size(); ++i) n += all[i].type == type;
        EXPECT_GE(n, wait) << "request " << type << " never went out";
        return n;
    }
    /// Back to idle without a word to the server.
    void QuietReset() {
        duel.QuestBox().Close();
        duel.Reset();
        duel.CloseWindow();
    }
    std::vector<int32_t> Errors() {
        std::vector<int32_t> ids;
        // The words "error text " take 11 characters, so a number starts at index 11, and stoi
        // stops behind its last digit: "error text 151 box 1" gives 151. A line that carries a
        // formatted sentence there has no digit and is left out; tests for such lines compare
        // ErrorLines instead.
        for (const std::string& l : ErrorLines())
            if (l.size() > 11 && std::isdigit(static_cast<unsigned char>(l[11])))
                ids.push_back(std::stoi(l.substr(11)));
        return ids;
    }
    // Page 0, cell 0 is where the set-up puts the ring. A staked item stays in the bag and its
    // cell is locked, so this tells whether the stake is still out.
    bool RingLocked() { return carry.Page(0).IsLocked(0); }

    CConsoleInput line;
    testsupport::ManualClock clock;
    // Declared after the clock it refers to, so it is built later and destroyed earlier.
    testsupport::ScopedClock clockScope{clock};
    TItem* ring = nullptr;
    TSkill* skill = nullptr;
    // Belongs to the session once added. A test that deletes the entity sets this to null.
    CAvatarEntity* rivalEntity = nullptr;
    SkillInventory& book = *main.WindowOf<SkillInventory>();
    CPkInterface& duel = *main.WindowOf<CPkInterface>();
    CPk_Timer& timer = *main.WindowOf<CPk_Timer>();
    CPlayerKill& pvp = *main.WindowOf<CPlayerKill>();
};

TEST_F(DuelTest, AChallengeIsAskedSentWaitedForAndAWinReturnsTheStakeAndTheGold) {
    Challenge();
    ASSERT_EQ(Count(kRequest, 1), 1u);
    CNTPacket request = Last(kRequest);
    uint32_t target = 0;
    request >> target;
    EXPECT_EQ(target, kRival);
    EXPECT_TRUE(duel.IsChallenger());
    // The member list named just the rival, yet the own slot is in use as well.
    EXPECT_TRUE(duel.OwnSlot(0).used);
    EXPECT_EQ(duel.OpponentSlot(0).levelText, platform::FormatText(LoadTextStringCopy(623), 30));
    EXPECT_TRUE(inventory.IsShow());

    Stake();
    EXPECT_TRUE(RingLocked());
    // The item is not taken out of the client's list: it keeps its id and moves to the bet box's
    // position while its bag cell stays locked.
    EXPECT_EQ(Client().FindItemEntity(10)->GetSlotPos(), CPkInterface::kBoxID);
    ASSERT_NE(book.CellOfIndex(101), nullptr);
    EXPECT_EQ(book.CellOfIndex(101)->m_bLocked, 1) << "the staked skill is lent from its book cell";
    // The challenger chooses nine minutes.
    const GUIPoint nine = Inside(duel.DurationButton(2));
    duel.OnLButtonUp(nine.x, nine.y);
    ASSERT_EQ(Count(kSetTime, 1), 1u);
    EXPECT_EQ(LastPair(kSetTime).first, 9);
    const GUIPoint ready = Inside(duel.ReadyButton());
    // Settling takes two clicks. The ready button sends the stake as kBetting, and the agree
    // button further down sends kReady.
    duel.OnLButtonUp(ready.x, ready.y);
    ASSERT_EQ(Count(kBetting, 1), 1u);
    CNTPacket bet = Last(kBetting);
    struct_PK_Betting sent;
    // The order of reading is the order on the wire: items, skills, gold.
    bet >> sent.m_vecItem >> sent.m_vecSkill >> sent.m_nGold;
    ASSERT_EQ(sent.m_vecItem.size(), 1u);
    EXPECT_EQ(sent.m_vecItem[0].GetTempUUID(), 10);
    ASSERT_EQ(sent.m_vecSkill.size(), 1u);
    EXPECT_EQ(sent.m_vecSkill[0].GetSkillID(), kSkill);
    EXPECT_EQ(sent.m_nGold, 250u);
    EXPECT_EQ(duel.StatusText(), LoadTextStringCopy(595));
    const GUIPoint agree = Inside(duel.AgreeButton());
    duel.OnLButtonUp(agree.x, agree.y);
    EXPECT_EQ(Count(kReady, 1), 1u);

    std::vector<CPKMemberData> fighters(1);
    // The rival starts with 50 of 200 HP, the values the gauge check below uses.
    fighters[0].m_nID = kRival;
    fighters[0].m_fHP = 50.0f;
    fighters[0].m_fMaxHP = 200.0f;
    duel.OnDuelStart(fighters);
    EXPECT_EQ(duel.GetPkState(), 1);
    // The stake leaves the purse when the duel starts, not when it is typed or sent: 1000 - 250 =
    // 750.
    EXPECT_EQ(Own().GetGold(), 750u);
    EXPECT_FALSE(duel.IsShow());
    EXPECT_TRUE(timer.IsShow());
    // Nine minutes chosen with the button, in seconds: 9 * 60 = 540.
    EXPECT_FLOAT_EQ(timer.Duration(), 540.0f);
    EXPECT_TRUE(duel.Public().IsBannerActive());
    EXPECT_TRUE(duel.IsOpponent(kRival));
    EXPECT_FALSE(duel.IsOpponent(kStranger));
    EXPECT_EQ(CPublicPkInterface::GaugeWidth(fighters[0].m_fHP, fighters[0].m_fMaxHP), 42);

    // The attack is set up right before the result, so that it is the result that has to drop it.
    StrikeAtRival();
    // 0 is a win from the own side's view: the 250 come back on top of the 750, and the win count
    // goes up by one.
    duel.OnResult(0);
    ExpectStrikeDropped();
    EXPECT_EQ(duel.GetPkState(), 0);
    EXPECT_EQ(Own().GetGold(), 1000u);
    EXPECT_EQ(Own().GetPKWin(), 1);
    EXPECT_FALSE(RingLocked());
    EXPECT_NE(Client().FindItemEntity(10), nullptr);
    EXPECT_NE(Client().FindSkillEntity(30), nullptr);
    ASSERT_NE(book.CellOfIndex(101), nullptr);
    // The same skill object as before the stake, so it was lent and given back rather than made
    // anew.
    EXPECT_EQ(book.CellOfIndex(101)->m_pSkill, skill);
    EXPECT_EQ(book.CellOfIndex(101)->m_bLocked, 0);
    EXPECT_EQ(duel.Public().CurrentBanner().y, CPublicPkInterface::kWin.y);
    EXPECT_EQ(duel.Public().CurrentBanner().w, CPublicPkInterface::kWin.w);
    EXPECT_FALSE(timer.IsShow());
    // The result also forgets the opponents; the rival is an ordinary avatar again.
    EXPECT_FALSE(duel.IsOpponent(kRival));
}

TEST_F(DuelTest, LossTieAndAnUnknownResultEachSettleTheStakeTheirWay) {
    struct Case {
        int16_t result;
        uint64_t gold;
        // Whether the ring and the skill still exist after the result.
        bool stakeKept;
        int32_t wins, ties, losses;
        int32_t conceptState;  // the own avatar's after the result; 0: left as it was
    };
    // 250 staked of 1,000: a loss keeps the gold taken and deletes the stake, a tie gives both back, an
    // unknown result counts nothing but unlocks the stake; the gold it took stays taken.
    for (const Case& c : {Case{1, 750, false, 0, 0, 1, 17000}, Case{2, 1000, true, 0, 1, 0, 18000},
                          Case{3, 750, true, 0, 0, 0, 0}}) {
        SCOPED_TRACE(c.result);
        // The pass with the loss deletes the ring and the skill, so the next pass puts both back
        // in their old places before it can stake them.
        if (!Client().FindItemEntity(10)) {
            ring = Own(10, kRing, 1000);
            carry.ReloadItemList(0);
        }
        if (!Client().FindSkillEntity(30)) {
            EXPECT_TRUE(Client().AddSkillEntity(new TSkill(MakeSkill(30, kSkill, 101))));
            book.ResetItemList();
        }
        // Fetched in every pass, for the pointer of an earlier pass may belong to a deleted
        // entity.
        skill = Client().FindSkillEntity(30)->GetSkill();
        Own().SetGold(1000);
        Own().SetPKWin(0);
        Own().SetPKDraw(0);
        Own().SetPKLoss(0);
        Challenge();
        Stake();
        std::vector<CPKMemberData> fighters;
        // An empty list still starts the duel; the opponent is already known from the member list.
        duel.OnDuelStart(fighters);
        // Zeroed first, so that a result which leaves the state alone can be told from one that
        // sets it.
        me->GetConceptState().m_nState = 0;
        StrikeAtRival();
        duel.OnResult(c.result);
        ExpectStrikeDropped();
        EXPECT_EQ(me->GetConceptState().m_nState, c.conceptState);
        EXPECT_EQ(Own().GetGold(), c.gold);
        EXPECT_EQ(Client().FindItemEntity(10) != nullptr, c.stakeKept);
        EXPECT_EQ(Client().FindSkillEntity(30) != nullptr, c.stakeKept);
        if (c.stakeKept) {
            EXPECT_FALSE(RingLocked());
        }
        EXPECT_EQ(Own().GetPKWin(), c.wins);
        EXPECT_EQ(Own().GetPKDraw(), c.ties);
        EXPECT_EQ(Own().GetPKLoss(), c.losses);
        if (c.stakeKept) {
            EXPECT_FALSE(book.Page(0).IsLocked(1)) << "the staked skill is the book's again";
        }
        EXPECT_FALSE(duel.IsShow());
        EXPECT_EQ(duel.GetPkState(), 0);
        // -1 marks an empty cell: the bet box is cleared whether the stake was kept or lost.
        EXPECT_EQ(duel.OwnBets().GetTempUUIDAt(0), -1);
    }
}

TEST_F(DuelTest, TheStartTakesTheSentGoldOnlyDownToZero) {
    Challenge();
    Stake("900");
    const GUIPoint ready = Inside(duel.ReadyButton());
    duel.OnLButtonUp(ready.x, ready.y);
    // Spent elsewhere between the stake and the start.
    Own().SetGold(100);
    std::vector<CPKMemberData> fighters;
    duel.OnDuelStart(fighters);
    // Taking 900 from 100 stops at zero; in unsigned numbers a plain subtraction would wrap round
    // to a huge purse. The bet itself stays at the 900 that were sent.
    EXPECT_EQ(Own().GetGold(), 0u);
    EXPECT_EQ(duel.BetGold(), 900u);
}

TEST_F(DuelTest, TheChallengedPlayerAnswersAndMayNotSetTheDuration) {
    duel.OnChallenge(kRival, 25);
    ASSERT_TRUE(duel.QuestBox().IsAsking(CPkInterface::kAskIncoming));
    // The level comes before the name in this text.
    EXPECT_EQ(duel.QuestBox().m_Text.GetText(), platform::FormatText(LoadTextStringCopy(572), "25", "Brin"));
    // A second challenger while the window is open is ignored without an answer.
    duel.OnChallenge(kStranger, 40);
    EXPECT_EQ(duel.TargetID(), kRival);
    duel.AnswerQuestion(CInQuestBox::kFirst);
    ASSERT_EQ(Count(kResponse, 1), 1u);
    const auto [challenger, accept] = LastResponse();
    EXPECT_EQ(challenger, kRival);
    EXPECT_TRUE(accept);
    // Errors reads the whole log, so it is emptied before the click whose message is checked.
    main.Log().clear();
    const GUIPoint twelve = Inside(duel.DurationButton(3));
    duel.OnLButtonUp(twelve.x, twelve.y);
    EXPECT_EQ(Errors(), std::vector<int32_t>{631});
    EXPECT_EQ(Count(kSetTime), 0u);
    EXPECT_EQ(duel.DurationIndex(), 0) << "the challenged side's click selects nothing";
    // The server's duration: only values of the table are taken.
    duel.SetDuration(12);
    EXPECT_EQ(duel.DurationIndex(), 3);
    // Seven is not among 3, 6, 9, 12 and 15, so the choice stays at index 3, the twelve minutes.
    duel.SetDuration(7);
    EXPECT_EQ(duel.DurationIndex(), 3);
}

TEST_F(DuelTest, ChallengersCrossingBecomeTheIncomingQuestionAndTheWaitBoxGivesUpAfterTenSeconds) {
    duel.StartChallenge(kRival);
    // The own question is still open and no request has gone out when the rival's challenge
    // arrives, so the player is asked to answer that one instead.
    duel.OnChallenge(kRival, 30);
    EXPECT_TRUE(duel.QuestBox().IsAsking(CPkInterface::kAskIncoming));
    duel.AnswerQuestion(CInQuestBox::kSecond);
    EXPECT_FALSE(duel.IsShow());

    duel.StartChallenge(kRival);
    duel.AnswerQuestion(CInQuestBox::kFirst);
    ASSERT_TRUE(duel.QuestBox().IsAsking(CPkInterface::kAskWaiting));
    // The wait is measured in the frame steps of the draws: nine draws of one second leave the box
    // open, and the tenth reaches the limit, sends the cancel and closes the window.
    frame.m_fFrameStep = 1.0f;
    for (int i = 0; i < 9; ++i) duel.OnDraw();
    EXPECT_TRUE(duel.QuestBox().IsShow());
    EXPECT_EQ(Count(kCancel), 0u);
    duel.OnDraw();
    EXPECT_EQ(Count(kCancel, 1), 1u);
    EXPECT_FALSE(duel.IsShow());
}

TEST_F(DuelTest, TooMuchGoldIsWipedAndErrorsDistanceAndCancelsReturnTheStake) {
    Challenge();
    main.Log().clear();
    const GUIPoint goldBox = Inside(duel.GoldBox());
    duel.OnLButtonUp(goldBox.x, goldBox.y);
    // Five times the gold owned. The box is emptied as a whole, not cut down to 1,000.
    Type("5000");
    duel.OnDraw();
    EXPECT_EQ(duel.GoldBox().GetText(), "");
    EXPECT_EQ(Errors(), std::vector<int32_t>{151});

    Stake();
    main.Log().clear();
    // Error 5 shows text 580. An error ends the challenge for good, so the stake is unlocked with
    // it.
    duel.OnRequestError(5);
    EXPECT_EQ(Errors(), std::vector<int32_t>{580});
    EXPECT_FALSE(RingLocked());
    EXPECT_FALSE(duel.IsShow());

    // Challenging again also shows that the error left nothing behind which would block a new
    // challenge.
    Challenge();
    Stake();
    duel.OnCancel(3);
    EXPECT_FALSE(RingLocked());
    EXPECT_FALSE(duel.IsShow());

    // The rival walks off more than 2,000 units: the challenge is cancelled.
    Challenge();
    Stake();
    // The new mark leaves out any cancel sent earlier in this test, so the one counted below is
    // due to the distance.
    Mark();
    rivalEntity->SetAvtPos(2500.0f, 0.0f, 0.0f);
    duel.OnDraw();
    EXPECT_EQ(Count(kCancel, 1), 1u);
    EXPECT_FALSE(RingLocked());
    EXPECT_FALSE(duel.IsShow());
}

TEST_F(DuelTest, TheOpponentsBetsAreCopiesRaisedBy1000AndRepeatedBetsFreeTheOldOnes) {
    Challenge();
    // The same bet arrives three times. Each one replaces the last, so the count stays at 3 where
    // kept copies would add up to 9.
    for (int round = 0; round < 3; ++round) {
        struct_PK_Betting stake;
        stake.m_vecItem = {MakeItem(50, kRing2, 1000), MakeItem(51, kPotion, 1001, 3)};
        // The second skill id has no template, which makes it the one entry of four that is
        // dropped.
        stake.m_vecSkill = {MakeSkill(60, kSkill, 101), MakeSkill(61, 1999999, 102)};
        stake.m_nGold = 1234567;
        duel.OnOtherBet(stake);
        // The skill without a template finds no place and is not kept.
        EXPECT_EQ(duel.OtherCopies(), 3u);
    }
    // The sender's ids 50 and 51 come out as 1050 and 1051, which keeps them apart from the ids
    // the opponent sent.
    EXPECT_EQ(duel.OtherBets().GetTempUUIDAt(0), 1050);
    EXPECT_EQ(duel.OtherBets().GetTempUUIDAt(1), 1051);
    EXPECT_EQ(duel.OtherGoldText(), "1,234,567");
    EXPECT_EQ(duel.StatusText(), LoadTextStringCopy(596));
}

TEST_F(DuelTest, ThePageButtonsSwitchBetweenTheStakesAndTheRecords) {
    Challenge();
    const GUIPoint record = Inside(duel.PageButton(1));
    // The result of LButtonUp tells whether the window took the click, which the record page check
    // below relies on.
    EXPECT_TRUE(duel.LButtonUp(record.x, record.y));
    EXPECT_EQ(duel.Page(), 1);
    // The record page takes no stake.
    const GUIPoint cell = OwnCell(0);
    EXPECT_FALSE(duel.LButtonUp(cell.x, cell.y));
    const GUIPoint stakes = Inside(duel.PageButton(0));
    EXPECT_TRUE(duel.LButtonUp(stakes.x, stakes.y));
    EXPECT_EQ(duel.Page(), 0);
}

TEST_F(DuelTest, ACancelledDragFromTheBetBoxGoesBackIntoIt) {
    Challenge();
    Stake();
    const GUIPoint cell = OwnCell(0);
    // Before the stake is sent, a click on a filled bet cell lifts the item onto the cursor.
    duel.OnLButtonUp(cell.x, cell.y);
    ASSERT_TRUE(main.Item().IsHoldFrom(CPkInterface::kBoxID));
    // The cancel goes by the source kept with the held item, so the ring returns to the bet box
    // and not to the bag.
    CItemWindowProc(main).CancelHeldItem();
    EXPECT_FALSE(main.Item().IsHolding());
    EXPECT_EQ(duel.OwnBets().GetTempUUIDAt(0), 10);
}

TEST_F(DuelTest, TheHourglassCountsTheClocksStepsOnlyWhileItIsDrawn) {
    duel.SetDuration(9);
    timer.Show();
    // Drawn every ten seconds, 270 of the 540 seconds leave half the sand above the waist.
    for (int i = 0; i < 27; ++i) {
        clock.Advance(10s);
        timer.Update();
    }
    EXPECT_FLOAT_EQ(timer.Elapsed(), 270.0f);
    // All the sand is 36 rows for 540 seconds, which is 15 seconds a row: 270 / 15 = 18 rows have
    // run through.
    EXPECT_EQ(timer.UpperSand(), 18);
    EXPECT_EQ(timer.LowerSand(), 18);
    EXPECT_TRUE(timer.IsStreamShown());
    // Two and a half minutes not drawn (04:30 to 07:00) count as one minute and the seconds' difference.
    clock.Advance(150s);
    timer.Update();
    // The minute has changed, so 60 seconds are added and then the difference of the second hands,
    // 0 - 30: 270 + 30 = 300.
    EXPECT_FLOAT_EQ(timer.Elapsed(), 300.0f);
    timer.Update();
    EXPECT_FLOAT_EQ(timer.Elapsed(), 300.0f) << "no step of the clock, no time";
    // A second show while open does not restart the count.
    timer.Show();
    clock.Advance(1s);
    timer.Update();
    EXPECT_FLOAT_EQ(timer.Elapsed(), 301.0f);
    // 24 steps of ten seconds on top of 301 make 541, just past the 540 the duel lasts, so the
    // upper half is empty and the stream is gone.
    for (int i = 0; i < 24; ++i) {
        clock.Advance(10s);
        timer.Update();
    }
    EXPECT_EQ(timer.UpperSand(), 0);
    EXPECT_EQ(timer.LowerSand(), 36);
    EXPECT_FALSE(timer.IsStreamShown());
    timer.CloseTimer();

    // The minute turning from 59 to 0 still counts.
    clock.SetUtcTime(2024, 1, 1, 0, 59, 50);
    timer.Show();
    clock.Advance(20s);
    timer.Update();
    // The count started at zero again because the hourglass had been closed. From 59:50 to 00:10
    // the minute differs, which gives 60 + 10 - 50 = 20.
    EXPECT_FLOAT_EQ(timer.Elapsed(), 20.0f);
    timer.CloseTimer();
}

TEST_F(DuelTest, BannersGrowFromATenthAndStayTheirTime) {
    CPublicPkInterface& p = duel.Public();
    frame.m_fFrameStep = 1.0f / 60.0f;
    p.ShowStartBanner();
    // The scale is already one step ahead of the width shown: the width still comes from 0.1, and
    // the first draw brings it to 0.6. In whole pixels 153 grows from 15 to 91 to 168.
    EXPECT_FLOAT_EQ(p.BannerScale(), 0.6f);
    EXPECT_EQ(p.BannerWidth(), static_cast<int32_t>(153 * 0.1f));
    p.DrawBanner(false);
    EXPECT_EQ(p.BannerWidth(), static_cast<int32_t>(153 * 0.6f));
    p.DrawBanner(false);
    EXPECT_EQ(p.BannerWidth(), static_cast<int32_t>(153 * 1.1f));
    // Showing the banner counts as the first frame and the two draws above as the next two, so the
    // loop goes on from 3. The tie banner below has not been drawn yet and starts from 1.
    int frames = 3;
    // The bound makes a banner that does not end fail the time check instead of hanging the test.
    while (p.IsBannerActive() && frames < 1000) {
        p.DrawBanner(false);
        ++frames;
    }
    // 0.8 seconds are 48 frames at 60 a second; the tolerance allows about three frames either
    // way.
    EXPECT_NEAR(frames / 60.0, 0.8, 0.05);
    p.ShowTieBanner();
    EXPECT_EQ(p.CurrentBanner().y, 94);
    frames = 1;
    while (p.IsBannerActive() && frames < 1000) {
        p.DrawBanner(false);
        ++frames;
    }
    EXPECT_NEAR(frames / 60.0, 5.2, 0.05);
}

TEST_F(DuelTest, HostileValuesDrawEmptyBars) {
    // A NaN compares false with everything, so clamping with plain comparisons may let it through
    // to the conversion into pixels. The pairs also cover a negative value, infinities and a
    // maximum of zero, which would be divided by.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (auto [hp, max] : {std::pair{nan, 100.0f}, std::pair{50.0f, nan}, std::pair{-5.0f, 100.0f},
                           std::pair{50.0f, 0.0f}, std::pair{inf, 100.0f}, std::pair{50.0f, -inf}}) {
        EXPECT_EQ(CPublicPkInterface::GaugeWidth(hp, max), 0) << hp << " of " << max;
        EXPECT_EQ(CPkInterface::HPBarWidth(hp, max), 0) << hp << " of " << max;
    }
    // More HP than the maximum is capped at 50 pixels and does not draw past the bar.
    EXPECT_EQ(CPkInterface::HPBarWidth(500.0f, 100.0f), 50);
    // An HP report for an avatar that is no opponent changes nothing.
    duel.SetMemberHP(kStranger, 1.0f, 2.0f);
    EXPECT_EQ(duel.FindOpponent(kStranger), -1);
}

TEST_F(DuelTest, ThePvpFlagGoesOffForADuelOnceAndTheSignFadesAtAnyFrameRate) {
    pvp.ChangePPK(true);
    ASSERT_TRUE(Received(kPPKState, 1));
    Mark();
    // Level 19: not changeable and nothing is drawn.
    Own().SetLevel(19);
    // 0 means that the flag may change, 1 that the level is too low, and 2 that a duel stands in
    // the way.
    EXPECT_EQ(pvp.CanChangePPK(), 1);
    EXPECT_EQ(pvp.Advance(0.1f), CPlayerKill::Look::Nothing);
    Own().SetLevel(25);
    EXPECT_EQ(pvp.Advance(0.1f), CPlayerKill::Look::On);
    Challenge();
    // The challenge alone is enough, the duel need not run. It also switches the flag off and
    // tells the server, once.
    EXPECT_EQ(pvp.CanChangePPK(), 2);
    EXPECT_FALSE(pvp.GetPPK());
    ASSERT_EQ(Count(kPPKState, 1), 1u);
    CNTPacket flag = Last(kPPKState);
    // Starts as 1 so that a read which delivers nothing is not mistaken for the 0 expected.
    uint8_t sentFlag = 1;
    flag >> sentFlag;
    EXPECT_EQ(sentFlag, 0);
    duel.CancelDuel();
    // The cancel leaves after every flag request of the challenge, and the server reads them in order: once
    // it is in, a second flag request would be in too.
    ASSERT_EQ(Count(kCancel, 1), 1u);
    EXPECT_EQ(Count(kPPKState), 1u);
    EXPECT_EQ(pvp.CanChangePPK(), 0);
    // Two very different frame rates must give the same times, so the sequence has to go by
    // seconds and not by a number of frames.
    for (float fps : {30.0f, 144.0f}) {
        SCOPED_TRACE(fps);
        pvp.ChangePPK(true);
        pvp.Advance(1.0f / fps);
        pvp.ChangePPK(false);
        float seconds = 0.0f;
        float last = 1.0f;
        // The sign stays at full strength for four seconds and then fades, reaching its end after
        // about eight. The opacity may not rise on the way, which is why each value is compared
        // with the one before.
        while (pvp.Advance(1.0f / fps) == CPlayerKill::Look::Off) {
            seconds += 1.0f / fps;
            EXPECT_GE(pvp.Alpha(), 0.0f);
            EXPECT_LE(pvp.Alpha(), last);
            last = pvp.Alpha();
            // The last moment before the fade. At 30 frames a second the steps at about 3.93 and
            // 3.97 seconds fall into it.
            if (seconds > 3.9f && seconds < 4.0f) {
                EXPECT_FLOAT_EQ(pvp.Alpha(), 1.0f);
            }
        }
        EXPECT_NEAR(seconds, 8.0f, 0.1f);
        // Once the sign is gone the change counts as finished, so the next pass can start another
        // one.
        EXPECT_FALSE(pvp.IsChanged());
    }
}

// The sign shows and the flag may change from level 20 on, not a level before.
TEST_F(DuelTest, ThePvpFlagIsChangeableFromExactlyLevelTwenty) {
    pvp.SetPPK(1);
    struct Case {
        int16_t level;
        int32_t changeable;
        CPlayerKill::Look look;
    };
    for (const Case& c : {Case{19, 1, CPlayerKill::Look::Nothing}, Case{20, 0, CPlayerKill::Look::On},
                          Case{21, 0, CPlayerKill::Look::On}}) {
        SCOPED_TRACE(c.level);
        Own().SetLevel(c.level);
        EXPECT_EQ(pvp.CanChangePPK(), c.changeable);
        EXPECT_EQ(pvp.Advance(0.1f), c.look);
    }
    pvp.SetPPK(0);
}

// The hourglass stands left of the minimap, 55 pixels from it, 3 from the top, at its own size on every
// screen; a change of screen puts it back there after a drag.
TEST_F(DuelTest, TheHourglassStandsLeftOfTheMinimapUnscaledOnEveryScreen) {
    struct Case {
        int32_t width, height, x;
    };
    // The place is the screen's width less 227 in each case: 36 for the hourglass, 55 for the gap
    // and 136 for the minimap's side. 1360 - 227 = 1133.
    for (const Case& c : {Case{1360, 768, 1133}, Case{1024, 768, 797}, Case{1920, 1080, 1693}}) {
        SCOPED_TRACE(c.width);
        gui.SetScreen(c.width, c.height);
        timer.UpdateLayout(true);
        EXPECT_EQ(timer.X(), c.x);
        EXPECT_EQ(timer.Y(), 3);
        timer.Show();
        EXPECT_TRUE(timer.HitTest(c.x, 3));
        // The last column and row inside, as 36 by 88 pixels are counted from zero; one more in
        // either direction is outside.
        EXPECT_TRUE(timer.HitTest(c.x + 35, 3 + 87));
        EXPECT_FALSE(timer.HitTest(c.x + 36, 3)) << "36 pixels wide at any scale";
        EXPECT_FALSE(timer.HitTest(c.x, 3 + 88)) << "88 pixels high at any scale";
        EXPECT_FALSE(timer.HitTest(c.x - 1, 3));
        timer.CloseTimer();
    }
    // Puts the usual screen back, and the hourglass with it, for the tear-down.
    gui.SetScreen(1360, 768);
    timer.UpdateLayout(true);
}

// The duel's news in the chat box: each line of its own type, text and colour. The opponent's level is
// party news (type 8, no colour of its own); the rest are system lines in their colours.
TEST_F(DuelTest, EachDuelNewsIsAChatLineOfItsOwnTypeAndColour) {
    using Line = sessiontest::RecordingHost::Line;
    struct Case {
        const char* news;
        std::function<void(CPkInterface&)> arrive;
        // A line without a colour of its own holds nullopt here, which differs from any set
        // colour, white included.
        Line line;
    };
    const Case cases[] = {
        {"the opponent reaches a level",
         [](CPkInterface& d) { d.OnMemberLevel(kRival, 31); },
         {8, "Brin has reached level 31.", std::nullopt}},
        {"the duel begins",
         [](CPkInterface& d) {
             std::vector<CPKMemberData> fighters;
             d.OnDuelStart(fighters);
         },
         {7, "The duel has begun!", Rgba{51, 204, 102, 255}}},
        {"a win",
         [](CPkInterface& d) { d.OnResult(0); },
         {7, "You defeat Brin in an honorable duel.", Rgba{255, 255, 153, 255}}},
        {"a loss",
         [](CPkInterface& d) { d.OnResult(1); },
         {7, "You have been defeated by Brin in an honorable duel.", Rgba{255, 102, 153, 255}}},
        {"a tie",
         [](CPkInterface& d) { d.OnResult(2); },
         {7, "Your duel with Brin ends in a tie.", Rgba{255, 204, 102, 255}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.news);
        Challenge();
        // Emptied after the challenge, so that exactly one line is left to check, the one this
        // news brings.
        host.chat.clear();
        // The results come without a start before them here; the chat line does not depend on a
        // running duel.
        c.arrive(duel);
        ASSERT_EQ(host.chat.size(), 1u);
        EXPECT_EQ(host.chat[0].type, c.line.type);
        EXPECT_EQ(host.chat[0].text, c.line.text);
        EXPECT_EQ(host.chat[0].colour, c.line.colour);
        // The case that begins a duel opens the hourglass, which would otherwise still be open in
        // the next pass.
        timer.CloseTimer();
        QuietReset();
    }
}

TEST_F(DuelTest, EnteringTheWorldStartsWithTheFlagOffAndNoOffSequence) {
    pvp.ChangePPK(true);
    pvp.Advance(0.1f);
    // Switching the flag off with ChangePPK would run the eight seconds of the off sign. A reset
    // drops the flag and the sequence together, so the next frame shows nothing.
    pvp.ResetPPK();
    EXPECT_FALSE(pvp.GetPPK());
    EXPECT_FALSE(pvp.IsChanged());
    EXPECT_EQ(pvp.Advance(0.1f), CPlayerKill::Look::Nothing);
}

TEST_F(DuelTest, EveryAnswerToTheChallengeEndsInItsOwnState) {
    struct Case {
        const char* answer;
        std::function<void(CPkInterface&)> arrive;
        // True when the bet page stays open with the own side as challenger; the flag, the slot
        // and the window must agree on it.
        bool negotiating;
        std::vector<std::string> errors;
        // The exact number of cancels sent, not a minimum.
        size_t cancels;
    };
    // Texts with a name in them are logged as finished sentences and not as numbers, so the whole
    // line is compared.
    const std::string unable =
        "error text " + platform::FormatText(LoadTextStringCopy(578), "Brin") + " box 1";
    const std::string ignored =
        "error text " + platform::FormatText(LoadTextStringCopy(574), "Brin") + " box 1";
    // Accepted (0 in the server's sense), refused, another code (an error, or one without a text) and no
    // answer at all: only the acceptance leaves a duel being negotiated, and only silence sends a cancel.
    const Case cases[] = {
        {"accepted", [](CPkInterface& d) { d.OnResponse(kRival, 1); }, true, {}, 0},
        {"refused", [](CPkInterface& d) { d.OnResponse(kRival, 0); }, false, {ignored}, 0},
        {"error 3", [](CPkInterface& d) { d.OnRequestError(3); }, false, {unable}, 0},
        {"error 21", [](CPkInterface& d) { d.OnRequestError(21); }, false, {}, 0},
        {"none",
         [this](CPkInterface& d) {
             // One frame longer than the ten seconds the wait lasts, so a single draw gives up.
             frame.m_fFrameStep = 10.5f;
             d.OnDraw();
         },
         false,
         {},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        duel.StartChallenge(kRival);
        duel.AnswerQuestion(CInQuestBox::kFirst);
        ASSERT_TRUE(duel.QuestBox().IsAsking(CPkInterface::kAskWaiting));
        // Each pass ends with a new mark, so exactly one request belongs to it.
        ASSERT_EQ(Count(kRequest, 1), 1u);
        main.Log().clear();
        c.arrive(duel);
        EXPECT_EQ(duel.IsShow(), c.negotiating);
        EXPECT_EQ(duel.IsChallenger(), c.negotiating) << "the challenger flag outlives the challenge";
        EXPECT_FALSE(duel.QuestBox().IsShow());
        EXPECT_EQ(duel.OwnSlot(0).used != 0, c.negotiating);
        EXPECT_EQ(ErrorLines(), c.errors);
        EXPECT_EQ(Count(kCancel, c.cancels), c.cancels);
        QuietReset();
        Mark();
    }
}

// The request errors 3 to 20 each show their text (3 with the target's name); the codes around the two runs
// show none.
TEST_F(DuelTest, EachRequestErrorOfThreeToTwentyShowsItsText) {
    struct Case {
        int16_t code;
        int32_t text;  // 0 none; 578 named
    };
    // Codes 3 to 11 show text code + 575, so 4 gives 579. Code 12 stands apart with 629, and from
    // 13 to 20 it is code + 574, so 13 gives 587. The table takes the ends of both runs and the
    // codes just outside.
    const Case cases[] = {{2, 0},    {3, 578},  {4, 579},  {10, 585}, {11, 586}, {12, 629},
                          {13, 587}, {14, 588}, {19, 593}, {20, 594}, {21, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        main.Log().clear();
        duel.OnRequestError(c.code);
        // This text carries the name and is logged as a sentence, which Errors passes over, so the
        // line is counted instead.
        if (c.text == 578) {
            EXPECT_EQ(ErrorLines().size(), 1u);
        } else {
            EXPECT_EQ(Errors(), c.text ? std::vector<int32_t>{c.text} : std::vector<int32_t>{});
        }
        QuietReset();
    }
}

TEST_F(DuelTest, AfterARefusedChallengeTheNextChallengedSideStillMayNotSetTheDuration) {
    duel.StartChallenge(kRival);
    duel.AnswerQuestion(CInQuestBox::kFirst);
    // The refusal has to clear the challenger flag. If it stayed set, the click further down would
    // send a duration although the rival is now the challenger.
    duel.OnResponse(kRival, 0);
    ASSERT_FALSE(duel.IsShow());
    // Challenged in turn: the duration is the challenger's.
    duel.OnChallenge(kRival, 25);
    duel.AnswerQuestion(CInQuestBox::kFirst);
    ASSERT_TRUE(duel.IsShow());
    main.Log().clear();
    const GUIPoint six = Inside(duel.DurationButton(1));
    duel.OnLButtonUp(six.x, six.y);
    EXPECT_EQ(Errors(), std::vector<int32_t>{631});
    EXPECT_EQ(Count(kSetTime), 0u);
}

TEST_F(DuelTest, TheChallengerSendsTheMinutesOfEachButtonNotItsPlace) {
    Challenge();
    const int16_t minutes[] = {3, 6, 9, 12, 15};
    // From the last button to the first, so button 0, which is selected from the start, is clicked
    // while another one is chosen. The requests add up: button 4 makes the first, button 0 the
    // fifth.
    for (int32_t i = 4; i >= 0; --i) {
        const GUIPoint at = Inside(duel.DurationButton(i));
        duel.OnLButtonUp(at.x, at.y);
        ASSERT_EQ(Count(kSetTime, static_cast<size_t>(5 - i)), static_cast<size_t>(5 - i));
        CNTPacket p = Last(kSetTime);
        int16_t sent = 0;
        p >> sent;
        EXPECT_EQ(sent, minutes[i]) << i;
        EXPECT_EQ(duel.DurationIndex(), i);
        EXPECT_EQ(duel.GetDuration(), minutes[i]);
    }
}

TEST_F(DuelTest, TheGoldStakeMayReachTheOwnGoldButNotPassIt) {
    struct Case {
        const char* typed;
        const char* kept;
        bool refused;
    };
    // 1,000 Dien owned: below, at and above; the box takes at most 13 digits.
    const Case cases[] = {
        {"999", "999", false}, {"1000", "1000", false}, {"1001", "", true}, {"99999999999999", "", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Challenge();
        main.Log().clear();
        const GUIPoint goldBox = Inside(duel.GoldBox());
        duel.OnLButtonUp(goldBox.x, goldBox.y);
        Type(c.typed);
        // Of the 14 nines typed at most 13 are kept, which is still far more than the gold owned,
        // so that case ends in the same refusal as 1001.
        EXPECT_LE(std::string(line.GetInputText()).size(), 13u);
        frame.m_fFrameStep = 0.016f;
        duel.OnDraw();
        EXPECT_EQ(duel.GoldBox().GetText(), c.kept);
        EXPECT_EQ(Errors(), c.refused ? std::vector<int32_t>{151} : std::vector<int32_t>{});
        // Back to idle, so that the next pass can challenge again.
        duel.CancelDuel();
    }
}

TEST_F(DuelTest, EscapeAndCloseAllLeaveAnOpenQuestionWhileTheItemWindowsCancelIt) {
    // The window manager gets a plain pointer to this local, so it is set back to null before the
    // test returns.
    CKeyState keys;
    main.SetKeyState(&keys);
    enum class Route { kEscape, kCloseAll, kItemWindows };
    struct Case {
        const char* what;
        int16_t kind;
        Route route;
    };
    const Case cases[] = {
        {"own question, Escape", CPkInterface::kAskChallenge, Route::kEscape},
        {"incoming, Escape", CPkInterface::kAskIncoming, Route::kEscape},
        {"waiting, Escape", CPkInterface::kAskWaiting, Route::kEscape},
        {"incoming, close-all", CPkInterface::kAskIncoming, Route::kCloseAll},
        {"waiting, close-all", CPkInterface::kAskWaiting, Route::kCloseAll},
        {"incoming, item windows", CPkInterface::kAskIncoming, Route::kItemWindows},
        {"waiting, item windows", CPkInterface::kAskWaiting, Route::kItemWindows},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Brings up the question of the case: the rival's challenge for the incoming one, the own
        // challenge for the others, and its confirmation as well for the waiting one.
        if (c.kind == CPkInterface::kAskIncoming) {
            duel.OnChallenge(kRival, 25);
        } else {
            duel.StartChallenge(kRival);
            if (c.kind == CPkInterface::kAskWaiting) duel.AnswerQuestion(CInQuestBox::kFirst);
        }
        ASSERT_TRUE(duel.QuestBox().IsAsking(c.kind));
        // Set after the question is open, so the request that the waiting case sent is not part of
        // the counts.
        Mark();
        if (c.route == Route::kEscape) {
            keys.OnKeyDown(VK_ESCAPE);
            keys.NextFrame();
            main.Keyboard().Process();
        } else if (c.route == Route::kCloseAll) {
            main.Keyboard().CloseAllWindows();
        } else {
            CItemWindowProc(main).CloseNpcWindows();
        }
        const bool cancelled = c.route == Route::kItemWindows;
        EXPECT_EQ(Count(kCancel, cancelled ? 1 : 0), cancelled ? 1u : 0u);
        // Even an incoming question closed by the item windows goes out as a cancel and not as a
        // refusal.
        EXPECT_EQ(Count(kResponse), 0u);
        EXPECT_EQ(duel.IsShow(), !cancelled);
        EXPECT_EQ(duel.QuestBox().IsAsking(c.kind), !cancelled);
        QuietReset();
    }
    main.SetKeyState(nullptr);
}

// Hiding the bet page would leave the challenge open on the server and the stake locked in the bag and the
// book with nothing left to take it back: Escape and close-all cancel the challenge while no duel runs.
TEST_F(DuelTest, EscapeAndCloseAllOnTheBetPageCancelTheChallengeAndFreeTheStake) {
    CKeyState keys;
    main.SetKeyState(&keys);
    for (const bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "Escape" : "close-all");
        Challenge();
        Stake();
        ASSERT_TRUE(RingLocked());
        // The stake is out and locked at this point; the cancel counted below has to come from the
        // closing.
        Mark();
        if (escape) {
            // Escape closes the front window first: the bag opened over the bet page.
            for (int press = 0; press < 4 && duel.IsShow(); ++press) {
                keys.OnKeyDown(VK_ESCAPE);
                keys.NextFrame();
                main.Keyboard().Process();
            }
        } else {
            main.Keyboard().CloseAllWindows();
        }
        EXPECT_FALSE(duel.IsShow());
        EXPECT_EQ(Count(kCancel, 1), 1u);
        EXPECT_FALSE(RingLocked());
        ASSERT_NE(book.CellOfIndex(101), nullptr);
        EXPECT_EQ(book.CellOfIndex(101)->m_bLocked, 0);
        EXPECT_EQ(duel.OwnBets().GetTempUUIDAt(0), -1) << "the bet box is empty";
    }
    main.SetKeyState(nullptr);
}

TEST_F(DuelTest, TheItemWindowsGatesRefuseWithTheNoticeWhileADuelRuns) {
    struct Gate {
        const char* name;
        std::function<bool(CItemWindowProc&)> ask;
    };
    const Gate gates[] = {
        {"barter", [](CItemWindowProc& p) { return p.CanRequestBarter(); }},
        {"NPC window", [](CItemWindowProc& p) { return p.CanOpenNpcWindow(); }},
        {"store", [](CItemWindowProc& p) { return p.CanOpenStore(); }},
    };
    for (const Gate& g : gates) {
        SCOPED_TRACE(g.name);
        CItemWindowProc proc(main);
        main.Log().clear();
        // Asked once before any duel, which shows that the refusal further down is due to the duel
        // and not to the fixture.
        EXPECT_TRUE(g.ask(proc));
        EXPECT_TRUE(main.Log().empty());
        Challenge();
        std::vector<CPKMemberData> fighters;
        duel.OnDuelStart(fighters);
        ASSERT_EQ(duel.GetPkState(), 1);
        // The bet page is hidden by now, so the gates must go by the duel's state and not by an
        // open window.
        ASSERT_FALSE(duel.IsShow());
        main.Log().clear();
        EXPECT_FALSE(g.ask(proc));
        EXPECT_EQ(main.Log(), std::vector<std::string>{"notice 630 35"});
        // A tie ends the duel, and the same gate opens again without a notice.
        duel.OnResult(2);
        main.Log().clear();
        EXPECT_TRUE(g.ask(proc));
        EXPECT_TRUE(main.Log().empty());
    }
}

TEST_F(DuelTest, TheBetAreasTakeTheirEdgesAndNotThePixelBeyond) {
    struct Case {
        int32_t dx, dy;
        bool own, other;
    };
    // Own stake x + 14 .. x + 208, y + 80 .. y + 174; the opponent's the same columns, y + 265 .. y + 360.
    const Case cases[] = {
        {14, 80, true, false},    {208, 174, true, false},  {13, 100, false, false},
        {209, 100, false, false}, {100, 79, false, false},  {100, 175, false, false},
        {14, 265, false, true},   {208, 360, false, true},  {209, 300, false, false},
        {100, 264, false, false}, {100, 361, false, false},
    };
    for (const Case& c : cases) {
        // Each point is asked of both areas, so a stake dropped on one can't count for the other
        // too. With both edges included they are 195 columns wide and 95 and 96 rows high.
        EXPECT_EQ(duel.IsOnOwnBets(duel.X() + c.dx, duel.Y() + c.dy), c.own) << c.dx << "," << c.dy;
        EXPECT_EQ(duel.IsOnOtherBets(duel.X() + c.dx, duel.Y() + c.dy), c.other) << c.dx << "," << c.dy;
    }
}

TEST_F(DuelTest, TheExitWindowKeepsTheWindowClosedAndAnOpenQuestionIsAllThatIsHit) {
    // While the exit window is up, Show does nothing; the bet page stays closed.
    main.StandIn(WINDOW_EXIT)->m_bShow = true;
    duel.Show();
    EXPECT_FALSE(duel.IsShow());
    main.StandIn(WINDOW_EXIT)->m_bShow = false;
    // Not in a party: the plain question, with the target's name.
    duel.StartChallenge(kRival);
    ASSERT_TRUE(duel.QuestBox().IsAsking(CPkInterface::kAskChallenge));
    EXPECT_EQ(duel.QuestBox().m_Text.GetText(), platform::FormatText(LoadTextStringCopy(568), "Brin"));
    // The window's own corner lies outside the question box.
    const GUIPoint corner{duel.X() + 3, duel.Y() + 30};
    ASSERT_FALSE(duel.QuestBox().HitTest(corner.x, corner.y));
    EXPECT_FALSE(duel.HitTest(corner.x, corner.y));
    // Another avatar's challenge while the own question is open is ignored: only the target's crosses it.
    duel.OnChallenge(kStranger, 40);
    EXPECT_TRUE(duel.QuestBox().IsAsking(CPkInterface::kAskChallenge));
    EXPECT_EQ(duel.TargetID(), kRival);
}

TEST_F(DuelTest, ClosingWaitsForTheCursorAndTakesTheInventoryWithIt) {
    Challenge();
    ASSERT_TRUE(inventory.IsShow());
    TItem held = MakeItem(70, kRing2, 0, 1);
    // Any held item will do; it does not have to come from the bet box to keep the window open.
    ASSERT_TRUE(main.Item().HoldItem(GUIItem::kFromCarryBox, 0, kRing2, &held, nullptr));
    // Neither the close button nor a close from outside while a stake may be in transit.
    const GUIPoint close = Inside(duel.CloseButton());
    duel.OnLButtonUp(close.x, close.y);
    EXPECT_FALSE(duel.CloseWindow());
    EXPECT_TRUE(duel.IsShow());
    // The close button would cancel the challenge as well, and a cancel would free this slot.
    EXPECT_TRUE(duel.OwnSlot(0).used) << "not cancelled";
    main.Item().ResetItem();
    // The same call goes through once the cursor is empty, and it closes the inventory that the
    // challenge had opened.
    EXPECT_TRUE(duel.CloseWindow());
    EXPECT_FALSE(duel.IsShow());
    EXPECT_FALSE(inventory.IsShow());
}

TEST_F(DuelTest, StakesThatMayNotBeBetAreRefusedWithTheirMessage) {
    Challenge();
    struct Case {
        const char* what;
        // Where the item is held from; this and the item's id are what the two cases vary.
        int32_t source;
        int32_t id;
        int32_t error;
    };
    // The second ring carries no trade flags.
    const Case cases[] = {{"worn equipment", GUIItem::kFromEquipment, kHelm, 293},
                          {"an untradable item", GUIItem::kFromCarryBox, kRing2, 657}};
    for (const Case& c : cases) {
        TItem held = MakeItem(71, c.id, 0, 1);
        ASSERT_TRUE(main.Item().HoldItem(c.source, 0, c.id, &held, nullptr)) << c.what;
        main.Log().clear();
        const GUIPoint cell = OwnCell(0);
        duel.OnLButtonUp(cell.x, cell.y);
        EXPECT_EQ(Errors(), std::vector<int32_t>{c.error}) << c.what;
        // The refused item must not have reached the bet cell, whatever the message says.
        EXPECT_EQ(duel.OwnBets().GetTempUUIDAt(0), -1) << c.what;
        main.Item().ResetItem();
    }
}

TEST_F(DuelTest, BothRecordsCarryWinsTiesAndLossesInTheirPlaces) {
    // All three numbers differ on both sides, so two fields that were swapped would show.
    Own().SetPKWin(3);
    Own().SetPKDraw(2);
    Own().SetPKLoss(1);
    duel.StartChallenge(kRival);
    duel.AnswerQuestion(CInQuestBox::kFirst);
    // The steps of Challenge are repeated by hand, because its member list gives the rival another
    // record.
    duel.OnResponse(kRival, 1);
    struct_PK_Member members;
    CPKMember brin;
    brin.m_nID = kRival;
    brin.m_strName = "Brin";
    brin.m_nLevel = 30;
    brin.m_nWin = 7;
    brin.m_nDraw = 5;
    brin.m_nLoss = 4;
    members.m_vecTeamB.push_back(brin);
    duel.OnPkMembers(members);
    const CPkMemberSlot& own = duel.OwnSlot(0);
    EXPECT_EQ(own.member.m_nWin, 3);
    EXPECT_EQ(own.member.m_nDraw, 2);
    EXPECT_EQ(own.member.m_nLoss, 1);
    EXPECT_EQ(own.recordText, platform::FormatText(LoadTextStringCopy(619), 3, 2, 1));
    EXPECT_EQ(duel.OpponentSlot(0).recordText, platform::FormatText(LoadTextStringCopy(619), 7, 5, 4));
}

TEST_F(DuelTest, TheOpponentsAgreementShowsAndAnotherAvatarsClosesTheWindow) {
    Challenge();
    duel.OnAccept(kRival);
    EXPECT_EQ(duel.StatusText(), LoadTextStringCopy(597));
    EXPECT_TRUE(duel.IsShow());
    // An agreement from someone who is not the opponent ends the negotiation, even after the real
    // opponent has agreed.
    duel.OnAccept(kStranger);
    EXPECT_FALSE(duel.IsShow());
}

TEST_F(DuelTest, OnceTheStakeIsSentItCannotBeLiftedAgain) {
    Challenge();
    Stake();
    const GUIPoint ready = Inside(duel.ReadyButton());
    duel.OnLButtonUp(ready.x, ready.y);
    // Between the two clicks: the stake is sent, the agreement is not. The stake is fixed from
    // here on, without waiting for the agreement.
    ASSERT_TRUE(duel.IsBetSent());
    ASSERT_FALSE(duel.IsReadySent());
    const GUIPoint cell = OwnCell(0);
    duel.OnLButtonUp(cell.x, cell.y);
    // Before the sending, the same click would lift the ring onto the cursor.
    EXPECT_FALSE(main.Item().IsHolding()) << "a sent stake is not picked up again";
    EXPECT_EQ(duel.OwnBets().GetTempUUIDAt(0), 10);
    EXPECT_TRUE(RingLocked());
}

TEST_F(DuelTest, ARunningDuelIsOnlyClosedAndAResetForgetsTheDuration) {
    Challenge();
    Stake();
    std::vector<CPKMemberData> fighters;
    duel.OnDuelStart(fighters);
    ASSERT_EQ(duel.GetPkState(), 1);
    // During a running duel this sends nothing and leaves the duel and the stake's lock as they
    // are; the result is what ends them.
    duel.CancelDuel();
    // A later request as a marker: a cancel sent before it would have arrived first.
    Client().CS_PK_Avatar_Ready();
    ASSERT_EQ(Count(kReady, 1), 1u);
    EXPECT_EQ(Count(kCancel), 0u);
    EXPECT_EQ(duel.GetPkState(), 1);
    EXPECT_TRUE(RingLocked());
    // Twelve minutes stand at index 3, so the 0 after the result can't be left over from the
    // start.
    duel.SetDuration(12);
    duel.OnResult(2);
    EXPECT_EQ(duel.DurationIndex(), 0);
}

TEST_F(DuelTest, TheChallengedSideOpensTheInventoryOnAcceptingAndSendsItsRefusal) {
    // Closed first, so that finding it open afterwards is the work of the acceptance.
    inventory.Close(false);
    duel.OnChallenge(kRival, 25);
    duel.AnswerQuestion(CInQuestBox::kFirst);
    EXPECT_TRUE(inventory.IsShow());
    ASSERT_EQ(Count(kResponse, 1), 1u);
    QuietReset();
    inventory.Close(false);
    Mark();
    duel.OnChallenge(kRival, 25);
    // The second answer refuses, and the refusal is sent as a response with false, so the
    // challenger hears of it.
    duel.AnswerQuestion(CInQuestBox::kSecond);
    ASSERT_EQ(Count(kResponse, 1), 1u);
    const auto [challenger, accept] = LastResponse();
    EXPECT_EQ(challenger, kRival);
    EXPECT_FALSE(accept);
    EXPECT_FALSE(duel.IsShow());
    // The own challenge accepted opens the inventory as well.
    duel.StartChallenge(kRival);
    duel.AnswerQuestion(CInQuestBox::kFirst);
    duel.OnResponse(kRival, 1);
    EXPECT_TRUE(inventory.IsShow());
}

TEST_F(DuelTest, FighterUpdatesReachTheirSlotsAndTheEstimateRunsOnlyDuringTheDuel) {
    Challenge();
    // Read from the slot, because the fixture does not set the own avatar's id here.
    const uint32_t ownID = duel.OwnSlot(0).member.m_nID;
    duel.SetMemberValue(static_cast<int32_t>(ownID), 5);
    EXPECT_EQ(duel.OwnSlot(0).value, 5) << "the own side is searched too";
    duel.SetMemberValue(kRival, 6);
    EXPECT_EQ(duel.OpponentSlot(0).value, 6);
    CNTVector at{1200.0f, 0.0f, -3400.0f};
    duel.SetMemberData(kRival, at);
    EXPECT_FLOAT_EQ(duel.OpponentSlot(0).data.m_vPos.x, 1200.0f);
    EXPECT_FLOAT_EQ(duel.OpponentSlot(0).data.m_vPos.z, -3400.0f);
    duel.OnMemberLevel(kRival, 31);
    EXPECT_EQ(duel.OpponentSlot(0).member.m_nLevel, 31);

    struct Case {
        int32_t state, factor;
    };
    // The factor follows from what the rival's avatar is doing: single for 101001, double for both
    // 113 states and none for 104001.
    for (const Case& c : {Case{101001, 1}, Case{113001, 2}, Case{113002, 2}, Case{104001, 0}}) {
        rivalEntity->GetActionState().Start(c.state);
        EXPECT_EQ(duel.GetMemberRecoveryFactor(duel.OpponentSlot(0)), c.factor) << c.state;
    }
    // Back to the state with factor 1, so the estimate below adds the plain rate.
    rivalEntity->GetActionState().Start(101001);
    duel.SetMemberHP(kRival, 50.0f, 200.0f);
    duel.ProcessMemberRecovery(1.0f);
    EXPECT_FLOAT_EQ(duel.OpponentSlot(0).data.m_fHP, 50.0f) << "no duel runs yet";
    // The empty list brings no HP of its own, so the 50 set above are what the estimate starts
    // from.
    std::vector<CPKMemberData> fighters;
    duel.OnDuelStart(fighters);
    duel.ProcessMemberRecovery(1.0f);
    // One second at factor 1 adds the recovery rate once to the 50.
    EXPECT_FLOAT_EQ(duel.OpponentSlot(0).data.m_fHP,
                    50.0f + GetHPRecoveryRate(duel.OpponentSlot(0).data.m_nRecovery));
}

TEST_F(DuelTest, ATargetThatLeftTheScopeCancelsTheChallenge) {
    Challenge();
    Stake();
    Mark();
    Client().GetClientSession()->DelEntity(kRival);
    // The entity is gone, so the fixture's pointer is dropped with it.
    rivalEntity = nullptr;
    // The draw looks the target up; a missing one ends the challenge just as one too far away
    // does.
    duel.OnDraw();
    EXPECT_EQ(Count(kCancel, 1), 1u);
    EXPECT_FALSE(RingLocked());
    EXPECT_FALSE(duel.IsShow());
    EXPECT_EQ(duel.GoldBox().GetText(), "") << "the reset empties the gold box";
}

TEST_F(DuelTest, ATargetExactlyTwoThousandUnitsAwayKeepsTheChallenge) {
    Challenge();
    Mark();
    // The limit itself is still allowed; the challenge ends beyond it.
    rivalEntity->SetAvtPos(2000.0f, 0.0f, 0.0f);
    duel.OnDraw();
    // A later request as a marker: a cancel sent before it would have arrived first.
    Client().CS_PK_Avatar_Ready();
    ASSERT_EQ(Count(kReady, 1), 1u);
    EXPECT_EQ(Count(kCancel), 0u);
    EXPECT_TRUE(duel.IsShow());
}

TEST_F(DuelTest, TheOpponentsStakeShowsItsTooltipUnderTheMouse) {
    Challenge();
    struct_PK_Betting stake;
    stake.m_vecItem = {MakeItem(50, kRing2, 1000)};
    duel.OnOtherBet(stake);
    const GUIPoint cell = duel.OtherBets().GetCellPos(0);
    // The draw takes the mouse position from the gui's state, so no mouse event is needed.
    gui.m_State.mouseX = cell.x + 5;
    gui.m_State.mouseY = cell.y + 5;
    ASSERT_TRUE(duel.IsOnOtherBets(cell.x + 5, cell.y + 5));
    duel.OnDraw();
    // The tooltip reports the kind of item, not the raised id of the copy in the cell.
    EXPECT_EQ(main.Item().GetReportID(), kRing2);
}

}  // namespace
}  // namespace invtest
