#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "client/base/key_state.h"
#include "client/gui/console_input.h"
#include "client/session/client_session.h"
#include "client/windows/character/skill_inventory.h"
#include "client/windows/community/chat_box.h"
#include "client/windows/items/bater.h"
#include "client/windows/items/item_upgrade.h"
#include "client/windows/items/store.h"
#include "client/world/avatar_entity.h"
#include "netlib/world_records.h"
#include "platform/string_table.h"
#include "platform/win_messages.h"
#include "tests/client/windows/inventory_fixture.h"
#include "tests/client/windows/item_box_fixture.h"
#include "tests/support/checked_access.h"
#include "tests/support/patience.h"

namespace invtest {
namespace {

using privtest::MakeSkill;

constexpr uint32_t kPartner = 9;
constexpr uint32_t kStranger = 77;
constexpr int32_t kSkill = 1100001;

/// The barter window over the inventory fixture: a partner avatar (9, "Brin") in view, a tradable ring
/// and an untradable jewel in the bag, 1,000 Dien and 500 Lune; the text-input line is the test's.
class BarterTest : public InventoryTest {
protected:
    void SetUp() override {
        InventoryTest::SetUp();
        gui.input = &line;
        for (int32_t id : {kRing, kRing2, kPotion}) {
            // The fixture's templates, made tradable.
            auto* t = const_cast<CItemTemplate*>(GetGameData().m_ItemProp.GetItemTemplate(id));
            t->m_nTrade[0] = t->m_nTrade[2] = t->m_nTrade[4] = 1;
        }
        ring = Own(10, kRing, 1000);
        Own(11, kJewel, 1001);
        carry.ReloadItemList(0);
        Own().SetGold(1000);
        wareHouse.SetLune(500);
        auto* partner = new CAvatarEntity();
        auto* record = new TAvatar();
        record->SetID(kPartner);
        record->SetNickname("Brin");
        partner->SetTAvatar(record);
        Client().GetClientSession()->AddAvatarEntity(partner);
        barter.Create();
        Mark();
    }
    void TearDown() override {
        main.Item().ResetItem();
        barter.CloseWindow();
        gui.input = nullptr;
        InventoryTest::TearDown();
    }
    /// The partner asked and the player said yes: the window is open and the barter runs.
    void Open() {
        barter.OnRequestBarter(kPartner);
        ASSERT_EQ(main.QuestDlgBox().GetPurpose(), Cbater::kQuestionAnswer);
        barter.ResponseBarter(true);
        ASSERT_TRUE(barter.IsShow());
        ASSERT_TRUE(barter.IsBarterActive());
        main.QuestDlgBox().Close();
    }
    void Type(const std::string& text) {
        for (char c : text) {
            ConsoleEvent event;
            event.kind = ConsoleEvent::kChar;
            event.ch = static_cast<uint8_t>(c);
            line.OnEvent(event);
        }
    }
    GUIPoint OwnCell(int32_t cell) {
        const GUIPoint p = barter.OwnGrid().GetCellPos(cell);
        return {p.x + 5, p.y + 5};
    }
    /// The ring lifted from the bag and dropped on the own grid's first cell.
    void OfferRing() {
        const GUIPoint from = BagPoint(0);
        ASSERT_EQ(carry.PickUpItemAt(from.x, from.y, false), 1);
        const GUIPoint to = OwnCell(0);
        barter.OnLButtonUp(to.x, to.y);
    }
    /// The answers (partner, answer) of the requests 4002 since the mark, once everything the client sent has
    /// arrived.
    std::vector<std::pair<uint32_t, int16_t>> Answers(size_t count) {
        EXPECT_TRUE(AllSentArrived());
        std::vector<std::pair<uint32_t, int16_t>> out;
        const std::vector<testserver::ClientMessage> all = server.GetReceived();
        for (size_t i = m_nMark; i < all.size(); ++i) {
            if (all[i].type != 4002) continue;
            CNTPacket p = all[i].ToPacket();
            uint16_t type = 0, size = 0;
            uint32_t partner = 0;
            int16_t answer = -1;
            p >> type >> size >> partner >> answer;
            out.emplace_back(partner, answer);
        }
        EXPECT_GE(out.size(), count) << "an answer never went out";
        return out;
    }
    size_t Count(uint16_t type) {
        const std::vector<testserver::ClientMessage> all = server.GetReceived();
        size_t n = 0;
        for (size_t i = m_nMark; i < all.size(); ++i) n += all[i].type == type;
        return n;
    }
    /// The barter requests since the mark, once everything the client sent has arrived; count requests of
    /// the last type since the mark must be among them.
    std::vector<uint16_t> BarterRequests(uint16_t last, size_t count = 1) {
        EXPECT_TRUE(AllSentArrived());
        std::vector<uint16_t> types;
        const std::vector<testserver::ClientMessage> all = server.GetReceived();
        for (size_t i = m_nMark; i < all.size(); ++i)
            if (all[i].type >= 4001 && all[i].type <= 4005) types.push_back(all[i].type);
        EXPECT_GE(static_cast<size_t>(std::count(types.begin(), types.end(), last)), count)
            << "request " << last << " never went out";
        return types;
    }
    std::vector<int32_t> Errors() {
        std::vector<int32_t> ids;
        for (const std::string& l : ErrorLines()) ids.push_back(std::stoi(l.substr(11)));
        return ids;
    }

