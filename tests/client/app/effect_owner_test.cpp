// Effect groups and 3D emitters started on the session's entities find their owners and targets through
// the application's effect host: avatars (the own one by the connection's id), monsters and NPCs.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "client/app/app_effect_host.h"
#include "client/engine/fix_obj.h"
#include "client/fx/effect_system.h"
#include "client/fx/event_system.h"
#include "client/session/client_session.h"
#include "client/session/game_client.h"
#include "client/world/avatar_entity.h"
#include "client/world/creature_draw.h"
#include "client/world/game_data.h"
#include "client/world/item_prop.h"
#include "client/world/monster_entity.h"
#include "client/world/npc_entity.h"
#include "netlib/world_records.h"
#include "tests/client/app/app_fixture.h"
#include "tools/fixtures/effector_writer.h"
#include "tools/fixtures/state_editor_writer.h"

// A namespace of its own: the test program compiles several test files as one unit.
namespace effectowner {

using namespace clienttest;

// No two entities share an id, so a lookup under the wrong id cannot pass by accident.
constexpr uint16_t kMe = 77;
constexpr uint32_t kOther = 31, kWolf = 5001, kMerchant = 1200;
constexpr int32_t kGroup = 900;

// Puts two avatars, a monster and an NPC into a playing session, each at a position of its own, so
// a mixed-up owner or target shows as a wrong coordinate.
class EffectOwnerTest : public AppTest {
protected:
    EffectOwnerTest() : AppTest(Display::kNone) {}

    void SetUp() override {
        AppTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be checked here before the world is used.
        if (IsSkipped() || HasFatalFailure()) return;
        m_me = EnterPlayingWorld(1);
        ASSERT_NE(m_me, nullptr);
        // The client's machine id and the avatar record's id must agree, or the own avatar would
        // not be recognised under kMe.
        GetGameClient().SetMachineID(kMe);
        m_me->GetTAvatar()->SetID(kMe);
        m_me->SetAvtPos(100.0f, 5.0f, -100.0f);
        CClientSession& session = *GetGameClient().GetClientSession();

        m_other = new CAvatarEntity();
        auto* otherRecord = new TAvatar();
        otherRecord->SetID(kOther);
        m_other->SetTAvatar(otherRecord);
        m_other->SetAvtPos(300.0f, 7.0f, -300.0f);
        session.AddAvatarEntity(m_other);

        m_wolf = new CMonsterEntity();
        auto* wolfRecord = new TMonster();
        wolfRecord->SetID(kWolf);
        // Template 7 is also the character id in the style list of the size value test; the two
        // must match for the monster to get its size.
        wolfRecord->SetMonsterTemplateID(7);
        m_wolf->SetTMonster(wolfRecord);
        m_wolf->SetMonPos(500.0f, 9.0f, -500.0f);
        session.AddMonEntity(m_wolf);

        m_merchant = new CNPCEntity();
        auto* npcRecord = new TNPC();
        npcRecord->SetID(kMerchant);
        m_merchant->SetTNPC(npcRecord);
        m_merchant->SetNpcPos(700.0f, 11.0f, -700.0f);
        session.AddNPCEntity(m_merchant);
    }

    /// A group of one effect that starts at its owner and heads for the owner's target, running 5 s.
    void LoadHeadingGroup() {
        fixtures::EffectorSpec spec;
        fixtures::EffectorEffect effect;
        // The same number appears in the last list of the group below, which ties the effect to
        // the group.
        effect.info.m_nLinkID = 1;
        effect.info.m_nStartMode = 0;
        effect.info.m_nDestMode = 1;
        // Far longer than the 0.05 s updates of the tests, so an emitter that is gone after one
        // update ended for want of an owner, not because its time ran out.
        effect.info.m_Duration = {5.0f, 5.0f};
        spec.groups.push_back({kGroup, "heading", {effect}, {1}});
        ASSERT_TRUE(fx::GetEffectSystem().LoadEffectBytes(fixtures::WriteEffectorFile(spec), "test.3PE"));
    }

