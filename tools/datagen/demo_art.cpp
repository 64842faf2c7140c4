// The demo set's pictures and sounds, drawn and synthesised here: window frames, buttons, icons, cursors,
// loading pictures, terrain textures, effect sounds and music.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/datagen/demo_art_parts.h"
#include "tools/datagen/demo_canvas.h"
#include "tools/datagen/demo_data_set.h"
#include "tools/datagen/demo_ids.h"
#include "tools/fixtures/pack_writer.h"
#include "tools/fixtures/shd_writer.h"
#include "tools/fixtures/sound_writer.h"

namespace datagen {

namespace {

constexpr Rgba kButtonEdgeRgba{kButtonEdge.r, kButtonEdge.g, kButtonEdge.b, 255};

}  // namespace

std::string Shd(const std::vector<std::string>& frames) {
    return fixtures::WriteShd("SHD01", frames);
}

Canvas WindowFrame(int w, int h) {
    Canvas c(w, h, {24, 28, 44, 200});
    c.Border(3, {178, 150, 92, 255});
    c.Rect(3, 3, w - 3, 5, {236, 210, 140, 255});
    return c;
}

Canvas WindowSheet(int sheetW, int sheetH, int w, int h) {
    Canvas c(sheetW, sheetH);
    c.Rect(0, 0, w, h, {24, 28, 44, 200});
    c.Outline(0, 0, w, h, 12, {178, 150, 92, 255});
    c.Rect(12, 12, w - 12, 20, {236, 210, 140, 255});
    return c;
}

void PanelAt(Canvas& c, int x, int y, int w, int h, DemoColour fill) {
    c.Rect(x, y, x + w, y + h, {178, 150, 92, 255});
    c.Rect(x + 3, y + 3, x + w - 3, y + h - 3, {fill.r, fill.g, fill.b, 255});
    c.Rect(x + 3, y + 3, x + w - 3, y + 6, {236, 210, 140, 255});
}

void ButtonAt(Canvas& c, int x, int y, int w, int h, int look) {
    static const Rgba kFace[3] = {{62, 84, 128, 255}, {86, 116, 170, 255}, {40, 54, 86, 255}};
    const int edge = std::max(2, h / 12);
    c.Rect(x, y, x + w, y + h, look == 2 ? Rgba{20, 24, 36, 255} : kButtonEdgeRgba);
    c.Rect(x + edge, y + edge, x + w - edge, y + h - edge, kFace[look]);
}

namespace {

Canvas Button(int look) {
    static const Rgba kFace[3] = {{62, 84, 128, 255}, {86, 116, 170, 255}, {40, 54, 86, 255}};
    Canvas c(96, 24, kFace[look]);
    c.Border(2, look == 2 ? Rgba{20, 24, 36, 255} : kButtonEdgeRgba);
    return c;
}

Canvas Icon(int kind) {
    Canvas c(32, 32, {36, 36, 40, 255});
    c.Border(1, {120, 120, 130, 255});
    switch (kind) {
        case 0:  // sword
            c.Triangle(6, 26, 24, 4, 28, 8, {210, 214, 224, 255});
            c.Rect(6, 22, 12, 28, {140, 96, 40, 255});
            break;
        case 1:  // shield
            c.Disc(16, 15, 11, {150, 40, 36, 255});
            c.Disc(16, 15, 4, {230, 200, 90, 255});
            break;
        case 2:  // potion
            c.Disc(16, 19, 9, {200, 30, 60, 255});
            c.Rect(13, 5, 19, 11, {180, 180, 190, 255});
            break;
        case 3:  // costume
            c.Triangle(6, 28, 26, 28, 16, 6, {70, 140, 90, 255});
            break;
        case 5:  // the second skill: a cyan disc, told apart from the first's yellow
            c.Disc(16, 16, 12, {60, 200, 250, 255});
            c.Rect(14, 6, 18, 26, {230, 250, 255, 255});
            break;
        case 6:  // scroll
            c.Rect(7, 8, 25, 24, {226, 208, 150, 255});
            c.Rect(5, 6, 9, 26, {150, 110, 60, 255});
            c.Rect(23, 6, 27, 26, {150, 110, 60, 255});
            break;
        case 7:  // ring
            c.Disc(16, 16, 10, {214, 140, 60, 255});
            c.Disc(16, 16, 6, {36, 36, 40, 255});
            break;
        case 8:  // iron ore: a dark lump with rust
            c.Disc(16, 17, 10, {96, 92, 100, 255});
            c.Disc(13, 14, 5, {170, 90, 50, 255});
            break;
        case 9:  // lucky clover: four green leaves
            for (const auto& [x, y] : {std::pair{11, 11}, {21, 11}, {11, 21}, {21, 21}})
                c.Disc(static_cast<float>(x), static_cast<float>(y), 6, {60, 190, 80, 255});
            break;
        case 10:  // festival sack: tan with a red tie
            c.Disc(16, 19, 10, {196, 160, 100, 255});
            c.Rect(12, 6, 20, 10, {190, 50, 60, 255});
            break;
        case 11:  // old key: a brass bow and bit
            c.Disc(10, 16, 6, {200, 170, 60, 255});
            c.Disc(10, 16, 2, {36, 36, 40, 255});
            c.Rect(15, 15, 28, 18, {200, 170, 60, 255});
            c.Rect(24, 18, 27, 23, {200, 170, 60, 255});
            break;
        case 12:  // tempered sword: a golden blade
            c.Triangle(6, 26, 24, 4, 28, 8, {240, 200, 70, 255});
            c.Rect(6, 22, 12, 28, {120, 60, 30, 255});
            break;
        case 13:  // scroll of renaming: parchment with a blue seal
            c.Rect(7, 8, 25, 24, {226, 208, 150, 255});
            c.Disc(16, 16, 5, {50, 80, 200, 255});
            break;
        case 14:  // the chieftain's blessing: a plum star
            c.Disc(16, 16, 12, {170, 60, 150, 255});
            c.Disc(16, 16, 5, {250, 230, 250, 255});
            break;
        case 15:  // mana draught: the potion's flask in blue
            c.Disc(16, 19, 9, {40, 90, 220, 255});
            c.Rect(13, 5, 19, 11, {180, 180, 190, 255});
            break;
        case 16:  // quick stab: a short silver blade on a dark red ground
            c.Disc(16, 16, 12, {110, 30, 40, 255});
            c.Triangle(9, 23, 22, 8, 24, 11, {220, 224, 232, 255});
            c.Rect(7, 21, 12, 26, {120, 80, 40, 255});
            break;
        case 17:  // dart volley: three darts side by side
            for (const int x : {8, 15, 22})
                c.Triangle(static_cast<float>(x - 3), 25, static_cast<float>(x + 3), 25,
                           static_cast<float>(x), 6, {200, 200, 210, 255});
            c.Rect(4, 24, 28, 27, {150, 100, 60, 255});
            break;
        case 18:  // lullaby: a violet note
            c.Disc(12, 22, 5, {170, 110, 230, 255});
            c.Rect(15, 6, 18, 22, {170, 110, 230, 255});
            c.Rect(15, 6, 25, 9, {170, 110, 230, 255});
            break;
        case 19:  // second wind: a green ring of breath
            c.Disc(16, 16, 11, {70, 190, 120, 255});
            c.Disc(18, 14, 6, {36, 36, 40, 255});
            break;
        case 20:  // iron skin: a grey plate with rivets
            c.Rect(7, 7, 25, 25, {150, 155, 165, 255});
            for (const auto& [x, y] : {std::pair{10, 10}, {22, 10}, {10, 22}, {22, 22}})
                c.Disc(static_cast<float>(x), static_cast<float>(y), 2, {70, 72, 80, 255});
            break;
        default:  // skill
            c.Disc(16, 16, 12, {250, 200, 60, 255});
            c.Triangle(10, 24, 22, 8, 18, 26, {255, 250, 220, 255});
            break;
    }
    return c;
}

Canvas Cursor(int kind) {
    Canvas c(32, 32);
    if (kind == 0) {  // arrow
        c.Triangle(1, 1, 1, 22, 16, 16, {20, 20, 20, 255});
        c.Triangle(3, 5, 3, 18, 12, 15, {250, 250, 250, 255});
    } else if (kind == 1) {  // attack
        c.Triangle(2, 2, 26, 22, 22, 26, {230, 230, 240, 255});
        c.Rect(20, 20, 30, 30, {120, 60, 20, 255});
    } else {  // talk
        c.Disc(16, 14, 12, {250, 250, 240, 255});
        c.Triangle(8, 22, 14, 24, 6, 31, {250, 250, 240, 255});
    }
    return c;
}

/// A loading picture: sky, two rows of hills and a sun; variant shifts colours and the sun.
Canvas LoadingPicture(int variant) {
    Canvas c(256, 128);
    c.Gradient({static_cast<uint8_t>(60 + 30 * variant), 110, 190, 255}, {240, 200, 150, 255});
    c.Disc(60.0f + 40.0f * static_cast<float>(variant), 36, 14, {255, 236, 170, 255});
    c.Triangle(-40, 128, 90, 60, 220, 128, {70, 110, 80, 255});
    c.Triangle(80, 128, 200, 70, 320, 128, {50, 90, 64, 255});
    c.Rect(0, 112, 256, 128, {40, 70, 50, 255});
    return c;
}

/// A tree layer of the background: a trunk and a crown on a clear canvas.
Canvas TreeLayer(Rgba crown) {
    Canvas c(128, 128);
    c.Rect(58, 70, 70, 128, {90, 60, 36, 255});
    c.Disc(64, 52, 40, crown);
    return c;
}

/// Ten digits as blocks of dots, 16 x 16 each, in one strip.
/// One digit as seven segments, a frame of the hit numbers' pictures: the client draws digit d from frame
/// d.
Canvas Digit(int d, Rgba colour) {
    static const char* const kSegments[10] = {"abcdef", "bc",     "abdeg", "abcdg",   "bcfg",
                                              "acdfg",  "acdefg", "abc",   "abcdefg", "abcdfg"};
    // Segments a to g: top, upper right, lower right, bottom, lower left, upper left, middle.
    static const int kRects[7][4] = {{4, 1, 12, 3}, {11, 2, 13, 8}, {11, 8, 13, 14}, {4, 13, 12, 15},
                                     {3, 8, 5, 14}, {3, 2, 5, 8},   {4, 7, 12, 9}};
    Canvas c(16, 16);
    for (const char* s = kSegments[d]; *s; ++s) {
        const int* r = kRects[*s - 'a'];
        c.Rect(r[0], r[1], r[2], r[3], colour);
    }
    return c;
}

std::string DigitFrames(Rgba colour) {
    std::vector<std::string> frames;
    for (int d = 0; d < 10; ++d) frames.push_back(Digit(d, colour).Png());
    return Shd(frames);
}

/// The sign before a hit number: a plus (frame 0) and a minus (frame 1).
std::string SignFrames(Rgba colour) {
    Canvas plus(32, 16), minus(32, 16);
    plus.Rect(10, 7, 22, 9, colour);
    plus.Rect(15, 2, 17, 14, colour);
    minus.Rect(10, 7, 22, 9, colour);
    return Shd({plus.Png(), minus.Png()});
}

/// The server selection's sheet: the panel on the left, the group buttons' three looks on the right.
Canvas ServerWindowSheet() {
    Canvas c(2048, 1024);
    PanelAt(c, 4, 4, 648, 956);
    for (int look = 0; look < 3; ++look) ButtonAt(c, 656, look == 2 ? 268 : look * 128, 512, 128, look);
    return c;
}

/// The channel list's sheet: its panel, the channel buttons and the highlight of the row under the pointer.
Canvas ServerMenuSheet() {
    Canvas c(1024, 1024);
    PanelAt(c, 0, 0, 576, 928);
    for (int look = 0; look < 3; ++look) ButtonAt(c, 576, look * 72, 284, 72, look);
    c.Rect(576, 288, 884, 384, {255, 230, 150, 110});
    return c;
}

/// The exit window's sheet: the frame and the row buttons' looks below it.
Canvas ExitWindowSheet() {
    Canvas c(512, 1024);
    PanelAt(c, 0, 0, 456, 660);
    for (int row = 0; row < 6; ++row) ButtonAt(c, 24, 24 + row * 128, 408, 100, 0);
    ButtonAt(c, 0, 660, 408, 100, 1);
    ButtonAt(c, 0, 760, 408, 100, 2);
    return c;
}

/// The message boxes' sheet: the frame's top, middle and bottom pieces, the buttons' three looks and the
/// background strip of short notices, at the pixel places the boxes cut them from.
Canvas MessageBoxSheet() {
    Canvas c(2048, 2048);
    const Rgba edge{178, 150, 92, 255};
    const Rgba fill{kMessageBoxFill.r, kMessageBoxFill.g, kMessageBoxFill.b, 255};
    c.Rect(0, 0, 1016, 552, edge);
    c.Rect(12, 12, 1004, 540, fill);
    for (int look = 0; look < 3; ++look) ButtonAt(c, look * 308, 1120, 308, 80, look);
    c.Rect(0, 1300, 1284, 1548, edge);
    c.Rect(12, 1312, 1272, 1536, fill);
    return c;
}

/// A small square button in its three looks stacked (normal, over, pressed), with a mark on it.
Canvas MarkedButtons(int w, int h, Rgba mark) {
    Canvas c(256, 256);
    for (int look = 0; look < 3; ++look) {
        ButtonAt(c, 0, look * h, w, h, look);
        c.Rect(w / 3, look * h + h / 3, w - w / 3, look * h + h - h / 3, mark);
    }
    return c;
}

/// The chat and system message sheet, one picture the in-game lists cut their pieces from at these pixel
/// places: the message list's scroll buttons (up, down; the same look when pressed) and its scroll knob.
/// Drawn at four times the size they show at.
/// The chat box's own pieces beside the message list's: the header under the tabs, the input row and an
/// input box's back, the scroll track, the resize handle, the tabs, the close, tab-bar and Send buttons.
void AddChatBoxPieces(Canvas& c) {
    const Rgba edge{120, 96, 70, 255};
    c.Rect(0, 0, 512, 20, {58, 44, 34, 255});
    c.Rect(0, 18, 512, 20, edge);
    c.Rect(0, 24, 512, 48, {46, 36, 30, 255});
    c.Rect(0, 24, 512, 25, edge);
    c.Rect(0, 52, 256, 68, {18, 16, 14, 255});
    c.Rect(1440, 0, 1451, 128, {40, 34, 30, 255});
    c.Rect(1456, 0, 1472, 16, {90, 74, 56, 255});
    for (int i = 0; i < 3; ++i) c.Triangle(1470.0f - 4 * i, 2.0f, 1470.0f, 2.0f + 4 * i, 1470.0f, 2.0f, edge);
    // Tabs, then the close, tab-bar and Send buttons, each in its normal, over and pressed look.
    for (int look = 0; look < 3; ++look) {
        ButtonAt(c, look * 48, 72, 47, 20, look);
        ButtonAt(c, 144 + look * 16, 72, 16, 16, look);
        c.Rect(148 + look * 16, 79, 156 + look * 16, 81, {230, 210, 160, 255});
        ButtonAt(c, 192 + look * 14, 72, 14, 20, look);
        c.Triangle(196.0f + look * 14, 77.0f, 196.0f + look * 14, 87.0f, 202.0f + look * 14, 82.0f,
                   {230, 210, 160, 255});
        ButtonAt(c, 234 + look * 14, 72, 14, 20, look);
        c.Triangle(244.0f + look * 14, 77.0f, 244.0f + look * 14, 87.0f, 238.0f + look * 14, 82.0f,
                   {230, 210, 160, 255});
        ButtonAt(c, 280 + look * 44, 72, 44, 20, look);
    }
}

Canvas ChatTotalSheet() {
    Canvas c(2048, 256);
    const Rgba arrow{236, 210, 140, 255};
    ButtonAt(c, 1392, 0, 44, 88, 0);
    c.Triangle(1414.0f, 28.0f, 1402.0f, 60.0f, 1426.0f, 60.0f, arrow);
    ButtonAt(c, 1392, 100, 44, 88, 0);
    c.Triangle(1414.0f, 160.0f, 1402.0f, 128.0f, 1426.0f, 128.0f, arrow);
    c.Rect(1400, 192, 1428, 196, {200, 190, 150, 255});
    AddChatBoxPieces(c);
    return c;
}

/// A quarter of the avatar selection's backdrop: a dusk sky over a hall floor.
Canvas Terrain(Rgba base, uint32_t seed) {
    Canvas c(64, 64, base);
    c.Noise(seed, 18);
    return c;
}

}  // namespace

/// The skill book's title, cell backs and page tabs (the weapon list's icons), and the skill bar's cell
/// backs.
static void AddSkillBookArt(DataSet& set) {
    set["Interface/skill_list.shd"] = Shd({WindowFrame(256, 32).Png()});
    set["Interface/skill_slot_back.shd"] = Shd({[] {
        Canvas back(32, 32, {30, 34, 60, 255});
        back.Border(1, {90, 96, 130, 255});
        return back.Png();
    }()});
    AddWeaponIconArt(set);
}

/// One of the inventory's two weapon arrows below the frame's cut, 12 x 12 at full size: its pressed look
/// at (12, 368) and its normal look, which also shows under the pointer, at (24, 368); an arrowhead on a
/// small framed face, pointing left or right.
static void DrawWeaponArrow(Canvas& sheet, bool left) {
    for (const bool pressed : {true, false}) {
        const int x = pressed ? 12 : 24;
        sheet.Rect(x, 368, x + 12, 380, {200, 170, 100, 255});
        sheet.Rect(x + 1, 369, x + 11, 379, pressed ? Rgba{24, 20, 16, 255} : Rgba{62, 48, 34, 255});
        // A pressed arrow sinks by half a pixel.
        const float sink = pressed ? 0.5f : 0.0f;
        const float tip = static_cast<float>(x) + (left ? 2.5f : 9.5f) + sink;
        const float back = static_cast<float>(x) + (left ? 8.5f : 3.5f) + sink;
        sheet.Triangle(back, 370.5f + sink, back, 377.5f + sink, tip, 374.0f + sink, {244, 220, 150, 255});
    }
}

/// The inventory's frame, weapon arrows and warehouse button; the warehouse's frame, money button, tab
/// numbers and money box.
static void AddInventoryArt(DataSet& set) {
    // The arrow right of the weapon's name comes from the frame's own sheet, the one left of it from a
    // sheet of its own.
    set["Interface/inventorybackimg_cash1.shd"] = Shd({[] {
        Canvas sheet = WindowFrame(256, 512);
        DrawWeaponArrow(sheet, false);
        return sheet.Png();
    }()});
    set["Interface/inventorybackimg_cash2.shd"] = Shd({WindowFrame(256, 512).Png()});
    set["Interface/InventoryBackImg1.shd"] = Shd({[] {
        Canvas sheet(64, 512, {0, 0, 0, 0});
        DrawWeaponArrow(sheet, true);
        return sheet.Png();
    }()});
    AddWarehouseButtonArt(set);
    set["Interface/warehouse01.shd"] = Shd({[] {
        Canvas sheet = WindowFrame(1024, 2048);
        DrawWarehouseGrid(sheet);
        DrawWarehouseMoneyButton(sheet);
        return sheet.Png();
    }()});
    set["Interface/warehouse02.shd"] = Shd({WindowFrame(1024, 2048).Png()});
    set["Interface/whnumbers.shd"] = Shd({[] {
        Canvas sheet(4096, 512, {0, 0, 0, 0});
        DrawWarehouseTabNumbers(sheet);
        return sheet.Png();
    }()});
    set["Interface/warehouse_money01.shd"] = Shd({WindowFrame(1024, 512).Png()});
    set["Interface/warehouse_money02.shd"] = Shd({[] {
        Canvas sheet = WindowFrame(1024, 512);
        sheet.Rect(324, 260, 632, 340, {62, 84, 128, 255});
        sheet.Rect(0, 392, 308, 472, {86, 116, 170, 255});
        sheet.Rect(308, 392, 616, 472, {40, 54, 86, 255});
        return sheet.Png();
    }()});
    // The warehouse's tab arrows sit on the upgrade window's sheet.
    set["Interface/itemupgrade01.shd"] = Shd({[] {
        Canvas sheet(256, 2048, {0, 0, 0, 0});
        DrawTabArrows(sheet);
        return sheet.Png();
    }()});
}

/// The barter window: its back with the two offer halves, the frame over it, and the Ready and Agree
/// buttons' three looks side by side low on their sheet.
static void AddBarterArt(DataSet& set) {
    set["Interface/trade.shd"] = Shd({[] {
        Canvas sheet = WindowFrame(1024, 2048);
        sheet.Rect(40, 240, 860, 780, {44, 52, 80, 255});
        sheet.Rect(40, 1240, 860, 1790, {60, 48, 44, 255});
        return sheet.Png();
    }()});
    set["Interface/trade2.shd"] = Shd({WindowFrame(1024, 2048).Png()});
    set["Interface/vs.shd"] = Shd({[] {
        Canvas sheet(512, 2048, {0, 0, 0, 0});
        sheet.Rect(0, 1648, 156, 1728, {62, 84, 128, 255});
        sheet.Rect(156, 1648, 312, 1728, {86, 116, 170, 255});
        sheet.Rect(312, 1648, 468, 1728, {40, 54, 86, 255});
        return sheet.Png();
    }()});
}

/// A four-cornered shape, its corners in order round it.
static void Quad(Canvas& c, const std::array<std::pair<float, float>, 4>& p, Rgba colour) {
    c.Triangle(p[0].first, p[0].second, p[1].first, p[1].second, p[2].first, p[2].second, colour);
    c.Triangle(p[0].first, p[0].second, p[2].first, p[2].second, p[3].first, p[3].second, colour);
}

/// The repair tool's three pictures side by side, 256 x 256 each: a hammer swinging down onto the point the
/// pointer clicks. The tool is drawn 64 x 64 from 28 pixels up and left of the pointer, and the item's
/// tooltip opens from 10 pixels below it: the hammer lies wholly above that, its head striking at the
/// pointer from the upper left (the picture's (112, 112)), its handle reaching up and left.
static Canvas RepairHammerSheet() {
    Canvas sheet(1024, 256, {0, 0, 0, 0});
    constexpr float kPi = 3.14159265f;
    for (int n = 0; n < 3; ++n) {
        const float left = 256.0f * static_cast<float>(n);
        // The swing: the handle leans from 60 degrees above the level to 30.
        const float a = (60.0f - 15.0f * static_cast<float>(n)) * kPi / 180.0f;
        const float ux = -std::cos(a), uy = -std::sin(a);  // from the head up the handle
        const float px = -uy, py = ux;                     // across the handle
        const float hx = left + 100.0f, hy = 100.0f;       // the head's middle, just up-left of the pointer
        const auto at = [&](float along, float across) {
            return std::pair{hx + ux * along + px * across, hy + uy * along + py * across};
        };
        Quad(sheet, {at(10, -7), at(110, -7), at(110, 7), at(10, 7)}, {150, 100, 60, 255});
        Quad(sheet, {at(-14, -34), at(14, -34), at(14, 34), at(-14, 34)}, {200, 200, 210, 255});
        Quad(sheet, {at(-14, -34), at(-6, -34), at(-6, 34), at(-14, 34)}, {240, 240, 250, 255});
    }
    return sheet;
}

/// The refine window's frames in both modes (its arrows share the warehouse's sheet) and the portrait the
/// NPCs show, the treasure window's frame, and the repair tool's three turning pictures side
/// by side.
static void AddRefineAndRepairArt(DataSet& set) {
    for (const char* name : {"itemupgrade02", "itemupgrade01_a", "itemupgrade02_a", "treasure01"})
        set["Interface/" + std::string(name) + ".shd"] = Shd({WindowFrame(1024, 2048).Png()});
    // The chieftain's treasure door shows its chest: a brown box with a gold band and lock.
    set["Interface/treasure_chest.shd"] = Shd({[] {
        Canvas chest(128, 256, {30, 26, 24, 255});
        chest.Rect(10, 90, 118, 200, {120, 72, 36, 255});
        chest.Rect(10, 130, 118, 142, {214, 176, 64, 255});
        chest.Rect(56, 136, 72, 160, {214, 176, 64, 255});
        return chest.Png();
    }()});
    // The NPC window shows the whole picture: a figure standing at the left beside a counter. The windows
    // beside an NPC's words cut the top-left 69 x 72 from it: head and shoulders, whole.
    set["Interface/npc1000.shd"] = Shd({[] {
        Canvas portrait(128, 128, {60, 50, 40, 255});
        portrait.Rect(23, 10, 47, 40, {210, 170, 130, 255});
        portrait.Rect(29, 40, 41, 46, {210, 170, 130, 255});
        portrait.Rect(8, 42, 62, 128, {90, 70, 120, 255});
        portrait.Rect(70, 84, 128, 96, {120, 80, 44, 255});
        portrait.Rect(76, 96, 84, 128, {100, 66, 36, 255});
        portrait.Rect(114, 96, 122, 128, {100, 66, 36, 255});
        portrait.Rect(88, 74, 100, 84, {200, 60, 60, 255});
        return portrait.Png();
    }()});
    set["Interface/itemrepair_tool.shd"] = Shd({RepairHammerSheet().Png()});
}

/// The store's page arrows, 60 x 68 each: the previous page's (it stands at the top of the goods) pointing
/// up, normal at (192, 1556) and under the pointer or pressed at (0, 1556); the next page's (at the bottom)
/// pointing down, normal at (124, 1556) and under the pointer or pressed at (60, 1556).
static void DrawStorePageArrows(Canvas& sheet) {
    for (const int x : {0, 60, 124, 192}) {
        const bool up = x == 0 || x == 192, lit = x < 124;
        sheet.Rect(x, 1556, x + 60, 1624, kGold);
        sheet.Rect(x + 4, 1560, x + 56, 1620, lit ? Rgba{86, 116, 170, 255} : Rgba{40, 54, 86, 255});
        const float l = static_cast<float>(x) + 12, r = static_cast<float>(x) + 48, mid = (l + r) / 2;
        if (up)
            sheet.Triangle(l, 1606, r, 1606, mid, 1574, kPaleGold);
        else
            sheet.Triangle(l, 1574, r, 1574, mid, 1606, kPaleGold);
    }
}

/// The store's goods: 6 x 8 cells of 33 pixels from (19, 72) of the window, at four times the size.
static void DrawStoreGrid(Canvas& sheet) {
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 6; ++col) {
            const int x = 4 * (19 + 33 * col), y = 4 * (72 + 33 * row);
            sheet.Rect(x, y, x + 132, y + 132, kGridCellEdge);
            sheet.Rect(x + 4, y + 4, x + 128, y + 128, kGridCellWell);
        }
}