    CConsoleInput line;
    TItem* ring = nullptr;
    Cbater& barter = *main.WindowOf<Cbater>();
};

TEST_F(BarterTest, RequestsAreAskedOnlyWhenTheRequesterIsInViewAndNoOtherBarterIsUnderWay) {
    // Out of view: refused at once, nothing asked.
    barter.OnRequestBarter(kStranger);
    EXPECT_FALSE(main.QuestDlgBox().IsShow());
    EXPECT_EQ(barter.GetPartnerID(), 0u);
    // In view: the question with the nickname.
    barter.OnRequestBarter(kPartner);
    EXPECT_EQ(main.QuestDlgBox().GetPurpose(), Cbater::kQuestionAnswer);
    EXPECT_EQ(main.QuestDlgBox().GetText(), platform::FormatText(LoadTextStringCopy(176), "Brin"));
    // A newcomer while the first is asked is turned down; the partner stays.
    barter.OnRequestBarter(kStranger);
    EXPECT_EQ(barter.GetPartnerID(), kPartner);
    EXPECT_EQ(Answers(2), (std::vector<std::pair<uint32_t, int16_t>>{{kStranger, 0}, {kStranger, 0}}));
    // The question answered yes opens the window for the first.
    barter.ResponseBarter(true);
    EXPECT_TRUE(barter.IsShow());
    EXPECT_TRUE(barter.IsBarterActive());
    EXPECT_EQ(testsupport::Last(Answers(3)), (std::pair<uint32_t, int16_t>{kPartner, 1}));
    // And a newcomer while trading is turned down too.
    barter.OnRequestBarter(kStranger);
    EXPECT_EQ(testsupport::Last(Answers(4)), (std::pair<uint32_t, int16_t>{kStranger, 0}));
    EXPECT_EQ(barter.GetPartnerID(), kPartner);
}

TEST_F(BarterTest, AYesWhileTheWindowCannotOpenBecomesANoOrAWithdrawal) {
    barter.OnRequestBarter(kPartner);
    main.StandIn(WINDOW_EXIT)->m_bShow = true;
    barter.ResponseBarter(true);
    EXPECT_FALSE(barter.IsShow());
    EXPECT_FALSE(barter.IsBarterActive());
    EXPECT_EQ(Answers(1), (std::vector<std::pair<uint32_t, int16_t>>{{kPartner, 0}}));
    EXPECT_EQ(barter.GetPartnerID(), 0u);
    // The requester's side: a yes that cannot open the window withdraws the barter.
    ASSERT_TRUE(barter.RequestBarter(kPartner));
    barter.OnResponseBarter(kPartner, 1);
    EXPECT_FALSE(barter.IsShow());
    EXPECT_FALSE(barter.IsBarterActive());
    EXPECT_EQ(BarterRequests(4003), (std::vector<uint16_t>{4002, 4001, 4003}));
    main.StandIn(WINDOW_EXIT)->m_bShow = false;
}

TEST_F(BarterTest, OffersRefuseEquipmentAndUntradableItemsAndLendTheRestLocked) {
    Open();
    main.Log().clear();
    // The jewel may not be traded.
    const GUIPoint jewel = BagPoint(1);
    ASSERT_EQ(carry.PickUpItemAt(jewel.x, jewel.y, false), 1);
    barter.OnDropHeldItem(-1, -1);
    EXPECT_EQ(Errors(), std::vector<int32_t>{657});
    EXPECT_TRUE(main.Item().IsHolding());
    main.Item().RestoreItem();
    // Something held from the equipment.
    main.Log().clear();
    main.Item().HoldItem(GUIItem::kFromEquipment, 0, kHelm, nullptr, nullptr);
    barter.OnDropHeldItem(-1, -1);
    EXPECT_EQ(Errors(), std::vector<int32_t>{293});
    main.Item().ResetItem();
    // The ring goes into the own grid and stays greyed in its bag cell under box 8.
    OfferRing();
    EXPECT_FALSE(main.Item().IsHolding());
    EXPECT_EQ(barter.OwnGrid().GetTempUUIDAt(0), 10);
    EXPECT_TRUE(carry.Page(0).IsLocked(0));
    EXPECT_EQ(Client().FindItemEntity(10)->GetSlotPos(), Cbater::kBoxID);
}

TEST_F(BarterTest, ReadyAndAgreeSendTheOfferThenTheSignatureAndLockTheOwnSide) {
    Open();
    OfferRing();
    const GUIPoint gold = barter.GoldBox().GetPos();
    barter.OnLButtonUp(gold.x + 2, gold.y + 2);
    Type("250");
    barter.TypeIntoFocusedBox();
    EXPECT_EQ(barter.GoldBox().GetText(), "250");
    // Agree before Ready: the offer goes first.
    std::vector<TItem> none;
    std::vector<TSkill> noSkills;
    barter.OnDealing(kPartner, none, noSkills, 0, 0);
    barter.DealSign();
    EXPECT_EQ(BarterRequests(4005), (std::vector<uint16_t>{4002, 4004, 4005}));
    CNTPacket p = Last(4004);
    uint32_t partner = 0;
    std::vector<TItem> items;
    std::vector<TSkill> skills;
    uint64_t amount = 0;
    int32_t lune = -1;
    p >> partner >> items >> skills >> amount >> lune;
    EXPECT_EQ(partner, kPartner);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].GetTempUUID(), 10);
    EXPECT_TRUE(skills.empty());
    EXPECT_EQ(amount, 250u);
    EXPECT_EQ(lune, 0);
    EXPECT_TRUE(barter.IsOfferAccepted());
    EXPECT_TRUE(barter.IsSigned());
    EXPECT_EQ(barter.StatusText(), LoadTextStringCopy(189));
    // The own grid takes nothing more once the offer is out.
    const GUIPoint cell = OwnCell(0);
    barter.OnLButtonUp(cell.x, cell.y);
    EXPECT_FALSE(main.Item().IsHolding());
}

