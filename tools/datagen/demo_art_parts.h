#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/datagen/demo_canvas.h"
#include "tools/datagen/demo_data_set.h"

// The pieces the demo set's interface pictures share, and the pictures of the windows drawn with text
// (demo_window_art.cpp), which the interface art adds to the set.
namespace datagen {

/// The interface's palette: the frames' gold, its paler light and the windows' writing.
inline constexpr Rgba kGold{kFrameGold.r, kFrameGold.g, kFrameGold.b, 255};
inline constexpr Rgba kPaleGold{236, 210, 140, 255};
inline constexpr Rgba kInk{240, 236, 224, 255};
/// The cells of the item grids the windows draw on their pictures (the bag, the store): an edge around a
/// dark well.
inline constexpr Rgba kGridCellEdge{70, 64, 52, 255};
inline constexpr Rgba kGridCellWell{18, 20, 30, 255};

/// An SHD01 texture container of the frames.
std::string Shd(const std::vector<std::string>& frames);
/// A translucent dark window with a gold edge and a light line under its top edge.
Canvas WindowFrame(int w, int h);
/// A window drawn as WindowFrame at four times its size (w x h) into the top-left of a larger sheet, which
/// the window cuts it from; the rest of the sheet is clear.
Canvas WindowSheet(int sheetW, int sheetH, int w, int h);
/// A framed panel drawn into a region of a larger sheet, filled opaque so a screen's panel shows the same
/// colour over any background.
void PanelAt(Canvas& c, int x, int y, int w, int h, DemoColour fill = kPanelFill);
/// A button face in one of its three looks (normal, under the pointer, pressed) drawn into a sheet.
void ButtonAt(Canvas& c, int x, int y, int w, int h, int look);

/// The tool bar's buttons and slots, the gauge frame and the character page.
void AddToolBarArt(DataSet& set);
/// The help window's two pictures.
void AddHelpArt(DataSet& set);
/// The options window's sheets.
void AddOptionArt(DataSet& set);
/// The bag's two sheets.
void AddBagArt(DataSet& set);
/// The login panel's sheet.
Canvas LoginSheet();
/// The avatar screen's pictures (backdrops, title bars, the name window's sheet, the nations' pictures and
/// garb, the grove's bamboo) and the front-end background's swinging branch.
void AddSelectScreenArt(DataSet& set);

// The pictures with marks of demo_mark_art.cpp.

/// The avatar actions menu's buttons and title frame.
void AddAvatarActionsArt(DataSet& set);
/// The weapon tabs of the skill book and the weapon list's icons.
void AddWeaponIconArt(DataSet& set);
/// The inventory's warehouse button.
void AddWarehouseButtonArt(DataSet& set);
/// The buff strip's icons.
void AddBuffIconArt(DataSet& set);
/// The NPCs' portraits, as DemoNpcPortraits names them.
void AddNpcPortraitArt(DataSet& set);
/// The shared title strip, the guild creation's back and body, and the name and number boxes' sheets.
void AddBoxPiecesArt(DataSet& set);
/// The warehouse's pieces on its sheets: the tab numbers' looks, the money button's looks, the grid's cells
/// on its back and the tab arrows.
void DrawWarehouseTabNumbers(Canvas& sheet);
void DrawWarehouseMoneyButton(Canvas& sheet);
void DrawWarehouseGrid(Canvas& back);
void DrawTabArrows(Canvas& sheet);

/// An NPC's portrait: the picture its template names and the colour it wears.
struct NpcPortrait {
    int16_t npcID;
    std::string picture;
    Rgba clothes;
};
const std::vector<NpcPortrait>& DemoNpcPortraits();

}  // namespace datagen