/// The NPC store: its back sheet (the window cuts its top-left 1016 x 1424) with the goods' cells, the tab
/// button's looks and the page arrows below the cut, and its frame, which carries the cells too (drawn over
/// the back with the interface's blending).
static void AddStoreArt(DataSet& set) {
    constexpr int kCutW = 1016, kCutH = 1424;
    set["Interface/store01.shd"] = Shd({[] {
        Canvas sheet = WindowSheet(1024, 2048, kCutW, kCutH);
        DrawStoreGrid(sheet);
        DrawStorePageArrows(sheet);
        // Tab buttons: normal at (0, 1784), over and pressed at (0, 1684).
        sheet.Rect(0, 1684, 208, 1772, {86, 116, 170, 255});
        sheet.Rect(0, 1784, 208, 1872, {62, 84, 128, 255});
        return sheet.Png();
    }()});
    set["Interface/store02.shd"] = Shd({[] {
        Canvas frame = WindowSheet(1024, 2048, kCutW, kCutH);
        DrawStoreGrid(frame);
        return frame.Png();
    }()});
}

/// The vending stands, visited and own: the frame in the sheet's top 900 x 860 with the own stand's name
/// button where the window shows it, the visited stand's name plate below the frame and the name button's
/// over and pressed looks under that; and the back.
static void AddVisitedStandArt(DataSet& set) {
    set["Interface/private_store1.shd"] = Shd({[] {
        Canvas sheet(1024, 2048, {0, 0, 0, 0});
        const Rgba edge{178, 150, 92, 255};
        sheet.Rect(0, 0, 900, 860, {24, 28, 44, 200});
        sheet.Rect(0, 0, 900, 12, edge);
        sheet.Rect(0, 848, 900, 860, edge);
        sheet.Rect(0, 0, 12, 860, edge);
        sheet.Rect(888, 0, 900, 860, edge);
        sheet.Rect(76, 876, 872, 960, {70, 60, 40, 255});
        sheet.Rect(716, 144, 848, 224, {62, 84, 128, 255});
        sheet.Rect(0, 1072, 132, 1152, {86, 116, 170, 255});
        sheet.Rect(0, 1152, 132, 1232, {40, 54, 86, 255});
        return sheet.Png();
    }()});
    set["Interface/private_store2.shd"] = Shd({WindowFrame(1024, 1024).Png()});
}

