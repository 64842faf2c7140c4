// The own items and skills through the application's own wiring: the test server sends what a hostile
// server may send about the items and skills it names, the frames dispatch it into the game client the
// client globals composed, and the application's windows hold what the handlers and the player's own steps
// give them. The sanitizer build ends the run at the first read of a freed item or skill.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "client/app/app_screen_hosts.h"
#include "client/base/client_log.h"
#include "client/gui/quest_dlg_box.h"
#include "client/session/avatar_select.h"
#include "client/session/exit_wnd.h"
#include "client/session/game_client.h"
#include "client/windows/character/pk_interface.h"
#include "client/windows/character/quick_slot.h"
#include "client/windows/character/skill_inventory.h"
#include "client/windows/character/skill_pop_list.h"
#include "client/windows/character/skill_report.h"
#include "client/windows/character/ui_item_buff_wnd.h"
#include "client/windows/gui_main_game.h"
#include "client/windows/items/bater.h"
#include "client/windows/items/carry_box.h"
#include "client/windows/items/inventory_window.h"
#include "client/windows/items/item_report.h"
#include "client/windows/items/item_upgrade.h"
#include "client/windows/items/private_store.h"
#include "client/windows/items/treasure.h"
#include "client/windows/items/ware_house.h"
#include "client/world/avatar_entity.h"
#include "client/world/game_data.h"
#include "client/world/item_entity.h"
#include "client/world/item_prop.h"
#include "client/world/skill_entity.h"
#include "client/world/skill_prop.h"
#include "netlib/cstring.h"
#include "netlib/item_records.h"
#include "netlib/priv_data.h"
#include "netlib/world_records.h"
#include "tests/client/app/app_fixture.h"
#include "tools/testserver/test_server.h"

namespace itemowner {

using namespace std::chrono_literals;

constexpr int32_t kPotion = 310101;  // an HP potion: the bag counts it
constexpr int32_t kHelm = 10001;     // worn in equipment cell 1; its template names no option
constexpr int32_t kHelmOption = 7;
constexpr float kHelmPower = 5.0f;
constexpr int32_t kScroll = 330001;  // on the quick slots
constexpr int32_t kRing = 210001;    // worn: the strip shows it
constexpr int32_t kSword = 110001;   // in the bag, lent to the other windows
constexpr int32_t kCharm = 110002;   // may be sold at the own stand

template <class... Fields>
CNTPacket Msg(uint16_t type, const Fields&... fields) {
    return testserver::BuildFieldsMessage(type, fields...);
}

TItem Record(int16_t tempUUID, int32_t id, int16_t index, int32_t count = 1) {
    TItem item;
    item.SetTempUUID(tempUUID);
    item.SetItemID(id);
    item.SetItemIndex(index);
    item.SetItemCount(count);
    return item;
}

/// Every way the own items and skills are freed. The world switch is the return to either selection
/// screen (a lost connection ends in the return to the server selection); a warp between worlds frees no
/// record. A loss names items only.
enum class Freeing { kReload, kLoss, kDrop, kSale, kAvatarChange, kDisconnect, kServerSelect, kAvatarSelect };

const char* FreeingName(Freeing f) {
    switch (f) {
        case Freeing::kReload:
            return "Reload";
        case Freeing::kLoss:
            return "Loss";
        case Freeing::kDrop:
            return "Drop";
        case Freeing::kSale:
            return "Sale";
        case Freeing::kAvatarChange:
            return "AvatarChange";
        case Freeing::kDisconnect:
            return "Disconnect";
        case Freeing::kServerSelect:
            return "ReturnToServerSelection";
        case Freeing::kAvatarSelect:
            return "ReturnToAvatarSelection";
    }
    return "";
}

std::string FreeingParamName(const ::testing::TestParamInfo<Freeing>& info) {
    return FreeingName(info.param);
}

class ItemOwnerAppTest : public clienttest::AppTest {
protected:
    ItemOwnerAppTest() : AppTest(Display::kNone) {}
    void SetUp() override {
        AppTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        me = EnterPlayingWorld(1);
        ASSERT_NE(me, nullptr);
        me->GetTPrivData()->SetMaxInventorySlot(2);
        me->GetTAvatar()->SetAppearance(std::vector<int32_t>(13, 0));
        clienttest::AddPlainItemTemplates({kPotion, kHelm, kScroll, kRing, kSword, kCharm}, "icon.shd");
        auto* charm = const_cast<CItemTemplate*>(GetGameData().m_ItemProp.GetItemTemplate(kCharm));
        charm->m_nTrade[0] = charm->m_nTrade[2] = charm->m_nTrade[4] = 1;
        auto option = std::make_unique<CItemOptionTemplate>();
        option->m_nOptionID = kHelmOption;
        option->m_fStr = kHelmPower;
        GetGameData().m_ItemProp.AddItemOptionTemplate(kHelmOption, std::move(option));
        Main().InitWindows();
        server = ConnectToTestServer();
        ASSERT_NE(server, nullptr);
    }
    GUI_MainGame& Main() { return m_app->GameScreen().GetMainGame(); }
    CCarryBox& Bag() { return *Main().WindowOf<CCarryBox>(); }
    CInventoryWindow& Equipment() { return *Main().WindowOf<CInventoryWindow>(); }

