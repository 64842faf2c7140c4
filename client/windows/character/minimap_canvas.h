#pragma once

#include <cstdint>
#include <string>

// The canvas the minimap lends its markers is the minimap family's (client/session/character_windows.h).
#include "client/session/character_windows.h"

/// The name the minimap and the lists give a place: its world's, or by the block the part of the world it
/// lies in.
std::string MapPlaceName(int16_t worldID, int32_t blockX, int32_t blockZ);
