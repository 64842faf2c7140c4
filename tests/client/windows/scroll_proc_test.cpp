#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/windows/items/scroll_proc.h"
#include "client/world/item_prop.h"
#include "tests/client/windows/inventory_fixture.h"
#include "tests/support/client/session/stand_in_families.h"

namespace {

using invtest::InventoryTest;

constexpr int32_t kTimedScroll = 330201;  // a time value of 60
constexpr int32_t kStackScroll = 330202;  // no time value, a maximum of 5
constexpr int32_t kRepairScroll = 330203;
constexpr int32_t kOtherPlain = 330204;

/// The scroll answers over the bag of the inventory's fixture, with the item buff strip and the portal
/// button answering from their recording stand-ins.
class ScrollProcTest : public InventoryTest {
protected:
    void SetUp() override {
        InventoryTest::SetUp();
        main.Families().Install<WindowFamily::ItemBuff>(&Strip());
        main.Families().Install<WindowFamily::CashPortal>(&main.StandInFamilies().m_CashPortal);
        // Each tuple is id, time value, maximum and scroll kind. Only the repair scroll takes its
        // kind from CScrollProc.
        for (auto [id, time, max, scroll] : {std::tuple{kTimedScroll, 60, 1, 10},
                                             {kStackScroll, 0, 5, 11},
                                             {kRepairScroll, 0, 1, CScrollProc::kRepairScroll},
                                             {kOtherPlain, 0, 1, 12}}) {
            CItemTemplate& t = AddItemTemplate(id, "scroll", max, time, scroll);
            t.m_nKind = 33;
            t.m_nSize = 1;
        }
        carry.ReloadItemList(0);
    }
    // Callers pass Scroll(n).get() straight into a call: the temporary record lives until that
    // full statement ends, so the callee may read it but must not keep it.
    static std::unique_ptr<CScrollItemTemplate> Scroll(int16_t kind) {
        auto s = std::make_unique<CScrollItemTemplate>();
        s->m_nSlot = kind;
        return s;
    }
    /// An own scroll in a bag cell, as the quick slot hands it over.
    TItem* Bag(int16_t uuid, int32_t id, int16_t cell) {
        // The index is 1000 plus the cell, so cell 14 becomes 1014 on page 0. The reload then
        // makes the page show it.
        TItem* item = Own(uuid, id, static_cast<int16_t>(1000 + cell), 1);
        carry.ReloadItemList(0);
        return item;
    }
    CStandInItemBuff& Strip() { return main.StandInFamilies().m_ItemBuff; }
    CScrollProc& proc = main.ScrollProc();
};

TEST_F(ScrollProcTest, ABuffScrollRestartsItsCountTakesItsSlotAndReplacesTheEarlierOne) {
    const auto slot25 = Scroll(25);
    // The uuid is also used as the cell. The expected count is the time value where there is one
    // (60), otherwise the maximum (5).
    for (auto [uuid, id, count] :
         {std::tuple{int16_t{11}, kTimedScroll, 60}, {int16_t{12}, kStackScroll, 5}}) {
        SCOPED_TRACE(id);
        TItem* item = Bag(uuid, id, uuid);
        proc.ApplyScrollResult(uuid, slot25.get(), item);
        // Asserted first, because operator[] below would itself create a missing entry.
        ASSERT_EQ(Strip().m_Entries.count(25), 1u);
        EXPECT_EQ(Strip().m_Entries[25].first, uuid);
        EXPECT_EQ(Strip().m_Entries[25].second.GetItemCount(), count);
        // The strip has its own copy: the entity and its bag cell are gone.
        EXPECT_EQ(Client().FindItemEntity(uuid), nullptr);
        EXPECT_EQ(carry.Page(0).GetCellID(uuid), 0);
    }
    // The earlier scroll's entity, still in the client's list, goes when a second one takes the slot.
    Own(13, kTimedScroll, 1013, 1);
    // Slot 26 is filled by hand with the TempUUID of entity 13, so the next result finds an
    // earlier owner to remove.
    Strip().m_Entries[26] = {13, invtest::MakeItem(13, kTimedScroll, 26, 1)};
    TItem* second = Bag(14, kTimedScroll, 14);
    proc.ApplyScrollResult(14, Scroll(26).get(), second);
    EXPECT_EQ(Client().FindItemEntity(13), nullptr);
    EXPECT_EQ(Strip().m_Entries[26].first, 14);
}

TEST_F(ScrollProcTest, TheRepairScrollTurnsTheRepairToolOnAndOtherPlainScrollsOnlyLeave) {
    // The plain scroll goes first: after the repair scroll, repair mode would still be on and hide
    // what the plain one did.
    for (auto [uuid, id, repairing] :
         {std::tuple{int16_t{21}, kOtherPlain, false}, {int16_t{22}, kRepairScroll, true}}) {
        TItem* item = Bag(uuid, id, uuid - 20);
        proc.ApplyScrollResult(uuid, Scroll(CScrollProc::kNoBuffSlot).get(), item);
        EXPECT_EQ(main.RepairTool().IsRepairing(), repairing) << id;
        EXPECT_EQ(Client().FindItemEntity(uuid), nullptr) << id;
        EXPECT_TRUE(Strip().m_Entries.empty());
    }
    main.RepairTool().SetRepairMode(false);
}

TEST_F(ScrollProcTest, KindsOutsideTheStripAndMissingRecordsTouchNothing) {
    TItem* item = Bag(31, kTimedScroll, 5);
    // One item serves all the kinds because none may use it up; the assertion on its entity stops
    // the loop before a freed item is passed again.
    for (int16_t kind : {0, 5, 22, 33, 999}) {
        proc.ApplyScrollResult(31, Scroll(kind).get(), item);
        EXPECT_TRUE(Strip().m_Entries.empty()) << kind;
        ASSERT_NE(Client().FindItemEntity(31), nullptr) << kind;
    }
    // One thing is missing at a time: the scroll record, the item, then the item's template.
    proc.ApplyScrollResult(31, nullptr, item);
    proc.ApplyScrollResult(31, Scroll(25).get(), nullptr);
    TItem unknown = invtest::MakeItem(32, 990001, 1006, 1);
    proc.ApplyScrollResult(32, Scroll(25).get(), &unknown);
    EXPECT_TRUE(Strip().m_Entries.empty());
    EXPECT_EQ(unknown.GetItemCount(), 1);
}

/// The portal button, noting whether the warp was already asked for when it forgot its return point.
class PortalBeforeWarp : public ICashPortal {
public:
    explicit PortalBeforeWarp(const bool& warpArmed) : m_warpArmed(warpArmed) {}
    void ResetReturnPoint() override { resets.push_back(m_warpArmed); }
    void Create() override {}
    void SetPosition(int32_t, int32_t) override {}
    void OnDraw() override {}
    bool HitTest(int32_t, int32_t) override { return false; }
    bool LButtonUp(int32_t, int32_t) override { return true; }
    std::vector<bool> resets;

private:
    // A reference, so each reset records the flag as it stands at that moment; a copy would keep
    // the value from construction.
    const bool& m_warpArmed;
};

TEST_F(ScrollProcTest, ATeleportResetsThePortalPointBeforeItRequestsTheWarp) {
    PortalBeforeWarp portal(host.m_bWarpArmed);
    main.Families().Install<WindowFamily::CashPortal>(&portal);
    ASSERT_FALSE(host.m_bWarpArmed);
    EXPECT_EQ(proc.UseScroll(3, 1200, -800), 1);
    main.Families().Install<WindowFamily::CashPortal>(&main.StandInFamilies().m_CashPortal);
    EXPECT_EQ(portal.resets, std::vector<bool>{false}) << "reset once, before the warp";
    EXPECT_TRUE(host.m_bWarpArmed);
    EXPECT_EQ(host.m_nWarpWorld, 3);
    // The two coordinates are x and z, and the height is sent as 0: (1200, -800) becomes (1200, 0,
    // -800).
    EXPECT_EQ(host.m_vWarpPos.x, 1200.0f);
    EXPECT_EQ(host.m_vWarpPos.y, 0.0f);
    EXPECT_EQ(host.m_vWarpPos.z, -800.0f);
    EXPECT_EQ(host.m_bWarpFlag, 0);
}

}  // namespace