    /// The test server sends the messages and then a Lune amount of its own; frames run until the client
    /// has taken that last one, and with it everything before it.
    void Replay(std::vector<CNTPacket> messages) {
        const int32_t sentinel = ++lune;
        messages.push_back(Msg(10014, sentinel));
        for (const CNTPacket& m : messages) ASSERT_TRUE(server->Push(m));
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        while (Main().Families().BankData().GetLune() != sentinel) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the client stopped taking messages";
            Step();
        }
    }
    /// The own item of the TempUUID as the client holds it now; null when it holds none.
    const TItem* Live(int16_t tempUUID) {
        const CItemEntity* entity = GetGameClient().FindItemEntity(tempUUID);
        return entity ? entity->GetItem() : nullptr;
    }
    /// The bag cells that show the record as an item's first cell; the pointers are compared, never read.
    int AnchorsOf(const TItem* record) {
        int anchors = 0;
        for (int32_t page = 0; page < CCarryBox::kPages; ++page)
            for (int32_t n = 0; n < Bag().Page(page).GetCellCount(); ++n) {
                const CItemCell* cell = Bag().Page(page).Cell(n);
                if (cell && cell->m_nID > 0 && cell->m_pItem == record) ++anchors;
            }
        return anchors;
    }
    /// The bag and equipment cells that show a record no own entity holds; the pointers are compared with
    /// the entities' records, never read.
    int CellsOfNoEntity() {
        std::set<const TItem*> live;
        for (const auto& [tempUUID, entity] : GetGameClient().GetItemEntities())
            live.insert(entity->GetItem());
        int stray = 0;
        for (int32_t page = 0; page < CCarryBox::kPages; ++page)
            for (int32_t n = 0; n < Bag().Page(page).GetCellCount(); ++n) {
                const CItemCell* cell = Bag().Page(page).Cell(n);
                if (cell && cell->m_pItem && !live.contains(cell->m_pItem)) ++stray;
            }
        for (int32_t n = 0; n < CInventoryWindow::kCells; ++n)
            if (const TItem* worn = Equipment().GetEquipItem(n); worn && !live.contains(worn)) ++stray;
        return stray;
    }
    /// The lines of the trace log that hold the text.
    static int TraceLinesWith(const std::string& text) {
        std::ifstream file("profile.txt");
        int lines = 0;
        for (std::string line; std::getline(file, line);)
            if (line.find(text) != std::string::npos) ++lines;
        return lines;
    }

    GUIPoint Centre(CItemBox& grid, int32_t cell) {
        const GUIPoint p = grid.GetCellPos(cell);
        return {p.x + 5, p.y + 5};
    }
    /// A point inside a button.
    static GUIPoint Centre(CGUIWindow& button) {
        const GUIPoint p = button.GetPos();
        return {p.x + 2, p.y + 2};
    }

    /// The freeings that end the avatar's stay (the next avatar's entry, a lost connection, the returns to
    /// the selection screens); false for the others, which the server's messages make.
    bool LeaveTheAvatar(Freeing how) {
        switch (how) {
            case Freeing::kDisconnect:
                LoseTheConnection();
                if (HasFatalFailure()) return true;
                break;
            case Freeing::kServerSelect:
            case Freeing::kAvatarSelect:
                m_app->m_ExitWnd.Choose(how == Freeing::kServerSelect ? CExitWnd::kSelectServer
                                                                      : CExitWnd::kSelectAvatar);
                EXPECT_NE(m_app->m_nWorldSwitch, 0);
                break;
            case Freeing::kAvatarChange:
                // The next avatar's entry, as avatar selection makes it.
                AppAvatarSelectHost().ResetPerAvatarWindows();
                return true;
            default:
                return false;
        }
        // The frame's end leaves the world for the selection screen (the server selection frees the
        // account's avatars); the next avatar's entry frees the records.
        const bool toServerSelection = how != Freeing::kAvatarSelect;
        Step();
        EXPECT_EQ(m_app->m_nAppState,
                  toServerSelection ? GAME_SERVER_SELECT_STATE : GAME_AVATAR_SELECT_STATE);
        if (toServerSelection) me = nullptr;
        AppAvatarSelectHost().ResetPerAvatarWindows();
        return true;
    }

    /// The server ends the connection; the player answers the notice, which leaves the world.
    void LoseTheConnection() {
        ASSERT_NO_FATAL_FAILURE(AnswerTheLostConnection(*server));
        ASSERT_EQ(m_app->m_nWorldSwitch, 1);
    }

    CAvatarEntity* me = nullptr;
    std::unique_ptr<testserver::TestServer> server;
    int32_t lune = 0;
};

TEST_F(ItemOwnerAppTest, ASecondGiftUnderATempUUIDInUseIsRefusedAndItsLossLeavesNoCellBehind) {
    GetClientProfile().SetEnabled(true);
    const TItem potion = Record(40, kPotion, -1, 3);
    Replay({Msg(11121, std::vector<TItem>{potion}, uint64_t{0}, CString(""))});
    if (HasFatalFailure()) return;
    const TItem* first = Live(40);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(AnchorsOf(first), 1);

    // The server names the same TempUUID again, for another item: the first stays, shown once, and the
    // refusal is one line of the trace log.
    TItem again = Record(40, kPotion, -1, 5);
    Replay({Msg(11121, std::vector<TItem>{again}, uint64_t{0}, CString(""))});
    if (HasFatalFailure()) return;
    EXPECT_EQ(Live(40), first);
    EXPECT_EQ(Live(40)->GetItemCount(), 3);
    EXPECT_EQ(AnchorsOf(first), 1) << "one item in two cells";
    EXPECT_EQ(TraceLinesWith("AddItemEntity TempUUID in use"), 1);
    GetClientProfile().SetEnabled(false);

    // The loss frees it; the potion count reads every bag cell.
    Replay({Msg(11120, std::vector<int16_t>{40}, int32_t{-1})});
    if (HasFatalFailure()) return;
    EXPECT_EQ(Live(40), nullptr);
    EXPECT_EQ(CellsOfNoEntity(), 0);
    Bag().CountPotions();
    Main().Drawer().Draw();
}

