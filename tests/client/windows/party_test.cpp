#include "client/windows/community/party.h"

#include <gtest/gtest.h>

#include "client/windows/character/avatar_formulas.h"
#include "tests/client/windows/community_fixture.h"
#include "tests/support/checked_access.h"

namespace communitytest {
namespace {

using Texts = std::vector<std::string>;
using privtest::Msg;

class PartyTest : public CommunityTest {
protected:
    void SetUp() override {
        CommunityTest::SetUp();
        party.Create();
        Mark();
    }
    std::vector<std::string> PartyRequests(size_t count = 0) { return Requests(5001, 5004, count); }
    /// Frames of the window as the manager draws it, with the frame step given.
    void Frames(int count, float seconds) {
        frame.m_fFrameStep = seconds;
        for (int i = 0; i < count; ++i) party.OnDraw();
    }
    std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (int32_t i = 0; i < CParty::kSlots; ++i)
            names.push_back(party.Slot(i).occupied ? static_cast<const char*>(party.Slot(i).member.m_strName)
                                                   : "-");
        return names;
    }
    void Join(std::vector<CPartyMember> members) { party.SetMemberList(members); }

    CParty& party = *main.WindowOf<CParty>();
};

TEST_F(PartyTest, InvitationsAreAskedInTheWindowsOwnBoxAndDeclinedWhenUnanswered) {
    // An inviter out of view is declined at once; nothing opens.
    party.OnInvite(99);
    EXPECT_EQ(PartyRequests(1), Texts{"CS_Response_Make_Party(inviterID=99, accept=false)"});
    EXPECT_FALSE(party.IsShow());

    PutInView(15, "Bram");
    PutInView(16, "Cade");
    Mark();
    party.OnInvite(15);
    EXPECT_TRUE(party.IsShow());
    EXPECT_TRUE(party.IsAsking(CParty::kAskInvite));
    EXPECT_FALSE(party.WasOpen());
    EXPECT_EQ(party.m_QuestBox.m_Text.m_strText, "Bram  sends you a party invitation.");
    // A second invitation while the first waits is neither stored nor answered.
    party.OnInvite(16);
    EXPECT_EQ(party.InviterID(), 15);
    // The window refuses to close while it asks.
    EXPECT_FALSE(party.Close(false));
    Frames(19, 0.5f);
    EXPECT_TRUE(PartyRequests().empty());
    Frames(1, 0.5f);
    EXPECT_EQ(PartyRequests(1), Texts{"CS_Response_Make_Party(inviterID=15, accept=false)"});
    EXPECT_FALSE(party.IsShow());
    EXPECT_FALSE(party.m_QuestBox.IsShow());

    // Accepted with the first button: the answer goes out and the window stays.
    Mark();
    party.OnInvite(16);
    const CLogInButton& ok = party.m_QuestBox.m_MsgBox.m_Button[0];
    const int32_t x = static_cast<int32_t>((ok.m_Rect.left + ok.m_Rect.right) / 2);
    const int32_t y = static_cast<int32_t>((ok.m_Rect.top + ok.m_Rect.bottom) / 2);
    EXPECT_TRUE(party.LButtonUp(x, y));
    EXPECT_EQ(PartyRequests(1), Texts{"CS_Response_Make_Party(inviterID=16, accept=true)"});
    EXPECT_TRUE(party.IsShow());
}

TEST_F(PartyTest, JoinListsFillFreeSlotsOnlyAndLeavingGoesByID) {
    struct Case {
        size_t entries;
        Texts names;
        int32_t height;
    };
    const Case cases[] = {
        {3, {"Orla", "Ara", "Bram", "-", "-", "-"}, 25 + 4 * 23},
        // Only six places: the rest of a longer list is dropped.
        {8, {"Orla", "Ara", "Bram", "Cade", "Dun", "Eve"}, 25 + 7 * 23},
    };
    const char* names[] = {"Orla", "Ara", "Bram", "Cade", "Dun", "Eve", "Finn", "Gus"};
    for (const Case& c : cases) {
        party.ClearParty();
        host.chat.clear();
        std::vector<CPartyMember> list;
        for (size_t i = 0; i < c.entries; ++i)
            list.push_back(Member(static_cast<uint32_t>(i + 42), names[i]));
        Join(list);
        EXPECT_EQ(Names(), c.names) << c.entries;
        EXPECT_EQ(party.Height(), c.height) << c.entries;
        EXPECT_EQ(party.Y(), 768 - (104 + c.height)) << c.entries;
        EXPECT_TRUE(party.IsShow());
        EXPECT_EQ(Chat(8), Texts{"You have joined the party."});
    }
    // A full party takes no one, but the joining is still told.
    host.chat.clear();
    CPartyMember extra = Member(90, "Hal");
    party.AddMember(extra);
    EXPECT_EQ(Names()[5], "Eve");
    EXPECT_FALSE(party.IfMyPartyMember(90));
    EXPECT_EQ(Chat(8), Texts{"Hal has joined the party."});
    host.chat.clear();
    // An unknown id leaves no one: before, its "NULL" name matched a free slot.
    party.OnMemberLeave(1234);
    EXPECT_EQ(party.GetMemberCount(), 6);
    EXPECT_TRUE(host.chat.empty());
    party.OnMemberLeave(44);
    EXPECT_EQ(Names(), (Texts{"Orla", "Ara", "-", "Cade", "Dun", "Eve"}));
    EXPECT_EQ(Chat(8), Texts{"Bram has left the party."});
    // The free slot is the first a newcomer takes; an occupied slot keeps its member against a join list.
    party.AddMember(extra);
    EXPECT_EQ(testsupport::Nth(Names(), 2), "Hal");
    EXPECT_EQ(testsupport::Last(Chat(8)), "Hal has joined the party.");
    EXPECT_EQ(party.GetMemberName(90), CString("Hal"));
    EXPECT_EQ(party.GetMemberName(4444), CString("NULL"));
    EXPECT_TRUE(party.IsMemberName("Hal"));
    EXPECT_FALSE(party.IsMemberName("NULL"));
    EXPECT_EQ(party.GetMySlot(), 0);
}

TEST_F(PartyTest, ServerMessagesReachThePartyThroughItsFamily) {
    std::vector<CPartyMember> list{Member(42, "Orla"), Member(15, "Bram")};
    Apply({Msg(11004, list), Msg(11008, int32_t{15}, 70.0f, 120.0f), Msg(11007, int32_t{15}, int16_t{11}),
           Msg(11011, int32_t{15}, int16_t{3}), Msg(11008, int32_t{77}, 1.0f, 2.0f)});
    EXPECT_EQ(party.GetMemberCount(), 2);
    EXPECT_FLOAT_EQ(party.Slot(1).member.m_fHP, 70.0f);
    EXPECT_FLOAT_EQ(party.Slot(1).member.m_fMaxHP, 120.0f);
    EXPECT_EQ(party.Slot(1).member.m_nLevel, 11);
    EXPECT_EQ(party.Slot(1).member.m_nZoneID, 3);
    EXPECT_EQ(Chat(8), (Texts{"You have joined the party.", "Bram has reached level 11."}));
    EXPECT_TRUE(main.Families().Party().IfMyPartyMember(15));
    // The setters answer 3 for an id in no slot and change nothing.
    EXPECT_EQ(party.SetHP(77, 1.0f, 2.0f), CParty::kNoMember);
    EXPECT_EQ(party.SetZone(15, 4), 0);
    Apply({Msg(11002, int32_t{15})});
    EXPECT_EQ(party.GetMemberCount(), 1);
    Apply({testserver::BuildMessage(11003, [](CNTPacket&) {})});
    EXPECT_FALSE(party.IsInParty());
    EXPECT_FALSE(party.IsShow());
}

TEST_F(PartyTest, ResultCodesCloseAndAreShown) {
    struct Case {
        int32_t code;
        bool wasOpen;
        bool inPartyAfter;
        bool shownAfter;
        const char* text;
    };
    const Case cases[] = {
        // Cleared: the open window stays open and draws nothing.
        {1, false, false, true, "An exception has occurred.  Please relog."},
        {2, true, false, true, "An exception has occurred.  Please relog your character."},
        {102, false, true, false, "Your invitation has been declined."},
        {103, true, true, true, "You cannot invite anymore players due to the party cap."},
        {105, false, true, false, "That player is rejecting party invitations automatically."},
        {99, false, true, true, nullptr},
        // The ends of the range that closes a window the question did not open.
        {100, false, true, false, nullptr},
        {106, false, true, true, nullptr},
    };
    for (const Case& c : cases) {
        party.m_QuestBox.Close();
        party.Close(false);
        party.ClearParty();
        Join({Member(42, "Orla"), Member(15, "Bram")});
        if (c.wasOpen) party.AskLeave();
        party.m_QuestBox.Close();
        box.Close();
        party.OnPartyResult(c.code);
        EXPECT_EQ(party.IsInParty(), c.inPartyAfter) << c.code;
        EXPECT_EQ(party.IsShow(), c.shownAfter) << c.code;
        if (c.text) {
            EXPECT_EQ(box.GetText(), c.text) << c.code;
        }
    }
}

TEST_F(PartyTest, LeavingIsAskedAndOnlyTheServerEndsTheParty) {
    Join({Member(42, "Orla"), Member(15, "Bram")});
    const int32_t x = static_cast<int32_t>(party.m_LeaveButton.m_Rect.left) + 3;
    const int32_t y = static_cast<int32_t>(party.m_LeaveButton.m_Rect.top) + 3;
    EXPECT_TRUE(party.LButtonUp(x, y));
    EXPECT_TRUE(party.IsAsking(CParty::kAskLeave));
    // While the question is open a click elsewhere on the window does nothing.
    const int32_t cx = static_cast<int32_t>(party.m_CloseButton.m_Rect.left) + 3;
    const int32_t cy = static_cast<int32_t>(party.m_CloseButton.m_Rect.top) + 3;
    EXPECT_FALSE(party.LButtonUp(cx, cy));
    EXPECT_TRUE(party.IsShow());
    const CLogInButton& ok = party.m_QuestBox.m_MsgBox.m_Button[0];
    EXPECT_TRUE(party.LButtonUp(static_cast<int32_t>((ok.m_Rect.left + ok.m_Rect.right) / 2),
                                static_cast<int32_t>((ok.m_Rect.top + ok.m_Rect.bottom) / 2)));
    EXPECT_EQ(PartyRequests(1), Texts{"CS_Breakwith_Party()"});
    EXPECT_TRUE(party.IsInParty());
    // No question: the close button closes.
    EXPECT_TRUE(party.LButtonUp(cx, cy));
    EXPECT_FALSE(party.IsShow());
}

TEST_F(PartyTest, GaugeEstimatesFollowTheMembersActionState) {
    PutInView(15, "Bram", 101001);
    PutInView(16, "Cade", 113001);
    PutInView(17, "Dun", 102001);
    Join({Member(42, "Orla", 1.0f, 2.0f), Member(15, "Bram"), Member(16, "Cade"), Member(17, "Dun"),
          Member(18, "Eve")});
    party.UpdateGauges(1.0f);
    const float step = GetHPRecoveryRate(10);
    EXPECT_FLOAT_EQ(party.Slot(1).member.m_fHP, 50.0f + step);
    // Resting members recover twice as fast.
    EXPECT_FLOAT_EQ(party.Slot(2).member.m_fHP, 50.0f + 2 * step);
    // Walking, or out of view: unchanged until the server reports.
    EXPECT_FLOAT_EQ(party.Slot(3).member.m_fHP, 50.0f);
    EXPECT_FLOAT_EQ(party.Slot(4).member.m_fHP, 50.0f);
    // The own line shows the own values, whatever the server sent for it.
    IAvatarInfoWnd& info = main.Families().AvatarInfo();
    EXPECT_FLOAT_EQ(party.Slot(0).member.m_fHP, info.GetHP());
    EXPECT_FLOAT_EQ(party.Slot(0).member.m_fMaxHP, info.GetMaxHP());
    // Never past the maximum.
    party.UpdateGauges(1000.0f);
    EXPECT_FLOAT_EQ(party.Slot(2).member.m_fHP, 100.0f);
    EXPECT_FLOAT_EQ(party.Slot(2).member.m_fMP, 40.0f);
}

TEST_F(PartyTest, EachActionStateOfAMemberGivesItsRecoveryFactorForHpAndMp) {
    struct Case {
        int32_t state;
        float factor;
    };
    // Standing idle once, both resting states twice; the states beside them, and their second forms,
    // recover nothing.
    const Case cases[] = {{101001, 1}, {113001, 2}, {113002, 2}, {101002, 0}, {101000, 0}, {113000, 0},
                          {113003, 0}, {1001, 0},   {13001, 0},  {13002, 0},  {102001, 0}, {201001, 0}};
    const float hpStep = GetHPRecoveryRate(10), mpStep = GetMPRecoveryRate(10);
    // Half a second at twice the rate stays below the maxima (100 HP, 40 MP): no estimate is cut off.
    ASSERT_TRUE(hpStep > 0.0f && hpStep < 50.0f) << hpStep;
    ASSERT_TRUE(mpStep > 0.0f && mpStep < 20.0f) << mpStep;
    uint32_t id = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        party.ClearParty();
        PutInView(++id, "Bram", c.state);
        Join({Member(42, "Orla"), Member(id, "Bram")});
        party.UpdateGauges(0.5f);
        EXPECT_FLOAT_EQ(party.Slot(1).member.m_fHP, 50.0f + hpStep * 0.5f * c.factor);
        EXPECT_FLOAT_EQ(party.Slot(1).member.m_fMP, 20.0f + mpStep * 0.5f * c.factor);
    }
}

}  // namespace
}  // namespace communitytest