    // The fixture deletes none of these after handing them to the session, so a pointer must not
    // be used once its entity has been removed from there.
    CAvatarEntity* m_me = nullptr;
    CAvatarEntity* m_other = nullptr;
    CMonsterEntity* m_wolf = nullptr;
    CNPCEntity* m_merchant = nullptr;
};

// Uses non-fatal checks, so a mismatch reports each wrong coordinate and the test goes on.
void ExpectAt(const OPENGLVECTOR3& v, float x, float y, float z) {
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
    EXPECT_FLOAT_EQ(v.z, z);
}

TEST_F(EffectOwnerTest, AGroupStartedOnAnEntityRunsFromItAndHeadsForItsTarget) {
    LoadHeadingGroup();
    // Targets are set before the effects are added, because the rows check target positions right
    // after adding. SetTargetID receives no kind: the expected results need 5001 to be recognised
    // as a monster and 31 as an avatar.
    m_other->SetTargetID(kWolf);
    m_me->SetTargetID(kOther);
    m_wolf->SetTargetAvatarID(static_cast<int32_t>(kOther));
    struct Row {
        const char* what;
        int32_t kind;
        uint32_t id;
        OPENGLVECTOR3 owner;
        int32_t targetKind;
        OPENGLVECTOR3 target;
    };
    // Each row names an owner and the place its target should be found. The own avatar, for
    // example, starts at (100, 5, -100) and aims at avatar 31 at (300, 7, -300). The merchant is
    // given no target.
    const Row rows[] = {
        {"another avatar aiming at a monster",
         fx::kEffectAvatar,
         kOther,
         {300, 7, -300},
         fx::kEffectMonster,
         {500, 9, -500}},
        {"the own avatar by the connection's id",
         fx::kEffectAvatar,
         kMe,
         {100, 5, -100},
         fx::kEffectAvatar,
         {300, 7, -300}},
        {"a monster aiming at an avatar",
         fx::kEffectMonster,
         kWolf,
         {500, 9, -500},
         fx::kEffectAvatar,
         {300, 7, -300}},
        {"an NPC is its own target",
         fx::kEffectNpc,
         kMerchant,
         {700, 11, -700},
         fx::kEffectNpc,
         {700, 11, -700}},
    };
    fx::CEffectSystem& effects = fx::GetEffectSystem();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        effects.AddEffectToEntity(kGroup, r.kind, static_cast<int32_t>(r.id));
        ASSERT_EQ(effects.GetRunning().size(), 1u);
        const fx::CEffectParticleGroup& emitter = *effects.GetRunning().front();
        // No update has run yet, so owner, start and target positions must already be filled in by
        // AddEffectToEntity.
        ExpectAt(emitter.m_vOwnerPos, r.owner.x, r.owner.y, r.owner.z);
        // The emitter itself begins at the owner, as start mode 0 asks.
        ExpectAt(emitter.m_vPos, r.owner.x, r.owner.y, r.owner.z);
        EXPECT_EQ(emitter.m_nTargetKind, r.targetKind);
        ExpectAt(emitter.m_vTargetPos, r.target.x, r.target.y, r.target.z);
        effects.Update(0.05f);
        EXPECT_EQ(effects.GetRunning().size(), 1u) << "an emitter whose owner is found keeps running";
        // Clearing drops the groups too.
        effects.Clear();
        // Also runs after the last row, which leaves the group loaded for the loop below.
        LoadHeadingGroup();
    }

    // Entities that are not in scope, and kinds that name none, end their emitter in its first update.
    const std::pair<int32_t, int32_t> missing[] = {{fx::kEffectMonster, 5999},
                                                   {fx::kEffectAvatar, 32},
                                                   {fx::kEffectNpc, 1201},
                                                   {fx::kEffectMonster, -1}};
    // The ids are ones that no entity of that kind has; 32 and 1201 lie just beside real ones.
    // Nothing is cleared between rounds, so an emitter that stayed would fail the following checks
    // too.
    for (const auto& [kind, id] : missing) {
        SCOPED_TRACE(::testing::Message() << "kind " << kind << " id " << id);
        effects.AddEffectToEntity(kGroup, kind, id);
        effects.Update(0.05f);
        EXPECT_TRUE(effects.GetRunning().empty());
    }
}