TEST_F(ItemOwnerAppTest, AReloadWhileAnItemIsWornReadsTheOptionOfTheNewItem) {
    TAvatar look = *me->GetTAvatar();
    look.SetAppearanceElement(1, kHelm);
    TItem helm = Record(9, kHelm, 1);
    helm.SetItemOptionID(kHelmOption);
    TPrivData data = *me->GetTPrivData();
    const CNTPacket reload = Msg(16021, look, data, std::vector<TItem>{helm}, std::vector<TSkill>{});
    Replay({reload});
    if (HasFatalFailure()) return;
    ASSERT_NE(Equipment().GetEquipItem(1), nullptr) << "the equipment cell shows the worn helm";
    EXPECT_EQ(me->GetTPrivData()->m_nPowerBonus, static_cast<int32_t>(kHelmPower));

    // The second reload frees the helm the cell shows before the cells are built again.
    helm.SetItemOptionID(0);
    Replay({Msg(16021, look, data, std::vector<TItem>{helm}, std::vector<TSkill>{})});
    if (HasFatalFailure()) return;
    ASSERT_NE(Equipment().GetEquipItem(1), nullptr);
    EXPECT_EQ(Equipment().GetEquipItem(1), GetGameClient().FindItemEntity(9)->GetItem());
    EXPECT_EQ(me->GetTPrivData()->m_nPowerBonus, 0) << "the new helm has no option";
}

/// A window's place that keeps an own record: the TempUUID it was given and what it keeps now.
template <class Record>
struct HolderOf {
    const char* what;
    int16_t tempUUID;
    std::function<const Record*()> kept;
};

/// Each holder of the windows with an own item in it, then the items freed one way.
class ItemHoldersAppTest : public ItemOwnerAppTest, public ::testing::WithParamInterface<Freeing> {
protected:
    using Holder = HolderOf<TItem>;

    /// The items, each given to its holders through the windows' own steps where one reaches it.
    std::vector<Holder> Place() {
        CGameClient& client = GetGameClient();
        const std::vector<TItem> items = Items();
        for (const TItem& item : items) EXPECT_TRUE(client.AddItemEntity(new TItem(item)));
        // The scene's set-up fills the bag, the strip, the quick slots and the equipment from the items.
        Main().InitWindows();
        auto* strip = Main().WindowOf<CUIItemBuffWnd>();
        auto* slots = Main().WindowOf<CQuickSlot>();
        auto* barter = Main().WindowOf<Cbater>();
        auto* treasure = Main().WindowOf<CTreasure>();
        auto* refine = Main().WindowOf<CItemUpgrade>();
        auto* stand = Main().WindowOf<CPrivateStore>();
        // Lent to the exchange windows, as their drops lend a bag item.
        barter->OwnGrid().PushItem(0, kSword, Own(25), nullptr);
        treasure->Offer(0).PushItem(0, kSword, Own(27), nullptr);
        refine->Target().PushItem(0, kSword, Own(28), nullptr);
        // The tooltip of a bag item.
        Main().Item().SetReportID(kSword, CCarryBox::kBoxID, Own(29), nullptr);
        // A bag item on the cursor, dropped on the own stand: the stand asks its price.
        stand->Show();
        Main().Item().HoldItem(GUIItem::kFromCarryBox, 1006, kCharm, Own(26), nullptr);
        const GUIPoint cell = Centre(stand->StandBox(), 0);
        stand->OnLButtonUp(cell.x, cell.y);
        EXPECT_TRUE(stand->PriceBox().IsShow());
        return {
            {"a bag cell", 21, [this] { return Bag().Page(0).GetItem(0); }},
            {"an equipment cell", 22, [this] { return Equipment().GetEquipItem(1); }},
            {"a quick slot", 23, [slots] { return slots->Grid().GetItem(0); }},
            {"the item-buff strip", 24, [strip] { return strip->StripEntry(21).item; }},
            {"the barter's offer", 25, [barter] { return barter->OwnGrid().GetItem(0); }},
            {"the own stand's sale", 26, [stand] { return stand->SaleItem(); }},
            {"the held item", 26, [this] { return Main().Item().GetHoldItem(); }},
            {"the treasure's offer", 27, [treasure] { return treasure->Offer(0).GetItem(0); }},
            {"the refine target", 28, [refine] { return refine->Target().GetItem(0); }},
            {"the tooltip", 29, [this] { return Main().ItemReport().Item(); }},
        };
    }
    std::vector<TItem> Items() {
        return {Record(21, kPotion, 1000, 3), Record(22, kHelm, 1),     Record(23, kScroll, 901),
                Record(24, kRing, 21),        Record(25, kSword, 1001), Record(26, kCharm, 1006),
                Record(27, kSword, 1003),     Record(28, kSword, 1004), Record(29, kSword, 1005)};
    }
    TItem* Own(int16_t tempUUID) {
        CItemEntity* entity = GetGameClient().FindItemEntity(tempUUID);
        return entity ? entity->GetItem() : nullptr;
    }

    void Free(Freeing how) {
        if (LeaveTheAvatar(how)) return;
        std::vector<int16_t> all;
        for (const TItem& item : Items()) all.push_back(item.GetTempUUID());
        switch (how) {
            case Freeing::kReload:
                Replay({Msg(16021, *me->GetTAvatar(), *me->GetTPrivData(), Items(), std::vector<TSkill>{})});
                return;
            case Freeing::kLoss:
                Replay({Msg(11120, all, int32_t{-1})});
                return;
            case Freeing::kDrop:
            case Freeing::kSale: {
                std::vector<CNTPacket> messages;
                for (const int16_t tempUUID : all)
                    messages.push_back(how == Freeing::kDrop ? Msg(16010, tempUUID)
                                                             : Msg(16008, tempUUID, uint64_t{500}));
                Replay(messages);
                return;
            }
            default:
                return;
        }
    }
};

TEST_P(ItemHoldersAppTest, NoHolderKeepsAFreedItem) {
    const std::vector<Holder> holders = Place();
    for (const Holder& h : holders) {
        ASSERT_NE(h.kept(), nullptr) << h.what << " holds its item";
        EXPECT_EQ(h.kept(), Live(h.tempUUID)) << h.what;
    }
    const Freeing how = GetParam();
    Free(how);
    if (HasFatalFailure()) return;
    // The reload gives the items again under their TempUUIDs.
    if (how != Freeing::kReload) {
        for (const TItem& item : Items()) EXPECT_EQ(Live(item.GetTempUUID()), nullptr) << "freed";
    }
    for (const Holder& h : holders) {
        const TItem* kept = h.kept();
        EXPECT_TRUE(kept == nullptr || kept == Live(h.tempUUID)) << h.what << " keeps a freed item";
    }
    EXPECT_EQ(CellsOfNoEntity(), 0);
    // What reads the holders: the potion count, the equipment's options and a drawn frame of the windows.
    Bag().CountPotions();
    if (me) me->UpdateItemOptionParam();
    Main().Drawer().Draw();
}

