#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "client/world/game_data.h"
#include "client/world/game_rule_data.h"
#include "client/world/load_progress.h"
#include "client/world/template_reader.h"
#include "tests/client/windows/inventory_fixture.h"
#include "tools/fixtures/template_writer.h"

// The recipes the item windows' tests open their NPCs with, in the game data of the running test.
namespace recipetest {

/// A chieftain's lottery recipe that takes the sack (210002) and two jewels (300001) for 300 Dien and offers
/// all four prize kinds, the coupon being the blade (120001).
inline void AddLotteryRecipe(int16_t npc, int16_t recipeID) {
    CGambleData& data = GetGameData().m_Gambles;
    CGambleTemplate& recipe = data.NextRecord();
    recipe.m_nID = recipeID;
    recipe.m_nValues7[0] = invtest::kRing2;  // the sack
    recipe.m_nValues7[1] = 300;              // cost
    recipe.m_nValues7[2] = invtest::kJewel;
    recipe.m_nShorts5[0] = 2;
    recipe.m_nValues6[0] = 1;  // item prize
    recipe.m_nValues6[1] = 0;
    recipe.m_nValues6[2] = 1;  // Dien prize
    recipe.m_nValues6[3] = 0;
    recipe.m_nValues6[4] = 1;  // experience prize
    recipe.m_nValues6[5] = invtest::kBlade;
    ASSERT_TRUE(data.KeepRecord());
    std::span<int16_t> list = data.Lists().NewValues(1);
    list[0] = recipeID;
    ASSERT_TRUE(data.Lists().Add(npc, list));
}

/// A keeper's treasure exchange that gives the prize for two jewels (300001, shown) and a ring (210001,
/// hidden) and 300 Dien.
inline void AddTreasureExchange(int16_t npc, int16_t exchange, int32_t prize) {
    CTreasureData& data = GetGameData().m_Treasures;
    CTreasureTemplate& box = data.NextBox();
    box.m_nBoxID = exchange;
    box.m_nValue = prize;
    box.m_nValues10[0] = invtest::kJewel;
    box.m_nValues10[1] = invtest::kRing;
    box.m_nShorts4[0] = 2;  // counts
    box.m_nShorts4[1] = 1;
    box.m_nShorts16[7] = 1;  // the ring is hidden
    box.m_nValue34 = 300;
    box.m_strText = "treasure_picture.shd";
    ASSERT_TRUE(data.KeepBox());
    std::span<int16_t> list = data.Lists().NewValues(1);
    list[0] = exchange;
    ASSERT_TRUE(data.Lists().Add(npc, list));
}

/// A smith's refine recipes: the entries' items into `result` with two jewels for 500 Dien at 55.5 %
/// (recipe 1) or one jewel for 100 Dien at 100 % (recipe 2).
inline void LoadRefineRecipes(int16_t npc, int32_t result,
                              const std::vector<fixtures::UpgradeEntrySpec>& entries) {
    fixtures::UpgradeRecipeSpec first{1, 0, result, 555, {500, invtest::kJewel}, {2}};
    fixtures::UpgradeRecipeSpec second{2, 0, result, 1000, {100, invtest::kJewel}, {1}};
    const auto bytes = fixtures::WriteUpgradeTemplate({{npc, entries}}, {first, second});
    struct Quiet : CLoadProgress {
        void AddLoadedBytes(int32_t) override {}
        void Log(std::string_view) override {}
    } quiet;
    ScopedLoadProgress scope(quiet);
    CTemplateReader reader(std::span<const uint8_t>(bytes.Data()), "recipes");
    ASSERT_EQ(GetGameData().m_ItemUpgrades.Read(reader), static_cast<size_t>(entries.size() + 2));
}

}  // namespace recipetest
