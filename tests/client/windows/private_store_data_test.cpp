/*
 * Pins down how goods on a private stand are turned into items or skills and how the store keeps
 * them by temp id. The first test gives a CGoodsEntity one record at a time and reads back the
 * view built from it, then releases it. The second drives PrivateStoreData through add, find, pop,
 * insert and clear, with a profile writer collecting the lines written on misses. Those lines are
 * checked by position, so the order of the calls matters.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/windows/items/private_store_data.h"

namespace {

// The option (7) and avatar index (2) are fixed so that the item view can be checked for them.
TGoods Goods(int16_t tempID, int32_t id, int16_t index, int32_t price, int32_t count = 1) {
    TGoods g;
    g.SetAvatarIndex(2);
    g.SetTempUUID(tempID);
    g.SetGoodsIndex(index);
    g.SetGoodsID(id);
    g.SetItemOptionID(7);
    g.SetPrice(price);
    g.SetItemCount(count);
    return g;
}

TEST(PrivateStoreDataTest, TheViewIsAnItemOrASkillByTheGoodsIdAndCarriesThePrice) {
    struct Case {
        int32_t id;
        bool item;
        bool skill;
    };
    // The ids sit on the edges of the ranges: 10000 to 999999 gives an item, 1000000 and up a
    // skill, and 9999, zero or a negative id neither.
    for (const Case& c : {Case{210001, true, false}, Case{10000, true, false}, Case{999999, true, false},
                          Case{1000000, false, true}, Case{3100001, false, true}, Case{9999, false, false},
                          Case{0, false, false}, Case{-5, false, false}}) {
        SCOPED_TRACE(c.id);
        CGoodsEntity entity;
        entity.SetGoods(std::make_unique<TGoods>(Goods(4, c.id, 5003, 1250, 9)));
        ASSERT_NE(entity.GetGoods(), nullptr);
        EXPECT_EQ(entity.GetItem() != nullptr, c.item);
        EXPECT_EQ(entity.GetSkill() != nullptr, c.skill);
        if (const TItem* item = entity.GetItem()) {
            // The view has no price of its own to read: the 1250 arrives in the user index.
            EXPECT_EQ(item->GetUserIndex(), 1250);
            EXPECT_EQ(item->GetItemIndex(), 5003);
            EXPECT_EQ(item->GetTempUUID(), 4);
            EXPECT_EQ(item->GetItemCount(), 9);
            EXPECT_EQ(item->GetItemOptionID(), 7);
            EXPECT_EQ(item->GetAvatarIndex(), 2);
        }
        if (const TSkill* skill = entity.GetSkill()) {
            EXPECT_EQ(skill->GetUserIndex(), 1250);
            EXPECT_EQ(skill->GetSkillIndex(), 5003);
            // For a skill the goods' count of 9 comes back as its experience.
            EXPECT_EQ(skill->GetSkillExp(), 9);
            EXPECT_EQ(skill->GetSkillID(), c.id);
        }
        entity.Release();
        EXPECT_EQ(entity.GetGoods(), nullptr);
        EXPECT_EQ(entity.GetItem(), nullptr);
        EXPECT_EQ(entity.GetSkill(), nullptr);
    }
}

TEST(PrivateStoreDataTest, ATempIdIsHeldOnceAndMissesWriteTheirProfileLines) {
    PrivateStoreData data;
    std::vector<std::string> profile;
    data.SetProfileWriter([&](const std::string& line) { profile.push_back(line); });
    data.AddGoods(Goods(4, 210001, 5000, 100));
    data.AddGoods(Goods(4, 310101, 5001, 200));  // the same temp id: the first stays, the copy is freed
    data.AddGoods(Goods(5, 1000001, 5002, 300));
    EXPECT_EQ(data.GetCount(), 2);
    ASSERT_NE(data.FindGoodsEntity(4), nullptr);
    EXPECT_EQ(data.FindGoodsEntity(4)->GetGoods()->GetGoodsID(), 210001);
    ASSERT_EQ(profile.size(), 1u);
    EXPECT_EQ(profile[0], "InsertGoodsIntoMap 넣을 인벤토리 위치에 아이템이 있다 4");
    // A null entity is refused without a profile line: the three lines counted below come from the
    // duplicate, the second pop and the failed find.
    EXPECT_FALSE(data.InsertGoodsIntoMap(nullptr, 9));

    // Popping hands the entity to the caller and drops it from the store, so the count falls to 1
    // and a second pop of 4 yields null.
    std::unique_ptr<CGoodsEntity> popped = data.PopGoodsEntity(4);
    ASSERT_NE(popped, nullptr);
    EXPECT_EQ(data.GetCount(), 1);
    EXPECT_EQ(data.PopGoodsEntity(4), nullptr);
    EXPECT_EQ(data.FindGoodsEntity(3), nullptr);
    ASSERT_EQ(profile.size(), 3u);
    EXPECT_EQ(profile[1], "PopGoodsEntity 창고 위치의 아이템을 찾지 못했다 4");
    EXPECT_EQ(profile[2], "Bank FindGoodsEntity 아이템을 찾지 못했다 3");
    // A popped entity can go back under its id.
    EXPECT_TRUE(data.InsertGoodsIntoMap(std::move(popped), 4));
    EXPECT_EQ(data.GetCount(), 2);

    data.Clear();
    EXPECT_EQ(data.GetCount(), 0);
    EXPECT_TRUE(data.Goods().empty());
}

}  // namespace
