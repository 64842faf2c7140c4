#pragma once

#include <cstdint>

class CAvatarEntity;

/// The own avatar stops showing an item that left equipment cell `index`: the look of its place goes back
/// to the avatar template's (for the weapon cell in use, the weapon in hand's) and the costume is laid over
/// the new looks. A place that shows another item keeps it. False for an index outside the equipment cells.
bool TakeOffWornLook(CAvatarEntity& me, std::int16_t index, std::int32_t itemID);
