/*
 * Drives the guild window for founding and disbanding against a scripted server and checks what
 * the player sees, what changes locally and what is sent. OpenMode picks the task, true for
 * founding and false for disbanding; Type then fills the boxes and OnConfirm runs the checks and
 * the request. The server's answer has to be scripted before OnConfirm, because the tests read the
 * message box, the guild and the player's record as soon as it returns. The fixture starts the
 * player at level 50 with 250000 gold, the least that founding accepts, so a test only has to
 * spoil the value it is about.
 */
#include "client/windows/community/guild_create.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "client/base/key_state.h"
#include "client/gui/console_input.h"
#include "client/windows/community/guild.h"
#include "client/windows/items/item_window_proc.h"
#include "netlib/priv_data.h"
#include "platform/win_messages.h"
#include "tests/client/windows/community_fixture.h"
#include "tests/support/fake_clock.h"

namespace communitytest {
namespace {

using namespace std::chrono_literals;

class GuildCreateTest : public CommunityTest {
protected:
    void SetUp() override {
        CommunityTest::SetUp();
        create.Create();
        guild.Create();
        Own().SetLevel(50);
        Own().SetGold(250000);
    }
    // TakeInput is not told which box it fills, so the focus has to be set first. Any focus other
    // than kName goes to the password box.
    void Type(CGuildCreate::Focus focus, const std::string& text) {
        if (focus == CGuildCreate::kName)
            create.FocusName();
        else
            create.FocusPassword();
        create.TakeInput(text);
    }
    void Mark() { CommunityTest::Mark(); }
    // Call this before OnConfirm. The reply carries guild id 42 and gold 1000 even when the status
    // is a refusal, so a window that applied a refused reply would show up as a changed balance.
    // kNever scripts silence instead of a reply.
    void AnswerCreate(uint32_t status) {
        if (status == kNever) {
            ScriptNoReply(5201);
            return;
        }
        CSRequest<5201> reply;
        reply.status = status;
        reply.guildID = 42;
        reply.gold = 1000;
        ScriptReply(reply);
    }
    size_t Sent(uint16_t type) { return Requests(type, type).size(); }

