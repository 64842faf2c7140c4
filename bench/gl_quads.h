#pragma once

#include <GL/gl.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace bench {

/// The back buffer's pixels (RGBA, bottom row first), to compare what two sides of a benchmark drew; or
/// the front buffer's, what a side showed last.
inline std::vector<uint8_t> ReadBackFrame(int width, int height, GLenum buffer = GL_BACK) {
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    glReadBuffer(buffer);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

/// Fills the back buffer with a colour no side draws, keeping the clear colour as it was: run before each
/// side, so a side that drew nothing shows it instead of the other side's picture.
inline void PoisonFrame() {
    GLfloat colour[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, colour);
    glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(colour[0], colour[1], colour[2], colour[3]);
}

/// The share of the pixels (RGBA) whose colour differs clearly from the first one's: 0 for a picture of
/// one colour, as a frame that drew nothing is.
inline double DrawnShare(const std::vector<uint8_t>& pixels) {
    if (pixels.size() < 4) return 0.0;
    size_t drawn = 0;
    for (size_t i = 0; i + 3 < pixels.size(); i += 4) {
        int difference = 0;
        for (size_t k = 0; k < 3; ++k) difference += std::abs(int(pixels[i + k]) - int(pixels[k]));
        if (difference > 24) ++drawn;
    }
    return static_cast<double>(drawn) / static_cast<double>(pixels.size() / 4);
}

/// What is wrong with a frame a side should have drawn something in: empty when at least `share` of it
/// is drawn.
inline std::string Blank(const std::vector<uint8_t>& pixels, double share = 0.01) {
    const double drawn = DrawnShare(pixels);
    return drawn >= share ? std::string()
                          : "only " + std::to_string(drawn * 100.0) + " % of the frame is drawn";
}

/// Textured, coloured quads in one vertex array: the floor a drawing benchmark measures its renderer
/// against, drawn with one glDrawArrays.
class QuadArray {
public:
    struct Vertex {
        float u, v;
        float r, g, b, a;
        float x, y, z;
    };

    void Add(const Vertex& vertex) { m_Vertices.push_back(vertex); }
    int Quads() const { return static_cast<int>(m_Vertices.size() / 4); }
    size_t Vertices() const { return m_Vertices.size(); }

    /// Draws every quad (or, given GL_TRIANGLES, every triangle) with the texture bound; the caller sets
    /// blending and depth state around it.
    void Draw(uint32_t texture, GLenum primitive = GL_QUADS) const {
        glBindTexture(GL_TEXTURE_2D, texture);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        glEnableClientState(GL_VERTEX_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, sizeof(Vertex), &m_Vertices[0].u);
        glColorPointer(4, GL_FLOAT, sizeof(Vertex), &m_Vertices[0].r);
        glVertexPointer(3, GL_FLOAT, sizeof(Vertex), &m_Vertices[0].x);
        glDrawArrays(primitive, 0, static_cast<GLsizei>(m_Vertices.size()));
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glDisableClientState(GL_COLOR_ARRAY);
        glDisableClientState(GL_VERTEX_ARRAY);
    }

private:
    std::vector<Vertex> m_Vertices;
};

}  // namespace bench
