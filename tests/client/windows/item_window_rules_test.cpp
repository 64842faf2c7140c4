// The item-window rules over the real windows: which text field keeps the digit hot keys away, which keeps
// the letters away too, which keeps the chat line out; which request keeps an item from being lifted;
// where a cancelled drag goes; and how the NPC windows' close treats the duel.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "client/windows/character/avatar_info_wnd.h"
#include "client/windows/character/pk_interface.h"
#include "client/windows/character/quick_slot.h"
#include "client/windows/community/chat_box.h"
#include "client/windows/community/guild.h"
#include "client/windows/community/guild_create.h"
#include "client/windows/community/name_change_wnd.h"
#include "client/windows/items/bater.h"
#include "client/windows/items/item_window_proc.h"
#include "client/windows/items/other_private_store.h"
#include "client/windows/items/private_store.h"
#include "client/windows/items/store.h"
#include "client/windows/items/unstack_item_box.h"
#include "tests/client/windows/inventory_fixture.h"
#include "tests/support/patience.h"

namespace itemwindowrules {
namespace {

using invtest::kRing;

// Keeps one CItemWindowProc beside references to the windows it asks about. The references are
// bound while the fixture is constructed, before SetUp runs, so main must already hold each window
// by then; SetUp only calls Create on them. A test puts a window into some state through its
// reference and then reads the verdict from proc.
class ItemWindowRulesTest : public invtest::InventoryTest {
protected:
    void SetUp() override {
        InventoryTest::SetUp();
        for (CGameWindow* w : std::initializer_list<CGameWindow*>{&duel, &barter, &info, &stand, &create,
                                                                  &rename, &guild, &visited, &store})
            w->Create();
        // The game data hands out its templates as const, so the cast is what allows the change.
        // The cases below that move an item all use kRing, so setting its three trade entries once
        // here serves every one of them.
        auto* t = const_cast<CItemTemplate*>(GetGameData().m_ItemProp.GetItemTemplate(kRing));
        t->m_nTrade[0] = t->m_nTrade[2] = t->m_nTrade[4] = 1;
    }
    /// Every field lets go and every window that has one closes.
    void CloseAll() {
        // Rows of a table share the same windows, so whatever a row opened or focused has to be
        // undone here before the next row asks its questions.
        main.ChatActions().SetChatInput(false);
        duel.CloseWindow();
        barter.CloseWindow();
        // Unlike the other windows, the warehouse is closed only while it is shown, and with true
        // where the others get false.
        if (wareHouse.IsShow()) wareHouse.Close(true);
        info.PointBox().Close();
        info.Close(false);
        main.WindowOf<CUnstackItemBox>()->Close(false);
        stand.PriceBox().Close();
        stand.Close(false);
        create.Close(false);
        rename.Close(false);
        guild.Close(false);
        // Should a case or one of the closes above have shut the bag, it is opened again, so that
        // the next case starts from the same state.
        if (!inventory.IsShow()) main.OpenWindow(WINDOW_INVENTORY);
    }

