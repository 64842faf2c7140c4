/*
 * Shows the minimap as a square picture turned by -45 degrees, so that it stands as a diamond near
 * the screen's right edge, and tests clicks against that same turned square. SetMap takes over a
 * world's picture and tile counts, and SetMapSize builds the block grid from them; the point
 * methods then scale positions by those counts. OnDraw lays the window out, draws picture, frame
 * and marks under one turned matrix, and pops it before the texts and the close button, which are
 * placed in plain screen coordinates. The party and the duel window add their marks in between
 * through DrawMemberMark.
 */
#include "client/windows/character/map_info_wnd.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "client/base/config_settings.h"
#include "client/base/rgba.h"
#include "client/engine/draw_tool.h"
#include "client/gui/gui_host.h"
#include "client/gui/mouse_message.h"
#include "client/gui/place.h"
#include "client/session/game_client.h"
#include "client/windows/gui_main_game.h"
#include "client/world/avatar_entity.h"
#include "client/world/game_data.h"
#include "client/world/map_tile_prop.h"
#include "netlib/saturating.h"
#include "platform/string_table.h"
#include "platform/text_format.h"

namespace {

// Sine and cosine of 45 degrees are equal, so this one factor serves both turning into the frame
// and turning back out of it.
constexpr float kHalfDiagonal = 0.70710678f;

struct SpecialMark {
    int16_t world;
    int32_t column;
    int32_t row;
};
// Positions are in map tiles, not pixels; SpecialMarkPoints scales them by the world's size. A
// world may have several entries, as 102 does, so a lookup has to run through the whole table.
constexpr SpecialMark kSpecialMarks[] = {{101, 138, 44}, {54, 83, 88}, {102, 192, 92}, {102, 126, 51}};

struct MapTitle {
    int16_t world;
    int32_t textID;
};
// Worlds 31 and 32 are absent because MapPlaceName answers for them before it searches here. A
// world found in neither place gets an empty name.
constexpr MapTitle kMapTitles[] = {
    {1, 462},  {11, 456},  {12, 457},  {14, 901},  {15, 902},  {16, 903},  {24, 903},  {17, 904},
    {18, 905}, {19, 906},  {20, 907},  {21, 908},  {25, 909},  {51, 458},  {52, 459},  {53, 460},
    {54, 461}, {101, 463}, {102, 699}, {103, 890}, {111, 900}, {112, 910}, {200, 891}, {201, 911},
};

void ClearMouseMessageMi() {
    GetMouseMessage().Clear();
}

CAvatarEntity* OwnAvatarMi() {
    return GetGameClient().GetMyAvatarEntity();
}

bool BlendMi() {
    return GetConfigSettings().m_bInterfaceBlend;
}

}  // namespace

// x keeps its sign while z gives only its magnitude: x = -250, z = -1234 becomes block (-2, 12).
MapBlock BlockOf(float x, float z) {
    // A non-finite or far-off position has no block; it shows as the map's corner.
    const auto block = [](float v) {
        const float b = std::fabs(v / 100.0f);
        // The bound keeps the value inside int32_t, since casting a float that does not fit is
        // undefined.
        return std::isfinite(b) && b < 1.0e9f ? static_cast<int32_t>(b) : 0;
    };
    return {x < 0.0f ? -block(x) : block(x), block(z)};
}

CMapInfoWnd::CMapInfoWnd(GUI_MainGame& main) : CGameWindowBase({.width = 136, .height = 154}), m_Main(main) {}

CMapInfoWnd::~CMapInfoWnd() {
    FreeMapImage();
}

// UpdateLayout calls this again, so everything here must bear being repeated on a window already
// in use.
void CMapInfoWnd::Create() {
    const GUIState& screen = GetGUIHost().State();
    m_nX = screen.width;
    m_nY = 0;
    m_Picture.EnableAlpha();
    m_Picture.SetAlpha(m_fAlpha);
    m_Frame.SetTexID("minimapframe2.shd");
    m_Frame.SetUVRect(0, 0, kPicture, kPicture);
    m_CloseButton.SetTexID("minimapframe.shd");
    m_CloseButton.SetButtonRect(0, 616, 52, 616, 104, 616, 52, 68);
    m_CloseButton.SetOwnerID(WINDOW_MAPINFO);
    m_CloseButton.SetNormal();
    m_Name.SetColor(255, 255, 255);
    m_Coord.SetColor(255, 255, 255);
    SetLayout();
}