TEST_F(BarterTest, ThePartnersOfferReplacesTheLastAndASendersOtherThanThePartnerClose) {
    Open();
    std::vector<TItem> first{MakeItem(50, kRing2, 1000), MakeItem(51, kPotion, 1001, 3)};
    std::vector<TSkill> skills{MakeSkill(60, kSkill, 101)};
    barter.OnDealing(kPartner, first, skills, 5000000000ull, 7);
    // The skill has no template here: its copy finds no place and is freed.
    EXPECT_EQ(barter.PartnerGrid().GetItemCount(), 2);
    EXPECT_EQ(barter.PartnerGoldText(), "5,000,000,000");
    EXPECT_EQ(barter.PartnerLuneText(), "7");
    EXPECT_TRUE(barter.IsOfferReceived());
    // The second offer frees the first copies (the sanitizer sees a leak or a stale cell otherwise); a
    // hundred goods that fit nowhere are freed as well.
    std::vector<TItem> many;
    for (int16_t n = 0; n < 100; ++n) many.push_back(MakeItem(static_cast<int16_t>(100 + n), kRing2, 1000));
    std::vector<TSkill> noSkills;
    barter.OnDealing(kPartner, many, noSkills, 1, 0);
    EXPECT_EQ(barter.PartnerGrid().GetItemCount(), Cbater::kColumns * Cbater::kRows);
    // Someone else's offer ends it; the barter was running, so the server hears the cancel.
    barter.OnDealing(kStranger, first, skills, 0, 0);
    EXPECT_FALSE(barter.IsShow());
    EXPECT_EQ(BarterRequests(4003), (std::vector<uint16_t>{4002, 4003}));
}

TEST_F(BarterTest, CompletionMovesTheItemsAndSendsNoCancel) {
    Open();
    OfferRing();
    barter.OnReady();
    std::vector<TItem> received{MakeItem(70, kPotion, 1005, 4), MakeItem(10, kRing2, 1006)};
    std::vector<TSkill> skills{MakeSkill(71, kSkill, 102)};
    main.Log().clear();
    barter.OnEndBarter(kPartner, received, skills, 4321);
    EXPECT_FALSE(barter.IsShow());
    EXPECT_FALSE(barter.IsBarterActive());
    EXPECT_EQ(Errors(), std::vector<int32_t>{190});
    // The ring given away left the bag and the entities; the potion landed in its bag cell. The ring's
    // temp id came back in the same answer: the server reuses ids, and the new record takes it.
    ASSERT_NE(Client().FindItemEntity(70), nullptr);
    EXPECT_EQ(carry.Page(0).GetTempUUIDAt(5), 70);
    EXPECT_EQ(carry.Page(0).GetCellID(0), 0);
    ASSERT_NE(Client().FindItemEntity(10), nullptr);
    EXPECT_EQ(Client().FindItemEntity(10)->GetItem()->GetItemID(), kRing2);
    EXPECT_NE(Client().FindSkillEntity(71), nullptr);
    EXPECT_EQ(Own().GetGold(), 4321u);
    EXPECT_EQ(BarterRequests(4004), (std::vector<uint16_t>{4002, 4004}));
    EXPECT_EQ(Count(4003), 0u);
}