INSTANTIATE_TEST_SUITE_P(EveryFreeing, ItemHoldersAppTest,
                         ::testing::Values(Freeing::kReload, Freeing::kLoss, Freeing::kDrop, Freeing::kSale,
                                           Freeing::kAvatarChange, Freeing::kDisconnect,
                                           Freeing::kServerSelect, Freeing::kAvatarSelect),
                         FreeingParamName);

/// The places where the player holds an own item outside its bag cell, or where the bag shows it lent.
enum class HeldPlace {
    kPointer,
    kQuickSlotLift,
    kPriceBox,
    kBarterOffer,
    kWarehouse,
    kRefineTarget,
    kWornWeapon,
    kWornRing,
    kWornLift
};

std::string HeldPlaceName(const ::testing::TestParamInfo<HeldPlace>& info) {
    static const char* const names[] = {"Pointer",     "QuickSlotLift", "PriceBox",
                                        "BarterOffer", "Warehouse",     "RefineTarget",
                                        "WornWeapon",  "WornRing",      "WornLift"};
    return names[static_cast<int>(info.param)];
}

/// An item in each place where the player holds it, then the item list the server sends during play: the
/// list names the avatar's items again, and the rebuilt windows keep one owner for each. The held place
/// keeps its item, no cell shows it a second time, the tool bar's potion count reads what the bag shows, and
/// when the player ends the hold the item lies in one cell and counts once.
class ItemListAppTest : public ItemOwnerAppTest, public ::testing::WithParamInterface<HeldPlace> {
protected:
    static constexpr int16_t kKeptPotion = 20;  // three draughts that stay in their bag cell
    static constexpr int16_t kHeldPotion = 21;  // five draughts, lifted, offered or asked a price for
    static constexpr int16_t kWeapon = 22;      // worn in the weapon cell of the kind in hand
    static constexpr int16_t kSlotScroll = 23;  // on the first quick slot
    static constexpr int16_t kWornRing = 24;
    static constexpr int16_t kRefined = 28;  // a sword in the bag, taken to the refine window
    static constexpr int16_t kStored = 30;   // four draughts in the warehouse
    static constexpr int16_t kWeaponCell = 11;
    static constexpr int16_t kRingCell = 21;

    void SetUp() override {
        ItemOwnerAppTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The draughts may be offered in a barter and sold at the own stand.
        auto* potion = const_cast<CItemTemplate*>(GetGameData().m_ItemProp.GetItemTemplate(kPotion));
        potion->m_nTrade[0] = potion->m_nTrade[2] = potion->m_nTrade[4] = 1;
        me->GetTPrivData()->SetUseWeaponIndex(kWeaponCell);
        // A tribe lays the equipment cells out.
        me->GetTAvatar()->SetAvatarTemplateID(1);
        for (const TItem& item : Items()) ASSERT_TRUE(GetGameClient().AddItemEntity(new TItem(item)));
        Main().InitWindows();
        Main().OpenWindow(WINDOW_INVENTORY);
        ASSERT_TRUE(Bag().IsShow());
        ASSERT_EQ(Bag().GetHPPotionCount(), 8);
    }

    static std::vector<TItem> Items() {
        return {Record(kKeptPotion, kPotion, 1010, 3), Record(kHeldPotion, kPotion, 1000, 5),
                Record(kWeapon, kSword, kWeaponCell),  Record(kSlotScroll, kScroll, 901),
                Record(kWornRing, kRing, kRingCell),   Record(kRefined, kSword, 1004)};
    }
    static TItem StoredRecord(int16_t index) { return Record(kStored, kPotion, index, 4); }

    CQuickSlot& Slots() { return *Main().WindowOf<CQuickSlot>(); }
    Cbater& Barter() { return *Main().WindowOf<Cbater>(); }
    CPrivateStore& Stand() { return *Main().WindowOf<CPrivateStore>(); }
    CItemUpgrade& Refine() { return *Main().WindowOf<CItemUpgrade>(); }
    CWareHouse& Warehouse() { return *Main().WindowOf<CWareHouse>(); }
    GUIItem& Hand() { return Main().Item(); }

    /// A click on the bag's cell of the first page.
    void ClickBag(int32_t cell) {
        const GUIPoint at = Centre(Bag().Page(0), cell);
        Bag().LButtonUp(at.x, at.y);
    }
    void LiftFromBag(int16_t tempUUID) {
        ClickBag(Live(tempUUID)->GetItemIndex() - 1000);
        ASSERT_EQ(Hand().GetHoldItem(), Live(tempUUID)) << "the bag lifts item " << tempUUID;
    }
    /// What the hand holds, when it holds the item of the TempUUID.
    const TItem* Held(int16_t tempUUID) {
        return Hand().GetHoldItem() == Live(tempUUID) ? Hand().GetHoldItem() : nullptr;
    }

    /// The cells of the bag, the quick slots and the equipment that show an item of the TempUUID, and of
    /// those the locked ones.
    struct Shown {
        int cells = 0;
        int locked = 0;
    };
    Shown ShownCells(int16_t tempUUID) {
        Shown shown;
        const auto count = [&](CItemBox& grid) {
            for (int32_t n = 0; n < grid.GetCellCount(); ++n) {
                const CItemCell* cell = grid.Cell(n);
                if (!cell || cell->m_nID <= 0 || !cell->m_pItem || cell->m_pItem->GetTempUUID() != tempUUID)
                    continue;
                ++shown.cells;
                if (cell->m_bLocked) ++shown.locked;
            }
        };
        for (int32_t page = 0; page < CCarryBox::kPages; ++page) {
            count(Bag().Page(page));
            count(Bag().OverlapPage(page));
        }
        count(Slots().Grid());
        for (int32_t n = 0; n < CInventoryWindow::kCells; ++n)
            if (const TItem* worn = Equipment().GetEquipItem(n); worn && worn->GetTempUUID() == tempUUID)
                ++shown.cells;
        return shown;
    }