void CMapInfoWnd::SetLayout() {
    const GUIState& screen = GetGUIHost().State();
    m_nX = screen.width;
    m_nY = 0;
    ScaleFrame(175, 175);
    const int32_t side = ScaleX(static_cast<float>(kPicture));
    // Picture and frame sit at (0, 0) because OnDraw moves and turns the origin with the matrix;
    // giving them screen positions would shift them twice.
    PlaceAt(m_Picture, 0, 0, side, side);
    PlaceAt(m_Frame, 0, 0, side, side);
    // The button and the two texts are drawn outside the turned matrix, so they take screen
    // positions counted back from the right edge in m_nX.
    m_CloseButton.SetRect(static_cast<float>(m_nX - FloorScaleX(22)), static_cast<float>(m_nY + ScaleY(8)),
                          static_cast<float>(ScaleX(13)), static_cast<float>(ScaleY(17)));
    PlaceAt(m_Name, m_nX - FloorScaleX(172), m_nY + ScaleY(10), ScaleX(150), ScaleY(11));
    PlaceAt(m_Coord, m_nX - FloorScaleX(84), m_nY + ScaleY(30), ScaleX(80), ScaleY(11));
}

void CMapInfoWnd::Show() {
    if (m_Main.IsShown(WINDOW_EXIT)) return;
    m_Main.MenuProc().PushMenu(WINDOW_MAPINFO);
    m_bShow = 1;
    ClearMouseMessageMi();
}

bool CMapInfoWnd::Close(bool /*keep*/) {
    m_bShow = 0;
    m_Main.MenuProc().RemoveMenu(WINDOW_MAPINFO);
    ClearMouseMessageMi();
    return true;
}

bool CMapInfoWnd::LButtonUp(int32_t x, int32_t y) {
    if (!m_bShow || !m_CloseButton.HitTest(x, y)) return false;
    Close(false);
    return true;
}

// This is the diamond's leftmost corner. On a screen 1024 wide at scale 1 it lies at (834, 110),
// and the picture's side of 128 gives a diagonal of about 181, so the right corner falls near x =
// 1015.
GUIPoint CMapInfoWnd::FrameOrigin() const {
    return {m_nX - FloorScaleX(190), m_nY + ScaleY(110)};
}

// With the origin at (834, 110), the frame point (128, 0) comes out at (925, 19), the diamond's
// top corner.
GUIPoint CMapInfoWnd::FrameToScreen(float fx, float fy) const {
    // The frame is turned by -45 degrees on a screen whose y runs down: its x axis points up and right.
    const GUIPoint o = FrameOrigin();
    const float sx = static_cast<float>(o.x) + kHalfDiagonal * (fx + fy);
    const float sy = static_cast<float>(o.y) + kHalfDiagonal * (fy - fx);
    return {static_cast<int32_t>(std::lround(sx)), static_cast<int32_t>(std::lround(sy))};
}

// A point 90 pixels right of the origin at the same height gives u = v = 63.6, about the middle of
// a side of 128. One 5 right and 10 above gives v = -3.5 and is outside.
bool CMapInfoWnd::InDiamond(int32_t x, int32_t y) const {
    // The click point taken back into the turned frame; the picture's square there is what is drawn.
    const GUIPoint o = FrameOrigin();
    const float dx = static_cast<float>(x - o.x), dy = static_cast<float>(y - o.y);
    const float u = kHalfDiagonal * (dx - dy), v = kHalfDiagonal * (dx + dy);
    const float side = static_cast<float>(ScaleX(static_cast<float>(kPicture)));
    return u >= 0.0f && u < side && v >= 0.0f && v < side;
}

// The corners of the rectangle around the diamond report no hit, although they lie within the
// window's outline.
bool CMapInfoWnd::HitTest(int32_t x, int32_t y) {
    if (!m_bShow) return false;
    return m_CloseButton.HitTest(x, y) || InDiamond(x, y);
}

