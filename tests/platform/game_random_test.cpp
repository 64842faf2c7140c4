/*
 * Checks the generator behind game_srand and game_rand: its known sequence, repeatability, range
 * and replacement by another object.
 */
#include <gtest/gtest.h>

#include "platform/game_random.h"
#include "platform/single_object.h"

namespace {

TEST(GameRandom, SeedOneGivesTheMsvcSequence) {
    game_srand(1);
    const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
    for (int value : expected) EXPECT_EQ(game_rand(), value);
}

TEST(GameRandom, SameSeedRepeatsAndValuesStayInRange) {
    game_srand(12345);
    int first[64];
    for (int& v : first) {
        v = game_rand();
        EXPECT_GE(v, 0);
        EXPECT_LE(v, platform::GameRandom::kRandMax);
    }
    game_srand(12345);
    for (int v : first) EXPECT_EQ(game_rand(), v);
}

TEST(GameRandom, TestsCanInstallTheirOwnGenerator) {
    struct Fixed : platform::GameRandom {
        int Next() override { return 7; }
    } fixed;
    {
        // The generator is swapped only until the inner block ends; after that, seed 1 must give
        // 41 again, not the fixed 7.
        CScopedInstall<platform::GameRandom> installFixed(fixed);
        EXPECT_EQ(game_rand(), 7);
    }
    game_srand(1);
    EXPECT_EQ(game_rand(), 41);
}

}  // namespace
