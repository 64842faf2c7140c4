#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The canvas the demo set's pictures are drawn on: RGBA pixels, plain shapes, and text set in the face the
// client draws its interface text in, so a label drawn into a picture reads like the client's own.
namespace datagen {

struct Rgba {
    uint8_t r, g, b, a;
};

/// Where a line of text stands against the point it is drawn at.
enum class Align { Left, Centre, Right };

/// The face of the client's interface text ("arial.ttf" there, Liberation Sans on this system).
inline constexpr const char* kInterfaceFace =
    "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
inline constexpr const char* kInterfaceBoldFace =
    "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf";

/// The advance width in pixels of a line of text at a pixel height; -1 when the face cannot be read.
int TextWidth(std::string_view text, int pixelHeight, const char* face = kInterfaceFace);

/// A canvas of RGBA pixels, top row first.
class Canvas {
public:
    Canvas(int w, int h, Rgba fill = {0, 0, 0, 0});

    int Width() const { return m_w; }
    int Height() const { return m_h; }
    Rgba At(int x, int y) const { return m_px[static_cast<size_t>(y * m_w + x)]; }

    void Set(int x, int y, Rgba c);
    /// Lays c over the pixel with the given coverage (0 to 255), as a picture's text is blended.
    void Blend(int x, int y, Rgba c, int coverage);
    void Rect(int x0, int y0, int x1, int y1, Rgba c);
    void Border(int width, Rgba c);
    /// A frame of the given width inside the rectangle.
    void Outline(int x0, int y0, int x1, int y1, int width, Rgba c);
    void Disc(float cx, float cy, float radius, Rgba c);
    /// Vertical blend from top to bottom colour.
    void Gradient(Rgba top, Rgba bottom);
    /// Speckles from a fixed sequence: the same texture on every run.
    void Noise(uint32_t seed, int amount);
    /// A filled triangle (for cursors, arrows and hills).
    void Triangle(float ax, float ay, float bx, float by, float cx, float cy, Rgba c);
    /// Turns the rows y0 to y1 (not included) upside down.
    void FlipRows(int y0, int y1);
    /// One line of text whose baseline is at y, placed by its advance width against x; false when the face
    /// cannot be read (nothing is drawn then).
    bool Text(std::string_view text, int x, int baseline, int pixelHeight, Rgba c, Align align = Align::Left,
              const char* face = kInterfaceFace);

    std::string Png(bool alpha = true) const;

private:
    int m_w, m_h;
    std::vector<Rgba> m_px;
};

}  // namespace datagen
