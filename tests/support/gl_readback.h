#pragma once

#include <GL/gl.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace testsupport {

/// The current framebuffer's w x h RGBA pixels, top row first (GL reads bottom row first).
inline std::vector<uint8_t> ReadPixelsTopRowFirst(int w, int h) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    std::vector<uint8_t> flipped(px.size());
    for (int y = 0; y < h; ++y)
        std::copy_n(px.begin() + static_cast<ptrdiff_t>(h - 1 - y) * w * 4, w * 4,
                    flipped.begin() + static_cast<ptrdiff_t>(y) * w * 4);
    return flipped;
}

}  // namespace testsupport