void CMapInfoWnd::SetMap(int16_t worldID) {
    int32_t tiles = 0, rows = 0;
    bool map = false;
    m_strPicture = GetGameData().GetMapTitle(worldID);
    if (CMapTileProp* prop = GetGameData().GetMapTileProp()) {
        map = true;
        tiles = prop->m_nTilesPerRow;
        rows = prop->m_nTileRows;
    }
    // The old texture ID is wiped first, so a world without a picture does not keep the last
    // one's; OnDraw tests the first byte to decide whether to draw.
    m_Picture.m_TexID.fill(0);
    if (!m_strPicture.empty()) m_Picture.SetTexID(m_strPicture);
    m_Picture.EnableAlpha();
    m_Picture.SetAlpha(m_fAlpha);
    m_Picture.SetUVRect(0, 0, m_Picture.m_nTexWidth > 0 ? m_Picture.m_nTexWidth : kPicture,
                        m_Picture.m_nTexHeight > 0 ? m_Picture.m_nTexHeight : kPicture);
    const int32_t side = ScaleX(static_cast<float>(kPicture));
    PlaceAt(m_Picture, 0, 0, side, side);
    // Size, grid and world ID change only when a tile prop is there; otherwise just the picture is
    // replaced.
    if (map) SetMapSize(worldID, tiles, rows);
}

// Negative counts become 0, which the drawing methods take as a map without size.
void CMapInfoWnd::SetMapSize(int16_t worldID, int32_t tilesPerRow, int32_t tileRows) {
    m_nMapSize = std::max(tilesPerRow, 0);
    m_nMapRows = std::max(tileRows, 0);
    m_nWorldID = worldID;
    BuildTileGrid();
}

// Fills a square grid with each cell's own index and turns it by 45 degrees, so that a cell then
// tells which block was moved there. The side is the tiles per row alone; the row count plays no
// part.
void CMapInfoWnd::BuildTileGrid() {
    const int32_t n = m_nMapSize;
    // A header claiming a larger map than any world has would cost its square in memory for nothing; a
    // map without size has no grid either, rather than the last map's.
    if (n <= 0 || n > kMaxGridTiles) {
        m_Grid.clear();
        return;
    }
    std::vector<int32_t> grid(static_cast<size_t>(n) * static_cast<size_t>(n));
    for (size_t c = 0; c < grid.size(); ++c) grid[c] = static_cast<int32_t>(c);
    RotateGrid(n, n, 45.0, grid);
    m_Grid = std::move(grid);
}

// Moves each source cell to its rounded target, then closes the holes that rounding leaves. With 4
// x 4 cells and 45 degrees the cell at column 3, row 2 (index 11) lands at column 3, row 3, while
// column 0, row 0 falls above the grid and is dropped.
void CMapInfoWnd::RotateGrid(int32_t columns, int32_t rows, double degrees, std::vector<int32_t>& grid) {
    if (columns <= 0 || rows <= 0 || grid.size() < static_cast<size_t>(columns) * static_cast<size_t>(rows))
        return;
    const double theta = degrees * 3.1415926535 / 180.0;
    const double c = std::cos(theta), s = std::sin(theta);
    // These offsets make the cell (columns / 2, rows / 2) map onto itself, so the turn is about
    // the centre and not about the first cell.
    const double tx = (columns / 2) * (1.0 - c) + (rows / 2) * s;
    const double ty = (rows / 2) * (1.0 - c) - (columns / 2) * s;
    const size_t cells = static_cast<size_t>(columns) * static_cast<size_t>(rows);
    std::vector<int32_t> out(cells, 0);
    std::vector<uint8_t> filled(cells, 0);
    for (int32_t i = 0; i < rows; ++i)
        for (int32_t j = 0; j < columns; ++j) {
            const double x = c * j - s * i + tx, y = s * j + c * i + ty;
            const int32_t tj = static_cast<int32_t>(x + 0.5), ti = static_cast<int32_t>(y + 0.5);
            // The sums are tested before the cast's result is trusted, because the cast cuts
            // toward zero: -0.3 would become column 0 and pull an outside cell in.
            if (x + 0.5 < 0.0 || y + 0.5 < 0.0 || tj >= columns || ti >= rows) continue;
            const size_t target = static_cast<size_t>(ti) * columns + tj;
            out[target] = grid[static_cast<size_t>(i) * columns + j];
            filled[target] = 1;
        }
    // An unfilled cell takes the mean of its left and right neighbours. At the row's first and
    // last column the one neighbour there stands for both, and a grid of a single column gets 0.
    // The separate flags are needed since 0 is also a valid index.
    for (int32_t i = 0; i < rows; ++i)
        for (int32_t j = 0; j < columns; ++j) {
            const size_t at = static_cast<size_t>(i) * columns + j;
            if (filled[at]) continue;
            const int32_t left = j > 0 ? out[at - 1] : (columns > 1 ? out[at + 1] : 0);
            const int32_t right = j + 1 < columns ? out[at + 1] : left;
            const int32_t first = j > 0 ? left : right;
            out[at] = static_cast<int32_t>((static_cast<int64_t>(first) + right) >> 1);
        }
    grid = std::move(out);
}