TEST_F(EffectOwnerTest, OwnersAnswerWeaponPointWeaponMeshAndSizeValueFromTheirEntities) {
    // The host is held by reference through the whole test, even past the end of the session.
    const fx::CEffectHost& host = fx::GetEffectSystem().GetHost();
    const fx::CEffectOwner* avatar = host.FindOwner(fx::kEffectAvatar, kOther);
    ASSERT_NE(avatar, nullptr);
    OPENGLVECTOR3 point;
    EXPECT_FALSE(avatar->GetWeaponPoint(point)) << "no weapon sample yet";
    EXPECT_EQ(avatar->GetWeaponMesh(), nullptr);

    // The newest sample is the last of the ring; its second point is the weapon point.
    m_other->m_TrailRing[CAvatarEntity::kTrailRing - 2] = {{OPENGLVECTOR3{1, 2, 3}, OPENGLVECTOR3{4, 5, 6}},
                                                           true};
    // The slot before this one is valid but older. Taking it would give (4, 5, 6), and taking the
    // first point of this one (7, 8, 9), so only the right choice yields (10, 60, 12).
    m_other->m_TrailRing[CAvatarEntity::kTrailRing - 1] = {
        {OPENGLVECTOR3{7, 8, 9}, OPENGLVECTOR3{10, 60, 12}}, true};
    engine::CFixObj blade;
    auto sword = std::make_unique<CItemTemplate>();
    sword->m_nItemID = 110001;
    sword->m_pEffectMesh = &blade;
    // The item table takes over the template, while the mesh stays a local of this test and is
    // only pointed to.
    GetGameData().m_ItemProp.AddItemTemplate(110001, std::move(sword));
    // The list gets its 12 entries first so that index 11, the last, exists. The item stored there
    // is the one whose effect mesh GetWeaponMesh returns.
    m_other->GetTAvatar()->SetAppearance(std::vector<int32_t>(12, 0));
    m_other->GetTAvatar()->SetAppearanceElement(11, 110001);
    // Looked up again after the change, so the test does not rely on the earlier pointer still
    // being current.
    avatar = host.FindOwner(fx::kEffectAvatar, kOther);
    ASSERT_TRUE(avatar->GetWeaponPoint(point));
    ExpectAt(point, 10, 60, 12);
    EXPECT_EQ(avatar->GetWeaponMesh(), &blade);

    // A monster's size value is its character's in the monster style list; without one, 0.
    const fx::CEffectOwner* wolf = host.FindOwner(fx::kEffectMonster, kWolf);
    ASSERT_NE(wolf, nullptr);
    // The style list has not been loaded yet, so template 7 has no character to take a size from.
    EXPECT_FLOAT_EQ(wolf->GetEffectSizeValue(), 0.0f);
    fixtures::StateEditorSpec spec;
    fixtures::SefCharacter character;
    // Matches the template id given to the wolf in SetUp.
    character.id = 7;
    // Size and scale are multiplied: 20 * 2 = 40 is the value expected after loading.
    character.size = 20.0f;
    character.scale = 2.0f;
    spec.lists = {{creature::kMonsterStyleList, "monsters", {character}}};
    {
        // Lives only for the load; the size is then asked for without it.
        testsupport::ScopedRecordingEngineHost loadHost;
        ASSERT_TRUE(
            fx::GetEventSystem().LoadStateEditorBytes(fixtures::WriteStateEditor(spec).Data(), "s.SEF"));
    }
    EXPECT_FLOAT_EQ(host.FindOwner(fx::kEffectMonster, kWolf)->GetEffectSizeValue(), 40.0f);
    // No monster 5002 is in the session, yet the id comes back unchanged: the owner reports the
    // field without looking the target up.
    m_wolf->m_nTargetMonsterID = 5002;
    EXPECT_EQ(host.FindOwner(fx::kEffectMonster, kWolf)->GetTargetMonsterID(), 5002);
    // This test sets no avatar target, and -1 stands for none.
    EXPECT_EQ(host.FindOwner(fx::kEffectMonster, kWolf)->GetTargetAvatarID(), -1);

    // An entity that leaves scope is no longer found; without a session nothing is.
    GetGameClient().GetClientSession()->DelMonEntity(kWolf);
    // From here on m_wolf must not be used.
    EXPECT_EQ(host.FindOwner(fx::kEffectMonster, kWolf), nullptr);
    GetGameClient().DeleteClientSession();
    EXPECT_FALSE(host.HasSession());
    // Even the own avatar is reached through the session, so knowing the connection's id is not
    // enough to find it.
    EXPECT_EQ(host.FindOwner(fx::kEffectAvatar, kMe), nullptr);
}

}  // namespace effectowner
