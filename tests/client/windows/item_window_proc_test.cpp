/*
 * Checks the rules that tie a held item to the windows on screen: where a cancelled drag returns,
 * when a barter or a drop on the bag is refused, and which windows close together. Each test puts
 * the shared manager into a state by opening windows and holding an item, calls one method of the
 * proc, then compares its result with the manager's log, the error box's texts and the hold state.
 * Because one manager serves a whole test, the table loops close their windows and reset the item
 * between cases.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "client/windows/items/item_window_proc.h"
#include "client/world/item_entity.h"
#include "window_manager_fixture.h"

namespace guitest {
namespace {

using Lines = std::vector<std::string>;

class ItemWindowProcTest : public ManagerTest {
protected:
    ItemWindowProcTest() {
        main.Item().SetData(&data);
        data.items[210001] = {"Ring", "ring.shd", 1, 1};
        ClearLog();
    }
    // The set opens windows in ascending id order, whatever order a case lists them in. Clearing
    // the log afterwards leaves only the lines caused by the call under test.
    void Show(const std::set<int32_t>& ids) {
        for (int32_t id : ids) main.OpenWindow(id);
        ClearLog();
    }
    /// The log without the window manager's z-order lines.
    Lines Log() {
        Lines out;
        // Matches the substring anywhere, so a line reporting an opened window is dropped too;
        // tests using this filter can check closes and take-backs, not openings.
        for (const std::string& line : main.Log())
            if (line.find(" open") == std::string::npos) out.push_back(line);
        return out;
    }

    FakeItemData data;
    CItemWindowProc proc{main};
};

TEST_F(ItemWindowProcTest, CancelledDragsGoBackToTheirSource) {
    struct Case {
        int32_t source;
        std::set<int32_t> shown;
        Lines log;
        bool stillHeld;
    };
    // Source 21 has no fixed home: 30 takes the item back with one window shown, 36 with the
    // other, and with neither it stays on the cursor. Only source 5 expects "holding 0" in its
    // line.
    const Case cases[] = {
        {6, {}, {}, false},  // a store pick only goes with its sound
        {5, {}, {"8 take back 210001 holding 0"}, false},
        {8, {}, {"6 take back 210001 holding 1"}, false},
        {11, {}, {"14 take back 210001 holding 1"}, false},
        {15, {}, {"19 take back 210001 holding 1"}, false},
        {16, {}, {"22 take back 210001 holding 1"}, false},
        {18, {}, {"25 take back 210001 holding 1"}, false},
        {19, {}, {"26 take back 210001 holding 1"}, false},
        {20, {}, {"28 take back 210001 holding 1"}, false},
        {22, {}, {"32 take back 210001 holding 1"}, false},
        {21, {WINDOW_GAMBLE}, {"30 take back 210001 holding 1"}, false},
        {21, {WINDOW_GAMBLEGIFT}, {"36 take back 210001 holding 1"}, false},
        {21, {}, {}, true},
    };
    for (const Case& c : cases) {
        Show(c.shown);
        data.out.clear();
        ASSERT_TRUE(main.Item().HoldItem(c.source, 0, 210001, nullptr, nullptr));
        // False comes back even when the item was returned, so the hold state and the log have to
        // show what happened.
        EXPECT_FALSE(proc.CancelHeldItem());
        EXPECT_EQ(Log(), c.log) << c.source;
        EXPECT_EQ(main.Item().IsHolding(), c.stillHeld) << c.source;
        if (c.source == 6) {
            EXPECT_EQ(data.out, Lines{"sound ItemSoundwear01.wav"});
        }
        // The last case leaves its item held; without this reset the check after the loop would
        // not start from an empty cursor.
        main.Item().ResetItem();
        for (int32_t id : c.shown) W(id).Close(false);
    }
    EXPECT_FALSE(proc.CancelHeldItem());  // nothing held
}

TEST_F(ItemWindowProcTest, BarterRequestsRefuseWithTheFirstMatchOnly) {
    struct Case {
        std::set<int32_t> shown;
        int32_t text;  // 0: none
        bool allowed;
    };
    // The pairs pin the precedence: 295 and 672 each win over the barter's 226, and 365 wins over
    // 672. WINDOW_PKINTERFACE refuses without a text.
    const Case cases[] = {
        {{WINDOW_ITEMUPGRADE, WINDOW_BARTER}, 295, false},
        {{WINDOW_TREASURE, WINDOW_SKILLUPGRADE}, 365, false},
        {{WINDOW_GAMBLEGIFT}, 365, false},
        {{WINDOW_SKILLUPGRADE, WINDOW_BARTER}, 672, false},
        {{WINDOW_BARTER, WINDOW_PKINTERFACE}, 226, false},
        {{WINDOW_PKINTERFACE}, 0, false},
        {{WINDOW_WAREHOUSE}, 0, true},
    };
    for (const Case& c : cases) {
        Show(c.shown);
        auto& box = static_cast<CStandInErrorBox&>(main.ErrorBox());
        box.m_Shown.clear();
        EXPECT_EQ(proc.CanRequestBarter(), c.allowed);
        EXPECT_EQ(box.m_Shown, c.text ? std::vector<int32_t>{c.text} : std::vector<int32_t>{});
        for (int32_t id : c.shown) W(id).Close(false);
    }
}

TEST_F(ItemWindowProcTest, ReleasesOnTheBagDuringABarter) {
    auto& box = static_cast<CStandInErrorBox&>(main.ErrorBox());
    struct Case {
        int32_t source, id;
        bool barter, allowed, stillHeld;
        std::vector<int32_t> texts;
    };
    // A refusal can also end the hold: during a barter source 6 loses its item, while 15 and 19
    // keep theirs. Item 1000001 is refused silently even with no barter open.
    const Case cases[] = {
        {6, 210001, true, false, false, {226}}, {15, 210001, true, false, true, {226}},
        {19, 210001, true, false, true, {226}}, {19, 1000001, false, false, true, {}},
        {19, 210001, false, true, true, {}},    {8, 210001, true, true, true, {}},
    };
    for (const Case& c : cases) {
        if (c.barter) Show({WINDOW_BARTER});
        box.m_Shown.clear();
        ASSERT_TRUE(main.Item().HoldItem(c.source, 0, c.id, nullptr, nullptr)) << c.source;
        EXPECT_EQ(proc.CanDropOnInventory(), c.allowed) << c.source;
        EXPECT_EQ(main.Item().IsHolding(), c.stillHeld) << c.source;
        EXPECT_EQ(box.m_Shown, c.texts) << c.source;
        main.Item().ResetItem();
        if (c.barter) W(WINDOW_BARTER).Close(false);
    }
}

TEST_F(ItemWindowProcTest, PointsTradeWindowsAndGroupCloses) {
    main.ToolBar();
    // The last two values are width and height, so the bar covers y 700 to 767 and contains (10,
    // 710).
    static_cast<CStandInToolBar&>(main.ToolBar()).m_Rect = {0, 700, 1360, 68};
    EXPECT_FALSE(proc.IsPointFree(10, 710));  // the toolbar, no window open
    EXPECT_TRUE(proc.IsPointFree(10, 10));
    Open(WINDOW_STORE, 0, 0, 100, 100);
    EXPECT_FALSE(proc.IsPointFree(10, 10));
    EXPECT_TRUE(proc.IsShopOpen());
    W(WINDOW_STORE).Close(false);

    CItemEntity entity;
    struct Case {
        int32_t box;
        std::set<int32_t> shown;
        bool inTrade;
    };
    // Box 20 counts by itself, whereas 8, 11 and 21 need a matching window to be open.
    const Case cases[] = {{20, {}, true},     {11, {}, false},  {11, {WINDOW_ITEMUPGRADE}, true},
                          {21, {30}, true},   {21, {36}, true}, {8, {WINDOW_BARTER}, true},
                          {1, {6, 14}, false}};
    for (const Case& c : cases) {
        Show(c.shown);
        entity.SetSlotPos(c.box);
        EXPECT_EQ(proc.IsItemInTradeWindow(entity), c.inTrade) << c.box;
        for (int32_t id : c.shown) W(id).Close(false);
    }
    for (int32_t box : {8, 15, 18, 19, 20}) EXPECT_TRUE(CItemWindowProc::IsGoodsBox(box));
    for (int32_t box : {1, 5, 21}) EXPECT_FALSE(CItemWindowProc::IsGoodsBox(box));

    Show({WINDOW_WAREHOUSE, WINDOW_BARTER, WINDOW_ITEMUPGRADE, WINDOW_AVATARINFO});
    EXPECT_TRUE(proc.CloseWithInventory());
    EXPECT_EQ(Log(), (Lines{"14 close", "19 close", "6 close"}));
    // Two windows are opened but three closes expected: one left open by the previous step counts
    // as well, so the order of these steps matters.
    Show({WINDOW_WAREHOUSE, WINDOW_SKILLPOPLIST});
    EXPECT_TRUE(proc.CloseForBarter());
    EXPECT_EQ(Log(), (Lines{"12 close", "5 close", "19 close keep"}));
    // The stores' own goods leave the cursor with them.
    Show({WINDOW_PRIVATESTORE, WINDOW_OTHERPRIVATESTORE});
    ASSERT_TRUE(main.Item().HoldItem(19, 0, 210001, nullptr, nullptr));
    EXPECT_TRUE(proc.ClosePrivateStores());
    EXPECT_FALSE(main.Item().IsHolding());
    // No "take back" line appears, unlike a cancelled drag from source 19, which logs one for 26.
    EXPECT_EQ(Log(), (Lines{"26 close", "25 close"}));
}

}  // namespace
}  // namespace guitest