// A position outside the map leaves x and z as they came in. In a map 100 wide a stored 4207 gives
// column 7, row 42.
void CMapInfoWnd::LookupTileGrid(int& x, int& z) const {
    const int32_t n = m_nMapSize;
    if (n <= 0 || x < 0 || z < 0 || x >= n || z >= n) return;
    const size_t at = static_cast<size_t>(x) + static_cast<size_t>(z) * static_cast<size_t>(n);
    // The grid is empty for a map beyond kMaxGridTiles although m_nMapSize still holds its size,
    // so the range test above is not enough.
    if (at >= m_Grid.size()) return;
    const int32_t v = m_Grid[at];
    // The cell holds the index it came from, column + row x n: column and row come back in that order.
    x = v % n;
    z = v / n;
}

// World 31 has two names by block: (150, 200) gives text 697 and (100, 200) gives 698. Block (0,
// 0) counts with the first, which is also what a caller without a usable position passes.
std::string MapPlaceName(int16_t worldID, int32_t blockX, int32_t blockZ) {
    if (worldID == 31) {
        const bool town = (blockX >= 148 && blockX <= 233 && blockZ >= 165 && blockZ <= 221) ||
                          (blockX == 0 && blockZ == 0);
        return LoadTextStringCopy(town ? 697 : 698);
    }
    if (worldID == 32) return "Vunello";
    for (const MapTitle& t : kMapTitles)
        if (t.world == worldID) return LoadTextStringCopy(t.textID);
    return {};
}

// The picture's y runs down while the block's z grows upward, hence the subtraction from the side.
// At a side of 128 and 255 x 255 tiles, block (64, 32) lands at (32, 112). The added 1.0 also
// keeps the divisor above zero.
GUIPoint CMapInfoWnd::DotPoint(int32_t blockX, int32_t blockZ) const {
    const double side = ScaleX(static_cast<float>(kPicture));
    const int32_t px = SaturatingCast<int32_t>(side * blockX / (m_nMapSize + 1.0));
    const int32_t py = SaturatingSub<int32_t>(SaturatingCast<int32_t>(side),
                                              SaturatingCast<int32_t>(side * blockZ / (m_nMapRows + 1.0)));
    return {px, py};
}

void CMapInfoWnd::DrawDot(int32_t blockX, int32_t blockZ) {
    if (m_nMapSize <= 0) return;
    const GUIPoint p = DotPoint(blockX, blockZ);
    const int32_t a = FloorScaleX(2), b = ScaleX(2);
    CDrawTool().FillRect(p.x - a, p.y - a, p.x + b, p.y + b, 255, 40, 79, 255);
}

// Unlike DotPoint this uses the position itself, not its whole block, and divides by the plain
// size. Both branches of term give the same ratio: x = 6400 on 256 tiles gives 64 / 2 = 32. The
// result is cut to whole picture units before it is scaled to the screen.
GUIPoint CMapInfoWnd::MarkPoint(float x, float z) const {
    const float mx = x / 100.0f, mz = std::fabs(z / 100.0f);
    const float w = static_cast<float>(m_nMapSize), h = static_cast<float>(m_nMapRows);
    const auto term = [](float m, float size) {
        if (size == 0.0f) return 0.0f;
        return size >= 127.0f ? m / (size / 128.0f) : 128.0f * m / size;
    };
    const auto whole = [](float v) {
        return std::isfinite(v) && std::fabs(v) < 1.0e6f ? static_cast<int32_t>(v) : 0;
    };
    const int32_t px = whole(term(mx, w));
    const int32_t py = whole(128.0f - term(mz, h));
    return {ScaleX(static_cast<float>(px)), ScaleY(static_cast<float>(py))};
}

