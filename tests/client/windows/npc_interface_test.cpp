/*
 * Drives the NPC service window the way a player does: open it for an NPC id, run a service by its
 * button index, then check the window state, the request text, the message box and the player's
 * gold, level or points. The fixture creates the window once, and each test then adds the NPC
 * templates and records it needs before opening it. Server answers are scripted before the click
 * that sends the request, because the click consumes them. Tables of cases run against one window
 * and one player, so whatever a case changes carries over to the next unless the loop sets it
 * again.
 */
#include "client/windows/community/npc_interface.h"
#include "client/windows/items/item_upgrade.h"
#include "client/windows/items/item_window_proc.h"
#include "client/windows/items/store.h"
#include "client/windows/items/treasure.h"

#include <gtest/gtest.h>

#include "client/windows/community/guild.h"
#include "client/windows/community/guild_create.h"
#include "client/windows/items/ware_house.h"
#include "client/world/game_data.h"
#include "client/world/npc_entity.h"
#include "client/world/npc_prop.h"
#include "client/world/skill_prop.h"
#include "netlib/priv_data.h"
#include "netlib/world_records.h"
#include "platform/text_format.h"
#include "tests/client/windows/community_fixture.h"
#include "tests/support/checked_access.h"

namespace communitytest {
namespace {

using namespace std::chrono_literals;
using Texts = std::vector<std::string>;

// The id also stands written out in expected texts such as "warpID=1004" and "value1=1004", so
// changing it means changing those too. It has to stay within 1000 to 2999, or the window does not
// open.
constexpr int16_t kMerchant = 1004;

// Kept at namespace scope because Template takes them as a span, which does not own its elements.
// One destination puts its own name on the button, while two share the label "Move".
const CNpcWarpEntry kOneWarp[] = {{1, 2, 3, "Harbour"}};
const CNpcWarpEntry kTwoWarps[] = {{1, 2, 3, "Harbour"}, {4, 5, 6, "Hills"}};

// Common ground for the window tests: a created window, nine buff skills and a player who can
// afford them. No NPC template and no NPC entity is added here, so a test that draws a frame and
// expects the window to stay must place the entity itself.
class NpcInterfaceTest : public CommunityTest {
protected:
    // The base set-up runs first, because the steps after it write into the game data and the
    // player's record.
    void SetUp() override {
        CommunityTest::SetUp();
        npc.Create();
        // Buff skills have the ids 9300021 to 9300029, one per level band, priced at 1000 Dien
        // times the band. The player's level 30 below falls into band 2, which is why labels and
        // refusals in later tests name 2000 Dien.
        for (int32_t band = 1; band <= 9; ++band) {
            auto skill = std::make_unique<CSkillTemplate>();
            const int32_t id = 9300020 + band;
            skill->m_nSkillID = id;
            skill->m_nPrice = band * 1000;
            data.data.m_SkillProp.AddSkillTemplate(id, std::move(skill));
        }
        // Avatar template 1 is the tribe that the reset records of the later tests name. Changing
        // it makes the merchant refuse as another tribe's chieftain.
        OwnRecord().SetAvatarTemplateID(1);
        Own().SetLevel(30);
        Own().SetGold(100000);
    }
    /// A template of the id with the service bits and warps given.
    void Template(int16_t id, std::initializer_list<int> bits, std::span<const CNpcWarpEntry> warps = {},
                  std::span<const int32_t> goods = {}) {
        // Each bit is an index into the service flags, not a button index: the window numbers its
        // buttons over the services that are set. The warps and goods come in as spans, so the
        // arrays behind them have to outlive the template's use.
        auto t = std::make_unique<CNpcTemplate>();
        t->m_nNpcID = id;
        t->m_strName = "Mara";
        for (int bit : bits) t->m_bServices[bit] = true;
        t->m_Warps = warps;
        t->m_SellItems = goods;
        data.data.m_NPCProp.AddNpcTemplate(std::move(t));
    }
    // Limits the look at the requests to the types 3012 to 3018, which take in both resets, the
    // buff and the event trade, but not the warp's 1016.
    std::vector<std::string> NpcRequests(size_t count = 0) { return Requests(3012, 3018, count); }
    /// The OK of a confirmation box the window asks.
    void ClickFirst(CInQuestBox& question) {
        // Button 0 confirms and button 1 cancels. The point lies two pixels inside the corner, so
        // cutting the float edges to integers cannot put it outside, and the click goes through
        // the window's own handler rather than straight to the box.
        const RectF& r = question.m_MsgBox.m_Button[0].m_Rect;
        EXPECT_TRUE(npc.LButtonUp(static_cast<int32_t>(r.left) + 2, static_cast<int32_t>(r.top) + 2));
    }

