// The own items through the application's own wiring: the test server sends what a hostile server may send
// about the items it names, the frames dispatch it into the game client the client globals composed, and
// the application's bag and equipment windows hold what the handlers give them. The sanitizer build ends
// the run at the first read of a freed item.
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
#include "client/windows/character/quick_slot.h"
#include "client/windows/character/ui_item_buff_wnd.h"
#include "client/windows/gui_main_game.h"
#include "client/windows/items/bater.h"
#include "client/windows/items/carry_box.h"
#include "client/windows/items/inventory_window.h"
#include "client/windows/items/item_report.h"
#include "client/windows/items/item_upgrade.h"
#include "client/windows/items/private_store.h"
#include "client/windows/items/treasure.h"
#include "client/world/avatar_entity.h"
#include "client/world/game_data.h"
#include "client/world/item_entity.h"
#include "client/world/item_prop.h"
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

/// Every way the own items are freed. The world switch is the return to either selection screen (a
/// lost connection ends in the return to the server selection); a warp between worlds frees no item.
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

/// Each holder of the windows with an own item in it, then the items freed one way.
class ItemHoldersAppTest : public ItemOwnerAppTest, public ::testing::WithParamInterface<Freeing> {
protected:
    /// A window's place that keeps an own item: the item it was given and what it keeps now.
    struct Holder {
        const char* what;
        int16_t tempUUID;
        std::function<const TItem*()> kept;
    };

    GUIPoint Centre(CItemBox& grid, int32_t cell) {
        const GUIPoint p = grid.GetCellPos(cell);
        return {p.x + 5, p.y + 5};
    }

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
            case Freeing::kDisconnect:
                LoseTheConnection();
                if (HasFatalFailure()) return;
                break;
            case Freeing::kServerSelect:
            case Freeing::kAvatarSelect:
                m_app->m_ExitWnd.Choose(how == Freeing::kServerSelect ? CExitWnd::kSelectServer
                                                                      : CExitWnd::kSelectAvatar);
                ASSERT_NE(m_app->m_nWorldSwitch, 0);
                break;
            case Freeing::kAvatarChange:
                // The next avatar's entry, as avatar selection makes it.
                AppAvatarSelectHost().ResetPerAvatarWindows();
                return;
        }
        // The frame's end leaves the world for the selection screen (the server selection frees the
        // account's avatars); the next avatar's entry frees the items.
        const bool toServerSelection = how != Freeing::kAvatarSelect;
        Step();
        ASSERT_EQ(m_app->m_nAppState,
                  toServerSelection ? GAME_SERVER_SELECT_STATE : GAME_AVATAR_SELECT_STATE);
        if (toServerSelection) me = nullptr;
        AppAvatarSelectHost().ResetPerAvatarWindows();
    }

    /// The server ends the connection; the player answers the notice, which leaves the world.
    void LoseTheConnection() {
        server->CloseClient();
        CQuestDlgBox& question = m_app->GameScreen().GetQuestDlgBox();
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        while (!question.IsShow() || question.GetPurpose() != CQuestDlgBox::kDisconnect) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "no notice of the lost connection";
            Step();
        }
        const RectF& yes = question.m_Body.m_Button[0].m_Rect;
        ASSERT_EQ(question.OnClick(static_cast<int32_t>((yes.left + yes.right) / 2),
                                   static_cast<int32_t>((yes.top + yes.bottom) / 2)),
                  CQuestDlgBox::kResultFirst);
        ASSERT_EQ(m_app->m_nWorldSwitch, 1);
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
                         [](const ::testing::TestParamInfo<Freeing>& info) {
                             return FreeingName(info.param);
                         });

}  // namespace itemowner
