/*
 * Checks what an avatar lays out around its head (name plate, emblems, bars, chat balloon), then
 * its water splashes and the stat bonuses from its equipment. A scripted host answers the avatar
 * code's questions about relations, values and pictures and records the picture names requested,
 * so a test sets host fields or avatar state, calls a method and compares the result. The fixture
 * holds two avatars, the player's own and a stranger with id 300, and a view with fixed numbers.
 * What a case sets stays set within its test, so loops reset or overwrite it, including the static
 * water timers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "client/base/chat_type.h"
#include "client/engine/draw_text.h"
#include "client/engine/terrain.h"
#include "client/engine/texture.h"
#include "tests/client/world/avatar_test_support.h"

using avatartest::AvatarWorld;
using avatartest::RecordingAvatarHost;

namespace {

/// The relations and pictures of the name plate as tables.
class PlateHost : public RecordingAvatarHost {
public:
    CAvatarEntity* GetMyAvatarEntity() override { return me; }
    bool IsGMNickname(const std::string& name) override { return gms.count(name) != 0; }
    bool IsPartyMember(uint32_t id) override { return party.count(id) != 0; }
    bool IsDuelOpponent(uint32_t id) override { return id == opponent; }
    int GetHelperLevel(const std::string&) override { return helper; }
    bool GetHPMPBarOption() override { return bars; }
    void GetOwnBars(int32_t& h, int32_t& mh, int32_t& m, int32_t& mm) override {
        h = hp, mh = maxHP, m = mp, mm = maxMP;
    }
    CTexture* LoadPicture(const std::string& name) override {
        // Recorded before the lookup, so a request answered with null counts as well; the test of
        // guild picture loads relies on that.
        loads.push_back(name);
        if (name == "EM_KIJA.shd") return &helperPicture;
        // rfind with position 0 is a starts-with test. Among guild names just GUILD_EM_9 has a
        // picture, so guild 9 gets an emblem and guild 5 is the guild without one.
        if (name.rfind("GUILD_EM_", 0) == 0) return name == "GUILD_EM_9" ? &guildPicture : nullptr;
        // Every other name gets the same picture, so tests tell emblems apart by their kind and
        // not by their texture.
        return &picture;
    }

    // Not owned: the fixture assigns it once the own avatar has been made.
    CAvatarEntity* me = nullptr;
    std::set<std::string> gms;
    std::set<uint32_t> party;
    // 0 means no duel, which holds as long as no avatar in a test has id 0.
    uint32_t opponent = 0;
    int helper = 0;
    bool bars = false;
    int32_t hp = 50, maxHP = 100, mp = 30, maxMP = 60;
    std::vector<std::string> loads;
    // LoadPicture hands out the addresses of these members, so the pointers are good for the
    // lifetime of the host.
    CTexture picture, guildPicture, helperPicture;
};

// Sets up two avatars whose plates depend on nothing but the host's tables, their own state and
// the view. By default m_Other is a stranger and gets no plate, while m_Me gets one, so a test
// about m_Other must first give it a relation.
class AvatarPlateTest : public ::testing::Test {
protected:
    AvatarPlateTest() {
        // Frames 0 to 2 exist, which gives the emblem test an upper end to clamp a high helper
        // level to.
        m_Host.helperPicture.m_nFrameCount = 3;
        auto client = std::make_unique<CAvtClientTemplate>();
        client->m_nTemplateID = 1;
        client->m_fWidth = 40;
        client->m_fHeight = 180;
        // The store holds this one client template. An avatar switched to id 2 therefore finds
        // none, which the test without a template uses.
        m_World.Data().m_AvatarTemplates.AddAvatarClientTemplate(1, std::move(client));
        m_Me = m_World.MakeAvatar(7, 11, true);
        // Hovering is recorded on the own avatar, so the host has to know that avatar before the
        // plate of another one is laid out.
        m_Host.me = m_Me.get();
        m_Other = m_World.MakeAvatar(300);
        m_Other->GetTAvatar()->SetNickname("Rowan");
        m_Me->GetTAvatar()->SetNickname("Me");
        m_View.m_nViewWidth = 800;
        m_View.m_nViewHeight = 600;
        // The head point sits in the middle of the 800 by 600 window. With a text width of 40 the
        // text then runs from 380 to 420.
        m_View.m_fProjX = 400;
        m_View.m_fProjY = 300;
        m_View.m_fTextWidth = 40;
    }

    // Members are destroyed in reverse order, so both avatars go before the world and the host
    // they were made with.
    PlateHost m_Host;
    AvatarWorld m_World;
    // Without fonts: the balloon's text measures nothing, so no picture is rendered.
    gDrawText m_Text;
    // Declared after m_Text because it refers to it: the installation ends before the text object
    // is destroyed.
    CScopedInstall<gDrawText> m_TextScope{m_Text};
    std::unique_ptr<CAvatarEntity> m_Me, m_Other;
    CNamePlateView m_View;
};

// Runs each relation on the same pair of avatars and checks whether m_Other's plate shows and in
// which colour. The combined cases fix the precedence: a game master's colour beats the party's,
// and a PK colour beats the yellow of hovering.
TEST_F(AvatarPlateTest, OnlyRelatedAvatarsShowAPlateInTheirRelationsColour) {
    struct Case {
        const char* name;
        // Runs after the reset in the loop, so it states just what differs from a stranger
        // standing idle.
        std::function<void()> setUp;
        bool shown;
        std::array<uint8_t, 3> colour;
    };
    const std::vector<Case> cases = {
        {"a stranger", [] {}, false, {}},
        {"hovered", [&] { m_Me->SetHoverAvatarID(300); }, true, {255, 220, 0}},
        {"party member", [&] { m_Host.party = {300}; }, true, {102, 204, 255}},
        {"duel opponent", [&] { m_Host.opponent = 300; }, true, {255, 204, 102}},
        {"game master wins over the party",
         [&] { m_Host.party = {300}, m_Host.gms = {"Rowan"}; },
         true,
         {100, 255, 0}},
        {"vending with the shop open",
         [&] {
             m_Other->GetTAvatar()->SetShopState(true);
             // Shop flag and action state are both needed: the next case opens the shop but keeps
             // state 101001 and expects no plate.
             m_Other->GetActionState().m_nState = 113001;
         },
         true,
         {255, 220, 0}},
        {"shop open but not seated", [&] { m_Other->GetTAvatar()->SetShopState(true); }, false, {}},
        {"hovered with PvP: the PK colour",
         [&] {
             m_Me->SetHoverAvatarID(300);
             m_Other->GetTAvatar()->SetPPKState(true);
             m_Other->GetTAvatar()->SetPKIndex(3);
             // This template stays in the store after the case, so the following case has to ask
             // for another index, 4, to find none and fall back to green.
             m_World.Data().m_PKTemplates.Add({3, "rank", 10, 20, 30});
         },
         true,
         {10, 20, 30}},
        {"PvP without a PK template: green",
         [&] {
             m_Me->SetHoverAvatarID(300);
             m_Other->GetTAvatar()->SetPPKState(true);
             m_Other->GetTAvatar()->SetPKIndex(4);
         },
         true,
         {0, 255, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share the avatars and the host, so whatever an earlier one set is taken back
        // here. Without this, the party entry of one case would still show the plate in the next.
        // The PK index is not reset; the cases with PvP set their own.
        m_Me->SetHoverAvatarID(-1);
        m_Host.party.clear();
        m_Host.gms.clear();
        m_Host.opponent = 0;
        m_Other->GetTAvatar()->SetAvatarState(0);
        m_Other->GetActionState().m_nState = 101001;
        c.setUp();
        const CNamePlate plate = m_Other->LayoutNamePlate(m_View);
        EXPECT_EQ(plate.m_bShow, c.shown);
        // A hidden plate has no colour to compare; the empty colour in those cases is a filler.
        if (!c.shown) continue;
        EXPECT_EQ((std::array<uint8_t, 3>{plate.m_Colour[0], plate.m_Colour[1], plate.m_Colour[2]}),
                  c.colour);
    }
    // The own avatar is always shown, in green.
    const CNamePlate own = m_Me->LayoutNamePlate(m_View);
    // No hover, party or duel entry is needed for the own avatar, which is why other tests use
    // m_Me when they want a plate without further set-up.
    EXPECT_TRUE(own.m_bShow);
    EXPECT_EQ(own.m_Colour[1], 255);
}

// Probes each edge of the allowed area from both sides, one unit apart, using the own avatar so
// that the position alone decides.
TEST_F(AvatarPlateTest, ThePlateNeedsRoomInsideTheWindow) {
    struct Case {
        float x, y;
        bool shown;
    };
    // Allowed are x from 5 to 780 and y from 5 to 565, both ends included. The upper y limit
    // matches the row computed below: at 565 it is 600 - 565 - 35 = 0, the window's top edge, and
    // at 566 it would be -1.
    for (const Case& c : std::vector<Case>{{4, 300, false},
                                           {5, 300, true},
                                           {780, 300, true},
                                           {781, 300, false},
                                           {400, 4, false},
                                           {400, 5, true},
                                           {400, 565, true},
                                           {400, 566, false}}) {
        m_View.m_fProjX = c.x;
        m_View.m_fProjY = c.y;
        EXPECT_EQ(m_Me->LayoutNamePlate(m_View).m_bShow, c.shown) << c.x << ", " << c.y;
    }
    // Text and row: centred on the head point, 35 below it counted from the top.
    m_View.m_fProjX = 400;
    m_View.m_fProjY = 300;
    const CNamePlate plate = m_Me->LayoutNamePlate(m_View);
    // Half the text width is taken off the head point: 400 - 40 / 2 = 380.
    EXPECT_EQ(plate.m_fX0, 380.0f);
    // 600 - 300 turns the height into a distance from the top, and the remaining 35 come off that,
    // giving 265.
    EXPECT_EQ(plate.m_fY, 600.0f - 300.0f - 30.0f - 5.0f);
}

// Gives one avatar every emblem at once and checks their order, then removes them until the PK
// emblem alone depends on the index. The order matters because positions are handed out from the
// text leftwards.
TEST_F(AvatarPlateTest, EmblemsLineUpLeftOfTheTextInTheirOrder) {
    TAvatar& r = *m_Other->GetTAvatar();
    // Being a game master also gives m_Other its plate here, as nobody hovers over it.
    m_Host.gms = {"Rowan"};
    m_Host.helper = 9;  // a level beyond the picture's frames
    r.SetPPKState(true);
    r.SetPKIndex(-6);
    r.SetPremium(true);
    r.SetGuildID(9);
    r.SetGuildName("Oak");
    const CNamePlate plate = m_Other->LayoutNamePlate(m_View);
    ASSERT_TRUE(plate.m_bShow);
    EXPECT_EQ(plate.m_strText, "[Oak]Rowan");
    const std::vector<EAvatarEmblem> order = {EAvatarEmblem::PK01, EAvatarEmblem::Premium,
                                              EAvatarEmblem::GameMaster, EAvatarEmblem::Helper,
                                              EAvatarEmblem::Guild};
    // Asserted, not just expected, because the loop below indexes the emblems by the length of the
    // expected order.
    ASSERT_EQ(plate.m_Emblems.size(), order.size());
    for (size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(plate.m_Emblems[i].m_eKind, order[i]) << i;
        if (i > 0) {
            EXPECT_LT(plate.m_Emblems[i].m_fX, plate.m_Emblems[i - 1].m_fX) << i;
        }
    }
    EXPECT_EQ(plate.m_Emblems[0].m_fX, plate.m_fX0 - 17.0f);
    // Level 9 would lie past the helper picture, whose valid frames are 0, 1 and 2.
    EXPECT_EQ(plate.m_Emblems[3].m_nFrame, 2);  // clamped to the last of three frames
    EXPECT_TRUE(plate.m_bGMMark);

    // PK index 6 shows the other picture, 3 none; a guild without a picture leaves no gap.
    struct Case {
        int16_t pk;
        size_t emblems;
        EAvatarEmblem first;
    };
    // With game master, helper and premium gone and guild 5 lacking a picture, any emblem left
    // must come from the PK index.
    m_Host.gms.clear();
    m_Host.helper = 0;
    r.SetPremium(false);
    r.SetGuildID(5);
    for (const Case& c :
         std::vector<Case>{{6, 1, EAvatarEmblem::PK02}, {-6, 1, EAvatarEmblem::PK01}, {3, 0, {}}}) {
        // The game master name no longer shows the plate, so hovering has to.
        m_Me->SetHoverAvatarID(300);
        r.SetPKIndex(c.pk);
        const CNamePlate p = m_Other->LayoutNamePlate(m_View);
        ASSERT_EQ(p.m_Emblems.size(), c.emblems) << c.pk;
        // For index 3 the list is empty and the case's kind is unused, so element 0 must not be
        // read.
        if (c.emblems) {
            EXPECT_EQ(p.m_Emblems[0].m_eKind, c.first);
        }
    }
}

// Lays the plate out frame after frame and counts requests for guild pictures. A missing picture
// has to be remembered like a found one, or guild 5 would ask again in each of its five frames.
TEST_F(AvatarPlateTest, AGuildPictureIsLoadedOncePerGuild) {
    m_Me->GetTAvatar()->SetGuildID(9);
    for (int frame = 0; frame < 5; ++frame) m_Me->LayoutNamePlate(m_View);
    m_Me->GetTAvatar()->SetGuildID(5);  // no picture: tried once as well
    for (int frame = 0; frame < 5; ++frame) m_Me->LayoutNamePlate(m_View);
    size_t guildLoads = 0;
    // Adds 1 for each recorded name that begins with the guild prefix; requests for other emblems
    // are left out.
    for (const std::string& name : m_Host.loads) guildLoads += name.rfind("GUILD_EM_", 0) == 0;
    // One request for guild 9 and one for guild 5, out of ten layouts.
    EXPECT_EQ(guildLoads, 2u);
}

// A bar's filled width is its share of 80, held between 0 and 80, and a maximum of 0 gives an
// empty bar.
TEST_F(AvatarPlateTest, OwnBarsScaleWithTheValuesAndAnEmptyMaximumDividesNothing) {
    m_Host.bars = true;
    struct Case {
        int32_t hp, maxHP, mp, maxMP;
        float hpWidth, mpWidth;
    };
    // 50 of 100 and 30 of 60 both fill 40. A value of 10 with maximum 0 gives 0, -5 of 100 is
    // raised to 0, 150 of 100 is cut to 80, and 1 of 80 gives exactly 1.
    for (const Case& c : std::vector<Case>{{50, 100, 30, 60, 40, 40},
                                           {0, 0, 10, 0, 0, 0},
                                           {-5, 100, 60, 60, 0, 80},
                                           {150, 100, 1, 80, 80, 1}}) {
        m_Host.hp = c.hp, m_Host.maxHP = c.maxHP, m_Host.mp = c.mp, m_Host.maxMP = c.maxMP;
        const CNamePlate plate = m_Me->LayoutNamePlate(m_View);
        ASSERT_TRUE(plate.m_bBars);
        EXPECT_EQ(plate.m_fBarWidth, 80.0f);
        EXPECT_EQ(plate.m_fHPWidth, c.hpWidth) << c.hp << "/" << c.maxHP;
        EXPECT_EQ(plate.m_fMPWidth, c.mpWidth) << c.mp << "/" << c.maxMP;
    }
    m_Host.bars = false;
    EXPECT_FALSE(m_Me->LayoutNamePlate(m_View).m_bBars);
    EXPECT_FALSE(m_Other->LayoutNamePlate(m_View).m_bBars);
}

// A balloon needs neither a relation nor the plate's margins: m_Other is a stranger here and its
// head point lies at x = 2, below the plate's limit of 5.
TEST_F(AvatarPlateTest, AChatBalloonReplacesThePlateOfAnyAvatar) {
    m_View.m_fProjX = 2;  // outside the bounds the plate needs
    m_Other->SetChatBalloon("hello", ChatType::kShout);
    const CNamePlate plate = m_Other->LayoutNamePlate(m_View);
    EXPECT_TRUE(plate.m_bBalloon);
    EXPECT_FALSE(plate.m_bShow);
    // Gives -68: the balloon is not pushed back inside the window's left edge.
    EXPECT_EQ(plate.m_fBalloonX, 2.0f - 70.0f);
    EXPECT_EQ(m_Other->m_ChatTimer.m_fInterval, 15.0f);
    m_Other->SetChatBalloon("", ChatType::kWhisper);  // an empty line keeps the balloon
    EXPECT_EQ(m_Other->m_strChat, "hello");
    m_Other->ClearChatBalloon();
    EXPECT_FALSE(m_Other->LayoutNamePlate(m_View).m_bBalloon);

    struct Case {
        int32_t type;
        bool coloured;
        std::array<uint8_t, 3> colour;
    };
    for (const Case& c : std::vector<Case>{{0, true, {255, 255, 255}},
                                           {7, true, {255, 255, 255}},
                                           {1, true, {0, 255, 0}},
                                           {8, true, {247, 227, 186}},
                                           {3, true, {51, 255, 255}},
                                           {5, true, {246, 248, 116}},
                                           {6, false, {}}}) {
        uint8_t got[3] = {};
        // The return value says whether the type has a colour; type 6 has none, so the array is
        // compared just for the others.
        EXPECT_EQ(ChatTypeColour(static_cast<ChatType>(c.type), got), c.coloured) << c.type;
        if (c.coloured) {
            EXPECT_EQ((std::array<uint8_t, 3>{got[0], got[1], got[2]}), c.colour) << c.type;
        }
    }
}

TEST_F(AvatarPlateTest, NoClientTemplateNoPlate) {
    // No client template was added under id 2. The own avatar would otherwise show its plate, so
    // the missing template is the sole cause.
    m_Me->GetTAvatar()->SetAvatarTemplateID(2);
    EXPECT_FALSE(m_Me->LayoutNamePlate(m_View).m_bShow);
}

// Steps an avatar through fixed frames and counts emitters and sounds. Motion picks the pace and
// the sound, the tile decides whether there is water, and the timers are static, so they outlive a
// case and an avatar.
TEST_F(AvatarPlateTest, StepsInWaterSplashByTheirPaceOnTheSharedTimers) {
    engine::MapTile water;
    water.m_nEtcTexID = 0;
    water.m_fWaterHeight = 4.0f;
    engine::MapTile dry;
    m_Me->SetAvtPos(10.0f, 0.0f, 20.0f);
    struct Case {
        const char* name;
        int32_t motion;
        const engine::MapTile* tile;
        float seconds;
        size_t splashes, sounds;
        const char* sound;
    };
    // Walking reaches 0.375 on the third frame, splashes and starts again from 0, so 16 frames
    // give 5; carrying the remainder over would give 6. Running passes 0.05 on each frame, hence
    // 16. The sound timer stands at exactly 1.0 after 8 frames and passes it on the ninth, leaving
    // too few frames for a second sound.
    const std::vector<Case> cases = {
        // 0.125 s frames: a walking splash past 0.3 s, a running one past 0.05 s; a step sound past 1 s.
        {"walking in water", 102001, &water, 2.0f, 5, 1, "xn_water_walk_tail_01.wav"},
        {"running in water", 102004, &water, 2.0f, 16, 1, "xn_water_run_tail_01.wav"},
        {"walking on dry ground", 102001, &dry, 2.0f, 0, 0, ""},
        {"idle in water", 101001, &water, 2.0f, 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Left-over time from an earlier case would bring the first splash or sound forward and
        // change the counts.
        CAvatarEntity::s_fSplashTimer = CAvatarEntity::s_fStepSoundTimer = 0.0f;
        m_Host.emitters.clear();
        m_Host.namedSounds.clear();
        m_Me->GetMotionState().m_nState = c.motion;
        // Eight frames of 0.125 s make a second, so 2.0 s are 16 calls. The fraction is exact in
        // binary, so the sums carry no rounding error.
        for (int frame = 0; frame < static_cast<int>(c.seconds * 8.0f); ++frame)
            m_Me->StepInWater(0.125f, c.tile, 2.0f);
        EXPECT_EQ(m_Host.emitters.size(), c.splashes);
        ASSERT_EQ(m_Host.namedSounds.size(), c.sounds);
        if (c.sounds) {
            EXPECT_EQ(m_Host.namedSounds[0], c.sound);
        }
        if (!m_Host.emitters.empty()) {
            EXPECT_EQ(m_Host.emitters[0].id, 1008);
            EXPECT_EQ(m_Host.emitters[0].x, 10.0f);
            EXPECT_EQ(m_Host.emitters[0].y, 8.0f);  // the water level by the map's height scale
        }
    }
    // Every avatar's call advances the shared timers: two avatars wading splash twice as often.
    CAvatarEntity::s_fSplashTimer = CAvatarEntity::s_fStepSoundTimer = 0.0f;
    m_Host.emitters.clear();
    m_Me->GetMotionState().m_nState = 102001;
    m_Other->GetMotionState().m_nState = 102001;
    for (int frame = 0; frame < 8; ++frame) {
        m_Me->StepInWater(0.125f, &water, 1.0f);
        m_Other->StepInWater(0.125f, &water, 1.0f);
    }
    // 16 calls in all with a splash on every third one: 16 / 3 gives 5.
    EXPECT_EQ(m_Host.emitters.size(), 5u);  // alone, 8 frames give 2
}

// Adds a weapon and filled bonus cells to the plate's host. Item ids 50 and 60 to 62 must match
// the templates the test below registers.
class BonusHost : public PlateHost {
public:
    int32_t GetActiveWeaponItem() override { return 50; }
    int32_t GetActiveWeaponKind() override { return 11; }
    int32_t GetEquipmentOptionID(int32_t index) override {
        asked.push_back(index);
        // Index 11 alone has an option. Item 50's own template has option 0, so a bonus from
        // option 3 can come from nowhere but this answer.
        return index == 11 ? 3 : 0;
    }
    void GetBonusCellItems(int32_t six[6], int32_t two[2]) override {
        // Zero marks an empty cell.
        const int32_t s[6] = {60, 61, 0, 0, 0, 0};
        for (int i = 0; i < 6; ++i) six[i] = s[i];
        two[0] = 62, two[1] = 0;
    }
    std::vector<int32_t> asked;
};

// The numbers are chosen so that the order of truncating shows. Adding first would give a strength
// of int(1.6 + 2.6) = 4 instead of 3 from the equipment, and a dexterity of 1 instead of 0 before
// the weapon's option.
TEST(AvatarBonuses, EquipmentSumsTruncateAsTheyGoAndTheCellGroupsAddTheirBest) {
    BonusHost host;
    AvatarWorld world;
    CItemProp& items = world.Data().m_ItemProp;
    auto option = [&](int32_t id, float str, float dex, float ki) {
        auto o = std::make_unique<CItemOptionTemplate>();
        o->m_nOptionID = id;
        o->m_fStr = str, o->m_fDex = dex, o->m_fKi = ki;
        items.AddItemOptionTemplate(id, std::move(o));
    };
    auto item = [&](int32_t id, int32_t optionID) {
        auto t = std::make_unique<CItemTemplate>();
        t->m_nItemID = id;
        t->m_nOptionID = optionID;
        items.AddItemTemplate(id, std::move(t));
    };
    option(1, 1.6f, 0.5f, 0.0f);
    option(2, 2.6f, 0.5f, 0.0f);
    option(3, 0.0f, 4.0f, 0.0f);
    option(4, 1.0f, 0.0f, 2.0f);
    option(5, 3.0f, 0.0f, 1.0f);
    option(6, 0.5f, 0.0f, 0.5f);
    item(40, 1);  // body, slot 2
    item(41, 2);  // boots, slot 7
    item(50, 0);  // the active weapon: its option comes from the owned item
    item(60, 4);
    item(61, 5);
    item(62, 6);
    auto me = world.MakeAvatar(7, 11, true);
    // The element number is the slot plus one: 3 for slot 2 and 8 for slot 7.
    me->GetTAvatar()->SetAppearanceElement(3, 40);
    me->GetTAvatar()->SetAppearanceElement(8, 41);
    // Works from the appearance, weapon and cells as they are now, so it has to come after the
    // set-up.
    me->UpdateItemOptionParam();
    const TPrivData& priv = *me->GetTPrivData();
    // Strength: int(int(1.6) + 2.6) = 3 from the equipment, max(1, 3) + 0.5 = 3.5 -> 3 from the cells.
    EXPECT_EQ(priv.m_nPowerBonus, 3 + 3);
    // Dexterity: int(int(0.5) + 0.5) = 0, then the weapon's owned option 4.
    EXPECT_EQ(priv.m_nDexterityBonus, 4);
    EXPECT_EQ(priv.m_nKIBonus, 2);  // max(2, 1) + 0.5 -> 2
    // None of the options sets intellect, so nothing is added up for it.
    EXPECT_EQ(priv.m_nIntellectBonus, 0);
    EXPECT_NE(std::find(host.asked.begin(), host.asked.end(), 11), host.asked.end());
}

}  // namespace
