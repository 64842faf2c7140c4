// The demo set's window pictures that carry words or marks the player reads: the tool bar's buttons, the
// character page's labels, the help pictures, the options window's sheets, the bag's sheets and the login
// panel. Each is drawn at the pixel places the client cuts its pieces from, at the size it shows them.
#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "tools/datagen/demo_art_parts.h"

namespace datagen {

namespace {

constexpr Rgba kLabel{232, 187, 147, 255};

/// The marks of the tool bar's window buttons, one a button.
enum class Mark { Avatar, Skill, Bag, Party, Quest, Map, Chat, Option, Guild, Menu, Run, Walk, Vend, Portal };

/// A mark in the square (x, y, size): plain shapes, drawn in one ink.
void DrawMark(Canvas& c, Mark mark, int x, int y, int size, Rgba ink) {
    const float s = static_cast<float>(size), fx = static_cast<float>(x), fy = static_cast<float>(y);
    const auto at = [&](float u, float v) { return std::pair{fx + u * s, fy + v * s}; };
    const auto tri = [&](float u0, float v0, float u1, float v1, float u2, float v2) {
        const auto [ax, ay] = at(u0, v0);
        const auto [bx, by] = at(u1, v1);
        const auto [cx, cy] = at(u2, v2);
        c.Triangle(ax, ay, bx, by, cx, cy, ink);
    };
    const auto box = [&](float u0, float v0, float u1, float v1) {
        c.Rect(x + static_cast<int>(u0 * s), y + static_cast<int>(v0 * s), x + static_cast<int>(u1 * s),
               y + static_cast<int>(v1 * s), ink);
    };
    const auto disc = [&](float u, float v, float r) {
        const auto [cx, cy] = at(u, v);
        c.Disc(cx, cy, r * s, ink);
    };
    switch (mark) {
        case Mark::Avatar:  // a head over shoulders
            disc(0.5f, 0.3f, 0.16f);
            tri(0.2f, 0.85f, 0.8f, 0.85f, 0.5f, 0.45f);
            break;
        case Mark::Skill:  // a bolt
            tri(0.55f, 0.1f, 0.25f, 0.55f, 0.5f, 0.55f);
            tri(0.5f, 0.45f, 0.75f, 0.45f, 0.4f, 0.9f);
            break;
        case Mark::Bag:  // a sack with a tie
            disc(0.5f, 0.6f, 0.28f);
            box(0.4f, 0.15f, 0.6f, 0.3f);
            break;
        case Mark::Party:  // two heads
            disc(0.33f, 0.35f, 0.13f);
            disc(0.67f, 0.35f, 0.13f);
            tri(0.1f, 0.85f, 0.56f, 0.85f, 0.33f, 0.5f);
            tri(0.44f, 0.85f, 0.9f, 0.85f, 0.67f, 0.5f);
            break;
        case Mark::Quest:  // an exclamation mark
            box(0.42f, 0.12f, 0.58f, 0.62f);
            box(0.42f, 0.72f, 0.58f, 0.88f);
            break;
        case Mark::Map:  // a diamond
            tri(0.5f, 0.1f, 0.9f, 0.5f, 0.1f, 0.5f);
            tri(0.5f, 0.9f, 0.9f, 0.5f, 0.1f, 0.5f);
            break;
        case Mark::Chat:  // a speech bubble
            box(0.15f, 0.2f, 0.85f, 0.62f);
            tri(0.3f, 0.6f, 0.5f, 0.6f, 0.25f, 0.85f);
            break;
        case Mark::Option:  // a cog
            disc(0.5f, 0.5f, 0.3f);
            box(0.44f, 0.1f, 0.56f, 0.9f);
            box(0.1f, 0.44f, 0.9f, 0.56f);
            break;
        case Mark::Guild:  // a banner on a pole
            box(0.22f, 0.1f, 0.3f, 0.9f);
            box(0.3f, 0.15f, 0.8f, 0.55f);
            break;
        case Mark::Menu:  // three lines
            for (float v : {0.22f, 0.45f, 0.68f}) box(0.18f, v, 0.82f, v + 0.12f);
            break;
        case Mark::Run:  // two arrowheads
            tri(0.15f, 0.2f, 0.15f, 0.8f, 0.5f, 0.5f);
            tri(0.5f, 0.2f, 0.5f, 0.8f, 0.85f, 0.5f);
            break;
        case Mark::Walk:  // one arrowhead
            tri(0.3f, 0.2f, 0.3f, 0.8f, 0.7f, 0.5f);
            break;
        case Mark::Vend:  // a stack of coins
            for (float v : {0.7f, 0.5f, 0.3f}) disc(0.5f, v, 0.2f);
            break;
        case Mark::Portal:  // a ring
            disc(0.5f, 0.5f, 0.36f);
            c.Disc(fx + 0.5f * s, fy + 0.5f * s, 0.2f * s, {20, 24, 36, 255});
            break;
    }
}

/// A tool bar button's picture: its looks in quarters from the top (normal, under the pointer, pressed;
/// the last quarter is not shown), each with the button's mark and, in its lower right corner, its key.
/// The button shows a quarter with its rows the other way up, so each is drawn upside down.
std::string ToolButton(Mark mark, const char* key, Rgba face) {
    constexpr int kSide = 64;
    Canvas c(kSide, 4 * kSide, {20, 24, 36, 255});
    const auto shade = [&](int d) {
        const auto v = [d](uint8_t x) { return static_cast<uint8_t>(std::clamp(x + d, 0, 255)); };
        return Rgba{v(face.r), v(face.g), v(face.b), 255};
    };
    const Rgba looks[3] = {face, shade(40), shade(-40)};
    for (int look = 0; look < 3; ++look) {
        const int top = look * kSide;
        c.Rect(2, top + 2, kSide - 2, top + kSide - 2, {200, 190, 150, 255});
        c.Rect(5, top + 5, kSide - 5, top + kSide - 5, looks[look]);
        DrawMark(c, mark, 10, top + 8, 40, kInk);
        if (*key)
            c.Text(key, kSide - 8, top + kSide - 8, 22, {255, 240, 170, 255}, Align::Right,
                   kInterfaceBoldFace);
        c.FlipRows(top, top + kSide);
    }
    return Shd({c.Png()});
}

/// The character page, four times its 254 x 389 on the screen: the names of what the page shows beside the
/// places where the client writes the values (the values stand centred in their boxes).
Canvas CharacterPage(bool plusLooks) {
    Canvas c(1024, 2048);
    const int w = 1016, h = 1556;
    c.Rect(0, 0, w, h, {24, 28, 44, 210});
    c.Outline(0, 0, w, h, 10, kGold);
    c.Rect(10, 10, w - 10, 88, {58, 44, 34, 230});
    c.Text("Character", w / 2, 68, 48, kPaleGold, Align::Centre);
    // Labels at four times their places: 11 pixels high on the screen, their baselines 12 below a row's top.
    const auto label = [&](const char* text, int x, int rowY, Align align = Align::Left) {
        c.Text(text, 4 * x, 4 * (rowY + 12), 44, kLabel, align);
    };
    label("Name", 10, 30);
    label("Tribe", 10, 48);
    label("Level", 10, 66);
    label("Exp.", 126, 66);
    label("Stat points", 176, 104, Align::Right);
    static const char* const kStats[6] = {"Strength", "Intelligence", "Stamina", "Dexterity", "Sense", "Ki"};
    for (int i = 0; i < 6; ++i) label(kStats[i], 156, 125 + 20 * i);
    c.Rect(40, 4 * 243, w - 40, 4 * 243 + 4, kGold);
    label("HP", 12, 250);
    label("MP", 12, 270);
    label("Run Energy", 12, 290);
    c.Rect(40, 4 * 309, w - 40, 4 * 309 + 4, kGold);
    label("Attack", 12, 315);
    label("Defense", 12, 335);
    label("Critical", 12, 355);
    if (plusLooks)
        for (int look = 0; look < 3; ++look) {
            const Rgba face = look == 1 ? Rgba{120, 200, 120, 255} : Rgba{80, 160, 80, 255};
            c.Rect(look * 64, 1600, look * 64 + 64, 1664, face);
            c.Rect(look * 64 + 28, 1608, look * 64 + 36, 1656, {240, 240, 240, 255});
            c.Rect(look * 64 + 8, 1628, look * 64 + 56, 1636, {240, 240, 240, 255});
        }
    return c;
}

}  // namespace

void AddToolBarArt(DataSet& set) {
    struct Button {
        const char* file;
        Mark mark;
        const char* key;
        Rgba face;
    };
    for (const Button& b : {Button{"avatarinfo_bt", Mark::Avatar, "1", {150, 70, 50, 255}},
                            Button{"skill_bt", Mark::Skill, "2", {60, 110, 150, 255}},
                            Button{"inv_bt", Mark::Bag, "3", {130, 95, 55, 255}},
                            Button{"party_bt", Mark::Party, "4", {60, 130, 70, 255}},
                            Button{"quest_bt", Mark::Quest, "5", {150, 130, 50, 255}},
                            Button{"map_bt", Mark::Map, "6", {50, 110, 100, 255}},
                            Button{"chat_bt", Mark::Chat, "7", {100, 100, 130, 255}},
                            Button{"option_bt", Mark::Option, "8", {90, 90, 100, 255}},
                            Button{"guild_bt", Mark::Guild, "9", {120, 60, 120, 255}},
                            Button{"ext_bt", Mark::Menu, "0", {140, 50, 50, 255}},
                            Button{"run_bt", Mark::Run, "C", {70, 90, 140, 255}},
                            Button{"walk_bt", Mark::Walk, "C", {70, 90, 140, 255}},
                            Button{"trade_bt", Mark::Vend, "M", {160, 110, 40, 255}},
                            Button{"cashportal", Mark::Portal, "", {110, 90, 160, 255}}})
        set["Interface/" + std::string(b.file) + ".shd"] = ToolButton(b.mark, b.key, b.face);
    const auto slot = [](Rgba mark) {
        Canvas c(32, 32, {30, 34, 60, 255});
        c.Border(1, {90, 96, 130, 255});
        c.Rect(10, 10, 22, 22, mark);
        return Shd({c.Png()});
    };
    set["Interface/hp_slot.shd"] = slot({196, 40, 40, 255});
    set["Interface/Mp_slot.shd"] = slot({40, 88, 208, 255});
    set["Interface/main_tool_quick_slot.shd"] = Shd({[] {
        Canvas c(32, 32, {30, 34, 60, 255});
        c.Border(1, {90, 96, 130, 255});
        return c.Png();
    }()});
    set["Interface/char_gage_slot.shd"] = Shd({WindowFrame(256, 64).Png()});
    set["Interface/skill_slot_light.shd"] = Shd({Canvas(64, 256, {255, 255, 255, 90}).Png()});
    set["Interface/main_tool_bar.shd"] = Shd({Canvas(64, 64, {34, 38, 56, 255}).Png()});
    set["Interface/quickslot.shd"] = Shd({Canvas(256, 16, {60, 64, 90, 255}).Png()});
    // The page in the top-left 1016 x 1556 of its sheet; the "+" button's three looks in a row below it.
    set["Interface/charInfoImg.shd"] = Shd({CharacterPage(true).Png()});
    set["Interface/charInfoImg2.shd"] = Shd({CharacterPage(false).Png()});
}

const std::vector<HelpRow>& DemoHelpRows() {
    static const std::vector<HelpRow> rows = {
        {"1", "Character page"},
        {"2", "Skill book"},
        {"3", "Inventory"},
        {"4", "Party"},
        {"5", "Quests"},
        {"6", "Minimap"},
        {"7", "Chat"},
        {"8", "Options"},
        {"9", "Guild"},
        {"0", "Menu and Game Exit"},
        {"Tab", "Skill list"},
        {"A S D F", "Change weapon"},
        {"Z / X", "HP / MP potion"},
        {"C", "Run or walk"},
        {"M", "Your vending stand"},
        {"Space", "Pick up items nearby"},
        {"U I O", "Ki: attack, defense, intellect"},
        {"P", "Apply the ki"},
        {"F1 - F6", "Quick slots"},
        {"Alt", "Names of items on the ground"},
    };
    return rows;
}

void AddHelpArt(DataSet& set) {
    constexpr int kW = kHelpWidth;
    const std::vector<HelpRow>& rows = DemoHelpRows();
    // A row: the key on a cap, what it does beside it.
    const auto row = [](Canvas& c, int y, const HelpRow& r) {
        const int keyWidth = std::max(22, TextWidth(r.key, kHelpTextHeight) + 12);
        c.Rect(16, y, 16 + keyWidth, y + 20, {96, 90, 78, 255});
        c.Rect(18, y + 2, 14 + keyWidth, y + 18, {214, 206, 186, 255});
        c.Text(r.key, 16 + keyWidth / 2, y + 15, kHelpTextHeight, {40, 36, 30, 255}, Align::Centre);
        c.Text(r.text, kHelpTextLeft, y + 15, kHelpTextHeight, {226, 214, 170, 255});
    };
    Canvas upper(512, 512);
    upper.Rect(0, 0, kW, 512, {24, 28, 44, 235});
    upper.Rect(0, 0, kW, 3, kGold);
    upper.Rect(0, 0, 3, 512, kGold);
    upper.Rect(kW - 3, 0, kW, 512, kGold);
    upper.Rect(3, 3, kW - 3, 22, {58, 52, 40, 255});  // the title strip the window is dragged by
    upper.Text("Help: the keys of the game", 12, 17, 13, kPaleGold);
    const auto upperRows = static_cast<size_t>(kHelpUpperRows);
    for (size_t i = 0; i < upperRows && i < rows.size(); ++i)
        row(upper, kHelpUpperTop + static_cast<int>(i) * kHelpRowPitch, rows[i]);
    Canvas lower(512, 256);
    lower.Rect(0, 0, kW, 155, {24, 28, 44, 235});
    lower.Rect(0, 0, 3, 155, kGold);
    lower.Rect(kW - 3, 0, kW, 155, kGold);
    for (size_t i = upperRows; i < rows.size(); ++i)
        row(lower, kHelpLowerTop + static_cast<int>(i - upperRows) * kHelpRowPitch, rows[i]);
    lower.Rect(0, 142, kW, 155, {58, 52, 40, 255});
    lower.Rect(0, 152, kW, 155, kGold);
    set["Interface/helper01.shd"] = Shd({upper.Png()});
    set["Interface/helper02.shd"] = Shd({lower.Png()});
}

void AddOptionArt(DataSet& set) {
    // Four times the window's 308 x 323 and its pieces' sizes, at the places the window and its pages cut
    // them from; the knobs' looks reach below 2048 rows.
    Canvas sheet(2048, 2304);
    PanelAt(sheet, 0, 0, 1232, 88, {58, 44, 34});
    sheet.Rect(0, 88, 1232, 1292, {30, 34, 52, 255});
    sheet.Outline(0, 88, 1232, 1292, 8, kGold);
    const auto looks = [&](int x, int w) {
        for (int look = 0; look < 3; ++look) ButtonAt(sheet, x, 1292 + 100 * look, w, 100, look);
    };
    looks(0, 672);     // the presets and the environment music
    looks(672, 240);   // two-choice buttons and Apply
    looks(912, 116);   // the shadow's four
    looks(1028, 156);  // the three-step ones
    sheet.Rect(0, 1592, 660, 1692, {44, 40, 52, 255});
    sheet.Rect(0, 1686, 660, 1692, {90, 80, 60, 255});
    // The tab strip, one picture for each page shown: the page's own tab lit.
    static const char* const kTabs[4] = {"Easy", "Graphics", "Community", "Misc."};
    for (int shown = 0; shown < 4; ++shown)
        for (int tab = 0; tab < 4; ++tab) {
            const int x = 308 * tab, y = 1692 + 68 * shown;
            ButtonAt(sheet, x, y, 308, 68, tab == shown ? 1 : 2);
            sheet.Text(kTabs[tab], x + 154, y + 50, 44, tab == shown ? kInk : Rgba{150, 150, 160, 255},
                       Align::Centre);
        }
    // The volume sliders' track and the knob's three looks. The slider writes its label over the track's
    // middle and draws the knob after it: the knob is a frame open in its middle, so the label reads through.
    sheet.Rect(0, 1967, 674, 2016, {20, 22, 30, 255});
    sheet.Rect(16, 1985, 658, 1998, {120, 110, 80, 255});
    for (int look = 0; look < 3; ++look) {
        const Rgba knob = look == 1   ? Rgba{250, 230, 160, 255}
                          : look == 2 ? Rgba{180, 150, 90, 255}
                                      : kPaleGold;
        const int top = 1964 + 100 * look;
        sheet.Rect(675, top, 729, top + 99, {250, 230, 160, 40});
        sheet.Outline(675, top, 729, top + 99, 14, knob);
    }
    set["Interface/option1.shd"] = Shd({sheet.Png()});
    // The light layer over the title and the pages: as large as the first sheet, so the same places cut it.
    Canvas overlay(2048, 2304);
    overlay.Rect(0, 0, 1232, 20, {255, 240, 200, 50});
    overlay.Outline(0, 0, 1232, 88, 4, kGold);
    overlay.Outline(0, 88, 1232, 1292, 8, kGold);
    set["Interface/option2b.shd"] = Shd({overlay.Png()});
}

void AddBagArt(DataSet& set) {
    // Four times the bag's 221 x 344 below its page strip, its page strips (one for each page shown) and the
    // fold strip down its right edge, at the places the bag cuts them from.
    constexpr int kW = 884, kH = 1376;
    const auto strip = [](Canvas& c) {
        c.Rect(812, 0, 884, kH, {40, 44, 62, 255});
        c.Rect(812, 0, 818, kH, {90, 80, 60, 255});
        // The strip is drawn over the frame's right edge: it carries that edge itself.
        c.Rect(872, 0, 884, kH, kGold);
        c.Triangle(860, 660, 860, 716, 832, 688, kPaleGold);
    };
    // The page's 6 x 10 cells of 33 pixels from (4, 4) below the page strip (the grid stands at (4, 27) of
    // the bag, the frame from 23 down), each an edge around a dark well, opaque: the world and the minimap
    // under the bag do not show through them. Both pictures carry them, as only the back is drawn without
    // the interface's blending and the frame is drawn over it with it.
    const auto cells = [](Canvas& c) {
        for (int row = 0; row < 10; ++row)
            for (int col = 0; col < 6; ++col) {
                const int x = 4 * (4 + 33 * col), y = 4 * (4 + 33 * row);
                c.Rect(x, y, x + 132, y + 132, kGridCellEdge);
                c.Rect(x + 4, y + 4, x + 128, y + 128, kGridCellWell);
            }
    };
    Canvas back(1024, 2048);
    back.Rect(0, 0, kW, kH, {24, 28, 44, 240});
    cells(back);
    strip(back);
    for (int shown = 0; shown < 4; ++shown) {
        const int y = kH + 88 * shown;
        back.Rect(0, y, kW, y + 88, {40, 34, 28, 255});
        for (int page = 0; page < 4; ++page) {
            ButtonAt(back, 192 * page, y, 192, 88, page == shown ? 1 : 2);
            back.Text(std::to_string(page + 1), 192 * page + 96, y + 62, 48,
                      page == shown ? kInk : Rgba{150, 150, 160, 255}, Align::Centre);
        }
    }
    set["Interface/CarryBoxImg1.shd"] = Shd({back.Png()});
    Canvas frame(1024, 2048);
    cells(frame);
    frame.Outline(0, 0, kW, kH, 12, kGold);
    frame.Rect(12, 12, kW - 12, 20, kPaleGold);
    set["Interface/CarryBoxImg2.shd"] = Shd({frame.Png()});
}

Canvas LoginSheet() {
    // Four times the panel's 256 x 128: the two boxes stand where the client writes the typed texts (a little
    // below the boxes' click areas), then the text buttons' two looks and the close button.
    Canvas c(2048, 512);
    PanelAt(c, 0, 0, 1024, 512);
    c.Rect(320, 172, 904, 272, {10, 12, 20, 255});
    c.Rect(320, 288, 904, 384, {10, 12, 20, 255});
    ButtonAt(c, 1024, 0, 228, 88, 0);
    ButtonAt(c, 1024, 88, 228, 88, 1);
    // The close button, 80 x 72 each look: normal at (1028, 180), under the pointer at (1116, 180) and
    // pressed at (1112, 180), four pixels left of it, so the over look's cross shows a little to the right
    // while the button is held. A cross on a red face in a gold edge.
    for (const auto& [x, face] :
         {std::pair{1028, Rgba{150, 40, 36, 255}}, std::pair{1116, Rgba{196, 60, 50, 255}}}) {
        c.Rect(x, 180, x + 80, 252, kGold);
        c.Rect(x + 5, 185, x + 75, 247, face);
        const float l = static_cast<float>(x) + 22, r = static_cast<float>(x) + 58;
        c.Triangle(l, 196, l + 7, 196, r, 236, kInk);
        c.Triangle(l, 196, r - 7, 236, r, 236, kInk);
        c.Triangle(r, 196, r - 7, 196, l, 236, kInk);
        c.Triangle(r, 196, l + 7, 236, l, 236, kInk);
    }
    return c;
}

}  // namespace datagen