    /// One held place: how the item gets there through the windows' own steps, what keeps it there and
    /// who owns it, what the bag shows after the item list, and how the player ends the hold.
    struct Place {
        int16_t tempUUID = 0;
        std::function<void()> place{};
        std::function<const TItem*()> kept{};
        std::function<const TItem*()> owner{};
        Shown shown{};  // after the list
        int potions = 0;
        std::function<void()> end{};  // null: the place keeps it for good
        int potionsAfterEnd = 0;
        std::vector<TItem> listedToo{};  // named by the list besides the avatar's items
    };

    Place PlaceOf(HeldPlace where) {
        const auto live = [this](int16_t uuid) { return [this, uuid] { return Live(uuid); }; };
        const auto esc = [this] { Main().HotKeyActions().CancelHeldItem(); };
        switch (where) {
            case HeldPlace::kPointer:
                return {.tempUUID = kHeldPotion,
                        .place = [this] { LiftFromBag(kHeldPotion); },
                        .kept = [this] { return Held(kHeldPotion); },
                        .owner = live(kHeldPotion),
                        .shown = {0, 0},
                        .potions = 3,
                        .end = esc,
                        .potionsAfterEnd = 8};
            case HeldPlace::kQuickSlotLift:
                return {.tempUUID = kSlotScroll,
                        .place =
                            [this] {
                                Slots().OnClickSlot(0);
                                ASSERT_EQ(Hand().GetHoldItem(), Live(kSlotScroll));
                            },
                        .kept = [this] { return Held(kSlotScroll); },
                        .owner = live(kSlotScroll),
                        .shown = {0, 0},
                        .potions = 8,
                        .end = esc,
                        .potionsAfterEnd = 8};
            case HeldPlace::kPriceBox:
                return {.tempUUID = kHeldPotion,
                        .place =
                            [this] {
                                Stand().Show();
                                ASSERT_TRUE(Stand().IsShow());
                                LiftFromBag(kHeldPotion);
                                if (HasFatalFailure()) return;
                                const GUIPoint cell = Centre(Stand().StandBox(), 0);
                                Stand().OnLButtonUp(cell.x, cell.y);
                                ASSERT_TRUE(Stand().PriceBox().IsShow());
                            },
                        .kept =
                            [this] {
                                return Stand().SaleItem() == Held(kHeldPotion) ? Stand().SaleItem() : nullptr;
                            },
                        .owner = live(kHeldPotion),
                        .shown = {0, 0},
                        .potions = 3,
                        .end =
                            [this, esc] {
                                // No price: the stand leaves the draughts on the cursor.
                                const GUIPoint cancel = Centre(Stand().PriceBox().SecondButton());
                                Stand().OnLButtonUp(cancel.x, cancel.y);
                                esc();
                            },
                        .potionsAfterEnd = 8};
            case HeldPlace::kBarterOffer:
                return {.tempUUID = kHeldPotion,
                        .place =
                            [this] {
                                Replay({Msg(50004, int32_t{2}, int16_t{1})});
                                ASSERT_TRUE(Barter().IsShow());
                                LiftFromBag(kHeldPotion);
                                if (HasFatalFailure()) return;
                                const GUIPoint cell = Centre(Barter().OwnGrid(), 0);
                                Barter().OnLButtonUp(cell.x, cell.y);
                                ASSERT_EQ(Barter().OwnGrid().GetItem(0), Live(kHeldPotion));
                            },
                        .kept = [this] { return Barter().OwnGrid().GetItem(0); },
                        .owner = live(kHeldPotion),
                        .shown = {1, 1},
                        .potions = 3,
                        .end =
                            [this] {
                                // Taken back into the bag while the barter goes on.
                                const GUIPoint cell = Centre(Barter().OwnGrid(), 0);
                                Barter().OnLButtonUp(cell.x, cell.y);
                                ASSERT_EQ(Hand().GetHoldItem(), Live(kHeldPotion));
                                ClickBag(30);
                            },
                        .potionsAfterEnd = 8};
            case HeldPlace::kWarehouse:
                return {.tempUUID = kStored,
                        .place =
                            [this] {
                                Main().Families().BankData().AddItem(StoredRecord(105));
                                Warehouse().ReloadList();
                                ASSERT_NE(Warehouse().Grid(0).GetItem(5), nullptr);
                            },
                        .kept = [this] { return Warehouse().Grid(0).GetItem(5); },
                        .owner =
                            [this] {
                                CItemEntity* stored = Warehouse().Bank().FindItemEntity(kStored);
                                return stored ? stored->GetItem() : nullptr;
                            },
                        .shown = {0, 0},
                        .potions = 8,
                        .end =
                            [this] {
                                // The server hands the stored draughts out into the bag.
                                struct_SC_BankItemParam drawn;
                                drawn.m_Item = StoredRecord(1030);
                                drawn.m_nTempUUID = kStored;
                                Replay({Msg(17007, drawn)});
                            },
                        .potionsAfterEnd = 12,
                        .listedToo = {StoredRecord(1020)}};
            case HeldPlace::kRefineTarget:
                return {.tempUUID = kRefined,
                        .place =
                            [this] {
                                Main().OpenWindow(WINDOW_ITEMUPGRADE);
                                ASSERT_TRUE(Refine().IsShow());
                                LiftFromBag(kRefined);
                                if (HasFatalFailure()) return;
                                const GUIPoint cell = Centre(Refine().Target(), 0);
                                Refine().OnLButtonUp(cell.x, cell.y);
                                ASSERT_EQ(Refine().Target().GetItem(0), Live(kRefined));
                            },
                        .kept = [this] { return Refine().Target().GetItem(0); },
                        .owner = live(kRefined),
                        .shown = {1, 1},
                        .potions = 8,
                        .end =
                            [this] {
                                const GUIPoint cell = Centre(Refine().Target(), 0);
                                Refine().OnLButtonUp(cell.x, cell.y);
                                ASSERT_EQ(Hand().GetHoldItem(), Live(kRefined));
                                ClickBag(30);
                            },
                        .potionsAfterEnd = 8};
            case HeldPlace::kWornWeapon:
            case HeldPlace::kWornRing: {
                const int16_t uuid = where == HeldPlace::kWornWeapon ? kWeapon : kWornRing;
                const int16_t cell = where == HeldPlace::kWornWeapon ? kWeaponCell : kRingCell;
                return {.tempUUID = uuid,
                        .place =
                            [this, cell] {
                                // The server empties the avatar first; the list gives its items back.
                                ASSERT_NE(Equipment().GetEquipItem(cell), nullptr);
                                Replay({Msg(16021, *me->GetTAvatar(), *me->GetTPrivData(),
                                            std::vector<TItem>{}, std::vector<TSkill>{})});
                                ASSERT_EQ(Equipment().GetEquipItem(cell), nullptr);
                            },
                        .kept = [this, cell] { return Equipment().GetEquipItem(cell); },
                        .owner = live(uuid),
                        .shown = {1, 0},
                        .potions = 8};
            }
            case HeldPlace::kWornLift:
                return {.tempUUID = kWornRing,
                        .place =
                            [this] {
                                const GUIPoint at = Centre(Equipment().CellButton(kRingCell));
                                Equipment().OnLButtonUp(at.x, at.y);
                                ASSERT_EQ(Hand().GetHoldItem(), Live(kWornRing));
                            },
                        .kept = [this] { return Held(kWornRing); },
                        .owner = live(kWornRing),
                        .shown = {0, 0},
                        .potions = 8,
                        .end = esc,
                        .potionsAfterEnd = 8};
        }
        return {};
    }
};

