#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "client/base/rgba.h"
#include "client/gui/button.h"
#include "client/gui/game_window.h"
#include "client/gui/gui_window.h"
#include "client/gui/static_text.h"
#include "client/gui/window_base.h"
#include "client/gui/window_record.h"
#include "client/session/character_windows.h"
#include "client/windows/character/minimap_canvas.h"

class GUI_MainGame;

/// A world position in map blocks of 100 units; z runs negative on the map, so its block is the magnitude.
struct MapBlock {
    int32_t x = 0;
    int32_t z = 0;
};
MapBlock BlockOf(float x, float z);

/// The minimap (9) in the top-right corner: the world's picture turned into a diamond, the own dot, the fixed
/// markers of three worlds, the party members' numbered marks, the world's name and the own block position.
/// It also keeps the map's block grid, which turns a block position into the block it was rotated from.
class CMapInfoWnd : public CGameWindowBase, public IMapInfoWnd, public IMinimapCanvas {
public:
    static constexpr WindowRecord kWindowRecord{.id = WINDOW_MAPINFO,
                                                .passes = gui_passes::All.NoPress().NoRightClick(),
                                                .family = WindowFamily::MapInfo};
    /// The largest map side the block grid is built for; a larger header builds no grid.
    static constexpr int32_t kMaxGridTiles = 1024;
    static constexpr int32_t kPicture = 128;

    explicit CMapInfoWnd(GUI_MainGame& main);
    ~CMapInfoWnd() override;

    // CGameWindow.
    void Create() override;
    void UpdateLayout(bool) override { Create(); }
    void Open() override { Show(); }
    bool Close(bool keep) override;
    void OnDraw() override;
    bool HitTest(int32_t x, int32_t y) override;
    void OnLButtonUp(int32_t x, int32_t y) override { LButtonUp(x, y); }

    // IMapInfoWnd.
    void SetMap(int16_t worldID) override;
    void LookupTileGrid(int& x, int& z) const override;

    void Show();
    void SetLayout();
    /// True when the close button took the click.
    bool LButtonUp(int32_t x, int32_t y);
    /// The map as the loaded world gives it: its tiles per row and its tile rows (0 for none).
    void SetMapSize(int16_t worldID, int32_t tilesPerRow, int32_t tileRows);
    /// The name the minimap gives the own avatar's place: its world at its block.
    std::string CurrentMapName() override;

    // Drawn inside the turned map frame of OnDraw.
    void DrawDot(int32_t blockX, int32_t blockZ);
    void DrawMemberMark(float x, float y, float z, int32_t number, const uint8_t textRGB[3],
                        const Rgba& fill) override;
    void DrawSpecialMarks();

    /// Where the dot of a block lands in the turned frame (before the frame's (-2, -2) step).
    GUIPoint DotPoint(int32_t blockX, int32_t blockZ) const;
    /// Where a member mark's centre lands in the turned frame, scaled.
    GUIPoint MarkPoint(float x, float z) const;
    /// The special markers of the shown world, in the turned frame.
    std::vector<GUIPoint> SpecialMarkPoints() const;
    /// The screen point onto which a point of the turned frame is drawn.
    GUIPoint FrameToScreen(float fx, float fy) const;

    void BuildTileGrid();
    /// Turns a grid of columns x rows cells by the angle about its centre, in place.
    static void RotateGrid(int32_t columns, int32_t rows, double degrees, std::vector<int32_t>& grid);
    void FreeMapImage() { m_Grid.clear(); }

    int32_t MapSize() const { return m_nMapSize; }
    int32_t MapRows() const { return m_nMapRows; }
    int16_t WorldID() const override { return m_nWorldID; }
    const std::vector<int32_t>& Grid() const { return m_Grid; }
    const std::string& PictureName() const { return m_strPicture; }
    int32_t X() const { return m_nX; }
    int32_t Y() const { return m_nY; }
    const std::string& NameText() const { return m_Name.m_strText; }
    const std::string& CoordText() const { return m_Coord.m_strText; }

    CLogInButton m_CloseButton;

private:
    /// The turned frame's origin on the screen.
    GUIPoint FrameOrigin() const;
    bool InDiamond(int32_t x, int32_t y) const;

    GUI_MainGame& m_Main;
    int32_t m_nMapSize = 0;
    int32_t m_nMapRows = 0;
    int16_t m_nWorldID = 0;
    std::vector<int32_t> m_Grid;
    float m_fAlpha = 0.7f;
    std::string m_strPicture;
    CGUIWindow m_Picture;
    CGUIWindow m_Frame;
    CStaticText m_Name;
    CStaticText m_Coord;
};
