#pragma once

#include <cstdint>

namespace platform {

/// The game's random generator: the same linear congruential sequence as the MSVC C run-time's rand(),
/// so a seed gives the values the game logic and its data were tuned with.
class GameRandom {
public:
    static constexpr int kRandMax = 32767;

    virtual ~GameRandom() = default;
    virtual void Seed(uint32_t seed) { m_nState = seed; }
    virtual int Next() {
        m_nState = m_nState * 214013u + 2531011u;
        return static_cast<int>((m_nState >> 16) & 0x7fff);
    }

private:
    uint32_t m_nState = 1;
};

/// The process's one generator, installed at start-up behind `CSingleObject<GameRandom>` (none is built in).
GameRandom& GetGameRandom();

}  // namespace platform

int game_rand();
void game_srand(unsigned int seed);
