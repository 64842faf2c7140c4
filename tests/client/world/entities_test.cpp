/*
 * Exercises the objects of the client's world without a window: picking with a ray, the drawing
 * order, and the item, skill and ground item entities. The picking tests set a bounding box first,
 * since centre, radius and both ray tests depend on it, and then pass position and heading with
 * each call. The item and skill tests put a record into an entity and compare its answers with the
 * template that belongs to it, or with neutral values when there is none. The last test ties a
 * ground item to a particle and checks through handles which of them outlives the other.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "client/fx/particle.h"
#include "client/world/entity_base.h"
#include "client/world/entity_prop.h"
#include "client/world/item_entity.h"
#include "client/world/item_prop.h"
#include "client/world/map_tile_prop.h"
#include "client/world/skill_entity.h"
#include "client/world/skill_prop.h"
#include "client/world/world_item_entity.h"
#include "netlib/item_records.h"
#include "netlib/world_records.h"

namespace {

// Adds nothing to the base class but a kind, so the tests below see the shared behaviour alone.
class TestEntity : public CEntityBase {
public:
    TestEntity() : CEntityBase(ENTITY_KIND_MONSTER) {}
};

// Without withPos the test passes a null position and pos is ignored; the box is then taken where
// it was set.
struct PickCase {
    const char* what;
    CPickVec origin;
    CPickVec dir;
    float length;
    bool withPos;
    CPickVec pos;
    float heading;
    int expected;
};

TEST(EntityBounds, BoxGivesCentreAndHalfDiagonalAndAFreshEntityIsNeverHit) {
    TestEntity fresh;
    EXPECT_EQ(fresh.GetEntityKind(), ENTITY_KIND_MONSTER);
    EXPECT_EQ(fresh.GetRadius(), 0.0f);
    // This ray runs through the middle of the box that the next entity gets, so a miss can only
    // come from the absent bounds.
    const CPickVec through{0, 20, -100}, ahead{0, 0, 1};
    EXPECT_EQ(fresh.PickTest(through, ahead, 1000.0f, nullptr, 0.0f), 0);
    EXPECT_EQ(fresh.PickTestSphere(through, ahead, 1000.0f, nullptr, 0.0f), 0);

    TestEntity e;
    e.SetBoundingBox(-10, 0, -10, 10, 40, 10);
    EXPECT_EQ(e.GetCenter().x, 0.0f);
    EXPECT_EQ(e.GetCenter().y, 20.0f);
    EXPECT_EQ(e.GetCenter().z, 0.0f);
    // The box measures 20 by 40 by 20, so the half diagonal is the root of 10² + 20² + 10² = 600,
    // about 24.4949.
    EXPECT_NEAR(e.GetRadius(), 24.4949f, 1e-4f);
    // A box smaller than the pick threshold has no bounds yet.
    TestEntity tiny;
    // Half the diagonal is 0.75 here, and the ray through the very centre must still miss.
    tiny.SetBoundingBox(-0.5f, 0, -0.5f, 0.5f, 0.5f, 0.5f);
    EXPECT_EQ(tiny.PickTest({0, 0.25f, -5}, ahead, 100.0f, nullptr, 0.0f), 0);
}

TEST(EntityPick, RaysAgainstTheBoxMovedToThePositionAndTurnedByTheHeading) {
    // Every kind shares the test: a creature, a placed map object and an item on the ground.
    TestEntity creature;
    CObject object;
    CItemProp items;
    CSkillProp skills;
    CWorldItemEntity item(items, skills);
    CEntityBase* const kinds[] = {&creature, &object, &item};
    const CPickVec alongZ{0, 0, 1};
    // The box's near face is at z = -10, 90 in front of an origin at z = -100, so a length of 50
    // falls short and 95 reaches it. An x of 15 is within the radius of 24.49 but outside the half
    // width of 10, which shows that the box has the last word after the sphere.
    const PickCase cases[] = {
        {"straight through, no position", {0, 20, -100}, alongZ, 1000, false, {}, 0, 1},
        {"through the box at its position", {100, 20, 0}, alongZ, 1000, true, {100, 0, 100}, 0, 1},
        {"where the box would be without the position",
         {0, 20, -100},
         alongZ,
         1000,
         true,
         {100, 0, 100},
         0,
         0},
        {"inside the sphere, beside the box", {15, 20, -100}, alongZ, 1000, false, {}, 0, 0},
        {"box only beyond the ray's length", {0, 20, -100}, alongZ, 50, false, {}, 0, 0},
        {"box just within the length", {0, 20, -100}, alongZ, 95, false, {}, 0, 1},
        {"pointing away: the line is infinite and t has no lower bound",
         {0, 20, 100},
         alongZ,
         1000,
         false,
         {},
         0,
         1},
        {"over the top of the box", {0, 45, -100}, alongZ, 1000, false, {}, 0, 0},
        {"straight down onto it", {5, 500, 5}, {0, -1, 0}, 1000, true, {0, 0, 0}, 0, 1},
    };
    for (CEntityBase* cube : kinds) {
        cube->SetBoundingBox(-10, 0, -10, 10, 40, 10);
        for (const PickCase& c : cases)
            EXPECT_EQ(cube->PickTest(c.origin, c.dir, c.length, c.withPos ? &c.pos : nullptr, c.heading),
                      c.expected)
                << c.what << ", kind " << cube->GetEntityKind();
    }
    EXPECT_EQ(object.GetEntityKind(), ENTITY_KIND_OBJECT);
    EXPECT_EQ(item.GetEntityKind(), ENTITY_KIND_WORLD_ITEM);

    // A long thin box along z: a heading of 90 lays it along x.
    TestEntity plank;
    // The ray passes at x = 20. Unturned, the box reaches only 5 to the side and is missed; turned
    // by 90 either way it reaches 30 and is hit. At 180 it lies as it did at first.
    plank.SetBoundingBox(-5, 0, -30, 5, 40, 30);
    const CPickVec origin{20, 20, -100};
    const CPickVec at{0, 0, 0};
    EXPECT_EQ(plank.PickTest(origin, alongZ, 1000, &at, 0.0f), 0);
    EXPECT_EQ(plank.PickTest(origin, alongZ, 1000, &at, 90.0f), 1);
    EXPECT_EQ(plank.PickTest(origin, alongZ, 1000, &at, -90.0f), 1);
    EXPECT_EQ(plank.PickTest(origin, alongZ, 1000, &at, 180.0f), 0);
    // The turn is about the entity's own position.
    const CPickVec away{1000, 0, 1000};
    // The same ray as before, moved along with the entity by 1000 in x and z. A turn about the
    // world origin would carry the box elsewhere and miss.
    EXPECT_EQ(plank.PickTest({1020, 20, 900}, alongZ, 1000, &away, 90.0f), 1);
}

TEST(EntityPick, TheSphereTestOfItemsOnTheGroundSitsAtTheTopOfTheBox) {
    TestEntity item;
    item.SetBoundingBox(-10, 0, -10, 10, 40, 10);
    const CPickVec pos{100, 0, 100};
    const CPickVec alongZ{0, 0, 1};
    // With a position the centre is at y = 0 + 40, with a radius of 24.49. The ray at the foot
    // passes 40 below it and the one at x = 130 passes 30 beside it, so both miss. The heading of
    // 123 passed below must make no difference to a sphere.
    const PickCase cases[] = {
        {"level with the top", {100, 40, 0}, alongZ, 1000, true, pos, 0, 1},
        {"at the foot: 40 below the sphere's centre", {100, 0, 0}, alongZ, 1000, true, pos, 0, 0},
        {"no position: the centre itself", {0, 20, -100}, alongZ, 1000, false, {}, 0, 1},
        {"beside the sphere", {130, 40, 0}, alongZ, 1000, true, pos, 0, 0},
    };
    for (const PickCase& c : cases)
        EXPECT_EQ(item.PickTestSphere(c.origin, c.dir, c.length, c.withPos ? &c.pos : nullptr, 123.0f),
                  c.expected)
            << c.what;
    // The box test of the same item at its foot still hits: the two tests differ by design.
    EXPECT_EQ(item.PickTest({100, 0.5f, 0}, alongZ, 1000, &pos, 0.0f), 1);
}

TEST(EntityDrawList, FarthestFirstAndEqualDistancesInInsertionOrder) {
    TestEntity near, middle, far, tieA, tieB, tieC;
    CEntityProp list;
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.begin(), list.end());
    // Camera at the origin; distances 10, 300 and 50, then three at 50 again.
    list.Insert(CEntityProp::KeyFor(0, 0, 10, 0), &near);
    list.Insert(CEntityProp::KeyFor(0, 0, 0, 300), &far);
    list.Insert(CEntityProp::KeyFor(0, 0, 30, 40), &middle);
    list.Insert(CEntityProp::KeyFor(0, 0, -50, 0), &tieA);
    list.Insert(CEntityProp::KeyFor(0, 0, 0, -50), &tieB);
    list.Insert(CEntityProp::KeyFor(0, 0, 40, -30), &tieC);
    std::vector<CEntityBase*> order;
    // Four entities share the key -50; they have to come out as they went in, or entities at equal
    // distance could swap places between frames.
    for (const auto& [key, entity] : list) order.push_back(entity);
    EXPECT_EQ(order, (std::vector<CEntityBase*>{&far, &middle, &tieA, &tieB, &tieC, &near}));
    EXPECT_EQ(CEntityProp::KeyFor(5, 5, 5, 5), 0.0f);
    // Only x and z count.
    EXPECT_EQ(CEntityProp::KeyFor(0, 0, 3, 4), -5.0f);
    list.Clear();
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(near.GetEntityKind(), ENTITY_KIND_MONSTER);  // the list owned nothing
}

constexpr int32_t kMaxI32 = std::numeric_limits<int32_t>::max();
constexpr int32_t kMinI32 = std::numeric_limits<int32_t>::min();

struct RepairCase {
    int32_t flag, maxDurability, count, price, expected, countAfter;
};

TEST(ItemEntity, RepairCostTableAndACountAboveTheMaximumWrittenBack) {
    // The expected costs fit wear * price / (10 * maximum) with the fraction dropped, where wear
    // is maximum minus count: 60 * 1000 / 1000 = 60, and 1 * 5 / 1000 = 0. Wear is held to the
    // int32 maximum: for 100 and the lowest count that gives 2147483647 * 10 / 1000 = 21474836. A
    // cleared flag, a maximum of zero or less, or a price of zero or less costs nothing.
    const RepairCase cases[] = {
        {1, 100, 40, 1000, 60, 40},
        {1, 100, 99, 1000, 1, 99},
        {1, 100, 100, 1000, 0, 100},
        {1, 100, 150, 1000, 0, 100},
        {0, 100, 40, 1000, 0, 40},
        {0, 100, 150, 1000, 0, 150},
        {1, 100, 99, 5, 0, 99},
        {1, 100, 0, 50, 5, 0},
        {1, 0, -5, 1000, 0, -5},
        {1, -10, -20, 1000, 0, -20},
        {1, 100, -50, 10, 1, -50},
        // Counts at the edges of their type: the wear from the bottom of the range is wider than an int.
        {1, 100, -1, 10, 1, -1},
        {1, 100, kMinI32, 10, 21474836, kMinI32},
        {1, kMaxI32, kMinI32, kMaxI32, 214748364, kMinI32},
        {1, kMaxI32, 0, kMaxI32, 214748364, 0},
        {1, kMaxI32, kMaxI32 - 1, kMaxI32, 0, kMaxI32 - 1},
        {1, 100, kMaxI32, kMaxI32, 0, 100},
        {1, 100, kMinI32, 0, 0, kMinI32},
        {1, 100, kMinI32, -1, 0, kMinI32},
    };
    for (const RepairCase& c : cases) {
        // Declared before the entity that is given its address, so it is destroyed after it.
        CItemTemplate t;
        t.m_nDurabilityFlag = c.flag;
        t.m_nMaxDurability = c.maxDurability;
        t.m_nPrice = c.price;
        auto* item = new TItem;
        item->SetItemCount(c.count);
        CItemEntity e;
        e.SetItem(item, &t);
        EXPECT_EQ(e.GetRepairCost(), c.expected) << c.maxDurability << " " << c.count << " " << c.price;
        // Read after the cost was asked for, to see what is left behind: a count of 150 with a
        // maximum of 100 becomes 100 if the flag is set and stays 150 if it is not.
        EXPECT_EQ(e.GetItem()->GetItemCount(), c.countAfter) << c.maxDurability << " " << c.count;
    }
    CItemEntity bare;
    EXPECT_EQ(bare.GetSlotPos(), -1);
    EXPECT_EQ(bare.GetRepairCost(), 0);
}

TEST(SkillEntity, TemplateAnswersAndNeutralValuesWithoutOne) {
    CSkillProp skills;
    auto make = [&](int32_t id, float time, int16_t attack, int16_t flags) {
        auto t = std::make_unique<CSkillTemplate>();
        t->m_nSkillID = id;
        t->m_fSkill_Time = time;
        t->m_nAttackType = attack;
        t->m_nTargetFlags = flags;
        skills.AddSkillTemplate(id, std::move(t));
    };
    make(1000001, 2.5f, 2, 0x0006);
    make(1000002, 0.0f, 3, 1);
    // As an int16 these flags are negative. They must come back as 0x8001, that is 32769, and not
    // as -32767 with the sign carried into the upper bits.
    make(1000003, -1.0f, -4, static_cast<int16_t>(0x8001));
    auto entity = [&](int32_t id) {
        auto e = std::make_unique<CSkillEntity>(skills);
        auto* s = new TSkill;
        s->SetSkillID(id);
        e->SetSkill(s);
        return e;
    };
    auto timed = entity(1000001);
    EXPECT_EQ(timed->m_nKind, -1);
    EXPECT_EQ(timed->GetAttackType(), 2);
    EXPECT_EQ(timed->GetTargetFlags(), 6);
    EXPECT_FALSE(timed->IsCharged());
    timed->m_fSkillCharge = 2.4999f;
    EXPECT_FALSE(timed->IsCharged());
    // Reaching the skill's time exactly counts as charged.
    timed->m_fSkillCharge = 2.5f;
    EXPECT_TRUE(timed->IsCharged());
    timed->ResetCharge();
    EXPECT_FALSE(timed->IsCharged());
    // With a time of zero or less a new entity is charged at once, without any charge added.
    EXPECT_TRUE(entity(1000002)->IsCharged());
    EXPECT_TRUE(entity(1000003)->IsCharged());
    EXPECT_EQ(entity(1000003)->GetAttackType(), -4);
    EXPECT_EQ(entity(1000003)->GetTargetFlags(), 0x8001);
    // No template has this id. The neutral answers differ from a template with time 0: the skill
    // never counts as charged here, since there is no time to reach.
    auto missing = entity(1000009);
    EXPECT_EQ(missing->GetAttackType(), -1);
    EXPECT_EQ(missing->GetTargetFlags(), 1);
    EXPECT_FALSE(missing->IsCharged());
}

// Holds one money item, one ordinary item and one skill. The stores are members of the fixture and
// so outlive the entities a test creates from them.
class WorldItemTest : public ::testing::Test {
protected:
    void SetUp() override {
        AddItem(40, "Gold", 1, 1, 11);
        AddItem(120034, "Sword", 1, 3, 12);
        auto s = std::make_unique<CSkillTemplate>();
        s->m_nSkillID = 1000005;
        s->m_strName = "Fire";
        s->m_nIconTexID = 13;
        m_skills.AddSkillTemplate(1000005, std::move(s));
    }
    void AddItem(int32_t id, const char* name, int32_t w, int32_t h, int32_t tex) {
        auto t = std::make_unique<CItemTemplate>();
        t->m_nItemID = id;
        t->m_strName = name;
        t->m_nCellWidth = w;
        t->m_nCellHeight = h;
        t->m_nIconTexID = tex;
        m_items.AddItemTemplate(id, std::move(t));
    }
    // Id and count are set before the record is handed over, because size, picture and label are
    // derived from them.
    std::unique_ptr<CWorldItemEntity> Make(int32_t id, int32_t count = 1) {
        auto e = std::make_unique<CWorldItemEntity>(m_items, m_skills);
        auto* r = new TWorldItem;
        r->SetWorldItemID(id);
        r->SetWorldItemCount(count);
        e->SetWorldItem(r);
        return e;
    }
    CItemProp m_items;
    CSkillProp m_skills;
};

TEST_F(WorldItemTest, MoneyItemsAndSkillsTakeSizePictureAndLabelFromTheirTemplates) {
    // An item's size is 16 per cell, so the sword of 1 by 3 cells becomes 16 by 48, while a skill
    // is 24 by 24. Only money puts its count in the label: 7 of the skill still reads "Fire". An
    // id without a template keeps the content kind of its class, but its item id and picture are
    // -1.
    struct Case {
        int32_t id, count;
        int32_t itemID, kind;
        float width, height;
        int32_t tex;
        const char* label;
    } cases[] = {
        {40, 2500, 40, CWorldItemEntity::CONTENT_MONEY, 16, 16, 11, "2500 Gold"},
        {120034, 1, 120034, CWorldItemEntity::CONTENT_ITEM, 16, 48, 12, "Sword"},
        {1000005, 7, 1000005, CWorldItemEntity::CONTENT_SKILL, 24, 24, 13, "Fire"},
        // Ids of a class whose template is missing, and ids of no class, show nothing.
        {50, 10, -1, CWorldItemEntity::CONTENT_MONEY, 0, 0, -1, ""},
        {130000, 1, -1, CWorldItemEntity::CONTENT_ITEM, 0, 0, -1, ""},
        {1000006, 1, -1, CWorldItemEntity::CONTENT_SKILL, 0, 0, -1, ""},
        {45, 1, -1, CWorldItemEntity::CONTENT_ITEM, 0, 0, -1, ""},
        {9999, 1, -1, CWorldItemEntity::CONTENT_ITEM, 0, 0, -1, ""},
    };
    for (const Case& c : cases) {
        auto e = Make(c.id, c.count);
        EXPECT_EQ(e->GetEntityKind(), ENTITY_KIND_WORLD_ITEM);
        EXPECT_EQ(e->GetItemID(), c.itemID) << c.id;
        EXPECT_EQ(e->m_nItemID, c.itemID) << c.id;
        EXPECT_EQ(e->m_nContentKind, c.kind) << c.id;
        EXPECT_EQ(e->m_fWidth, c.width) << c.id;
        EXPECT_EQ(e->m_fHeight, c.height) << c.id;
        EXPECT_EQ(e->m_nTexID, c.tex) << c.id;
        EXPECT_EQ(e->m_strLabel, c.label) << c.id;
    }
    auto e = Make(40);
    e->SetPos(1, 2, 3);
    EXPECT_EQ(e->GetPos().x, 1.0f);
    // The position set on the entity has to arrive in the world item record it carries.
    EXPECT_EQ(e->GetWorldItem()->GetDRVector()->GetPos().z, 3.0f);
}

TEST_F(WorldItemTest, TheMarkerEndsWithItsItemButAReusedSlotIsLeftAlone) {
    // Declared ahead of the entities, so the particles are still there when an entity ends its
    // marker on destruction.
    fx::CParticle particles;
    particles.Init(4);
    fx::ParticleSpawn spawn;
    spawn.lifeTime = 100.0f;
    const fx::CParticleHandle first = particles.Spawn(spawn);
    const fx::CParticleHandle second = particles.Spawn(spawn);
    {
        auto e = Make(40);
        e->SetEffectFlag(first);
        EXPECT_TRUE(first.IsAlive());
        // A new marker ends the old one.
        e->SetEffectFlag(second);
        EXPECT_FALSE(first.IsAlive());
        EXPECT_TRUE(second.IsAlive());
    }
    // Leaving the block destroyed the item, and this must have ended its current marker.
    EXPECT_FALSE(second.IsAlive());

    // The marker already died and its slot went to another particle: ending the item leaves that one be.
    const fx::CParticleHandle marker = particles.Spawn(spawn);
    auto e = Make(40);
    e->SetEffectFlag(marker);
    marker.Kill();
    const fx::CParticleHandle other = particles.Spawn(spawn);
    // Confirms the premise of the test: the new particle really sits in the slot the marker had.
    // The index alone therefore can't tell them apart, and the old handle must still report its
    // own particle as dead.
    EXPECT_EQ(other.GetIndex(), marker.GetIndex());
    e.reset();
    EXPECT_TRUE(other.IsAlive());
    EXPECT_FALSE(marker.IsAlive());
    EXPECT_FALSE(fx::CParticleHandle{}.IsAlive());
    // Killing through a handle that names no particle must do nothing, in particular not end a
    // particle in use.
    fx::CParticleHandle{}.Kill();
    EXPECT_TRUE(other.IsAlive());
}

}  // namespace