TEST_F(BarterTest, AHostileCompletionNeitherLeaksNorPlacesOutsideTheBag) {
    Open();
    // Twice the same temp id, one the bag already holds, places outside the four pages and a skill twice.
    std::vector<TItem> received{MakeItem(80, kPotion, 1010, 2), MakeItem(80, kRing2, 1011),
                                MakeItem(11, kRing2, 1012),     MakeItem(81, kRing2, 9999),
                                MakeItem(82, kRing2, -1),       MakeItem(83, kRing2, 5003)};
    std::vector<TSkill> skills{MakeSkill(90, kSkill, 101), MakeSkill(90, kSkill, 102)};
    barter.OnEndBarter(kPartner, received, skills, 10);
    EXPECT_EQ(Client().FindItemEntity(80)->GetItem()->GetItemID(), kPotion);
    EXPECT_EQ(Client().FindItemEntity(11)->GetItem()->GetItemID(), kJewel) << "the bag's own item stays";
    EXPECT_EQ(carry.Page(0).GetTempUUIDAt(10), 80);
    for (int32_t page = 0; page < CCarryBox::kPages; ++page)
        for (int16_t uuid : {81, 82, 83}) EXPECT_LT(carry.Page(page).FindIndexByTempUUID(uuid), 0);
    EXPECT_EQ(Client().FindSkillEntity(90)->GetSkill()->GetSkillIndex(), 101);
}