TEST_P(ItemListAppTest, TheItemListKeepsOneOwnerForAHeldItem) {
    Place p = PlaceOf(GetParam());
    p.place();
    if (HasFatalFailure()) return;
    std::vector<TItem> list = Items();
    list.insert(list.end(), p.listedToo.begin(), p.listedToo.end());
    Replay({Msg(13011, list, uint8_t{0})});
    if (HasFatalFailure()) return;

    EXPECT_EQ(p.kept(), p.owner()) << "the held place lost its item";
    EXPECT_NE(p.owner(), nullptr);
    const Shown shown = ShownCells(p.tempUUID);
    EXPECT_EQ(shown.cells, p.shown.cells) << "cells that show the item";
    EXPECT_EQ(shown.locked, p.shown.locked) << "of them locked";
    EXPECT_EQ(Bag().GetHPPotionCount(), p.potions);
    EXPECT_EQ(CellsOfNoEntity(), 0);
    Main().Drawer().Draw();
    if (!p.end) return;

    p.end();
    if (HasFatalFailure()) return;
    EXPECT_FALSE(Hand().IsHolding());
    const Shown after = ShownCells(p.tempUUID);
    EXPECT_EQ(after.cells, 1) << "the item ends in one cell";
    EXPECT_EQ(after.locked, 0);
    EXPECT_EQ(Bag().GetHPPotionCount(), p.potionsAfterEnd);
}

INSTANTIATE_TEST_SUITE_P(EveryHeldPlace, ItemListAppTest,
                         ::testing::Values(HeldPlace::kPointer, HeldPlace::kQuickSlotLift,
                                           HeldPlace::kPriceBox, HeldPlace::kBarterOffer,
                                           HeldPlace::kWarehouse, HeldPlace::kRefineTarget,
                                           HeldPlace::kWornWeapon, HeldPlace::kWornRing,
                                           HeldPlace::kWornLift),
                         HeldPlaceName);

// Skills of the first class's first weapon page (the page of the sword in hand), each given to one holder.
constexpr int32_t kOwnClass = 1;
constexpr int16_t kOfferedSkill = 41;
constexpr int16_t kStakedSkill = 42;
constexpr int16_t kSkillForSale = 43;
constexpr int16_t kDescribedSkill = 44;
constexpr int16_t kSkillInUse = 45;
constexpr int16_t kListedSkill = 46;

TSkill SkillRecord(int16_t tempUUID) {
    const int16_t n = static_cast<int16_t>(tempUUID - kOfferedSkill);
    TSkill skill;
    skill.SetTempUUID(tempUUID);
    skill.SetSkillID(kOwnClass * 1000000 + 100000 + 1 + n);
    skill.SetSkillIndex(static_cast<int16_t>(100 + n));
    skill.SetSkillExp(5);
    return skill;
}

std::vector<TSkill> SkillRecords() {
    std::vector<TSkill> skills;
    for (int16_t uuid = kOfferedSkill; uuid <= kListedSkill; ++uuid) skills.push_back(SkillRecord(uuid));
    return skills;
}

/// The own avatar of the first class with the skills in its book, shown.
class SkillOwnerAppTest : public ItemOwnerAppTest {
protected:
    void SetUp() override {
        ItemOwnerAppTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        me->GetTAvatar()->SetAvatarTemplateID(kOwnClass);
        for (const TSkill& record : SkillRecords()) {
            auto t = std::make_unique<CSkillTemplate>();
            t->m_nSkillID = record.GetSkillID();
            t->m_strName = "Slash";
            t->m_strIcon = "icon.shd";
            GetGameData().m_SkillProp.AddSkillTemplate(record.GetSkillID(), std::move(t));
        }
        for (const TSkill& record : SkillRecords())
            ASSERT_TRUE(GetGameClient().AddSkillEntity(new TSkill(record)));
        Book().ResetItemList();
        Book().Show(false);
        ASSERT_TRUE(Book().IsShow());
    }
    SkillInventory& Book() { return *Main().WindowOf<SkillInventory>(); }
    SkillPopList& Bar() { return *Main().WindowOf<SkillPopList>(); }
    Cbater& Barter() { return *Main().WindowOf<Cbater>(); }
    CPkInterface& Duel() { return *Main().WindowOf<CPkInterface>(); }
    CPrivateStore& Stand() { return *Main().WindowOf<CPrivateStore>(); }

