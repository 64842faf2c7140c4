/*
 * Checks how the client keeps the items and skills an avatar owns, and how equipment, skill and
 * weapon choices pass through the server. Records go into the client's maps under a TempUUID and
 * are found again by that key or by cell index. In the connected tests a call first sends its
 * request, and the avatar's record, private data and host state change only if it went out, so the
 * tests wait for the server to hold a message before they compare counts. The skill and weapon
 * tables first set the watched fields to marker values, so that an unwanted write shows.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "client/world/item_entity.h"
#include "client/world/skill_entity.h"
#include "netlib/item_records.h"
#include "tests/client/gui/gui_fixture.h"
#include "tests/client/session/session_fixture.h"
#include "tests/support/patience.h"

namespace {

using namespace std::chrono_literals;
using sessiontest::ConnectedTest;
using sessiontest::GameDataScope;
using sessiontest::SessionTest;

// Returns a raw pointer because AddItemEntity takes the record over, even when it refuses it. A
// caller must not delete the record afterwards or use it after a refusal.
TItem* NewItem(int16_t tempUUID, int32_t itemID, int16_t index) {
    auto* item = new TItem;
    item->SetTempUUID(tempUUID);
    item->SetItemID(itemID);
    item->SetItemIndex(index);
    return item;
}

// Follows the same ownership rule as NewItem: the record belongs to the client, or to a skill
// entity, as soon as it is handed over.
TSkill* NewSkill(int16_t tempUUID, int32_t skillID, int16_t index) {
    auto* skill = new TSkill;
    skill->SetTempUUID(tempUUID);
    skill->SetSkillID(skillID);
    skill->SetSkillIndex(index);
    return skill;
}

// Needs no server, since these tests touch just the client's own maps and counters. The game data
// scope supplies the template tables that a test fills before it adds entities.
class OwnedTest : public SessionTest {
protected:
    GameDataScope data;
};

TEST_F(OwnedTest, ItemsAreKeptByTempUUIDAndATakenOneKeepsItsFirstEntity) {
    CGameClient& client = Client();
    // Item 110001 gets a template and 210001 gets none, so the same test covers an entity with a
    // template and one without.
    auto sword = std::make_unique<CItemTemplate>();
    sword->m_nKind = 11;
    data.data.m_ItemProp.AddItemTemplate(110001, std::move(sword));

    EXPECT_FALSE(client.AddItemEntity(nullptr));
    EXPECT_TRUE(client.AddItemEntity(NewItem(7, 110001, 11)));
    EXPECT_TRUE(client.AddItemEntity(NewItem(3, 210001, 40)));
    // The same TempUUID again is refused: the first stays, the newcomer and its record are freed (ASan sees
    // a leak otherwise).
    EXPECT_FALSE(client.AddItemEntity(NewItem(7, 210001, 41)));
    ASSERT_EQ(client.GetItemEntityCount(), 2u);
    CItemEntity* first = client.FindItemEntity(7);
    ASSERT_NE(first, nullptr);
    // The refused newcomer carried item 210001, so reading 110001 here proves that the first
    // record was not overwritten.
    EXPECT_EQ(first->GetItem()->GetItemID(), 110001);
    EXPECT_NE(first->GetItemTemplate(), nullptr);
    EXPECT_EQ(client.FindItemEntity(3)->GetItemTemplate(), nullptr);  // no template: kept without one
    EXPECT_EQ(client.FindItemEntity(99), nullptr);

    // Two entities at one index: the smaller TempUUID is found.
    EXPECT_TRUE(client.AddItemEntity(NewItem(2, 110001, 40)));
    // TempUUID 3 was put at index 40 before TempUUID 2, so the result follows the order of the
    // keys and not the order of insertion.
    EXPECT_EQ(client.FindItemEntityByIndex(40), client.FindItemEntity(2));
    EXPECT_EQ(client.FindItemEntityByIndex(12), nullptr);

    // Popping moves ownership to the caller: the entity leaves the map but stays alive in the
    // returned pointer, which is why it can be released back into the map below.
    std::unique_ptr<CItemEntity> popped = client.PopItemEntity(3);
    ASSERT_NE(popped, nullptr);
    EXPECT_EQ(client.FindItemEntity(3), nullptr);
    EXPECT_EQ(client.PopItemEntity(3), nullptr);
    // Back under a key that is free; under a taken key it is refused and freed.
    EXPECT_TRUE(client.InsertItemIntoMap(popped.release(), 3));
    // This entity is built outside AddItemEntity to reach the refusal in InsertItemIntoMap itself.
    // Ownership is released in the call, so the refusing side has to free both the entity and its
    // record.
    auto extra = std::make_unique<CItemEntity>();
    extra->SetItem(NewItem(3, 110001, 50), nullptr);
    EXPECT_FALSE(client.InsertItemIntoMap(extra.release(), 3));
    // The entity put back has index 40 and the refused one has 50, so this tells which of the two
    // is held under key 3.
    EXPECT_EQ(client.FindItemEntity(3)->GetItem()->GetItemIndex(), 40);

    client.ClearItemEntities();
    EXPECT_EQ(client.GetItemEntityCount(), 0u);
}

// Skills keep the same contract as items: null and a held TempUUID are refused, popping hands over
// ownership, and inserting under a taken key leaves the holder alone.
TEST_F(OwnedTest, SkillsAreKeptByTempUUIDAndATakenOneKeepsItsFirstEntity) {
    CGameClient& client = Client();
    EXPECT_FALSE(client.AddSkillEntity(nullptr));
    EXPECT_TRUE(client.AddSkillEntity(NewSkill(5, 1100001, 100)));
    EXPECT_FALSE(client.AddSkillEntity(NewSkill(5, 1100002, 101))) << "the TempUUID is held";
    EXPECT_TRUE(client.AddSkillEntity(NewSkill(1, 1100003, 101)));
    ASSERT_EQ(client.GetSkillEntityCount(), 2u);
    EXPECT_EQ(client.FindSkillEntity(5)->GetSkill()->GetSkillID(), 1100001);
    EXPECT_EQ(client.FindSkillEntity(5)->m_nKind, CSkillEntity::kKindSkill);
    // The refused skill 1100002 also had index 101. Finding TempUUID 1 here shows that the refusal
    // left nothing behind that a lookup by index could hit.
    EXPECT_EQ(client.FindSkillEntityByIndex(101), client.FindSkillEntity(1));
    EXPECT_EQ(client.FindSkillEntityByIndex(100), client.FindSkillEntity(5));
    EXPECT_EQ(client.FindSkillEntityByIndex(102), nullptr);

    std::unique_ptr<CSkillEntity> popped = client.PopSkillEntity(1);
    ASSERT_NE(popped, nullptr);
    EXPECT_EQ(client.PopSkillEntity(1), nullptr);
    EXPECT_TRUE(client.InsertSkillIntoMap(popped.release(), 1));
    // A skill entity is given the skill table when it is constructed, whereas an item entity gets
    // its template together with its record in SetItem.
    auto extra = std::make_unique<CSkillEntity>(data.data.m_SkillProp);
    extra->SetSkill(NewSkill(1, 1100009, 109));
    EXPECT_FALSE(client.InsertSkillIntoMap(extra.release(), 1));
    EXPECT_EQ(client.FindSkillEntity(1)->GetSkill()->GetSkillID(), 1100003);
    client.ClearSkillEntities();
    EXPECT_EQ(client.GetSkillEntityCount(), 0u);
}

/// The own avatar (template 2) with its private data, and an item template to put on.
class EquipTest : public ConnectedTest {
protected:
    static constexpr int32_t kHelmID = 40001;
    static constexpr int32_t kSwordID = 110001;

    // The base class comes first because the connection and host must exist before an avatar is
    // made. The templates are registered before the tests add items, so an entity can find its
    // template when it is created.
    void SetUp() override {
        ConnectedTest::SetUp();
        auto avatarTemplate = std::make_unique<CAvtTemplate>();
        avatarTemplate->m_nTemplateID = 2;
        // The values make the defaults easy to recognise: element n holds 100 + n for 1 to 10, so
        // element 4 is 104. Elements 11 and 12, which the tests below use for the weapon and the
        // skill, start at 0.
        avatarTemplate->m_Looks = {101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 0, 0};
        data.data.m_AvatarTemplates.AddAvatarTemplate(2, std::move(avatarTemplate));
        AddTemplate(kHelmID, 4);
        AddTemplate(kSwordID, 11);
        itemData.items[kHelmID] = {"helm", "helm.shd", 2, 2};
        host.hand.SetData(&itemData);

        me = host.NewAvatar();
        ASSERT_TRUE(Client().AddMyAvatar(0, me));
        Client().SetMyAvatarEntity(me);
        TAvatar& record = *host.GetAvatarRecord(me);
        record.SetAvatarTemplateID(2);
        record.SetAppearance({101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 0, 0});
        TPrivData& own = host.privData[me];
        // Each requirement is measured against 10: a template asking for 10 passes, while one
        // asking for 11 or 10.5 is refused.
        own.SetLevel(10);
        own.SetStaminar(10);
        own.SetKI(10);
        own.SetPlyometric(10);
        own.SetDexterity(10);
        own.SetIntellect(10);
        own.SetPower(10);
        // Weapon 12 is in use from the start, so taking off an item at index 12 exercises the case
        // of the weapon in use.
        own.SetUseWeaponIndex(12);
    }
    // The reference is taken before the move, because t gives up the template there. The template
    // stays at the same heap address inside the table, so a test can still change its requirements
    // through the returned reference.
    CItemTemplate& AddTemplate(int32_t id, int32_t kind) {
        auto t = std::make_unique<CItemTemplate>();
        t->m_nKind = kind;
        t->m_nItemID = id;
        CItemTemplate& ref = *t;
        data.data.m_ItemProp.AddItemTemplate(id, std::move(t));
        return ref;
    }
    // Looks the record up through the host on each call, and needs me to be set by SetUp.
    TAvatar& Record() { return *host.GetAvatarRecord(me); }

    GameDataScope data;
    guitest::FakeItemData itemData;
    CAvatarEntity* me = nullptr;
};

// Each row puts a fresh item at index 40 and asks whether it may go on a slot. A refusal must show
// its own message code, a pass must show nothing, and neither may take the entity out of the map.
TEST_F(EquipTest, ThePutOnCheckRefusesByKindTribeRequirementAndStoreAndNeverLosesTheItem) {
    struct Case {
        const char* what;
        int32_t kind;
        int16_t slot;
        // The avatar has template 2. Tribe 0 sets no restriction, 2 matches the avatar, and 3 is
        // refused with code 63.
        int32_t tribe;
        // Edits the new template to add a requirement. Null leaves the template as it was made,
        // with its kind, ID and tribe.
        void (*require)(CItemTemplate&);
        bool vending;
        bool pass;
        int32_t shown;  // result shown, 0 none
    } cases[] = {
        {"a helm on its cell", 4, 4, 0, nullptr, false, true, 0},
        {"a helm on another cell", 4, 5, 0, nullptr, false, false, 64},
        {"a weapon on a worn cell", 11, 3, 0, nullptr, false, false, 64},
        {"a weapon on a weapon cell", 11, 13, 0, nullptr, false, true, 0},
        {"for the own tribe", 4, 4, 2, nullptr, false, true, 0},
        {"for another tribe", 4, 4, 3, nullptr, false, false, 63},
        {"stamina", 4, 4, 0, [](CItemTemplate& t) { t.m_fReqStamina = 10.5f; }, false, false, 57},
        {"ki", 4, 4, 0, [](CItemTemplate& t) { t.m_fReqKi = 11; }, false, false, 58},
        {"sense", 4, 4, 0, [](CItemTemplate& t) { t.m_fReqSense = 11; }, false, false, 59},
        {"level", 4, 4, 0, [](CItemTemplate& t) { t.m_nReqLevel = 11; }, false, false, 44},
        {"level reached", 4, 4, 0, [](CItemTemplate& t) { t.m_nReqLevel = 10; }, false, true, 0},
        {"dexterity", 4, 4, 0, [](CItemTemplate& t) { t.m_fReqDex = 11; }, false, false, 60},
        {"intellect", 4, 4, 0, [](CItemTemplate& t) { t.m_fReqInt = 11; }, false, false, 61},
        {"power", 4, 4, 0, [](CItemTemplate& t) { t.m_fReqStr = 11; }, false, false, 62},
        {"stamina is told before power", 4, 4, 0,
         [](CItemTemplate& t) { t.m_fReqStr = t.m_fReqStamina = 11; }, false, false, 57},
        {"while selling", 4, 4, 0, nullptr, true, false, 67},
    };
    // Both counters are raised before use, so the first row gets item 50001 under TempUUID 101 and
    // no row meets a template or entity of an earlier one. After the 16 rows key is 116, which the
    // checks after the loop use again.
    int32_t id = 50000;
    int16_t key = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Closed before each row, or a message left by the previous refusal would make IsShow true
        // for a row that passes.
        box.Close();
        CItemTemplate& t = AddTemplate(++id, c.kind);
        t.m_nTribe = c.tribe;
        if (c.require) c.require(t);
        host.vending = c.vending;
        ASSERT_TRUE(Client().AddItemEntity(NewItem(++key, id, 40)));
        CItemEntity* entity = Client().FindItemEntity(key);

        EXPECT_EQ(Client().CanPutonItem(*entity, c.slot), c.pass);
        EXPECT_EQ(box.IsShow(), c.shown != 0);
        if (c.shown) {
            EXPECT_EQ(box.GetMsgID(), c.shown);
        }
        EXPECT_EQ(Client().FindItemEntity(key), entity) << "the item stays in the map";
    }

    // Without an own avatar or without a template: refused silently, the item kept.
    box.Close();
    // The last row left selling on, which would refuse with message 67 and hide the silent
    // refusals tested next.
    host.vending = false;
    // Item 99999 has no entry in the template table, so the entity is kept without a template and
    // there is nothing to check the slot against.
    ASSERT_TRUE(Client().AddItemEntity(NewItem(1, 99999, 40)));
    EXPECT_FALSE(Client().CanPutonItem(*Client().FindItemEntity(1), 4));
    // The item under key is of kind 4 with no tribe or requirement and would pass on slot 4, so
    // the refusal can only come from the missing avatar.
    Client().SetMyAvatarEntity(nullptr);
    EXPECT_FALSE(Client().CanPutonItem(*Client().FindItemEntity(key), 4));
    EXPECT_FALSE(box.IsShow());
    EXPECT_NE(Client().FindItemEntity(1), nullptr);
    EXPECT_NE(Client().FindItemEntity(key), nullptr);
}

// Follows one helm through a swap with a worn one, a take-off, a server refusal and a lost
// connection. The steps build on each other: the cells and message counts left by one are what the
// next expects.
TEST_F(EquipTest, EquipmentGoesOnAndOffThroughTheServerAndOnlyWhenTheRequestWentOut) {
    CGameClient& client = Client();
    ASSERT_TRUE(client.AddItemEntity(NewItem(7, kHelmID, 40)));     // in the carry box
    ASSERT_TRUE(client.AddItemEntity(NewItem(8, kHelmID + 0, 4)));  // worn
    // These pointers stay usable throughout because both entities remain in the map. Putting on
    // and taking off change the index in the record, not its place in the map.
    TItem* held = client.FindItemEntity(7)->GetItem();
    TItem* worn = client.FindItemEntity(8)->GetItem();
    ASSERT_TRUE(host.hand.HoldItem(1, 0, kHelmID, held, nullptr));

    // Yes: the request goes out, the cells swap, the look changes, the old helm goes to the carry box.
    EXPECT_EQ(client.PutonItem(40, 4, 4), 1);
    // Must come before the received list is copied, since the message crosses a real connection
    // and may not have arrived when PutonItem returns.
    ASSERT_TRUE(Received(2004, 1));
    {
        const std::vector<testserver::ClientMessage> received = server.GetReceived();
        // Searches from the end, so the latest 2004 request is the one decoded.
        const auto equip = std::find_if(received.rbegin(), received.rend(),
                                        [](const testserver::ClientMessage& m) { return m.type == 2004; });
        ASSERT_NE(equip, received.rend());
        CNTPacket p = equip->ToPacket();
        uint16_t type = 0, length = 0;
        int16_t tempUUID = 0, slot = 0;
        // The reads must follow the order on the wire: two 16-bit header fields for type and
        // length, then the TempUUID and the slot. Skipping the header would shift the values that
        // follow.
        p >> type >> length >> tempUUID >> slot;
        EXPECT_EQ(tempUUID, 7);
        EXPECT_EQ(slot, 4);
    }
    EXPECT_EQ(held->GetItemIndex(), 4);
    EXPECT_EQ(worn->GetItemIndex(), 40);
    EXPECT_FALSE(host.hand.IsHolding());
    // The appearance element has the number of the slot and holds the item ID, so slot 4 now shows
    // the helm instead of 104.
    EXPECT_EQ(Record().GetAppearanceElement(4), kHelmID);
    ASSERT_EQ(host.carryBox.size(), 1u);
    EXPECT_EQ(host.carryBox[0], worn);

    // Nothing held: nothing is sent.
    EXPECT_EQ(client.PutonItem(40, 4, 4), 0);

    // Off again: the look returns to the tribe's default.
    EXPECT_EQ(client.TakeoffItem(held, 41), 1);
    ASSERT_TRUE(Received(2005, 1));
    EXPECT_EQ(held->GetItemIndex(), 41);
    // 104 is the fourth look of avatar template 2, as set up by the fixture.
    EXPECT_EQ(Record().GetAppearanceElement(4), 104);

    // A weapon in use taken off: the weapon in use returns to the first slot.
    ASSERT_TRUE(client.AddItemEntity(NewItem(9, kSwordID, 12)));
    // Index 12 equals the weapon index in use from SetUp, which makes this more than a plain
    // take-off.
    EXPECT_EQ(client.TakeoffItem(client.FindItemEntity(9)->GetItem(), 42), 1);
    EXPECT_EQ(host.privData[me].GetUseWeaponIndex(), 11);
    // Its request reaches the server before the counts below say nothing more went out.
    ASSERT_TRUE(Received(2005, 2));

    // No: the server refuses with its error message, which the player is shown.
    server.Push(testserver::BuildMessage(29001, [](CNTPacket& p) { p << static_cast<int32_t>(64); }));
    // The box is filled when the pushed message is dispatched, so this has to finish before the
    // box is read.
    ASSERT_TRUE(AllPushedDispatched());
    ASSERT_TRUE(box.IsShow());
    EXPECT_EQ(box.GetMsgID(), 64);
    box.Close();

    // No connection (the request cannot go out): nothing changes, and putting on tells why.
    client.SetClientDisconnect(true);
    client.Disconnect();
    // Waits until receiving has really ended. Without it the next call could still find an open
    // link and send its request.
    ASSERT_TRUE(PumpUntil([&] { return !client.IsReceiving(); }));
    // The hand must hold something again, or PutonItem would return 0 for the empty hand and the
    // lost connection would go untested.
    ASSERT_TRUE(host.hand.HoldItem(1, 0, kHelmID, worn, nullptr));
    EXPECT_EQ(client.PutonItem(41, 4, 4), 0);
    EXPECT_TRUE(box.IsShow());
    EXPECT_EQ(box.GetMsgID(), 3);
    // Both records keep the cells from before the call, 40 and 41, and the item stays in the hand,
    // so the player can try again.
    EXPECT_EQ(worn->GetItemIndex(), 40);
    EXPECT_EQ(held->GetItemIndex(), 41);
    EXPECT_TRUE(host.hand.IsHolding());
    EXPECT_EQ(client.TakeoffItem(worn, 43), 0);
    EXPECT_EQ(worn->GetItemIndex(), 40);
    // The counts are those from before the disconnect: one put-on and two take-offs.
    EXPECT_EQ(server.CountReceived(2004), 1u);
    EXPECT_EQ(server.CountReceived(2005), 2u);
}

// The tab count is 2 below level 40, 3 from 40, 4 from 80 and 5 from 120. The client keeps it
// between rows, so the order of the rows matters: level 50 alone would give 3, but after level 119
// the count stays at 4. Only a highest level below 40 brings it down, and then straight to 2.
TEST_F(OwnedTest, WarehouseTabsFollowTheHighestAccountLevelAndFallBackBelowForty) {
    struct Case {
        const char* what;
        std::vector<int16_t> levels;
        // The new count when it rose, otherwise -1. A fall back to 2 also returns -1, so a caller
        // has to read GetWarehouseSlots to notice it.
        int32_t returned;
        int32_t tabs;
    } cases[] = {
        {"no avatars", {}, -1, 2},
        {"levels 39 and 120", {39, 120}, 5, 5},
        {"the same again", {39, 120}, -1, 5},
        {"only level 30", {30}, -1, 2},
        {"level 40", {40}, 3, 3},
        {"level 79", {79}, -1, 3},
        {"level 80", {80, 12}, 4, 4},
        {"level 119", {119}, -1, 4},
        {"level 50 keeps a higher count", {50}, -1, 4},
        {"level 39 lowers it", {39}, -1, 2},
    };
    CGameClient& client = Client();
    EXPECT_EQ(client.GetWarehouseSlots(), 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the avatars of the previous row but not the tab count, which the next row starts
        // from.
        client.ClearAvatarList();
        int16_t slot = 0;
        for (int16_t level : c.levels) {
            CAvatarEntity* avatar = host.NewAvatar();
            host.privData[avatar].SetLevel(level);
            ASSERT_TRUE(client.AddMyAvatar(slot++, avatar));
        }
        EXPECT_EQ(client.UpdateWarehouseSlots(), c.returned);
        EXPECT_EQ(client.GetWarehouseSlots(), c.tabs);
    }
    // An avatar without private data counts as no level.
    client.ClearAvatarList();
    // No private data is stored for this avatar, so there is no level to read. The count was
    // already 2 after the last row and must stay there.
    ASSERT_TRUE(client.AddMyAvatar(0, host.NewAvatar()));
    EXPECT_EQ(client.UpdateWarehouseSlots(), -1);
    EXPECT_EQ(client.GetWarehouseSlots(), 2);
}

/// The int16 a skill or weapon choice carries, of the last such request the server got.
int16_t LastChoice(testserver::TestServer& server, uint16_t type) {
    // Stays -1 if no message of this type came. That equals the tests' kNotSent, so a missing
    // request cannot pass for a TempUUID.
    int16_t value = -1;
    for (const auto& message : server.GetReceived()) {
        CNTPacket p = message.ToPacket();
        uint16_t got = 0, length = 0;
        p >> got >> length;
        // Each match overwrites the one before, so the value left at the end is that of the latest
        // request.
        if (got == type) p >> value;
    }
    return value;
}

// A chosen skill is sent by its TempUUID, then shown in appearance element 12 and stored in the
// selected-skill slot of its page. Page 1 maps to slot 2, and the weapon's page maps to the active
// weapon's slot, 13 to 3.
TEST_F(EquipTest, ASkillIsChosenThroughTheServerOnTheSlotOfItsPage) {
    constexpr uint16_t kChooseSkill = 6002;
    constexpr int16_t kNotSent = -1;
    CGameClient& client = Client();
    ASSERT_TRUE(client.AddSkillEntity(NewSkill(21, 1100001, 100)));
    ASSERT_TRUE(client.AddSkillEntity(NewSkill(22, 1200001, 150)));
    ASSERT_TRUE(client.AddSkillEntity(NewSkill(23, 1300001, 200)));
    host.skillPages = {{1100001, 1}, {1300001, -1}};  // 1200001 on the weapon's own page
    host.activeWeapon = 13;
    TPrivData& own = host.privData[me];
    Record().SetCostumeDisplay(true);
    // With the costume displayed and empty, a skill written to it is easy to see. Elements count
    // from 1 and the array from 0, so element 12 is read back as index 11.
    Record().SetCostume({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});

    struct Case {
        const char* what;
        int16_t index;
        // 0 means refused with nothing sent and 1 means chosen. 3 means the request went out and
        // the look changed, but no slot and no skill in use were set.
        int returned;
        int16_t sent;      // TempUUID of the request, kNotSent for none
        int32_t look;      // appearance element 12 afterwards
        int16_t slot;      // selected-skill slot that changed, 0 none
        int16_t useSkill;  // the skill book's skill in use afterwards
    } cases[] = {
        {"12 is no skill-book index", 12, 0, kNotSent, 0, 0, -5},
        {"1001 is past the book", 1001, 0, kNotSent, 0, 0, -5},
        {"a skill not owned", 300, 0, kNotSent, 0, 0, -5},
        {"a skill on its page", 100, 1, 21, 1100001, 2, 100},
        {"the weapon's page is the active weapon's", 150, 1, 22, 1200001, 3, 150},
        {"a skill the class cannot hold", 200, 3, 23, 1300001, 0, -5},
        {"0 is the weapon's default skill", 0, 1, 0, 0, 3, 0},
    };
    size_t sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // -5 is a marker that no row writes. If it is still there after the call, the skill in use
        // was not touched.
        host.m_nUseSkill = -5;
        Record().SetAppearanceElement(12, 0);
        Record().SetCostumeElement(12, 0);
        // Fills all four slots with a marker, so a write to the wrong slot fails the row as surely
        // as a missing write to the right one.
        for (int16_t n = 1; n <= 4; ++n) own.SetSelectSkillIndex(n, 999);

        EXPECT_EQ(client.ChooseSkill(c.index), c.returned);
        if (c.sent != kNotSent) {
            // The counter grows just for rows that expect a request. Waiting for the exact number
            // keeps LastChoice from reading the request of an earlier row.
            ASSERT_TRUE(Received(kChooseSkill, ++sent));
            EXPECT_EQ(LastChoice(server, kChooseSkill), c.sent);
        }
        EXPECT_EQ(Record().GetAppearanceElement(12), c.look);
        // The default skill leaves the costume as it is; a chosen skill shows on it too.
        EXPECT_EQ(Record().GetCostume()[11], c.index == 0 ? 0 : c.look);
        for (int16_t n = 1; n <= 4; ++n)
            EXPECT_EQ(own.GetSelectSkillIndex(n), n == c.slot ? (c.index == 0 ? 0 : c.index) : 999) << n;
        EXPECT_EQ(host.m_nUseSkill, c.useSkill);
    }
    // Four rows send, so a request from a refused row would make the total larger than 4.
    EXPECT_EQ(server.CountReceived(kChooseSkill), sent);

    // Without an own avatar, or once the connection is gone, nothing is chosen and nothing sent.
    client.SetMyAvatarEntity(nullptr);
    EXPECT_EQ(client.ChooseSkill(100), 0);
    EXPECT_EQ(client.ChooseSkill(0), 0);
    // The avatar is put back so that the refusals below come from the lost connection alone.
    client.SetMyAvatarEntity(me);
    client.SetClientDisconnect(true);
    client.Disconnect();
    ASSERT_TRUE(PumpUntil([&] { return !client.IsReceiving(); }));
    // The last row left 0 here, the value of the default skill, so the marker is needed to tell an
    // untouched field from a written one.
    host.m_nUseSkill = -5;
    EXPECT_EQ(client.ChooseSkill(100), 0);
    EXPECT_EQ(client.ChooseDefaultSkill(), 0);
    EXPECT_EQ(host.m_nUseSkill, -5);
    // Still 0 from the last row. A choice that went through would have written 1100001.
    EXPECT_EQ(Record().GetAppearanceElement(12), 0);
    EXPECT_EQ(server.CountReceived(kChooseSkill), sent);
}

// Choosing a weapon sends its TempUUID, puts its item ID in element 11 of appearance and costume,
// and restores the skill remembered for that weapon slot.
TEST_F(EquipTest, AWeaponIsChosenThroughTheServerAndBringsBackItsOwnSkill) {
    constexpr uint16_t kChooseWeapon = 2006;
    constexpr int16_t kNotSent = -1;
    CGameClient& client = Client();
    ASSERT_TRUE(client.AddItemEntity(NewItem(31, kSwordID, 11)));
    // This item and the next have no template in the table. Choosing the weapon works all the
    // same, because the look takes the item ID from the record.
    ASSERT_TRUE(client.AddItemEntity(NewItem(32, kSwordID + 1, 13)));
    ASSERT_TRUE(client.AddItemEntity(NewItem(33, kSwordID + 2, 40)));  // in the carry box
    TPrivData& own = host.privData[me];
    own.SetUseWeaponIndex(11);
    // Weapon slot n remembers its skill in selected-skill slot n - 10: weapon 11 brings back 100
    // from slot 1, and weapon 13 brings back 150 from slot 3.
    own.SetSelectSkillIndex(1, 100);
    own.SetSelectSkillIndex(3, 150);
    Record().SetCostumeDisplay(true);
    Record().SetCostume({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});

    struct Case {
        const char* what;
        int16_t slot;
        int returned;
        int16_t sent;      // TempUUID of the request, kNotSent for none
        int32_t inHand;    // appearance and costume element 11 afterwards
        int16_t useSkill;  // the skill book's skill in use afterwards
    } cases[] = {
        {"10 is no weapon slot", 10, 0, kNotSent, 0, -5}, {"15 is no weapon slot", 15, 0, kNotSent, 0, -5},
        {"an empty weapon slot", 12, 0, kNotSent, 0, -5}, {"the third weapon", 13, 1, 32, kSwordID + 1, 150},
        {"the first weapon", 11, 1, 31, kSwordID, 100},
    };
    size_t sent = 0;
    // Counts the rebuilds expected of the host, one for each accepted choice and none for a
    // refusal.
    int rebuilds = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host.m_nUseSkill = -5;
        // Read per row because the weapon in use carries over: it is 11 up to the row that chooses
        // 13, and 13 when the last row begins.
        const int32_t weaponBefore = own.GetUseWeaponIndex();
        Record().SetAppearanceElement(11, 0);
        Record().SetCostumeElement(11, 0);

        EXPECT_EQ(client.ChooseWeapon(c.slot), c.returned);
        if (c.sent != kNotSent) {
            ASSERT_TRUE(Received(kChooseWeapon, ++sent));
            EXPECT_EQ(LastChoice(server, kChooseWeapon), c.sent);
            ++rebuilds;
        }
        const bool done = c.returned == 1;
        EXPECT_EQ(Record().GetAppearanceElement(11), c.inHand);
        EXPECT_EQ(Record().GetCostume()[10], c.inHand);
        EXPECT_EQ(own.GetUseWeaponIndex(), done ? c.slot : weaponBefore);
        if (done) {
            EXPECT_EQ(host.activeWeapon, c.slot);
        }
        EXPECT_EQ(host.m_nUseSkill, c.useSkill);
        EXPECT_EQ(host.popListRebuilds, rebuilds);
    }
    EXPECT_EQ(server.CountReceived(kChooseWeapon), sent);

    // Once the connection is gone the weapon in hand stays.
    client.SetClientDisconnect(true);
    client.Disconnect();
    ASSERT_TRUE(PumpUntil([&] { return !client.IsReceiving(); }));
    EXPECT_EQ(client.ChooseWeapon(13), 0);
    // The last row ended on weapon 11, so a choice of 13 that slipped through without a connection
    // would show here.
    EXPECT_EQ(own.GetUseWeaponIndex(), 11);
    EXPECT_EQ(host.activeWeapon, 11);
    EXPECT_EQ(server.CountReceived(kChooseWeapon), sent);
}

}  // namespace
