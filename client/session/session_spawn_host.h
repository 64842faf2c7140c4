#pragma once

#include <string>

#include "client/world/spawn_list.h"

/// The game client's side of the spawn-point markers: the ground of the loaded map, the world's marker
/// particles (through the installed CPrivHost), the chat box and the monster templates.
class CSessionSpawnHost : public CSpawnListHost {
public:
    float GetHeight(float x, float y, float z) override;
    void SpawnMarker(float x, float y, float z) override;
    void ClearParticles() override;
    void AddChatLine(const std::string& text) override;
    bool GetMonsterName(int32_t templateID, std::string& name) override;
};