/// A row button's mark drawn into its look at (x, y): the look is 156 x 80 and shows 20 x 20, so a mark is
/// drawn wide, as the button squeezes it.
using RowButtonMark = void (*)(Canvas&, int x, int y);

/// The delete button's mark: a white cross.
static void DrawCross(Canvas& c, int x, int y) {
    const Rgba white{250, 246, 240, 255};
    // Each stroke a band 3 pixels wide on the screen (24 of the look's pixels across) from corner to corner.
    for (const auto& [x0, x1] : {std::pair{x + 40, x + 116}, std::pair{x + 116, x + 40}}) {
        const float y0 = static_cast<float>(y + 16), y1 = static_cast<float>(y + 64);
        c.Triangle(static_cast<float>(x0 - 12), y0, static_cast<float>(x0 + 12), y0,
                   static_cast<float>(x1 + 12), y1, white);
        c.Triangle(static_cast<float>(x0 - 12), y0, static_cast<float>(x1 + 12), y1,
                   static_cast<float>(x1 - 12), y1, white);
    }
}

/// The whisper button's mark: a white speech bubble with its tail at the lower left.
static void DrawSpeechBubble(Canvas& c, int x, int y) {
    const Rgba white{250, 246, 240, 255};
    c.Rect(x + 34, y + 16, x + 122, y + 52, white);
    c.Triangle(static_cast<float>(x + 48), static_cast<float>(y + 50), static_cast<float>(x + 76),
               static_cast<float>(y + 50), static_cast<float>(x + 42), static_cast<float>(y + 66), white);
    for (const int dot : {56, 78, 100}) c.Rect(x + dot - 5, y + 31, x + dot + 5, y + 38, {40, 90, 110, 255});
}