void CMapInfoWnd::DrawMemberMark(float x, float /*y*/, float z, int32_t number, const uint8_t textRGB[3],
                                 const Rgba& fill) {
    if (m_nMapSize <= 0) return;
    const GUIPoint p = MarkPoint(x, z);
    const int32_t h = ScaleX(4);
    CDrawTool().FillRect(p.x - h, p.y - h, p.x + h, p.y + h, fill[0], fill[1], fill[2], fill[3]);
    const float left = static_cast<float>(p.x - h + ScaleX(0.5f)),
                top = static_cast<float>(p.y - h + ScaleY(2.5f));
    GetDrawText().DrawStringProjected(platform::FormatText("%d", number), left, top, left, top, 0, textRGB[0],
                                      textRGB[1], textRGB[2]);
}

std::vector<GUIPoint> CMapInfoWnd::SpecialMarkPoints() const {
    std::vector<GUIPoint> points;
    // Without a size the marks have no place on the map.
    if (m_nMapSize <= 0 || m_nMapRows <= 0) return points;
    // The points stay in the picture's 128 units, with rows counted from the bottom. On a map of
    // 256 x 256 tiles the mark of world 101 at column 138, row 44 lands at (69, 106).
    for (const SpecialMark& m : kSpecialMarks)
        if (m.world == m_nWorldID)
            points.push_back({128 * m.column / m_nMapSize, 128 * (m_nMapRows - m.row) / m_nMapRows});
    return points;
}

void CMapInfoWnd::DrawSpecialMarks() {
    for (const GUIPoint& p : SpecialMarkPoints())
        CDrawTool().FillRect(p.x - 2, p.y - 2, p.x + 2, p.y + 2, 255, 225, 0, 255);
}

// Without an own avatar the block stays (0, 0) and the world still gets its name.
std::string CMapInfoWnd::CurrentMapName() {
    MapBlock block{};
    if (CAvatarEntity* me = OwnAvatarMi()) {
        const CNTVector pos = me->GetAvtPos();
        block = BlockOf(pos.x, pos.z);
    }
    return MapPlaceName(m_nWorldID, block.x, block.z);
}

void CMapInfoWnd::OnDraw() {
    if (!m_bShow) return;
    CAvatarEntity* me = OwnAvatarMi();
    if (!me) return;
    const CNTVector pos = me->GetAvtPos();
    const MapBlock block = BlockOf(pos.x, pos.z);
    // The layout is renewed first because FrameOrigin reads the m_nX and m_nY that it sets from
    // the current screen width.
    SetLayout();
    const GUIPoint o = FrameOrigin();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    // OpenGL applies the last given step first: points are turned about the frame's own origin and
    // then moved to the screen, so swapping these calls would swing the map away.
    glTranslatef(static_cast<float>(o.x), static_cast<float>(o.y), 0.0f);
    glRotatef(-45.0f, 0.0f, 0.0f, 1.0f);
    glTranslatef(0.5f, 0.5f, 0.0f);
    // A world without a picture shows only the frame.
    if (m_Picture.m_TexID[0] != 0) {
        if (BlendMi())
            m_Picture.DrawAlpha();
        else
            m_Picture.Draw();
    }
    m_Frame.Draw();
    // Together with the half pixel above this shifts the marks by (-2, -2) against picture and
    // frame.
    glTranslatef(-2.5f, -2.5f, 0.0f);
    DrawSpecialMarks();
    m_Main.Families().Party().DrawMiniMapMarks(*this);
    m_Main.Families().PkInterface().DrawMinimapMarks(*this);
    // The own dot comes last so that the other marks cannot cover it.
    DrawDot(block.x, block.z);
    glPopMatrix();
    m_Coord.SetText(platform::FormatText("[%3d,%3d]", block.x, block.z));
    m_Name.SetText(MapPlaceName(m_nWorldID, block.x, block.z));
    m_Coord.DrawText(1);
    m_Name.DrawText(1);
    const GUIState& state = GetGUIHost().State();
    m_CloseButton.Update(state.mouseX, state.mouseY);
}
