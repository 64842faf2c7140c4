#pragma once

#include <GL/gl.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace bench {

/// The back buffer's pixels (RGBA, bottom row first), to compare what two sides of a benchmark drew.
inline std::vector<uint8_t> ReadBackFrame(int width, int height) {
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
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
