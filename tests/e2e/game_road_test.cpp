// The game client program from its first screen to its exit, driven through the X server like a player:
// server selection, login, avatar selection, loading, the world, the exit window and back, against the test
// server's world on loopback and the demo data set.
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/game_road.h"
#include "tools/datagen/demo_ids.h"

namespace e2e {

namespace {

constexpr uint16_t kLogonRequest = 1002;
constexpr uint16_t kCreateAvatarRequest = 1003;
constexpr uint16_t kEnterSessionRequest = 1007;
constexpr uint16_t kLeaveSessionRequest = 1008;
constexpr uint16_t kAttackRequest = 2012;
constexpr uint16_t kRevivalRequest = 1009;
constexpr uint16_t kBornAgainRequest = 1011;

TEST_F(GameRoadTest, PlaysFromServerSelectionIntoTheWorldAndQuitsThroughTheExitWindow) {
    // The world's clock waits for the road until the other avatar has said its line (below).
    m_world->HoldClock(true);
    StartClient();
    const e2e::Picture selection = ServerSelection("01-server-selection");
    const e2e::Picture login = ToLogin(selection);

    TypeLogon();
    ASSERT_TRUE(Received(kLogonRequest, 1, "no logon reached the server"));
    const e2e::Picture firstSelection = NextScreen("03-avatar-selection", login);

    // The exit window stands over the own avatar, which the camera keeps in the middle and which may still
    // move: its buttons at their rows show it.
    const auto openExitWindow = [&](const std::string& name, const e2e::Picture& before) {
        EXPECT_FALSE(ShowsExitWindow(before)) << "an exit window before its key";
        m_x->Key("0");
        const e2e::Picture shown = Shot(name, ShowsExitWindow);
        EXPECT_TRUE(ShowsExitWindow(shown)) << "no exit window" << Saw(name);
        return shown;
    };

    // A new avatar before any other entry: the creation screen, the middle nation picked, a name typed and
    // OK; the avatar stands in the third slot and enters its start world, which is drawn.
    m_x->Click(Layout::kCreateX, Layout::kMenuY);
    const e2e::Picture nations = NextScreen("03a-avatar-creation", firstSelection);
    m_x->Click(kWidth / 2, Layout::kNationY);
    const auto nameWindow = [&](const e2e::Picture& p) {
        return ChangedShare(p, nations, Layout::kNameWindow) > 0.3;
    };
    const e2e::Picture naming = Shot("03b-name-window", nameWindow);
    ASSERT_TRUE(nameWindow(naming)) << "no name window over the picked nation" << Saw("03b-name-window");
    m_x->Type("Brannoc");
    m_x->Click(Layout::kNameOkX, Layout::kNameOkY);
    ASSERT_TRUE(Received(kCreateAvatarRequest, 1, "no creation request"));
    EXPECT_EQ(m_world->CreatedAvatars(), (std::vector<std::pair<std::int16_t, std::string>>{{3, "Brannoc"}}));
    const e2e::Picture three = NextScreen("03c-avatar-selection-three", naming);
    m_x->Click(Layout::kSlot3X, Layout::kSlotY);
    m_x->Click(Layout::BoardEnterX(3), Layout::kBoardEnterY);
    ASSERT_TRUE(Received(kEnterSessionRequest, 1, "the created avatar did not enter the world"));
    EXPECT_EQ(m_world->EnteredSlot(), 3);
    const e2e::Picture created = Steady("03d-created-avatar-in-world", [&](const e2e::Picture& p) {
        return ShowsWorld(p) && OwnPlateWidth(p) > 0;
    });
    EXPECT_TRUE(ShowsWorld(created)) << "no world around the created avatar"
                                     << Saw("03d-created-avatar-in-world");
    EXPECT_GT(OwnPlateWidth(created), 0)
        << "no name plate over the created avatar" << Saw("03d-created-avatar-in-world");

    // Back at the selection, the first avatar enters, and the road goes on with it.
    const e2e::Picture leaveCreated = openExitWindow("03e-exit-window", created);
    m_x->Click(Layout::kExitX, Layout::ExitRowY(2));
    ASSERT_TRUE(Received(kLeaveSessionRequest, 1, "the session was not left"));
    const e2e::Picture avatars = NextScreen("03f-avatar-selection-again", leaveCreated);
    m_x->Click(Layout::kSlotX, Layout::kSlotY);
    m_x->Click(Layout::BoardEnterX(), Layout::kBoardEnterY);
    const e2e::Picture loading =
        Shot("04-loading", [&](const e2e::Picture& p) { return IsScreen(p) && Differs(p, avatars); });
    EXPECT_TRUE(IsScreen(loading)) << Saw("04-loading");
    ASSERT_TRUE(Received(kEnterSessionRequest, 2, "the client did not enter the world"));
    // The world once it stands still, the own avatar's name plate over its head.
    const auto inWorld = [&](const e2e::Picture& p) {
        return ShowsWorld(p) && Differs(p, avatars) && OwnPlateWidth(p) > 0;
    };
    const e2e::Picture world = Steady("05-in-world", inWorld);
    EXPECT_TRUE(ShowsWorld(world)) << "no world" << Saw("05-in-world");
    EXPECT_TRUE(Differs(world, avatars)) << "the world looks like the avatar selection" << Saw("05-in-world");
    ASSERT_TRUE(m_world->InWorld());
    EntryDraughtStep();

    // The other avatar says its line on the world's second step: its balloon stands over its head for ten
    // seconds of the client's own time. The road takes the two steps once it looks, and the avatar stands
    // where the second left it, so however slowly the client draws, the balloon is there to see.
    m_world->Step();
    m_world->Step();
    m_world->HoldOtherAvatar(true);
    const e2e::Picture chat = Shot("06-chat-line", BalloonOverOther);
    EXPECT_TRUE(BalloonOverOther(chat))
        << "no chat balloon over the other avatar's head" << Saw("06-chat-line");
    m_world->HoldOtherAvatar(false);
    m_world->HoldClock(false);

    // The slime comes into scope on the world's third step, left of the own avatar and ahead of it; the
    // wolf has walked right of it and ahead since the entry.
    const auto bothMonsters = [](const e2e::Picture& p) {
        return FindPixels(p, kWorldView, IsSlime).count > 100 &&
               FindPixels(p, kWorldView, IsWolfFur).count > 100 &&
               FindPixels(p, kWorldView, IsWisp).count > 100;
    };
    const e2e::Picture monster = Shot("07-monster-in-scope", bothMonsters);
    const PixelSet slime = FindPixels(monster, kWorldView, IsSlime);
    const std::string monsters = Saw("07-monster-in-scope");
    EXPECT_GT(slime.count, 100) << "no slime on the screen" << monsters;
    EXPECT_LT(slime.CentreX(), kWidth / 2) << "the slime is not left of the own avatar" << monsters;
    const PixelSet wolf = FindPixels(monster, kWorldView, IsWolfFur);
    ASSERT_GT(wolf.count, 100) << "no wolf on the screen" << monsters;
    EXPECT_GT(wolf.CentreX(), kWidth / 2) << "the wolf is not right of the own avatar" << monsters;
    EXPECT_LT(wolf.CentreY(), kHeight / 2) << "the wolf is not ahead of the own avatar" << monsters;
    // The wisp hovers left of the start, its morph body in its own picture's teal.
    const PixelSet wisp = FindPixels(monster, kWorldView, IsWisp);
    EXPECT_GT(wisp.count, 100) << "no textured wisp on the screen" << monsters;
    EXPECT_LT(wisp.CentreX(), kWidth / 2) << "the wisp is not left of the own avatar" << monsters;

    // A click on the wolf makes it the target: its name plate shows its HP bar, full; the own avatar walks
    // up to it and strikes, the server answers with the wolf's lower HP and the bar is shorter.
    // The wolf paces; held, it stands where the click aimed at its picture finds it however slowly the
    // client draws, and paces on once the blow has come.
    m_world->HoldMonster(testserver::WorldScript::kWolfID, true);
    const e2e::Picture fight = Attack(IsWolfFur, "07a-wolf-targeted", kWorldView);
    const int full = HPBarLength(fight);
    ASSERT_GE(full, 90) << "no full HP bar over the targeted wolf" << Saw("07a-wolf-targeted");
    ASSERT_TRUE(Received(kAttackRequest, 1, "no blow reached the server"));
    m_world->HoldMonster(testserver::WorldScript::kWolfID, false);
    const auto shorter = [&](const e2e::Picture& p) {
        const int now = HPBarLength(p);
        return now > 0 && now < full - 10;
    };
    const e2e::Picture hit = Shot("07b-wolf-hit", shorter);
    EXPECT_TRUE(shorter(hit)) << "the wolf's HP bar is " << HPBarLength(hit) << " pixels after the blow, "
                              << full << " before" << Saw("07b-wolf-hit");
    EXPECT_LT(m_world->MonsterHP(testserver::WorldScript::kWolfID), demo::kWolfMaxHP);
    // A blow fells the own avatar, still fighting the wolf, which the camera keeps in the middle: it lies
    // down and fades, then asks to be born again and stands up at the start.
    const Area middle{kWidth / 2 - 60, kHeight / 2 - 150, 120, 200};
    const auto standing = [&](const e2e::Picture& p) {
        const PixelSet body = FindPixels(p, middle, IsSolidCloth);
        return body.count > 600 && body.top < kHeight / 2 - 60;
    };
    ASSERT_TRUE(standing(hit)) << "the own avatar is not standing before the blow" << Saw("07b-wolf-hit");
    m_world->StrikeOwnAvatar();
    const e2e::Picture down = Shot("07c-struck-down", [&](const e2e::Picture& p) { return !standing(p); });
    EXPECT_FALSE(standing(down)) << "the struck avatar still stands" << Saw("07c-struck-down");
    ASSERT_TRUE(Received(kRevivalRequest, 1, "no revival request"));
    ASSERT_TRUE(Received(kBornAgainRequest, 1, "the world was not entered again"));
    // Standing comes first; the world's things come back with the scope the re-entry asks for.
    const e2e::Picture revived = Shot("07d-standing-again", [&](const e2e::Picture& p) {
        return standing(p) && FindPixels(p, kWorldView, IsWisp).count > 100;
    });
    EXPECT_TRUE(standing(revived)) << "the revived avatar does not stand" << Saw("07d-standing-again");
    // Where the revival put it, the start: the wisp hovers in view again, left of it.
    const PixelSet wispAgain = FindPixels(revived, kWorldView, IsWisp);
    EXPECT_GT(wispAgain.count, 100) << "the revived avatar is not back at the start"
                                    << Saw("07d-standing-again");
    EXPECT_LT(wispAgain.CentreX(), kWidth / 2) << Saw("07d-standing-again");
    // To the market ground and back: the steps that follow start from the world as it shows once back.
    const e2e::Picture up = PortalStep(revived);
    ItemBagStep(up);
    ChatStep(chat);
    SkillBookStep(up);
    CharacterPageStep(up);
    InventoryWareHouseStep(up);
    ChatHistoryStep();
    // What lies on the ground and a draught of the bag, at the start; the merchant buys the picked-up potion.
    PickupStep();
    PotionUseStep();
    StoreStep(up);
    PartyFriendStep(up);
    QuickSlotStep(up);
    RepairStep(up);
    RepairScrollStep(up);
    // Another player's stand and the NPCs' services, while the own avatar still stands at the start with
    // the merchant and the chieftain in view: each leaves the
    // own avatar where it stands, its windows closed.
    OtherStandStep(up);
    RefineStep(up);
    LotteryStep(up);
    TreasureStep(up);
    NameChangeStep(up);
    GuildStep(up);
    NpcBuffStep(up);
    HelpStep(up);
    QuestStep(up);
    QuizStep(up);
    MinimapStep();
    OwnStandStep(up);
    // The barter gives the bag's draught stack away: the steps that use it come before.
    BarterStep();
    // The won duel leaves the own avatar in its win state until it moves again: the steps that need it
    // idle (the stand's seat) come before.
    DuelStep();
    DuelChallengeStep();
    // The fights with the village's other monsters take the own avatar away from the start: they come last.
    VillageMonstersStep();

    // Back to the avatar selection; the second avatar enters, and the plate over the own avatar names it.
    const e2e::Picture toAvatars = openExitWindow("08-exit-window", up);
    m_x->Click(Layout::kExitX, Layout::ExitRowY(2));
    ASSERT_TRUE(Received(kLeaveSessionRequest, 2, "the session was not left"));
    NextScreen("09-avatar-selection-again", toAvatars);
    m_x->Click(Layout::kSlot2X, Layout::kSlotY);
    m_x->Click(Layout::BoardEnterX(2), Layout::kBoardEnterY);
    ASSERT_TRUE(Received(kEnterSessionRequest, 3, "the second avatar did not enter the world"));
    const e2e::Picture second = Steady("10-second-avatar-in-world", [&](const e2e::Picture& p) {
        return ShowsWorld(p) && OwnPlateWidth(p) > 0;
    });
    const int firstPlate = OwnPlateWidth(world);
    ASSERT_GT(firstPlate, 0) << "no name plate over the first avatar" << Saw("05-in-world");
    const int secondPlate = OwnPlateWidth(second);
    EXPECT_GT(secondPlate, 0) << "no name plate over the second avatar" << Saw("10-second-avatar-in-world");
    EXPECT_LT(secondPlate, firstPlate - 4)
        << "the plate still names the first avatar (\"Aldric\", not \"Sefa\")"
        << Saw("10-second-avatar-in-world");

    const e2e::Picture exitWindow = openExitWindow("11-exit-window", second);
    m_x->Click(Layout::kExitX, Layout::ExitRowY(1));
    ASSERT_TRUE(Received(kLeaveSessionRequest, 3, "the session was not left"));
    const e2e::Picture again = ServerSelection("12-server-selection-again");
    EXPECT_TRUE(Differs(again, exitWindow)) << Saw("12-server-selection-again");

    m_x->Click(Layout::kSelExitX, Layout::kSelExitY);
    // The exit flag ends the program with 0; a quit message would give 1.
    EXPECT_EQ(m_client.WaitForExit(60s), 0);
    CheckLogs();
}

TEST_F(GameRoadTest, ShowsTheConnectionFailureWhenTheServerIsGoneAndLogsOnOnceItIsBack) {
    StartClient();
    const e2e::Picture selection = ServerSelection("01-server-selection");
    const e2e::Picture login = ToLogin(selection);

    const uint16_t port = m_port;
    StopServer();
    TypeLogon();
    const e2e::Picture failure = NextScreen("03-connection-failure", login);
    // The message box is drawn over the login panel: where they overlap its frame shows, blended over the
    // panel, and none of the panel's own colour is left.
    EXPECT_LT(PanelShare(failure, Layout::kBoxOverLogin), 0.05)
        << "the login panel covers the message box" << Saw("03-connection-failure");
    EXPECT_GT(ArtShare(failure, Layout::kBoxOverLogin, BoxOverPanel()), 0.5)
        << "no message box over the panel" << Saw("03-connection-failure");

    // The message box closes with its OK button and the login screen takes the next try.
    m_x->Click(Layout::kBoxOkX, Layout::kBoxOkY);
    const e2e::Picture back = NextScreen("04-login-again", failure);
    EXPECT_GT(PanelShare(back, Layout::kLoginPanel), kPanelShown)
        << "not the login screen" << Saw("04-login-again");
    StartServer(port);
    // A try that still met the old connection's end shows the failure again: it is closed and tried anew.
    bool loggedOn = false;
    for (int attempt = 0; attempt < 3 && !loggedOn; ++attempt) {
        if (attempt > 0) m_x->Click(Layout::kBoxOkX, Layout::kBoxOkY);
        TypeLogon();
        loggedOn = Until([&] { return m_server->WaitForReceived(kLogonRequest, 1, 0ms); }, Patience{12s, 36});
    }
    ASSERT_TRUE(loggedOn) << "no logon after the server came back";
    NextScreen("05-avatar-selection", back);

    // The connection the server's stop ended was lost, and is logged so.
    CheckLogs(false);
}

}  // namespace

}  // namespace e2e
