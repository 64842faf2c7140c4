/*
 * Passes plain rand-style calls to the installed generator, so their callers share one state and
 * one sequence.
 */
#include "platform/game_random.h"

#include "platform/single_object.h"

namespace platform {

GameRandom& GetGameRandom() {
    return CSingleObject<GameRandom>::Get();
}

}  // namespace platform

int game_rand() {
    return platform::GetGameRandom().Next();
}
void game_srand(unsigned int seed) {
    platform::GetGameRandom().Seed(seed);
}
