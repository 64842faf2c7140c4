#pragma once

#include <cstdint>

#include "client/gui/gui_window.h"
#include "client/gui/static_text.h"

// A window part is placed by its drawn rectangle and its hit-test position and size alike. A label is placed
// by its rectangle alone: a label's size is its right and bottom edges, so a width and height given there
// fold it up and it draws nothing.
inline void PlaceAt(CGUIWindow& w, int32_t x, int32_t y, int32_t width, int32_t height) {
    w.SetRect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
              static_cast<float>(height));
    w.SetPos(x, y);
    w.SetSize(width, height);
}

inline void PlaceAt(CStaticText& t, int32_t x, int32_t y, int32_t width, int32_t height) {
    t.SetRect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
              static_cast<float>(height));
}
