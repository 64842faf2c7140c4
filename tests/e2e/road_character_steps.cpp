// The road's character and combat windows: the attack on a creature, the skill book and the skill bar, the
// character page, the duels and the minimap.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/game_road.h"
#include "tools/datagen/demo_ids.h"

namespace e2e {

namespace {

// Where the duel shows itself: the bet page left of the inventory, the question in the message box, and
// the win banner's magenta, drawn whole at its full size, over the middle.
constexpr Area kBetPage{ItemsLayout::kInvLeft - 223, ItemsLayout::kTop, 223, 412};
bool WinBannerShown(const e2e::Picture& p) {
    const auto isWinBanner = [](int r, int g, int b) { return r > 180 && g < 100 && b > 150; };
    return FindPixels(p, Area{kWidth / 2 - 90, kHeight / 2 - 40, 180, 80}, isWinBanner).count > 2000;
}

// The skill book at its default place on the 1024 x 768 window: the sword's page is the first row of
// cells, right of the page tabs; the skill bar stands right of the middle, above the bottom.
constexpr int kBookCellLeft = kWidth - 221 - 253 - 224 + 32;
constexpr int kBookCellTop = 215 + 64 + 24;
constexpr int kBarLeft = (kWidth - 727) / 2 + 21 * 32 + 24;
constexpr int kBarTop = kHeight - 40 - 2 * 32;
constexpr uint16_t kReLocateSkillRequest = 6001;
constexpr uint16_t kChooseSkillRequest = 6002;

Area BookCell(int cell) {
    return Area{kBookCellLeft + cell * 32 + 4, kBookCellTop + 4, 24, 24};
}
bool IsSlashIcon(int r, int g, int b) {
    return r > 220 && g > 170 && g < 230 && b < 100;
}
bool IsThrustIcon(int r, int g, int b) {
    return r < 100 && g > 170 && b > 220;
}

// The character page at its default place on the 1024 x 768 window, its first "+" button and the free
// points; the HP gauge in the top-left corner.
constexpr int kPageLeft = kWidth - 254 - 221 - 253;
constexpr int kPageTop = 64;
constexpr Area kPage{kPageLeft, kPageTop, 254, 388};
constexpr Area kPowerPlus{kPageLeft + 91, kPageTop + 125, 16, 16};
constexpr Area kFreePoints{kPageLeft + 180, kPageTop + 104, 40, 16};
// The box that asks how many points to spend opens over the page's lower half, framed in gold as every
// window of the demo art.
constexpr Area kPointBox{kPageLeft + 39, kPageTop + 270, 176, 98};
constexpr Area kHPBarStart{35, 8, 10, 10};
constexpr Area kHPBarEnd{35 + 193 - 12, 8, 10, 10};
constexpr uint16_t kIncParameterRequest = 3003;

bool IsGaugeRed(int r, int g, int b) {
    return r > 150 && g < 40 && b < 40;
}

}  // namespace

/// Clicks the creature of that colour where it is until it is the target (its HP bar shows, full);
/// the picture then. A creature that walked off the click's point is clicked again where it is now.
e2e::Picture GameRoadTest::Attack(ColourTest creature, const std::string& name, Area where) {
    // A creature under the pointer shows its HP bar as the target does: the pointer rests on the chat
    // lines, where no creature walks, so that only a target shows it. A click that came after the
    // creature had walked off its point walks the own avatar there and targets nothing.
    constexpr int kRestX = 170, kRestY = kHeight - 110;
    const auto targeted = [](const e2e::Picture& p) { return HPBarLength(p) >= 90; };
    // The world under the pointer is picked with the ray the last frame drew: the frame that reads the
    // move still shows the bar of the creature the pointer left, the one after it no longer does.
    const auto rest = [&] {
        m_x->MoveTo(kRestX, kRestY);
        WaitFrames(2);
    };
    rest();
    e2e::Picture p = m_x->Grab();
    for (int attempt = 0; attempt < 4 && !targeted(p); ++attempt) {
        const PixelSet found = FindPixels(p, where, creature);
        if (found.count == 0) break;
        m_x->Click(found.CentreX(), found.CentreY());
        rest();
        p = Shot(name, targeted, kGlance);
    }
    return p;
}

/// The skill book opens with its hot key and shows the entry's two skills; the second is dragged to
/// cell 4 and the server hears of it; Q with the skill bar shown makes the first the skill in use, which
/// the bar frames. Book and bar are closed again.
void GameRoadTest::SkillBookStep(const e2e::Picture& before) {
    const auto bothIcons = [](const e2e::Picture& p) {
        return FindPixels(p, BookCell(1), IsSlashIcon).count > 100 &&
               FindPixels(p, BookCell(2), IsThrustIcon).count > 100;
    };
    m_x->Key("2");
    const e2e::Picture book = Shot("07g-skill-book", bothIcons);
    ASSERT_TRUE(bothIcons(book))
        << "the skill book does not show the slash in cell 1 and the thrust in cell 2"
        << Saw("07g-skill-book");
    EXPECT_TRUE(Differs(book, before));

    // A click lifts the thrust, a second one puts it down on cell 4.
    m_x->Click(BookCell(2).left + 12, BookCell(2).top + 12);
    m_x->Click(BookCell(4).left + 12, BookCell(4).top + 12);
    ASSERT_TRUE(Received(kReLocateSkillRequest, 1, "no relocation of the skill reached the server"));
    const testserver::WorldScript::SkillRelocation moved = m_world->LastSkillRelocation();
    EXPECT_EQ(moved.tempUUID, testserver::WorldScript::kThrustSkillUUID);
    EXPECT_EQ(moved.destination, 104);
    EXPECT_EQ(m_world->SkillRelocations(), 1);
    const auto movedThere = [](const e2e::Picture& p) {
        return FindPixels(p, BookCell(4), IsThrustIcon).count > 100 &&
               FindPixels(p, BookCell(2), IsThrustIcon).count == 0;
    };
    const e2e::Picture after = Shot("07g-skill-moved", movedThere);
    EXPECT_TRUE(movedThere(after)) << "the thrust is not shown in cell 4" << Saw("07g-skill-moved");
    EXPECT_GT(FindPixels(after, BookCell(1), IsSlashIcon).count, 100)
        << "the slash left its cell" << Saw("07g-skill-moved");

    // The bar lists both sword skills, the slash first; nothing is framed before a choice.
    const Area barFirst{kBarLeft, kBarTop, 32, 32};
    const Area barSecond{kBarLeft, kBarTop + 32, 32, 32};
    const auto barShown = [&](const e2e::Picture& p) {
        return FindPixels(p, barFirst, IsSlashIcon).count > 100 &&
               FindPixels(p, barSecond, IsThrustIcon).count > 100;
    };
    m_x->Key("Tab");
    const e2e::Picture bar = Shot("07g-skill-bar", barShown);
    ASSERT_TRUE(barShown(bar)) << "no skill bar with the two sword skills" << Saw("07g-skill-bar");
    // The tool bar's skill slot shows the skill in use: the basic attack's empty slot before a choice.
    const Area toolSkillSlot{(kWidth - 727) / 2 + 696, kHeight - 40 + 5, 32, 32};
    const auto slashInUse = [&](const e2e::Picture& p) {
        return FindPixels(p, toolSkillSlot, IsSlashIcon).count > 100;
    };
    EXPECT_FALSE(slashInUse(bar)) << "a skill is in use before any choice" << Saw("07g-skill-bar");

    // Q chooses the first listed skill: the bar closes and the tool bar's skill slot shows it. The bar
    // ignores a close in its first ten frames: the keys wait for them.
    constexpr int kTenFrames = 10;
    WaitFrames(kTenFrames);
    m_x->Key("q");
    ASSERT_TRUE(Received(kChooseSkillRequest, 1, "the choice did not reach the server"));
    const auto chosenShown = [&](const e2e::Picture& p) { return !barShown(p) && slashInUse(p); };
    const e2e::Picture chosen = Shot("07g-skill-chosen", chosenShown);
    EXPECT_FALSE(barShown(chosen)) << "the skill bar stayed open after the choice" << Saw("07g-skill-chosen");
    EXPECT_TRUE(slashInUse(chosen)) << "the tool bar's skill slot does not show the chosen skill"
                                    << Saw("07g-skill-chosen");
    m_x->Key("Tab");
    const e2e::Picture reopened = Shot("07g-skill-bar-again", barShown);
    ASSERT_TRUE(barShown(reopened)) << "the skill bar did not open again" << Saw("07g-skill-bar-again");

    // Both windows close again: the bar after its first frames, the book with its hot key.
    WaitFrames(kTenFrames);
    m_x->Key("Tab");
    m_x->Key("2");
    const e2e::Picture closed = Shot("07g-skills-closed", [&](const e2e::Picture& p) {
        return !barShown(p) && FindPixels(p, BookCell(4), IsThrustIcon).count == 0;
    });
    EXPECT_EQ(FindPixels(closed, BookCell(4), IsThrustIcon).count, 0)
        << "the skill book stayed open" << Saw("07g-skills-closed");
    EXPECT_FALSE(barShown(closed)) << "the skill bar stayed open" << Saw("07g-skills-closed");
}

void GameRoadTest::CharacterPageStep(const e2e::Picture& before) {
    // Born again with two thirds of its HP: the gauge's fill stops short of the bar's end.
    EXPECT_GT(FindPixels(before, kHPBarStart, IsGaugeRed).count, 20) << "no HP gauge";
    EXPECT_EQ(FindPixels(before, kHPBarEnd, IsGaugeRed).count, 0) << "the HP gauge is full after the fight";

    ASSERT_FALSE(WindowAt(before, kPage)) << "a character page before its key";
    m_x->Key("1");
    const e2e::Picture page =
        Shot("07i-character-page", [](const e2e::Picture& p) { return WindowAt(p, kPage); });
    ASSERT_TRUE(WindowAt(page, kPage)) << "no character page" << Saw("07i-character-page");
    m_x->Click(kPowerPlus.left + kPowerPlus.width / 2, kPowerPlus.top + kPowerPlus.height / 2);
    const e2e::Picture box =
        Shot("07i-point-box", [](const e2e::Picture& p) { return WindowAt(p, kPointBox); });
    ASSERT_TRUE(WindowAt(box, kPointBox)) << "no point box" << Saw("07i-point-box");
    m_x->Key("Return");
    ASSERT_TRUE(Received(kIncParameterRequest, 1, "no stat raise reached the server"));
    EXPECT_EQ(m_world->StatRaises(), 1);
    // The free points drop from 2 to 1 with the server's answer.
    const auto raised = [&](const e2e::Picture& p) { return ChangedShare(p, box, kFreePoints) > 0.02; };
    const e2e::Picture after = Shot("07i-stat-raised", raised);
    EXPECT_TRUE(raised(after)) << "the page does not show the point spent" << Saw("07i-stat-raised");

    m_x->Key("1");
    const e2e::Picture closed =
        Shot("07i-character-page-closed", [](const e2e::Picture& p) { return NoWindowAt(p, kPage); });
    EXPECT_TRUE(NoWindowAt(closed, kPage))
        << "the character page stayed open" << Saw("07i-character-page-closed");
}

/// The other avatar challenges the own one: OK in the duel window's question box sends the answer and
/// opens the bet page left of the inventory; the world starts the duel, which closes the page and the
/// inventory, and runs it: the other avatar strikes the own one. Felled, it leaves the own avatar the win:
/// the win banner stands in the middle of the screen until it goes. Nothing was staked; every window the
/// duel opened is closed again.
void GameRoadTest::DuelStep() {
    constexpr uint16_t kDuelResponse = 5102;
    const e2e::Picture before = m_x->Grab();
    ASSERT_FALSE(QuestionShown(before)) << "a question stands before the challenge";
    m_world->ChallengeOwnAvatar();
    const e2e::Picture asked = Shot("07p-duel-question", QuestionShown);
    ASSERT_TRUE(QuestionShown(asked)) << "no duel question" << Saw("07p-duel-question");
    m_x->Click(MessageLayout::CentreX(MessageLayout::kYes), MessageLayout::CentreY(MessageLayout::kYes));
    ASSERT_TRUE(Received(kDuelResponse, 1, "the challenge was not answered"));
    FightAcceptedDuel("07p", before, false);
}

/// An accepted duel from its answer on: the bet page, not shown `before`, opens, the world starts the duel,
/// which closes the page, and runs it: the duel goes on past the other avatar's first blow. The world then
/// fells the other avatar, which ends the duel in the own avatar's win; the banner stands until it goes.
void GameRoadTest::FightAcceptedDuel(const std::string& prefix, const e2e::Picture& before, bool strikeBack) {
    const auto betPage = [](const e2e::Picture& p) { return WindowAt(p, kBetPage); };
    const auto noBetPage = [](const e2e::Picture& p) { return NoWindowAt(p, kBetPage); };
    EXPECT_TRUE(noBetPage(before)) << "a bet page before the duel";
    const e2e::Picture open = Shot(prefix + "-duel-bet-page", betPage);
    EXPECT_TRUE(betPage(open)) << "no bet page" << Saw(prefix + "-duel-bet-page");
    const float hp = m_world->OwnHP();
    EXPECT_TRUE(Until([&] { return m_world->DuelRunning() && m_world->OwnHP() < hp; }, kPatience))
        << "the other avatar struck no blow in a running duel";
    // The world's clock waits while the road looks: no blow fells the own avatar meanwhile.
    m_world->HoldClock(true);
    const e2e::Picture running = Shot(prefix + "-duel-running", noBetPage);
    EXPECT_TRUE(noBetPage(running)) << "the running duel left the bet page open"
                                    << Saw(prefix + "-duel-running");
    EXPECT_FALSE(WinBannerShown(running)) << "the duel ended at its start" << Saw(prefix + "-duel-running");
    EXPECT_TRUE(m_world->DuelRunning());
    // The duel runs both ways: the opponent, set beside the own avatar at the start, is named in the
    // duel's orange over its head; a click on its body under the name strikes it from where the own
    // avatar stands, and the world's record of its HP falls.
    if (strikeBack) {
        m_world->PlaceOtherAvatar(demo::kStartX + 50.0f, demo::kStartZ);
        const auto isDuelName = [](int r, int g, int b) {
            return r > 230 && g > 180 && g < 225 && b > 80 && b < 125;
        };
        const auto nameBeside = [&](const e2e::Picture& p) {
            const PixelSet name = FindPixels(p, kWorldView, isDuelName);
            return name.count > 10 && std::abs(name.CentreX() - kWidth / 2) < 150;
        };
        // The client may still glide the opponent to its new place: the body is clicked where it has
        // settled, and a click that caught it on the way is tried again.
        const auto lowered = [&] { return m_world->OtherDuelHP() < testserver::WorldScript::kDuelMaxHP; };
        bool struck = false;
        for (int attempt = 0; attempt < 4 && !struck; ++attempt) {
            const e2e::Picture beside = Shot(prefix + "-duel-opponent-beside", nameBeside);
            const PixelSet name = FindPixels(beside, kWorldView, isDuelName);
            EXPECT_TRUE(nameBeside(beside))
                << "no name over the opponent beside the own avatar" << Saw(prefix + "-duel-opponent-beside");
            const PixelSet body =
                Settled(Area{name.CentreX() - 20, name.CentreY() + 40, 40, 120}, IsSolidCloth, kGlance);
            m_x->Click(body.count > 20 ? body.CentreX() : name.CentreX(),
                       body.count > 20 ? body.CentreY() : name.CentreY() + 90);
            struck = Until(lowered, attempt < 3 ? kGlance : kPatience);
        }
        EXPECT_TRUE(struck) << "the own avatar's blows did not lower the opponent's HP";
    }
    m_world->FellOtherInDuel();
    m_world->HoldClock(false);
    const e2e::Picture won = Shot(prefix + "-duel-won", WinBannerShown);
    EXPECT_TRUE(WinBannerShown(won)) << "no win banner" << Saw(prefix + "-duel-won");
    EXPECT_TRUE(noBetPage(won)) << "the bet page is still open" << Saw(prefix + "-duel-won");
    const e2e::Picture over =
        Shot(prefix + "-duel-over", [](const e2e::Picture& p) { return !WinBannerShown(p); });
    EXPECT_FALSE(WinBannerShown(over)) << "the win banner stays" << Saw(prefix + "-duel-over");
}

/// The own avatar challenges the other one: a Shift+click on it opens the actions menu beside the
/// pointer, whose duel button asks in the duel window's question box; OK sends the challenge, the world
/// accepts it, the bet page opens, and the duel runs and ends in the own avatar's win as before. The menu
/// closed itself and every window the duel opened is closed again; the own avatar is in its win state again,
/// and the other avatar, held still while it was clicked, paces on.
void GameRoadTest::DuelChallengeStep() {
    constexpr uint16_t kDuelRequest = 5101;
    // The menu 50 pixels right of the pointer and 100 above it: its 32 x 22 title frame, then its buttons in
    // one column below it, each a picture in a frame of the interface's gold. The world shows that gold
    // too (the minimap's frame may reach into the column): the frames are looked for whole at their places.
    // The duel button is the fourth, 121 pixels below the menu's top.
    const auto menuFrames = [](int x, int y) {
        std::vector<Area> frames{{x + 50, y - 100, 32, 22}};
        for (const auto& [top, size] : {std::pair{22, 32}, {55, 32}, {88, 32}, {121, 32}, {154, 31}})
            frames.push_back(Area{x + 50, y - 100 + top, size, size});
        return frames;
    };
    const auto framedShare = [&](const e2e::Picture& p, int x, int y, bool least) {
        double share = least ? 1.0 : 0.0;
        for (const Area& frame : menuFrames(x, y)) {
            const double edge = EdgeShare(p, frame, datagen::kFrameGold);
            share = least ? std::min(share, edge) : std::max(share, edge);
        }
        return share;
    };
    const auto menuShown = [&](const e2e::Picture& p, int x, int y) {
        return framedShare(p, x, y, true) > 0.9;
    };
    const auto menuGone = [&](const e2e::Picture& p, int x, int y) {
        return framedShare(p, x, y, false) < 0.3;
    };

    // The other avatar paces right of the own one, which the camera keeps in the middle (as for the
    // balloon over it), below the minimap; nothing else there wears cloth. Held, it stops where its
    // walk ends.
    m_world->HoldOtherAvatar(true);
    const Area pacingGround{kWidth / 2 + 100, 200, kWidth / 2 - 100, kHeight - 200 - 180};
    // The client walks the held avatar to the end of its last step at its own frame rate: on a busy
    // machine that takes longer than the server's hold. A click before it stands still lands on the
    // ground and walks the own avatar away.
    const e2e::Picture before = m_x->Grab();
    const size_t asked = m_server->CountReceived(kDuelRequest);
    bool opened = false;
    int x = 0, y = 0;
    PixelSet other;
    for (int attempt = 0; attempt < 4 && !opened; ++attempt) {
        other = Settled(pacingGround, IsCloth, kPatience);
        if (other.count < 50) break;
        x = other.CentreX(), y = other.CentreY() + 10 * attempt;
        m_x->ClickHolding("Shift_L", x, y);
        const e2e::Picture menu = Shot(
            "07v-duel-actions-menu", [&](const e2e::Picture& p) { return menuShown(p, x, y); }, kGlance);
        opened = menuShown(menu, x, y);
    }
    m_world->HoldOtherAvatar(false);
    // What the search saw, for whoever reads the artefacts.
    if (!opened) e2e::SavePng(m_x->Grab(), m_artefacts / "07v-other-not-found.png");
    ASSERT_TRUE(opened) << "a Shift+click on the other avatar opened no actions menu (" << other.count
                        << " pixels of its cloth found, last click at " << x << ", " << y << ")"
                        << Saw("07v-other-not-found");

    m_x->Click(x + 50 + 16, y - 100 + 121 + 16);
    const e2e::Picture challenge = Shot("07v-duel-challenge-question", QuestionShown);
    ASSERT_TRUE(QuestionShown(challenge))
        << "the duel button asked no question" << Saw("07v-duel-challenge-question");
    EXPECT_TRUE(menuGone(challenge, x, y))
        << "the actions menu is still open" << Saw("07v-duel-challenge-question");
    m_x->Click(MessageLayout::CentreX(MessageLayout::kYes), MessageLayout::CentreY(MessageLayout::kYes));
    ASSERT_TRUE(Received(kDuelRequest, asked + 1, "the challenge did not reach the server"));
    FightAcceptedDuel("07v", before, true);
}

/// The minimap has been open since the world was entered: its frame stands as a diamond in the top-right
/// corner and the own dot sits where the start point falls on it. Nothing is opened or moved.
void GameRoadTest::MinimapStep() {
    // The frame's turned square: its left corner 190 pixels left of the screen's right edge and 110 below
    // its top, the 128-pixel picture's sides running at 45 degrees (the road's screen is not scaled).
    const double kDiagonal = 0.70710678;
    const auto onScreen = [&](double fx, double fy) {
        return std::pair<int, int>{static_cast<int>(kWidth - 190 + kDiagonal * (fx + fy) + 0.5),
                                   static_cast<int>(110 + kDiagonal * (fy - fx) + 0.5)};
    };
    // The dot of a block: its share of the map's tiles plus one, z counted up from the picture's foot.
    const int blockX = static_cast<int>(demo::kStartX / 100), blockZ = static_cast<int>(-demo::kStartZ / 100);
    const int dotX = 128 * blockX / (demo::kMapTiles + 1), dotY = 128 - 128 * blockZ / (demo::kMapTiles + 1);
    const auto [x, y] = onScreen(dotX - 2, dotY - 2);
    const Area around{x - 6, y - 6, 13, 13};
    const auto isDot = [](int r, int g, int b) { return r > 235 && g < 70 && g > 15 && b > 55 && b < 105; };
    const auto isFrame = [](int r, int g, int b) {
        return std::abs(r - 178) < 10 && std::abs(g - 150) < 10 && std::abs(b - 92) < 10;
    };
    const Area diamond{kWidth - 190, 20, 185, 185};
    const auto shown = [&](const e2e::Picture& p) {
        return FindPixels(p, around, isDot).count >= 6 && FindPixels(p, diamond, isFrame).count > 300;
    };
    const e2e::Picture p = Shot("07q-minimap-start", shown);
    EXPECT_GE(FindPixels(p, around, isDot).count, 6)
        << "no own dot at the start point near " << x << "," << y << Saw("07q-minimap-start");
    EXPECT_GT(FindPixels(p, diamond, isFrame).count, 300) << "no minimap frame" << Saw("07q-minimap-start");
    // The frame's corners: the left one at the turned square's origin, the right one 181 pixels on.
    const auto [leftX, leftY] = onScreen(2, 2);
    const auto [rightX, rightY] = onScreen(126, 126);
    EXPECT_GT(FindPixels(p, Area{leftX - 3, leftY - 3, 7, 7}, isFrame).count, 0)
        << "the left corner" << Saw("07q-minimap-start");
    EXPECT_GT(FindPixels(p, Area{rightX - 3, rightY - 3, 7, 7}, isFrame).count, 0)
        << "the right corner" << Saw("07q-minimap-start");
}

}  // namespace e2e