/// A list row's button in its three looks side by side from (0, top), each 156 x 80: the face of the look
/// with a dark edge and the button's mark.
static void RowButtonLooks(Canvas& c, int top, const Rgba (&faces)[3], RowButtonMark mark) {
    for (int look = 0; look < 3; ++look) {
        const int x = 156 * look;
        c.Rect(x, top, x + 156, top + 80, {20, 24, 36, 255});
        c.Rect(x + 8, top + 4, x + 148, top + 76, faces[look]);
        mark(c, x, top);
    }
}

/// The party window's title, member lines, HP gauge and leave button; the friend list's frame, tabs and row
/// buttons.
static void AddCommunityArt(DataSet& set) {
    const auto plain = [](int w, int h, Rgba face) { return Shd({Canvas(w, h, face).Png()}); };
    set["Interface/party_title.shd"] = Shd({[] {
        Canvas c(256, 32, {30, 40, 70, 255});
        c.Border(1, {120, 130, 170, 255});
        return c.Png();
    }()});
    set["Interface/party_line.shd"] = plain(256, 32, {30, 110, 120, 255});
    set["Interface/party_line2.shd"] = plain(256, 32, {0, 0, 0, 0});
    // The HP gauge and its light: the party's and the duel panel's lines cut the gauge's top 169 x 18 into
    // 8 rows from 7 below the line's top and the light's 169 x 4 into 4 rows from 6 below it, while the
    // names' letters stand from 10 below it. So the gauge is red only in its top 6 rows (the top 3 rows on
    // the screen) and the light only in its top 2: a thin strip over the names, not through them.
    set["Interface/party_hp_gage.shd"] = Shd({[] {
        Canvas c(256, 32, {0, 0, 0, 0});
        c.Rect(0, 0, 256, 6, {200, 40, 40, 255});
        return c.Png();
    }()});
    set["Interface/party_hp_light.shd"] = Shd({[] {
        Canvas c(256, 8, {0, 0, 0, 0});
        c.Rect(0, 0, 256, 2, {255, 140, 140, 255});
        return c.Png();
    }()});
    set["Interface/party_leave.shd"] = Shd({[] {
        Canvas c(128, 128, {0, 0, 0, 0});
        c.Rect(0, 0, 97, 25, {110, 60, 60, 255});
        c.Rect(0, 25, 97, 50, {150, 80, 80, 255});
        c.Rect(0, 50, 97, 75, {80, 40, 40, 255});
        return c.Png();
    }()});
    set["Interface/vs3.shd"] = Shd({[] {
        Canvas c(2048, 2048, {0, 0, 0, 0});
        c.Rect(0, 0, 892, 1648, {40, 50, 80, 255});
        c.Rect(892, 0, 1784, 1648, {70, 40, 50, 255});
        return c.Png();
    }()});
    set["Interface/vs4.shd"] = plain(64, 64, {0, 0, 0, 0});
    set["Interface/guild_info.shd"] = Shd({[] {
        Canvas c(512, 2048, {0, 0, 0, 0});
        RowButtonLooks(c, 1648, {{170, 60, 60, 255}, {200, 90, 90, 255}, {120, 40, 40, 255}}, DrawCross);
        return c.Png();
    }()});
    set["Interface/guild_info_noblend.shd"] = Shd({[] {
        Canvas c(512, 2048, {0, 0, 0, 0});
        RowButtonLooks(c, 1808, {{60, 140, 170, 255}, {90, 170, 200, 255}, {40, 100, 125, 255}},
                       DrawSpeechBubble);
        return c.Png();
    }()});
    // The NPC window's backs, its service buttons' three looks on the second back.
    // Both backs hold the window four times its 254 x 368 in their top-left; the second one's lower part
    // the service buttons' three looks.
    set["Interface/npc_back1.shd"] = Shd({WindowSheet(1024, 2048, 1016, 1472).Png()});
    set["Interface/npc_back2.shd"] = Shd({[] {
        Canvas c(1024, 2048, {0, 0, 0, 0});
        c.Outline(0, 0, 1016, 1472, 12, {178, 150, 92, 255});
        c.Rect(0, 1600, 920, 1680, {60, 70, 110, 255});
        c.Rect(0, 1680, 920, 1760, {90, 100, 150, 255});
        c.Rect(0, 1760, 920, 1840, {40, 50, 80, 255});
        return c.Png();
    }()});
}

