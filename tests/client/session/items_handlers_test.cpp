/*
 * Sends the client the messages that list, give, take, pick up, use, repair, warn of and expire
 * items, and checks that its separate views of an item agree. An item is known by its TempUUID in
 * the entity registry, by its index in the inventory windows or the item strip, and by its look on
 * the own avatar when worn or in hand. Most tests set up templates and held items first, apply a
 * batch and then compare the recorded window calls, texts and gold. The later tests follow a worn
 * piece until the avatar stops drawing it, both when it is lost and when it expires.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/base/rgba.h"
#include "client/fx/effect_template.h"
#include "client/fx/particle.h"
#include "client/session/error_msg_wnd.h"
#include "client/world/avatar_template.h"
#include "client/world/item_prop.h"
#include "tests/client/fx/particle_presets_scope.h"
#include "tests/client/session/priv_fixture.h"
#include "tests/support/checked_access.h"

namespace {

using privtest::MakeItem;
using privtest::MakeSkill;
using privtest::Msg;
using Texts = std::vector<std::string>;

constexpr Rgba kRefineColour{102, 255, 153, 255};
constexpr Rgba kExpiryColour{255, 105, 105, 255};

TWorldItem OnGround(uint32_t id, int32_t itemID, int32_t count = 0) {
    TWorldItem w;
    w.SetID(id);
    w.SetWorldItemID(itemID);
    w.SetWorldItemCount(count);
    return w;
}

class ItemsTest : public privtest::PrivTest {
protected:
    void SetUp() override {
        PrivTest::SetUp();
        auto look = std::make_unique<CAvtTemplate>();
        look->m_nTemplateID = 1;
        // Place n of the looks, counted from 1, is 100 + n up to 110 and 0 for the last two, so a
        // value in a check tells its origin: 103 is the template's look at place 3, while an item
        // id there is a worn piece.
        look->m_Looks = {101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 0, 0};
        data.data.m_AvatarTemplates.AddAvatarTemplate(1, std::move(look));
    }
    CItemEntity* Held(int16_t tempUUID) { return Client().FindItemEntity(tempUUID); }
    void Keep(int16_t tempUUID, int32_t itemID, int16_t index, int32_t count = 0) {
        ASSERT_TRUE(Client().AddItemEntity(new TItem(MakeItem(tempUUID, itemID, index, count))));
    }
    bool InView(uint32_t id) { return Client().GetClientSession()->FindWorldItemEntity(id) != nullptr; }
};

TEST_F(ItemsTest, TheOwnListsBecomeEntitiesAndWornItemsDressTheAvatarButNotWithAStoredItem) {
    // Puts the weapon at index 12 in hand: of the two weapons in the list it dresses the avatar,
    // and the one at index 11 does not.
    Own().SetUseWeaponIndex(12);
    // The warehouse holds TempUUID 8 already: the list's item 8 is left out and dresses nothing.
    StandIns().m_BankData.m_Items.push_back(MakeItem(8, 40009, 105));
    Apply(
        {Msg(13011,
             std::vector<TItem>{MakeItem(1, 40003, 3), MakeItem(2, 120001, 12), MakeItem(3, 50015, 15),
                                MakeItem(8, 40009, 4), MakeItem(4, 110001, 11), MakeItem(5, 40007, 0)},
             uint8_t{1}),
         Msg(13012, std::vector<TSkill>{MakeSkill(6, 1100001, 120), MakeSkill(7, 1100002, 121)}, uint8_t{1}),
         Msg(13013, std::vector<TGoods>(2), uint8_t{0})});

    // The array counts from 0, so index 3 goes to `look[2]`, and the weapon in use takes the
    // eleventh place although its index is 12. The item at index 0 dresses nothing either.
    std::vector<int32_t> look(12, 0);
    look[2] = 40003;    // worn at index 3
    look[10] = 120001;  // the weapon in use
    EXPECT_EQ(OwnRecord().GetAppearance(), look) << "index 15 and a second weapon dress nothing";
    EXPECT_EQ(Client().GetItemEntityCount(), 5u);
    EXPECT_EQ(Held(8), nullptr) << "one TempUUID, two owners";
    EXPECT_EQ(Client().GetSkillEntityCount(), 2u);
    EXPECT_EQ(windows.calls, (Texts{"CInventoryWindow::ReloadEquipList", "CCarryBox::ReloadItemList 0",
                                    "CInventoryWindow::UpdateJewelryCollection 0 0", "hidden items notice",
                                    "hidden skills 1", "PrivateStoreData::AddGoods goods:0/0",
                                    "PrivateStoreData::AddGoods goods:0/0"}))
        << "the worn cells, the bag and the worn bonuses are built again from the list that came";
}

TEST_F(ItemsTest, LossesAndGiftsMoveItemsAndGoldAndStopAtAnUnknownTemplate) {
    AddItemTemplate(40001, "Cap");
    AddItemTemplate(40003, "Ring");
    Keep(1, 40001, 40);
    Own().SetGold(250);

    Apply({Msg(11120, std::vector<int16_t>{1, 2}, int32_t{-1})});
    EXPECT_EQ(InfoTexts(), Texts{"You have lost Cap."});
    EXPECT_EQ(windows.calls, Texts{"CCarryBox::DeleteItem 1 1"}) << "an unknown TempUUID is skipped";
    EXPECT_EQ(Own().GetGold(), 250u) << "a negative gold leaves the gold";

    // The message carries the gold left and not the loss: 250 down to 100 is told as 150.
    Apply({Msg(11120, std::vector<int16_t>{}, int32_t{100})});
    EXPECT_EQ(testsupport::Last(InfoTexts()), "You have lost 150 Dien.");
    EXPECT_EQ(Own().GetGold(), 100u);

    avatarHost.info.clear();
    windows.calls.clear();
    // The batch ends at 40002, which has no template: item 11 is placed and told, 12 is placed and
    // not told, 13 is not reached, and neither the gold 999 nor the text gets through.
    Apply({Msg(11121,
               std::vector<TItem>{MakeItem(11, 40001, 41), MakeItem(12, 40002, 42), MakeItem(13, 40003, 43)},
               uint64_t{999}, CString("Sorry"))});
    EXPECT_NE(Held(11), nullptr);
    EXPECT_NE(Held(12), nullptr) << "the entity made before the template was missed stays";
    EXPECT_EQ(Held(13), nullptr);
    EXPECT_EQ(windows.calls, (Texts{"CCarryBox::AddItem 40001 item:40001/11 -1 -1",
                                    "CCarryBox::AddItem 40002 item:40002/12 -1 -1"}));
    EXPECT_EQ(InfoTexts(), Texts{"The item Cap has been given to you."});
    EXPECT_EQ(Own().GetGold(), 100u);
    EXPECT_FALSE(box.IsShow());

    avatarHost.info.clear();
    // The gold is again a total. 100 equals what is held, so nothing is told of it; 150 is told as
    // 50 more. A gift without items still pays and shows its text.
    Apply({Msg(11121, std::vector<TItem>{MakeItem(14, 40003, 44)}, uint64_t{100}, CString("")),
           Msg(11121, std::vector<TItem>{}, uint64_t{150}, CString("For the outage"))});
    EXPECT_EQ(InfoTexts(), (Texts{"The item Ring has been given to you.", "You obtain 50 Dien."}));
    EXPECT_EQ(Own().GetGold(), 150u);
    EXPECT_TRUE(box.IsShow());
    EXPECT_EQ(box.GetText(), "For the outage");

    // A TempUUID already held keeps its first entity, and the gift under it is refused as one the
    // registry cannot take: nothing reaches the inventory, is told or paid after it.
    windows.calls.clear();
    avatarHost.info.clear();
    Apply({Msg(11121, std::vector<TItem>{MakeItem(14, 40003, 45)}, uint64_t{900}, CString(""))});
    EXPECT_TRUE(windows.calls.empty());
    EXPECT_EQ(Held(14)->GetItem()->GetItemIndex(), 44);
    EXPECT_TRUE(InfoTexts().empty());
    EXPECT_EQ(Own().GetGold(), 150u);
}

TEST_F(ItemsTest, PickUpsTakeOnlyARecordOfTheRightClassOffTheGround) {
    Apply({Msg(14008, OnGround(500, 40001)), Msg(14008, OnGround(501, 1100001)),
           Msg(14008, OnGround(502, 10, 75))});

    // Each message names another class than the record on the ground: a skill id for the item 500,
    // an item id for the skill 501. Both are refused and the records stay.
    Apply({Msg(16009, int32_t{500}, MakeItem(21, 1100001, 40)),
           Msg(16017, int32_t{501}, MakeSkill(22, 40001, 120))});
    EXPECT_TRUE(InView(500));
    EXPECT_TRUE(InView(501));
    EXPECT_TRUE(windows.calls.empty());

    // The same ids now match their records. 503 and 504 are not in view and leave no call. For the
    // Dien, the 75 comes from the record on the ground and 12345 from the message.
    Apply({Msg(16009, int32_t{500}, MakeItem(21, 40001, 40)),
           Msg(16017, int32_t{501}, MakeSkill(22, 1100001, 120)), Msg(16026, int32_t{502}, uint64_t{12345}),
           Msg(16009, int32_t{503}, MakeItem(23, 40001, 41)), Msg(16026, int32_t{504}, uint64_t{1})});
    EXPECT_FALSE(InView(500));
    EXPECT_FALSE(InView(501));
    EXPECT_FALSE(InView(502));
    EXPECT_EQ(windows.calls,
              (Texts{"pickup item 40001 21", "pickup skill 1100001 22", "pickup dien 75 12345"}));
}

TEST_F(ItemsTest, AnItemOnTheGroundKeepsItsMarkerUntilItIsPickedUp) {
    const testsupport::ScopedParticlePresets presets({59});
    fx::CParticle pool;
    pool.Init(4);
    // The pool has to be in place before the records arrive, since the markers are made as they
    // enter the view.
    avatarHost.worldPool = &pool;

    Apply({Msg(14008, OnGround(500, 40001)), Msg(14008, OnGround(501, 40001))});
    EXPECT_EQ(pool.CountAlive(), 2) << "the marker of the barrier item went with it";
    Apply({Msg(16009, int32_t{500}, MakeItem(21, 40001, 40))});
    EXPECT_EQ(pool.CountAlive(), 1);
    // The pool is a local and the host outlives it, so the pointer must go before the test
    // returns.
    avatarHost.worldPool = nullptr;
}

TEST_F(ItemsTest, UseDropAndRepairReachTheInventoryAndTheRepairIsPaidAtItsOldWear) {
    CItemTemplate& blade = AddItemTemplate(40004, "Blade", 100);
    blade.m_nDurabilityFlag = 1;
    blade.m_nPrice = 5000;
    Keep(5, 40004, 40, 40);
    Keep(8, 40004, 41, 40);
    // Taken before the messages run, because the cost follows from the wear and the repair sets
    // the count to 100.
    const int32_t cost = Held(8)->GetRepairCost();
    ASSERT_GT(cost, 0);
    // The server takes the price of the old wear; the line tells what the gold went down by.
    Own().SetGold(4000u + static_cast<uint64_t>(cost));

    // TempUUID 0 is the refused use; 99 is held by no item and leaves no call. Item 5 has to be
    // used before 16010 takes it away.
    Apply({Msg(16014, int16_t{0}), Msg(16014, int16_t{5}), Msg(16014, int16_t{99}), Msg(16010, int16_t{5}),
           Msg(16018, int16_t{7}), Msg(16025, int16_t{8}, uint64_t{4000}),
           Msg(16025, int16_t{9}, uint64_t{1})});

    // A refused use ends every request in flight, the path a reported result takes. Every repair answer
    // lets the repair tool send the next, also one for an item the client does not know.
    EXPECT_EQ(windows.calls, (Texts{"clear pending requests", "CCarryBox::OnUseItem item:40004/5",
                                    "CCarryBox::DeleteItem 5 0", "CCarryBox::SetDropPending 0",
                                    "SkillInventory::OnDropSkill 7", "skill drop done",
                                    "clear repair pending", "clear repair pending"}));
    EXPECT_EQ(Held(8)->GetItem()->GetItemCount(), 100);
    // The gold 1 sent with the unknown TempUUID 9 is not taken over.
    EXPECT_EQ(Own().GetGold(), 4000u);
    EXPECT_EQ(InfoTexts(), Texts{"Blade has been fully repaired for " + std::to_string(cost) + " Dien."});
    EXPECT_EQ(avatarHost.sounds, Texts{"ItemSoundweapon01.wav"});
}

TEST_F(ItemsTest, ARefinementSeenIsPlayedAtTheAvatarAndAnnounced) {
    TAvatar other;
    other.SetID(5);
    other.SetAvatarTemplateID(1);
    other.SetNickname("Bram");
    other.GetDRVector()->SetPos(CNTVector(300.0f, 0.0f, -40.0f));
    // Avatar 5 has to be in view first, because the place of the event and the name in the line
    // come from its record. No avatar 6 is there, so the second message leaves neither.
    Apply({Msg(14007, other), Msg(16044, int16_t{5}), Msg(16044, int16_t{6})});
    EXPECT_EQ(windows.calls, Texts{"refine event 300,0,-40"});
    ASSERT_EQ(avatarHost.chat.size(), 1u);
    EXPECT_EQ(avatarHost.chat[0].type, 7);
    EXPECT_EQ(avatarHost.chat[0].text, "Bram's refinement attempt was a success!");
    EXPECT_EQ(avatarHost.chat[0].colour, kRefineColour);
}

TEST_F(ItemsTest, TimeAndWearWarnAtEachTenthBelowATenthOfTheLimit) {
    // The third argument is the durability limit and the fourth the time limit; which of them is
    // set decides the wording of the warning.
    AddItemTemplate(60001, "Charm", 0, 300);
    AddItemTemplate(60002, "Shield", 200, 0);
    Keep(30, 60001, 40, 50);
    Keep(31, 60002, 41, 50);
    // A tenth of Charm's 300 is 30: 40 lies above it and 25 between two steps, so 30, 20 and 10
    // are told. A tenth of Shield's 200 is 20, so its 30 is passed over in silence.
    Apply({Msg(13010, int16_t{30}, int32_t{40}), Msg(13010, int16_t{30}, int32_t{30}),
           Msg(13010, int16_t{30}, int32_t{25}), Msg(13010, int16_t{30}, int32_t{20}),
           Msg(13010, int16_t{30}, int32_t{10}), Msg(13010, int16_t{31}, int32_t{30}),
           Msg(13010, int16_t{31}, int32_t{20})});
    EXPECT_EQ(
        ChatTexts(),
        (Texts{"The remaining time on Charm is now 30.", "The remaining time on Charm is now 20.",
               "The remaining time on Charm is now 10.", "The remaining durability on Shield is now 20."}));
    for (const auto& line : avatarHost.chat) EXPECT_EQ(line.colour, kExpiryColour);
    EXPECT_EQ(avatarHost.sounds.size(), 4u);
    EXPECT_EQ(Held(30)->GetItem()->GetItemCount(), 10);
    EXPECT_EQ(Held(31)->GetItem()->GetItemCount(), 20);
}

TEST_F(ItemsTest, ALostWornItemLeavesTheAvatarsLooksAtOnce) {
    // A costume worn over the pieces: the drawn looks are the costume's laid over the appearance.
    constexpr int32_t kCostume = 40005, kHelm = 40001, kSword = 110001, kSpare = 120001;
    auto costume = std::make_unique<CCostumeTemplate>();
    costume->m_nItemID = kCostume;
    // The costume gives a look to index 6 alone, so the helm and the sword still show in their
    // places.
    costume->m_nLook[6] = 7007;
    data.data.m_ItemProp.AddCostumeTemplate(kCostume, std::move(costume));
    Own().SetUseWeaponIndex(11);
    Apply({Msg(13011,
               std::vector<TItem>{MakeItem(1, kHelm, 1), MakeItem(2, kCostume, 5), MakeItem(3, kSword, 11),
                                  MakeItem(4, kSpare, 12), MakeItem(5, 210001, 21), MakeItem(6, 300001, 16),
                                  MakeItem(7, 40001, 1040)},
               uint8_t{0})});
    me->UpdateCostume();
    ASSERT_EQ(me->GetDrawElement(0), kHelm);
    ASSERT_EQ(me->GetDrawElement(10), kSword);
    ASSERT_EQ(me->GetDrawElement(6), 7007);

    // The cases share one avatar and run in order: the spare goes while the sword is still in
    // hand, and the hand stays empty once the sword is gone. The bag item has the helm's id, so
    // the cell and not the id decides whether a look goes.
    struct Case {
        const char* what;
        int16_t tempUUID;
        int element;
        int32_t look;  // the element afterwards: the template's (101 to 110) or the empty hand
        Texts calls;
    } const cases[] = {
        {"a bag item changes no look", 7, 1, kHelm, {"CCarryBox::DeleteItem 7 1"}},
        {"the second weapon is not in hand", 4, 11, kSword, {"CCarryBox::DeleteItem 4 1"}},
        {"the helm", 1, 1, 101, {"CCarryBox::DeleteItem 1 1"}},
        {"the weapon in hand", 3, 11, 0, {"CCarryBox::DeleteItem 3 1"}},
        {"a ring's bonus is summed again",
         5,
         11,
         0,
         {"CCarryBox::DeleteItem 5 1", "CInventoryWindow::UpdateRingParam"}},
        {"a jewel", 6, 11, 0, {"CCarryBox::DeleteItem 6 1"}},
        {"the costume, which no longer covers the looks",
         2,
         5,
         105,
         {"CCarryBox::DeleteItem 2 1", "CInventoryWindow::UpdateRingParam"}},
    };
    // Factors other than 1 are set beforehand; without them the 1.0 at the end would not show that
    // they were worked out again.
    Own().UpdateParamByJewelry(1.5f, 1.5f, 1.5f, 1.5f, 1.5f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        windows.calls.clear();
        Apply({Msg(11120, std::vector<int16_t>{c.tempUUID}, int32_t{-1})});
        EXPECT_EQ(windows.calls, c.calls);
        EXPECT_EQ(OwnRecord().GetAppearanceElement(c.element), c.look);
        // What the body is skinned from in the next frame: the costume covers none of these places.
        EXPECT_EQ(me->GetDrawElement(c.element - 1), c.look);
    }
    EXPECT_EQ(me->GetDrawElement(0), 101);
    EXPECT_EQ(me->GetDrawElement(10), 0);
    EXPECT_FALSE(OwnRecord().GetCostumeDisplay());
    EXPECT_EQ(me->GetDrawElement(6), 0) << "the costume's own look went with it";
    EXPECT_EQ(Own().GetJewelryFactors()[0], 1.0f) << "the collection lacks the jewel";
}

// An expired piece is worn no longer: the avatar stops drawing it at once, as it stops drawing a lost one.
TEST_F(ItemsTest, AnExpiredWornPieceLeavesTheAvatarsLooksAtOnce) {
    constexpr int32_t kHood = 40011, kBlade = 110011;
    AddItemTemplate(kHood, "Festival Hood", 0, 100);
    AddItemTemplate(kBlade, "Festival Blade", 0, 100);
    Own().SetUseWeaponIndex(11);
    Apply({Msg(13011, std::vector<TItem>{MakeItem(51, kHood, 1), MakeItem(52, kBlade, 11)}, uint8_t{0})});
    me->UpdateCostume();
    ASSERT_EQ(me->GetDrawElement(0), kHood);
    ASSERT_EQ(me->GetDrawElement(10), kBlade);
    const struct {
        const char* what;
        int16_t tempUUID;
        int element;
        int32_t look;  // the template's look, or the empty hand
    } cases[] = {{"the hood", 51, 1, 101}, {"the blade in hand", 52, 11, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A count of 0 ends the item, where a larger one is stored as what remains.
        Apply({Msg(13010, c.tempUUID, int32_t{0})});
        EXPECT_EQ(Held(c.tempUUID), nullptr);
        EXPECT_EQ(OwnRecord().GetAppearanceElement(c.element), c.look);
        EXPECT_EQ(me->GetDrawElement(c.element - 1), c.look);
    }
}

// Whatever worn cell (1 to 10) or weapon cell in hand a piece leaves, lost or expired, the avatar stops
// drawing it at once: its place takes the template's look, the weapon's the empty hand.
TEST_F(ItemsTest, APieceLostOrExpiredInEachWornCellOrInHandLeavesTheLooksAtOnce) {
    // Where a piece is worn: `index` is its cell, `element` the place it dresses, counted from 1,
    // and `look` what that place falls back to.
    struct Place {
        int16_t index;
        int element;
        int32_t look;
    };
    std::vector<Place> places;
    // Ten worn cells, each with its own place and the template's 101 to 110, then four weapon
    // cells that share element 11 and fall back to 0: 14 places, run once as lost and once as
    // expired.
    for (int16_t cell = 1; cell <= 10; ++cell) places.push_back({cell, cell, 100 + cell});
    for (int16_t hand = 11; hand <= 14; ++hand) places.push_back({hand, 11, 0});
    for (const Place& p : places) AddItemTemplate(41000 + p.index, "Festival Piece", 0, 100);
    // Raised before each use, so the 28 runs take 61 to 88 and none meets a TempUUID of an earlier
    // run.
    int16_t tempUUID = 60;
    for (const bool expires : {false, true}) {
        for (const Place& p : places) {
            SCOPED_TRACE(testing::Message() << (expires ? "expired" : "lost") << " from cell " << p.index);
            const int32_t id = 41000 + p.index;
            ++tempUUID;
            OwnRecord().SetAppearance({101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 0, 0});
            // A weapon shows when its cell is the one in use, so cells 11 to 14 are selected in
            // turn; for the worn cells it stays at 11.
            Own().SetUseWeaponIndex(p.index > 10 ? p.index : 11);
            Apply({Msg(13011, std::vector<TItem>{MakeItem(tempUUID, id, p.index)}, uint8_t{0})});
            me->UpdateCostume();
            // Without this, the check after the removal could pass for a piece that was not drawn
            // in the first place.
            ASSERT_EQ(me->GetDrawElement(p.element - 1), id);
            if (expires)
                Apply({Msg(13010, tempUUID, int32_t{0})});
            else
                Apply({Msg(11120, std::vector<int16_t>{tempUUID}, int32_t{-1})});
            EXPECT_EQ(OwnRecord().GetAppearanceElement(p.element), p.look);
            EXPECT_EQ(me->GetDrawElement(p.element - 1), p.look);
        }
    }
}

TEST_F(ItemsTest, AnExpiredItemLeavesItsCellAndTheStripIsOnlyAskedForItsOwnSlots) {
    AddItemTemplate(60003, "Ring of Dawn", 0, 100);
    AddItemTemplate(60004, "Festival Robe", 0, 100);
    AddItemTemplate(60005, "Elixir", 0, 100);
    // Limited by a durability of 50 and not by time. Its last argument points to scroll 4, whose
    // slot 27 is the one the strip is asked for, although the item lies at index 50.
    AddItemTemplate(60006, "Lantern", 50, 0, 4);
    auto scroll = std::make_unique<CScrollItemTemplate>();
    scroll->m_nScrollID = 4;
    scroll->m_nSlot = 27;
    data.data.m_ItemProp.AddScrollItemTemplate(4, std::move(scroll));
    // Element 5 shows the robe from the start. The ring's case must leave it, the robe's own case
    // turns it to 105, and it stays so for the later cases, which share this record.
    OwnRecord().SetAppearanceElement(5, 60004);

    struct Case {
        const char* what;
        TItem item;
        bool entity;  // an own entity; else the strip holds it alone
        Texts calls;
        int32_t look5;
    } cases[] = {
        {"a ring cell is cleared in the equipment and the strip",
         MakeItem(41, 60003, 21),
         true,
         {"CInventoryWindow::ClearEquipCell 21", "CUIItemBuffWnd::ClearBuffItem 21"},
         60004},
        {"the costume cell takes the template's look back",
         MakeItem(42, 60004, 5),
         true,
         {"CInventoryWindow::ClearEquipCell 5", "CInventoryWindow::UpdateRingParam"},
         105},
        {"a strip slot is removed from the strip",
         MakeItem(43, 60005, 25),
         true,
         {"CUIItemBuffWnd::RemoveBuffItem 25 43"},
         105},
        {"an index past the strip's slots leaves the strip to find the entry by TempUUID",
         MakeItem(44, 60005, 40),
         true,
         {"CUIItemBuffWnd::RemoveBuffItem 40 44"},
         105},
        {"the strip's own item",
         MakeItem(45, 60005, 26),
         false,
         {"CUIItemBuffWnd::RemoveBuffItem 26 45"},
         105},
        {"worn out without a time limit: the scroll names the slot",
         MakeItem(46, 60006, 50),
         true,
         {"CUIItemBuffWnd::RemoveBuffItem 27 46"},
         105},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        windows.calls.clear();
        avatarHost.info.clear();
        const int16_t key = c.item.GetTempUUID();
        // An own item gets an entity, the strip's own item just an entry under its index; the same
        // message has to find either by TempUUID.
        if (c.entity)
            ASSERT_TRUE(Client().AddItemEntity(new TItem(c.item)));
        else
            StandIns().m_ItemBuff.m_Entries[c.item.GetItemIndex()] = {key, c.item};
        Apply({Msg(13010, key, int32_t{0})});
        EXPECT_EQ(windows.calls, c.calls);
        EXPECT_EQ(Held(key), nullptr);
        EXPECT_EQ(StandIns().m_ItemBuff.FindBuffItem(key), nullptr);
        ASSERT_EQ(avatarHost.info.size(), 1u);
        EXPECT_EQ(avatarHost.info[0].colour, kExpiryColour);
        EXPECT_NE(avatarHost.info[0].text.find("You discard the useless item."), std::string::npos);
        EXPECT_EQ(OwnRecord().GetAppearanceElement(5), c.look5);
    }

    windows.calls.clear();
    avatarHost.info.clear();
    Keep(47, 99999, 40);
    // 99 is held neither as an entity nor in the strip. 47 is held, but without a template it is
    // neither removed nor told of.
    Apply({Msg(13010, int16_t{99}, int32_t{0}), Msg(13010, int16_t{47}, int32_t{0})});
    EXPECT_TRUE(windows.calls.empty());
    EXPECT_TRUE(avatarHost.info.empty());
    EXPECT_NE(Held(47), nullptr) << "an item without a template is kept";
}

}  // namespace
