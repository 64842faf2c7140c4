#pragma once

#include <cstdint>
#include <string>

#include "client/engine/draw_text.h"
#include "client/engine/math_lib.h"
#include "client/engine/texture.h"

// Engine pieces the application draws with: textures, the text renderer, the math helpers; and the global
// CMath of the world subsystem, built in its place in the order of the single objects.
class CMath {};