/// The tool bar's companions: the portal button, the clock, the buff strip's icons and the ki window (the
/// weapon list's icons are the skill book's tabs).
static void AddToolBarPartsArt(DataSet& set) {
    // Looks in quarters from the top, as the window buttons: pressed below over, over below normal.
    const auto quartered = [](int w, int h, Rgba face) {
        Canvas c(w, h, {20, 24, 36, 255});
        const int q = h / 4;
        c.Rect(2, q + 2, w - 2, 2 * q - 2, {30, 40, 64, 255});
        c.Rect(2, 2 * q + 2, w - 2, 3 * q - 2, {86, 116, 170, 255});
        c.Rect(2, 3 * q + 2, w - 2, h - 2, face);
        return Shd({c.Png()});
    };
    set["Interface/watch.shd"] = Shd({[] {
        Canvas c(128, 32, {20, 24, 40, 255});
        c.Border(1, {120, 110, 80, 255});
        return c.Png();
    }()});
    AddBuffIconArt(set);
    set["Interface/ki_back.shd"] = Shd({WindowFrame(64, 128).Png()});
    set["Interface/ki_gage_atk.shd"] = Shd({Canvas(16, 32, {210, 60, 50, 255}).Png()});
    set["Interface/ki_gage_def.shd"] = Shd({Canvas(16, 32, {70, 170, 90, 255}).Png()});
    set["Interface/ki_gage_mp.shd"] = Shd({Canvas(16, 32, {70, 110, 220, 255}).Png()});
    set["Interface/ki_atk_bt.shd"] = quartered(32, 128, {210, 60, 50, 255});
    set["Interface/ki_def_bt.shd"] = quartered(32, 128, {70, 170, 90, 255});
    set["Interface/ki_mp_bt.shd"] = quartered(32, 128, {70, 110, 220, 255});
    set["Interface/ki_apply.shd"] = quartered(64, 64, {220, 200, 120, 255});
}