TEST_F(BarterTest, CancelReasonsShowTheirTextAndCloseWithoutACancelRequest) {
    struct Case {
        int16_t reason;
        int32_t question;  // 0 none
        bool exception;
    };
    const Case cases[] = {
        {0, 0, false},    {1, 179, false},  {2, 180, false},  {3, 181, false},  {4, 185, false},
        {5, 186, false},  {6, 165, false},  {7, 894, false},  {8, 64, false},   {9, 191, false},
        {10, 222, false}, {12, 180, false}, {13, 182, false}, {14, 185, false}, {15, 186, false},
        {16, 165, false}, {17, 894, false}, {18, 64, false},  {19, 223, false}, {21, 627, false},
        {11, 0, true},    {20, 0, true},    {22, 0, true},    {-1, 0, true},    {32767, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        Open();
        main.Log().clear();
        barter.ShowBarterResult(kPartner, c.reason);
        EXPECT_FALSE(barter.IsShow());
        EXPECT_FALSE(barter.IsBarterActive());
        EXPECT_EQ(barter.GetPartnerID(), 0u);
        if (c.question) {
            EXPECT_EQ(main.QuestDlgBox().GetText(), LoadTextStringCopy(c.question));
            EXPECT_EQ(main.QuestDlgBox().GetMode(), 0);
        }
        EXPECT_EQ(Errors(), c.exception ? std::vector<int32_t>{49} : std::vector<int32_t>{});
        main.QuestDlgBox().Close();
    }
    // A request after them arrives with no cancel before it.
    ASSERT_TRUE(barter.RequestBarter(kPartner));
    const std::vector<uint16_t> sent = BarterRequests(4001);
    EXPECT_EQ(std::count(sent.begin(), sent.end(), uint16_t{4003}), 0);
    barter.CloseWindow();
    // An exception withdraws a barter question still open: it is not left waiting for an answer.
    barter.OnRequestBarter(kPartner);
    ASSERT_TRUE(main.QuestDlgBox().IsBarterRequest());
    barter.ShowBarterResult(kPartner, 20);
    EXPECT_FALSE(main.QuestDlgBox().IsBarterRequest());
}

TEST_F(BarterTest, AmountBoxesRefuseMoreThanTheBalanceAndValuesThatWouldWrap) {
    Own().SetGold(1000);
    struct Case {
        bool lune;
        const char* typed;
        const char* kept;  // what the box holds after the check
        int32_t error;
    };
    const Case cases[] = {
        {false, "1000", "1000", 0},
        {false, "1001", "", 151},
        {false, "99999999999999", "", 151},  // a 14th digit is never typed; 13 nines are still too many
        {true, "500", "500", 0},
        {true, "501", "", 894},
        // 2^32 + 1 read as a 32-bit number is 1, below the balance.
        {true, "4294967297", "", 894},
        {true, "42949672970", "", 894},  // the eleventh digit is not taken: 4294967297 is left
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Open();
        main.Log().clear();
        const GUIPoint at = (c.lune ? barter.LuneBox() : barter.GoldBox()).GetPos();
        barter.OnLButtonUp(at.x + 2, at.y + 2);
        Type(c.typed);
        barter.TypeIntoFocusedBox();
        EXPECT_EQ((c.lune ? barter.LuneBox() : barter.GoldBox()).GetText(), c.kept);
        EXPECT_EQ(Errors(), c.error ? std::vector<int32_t>{c.error} : std::vector<int32_t>{});
        EXPECT_EQ(line.m_bDigitsOnly, 1);
        barter.CloseWindow();
        EXPECT_EQ(line.m_bDigitsOnly, 0) << "the chat line takes letters again";
    }
}

TEST_F(BarterTest, ClosingWhileHoldingRefusesAndClosingARunningBarterCancelsAndGivesTheItemsBack) {
    Open();
    OfferRing();
    const GUIPoint cell = OwnCell(0);
    ASSERT_TRUE(barter.PickUpItemAt(cell.x, cell.y));
    EXPECT_FALSE(barter.CloseWindow());
    EXPECT_TRUE(barter.IsShow());
    barter.MoveHeldInOwnGrid(-1, -1);
    ASSERT_FALSE(main.Item().IsHolding());
    EXPECT_TRUE(barter.CloseWindow());
    EXPECT_EQ(BarterRequests(4003), (std::vector<uint16_t>{4002, 4003}));
    EXPECT_EQ(carry.Page(0).GetTempUUIDAt(0), 10);
    EXPECT_FALSE(carry.Page(0).IsLocked(0));
    EXPECT_EQ(barter.OwnGrid().GetItemCount(), 0);
}

TEST_F(BarterTest, TheOwnOfferLooksLockedOnceSentAndThePartnersUntilTheSignature) {
    itemtest::RecordingDrawer drawer;
    barter.SetDrawer(&drawer);
    Open();
    OfferRing();
    std::vector<TItem> offer{MakeItem(50, kRing2, 1000)};
    std::vector<TSkill> none;
    barter.OnDealing(kPartner, offer, none, 0, 0);
    const GUIPoint own = barter.OwnGrid().GetCellPos(0);
    const GUIPoint partner = barter.PartnerGrid().GetCellPos(0);
    // Each grid's icon at its first cell: "blended" (the locked look) or "opaque".
    auto looks = [&] {
        drawer.calls.clear();
        barter.OnDraw();
        std::vector<std::string> out;
        for (const std::string& call : drawer.Starting("icon ")) {
            const std::string at = call.substr(5, call.find('-') - 5);
            const std::string which = at == std::to_string(own.x) + "," + std::to_string(own.y) ? "own"
                                      : at == std::to_string(partner.x) + "," + std::to_string(partner.y)
                                          ? "partner"
                                          : at;
            out.push_back(which + (call.find("opaque") != std::string::npos ? " opaque" : " locked"));
        }
        return out;
    };
    using Looks = std::vector<std::string>;
    EXPECT_EQ(looks(), (Looks{"own opaque", "partner locked"}));
    barter.OnReady();
    EXPECT_EQ(looks(), (Looks{"own locked", "partner locked"}));
    barter.DealSign();
    EXPECT_EQ(looks(), (Looks{"own locked", "partner opaque"}));
    barter.SetDrawer(nullptr);
}

TEST_F(BarterTest, AFullOwnGridLeavesTheItemOnTheCursorAndAStrangersCompletionGivesNothing) {
    for (int16_t n = 0; n < Cbater::kColumns * Cbater::kRows; ++n)
        Own(static_cast<int16_t>(200 + n), kRing2, static_cast<int16_t>(1002 + n));
    carry.ReloadItemList(0);
    Open();
    for (int32_t n = 0; n < Cbater::kColumns * Cbater::kRows; ++n) {
        const GUIPoint p = BagPoint(2 + n);
        ASSERT_EQ(carry.PickUpItemAt(p.x, p.y, false), 1);
        barter.OnDropHeldItem(-1, -1);
        ASSERT_FALSE(main.Item().IsHolding()) << n;
    }
    // No room: the ring stays on the cursor, nothing is said and its bag cell is not lent.
    main.Log().clear();
    const GUIPoint from = BagPoint(0);
    ASSERT_EQ(carry.PickUpItemAt(from.x, from.y, false), 1);
    barter.OnDropHeldItem(-1, -1);
    EXPECT_EQ(main.Item().GetHoldItem(), ring);
    EXPECT_TRUE(Errors().empty());
    EXPECT_EQ(barter.OwnGrid().FindIndexByTempUUID(10), -1);
    main.Item().RestoreItem();
    EXPECT_FALSE(carry.Page(0).IsLocked(0));

    // A completion from someone else only closes: nothing arrives, the offer goes back to the bag unlent
    // and, the barter being over, no cancel goes out.
    std::vector<TItem> received{MakeItem(70, kPotion, 1040, 4)};
    std::vector<TSkill> none;
    barter.OnEndBarter(kStranger, received, none, 1);
    EXPECT_FALSE(barter.IsShow());
    EXPECT_EQ(Client().FindItemEntity(70), nullptr);
    EXPECT_EQ(Own().GetGold(), 1000u);
    EXPECT_EQ(Errors(), std::vector<int32_t>{});
    EXPECT_EQ(carry.Page(0).GetTempUUIDAt(2), 200);
    EXPECT_FALSE(carry.Page(0).IsLocked(2));
    // A request after it arrives with nothing between.
    ASSERT_TRUE(barter.RequestBarter(kPartner));
    EXPECT_EQ(BarterRequests(4001), (std::vector<uint16_t>{4002, 4001}));
}

TEST_F(BarterTest, TheRequesterOpensOnYesAndHearsTheRefusalOnNo) {
    ASSERT_TRUE(barter.RequestBarter(kPartner));
    EXPECT_FALSE(barter.RequestBarter(0));
    main.QuestDlgBox().OpenDlg("waiting", 0, Cbater::kQuestionWaiting);
    barter.OnResponseBarter(kPartner, 0);
    EXPECT_FALSE(main.QuestDlgBox().GetPurpose() == Cbater::kQuestionWaiting && main.QuestDlgBox().IsShow());
    EXPECT_EQ(main.QuestDlgBox().GetText(), LoadTextStringCopy(181));
    EXPECT_EQ(barter.GetPartnerID(), 0u);
    barter.RequestBarter(kPartner);
    main.QuestDlgBox().OpenDlg("waiting", 0, Cbater::kQuestionWaiting);
    barter.OnResponseBarter(kPartner, 1);
    EXPECT_FALSE(main.QuestDlgBox().IsShow()) << "the wait is over";
    EXPECT_TRUE(barter.IsShow());
    EXPECT_TRUE(barter.IsBarterActive());
    EXPECT_EQ(barter.PartnerNameText(), platform::FormatText(LoadTextStringCopy(646), "Brin"));
    EXPECT_EQ(BarterRequests(4001, 2), (std::vector<uint16_t>{4001, 4001}));
}

}  // namespace
}  // namespace invtest

