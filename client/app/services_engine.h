#pragma once

#include <cstdint>
#include <string>

#include "client/engine/draw_text.h"
#include "client/engine/math_lib.h"
#include "client/engine/texture.h"
#include "client/world/world_math.h"

// Engine pieces the application draws with: textures, the text renderer, the math helpers; and the world's
// movement helpers (CMath), built in their place in the order of the single objects.