/// The guild member page's second layer (its first is the barter's "vs.shd" sheet): a frame at the page's
/// size, four times the base, over nothing.
static void AddGuildPageArt(DataSet& set) {
    set["Interface/vs2.shd"] = Shd({WindowFrame(1024, 2048).Png()});
}

/// The lottery's back with its recipe arrows below it, its frame with the four looks of a choice button and
/// the cost bar to its right, and the gift gamble's back and frame.
static void AddGambleArt(DataSet& set) {
    set["Interface/gamble1.shd"] = Shd({[] {
        Canvas sheet = WindowFrame(512, 512);
        sheet.Rect(0, 497, 8, 510, {200, 170, 100, 255});
        sheet.Rect(9, 497, 17, 510, {200, 170, 100, 255});
        sheet.Rect(18, 497, 26, 510, {150, 120, 60, 255});
        sheet.Rect(27, 497, 35, 510, {150, 120, 60, 255});
        return sheet.Png();
    }()});
    set["Interface/gamble2.shd"] = Shd({[] {
        Canvas sheet = WindowFrame(512, 512);
        // The chosen choice's look: a deep gold under a pale gold edge, dark enough for its white label.
        sheet.Rect(254, 0, 465, 22, {236, 210, 140, 255});
        sheet.Rect(255, 1, 464, 21, {104, 72, 24, 255});
        sheet.Rect(254, 22, 465, 44, {86, 116, 170, 255});
        sheet.Rect(254, 44, 465, 66, {40, 54, 86, 255});
        sheet.Rect(254, 99, 465, 121, {62, 84, 128, 255});
        sheet.Rect(267, 136, 424, 153, {90, 80, 60, 255});
        return sheet.Png();
    }()});
    for (const char* name : {"gamble1a", "gamble2a"})
        set["Interface/" + std::string(name) + ".shd"] = Shd({WindowFrame(512, 512).Png()});
}

/// The duel's pictures: the hourglass (frame, the two sand halves and the stream side by side), the start
/// banner, the end banners stacked (win, loss, tie), the panel's flag and the PvP sign's looks.
static void AddDuelArt(DataSet& set) {
    // The hourglass stands 3 pixels below the screen's top, right under the overlay's version and frame-rate
    // lines, whose letters run down to 22: its frame keeps its top 20 rows clear and its upper sand (drawn
    // from 8 below the frame's top, each row in its own place) its top 12, so the glass begins below them.
    set["Interface/pk_timer.shd"] = Shd({[] {
        Canvas c(128, 128, {0, 0, 0, 0});
        c.Rect(0, 20, 36, 88, {60, 50, 30, 255});
        c.Rect(3, 23, 33, 85, {24, 28, 44, 200});
        c.Rect(36, 12, 62, 36, {240, 200, 90, 255});
        c.Rect(62, 0, 88, 36, {240, 200, 90, 255});
        c.Rect(88, 0, 94, 36, {250, 220, 120, 255});
        return c.Png();
    }()});
    // The duel's banners: each says what it marks, over its own colour.
    const auto banner = [](Canvas& c, int x1, int y0, int y1, Rgba back, std::string_view words) {
        c.Rect(0, y0, x1, y1, back);
        const int size = (y1 - y0) * 2 / 3;
        const int baseline = y0 + (y1 - y0) / 2 + size * 3 / 8;
        c.Text(words, x1 / 2 + 2, baseline + 2, size, {30, 20, 30, 255}, Align::Centre);
        c.Text(words, x1 / 2, baseline, size, {255, 250, 240, 255}, Align::Centre);
    };
    set["Interface/start.shd"] = Shd({[&] {
        Canvas c(256, 64, {0, 0, 0, 0});
        banner(c, 153, 0, 38, {40, 200, 220, 255}, "Duel!");
        return c.Png();
    }()});
    set["Interface/pk_end.shd"] = Shd({[&] {
        Canvas c(256, 256, {0, 0, 0, 0});
        banner(c, 137, 0, 46, {230, 40, 200, 255}, "Victory");
        banner(c, 178, 47, 94, {90, 90, 140, 255}, "Defeat");
        banner(c, 206, 94, 141, {240, 150, 40, 255}, "Draw");
        return c.Png();
    }()});
    set["Interface/pk_flag.shd"] = Shd({Canvas(16, 16, {220, 40, 40, 255}).Png()});
    set["Interface/pk_on_image.shd"] = Shd({Canvas(64, 64, {200, 40, 40, 255}).Png()});
    set["Interface/pk_off_image.shd"] = Shd({Canvas(64, 64, {90, 90, 90, 255}).Png()});
    set["Interface/pk_on_sign_ani_1.shd"] = Shd({Canvas(128, 32, {240, 80, 60, 255}).Png()});
    set["Interface/pk_on_sign_ani_2.shd"] = Shd({Canvas(128, 32, {160, 40, 30, 255}).Png()});
    set["Interface/pk_off_sign.shd"] = Shd({Canvas(128, 32, {120, 120, 120, 255}).Png()});
}

/// The quest window's back and frame, and the tracker's back with its close button's three looks below it.
static void AddQuestArt(DataSet& set) {
    set["Interface/quest_back1.shd"] = Shd({Canvas(512, 512, {24, 28, 44, 255}).Png()});
    set["Interface/quest_back2.shd"] = Shd({[] {
        Canvas frame(512, 512);
        const Rgba edge{178, 150, 92, 255};
        frame.Rect(0, 0, 422, 3, edge);
        frame.Rect(0, 365, 422, 368, edge);
        frame.Rect(0, 0, 3, 368, edge);
        frame.Rect(419, 0, 422, 368, edge);
        frame.Rect(3, 3, 419, 18, {58, 44, 34, 255});
        frame.Rect(10, 60, 163, 262, {40, 36, 30, 255});
        return frame.Png();
    }()});
    set["Interface/quest_tracker1.shd"] = Shd({[] {
        Canvas sheet(256, 256);
        sheet.Rect(0, 0, 200, 127, {24, 28, 44, 160});
        sheet.Rect(0, 0, 200, 22, {58, 44, 34, 200});
        for (int look = 0; look < 3; ++look) {
            ButtonAt(sheet, look * 12, 128, 12, 12, look);
            sheet.Rect(look * 12 + 4, 133, look * 12 + 8, 135, {230, 210, 160, 255});
        }
        return sheet.Png();
    }()});
    set["Interface/quest_tracker2.shd"] = Shd({[] {
        Canvas frame(256, 256);
        frame.Rect(0, 0, 200, 2, {178, 150, 92, 255});
        frame.Rect(0, 125, 200, 127, {178, 150, 92, 255});
        return frame.Png();
    }()});
}

/// The emblem of the guild the demo world's register founds, shown in front of its members' names; in a
/// GGH pack, whose names carry no file ending, as the client asks for it.
static void AddGuildEmblemArt(DataSet& set) {
    Canvas emblem(32, 32, {0, 0, 0, 0});
    emblem.Disc(16, 16, 14, {40, 120, 60, 255});
    emblem.Triangle(8, 24, 24, 24, 16, 6, {230, 210, 120, 255});
    set["Interface/guild_emblems.GGH"] =
        fixtures::WriteGgh({{"GUILD_EM_" + std::to_string(demo::kDemoGuildID), emblem.Png(), ""}}, {});
}