namespace invtest {
namespace {

// The trade command of the chat line reaches the barter window through the chat box's own host.
TEST_F(BarterTest, TheTradeCommandAsksTheNamedAvatarAndWaits) {
    CChatBox* chat = main.WindowOf<CChatBox>();
    ASSERT_NE(chat, nullptr);
    chat->StartChatInput("");
    chat->SendChat(LoadTextStringCopy(425) + " Brin");
    EXPECT_EQ(BarterRequests(4001), std::vector<uint16_t>{4001});
    CNTPacket request = Last(4001);
    uint32_t asked = 0;
    request >> asked;
    EXPECT_EQ(asked, kPartner);
    EXPECT_EQ(barter.GetPartnerID(), kPartner);
    EXPECT_EQ(main.QuestDlgBox().GetPurpose(), Cbater::kQuestionWaiting);
    main.QuestDlgBox().Close();
}

TEST_F(BarterTest, TheWindowStandsLeftOfTheInventoryOrRightOfTheBagAndAboveTheToolBar) {
    struct Case {
        int32_t w, h;
        bool leftOfInventory;  // else right of the bag
        bool besideInventory;  // at the inventory's top, else above the tool bar
    };
    // On the base screen the inventory stands 253 + 221 from the right edge and 64 from the top: 697 wide
    // leaves the window's 223 exactly, 565 high its 501; a pixel less and it goes to the other side.
    const Case cases[] = {{1360, 768, true, true},  {1920, 1080, true, true}, {697, 565, true, true},
                          {696, 564, false, false}, {400, 520, false, false}, {697, 564, true, false},
                          {696, 565, false, true}};
    gui.m_State.mainToolBarHeight = 40;
    for (const Case c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        gui.SetScreen(c.w, c.h);
        inventory.UpdateLayout(true);
        carry.UpdateLayout(true);
        barter.UpdateLayout(true);
        const GUIPoint inv = inventory.Origin();
        const int32_t width = ScaleX(223), height = ScaleY(501);
        ASSERT_EQ(inv.x - width >= 0, c.leftOfInventory);
        EXPECT_EQ(barter.Origin().x, c.leftOfInventory ? inv.x - width : carry.Origin().x + width);
        ASSERT_EQ(inv.y + height <= c.h, c.besideInventory);
        EXPECT_EQ(barter.Origin().y, c.besideInventory ? inv.y : c.h - 40 - height);
    }
    gui.SetScreen(1360, 768);
}

TEST_F(BarterTest, OnlyTheOwnGridsClickAreaTakesADropAndALiftEmptiesItsCell) {
    TItem* second = Own(12, kRing2, 1002);
    carry.ReloadItemList(0);
    Open();
    const GUIPoint o = barter.Origin();
    const GUIPoint from = BagPoint(0);
    // The last painted row and column reach past the click area: (14, 63) to (208, 191).
    for (const GUIPoint outside : {GUIPoint{o.x + 100, o.y + 191}, GUIPoint{o.x + 208, o.y + 70}}) {
        ASSERT_EQ(carry.PickUpItemAt(from.x, from.y, false), 1);
        barter.OnLButtonUp(outside.x, outside.y);
        EXPECT_EQ(main.Item().GetHoldItem(), ring) << outside.x << "," << outside.y;
        main.Item().RestoreItem();
    }
    ASSERT_EQ(carry.PickUpItemAt(from.x, from.y, false), 1);
    barter.OnLButtonUp(o.x + 207, o.y + 190);
    EXPECT_FALSE(main.Item().IsHolding());
    EXPECT_EQ(barter.OwnGrid().GetTempUUIDAt(23), 10);
    // Lifted again, the ring leaves its cell for the cursor.
    const GUIPoint cell = OwnCell(23);
    ASSERT_TRUE(barter.PickUpItemAt(cell.x, cell.y));
    EXPECT_EQ(barter.OwnGrid().GetItemCount(), 0);
    EXPECT_TRUE(main.Item().IsHoldFrom(Cbater::kBoxID));
    // Dropped on another offered item, the two change places.
    barter.OnDropHeldItem(-1, -1);
    ASSERT_FALSE(main.Item().IsHolding()) << "the ring back in its first free cell";
    const GUIPoint bag2 = BagPoint(2);
    ASSERT_EQ(carry.PickUpItemAt(bag2.x, bag2.y, false), 1);
    barter.OnDropHeldItem(-1, -1);
    ASSERT_EQ(barter.OwnGrid().GetTempUUIDAt(1), 12);
    const GUIPoint first = OwnCell(0);
    ASSERT_TRUE(barter.PickUpItemAt(first.x, first.y));
    const GUIPoint onto = OwnCell(1);
    barter.OnLButtonUp(onto.x, onto.y);
    EXPECT_EQ(barter.OwnGrid().GetTempUUIDAt(1), 10);
    EXPECT_EQ(main.Item().GetHoldItem(), second);
    barter.MoveHeldInOwnGrid(-1, -1);
}

TEST_F(BarterTest, OpeningClosesTheWarehouseAndARefineBesideItKeepsTheWindowShut) {
    wareHouse.Show();
    ASSERT_TRUE(wareHouse.IsShow());
    Open();
    EXPECT_FALSE(wareHouse.IsShow());
    barter.CloseWindow();
    CItemUpgrade& refine = *main.WindowOf<CItemUpgrade>();
    refine.Show(1);
    ASSERT_TRUE(refine.IsShow());
    main.Log().clear();
    ASSERT_TRUE(barter.RequestBarter(kPartner));
    barter.OnResponseBarter(kPartner, 1);
    EXPECT_FALSE(barter.IsShow());
    EXPECT_EQ(Errors(), std::vector<int32_t>{295});
    EXPECT_EQ(BarterRequests(4003, 2), (std::vector<uint16_t>{4002, 4003, 4001, 4003}));
    refine.Close(false);
}

TEST_F(BarterTest, ARequestBesideTheStoreOrAnExchangeWindowIsDeclinedUnasked) {
    CStore& store = *main.WindowOf<CStore>();
    store.Create();
    CItemUpgrade& refine = *main.WindowOf<CItemUpgrade>();
    const std::function<void(bool)> beside[] = {
        [&](bool on) { on ? store.Show() : (void)store.Close(false); },
        [&](bool on) { on ? refine.Show(1) : (void)refine.Close(false); }};
    size_t answers = 0;
    for (const auto& open : beside) {
        open(true);
        barter.OnRequestBarter(kPartner);
        EXPECT_FALSE(main.QuestDlgBox().IsShow());
        const std::vector<std::pair<uint32_t, int16_t>> sent = Answers(++answers);
        ASSERT_EQ(sent.size(), answers);
        EXPECT_EQ(sent.back(), (std::pair<uint32_t, int16_t>{kPartner, 0}));
        EXPECT_EQ(barter.GetPartnerID(), 0u);
        open(false);
    }
}

TEST_F(BarterTest, EachStepLocksWhatItShouldAndClosingForgetsTheBarter) {
    Open();
    OfferRing();
    // Ready with the ring held again does nothing.
    const GUIPoint from = OwnCell(0);
    ASSERT_TRUE(barter.PickUpItemAt(from.x, from.y));
    const GUIPoint ready = Centre(barter.ReadyButton());
    barter.OnLButtonUp(ready.x, ready.y);
    EXPECT_FALSE(barter.IsOfferAccepted());
    barter.MoveHeldInOwnGrid(-1, -1);
    // The Lune box takes the keyboard from the chat and gives it up for a click elsewhere.
    main.ChatActions().SetChatInput(true);
    const GUIPoint lune = barter.LuneBox().GetPos();
    barter.OnLButtonUp(lune.x + 2, lune.y + 2);
    EXPECT_TRUE(barter.LuneBox().HasFocus());
    EXPECT_FALSE(main.ChatActions().IsChatInput());
    const GUIPoint o = barter.Origin();
    barter.OnLButtonUp(o.x + 100, o.y + 270);
    EXPECT_FALSE(barter.LuneBox().HasFocus());
    // Ready: the offer is set and the amounts take no more clicks.
    barter.OnLButtonUp(ready.x, ready.y);
    EXPECT_TRUE(barter.IsOfferAccepted());
    EXPECT_EQ(barter.StatusText(), LoadTextStringCopy(188));
    const GUIPoint gold = barter.GoldBox().GetPos();
    barter.OnLButtonUp(gold.x + 2, gold.y + 2);
    EXPECT_FALSE(barter.GoldBox().HasFocus());
    // The partner's first offer of two, then a second of one: the grid holds the second alone.
    std::vector<TItem> two{MakeItem(50, kRing2, 1000), MakeItem(51, kPotion, 1001, 3)};
    std::vector<TItem> one{MakeItem(52, kRing2, 1000)};
    std::vector<TSkill> none;
    barter.OnDealing(kPartner, two, none, 77, 5);
    barter.OnDealing(kPartner, one, none, 77, 5);
    EXPECT_EQ(barter.PartnerGrid().GetItemCount(), 1);
    EXPECT_EQ(barter.PartnerGrid().GetTempUUIDAt(0), 52);
    // Agree once: a second click sends nothing more.
    const GUIPoint agree = Centre(barter.AgreeButton());
    barter.OnLButtonUp(agree.x, agree.y);
    barter.OnLButtonUp(agree.x, agree.y);
    EXPECT_EQ(BarterRequests(4005), (std::vector<uint16_t>{4002, 4004, 4005}));
    // The close button ends it with the inventory; a new barter starts from nothing.
    const GUIPoint close = Centre(barter.CloseButton());
    barter.OnLButtonUp(close.x, close.y);
    EXPECT_FALSE(barter.IsShow());
    EXPECT_FALSE(inventory.IsShow());
    Open();
    EXPECT_FALSE(barter.IsOfferAccepted());
    EXPECT_FALSE(barter.IsOfferReceived());
    EXPECT_FALSE(barter.IsSigned());
    EXPECT_EQ(barter.PartnerGoldText(), "0");
    EXPECT_EQ(barter.PartnerLuneText(), "0");
    EXPECT_EQ(barter.StatusText(), "");
    EXPECT_EQ(barter.PartnerGrid().GetItemCount(), 0);
}

TEST_F(BarterTest, OnceTheOwnOfferIsSentTheBagLiftsNothingPlainOrWithCtrl) {
    CKeyState keys;
    main.SetKeyState(&keys);
    TItem* potion = Own(12, kPotion, 1002);
    carry.ReloadItemList(0);
    Open();
    // Before Ready a lift works: the fixture can lift what it asks about below.
    const GUIPoint at = BagPoint(2);
    EXPECT_EQ(carry.LButtonUp(at.x, at.y), 0);
    ASSERT_TRUE(main.Item().IsHoldFrom(CCarryBox::kBoxID));
    main.Item().RestoreItem();
    ASSERT_EQ(carry.Page(0).GetTempUUIDAt(2), 12);
    barter.OnReady();
    ASSERT_TRUE(barter.IsOfferAccepted());
    main.Log().clear();
    struct Case {
        const char* what;
        int32_t cell;
        bool ctrl;
    };
    // A plain lift would let the item be moved or dropped; with Ctrl it would go into the sent offer.
    for (const Case c : {Case{"lift", 2, false}, Case{"Ctrl lift", 2, true}, Case{"another item", 0, true}}) {
        SCOPED_TRACE(c.what);
        keys.SetDown(VK_CONTROL, c.ctrl);
        const GUIPoint p = BagPoint(c.cell);
        EXPECT_EQ(carry.PickUpItemAt(p.x, p.y, false), 0);
        carry.LButtonUp(p.x, p.y);
        EXPECT_FALSE(main.Item().IsHolding());
        EXPECT_FALSE(carry.Page(0).IsLocked(c.cell));
        EXPECT_GT(carry.Page(0).GetTempUUIDAt(c.cell), 0);
    }
    keys.SetDown(VK_CONTROL, false);
    EXPECT_EQ(barter.OwnGrid().GetItemCount(), 0) << "the sent offer took nothing more";
    EXPECT_EQ(potion->GetItemIndex(), 1002);
    EXPECT_EQ(Errors(), (std::vector<int32_t>(6, 278)));
    main.SetKeyState(nullptr);
}

}  // namespace
}  // namespace invtest