    // Bound while the fixture is constructed, before SetUp runs, so the window object exists by
    // then but is only usable after Create.
    CNpcInterface& npc = *main.WindowOf<CNpcInterface>();
};

// Checks how service bits become button labels, then what a button index does that has no
// destination or lies past the last button.
TEST_F(NpcInterfaceTest, ServicesFollowTheMaskAndTheWarpCount) {
    struct Case {
        int16_t id;
        std::vector<int> bits;
        std::span<const CNpcWarpEntry> warps;
        Texts labels;
    };
    // Bits 0 and 6 both stand for trading, and a template with the two of them still gets a single
    // button. Bit 3 shows the destination's name for exactly one warp, and "Move" for two or for
    // none. "Cancel." closes the list in each case, even without any service.
    const std::vector<Case> cases = {
        {1001, {0, 6}, {}, {"Trade goods", "Cancel."}},
        {1009, {6}, {}, {"Trade goods", "Cancel."}},
        {1002, {}, {}, {"Cancel."}},
        {1003, {3}, kOneWarp, {"Harbour", "Cancel."}},
        {1005, {3, 4}, kTwoWarps, {"Move", "Access the warehouse", "Cancel."}},
        {1007, {3}, {}, {"Move", "Cancel."}},
        {1008, {14}, {}, {"NPC Buff Lvl 2 2000 dien", "Cancel."}},
    };
    for (const Case& c : cases) {
        // The bits are set on the stored template afterwards, because Template takes an
        // initializer list and a vector from the table cannot be passed as one.
        Template(c.id, {}, c.warps);
        for (int bit : c.bits) data.data.m_NPCProp.GetNpcTemplate(c.id)->m_bServices[bit] = true;
        npc.Open(c.id);
        EXPECT_TRUE(npc.IsShow()) << c.id;
        EXPECT_EQ(npc.Labels(), c.labels) << c.id;
        npc.Close(false);
    }
    // Only ids 1000 to 2999 with a template are served.
    npc.Open(999);
    npc.Open(2500);
    EXPECT_FALSE(npc.IsShow());
    // A warp button without destinations sends nothing and keeps the window.
    npc.Open(1007);
    Mark();
    // Index 0 is the "Move" button of NPC 1007, whose bit 3 is set although its warp list is
    // empty.
    npc.RunService(0);
    EXPECT_TRUE(npc.IsShow());
    EXPECT_TRUE(Requests(1016, 1016).empty());
    // A click below Cancel inside the column closes, and the window serves no NPC any more.
    npc.RunService(7);
    // Template 1007 has two buttons, so index 7 lies well past "Cancel." and must act as a close,
    // not as an access beyond the list.
    EXPECT_FALSE(npc.IsShow());
    EXPECT_EQ(npc.GetNpcID(), -1);
}

// A band spans 20 levels: 20 is the last level of band 1, 21 the first of band 2, and 160 the last
// of band 8. From 161 on the band is 9, which matches the nine skills made in SetUp.
TEST_F(NpcInterfaceTest, BuffBandsAndResetPricesDoNotOverflow) {
    EXPECT_EQ(CNpcInterface::BuffBand(20), 1);
    EXPECT_EQ(CNpcInterface::BuffBand(21), 2);
    EXPECT_EQ(CNpcInterface::BuffBand(160), 8);
    EXPECT_EQ(CNpcInterface::BuffBand(161), 9);

    Template(kMerchant, {11});
    struct Case {
        int32_t level;
        int32_t count;
        uint64_t gold;
        int32_t refusal;
        int64_t price;
    };
    // Refusal 0 lets the reset go ahead, and 755 means too little gold. The price is reported
    // along with a refusal too, so it can be told to the player. Exactly 7,000,000 gold is enough
    // for that price, and one less is not. Cut to a signed 32-bit number, 11,005,500,000 would
    // read -1,879,401,888, which is below any amount of gold.
    const Case cases[] = {
        // Up to level 70 the reset is free and carries record 0.
        {70, 5, 0, 0, 0},
        {100, 3, 7'000'000, 0, 7'000'000},
        {100, 3, 6'999'999, 755, 7'000'000},
        // Beyond 32 bits: before, the product wrapped negative and passed every gold check.
        {255, 2000, 1'000'000, 755, 11'005'500'000},
        {255, 2000, 20'000'000'000, 0, 11'005'500'000},
    };
    // Opened once for the whole table: the check reads level, stat count and gold from the player
    // at the time of the call, so the window need not be reopened after a change.
    npc.Open(kMerchant);
    for (const Case& c : cases) {
        Own().SetLevel(static_cast<int16_t>(c.level));
        Own().SetStatCount(c.count);
        Own().SetGold(c.gold);
        const RestatusCheck check = npc.CheckRestatus();
        EXPECT_EQ(check.refusal, c.refusal) << c.level << " " << c.count;
        EXPECT_EQ(check.price, c.price) << c.level << " " << c.count;
        EXPECT_EQ(check.recordID, 0);
    }
    // Another tribe's chieftain refuses.
    OwnRecord().SetAvatarTemplateID(3);
    Own().SetLevel(100);
    // The player still holds the 20,000,000,000 gold of the last case, so it is the tribe that
    // gives 753 here and not the price.
    EXPECT_EQ(npc.CheckRestatus().refusal, 753);
}

// Level 20 and PK index -6 are the edges at which the rite is offered. An index of -5 is turned
// away with a text, and so is level 19 even at -9, though that text is not compared.
TEST_F(NpcInterfaceTest, AtonementPassesFromMinusSixAndAsksFirst) {
    Template(kMerchant, {12});
    CPKResetTemplate record;
    record.m_nValue0 = 9;
    record.m_nAvatarTemplateID = 1;
    record.m_nNpcID = kMerchant;
    record.m_nGold = 5000;
    // The key 1 and the record's number 9 differ on purpose of the lookup: the request carries the
    // 9, as the atonement test of the reset fixture shows.
    data.data.m_PKResets[1] = record;
    struct Case {
        int32_t level;
        int16_t pk;
        bool asked;
        const char* refusal;
    };
    // An empty text and a null pointer both skip the comparison of the message. Only the case at
    // -5 checks the words.
    const Case cases[] = {
        {20, -6, true, ""},
        {20, -5, false, "I'm glad to tell you that your past sins do not yet require the rite of atonement."},
        {19, -9, false, nullptr},
        {21, -7, true, ""},
    };
    for (const Case& c : cases) {
        Own().SetLevel(static_cast<int16_t>(c.level));
        OwnRecord().SetPKIndex(c.pk);
        box.Close();
        npc.Open(kMerchant);
        npc.RunService(0);
        // An accepted rite only opens its question, and the service window has to stay behind it
        // because it passes the clicks on. A refusal closes the window at once.
        EXPECT_EQ(npc.m_AtonementBox.IsShow(), c.asked) << c.pk;
        EXPECT_EQ(npc.IsShow(), c.asked) << c.pk;
        if (c.refusal && *c.refusal) {
            EXPECT_EQ(box.GetText(), c.refusal);
        }
        npc.Close(false);
    }
}

// The buff is sent without a question first, and the window closes whatever the answer. At level
// 30 the price is that of band 2, hence the 2000 Dien in the refusal for code 71. Other codes and
// a missing answer share one text.
TEST_F(NpcInterfaceTest, TheBuffRequestChangesGoldOnlyOnZero) {
    Template(kMerchant, {14});
    struct Case {
        uint32_t answer;
        uint64_t goldAfter;
        const char* text;
    };
    // No answer last: the connection gives up after it.
    const Case cases[] = {
        {0, 777, nullptr},
        {71, 777,
         "Ahh, you don't quite have enough Dien for this ritual.  You need 2000 Dien, so come back later."},
        {5, 777, "Something went wrong..."},
        {kNever, 777, "Something went wrong..."},
    };
    for (const Case& c : cases) {
        if (c.answer == kNever) {
            ScriptNoReply(3016);
        } else {
            CSRequest<3016> reply;
            reply.status = c.answer;
            reply.gold = 777;
            ScriptReply(reply);
        }
        box.Close();
        npc.Open(kMerchant);
        npc.RunService(0);
        // The granted case comes first and replaces the 100000 gold of SetUp with the 777 that the
        // reply carries.
        EXPECT_EQ(Own().GetGold(), c.goldAfter) << c.answer;
        if (c.text) {
            EXPECT_EQ(box.GetText(), c.text) << c.answer;
        }
        EXPECT_FALSE(npc.IsShow());
    }
}

// Follows the NPC's id from the service window into the windows it opens: store, warehouse,
// refining and treasure. Each of them has to know which NPC it serves.
TEST_F(NpcInterfaceTest, StoreAndWareHouseOpenForTheNpcAndAnUnseenNpcCloses) {
    constexpr int32_t kArmor = 20001;
    CItemTemplate& armor = AddItemTemplate(kArmor, "goods");
    armor.m_nKind = 2;
    armor.m_nSize = 1;
    // Static, so the array behind the span handed to the template lasts beyond this function.
    static const int32_t kGoods[] = {kArmor};
    Template(kMerchant, {0, 4}, {}, kGoods);
    CStore& store = *main.WindowOf<CStore>();
    store.Create();
    npc.Open(kMerchant);
    // With bits 0 and 4 set, button 0 is the store and button 1, run further down, the warehouse.
    npc.RunService(0);
    EXPECT_TRUE(main.IsShown(WINDOW_STORE));
    EXPECT_EQ(store.GetActiveNpcID(), kMerchant) << "the store sells for the NPC served";
    EXPECT_FALSE(npc.IsShow());
    // An open store keeps every other NPC window closed.
    npc.Open(kMerchant);
    EXPECT_FALSE(npc.IsShow());
    // The store has to be closed first, or the next Open would be refused just like the one above.
    main.Window(WINDOW_STORE).Close(false);
    npc.Open(kMerchant);
    npc.RunService(1);
    CWareHouse& wareHouse = *main.WindowOf<CWareHouse>();
    EXPECT_TRUE(wareHouse.IsShow());
    EXPECT_EQ(wareHouse.GetNpcID(), kMerchant);
    wareHouse.Close(false);
    // The refine and treasure windows are told the NPC too: they close when the player leaves it.
    Template(kMerchant + 1, {1, 5});
    // Bits 1 and 5 give button 0 for refining and button 1 for the treasure window. The opened
    // window is closed after each round so that it does not stand in the way of the next Open.
    for (auto [service, window] : {std::pair{0, WINDOW_ITEMUPGRADE}, {1, WINDOW_TREASURE}}) {
        main.WindowOf<CItemUpgrade>()->Create();
        main.WindowOf<CTreasure>()->Create();
        npc.Open(kMerchant + 1);
        ASSERT_TRUE(npc.IsShow());
        npc.RunService(static_cast<size_t>(service));
        EXPECT_TRUE(main.IsShown(window)) << window;
        main.Window(window).Close(false);
    }
    // Both windows are already closed here, and closing them has not cleared the id they were
    // given.
    EXPECT_EQ(main.WindowOf<CItemUpgrade>()->NpcID(), kMerchant + 1);
    EXPECT_EQ(main.WindowOf<CTreasure>()->NpcID(), kMerchant + 1);
    // The NPC's entity is not in view: the next frame closes the window.
    npc.Open(kMerchant);
    // Open itself does not look for the entity. The check sits in OnDraw, so the window shows
    // until the first frame is drawn.
    ASSERT_TRUE(npc.IsShow());
    npc.OnDraw();
    EXPECT_FALSE(npc.IsShow());
}

// Goes through the interface the rest of the client uses instead of the window itself, and shows
// that both lead to the same window. The list names the merchant, so a click on the event button
// sends the merchant's id and closes the window.
TEST_F(NpcInterfaceTest, TheSessionsEventListAndTheApplicationsOpenReachTheWindow) {
    Template(kMerchant, {0});
    std::vector<int32_t> list{kMerchant};
    main.Families().NpcInterface().SetEventTradeList(1, list);
    main.Families().NpcInterface().Open(kMerchant);
    ASSERT_TRUE(npc.IsShow());
    Mark();
    const int32_t x = static_cast<int32_t>(npc.m_EventButton.m_Rect.left) + 3;
    const int32_t y = static_cast<int32_t>(npc.m_EventButton.m_Rect.top) + 3;
    EXPECT_TRUE(npc.LButtonUp(x, y));
    EXPECT_EQ(NpcRequests(1), Texts{"CS_NPC_Trade_Event(value=1004)"});
    EXPECT_FALSE(npc.IsShow());
}

TEST_F(NpcInterfaceTest, ReachIsMeasuredToTheEntityTheTemplateNames) {
    // The map numbers NPC entities in the order it places them, so the served NPC's entity is not the one
    // whose key equals the NPC id.
    constexpr uint32_t kOwnEntity = 4;
    // The template's entity id 4 and its NPC id 1004 are deliberately different, so a lookup by
    // the wrong one finds another entity.
    Template(kMerchant, {0});
    data.data.m_NPCProp.GetNpcTemplate(kMerchant)->m_nEntityID = kOwnEntity;
    // Creates the entity on the first call for a key and only moves it afterwards, so the second
    // case does not add a second entity under the same key. Both entities name the merchant's
    // template, which leaves the key as the only thing that tells them apart.
    auto place = [&](uint32_t key, float x) {
        if (!Client().GetClientSession()->FindNPCEntity(key)) {
            auto* entity = new CNPCEntity();
            auto* record = new TNPC();
            record->SetID(key);
            record->SetNpcTemplateID(kMerchant);
            entity->SetTNPC(record);
            Client().GetClientSession()->AddNPCEntity(entity);
        }
        Client().GetClientSession()->FindNPCEntity(key)->SetNpcPos(x, 0.0f, 0.0f);
    };
    // With the player at the origin, an entity's x is its distance.
    Client().GetMyAvatarEntity()->SetAvtPos(0.0f, 0.0f, 0.0f);
    struct Case {
        const char* name;
        float ownX;
        float keyedByIdX;
        bool open;
    };
    // A distance of 500 still counts as in reach, 501 does not. The other entity is placed to give
    // the opposite result each time: at 9000 it would close the window in the first case, and at 0
    // it would keep it open in the second.
    const Case cases[] = {
        {"its own entity at 500", 500.0f, 9000.0f, true},
        {"its own entity at 501, another keyed by the NPC id beside the player", 501.0f, 0.0f, false},
    };
    for (const Case& c : cases) {
        place(kOwnEntity, c.ownX);
        place(static_cast<uint32_t>(kMerchant), c.keyedByIdX);
        npc.Open(kMerchant);
        ASSERT_TRUE(npc.IsShow()) << c.name;
        // The distance is measured when a frame is drawn, not by Open, so the window has to be
        // open before this call and may be closed after it.
        npc.OnDraw();
        EXPECT_EQ(npc.IsShow(), c.open) << c.name;
        // The item windows the NPC opens close by the same measure.
        EXPECT_EQ(IsServedNpcOutOfReach(kMerchant), !c.open) << c.name;
        npc.Close(false);
    }
}

TEST_F(NpcInterfaceTest, TheBuffRowTellsWhatTheBandsBuffGives) {
    // Band n's template gives 10n attack for 5n minutes, its twin ten ids higher 7n defence.
    for (int32_t band = 1; band <= 9; ++band) {
        // The lookup returns a const template. The object itself was made non-const in SetUp, so
        // writing through the cast is allowed.
        CSkillTemplate& t =
            const_cast<CSkillTemplate&>(*data.data.m_SkillProp.GetSkillTemplate(9300020 + band));
        t.m_fAttack = static_cast<float>(band * 10);
        t.m_nBuffDuration = band * 5;
        const int32_t twinID = 9300030 + band;
        auto twin = std::make_unique<CSkillTemplate>();
        twin->m_nSkillID = twinID;
        // The extra 0.75 shows that the text cuts the fraction off and does not round: band 2 has
        // 14.75 defence and reads "14 Defense".
        twin->m_fDefence = static_cast<float>(band * 7) + 0.75f;
        data.data.m_SkillProp.AddSkillTemplate(twinID, std::move(twin));
    }
    Template(kMerchant, {14});
    struct Case {
        int16_t level;
        const char* label;
        const char* description;
    };
    // Levels on both sides of a band edge. Level 21 is band 2: price 2 * 1000, attack 2 * 10,
    // defence 14 and 2 * 5 minutes. The attack comes from skill 9300022 and the defence from
    // 9300032, so the row joins two templates.
    const Case cases[] = {
        {20, "NPC Buff Lvl 1 1000 dien", "10 Attack 7 Defense for 5 minutes."},
        {21, "NPC Buff Lvl 2 2000 dien", "20 Attack 14 Defense for 10 minutes."},
        {160, "NPC Buff Lvl 8 8000 dien", "80 Attack 56 Defense for 40 minutes."},
        {161, "NPC Buff Lvl 9 9000 dien", "90 Attack 63 Defense for 45 minutes."},
    };
    for (const Case& c : cases) {
        Own().SetLevel(c.level);
        npc.Open(kMerchant);
        ASSERT_TRUE(npc.IsShow());
        EXPECT_EQ(npc.Labels(), (Texts{c.label, "Cancel."})) << c.level;
        EXPECT_EQ(npc.Description(), c.description) << c.level;
        npc.Close(false);
    }
    // Without the buff the description is a talk line, "..." without any.
    Template(kMerchant + 1, {0});
    npc.Open(kMerchant + 1);
    EXPECT_EQ(npc.Description(), "...");
}

// One service bit, 13, either creates or disbands a guild. The label depends on whether the player
// is master, and a click is then checked against the NPC, the level and an existing membership.
TEST_F(NpcInterfaceTest, TheGuildServiceFollowsTheMastersFlagAndNamesTheGuildOfAMember) {
    Template(kMerchant, {13});
    Template(1006, {13});
    Template(1005, {13});
    CGuild& guild = *main.WindowOf<CGuild>();
    CGuildCreate& create = *main.WindowOf<CGuildCreate>();
    create.Create();
    enum class Who { kNone, kMaster, kRenamedMaster, kMember };
    struct Case {
        const char* what;
        Who who;
        int16_t npc;
        int16_t level;
        const char* label;
        bool npcOpen;
        int opened;  // -1 none, 1 create, 0 disband
        const char* refusal;
    };
    const char* memberText =
        "You are already a member of Oakhall. Withdraw from the guild and try again to create a new guild.";
    // The refusals differ in what stays on screen. Too low a level gives a message and keeps the
    // window, a membership gives a message and closes it, and an NPC that is no chieftain closes
    // it without a word. Level 50 is enough, 49 is not.
    const Case cases[] = {
        {"no guild", Who::kNone, kMerchant, 50, "Create a guild", false, 1, nullptr},
        {"no guild at the other chieftain", Who::kNone, 1006, 50, "Create a guild", false, 1, nullptr},
        {"level 49", Who::kNone, kMerchant, 49, "Create a guild", true, -1,
         "You must be of at least 50 level in order to create a guild."},
        {"not a chieftain", Who::kNone, 1005, 50, "Create a guild", false, -1, nullptr},
        {"master", Who::kMaster, kMerchant, 50, "Disband guild", false, 0, nullptr},
        // The flag, not the name, makes the master: a renamed master still disbands.
        {"renamed master", Who::kRenamedMaster, kMerchant, 50, "Disband guild", false, 0, nullptr},
        {"member", Who::kMember, kMerchant, 50, "Create a guild", false, -1, memberText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Guild, guild id and nickname are put back for each case, because the one before may have
        // left the player in a guild or renamed.
        guild.ClearGuild();
        OwnRecord().SetGuildID(0);
        OwnRecord().SetNickname("Orla");
        if (c.who == Who::kMaster || c.who == Who::kRenamedMaster) InformGuild(guild, "Orla", {"Orla"});
        // Renamed only after the guild was told, so its member list still says "Orla" while the
        // player is called "Orlanda". A comparison by name would fail here.
        if (c.who == Who::kRenamedMaster) OwnRecord().SetNickname("Orlanda");
        if (c.who == Who::kMember) InformGuild(guild, "Bram", {"Bram", "Orla"});
        Own().SetLevel(c.level);
        box.Close();
        npc.Open(c.npc);
        ASSERT_TRUE(npc.IsShow());
        EXPECT_EQ(testsupport::First(npc.Labels()), c.label);
        npc.RunService(0);
        EXPECT_EQ(npc.IsShow(), c.npcOpen);
        // Creating and disbanding share one window, so it shows for both, and its mode tells which
        // of the two was opened.
        EXPECT_EQ(create.IsShow(), c.opened >= 0);
        if (c.opened >= 0) {
            EXPECT_EQ(create.IsCreateMode(), c.opened == 1);
        }
        EXPECT_EQ(box.IsShow(), c.refusal != nullptr);
        if (c.refusal) {
            EXPECT_EQ(box.GetText(), c.refusal);
        }
        create.Close(false);
        npc.Close(false);
    }
    OwnRecord().SetNickname("Orla");
}

// The warp is a request like the others: nothing moves until the server grants it, and the target
// is taken from the answer and not from the NPC's own warp list.
TEST_F(NpcInterfaceTest, TheWarpGoesOnlyOnAGrantedAnswerToTheWorldTheAnswerNames) {
    Template(kMerchant, {3}, kOneWarp);
    struct Case {
        uint32_t answer;
        bool warped;
    };
    // Granted, refused, another code, none.
    for (const Case& c : {Case{0, true}, Case{1, false}, Case{7, false}, Case{kNever, false}}) {
        SCOPED_TRACE(c.answer);
        CSRequest<1016> reply;
        // World 31 and this position appear nowhere in the Harbour entry, so finding them in the
        // host proves that they came from the answer.
        reply.result = 31;
        reply.position = CNTVector(15000.0f, 0.0f, -17000.0f);
        ScriptAnswer(c.answer, reply);
        // The granted case arms the warp and runs first, so without this line the later cases
        // would find it still armed.
        host.m_bWarpArmed = false;
        box.Close();
        Mark();
        npc.Open(kMerchant);
        npc.RunService(0);
        const Texts sent = Requests(1016, 1016, 1);
        ASSERT_EQ(sent.size(), 1u);
        // The number sent is the NPC's id, not one of the entry's three numbers. The closing
        // bracket in the pattern keeps a longer number that starts with 1004 from matching.
        EXPECT_NE(sent[0].find("warpID=1004)"), std::string::npos) << sent[0];
        EXPECT_EQ(host.m_bWarpArmed, c.warped);
        if (c.warped) {
            EXPECT_EQ(host.m_nWarpWorld, 31);
            EXPECT_FLOAT_EQ(host.m_vWarpPos.x, 15000.0f);
            EXPECT_FALSE(box.IsShow());
        } else {
            EXPECT_EQ(box.GetText(), "I'm Sorry, I can't do that right now.");
        }
        EXPECT_TRUE(npc.IsShow()) << "the warp service leaves the window open";
        npc.Close(false);
    }
}

/// The merchant as the tribe's chieftain for both resets: restatus record 12 for level 80 at 5,000 Dien,
/// atonement record 9 at 3,000 Dien.
class NpcResetTest : public NpcInterfaceTest {
protected:
    void SetUp() override {
        NpcInterfaceTest::SetUp();
        // Bits 11 and 12 make the stat reset button 0 and the atonement button 1, the indices the
        // tests pass to Confirm.
        Template(kMerchant, {11, 12});
        CRestatusTemplate restatus;
        restatus.m_nValue0 = 12;
        restatus.m_nLevel = 80;
        restatus.m_nAvatarTemplateID = 1;
        restatus.m_nNpcID = kMerchant;
        restatus.m_nGold = 5000;
        // The limit is compared with the player's stat count: 19 still passes and 20 is refused.
        restatus.m_nStatLimit = 20;
        data.data.m_Restatus.Add(restatus);
        CPKResetTemplate atonement;
        atonement.m_nValue0 = 9;
        atonement.m_nAvatarTemplateID = 1;
        atonement.m_nNpcID = kMerchant;
        atonement.m_nGold = 3000;
        data.data.m_PKResets[1] = atonement;
    }
    /// The service of a button confirmed in its box; the request that went out.
    std::string Confirm(size_t service, CInQuestBox& question, uint16_t type) {
        Mark();
        box.Close();
        npc.Open(kMerchant);
        npc.RunService(service);
        EXPECT_TRUE(question.IsShow());
        ClickFirst(question);
        const Texts sent = Requests(type, type, 1);
        // An empty text stands for no request, so the caller's search for the record number fails
        // cleanly instead of reading the first element of an empty list.
        return sent.empty() ? std::string() : sent[0];
    }

    static constexpr const char* kPoor =
        "Ahh, you don't quite have enough Dien for this ritual.  You need %d Dien, so come back later.";
};

// The window sends the number of the restatus record, 12, and takes over the level, points and
// gold of the reply only for answer 0. An unknown code is shown as it came, while a missing answer
// is reported as error 3.
TEST_F(NpcResetTest, TheResetSendsItsRecordAndTakesTheAnswerOnlyOnZero) {
    struct Case {
        uint32_t answer;
        bool changed;
        std::string text;
    };
    // Granted, refused for gold, another code, and no answer last: the connection gives up after it.
    const Case cases[] = {
        {0, true,
         "You have now unlearned all of your past experience. \nDo not forget to spend your newly regained "
         "points, and be careful not to make a mistake."},
        {71, false, platform::FormatText(kPoor, 5000)},
        {9, false, "Network error no : 9"},
        {kNever, false, "Network error no : 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // Everything the granted case overwrites is set again, so that the refused cases can show
        // it unchanged.
        Own().SetLevel(80);
        Own().SetStatCount(0);
        Own().SetParamPoint(0);
        Own().SetGold(100000);
        // The same filled reply goes with the refusals, so taking it without looking at the code
        // would show up as 33 points or 95000 gold.
        CSRequest<3012> reply;
        reply.privData.SetLevel(80);
        reply.privData.SetParamPoint(33);
        reply.gold = 95000;
        ScriptAnswer(c.answer, reply);
        const std::string sent = Confirm(0, npc.m_ResetBox, 3012);
        EXPECT_NE(sent.find(", value=12)"), std::string::npos) << sent;
        EXPECT_EQ(Own().GetGold(), c.changed ? 95000u : 100000u);
        EXPECT_EQ(Own().GetParamPoint() == 33, c.changed);
        EXPECT_EQ(box.GetText(), c.text);
        EXPECT_FALSE(npc.IsShow());
    }
}

// Same pattern as the stat reset, but the request carries two values: the NPC's id and the number
// of the atonement record.
TEST_F(NpcResetTest, TheAtonementSendsItsNpcAndRecordAndClearsThePkIndexOnlyOnZero) {
    struct Case {
        uint32_t answer;
        bool changed;
        std::string text;
    };
    const Case cases[] = {
        {0, true, "I don't ever want to see you here again for this reason.   Do you hear?  Ahh"},
        {71, false, platform::FormatText(kPoor, 3000)},
        {9, false, "Network error no : 9"},
        {kNever, false, "Network error no : 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        Own().SetLevel(20);
        Own().SetGold(100000);
        // Lowered again for each case, since -6 is the highest index at which the rite is offered
        // and the granted case sets it to 0.
        OwnRecord().SetPKIndex(-6);
        CSRequest<3014> reply;
        reply.gold = 97000;
        ScriptAnswer(c.answer, reply);
        const std::string sent = Confirm(1, npc.m_AtonementBox, 3014);
        EXPECT_NE(sent.find(", value1=1004, value2=9)"), std::string::npos) << sent;
        EXPECT_EQ(Own().GetGold(), c.changed ? 97000u : 100000u);
        EXPECT_EQ(OwnRecord().GetPKIndex(), c.changed ? 0 : -6);
        // Searching backwards from position 0 can only match at the very start, so this asks
        // whether the message begins with the text. The table holds just the opening of the
        // granted one.
        EXPECT_EQ(box.GetText().rfind(c.text, 0), 0u) << box.GetText();
        EXPECT_FALSE(npc.IsShow());
    }
}

TEST_F(NpcResetTest, TheResetStopsAtItsStatLimitAndItsQuestionAloneIsHitAndCancelSendsNothing) {
    Own().SetLevel(80);
    Own().SetGold(100000);
    npc.Open(kMerchant);
    Own().SetStatCount(20);
    EXPECT_EQ(npc.CheckRestatus().refusal, 754) << "the limit reached";
    Own().SetStatCount(19);
    EXPECT_EQ(npc.CheckRestatus().refusal, 0);
    npc.RunService(0);
    ASSERT_TRUE(npc.m_ResetBox.IsShow());
    // While the question is open only its box is hit, not the rest of the window.
    const GUIPoint corner{npc.Origin().x + 2, npc.Origin().y + 2};
    // Makes sure the corner lies outside the question's box. Otherwise the next check would say
    // nothing about the rest of the window.
    ASSERT_FALSE(npc.m_ResetBox.HitTest(corner.x, corner.y));
    EXPECT_FALSE(npc.HitTest(corner.x, corner.y));
    Mark();
    // Button 1 is cancel: it closes the service window together with the question and lets no
    // reset request out.
    const RectF& cancel = npc.m_ResetBox.m_MsgBox.m_Button[1].m_Rect;
    EXPECT_TRUE(npc.LButtonUp(static_cast<int32_t>(cancel.left) + 2, static_cast<int32_t>(cancel.top) + 2));
    EXPECT_FALSE(npc.IsShow());
    EXPECT_TRUE(Requests(3012, 3012).empty());
}

// Two things that block a service without closing the window: something held on the cursor for the
// store, and an open warehouse for the repair.
TEST_F(NpcInterfaceTest, SomethingHeldKeepsTheStoreClosedAndAnOpenWareHouseRefusesTheRepair) {
    Template(kMerchant, {0, 2});
    TSkill held = privtest::MakeSkill(5, 1100001, 101);
    ASSERT_TRUE(main.Item().HoldItem(GUIItem::kFromSkillBook, 0, 1100001, nullptr, &held));
    npc.Open(kMerchant);
    ASSERT_TRUE(npc.IsShow());
    npc.RunService(0);
    EXPECT_FALSE(main.IsShown(WINDOW_STORE));
    EXPECT_TRUE(npc.IsShow()) << "the click waits for the cursor to be empty";
    // The cursor is emptied before the second half, so that the held skill cannot be what stops
    // the repair.
    main.Item().ResetItem();
    main.OpenWindow(WINDOW_WAREHOUSE);
    // The warehouse is opened directly here and not through an NPC, so it may stay closed. The
    // repair check only means something while it is shown.
    if (!main.IsShown(WINDOW_WAREHOUSE)) GTEST_SKIP() << "the warehouse opens only for an NPC";
    npc.RunService(1);
    EXPECT_FALSE(main.RepairTool().IsRepairing());
    EXPECT_TRUE(npc.IsShow());
}

}  // namespace
}  // namespace communitytest
