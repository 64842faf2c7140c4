// The road's steps in the world itself: the tool bar's portal to the market ground and back, picking up what
// lies on the ground, and drinking a draught from the bag.
#include <string>

#include "tests/e2e/game_road.h"
#include "tools/datagen/demo_ids.h"

namespace e2e {

namespace {

constexpr uint16_t kWarpOutRequest = 1015, kWarpReadyRequest = 1014;
constexpr uint16_t kPickupRequest = 2010, kUseItemRequest = 2014;
// The portal button above the right end of the tool bar, 98 pixels in from the right edge and 34 above the
// bar, 32 pixels square.
constexpr int kPortalX = kWidth - 98 + 16, kPortalY = kHeight - 40 - 34 + 16;
/// The rose of the information line that tells the HP a draught gave back.
bool IsHealLineRose(int r, int g, int b) {
    return r > 200 && g > 80 && g < 190 && b > 80 && b < 190 && r - g > 40;
}

}  // namespace

/// The portal button takes the own avatar from the start to the market ground: its green ground shows with
/// none of the first world's creatures on it. The second click brings the avatar back to the start, where
/// the wisp hovers in view again left of it. The picture once back, for the steps that follow.
Picture GameRoadTest::PortalStep(const Picture& before) {
    EXPECT_GT(FindPixels(before, kWorldView, IsWisp).count, 100) << "no wisp in view before the portal";
    const auto market = [](const Picture& p) {
        return ShowsWorld(p) && FindPixels(p, kWorldView, IsWisp).count == 0 &&
               FindPixels(p, kWorldView, IsChieftainRobe).count == 0;
    };
    m_x->Click(kPortalX, kPortalY);
    EXPECT_TRUE(Received(kWarpOutRequest, 1, "the portal sent no warp"));
    EXPECT_TRUE(Received(kWarpReadyRequest, 1, "the client did not arrive on the market ground"));
    const Picture there = Steady("07d-portal-market", market);
    EXPECT_TRUE(ShowsWorld(there)) << "the market ground shows no ground" << Saw("07d-portal-market");
    EXPECT_EQ(FindPixels(there, kWorldView, IsWisp).count, 0)
        << "the first world's wisp on the market ground" << Saw("07d-portal-market");
    EXPECT_EQ(m_world->OwnWorld(), testserver::WorldScript::kPortalWorldID);

    // The creatures come back with the first world's scope, the wisp where it hovered left of the start.
    const auto home = [](const Picture& p) {
        const PixelSet wisp = FindPixels(p, kWorldView, IsWisp);
        return ShowsWorld(p) && wisp.count > 100 && wisp.CentreX() < kWidth / 2;
    };
    m_x->Click(kPortalX, kPortalY);
    EXPECT_TRUE(Received(kWarpOutRequest, 2, "the portal sent no warp back"));
    EXPECT_TRUE(Received(kWarpReadyRequest, 2, "the client did not arrive back"));
    const Picture back = Steady("07d-portal-back", home);
    EXPECT_TRUE(home(back)) << "the first world's creatures did not come back with the avatar"
                            << Saw("07d-portal-back");
    EXPECT_EQ(m_world->OwnWorld(), demo::kWorldID);
    return back;
}

/// Space picks up the red potion lying by the start: the server's answer puts it into the bag's first free
/// cell, 2, where the opened bag shows it. It stays there for the merchant, who buys it.
void GameRoadTest::PickupStep() {
    const Area cell = ItemsLayout::BagCell(2);
    const auto inCell = [&](const Picture& p) { return FindPixels(p, cell, IsPotionRed).count >= 20; };
    ASSERT_TRUE(m_world->OnGround(testserver::WorldScript::kPotionOnGroundID));
    m_x->Key("space");
    ASSERT_TRUE(Received(kPickupRequest, 1, "Space sent no pick-up"));
    m_x->Key("3");
    const Picture bag = Shot("07n-picked-up", inCell);
    EXPECT_TRUE(inCell(bag)) << "the picked-up potion is not in the bag's cell 2" << Saw("07n-picked-up");
    EXPECT_FALSE(m_world->OnGround(testserver::WorldScript::kPotionOnGroundID));
    EXPECT_EQ(m_world->ItemIDOf(m_world->ItemAt(1002)), demo::kPotionItem);
    m_x->Key("3");
    const Picture closed = Shot("07n-bag-closed", [&](const Picture& p) { return !inCell(p); });
    EXPECT_FALSE(inCell(closed)) << "the bag did not close" << Saw("07n-bag-closed");
}

/// Z at the entry, before any window was opened: the bag the item list filled gives the draught, and the
/// world, which counts the entering avatar hurt, heals it by a draught's worth.
void GameRoadTest::EntryDraughtStep() {
    using testserver::WorldScript;
    const int stack = m_world->ItemCountOf(WorldScript::kBagPotionUUID);
    ASSERT_EQ(m_world->OwnHP(), WorldScript::kEntryHP);
    m_x->Key("z");
    ASSERT_TRUE(Received(kUseItemRequest, 1, "Z at the entry sent no draught"));
    EXPECT_TRUE(
        Until([&] { return m_world->ItemCountOf(WorldScript::kBagPotionUUID) == stack - 1; }, kPatience));
    EXPECT_EQ(m_world->OwnHP(), WorldScript::kEntryHP + WorldScript::kDraughtHeal);
}

/// A wolf's bite leaves the own avatar 40 HP. A right click on the draught stack in the bag's cell 1 drinks
/// one: the server's answer takes it from the stack and gives 30 HP back, which an information line tells.
/// The hot key Z then drinks the next one from the closed bag.
void GameRoadTest::PotionUseStep() {
    using testserver::WorldScript;
    const Area infoLines{230, 0, 600, 70};
    const Area cell = ItemsLayout::BagCell(1);
    const int stack = m_world->ItemCountOf(WorldScript::kBagPotionUUID);
    ASSERT_GT(stack, 2);
    m_world->WoundOwnAvatar(40.0f);
    m_x->Key("3");
    const Picture open =
        Shot("07n-draughts", [&](const Picture& p) { return FindPixels(p, cell, IsPotionRed).count >= 20; });
    ASSERT_GE(FindPixels(open, cell, IsPotionRed).count, 20)
        << "no draughts in the bag's cell 1" << Saw("07n-draughts");
    // The newest line is the lowest: the entry's draught told its own, which may still show above it.
    const Area newestLine{infoLines.left, 46, infoLines.width, 16};
    const int roseBefore = FindPixels(open, newestLine, IsHealLineRose).count;
    m_x->RightClick(cell.left + 16, cell.top + 16);
    ASSERT_TRUE(Received(kUseItemRequest, 2, "the right click on the draught sent no use"));
    const auto told = [&](const Picture& p) {
        return FindPixels(p, newestLine, IsHealLineRose).count > roseBefore + 20;
    };
    const Picture healed = Shot("07n-healed", told);
    EXPECT_TRUE(told(healed)) << "no information line tells the HP the draught gave back"
                              << Saw("07n-healed");
    EXPECT_EQ(m_world->ItemCountOf(WorldScript::kBagPotionUUID), stack - 1);
    // The idle avatar recovers a little each second besides.
    EXPECT_NEAR(m_world->OwnHP(), 70.0f, 3.0f);

    // The answer ended the use: the hot key drinks the next one.
    m_x->Key("3");
    const Picture closed = Shot(
        "07n-draughts-closed", [&](const Picture& p) { return FindPixels(p, cell, IsPotionRed).count < 20; });
    EXPECT_LT(FindPixels(closed, cell, IsPotionRed).count, 20)
        << "the bag did not close" << Saw("07n-draughts-closed");
    m_x->Key("z");
    ASSERT_TRUE(Received(kUseItemRequest, 3, "Z sent no use after the first had been answered"));
    EXPECT_TRUE(
        Until([&] { return m_world->ItemCountOf(WorldScript::kBagPotionUUID) == stack - 2; }, kPatience));
    EXPECT_NEAR(m_world->OwnHP(), 100.0f, 6.0f);
}

/// A blow on each kind of the village's monsters but the wolf, from the start: the wisp beside the
/// merchant, then the boar grazing left of her, then the slime pacing ahead, each in view where the fight
/// before left the own avatar. A click on the top of each walks the own avatar up to it and the fight's blows
/// reach the world, a swing after a swing: the wisp takes a second one with no other click. A click on the
/// next takes the avatar from one fight to the next. The picture shows the target's HP bar, no longer full.
/// Each monster is held while it is clicked, as the wolf was: a click that comes after a pacing monster
/// walked off its point walks the own avatar there instead, and a slow client shows it late.
void GameRoadTest::VillageMonstersStep() {
    using testserver::WorldScript;
    constexpr int kRestX = 170, kRestY = kHeight - 110;
    const struct {
        const char* picture;
        ColourTest colour;
        uint32_t id;
        float whole;
        int blows;
    } kinds[] = {{"07zf-wisp-struck", IsWisp, WorldScript::kWispID, demo::kWispMaxHP, 2},
                 {"07zf-boar-struck", IsBoar, WorldScript::kBoarID, demo::kBoarMaxHP, 1},
                 {"07zf-slime-struck", IsSlime, WorldScript::kSlimeID, demo::kSlimeMaxHP, 1}};
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.picture);
        // Each monster heals a little every second: a blow takes far more.
        const auto struck = [&](int blows) {
            return m_world->MonsterHP(kind.id) < kind.whole - WorldScript::kDamage * blows + 15.0f;
        };
        bool hit = false;
        m_world->HoldMonster(kind.id, true);
        // A click that still missed is made again where the monster stands now. The pointer rests on the
        // chat lines, where no creature is.
        for (int attempt = 0; attempt < 4 && !hit; ++attempt) {
            m_x->MoveTo(kRestX, kRestY);
            WaitFrames(2);
            // A hover's wisp bobs: its place may never settle to the pixel, and a short patience lets it be.
            Settled(kWorldView, kind.colour, Patience{3 * kStep, 6});
            const Picture look = m_x->Grab();
            const PixelSet found = FindPixels(look, kWorldView, kind.colour);
            if (found.count == 0) break;
            // The click goes to the top of the creature's picture, its back or crown: a pointer on any part
            // of the body finds the monster, not only on the part nearest the ground.
            const Area body{found.CentreX() - 60, found.CentreY() - 70, 120, 70};
            const PixelSet upper = FindPixels(look, body, kind.colour);
            const PixelSet crest = FindPixels(look, Area{body.left, upper.top, body.width, 4}, kind.colour);
            m_x->Click(crest.CentreX(), upper.top + 2);
            m_x->MoveTo(kRestX, kRestY);
            hit = Until([&] { return struck(1); }, Patience{10s, 30});
        }
        EXPECT_TRUE(hit) << "no blow reached the target" << Saw(kind.picture);
        EXPECT_TRUE(Until([&] { return struck(kind.blows); }, Patience{10s, 30}))
            << "the fight stopped before its blow " << kind.blows << Saw(kind.picture);
        m_world->HoldMonster(kind.id, false);
        // For whoever reads the artefacts: the fight, its target's bar no longer full.
        Shot(
            kind.picture,
            [](const Picture& p) {
                const int bar = HPBarLength(p);
                return bar > 0 && bar < 90;
            },
            kGlance);
    }
}

}  // namespace e2e