/// The quiz window: its frame, and its second back whose lower part holds the answer buttons' three looks
/// in a green the NPC window's blue buttons do not share.
static void AddQuizArt(DataSet& set) {
    set["Interface/npc_talk_01.shd"] = Shd({WindowSheet(1024, 2048, 1016, 1472).Png()});
    set["Interface/npc_talk_02.shd"] = Shd({[] {
        Canvas c(1024, 2048, {0, 0, 0, 0});
        c.Outline(0, 0, 1016, 1472, 12, {178, 150, 92, 255});
        c.Rect(0, 1600, 920, 1680, {50, 110, 70, 255});
        c.Rect(0, 1680, 920, 1760, {80, 150, 100, 255});
        c.Rect(0, 1760, 920, 1840, {30, 80, 50, 255});
        return c.Png();
    }()});
}

/// The minimap: its frame sheet with the close button's three looks, the frame laid over the turned picture
/// (open in the middle, so the picture shows through), and the demo world's picture under the name its map
/// list gives it, in a GGH pack, whose names carry no file ending.
static void AddMinimapArt(DataSet& set) {
    set["Interface/minimapframe.shd"] = Shd({[] {
        Canvas sheet(256, 1024, {0, 0, 0, 0});
        sheet.Rect(0, 616, 52, 684, {120, 60, 60, 255});
        sheet.Rect(52, 616, 104, 684, {170, 90, 90, 255});
        sheet.Rect(104, 616, 156, 684, {90, 40, 40, 255});
        return sheet.Png();
    }()});
    set["Interface/minimapframe2.shd"] = Shd({[] {
        Canvas c(128, 128, {0, 0, 0, 0});
        c.Border(4, {178, 150, 92, 255});
        return c.Png();
    }()});
    Canvas picture(128, 128, {70, 120, 60, 255});
    picture.Rect(20, 30, 60, 70, {60, 90, 150, 255});
    picture.Rect(70, 60, 110, 80, {140, 120, 80, 255});
    // The portal's world is an empty green ground, and so is its picture.
    const Canvas market(128, 128, {70, 120, 60, 255});
    set["Interface/minimap.GGH"] =
        fixtures::WriteGgh({{"greenvale", picture.Png(), ""}, {"nusamlatana", market.Png(), ""}}, {});
}

/// The damage meter's two backs, its lines written over the second.
static void AddDamageMeterArt(DataSet& set) {
    set["Interface/dpsm_back1.shd"] = Shd({Canvas(1024, 1024, {20, 24, 40, 255}).Png()});
    set["Interface/dpsm_back2.shd"] = Shd({[] {
        Canvas c(1024, 1024, {0, 0, 0, 0});
        c.Rect(0, 0, 1016, 12, {178, 150, 92, 255});
        c.Rect(0, 0, 12, 671, {178, 150, 92, 255});
        c.Rect(1004, 0, 1016, 671, {178, 150, 92, 255});
        c.Rect(0, 659, 1016, 671, {178, 150, 92, 255});
        return c.Png();
    }()});
}

/// The skill harmony window's back and frame (its arrows share the refine window's sheet).
static void AddSkillHarmonyArt(DataSet& set) {
    for (const char* name : {"skillupgrade01", "skillupgrade02"})
        set["Interface/" + std::string(name) + ".shd"] = Shd({WindowFrame(1024, 2048).Png()});
}

