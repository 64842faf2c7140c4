#pragma once

#include <string>
#include <string_view>

#include "client/world/map_services.h"

/// What the map, terrain and scenery take from the application, the session and the game data.
class CAppMapServices : public CMapServices {
public:
    bool HasClientSession() override;
    float GetFrameStep() override;
    int GetLightSetting() override;
};

/// Font problems of the text renderer go to the ring log, where a player's report finds them.
void RouteFontLogToRingLog();
