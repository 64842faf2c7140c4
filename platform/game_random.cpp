#include "platform/game_random.h"

namespace platform {
namespace {
GameRandom g_builtin;
GameRandom* g_current = &g_builtin;
}  // namespace

GameRandom& GetGameRandom() { return *g_current; }
void SetGameRandom(GameRandom* random) { g_current = random ? random : &g_builtin; }

}  // namespace platform

int game_rand() { return platform::GetGameRandom().Next(); }
void game_srand(unsigned int seed) { platform::GetGameRandom().Seed(seed); }