    const TSkill* LiveSkill(int16_t tempUUID) {
        const CSkillEntity* entity = GetGameClient().FindSkillEntity(tempUUID);
        return entity ? entity->GetSkill() : nullptr;
    }
    /// The skill's book cell clicked with nothing held: the book lifts it onto the cursor.
    void Lift(int16_t tempUUID) {
        const TSkill record = SkillRecord(tempUUID);
        const GUIPoint at = Book().CellPoint(0, record.GetSkillIndex() - 100);
        Book().LButtonUp(at.x, at.y);
        ASSERT_EQ(Main().Item().GetHoldSkill(), LiveSkill(tempUUID)) << "the book lifts skill " << tempUUID;
    }
    /// The bar's entry that lists the skill; -1 when none.
    int32_t BarEntryOf(const TSkill* skill) {
        for (int32_t entry = 0; entry < Bar().EntryCount(); ++entry)
            if (Bar().Entry(entry) == skill) return entry;
        return -1;
    }

    /// The skill records the own entities hold now.
    std::set<const TSkill*> LiveSkills() {
        std::set<const TSkill*> live;
        for (const auto& [tempUUID, entity] : GetGameClient().GetSkillEntities())
            live.insert(entity->GetSkill());
        return live;
    }
};

/// Each holder of a skill, given through the windows' own steps, then the skills freed one way.
class SkillHoldersAppTest : public SkillOwnerAppTest, public ::testing::WithParamInterface<Freeing> {
protected:
    using Holder = HolderOf<TSkill>;

    /// The skills, each given to its holder through the windows' own steps.
    std::vector<Holder> Place() {
        // Lent to the barter's offer and to the duel's stake, as a skill released over them is.
        Lift(kOfferedSkill);
        if (HasFatalFailure()) return {};
        Barter().OnDropHeldItem(-1, -1);
        Lift(kStakedSkill);
        if (HasFatalFailure()) return {};
        Duel().DropOnBetBox(-1, -1);
        // The bar lists what rests in the book; its entry is chosen as the skill in use, which the tool
        // bar's skill slot shows and describes.
        Book().ResetItemList();
        const int32_t inUse = BarEntryOf(LiveSkill(kSkillInUse));
        EXPECT_GE(inUse, 0);
        Bar().SelectSkill(inUse);
        Book().UpdateUseSkillTip();
        EXPECT_EQ(Book().Report().Skill(), LiveSkill(kSkillInUse)) << "the tool bar's skill slot tooltip";
        // The tooltip of a book skill.
        Main().Item().SetReportID(SkillRecord(kDescribedSkill).GetSkillID(), SkillInventory::kBoxID, nullptr,
                                  const_cast<TSkill*>(LiveSkill(kDescribedSkill)));
        const int32_t listed = BarEntryOf(LiveSkill(kListedSkill));
        // A book skill on the cursor, released on the own stand: the stand asks its price.
        Stand().Show();
        Lift(kSkillForSale);
        if (HasFatalFailure()) return {};
        const GUIPoint cell = Centre(Stand().StandBox(), 0);
        Stand().OnLButtonUp(cell.x, cell.y);
        EXPECT_TRUE(Stand().PriceBox().IsShow());
        return {
            {"the barter's offer", kOfferedSkill, [this] { return Barter().OwnGrid().GetSkill(0); }},
            {"the duel's stake", kStakedSkill, [this] { return Duel().OwnBets().GetSkill(0); }},
            {"the own stand's sale", kSkillForSale, [this] { return Stand().SaleSkill(); }},
            {"the held skill", kSkillForSale, [this] { return Main().Item().GetHoldSkill(); }},
            {"the tooltip", kDescribedSkill, [this] { return Book().Report().Skill(); }},
            {"the tool bar's skill slot", kSkillInUse, [this] { return Book().GetUseSkill(); }},
            {"the skill bar", kListedSkill, [this, listed] { return Bar().Entry(listed); }},
        };
    }

    void Free(Freeing how) {
        if (LeaveTheAvatar(how)) return;
        std::vector<CNTPacket> messages;
        if (how == Freeing::kReload) {
            messages.push_back(
                Msg(16021, *me->GetTAvatar(), *me->GetTPrivData(), std::vector<TItem>{}, SkillRecords()));
        } else {
            for (const TSkill& skill : SkillRecords())
                messages.push_back(how == Freeing::kDrop ? Msg(16018, skill.GetTempUUID())
                                                         : Msg(16023, skill.GetTempUUID(), uint64_t{500}));
        }
        Replay(messages);
    }
};

TEST_P(SkillHoldersAppTest, NoHolderKeepsAFreedSkill) {
    const std::vector<Holder> holders = Place();
    if (HasFatalFailure()) return;
    for (const Holder& h : holders) {
        ASSERT_NE(h.kept(), nullptr) << h.what << " holds its skill";
        EXPECT_EQ(h.kept(), LiveSkill(h.tempUUID)) << h.what;
    }
    const Freeing how = GetParam();
    Free(how);
    if (HasFatalFailure()) return;
    // The reload gives the skills again under their TempUUIDs.
    if (how != Freeing::kReload) {
        for (const TSkill& skill : SkillRecords())
            EXPECT_EQ(LiveSkill(skill.GetTempUUID()), nullptr) << "freed";
    }
    const std::set<const TSkill*> live = LiveSkills();
    for (const Holder& h : holders) {
        const TSkill* kept = h.kept();
        EXPECT_TRUE(kept == nullptr || live.contains(kept)) << h.what << " keeps a freed skill";
    }
    // What reads the holders: the offer's and the stake's Ready, the price entered for the sale, a drawn
    // frame of the windows, and the barter's close, which gives the offer back.
    Barter().OnReady();
    Duel().SendBetting();
    if (Stand().PriceBox().IsShow()) {
        Stand().PriceBox().EditBox().SetText("300");
        Stand().PriceBox().OnOK();
        Stand().OnPriceInput();
        EXPECT_FALSE(Stand().IsPending()) << "no sale went out, so no answer ends the wait";
    }
    Main().Drawer().Draw();
    Barter().CloseWindow();
}