    // Built on the same main that the references below are taken from, so what a test does to a
    // window is what the rules see.
    CItemWindowProc proc{main};
    CPkInterface& duel = *main.WindowOf<CPkInterface>();
    Cbater& barter = *main.WindowOf<Cbater>();
    CAvatarInfoWnd& info = *main.WindowOf<CAvatarInfoWnd>();
    CPrivateStore& stand = *main.WindowOf<CPrivateStore>();
    CGuildCreate& create = *main.WindowOf<CGuildCreate>();
    CNameChangeWnd& rename = *main.WindowOf<CNameChangeWnd>();
    CGuild& guild = *main.WindowOf<CGuild>();
    COtherPrivateStore& visited = *main.WindowOf<COtherPrivateStore>();
    CStore& store = *main.WindowOf<CStore>();
    CChatBox& chat = *main.WindowOf<CChatBox>();
};

// Each row focuses one field and then asks the three questions separately, because no answer
// follows from another: the stand's name keeps letters and the chat line away but leaves the
// digits as hot keys, the duel's gold takes digits and letters but does not count for the chat
// line, and the guild notice counts for the chat line alone.
TEST_F(ItemWindowRulesTest, EachFieldKeepsTheHotKeysOrTheChatLineAwayAsItsListsSay) {
    struct Case {
        const char* name;
        std::function<void()> focus;
        bool edit;   // digits are the field's
        bool text;   // letters are the field's
        bool other;  // the chat line keeps out
        // Set where ReleaseInputBoxes must end the field's hold on the digits. False only means
        // that this is not checked: the barter Lune row has edit true and released false, and the
        // test says nothing about its state after the release.
        bool released;
    };
    const Case cases[] = {
        {"nothing", [] {}, false, false, false, false},
        {"duel gold",
         [&] {
             duel.Show();
             duel.FocusGoldEdit();
         },
         true, true, false, true},
        {"barter gold",
         [&] {
             barter.Show();
             barter.FocusGoldBox();
         },
         true, true, true, true},
        {"barter Lune",
         [&] {
             barter.Show();
             barter.FocusLuneBox();
         },
         true, true, true, false},
        {"warehouse money",
         [&] {
             wareHouse.Show();
             wareHouse.OpenMoneyInput();
         },
         true, true, true, true},
        {"character points",
         [&] {
             info.Show();
             info.PointBox().Show();
         },
         true, true, true, true},
        {"unstack count", [&] { main.WindowOf<CUnstackItemBox>()->Show(); }, true, true, true, true},
        {"stand price",
         [&] {
             stand.Show();
             stand.PriceBox().Open();
         },
         true, true, false, true},
        {"guild name",
         [&] {
             create.Open();
             create.FocusName();
         },
         true, true, false, false},
        {"guild password",
         [&] {
             create.Open();
             create.FocusPassword();
         },
         true, true, false, false},
        {"name change", [&] { rename.Open(); }, true, true, true, true},
        {"stand name",
         [&] {
             stand.Show();
             stand.FocusShopNameInput();
         },
         false, true, true, false},
        {"guild notice",
         [&] {
             guild.Open();
             guild.InfoPage().StartNotice();
         },
         false, false, true, false},
        {"chat line", [&] { main.ChatActions().SetChatInput(true); }, false, true, false, false},
    };
    // The rows run in order over shared windows. The "nothing" row comes first and shows that all
    // three answers are false before anything has been focused.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.focus();
        EXPECT_EQ(proc.IsEditInputActive(), c.edit);
        EXPECT_EQ(proc.IsTextInputActive(), c.text);
        EXPECT_EQ(proc.IsOtherInputActive(), c.other);
        // The chat box asks the same list through its own host.
        EXPECT_EQ(chat.IsOtherInputActive(), c.other);
        // Releasing takes the keyboard from the boxes without closing their windows, so it is
        // tested before CloseAll, which would hide a box that had kept the focus.
        proc.ReleaseInputBoxes();
        if (c.released) {
            EXPECT_FALSE(proc.IsEditInputActive()) << "the box lost the keyboard";
        }
        // This check covers every row, also those whose field is not expected to react to the
        // release: closing the window has to be enough.
        CloseAll();
        EXPECT_FALSE(proc.IsTextInputActive()) << "a closed window's field counts no more";
    }
}

// Each row starts one kind of request and then tries to lift an unrelated ring from bag cell 5.
// The pending flag must be reported by IsRequestPending and must also make the pick-up fail, so
// the rule is checked both where it is asked and where it takes effect.
TEST_F(ItemWindowRulesTest, EveryRequestInFlightKeepsAnItemOnItsBagCell) {
    struct Case {
        const char* name;
        std::function<void()> send;
        bool pending;
    };
    // Lives outside the loop because the last row hands its address to the cursor.
    TItem goods = privtest::MakeItem(60, kRing, 5000);
    const Case cases[] = {
        {"nothing", [] {}, false},
        {"store purchase", [&] { store.Trade().BuyItem(kRing); }, true},
        {"bag drop", [&] { carry.SetDropPending(true); }, true},
        {"bag use", [&] { carry.SetUsePending(true); }, true},
        {"warehouse withdrawal", [&] { wareHouse.SetDrawPending(true); }, true},
        {"stand sale",
         [&] {
             // A sale is pending from the moment the price box opens. The ring at position 1010 is
             // lifted from bag cell 10 and released 5 pixels inside the stand's first cell, which
             // opens the box. A failed ASSERT in here leaves only the lambda; the loop still goes
             // on to its own checks.
             stand.Show();
             Own(61, kRing, 1010);
             carry.ReloadItemList(0);
             ASSERT_EQ(carry.PickUpItemAt(BagPoint(10).x, BagPoint(10).y, false), 1);
             const GUIPoint p = stand.StandBox().GetCellPos(0);
             stand.LButtonUp(p.x + 5, p.y + 5);
             ASSERT_TRUE(stand.PriceBox().IsShow());
             // The item waits on the cursor for its price; it goes back to its cell meanwhile.
             main.Item().RestoreItem();
         },
         true},
        {"purchase from a stand",
         [&] {
             // BuyHeldGoods works on what the cursor holds, so the goods are put there first. The
             // checks after send expect an empty cursor for a pending row, so the purchase must
             // also have let go of them.
             ASSERT_TRUE(main.Item().HoldItem(19, 0, kRing, &goods, nullptr));
             visited.BuyHeldGoods(BagPoint(20).x, BagPoint(20).y);
             ASSERT_TRUE(visited.IsBuying());
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Items left by the row before, such as the stand sale's ring 61, are removed, so each row
        // starts with the single ring 50 at position 1005.
        Client().ClearItemEntities();
        Own(50, kRing, 1005);
        carry.ReloadItemList(0);
        c.send();
        EXPECT_EQ(proc.IsRequestPending(), c.pending);
        // Position 1005 is bag cell 5, as 1010 is cell 10 in the stand sale.
        const GUIPoint p = BagPoint(5);
        // PickUpItemAt returns 1 when the item was lifted and 0 when it was refused; the next line
        // checks that the cursor agrees.
        EXPECT_EQ(carry.PickUpItemAt(p.x, p.y, false), c.pending ? 0 : 1);
        EXPECT_EQ(main.Item().IsHolding(), !c.pending);
        // Only the "nothing" row has lifted the ring; it goes back so that the next row finds the
        // cursor empty.
        main.Item().RestoreItem();
        // The answers' report clears every flag.
        main.ClearPendingRequests();
        EXPECT_FALSE(proc.IsRequestPending());
        stand.PriceBox().Close();
        stand.Close(false);
        if (!inventory.IsShow()) main.OpenWindow(WINDOW_INVENTORY);
    }
}

// CancelHeldItem returns false in all three situations, whether or not the item found a place, so
// the outcome has to be read from the cursor and not from the result.
TEST_F(ItemWindowRulesTest,
       ACancelledDragOfTheQuickSlotsStaysOnTheCursorWhenItHasNoCellAndAnUnlistedOneStays) {
    CQuickSlot& slots = *main.WindowOf<CQuickSlot>();
    slots.Create();
    // Items 70 to 75 take positions 901 to 906, one for each of the six quick-slot cells.
    for (int16_t n = 0; n < 6; ++n) Own(static_cast<int16_t>(70 + n), kRing, static_cast<int16_t>(901 + n));
    // A second item of the first slot's index: every cell is taken, its own one too.
    TItem* extra = Own(80, kRing, 901);
    carry.ReloadItemList(0);
    ASSERT_TRUE(main.Item().HoldItem(GUIItem::kFromQuickSlot, 0, kRing, extra, nullptr));
    EXPECT_FALSE(proc.CancelHeldItem());
    EXPECT_TRUE(main.Item().IsHoldFrom(GUIItem::kFromQuickSlot)) << "nowhere to go, it stays in the hand";
    // The cursor is emptied by hand, since the cancel left the item on it and the next HoldItem
    // needs a free hand.
    main.Item().ResetItem();
    // With its own cell free it goes back there.
    Client().ClearItemEntities();
    // Position 903 belongs to cell 2, counted from 901 for cell 0, and it matches the source cell
    // given to HoldItem below.
    TItem* item = Own(81, kRing, 903);
    carry.ReloadItemList(0);
    ASSERT_TRUE(main.Item().HoldItem(GUIItem::kFromQuickSlot, 2, kRing, item, nullptr));
    EXPECT_FALSE(proc.CancelHeldItem());
    EXPECT_FALSE(main.Item().IsHolding());
    // A source no window takes back from keeps its item in the hand.
    ASSERT_TRUE(main.Item().HoldItem(12, 0, kRing, item, nullptr));
    EXPECT_FALSE(proc.CancelHeldItem());
    EXPECT_TRUE(main.Item().IsHoldFrom(12));
    main.Item().ResetItem();
}

// Both passes run against one server whose message counts keep adding up. The challenge goes first
// and sends the one 5103; the count must still be 1 after the second pass, which shows that
// closing a running duel's window sent none.
TEST_F(ItemWindowRulesTest, ClosingTheNpcWindowsCallsOffAChallengeAndOnlyClosesARunningDuel) {
    for (bool running : {false, true}) {
        SCOPED_TRACE(running ? "a running duel" : "a challenge");
        if (running) {
            std::vector<CPKMemberData> fighters;
            // An empty list of fighters is enough to bring the duel into its running state.
            duel.OnDuelStart(fighters);
        }
        duel.Show();
        EXPECT_TRUE(proc.CloseNpcWindows());
        EXPECT_FALSE(duel.IsShow());
        // A request sent after it arrives after any cancel: then the cancels are counted.
        Client().CS_ReLocateItemInInventory(1, 1000);
        // The marker request is sent once in each pass, so the second pass has to wait for two of
        // them.
        ASSERT_TRUE(Received(2013, running ? 2 : 1));
        EXPECT_EQ(server.CountReceived(5103), 1u) << "only the challenge is called off";
        // Closing the window does not end a running duel: its state stays 1, while the challenge
        // leaves 0.
        EXPECT_EQ(duel.GetPkState(), running ? 1 : 0);
    }
}

}  // namespace
}  // namespace itemwindowrules
