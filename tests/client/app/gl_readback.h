#pragma once

#include <GL/gl.h>
#include <GL/glu.h>

#include <array>
#include <cstdint>

// Reading a drawn frame back in the scene tests: solid test textures, world points to window pixels with
// the matrices the frame left, and the pixel there.
namespace glreadback {

/// A 4 x 4 texture of one colour, nearest filtering.
inline GLuint SolidTexture(uint8_t r, uint8_t g, uint8_t b) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    std::array<uint8_t, 4 * 4 * 3> px{};
    for (size_t i = 0; i < px.size(); i += 3) {
        px[i] = r;
        px[i + 1] = g;
        px[i + 2] = b;
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 4, 4, 0, GL_RGB, GL_UNSIGNED_BYTE, px.data());
    return name;
}

/// Window pixel of a world point with the current matrices and viewport.
inline bool Project(float x, float y, float z, int& wx, int& wy) {
    GLdouble mv[16], pr[16], ox, oy, oz;
    GLint vp[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, mv);
    glGetDoublev(GL_PROJECTION_MATRIX, pr);
    glGetIntegerv(GL_VIEWPORT, vp);
    if (!gluProject(x, y, z, mv, pr, vp, &ox, &oy, &oz)) return false;
    wx = static_cast<int>(ox);
    wy = static_cast<int>(oy);
    return true;
}

/// The colour of the back buffer's pixel once drawing has finished.
inline std::array<int, 3> Pixel(int x, int y) {
    glFinish();
    uint8_t px[4] = {};
    glReadBuffer(GL_BACK);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    return {px[0], px[1], px[2]};
}

}  // namespace glreadback