INSTANTIATE_TEST_SUITE_P(EveryFreeing, SkillHoldersAppTest,
                         ::testing::Values(Freeing::kReload, Freeing::kDrop, Freeing::kSale,
                                           Freeing::kAvatarChange, Freeing::kDisconnect,
                                           Freeing::kServerSelect, Freeing::kAvatarSelect),
                         FreeingParamName);

/// The server takes away a skill the player lent to a running barter's offer (dropped or sold), and then
/// what reads the offer runs: the player's Ready, the server's end of the barter, or its cancel. The
/// offer's cell is empty from the moment the skill goes, and what reads the offer finds nothing of it.
TEST_F(SkillOwnerAppTest, ASkillTheServerTakesFromTheOfferLeavesNothingForTheBarterToRead) {
    constexpr int32_t kPartner = 2;
    enum class Read { kReady, kServerEnds, kServerCancels };
    struct Case {
        const char* what;
        bool sold;
        Read read;
    } cases[] = {
        {"dropped, then Ready", false, Read::kReady},
        {"sold, then Ready", true, Read::kReady},
        {"dropped, then the server ends the barter", false, Read::kServerEnds},
        {"sold, then the server ends the barter", true, Read::kServerEnds},
        {"dropped, then the server cancels the barter", false, Read::kServerCancels},
        {"sold, then the server cancels the barter", true, Read::kServerCancels},
    };
    const int16_t offered = kOfferedSkill;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The partner accepts: the barter opens with the inventory and the skill book.
        Replay({Msg(50004, int32_t{kPartner}, int16_t{1})});
        if (HasFatalFailure()) return;
        ASSERT_TRUE(Barter().IsShow());
        ASSERT_TRUE(Barter().IsBarterActive());
        // The skill again each round, lent to the offer by a release on its first cell.
        if (!LiveSkill(offered)) {
            ASSERT_TRUE(GetGameClient().AddSkillEntity(new TSkill(SkillRecord(offered))));
        }
        Book().ResetItemList();
        Lift(offered);
        if (HasFatalFailure()) return;
        const GUIPoint cell = Centre(Barter().OwnGrid(), 0);
        Barter().OnLButtonUp(cell.x, cell.y);
        ASSERT_EQ(Barter().OwnGrid().GetSkill(0), LiveSkill(offered)) << "the offer holds the skill";

        Replay({c.sold ? Msg(16023, offered, uint64_t{500}) : Msg(16018, offered)});
        if (HasFatalFailure()) return;
        ASSERT_EQ(LiveSkill(offered), nullptr);
        EXPECT_EQ(Barter().OwnGrid().GetCellID(0), 0) << "the offer still shows the skill";
        EXPECT_EQ(Barter().OwnGrid().GetSkill(0), nullptr);
        switch (c.read) {
            case Read::kReady:
                Barter().OnReady();
                EXPECT_TRUE(Barter().IsOfferAccepted());
                ASSERT_TRUE(Barter().CloseWindow());
                break;
            case Read::kServerEnds:
                Replay({Msg(50001, int32_t{kPartner}, std::vector<TItem>{}, std::vector<TSkill>{},
                            uint64_t{0}, int32_t{0})});
                break;
            case Read::kServerCancels:
                Replay({Msg(50002, int32_t{kPartner}, int16_t{3})});
                break;
        }
        if (HasFatalFailure()) return;
        EXPECT_FALSE(Barter().IsShow());
        // The other skills stay, and a frame draws what is left.
        EXPECT_EQ(LiveSkills().size(), SkillRecords().size() - 1);
        Main().Drawer().Draw();
    }
}

/// A skill released on the own stand waits on the cursor while its price is asked; the server drops or
/// sells it meanwhile. The price the player then enters offers nothing, and the stand waits for no answer.
TEST_F(SkillOwnerAppTest, ASkillTheServerTakesWhileTheStandAsksItsPriceIsNotOffered) {
    for (const bool sold : {false, true}) {
        SCOPED_TRACE(sold ? "sold" : "dropped");
        const int16_t uuid = sold ? kSkillForSale : kDescribedSkill;
        Stand().Show();
        ASSERT_TRUE(Stand().IsShow());
        Lift(uuid);
        if (HasFatalFailure()) return;
        const GUIPoint cell = Centre(Stand().StandBox(), 0);
        Stand().OnLButtonUp(cell.x, cell.y);
        ASSERT_TRUE(Stand().PriceBox().IsShow());
        ASSERT_EQ(Stand().SaleSkill(), LiveSkill(uuid));

        Replay({sold ? Msg(16023, uuid, uint64_t{500}) : Msg(16018, uuid)});
        if (HasFatalFailure()) return;
        ASSERT_EQ(LiveSkill(uuid), nullptr);
        EXPECT_EQ(Stand().SaleSkill(), nullptr);
        EXPECT_FALSE(Main().Item().IsHolding()) << "the hand let go of the skill";
        Stand().PriceBox().EditBox().SetText("300");
        const GUIPoint ok = Centre(Stand().PriceBox().FirstButton());
        Stand().OnLButtonUp(ok.x, ok.y);
        EXPECT_FALSE(Stand().PriceBox().IsShow());
        EXPECT_FALSE(Stand().IsPending()) << "no sale went out, so no answer ends the wait";
        Main().Drawer().Draw();
        Stand().Close(false);
    }
}

}  // namespace itemowner