void AddInterfaceArt(DataSet& set) {
    AddQuestArt(set);
    AddGambleArt(set);
    AddBarterArt(set);
    AddSkillBookArt(set);
    AddStoreArt(set);
    AddVisitedStandArt(set);
    AddCommunityArt(set);
    AddToolBarArt(set);
    AddToolBarPartsArt(set);
    AddDuelArt(set);
    AddQuizArt(set);
    AddAvatarActionsArt(set);
    AddMinimapArt(set);
    AddDamageMeterArt(set);
    AddSkillHarmonyArt(set);
    set["Interface/frame.shd"] = Shd({WindowFrame(64, 64).Png()});
    set["Interface/button.shd"] = Shd({Button(0).Png(), Button(1).Png(), Button(2).Png()});
    set["Interface/cursor.shd"] = Shd({Cursor(0).Png(), Cursor(1).Png(), Cursor(2).Png()});
    set["Interface/chat_total.shd"] = Shd({ChatTotalSheet().Png()});
    set["Interface/public_message.shd"] = Shd({MessageBoxSheet().Png()});
    AddBagArt(set);
    AddInventoryArt(set);
    AddRefineAndRepairArt(set);
    AddGuildPageArt(set);
    AddHelpArt(set);
    AddGuildEmblemArt(set);
    AddBoxPiecesArt(set);
    AddNpcPortraitArt(set);
    // Hit numbers: a frame per digit, a frame per sign; the client finds them with the effect pictures.
    set["EffectTex/MarksNumberP.shd"] = DigitFrames({255, 220, 80, 255});
    set["EffectTex/MarksNumberM.shd"] = DigitFrames({255, 80, 60, 255});
    set["EffectTex/MarksMP.shd"] = SignFrames({80, 140, 255, 255});
    // The icons in the order of their pictures' kinds.
    std::vector<fixtures::PackEntry> icons;
    for (const char* name : {"sword",    "shield", "potion", "costume", "slash",   "thrust",   "scroll",
                             "ring",     "ore",    "clover", "sack",    "key",     "tempered", "rename",
                             "blessing", "mana",   "stab",   "volley",  "lullaby", "wind",     "skin"})
        icons.push_back({std::string("icon_") + name, Icon(static_cast<int>(icons.size())).Png(), ""});
    set["Interface/icons.shm"] = fixtures::WriteShm01(icons);
    // The front-end screens: server selection, channel list, login, the exit window and avatar selection.
    set["Interface/server_window.shd"] = Shd({ServerWindowSheet().Png()});
    set["Interface/server_menu.shd"] = Shd({ServerMenuSheet().Png()});
    set["Interface/login.shd"] = Shd({LoginSheet().Png()});
    set["Interface/ExitWindow.shd"] = Shd({ExitWindowSheet().Png()});
    // The options window and the close button of every window.
    AddOptionArt(set);
    set["Interface/close.shd"] = Shd({MarkedButtons(168, 72, {200, 60, 50, 255}).Png()});
    // The mouse cursor's pictures: pointer, talk or pick up, attack, attack an avatar, cannot go there.
    set["Interface/BaseIcon.shd"] = Shd({Cursor(0).Png()});
    set["Interface/CatchIcon.shd"] = Shd({Cursor(2).Png()});
    set["Interface/AttackIcon.shd"] = Shd({Cursor(1).Png()});
    set["Interface/AttackAvataIcon.shd"] = Shd({Cursor(1).Png(), Cursor(0).Png()});
    set["Interface/NoMoveIcon.shd"] = Shd({[] {
        Canvas no(32, 32);
        no.Disc(16, 16, 13, {200, 40, 40, 255});
        no.Disc(16, 16, 9, {0, 0, 0, 0});
        no.Triangle(8, 10, 10, 8, 24, 22, {200, 40, 40, 255});
        no.Triangle(8, 10, 22, 24, 24, 22, {200, 40, 40, 255});
        return no.Png();
    }()});
    AddSelectScreenArt(set);
    set["AVATARSELECT/Texture/blue_btn.shd"] = Shd({Button(0).Png(), Button(1).Png(), Button(2).Png()});
    // Marks over other avatars (game master, player killers, the ki master, party) and the quest item mark.
    int mark = 0;
    for (const char* name : {"EmGm", "EmPk01", "EmPk02", "EM_KIJA", "EmPr", "quest_item"})
        set[std::string("Interface/") + name + ".shd"] = Shd({Icon(mark++ % 5).Png()});
    set["Interface/effect_shine.shd"] = Shd({[] {
        Canvas shine(64, 64);
        shine.Disc(32, 32, 30, {255, 240, 200, 90});
        shine.Disc(32, 32, 12, {255, 255, 240, 200});
        return shine.Png();
    }()});
    set["Texture/entity_shadow.shd"] = Shd({[] {
        Canvas shadow(64, 64);
        shadow.Disc(32, 32, 28, {0, 0, 0, 90});
        return shadow.Png();
    }()});
    set["LoadImage/new_logo.shd"] =
        Shd({LoadingPicture(0).Png(false), LoadingPicture(1).Png(false), LoadingPicture(2).Png(false)});
    set["LoadImage/tree_back.shd"] = Shd({LoadingPicture(2).Png()});
    set["LoadImage/sakura.shd"] = Shd({[] {
        Canvas petal(16, 16);
        petal.Disc(8, 8, 6, {250, 190, 210, 255});
        return petal.Png();
    }()});
    set["LoadImage/tree_xena.shd"] = Shd({TreeLayer({60, 120, 70, 255}).Png()});
    // The front layer while the layers zoom: the blossom branch where it swings once they stand still
    // (AddSelectScreenArt draws the swinging one), clear of the information lines in the top right.
    set["LoadImage/tree_oka.shd"] = Shd({[] {
        Canvas front(128, 128);
        front.Triangle(80, 6, 82, 6, 87, 20, {90, 60, 36, 255});
        for (const auto& [x, y] :
             {std::pair{85, 14}, std::pair{88, 16}, std::pair{86, 20}, std::pair{89, 21}, std::pair{83, 19}})
            front.Disc(static_cast<float>(x), static_cast<float>(y), 2.5f, {250, 200, 220, 255});
        return front.Png();
    }()});
    set["rain.shd"] = Shd({[] {
        Canvas rain(32, 32);
        for (int i = 0; i < 8; ++i)
            rain.Rect(i * 4, (i * 7) % 24, i * 4 + 1, (i * 7) % 24 + 8, {200, 210, 255, 160});
        return rain.Png();
    }()});

    // Terrain tiles of the world and the textures of its scenery and creatures.
    set["WORLD/Terrain1/grass.shd"] = Shd({Terrain({76, 140, 60, 255}, 1).Png(false)});
    set["WORLD/Terrain1/dirt.shd"] = Shd({Terrain({130, 100, 64, 255}, 2).Png(false)});
    set["WORLD/Terrain1/rock.shd"] = Shd({Terrain({128, 128, 132, 255}, 3).Png(false)});
    set["WORLD/Terrain1/sand.shd"] = Shd({Terrain({214, 196, 140, 255}, 4).Png(false)});
    set["WORLD/Terrain1/water.shd"] = Shd({Terrain({40, 90, 170, 255}, 5).Png(false)});
    set["WORLD/OBJ_TEX/bark.shd"] = Shd({Terrain({96, 66, 40, 255}, 6).Png(false)});
    set["WORLD/OBJ_TEX/leaf.shd"] = Shd({Terrain({50, 120, 50, 255}, 7).Png(false)});
    set["WORLD/OBJ_TEX/stone.shd"] = Shd({Terrain({150, 150, 150, 255}, 8).Png(false)});
    // The wisp's morph body is the only teal thing of the world; like the placed objects' pictures it
    // comes with the world's preload list.
    set["WORLD/OBJ_TEX/wisp.shd"] = Shd({Terrain({70, 220, 200, 255}, 15).Png(false)});
    // The avatar models are loaded at start, before the world's textures: their materials are also with
    // the interface pictures, which are loaded first.
    for (const char* folder : {"Texture/", "Interface/"}) {
        set[std::string(folder) + "skin.shd"] = Shd({Terrain({220, 180, 150, 255}, 9).Png(false)});
        set[std::string(folder) + "cloth.shd"] = Shd({Terrain({60, 80, 150, 255}, 10).Png(false)});
        set[std::string(folder) + "metal.shd"] = Shd({Terrain({190, 195, 205, 255}, 11).Png(false)});
        // The On-du Sham's hide vest: a tan the world's creatures and scenery are not painted in.
        set[std::string(folder) + "hide.shd"] = Shd({Terrain({168, 112, 62, 255}, 18).Png(false)});
    }
    set["Texture/fur.shd"] = Shd({Terrain({110, 100, 90, 255}, 12).Png(false)});
    // The wolf's rust, the boar's chestnut and the slime's violet are found on no other model and not in the
    // terrain.
    set["Texture/wolf_fur.shd"] = Shd({Terrain({200, 92, 36, 255}, 13).Png(false)});
    set["Texture/boar_hide.shd"] = Shd({Terrain({150, 66, 58, 255}, 18).Png(false)});
    set["Texture/slime.shd"] = Shd({Terrain({150, 70, 190, 255}, 14).Png(false)});
    // The chieftain's robe: a plum redder than it is blue, unlike the slime's violet.
    set["Texture/robe.shd"] = Shd({Terrain({176, 52, 140, 255}, 16).Png(false)});
    // The vending stall's sign, an effect mesh whose picture is with the textures: a lime nothing else in
    // the world is painted in.
    set["Texture/stall.shd"] = Shd({Terrain({190, 235, 50, 255}, 17).Png(false)});
    const std::string spark = Shd({[] {
        Canvas spark(32, 32);
        spark.Disc(16, 16, 14, {255, 200, 80, 120});
        spark.Disc(16, 16, 7, {255, 250, 220, 255});
        return spark.Png();
    }()});
    // Every effect picture (presets, emitters, effector groups) is looked up in the effect folder alone; the
    // effect meshes (the emitters' and the stall's shine) find theirs in the texture bank, the emitters'
    // at start, with the interface pictures.
    set["EffectTex/spark.shd"] = spark;
    for (const char* folder : {"Texture/", "Interface/"}) set[std::string(folder) + "spark.shd"] = spark;
    for (const char* name : {"skin.shd", "cloth.shd", "metal.shd", "fur.shd"})
        set[std::string("EffectTex/") + name] = set[std::string("Texture/") + name];
}

void AddSounds(DataSet& set) {
    const auto tone = [](int frames, int rate, float amplitude) {
        return fixtures::TonePcm(frames, 1, rate, amplitude);
    };
    set["Sound/effect/error.wav"] = fixtures::EncodeWav(tone(4410, 22050, 9000));
    set["Sound/effect/click.wav"] = fixtures::EncodeWav(tone(1100, 22050, 6000));
    set["Sound/effect/swing.wav"] = fixtures::EncodeWav(tone(6615, 22050, 8000));
    set["Sound/effect/hit.wav"] = fixtures::EncodeWav(tone(3300, 22050, 12000));
    set["Sound/effect/wolf_die.wav"] = fixtures::EncodeWav(tone(11025, 22050, 10000));
    // Music: a streamed Ogg piece for the world and the title tune the loading screen asks for by name.
    fixtures::WavHeader stereo;
    stereo.channels = 2;
    stereo.rate = 22050;
    set["Sound/bgm/field.ogg"] = fixtures::EncodeOgg(fixtures::TonePcm(44100, 2, 22050, 8000), 2, 22050);
    // The avatar screen's tune, asked for by name.
    set["Sound/bgm/characterselect.ogg"] =
        fixtures::EncodeOgg(fixtures::TonePcm(22050, 2, 22050, 5000), 2, 22050);
    set["Sound/bgm/thema.mp3"] = fixtures::SilentMp3(40);
    set["Sound/bgm/town.wav"] = fixtures::EncodeWav(fixtures::TonePcm(22050, 2, 22050, 6000), stereo);
}

}  // namespace datagen