    // Both references are bound while the fixture is constructed, before SetUp calls Create on the
    // windows.
    CGuildCreate& create = *main.WindowOf<CGuildCreate>();
    CGuild& guild = *main.WindowOf<CGuild>();
};

TEST_F(GuildCreateTest, CreationChecksComeBeforeTheRequest) {
    struct Case {
        const char* name;
        const char* password;
        int16_t level;
        uint64_t gold;
        const char* refusal;
    };
    // Every row breaks a single rule, except the second: with name and password both empty, the
    // message about the name shows that the name is checked first. The values sit at the limits:
    // three password bytes against four, level 49 against 50, gold 249999 against 250000.
    const Case cases[] = {
        {"", "abcd", 50, 250000, "Enter the name of your guild."},
        {"", "", 50, 250000, "Enter the name of your guild."},
        {"Oakhall", "", 50, 250000, "Enter password"},
        {"Oakhall", "abc", 50, 250000, "You must type in the correct password."},
        {"Oakhall", "abcd", 49, 250000, "You must be of at least 50 level in order to create a guild."},
        {"Oakhall", "abcd", 50, 249999, "Not enough Dien to create a guild."},
        // A 17th byte empties the name; 15 and 16 bytes go on to the level.
        {"Seventeen-letters", "abcd", 50, 250000, "Enter the name of your guild."},
        {"Sixteen-letters!", "abcd", 49, 250000,
         "You must be of at least 50 level in order to create a guild."},
        {"Fifteen-letters", "abcd", 49, 250000,
         "You must be of at least 50 level in order to create a guild."},
        // Level 51 goes on to the gold, as 50 does.
        {"Oakhall", "abcd", 51, 249999, "Not enough Dien to create a guild."},
    };
    for (const Case& c : cases) {
        create.OpenMode(true, -1);
        Own().SetLevel(c.level);
        Own().SetGold(c.gold);
        Type(CGuildCreate::kName, c.name);
        Type(CGuildCreate::kPassword, c.password);
        create.OnConfirm();
        EXPECT_EQ(box.GetText(), c.refusal) << c.name << " " << c.password;
        // A local refusal leaves the window open, so the player can correct the entry.
        EXPECT_TRUE(create.IsShow());
        create.Close(false);
    }
    // Counted once after the loop, so it covers every row: no refusal let a request through.
    EXPECT_EQ(Sent(5201), 0u);
}

TEST_F(GuildCreateTest, ResultsAndThePasswordGoneAfterCloseAndAfterTheRequest) {
    // Only a taken name (121) keeps the window open, where another name can be tried; the other
    // answers close it.
    struct Case {
        uint32_t answer;
        bool staysOpen;
        bool founded;
        const char* text;
    };
    // No answer last: the connection gives up after it.
    const Case cases[] = {
        {121, true, false, "That name is already in use."},
        {122, false, false, "Incorrect password"},
        {10, false, false, "You're not authorized for that action."},
        {0, false, true, "The guild has been created"},
        {kNever, false, false, "SERVER ERROR"},
    };
    for (const Case& c : cases) {
        // The row answered with 0 leaves a known guild, guild id 42 and 1000 gold behind. The row
        // after it expects no guild and 250000 gold, so all three are put back for each row.
        guild.ClearGuild();
        OwnRecord().SetGuildID(0);
        Own().SetGold(250000);
        create.OpenMode(true, -1);
        Type(CGuildCreate::kName, "Oakhall");
        Type(CGuildCreate::kPassword, "abcd");
        AnswerCreate(c.answer);
        create.OnConfirm();
        EXPECT_EQ(box.GetText(), c.text) << c.answer;
        EXPECT_EQ(create.IsShow(), c.staysOpen) << c.answer;
        // This holds for 121 too: the window stays open, but the password has to be typed again.
        EXPECT_FALSE(create.HoldsPassword()) << c.answer;
        EXPECT_EQ(guild.IsKnown(), c.founded) << c.answer;
        if (c.founded) {
            EXPECT_TRUE(guild.IsMaster());
            ASSERT_EQ(guild.Members().size(), 1u);
            EXPECT_TRUE(guild.Members()[0].m_bOnline);
            EXPECT_EQ(OwnRecord().GetGuildID(), 42);
            EXPECT_EQ(OwnRecord().GetGuildName(), CString("Oakhall"));
            // The balance is the figure from the reply, not one worked out from the 250000 held
            // before.
            EXPECT_EQ(Own().GetGold(), 1000u);
            EXPECT_EQ(guild.Info().m_strNotice, CString("Congratulations!  Your guild has been born!"));
        } else {
            // The refusals also carried gold 1000, so an unchanged 250000 shows that the figure
            // counts only on success.
            EXPECT_EQ(Own().GetGold(), 250000u) << c.answer;
        }
        create.Close(false);
    }
    // A confirm after closing sends nothing: the password went with the window.
    create.OpenMode(false, -1);
    Type(CGuildCreate::kPassword, "wxyz");
    create.Close(false);
    EXPECT_FALSE(create.HoldsPassword()) << "wiped when the window closes";
    create.OpenMode(false, -1);
    create.OnConfirm();
    // When disbanding, an empty password gets the message that founding gives for one that is too
    // short, not "Enter password".
    EXPECT_EQ(box.GetText(), "You must type in the correct password.");
}

TEST_F(GuildCreateTest, ANewGuildIsDatedByThePlayersClockAndTheRequestCarriesNameAndPassword) {
    testsupport::ManualClock clock;
    testsupport::ScopedClock clockScope{clock};
    clock.SetUtcTime(2025, 3, 4, 10, 20, 30);
    // The offset puts the player's clock an hour ahead of UTC: 10:20:30 becomes 11:20:30, the time
    // expected in both dates below.
    clock.SetUtcOffsetMinutes(60);
    create.OpenMode(true, -1);
    Type(CGuildCreate::kName, "Oakhall");
    Type(CGuildCreate::kPassword, "abcd");
    AnswerCreate(0);
    Mark();
    create.OnConfirm();
    ASSERT_TRUE(guild.IsKnown());
    const COLEDateTime founded(2025, 3, 4, 11, 20, 30);
    EXPECT_EQ(guild.Info().m_CreateDate, founded);
    EXPECT_EQ(guild.Info().m_NoticeDate, founded);
    EXPECT_EQ(guild.Info().m_CreateDate.GetStatus(), COLEDateTime::valid);
    std::vector<testserver::ClientMessage> sent;
    // The server may have received other messages as well, so only the founding requests are kept
    // before one is decoded.
    for (const testserver::ClientMessage& m : server.GetReceived())
        if (m.type == 5201) sent.push_back(m);
    ASSERT_EQ(sent.size(), 1u);
    CSRequest<5201> request;
    ASSERT_TRUE(testserver::ReadClientRequest(sent[0], request));
    EXPECT_EQ(request.guildName, CString("Oakhall"));
    // The password travels in the request's text field.
    EXPECT_EQ(request.text, CString("abcd"));
}

TEST_F(GuildCreateTest, TabMovesTheKeyboardBetweenTheBoxesAndIsNoHotKeyMeanwhile) {
    CConsoleInput line;
    gui.input = &line;
    CKeyState keys;
    main.SetKeyState(&keys);
    // The hot keys ask the windows' one list of text fields, as the application's do.
    struct TypingActions : CStandInServices {
        // A local struct cannot reach the fixture's members, so it holds its own reference to the
        // main window.
        GUI_MainGame& main;
        TypingActions(StandInLog& log, GUI_MainGame& m) : CStandInServices(log), main(m) {}
        bool IsTextInputActive() override { return CItemWindowProc(main).IsTextInputActive(); }
        bool IsEditInputActive() override { return CItemWindowProc(main).IsEditInputActive(); }
    } actions(main.Log(), main);
    IHotKeyActions& previous = main.HotKeyActions();
    main.SetHotKeyActions(&actions);
    // One Tab press taken through a frame. The hot keys run before the window draws, so a Tab that
    // still counted as a hot key would open the skill list here.
    const auto tab = [&] {
        keys.OnKeyDown(VK_TAB);
        keys.NextFrame();
        main.Keyboard().Process();
        create.OnDraw();
    };
    create.OpenMode(true, -1);
    create.FocusName();
    line.SetString("Oak");
    tab();
    EXPECT_EQ(create.GetFocus(), CGuildCreate::kPassword);
    // The text was only in the input line, so the name box must have kept it when the keyboard
    // moved on.
    EXPECT_EQ(create.Name(), "Oak");
    EXPECT_EQ(std::string(line.GetInputText()), "") << "the box that takes the keyboard starts empty";
    EXPECT_FALSE(main.IsShown(WINDOW_SKILLPOPLIST)) << "Tab opened the skill list";
    tab();
    EXPECT_EQ(create.GetFocus(), CGuildCreate::kName);
    // Disbanding has the password box alone: Tab leaves the keyboard there.
    create.Close(false);
    create.OpenMode(false, -1);
    create.FocusPassword();
    tab();
    EXPECT_EQ(create.GetFocus(), CGuildCreate::kPassword);
    create.Close(false);
    // The actions, the key state and the input line are locals of this test, while the fixture
    // outlives it. All three pointers are put back before the locals go.
    main.SetHotKeyActions(&previous);
    main.SetKeyState(nullptr);
    gui.input = nullptr;
}

TEST_F(GuildCreateTest, EveryAnswerToADisbandEndsTheWindowItsWay) {
    struct Case {
        uint32_t answer;
        bool disbanded;
        const char* text;
    };
    const Case cases[] = {
        {0, true, "The guild has been disbanded."},
        {122, false, "Incorrect password"},
        {123, false, "You must remove all guild members before disbanding."},
        {10, false, "You're not authorized for that action."},
        {kNever, false, "SERVER ERROR"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // Informs the guild afresh for each row, since the first row disbands it. Orla is master
        // and sole member.
        InformGuild(guild, "Orla", {"Orla"});
        ASSERT_TRUE(guild.IsMaster());
        ScriptAnswer<5202>(c.answer);
        create.OpenMode(false, -1);
        Type(CGuildCreate::kPassword, "wxyz");
        create.OnConfirm();
        EXPECT_EQ(box.GetText(), c.text);
        // A wrong password closes the window here as well; no answer to a disband keeps it open.
        EXPECT_FALSE(create.IsShow());
        EXPECT_EQ(guild.IsKnown(), !c.disbanded);
        EXPECT_EQ(OwnRecord().GetGuildID(), c.disbanded ? 0 : 42);
    }
}

TEST_F(GuildCreateTest, TheWindowOpensWithoutTheExitWindowAndItsCancelEmptiesTheLine) {
    CConsoleInput line;
    gui.input = &line;
    // While the exit window is shown, OpenMode must leave this window closed.
    main.StandIn(WINDOW_EXIT)->m_bShow = true;
    create.OpenMode(true, -1);
    EXPECT_FALSE(create.IsShow());
    main.StandIn(WINDOW_EXIT)->m_bShow = false;
    // Tells whether the window is in the menu order, which has to follow its opening and closing.
    const auto listed = [&] {
        const std::vector<int32_t> order = main.MenuProc().Order();
        return std::find(order.begin(), order.end(), WINDOW_GUILDCREATE) != order.end();
    };
    struct Case {
        bool create;
        const char* confirm;
    };
    for (const Case& c : {Case{true, "Create"}, Case{false, "Disband"}}) {
        create.OpenMode(c.create, -1);
        ASSERT_TRUE(create.IsShow());
        EXPECT_TRUE(listed());
        EXPECT_EQ(create.m_ConfirmButton.m_Label.GetText(), c.confirm);
        create.FocusPassword();
        line.SetString("wxy");
        // The position is the button's corner, so two pixels in each direction land the click
        // inside it.
        const GUIPoint cancel = create.m_CancelButton.GetRectPos();
        create.OnLButtonUp(cancel.x + 2, cancel.y + 2);
        EXPECT_FALSE(create.IsShow()) << c.confirm;
        EXPECT_FALSE(listed()) << c.confirm;
        EXPECT_EQ(std::string(line.GetInputText()), "") << "the typed password leaves the line too";
    }
    gui.input = nullptr;
}

TEST_F(GuildCreateTest, ANameOfSixteenBytesIsKeptAndDisbandingHasNoNameBox) {
    create.OpenMode(true, -1);
    Type(CGuildCreate::kName, "Sixteen-letters!");
    EXPECT_EQ(create.Name(), "Sixteen-letters!");
    // The name box lies 80 rows below the corner, 20 columns in.
    const GUIPoint o = create.Origin();
    // Typing left the focus on the name box. Closing and reopening drops it, so the click alone
    // has to bring it back.
    create.Close(false);
    create.OpenMode(true, -1);
    // Five pixels inside the box: 20 + 5 across and 80 + 5 down from the window's corner.
    create.OnLButtonUp(o.x + 25, o.y + 85);
    EXPECT_EQ(create.GetFocus(), CGuildCreate::kName);
    create.Close(false);
    create.OpenMode(false, -1);
    create.OnLButtonUp(o.x + 25, o.y + 85);
    // The same point takes no focus when disbanding.
    EXPECT_EQ(create.GetFocus(), CGuildCreate::kNone);
}

TEST_F(GuildCreateTest, TheBodyFollowsTheInterfaceBlendSetting) {
    using Frames = std::vector<std::string>;
    for (const bool creating : {true, false}) {
        create.OpenMode(creating, -1);
        for (const bool blend : {true, false}) {
            SCOPED_TRACE(std::string(creating ? "create" : "disband") +
                         (blend ? ", blended" : ", not blended"));
            // The setting changes while the window stays open, so each draw has to read it anew.
            settings.m_bInterfaceBlend = blend;
            create.OnDraw();
            // Blended the body lies at its alpha under the unblended picture; without the blend it stands
            // alone, opaque.
            const Frames want =
                blend ? Frames{"guild_create.shd", "guild_create_noblend.shd"} : Frames{"guild_create.shd"};
            // The unblended pass expects one picture after the blended pass drew two, so the
            // record must hold the latest draw alone.
            EXPECT_EQ(create.DrawnFrames().Textures(), want);
            EXPECT_EQ(create.DrawnFrames().blended, blend);
        }
        create.Close(false);
    }
}

}  // namespace
}  // namespace communitytest
