#pragma once

#include <cstdint>

#include "client/windows/community/cheat_key.h"

class CCorvane;

/// The game-master moves as the application makes them: the session of the current world left, the
/// target world's map loaded and the own avatar placed there, all while the typed line is handled.
class CAppGMWarp : public IGMWarp {
public:
    explicit CAppGMWarp(CCorvane& app) : m_App(app) {}

    void FreeWarp(int16_t worldID, const CNTVector& position) override;
    bool AxisMove(int16_t worldID, const CNTVector& position) override;

private:
    /// Out of the current world into a new session of the target world with its map loaded.
    void LeaveForWorld(int16_t worldID, bool freeWarp);
    /// The own avatar at the position, standing, with the map's music.
    void PlaceOwnAvatar(const CNTVector& position);

    CCorvane& m_App;
};
