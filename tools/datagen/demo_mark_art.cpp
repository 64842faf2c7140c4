// The demo set's small pictures that carry a mark the player reads: the avatar actions menu's buttons, the
// weapon tabs of the skill book and the weapon list, the warehouse's tab numbers, money button and tab
// arrows, the inventory's warehouse button, the buff strip's icons, the NPCs' portraits, and the pieces of
// the small boxes (the shared title strip, the guild creation's fields, the name and number boxes' sheet).
// Each is drawn at the pixel places the client cuts it from.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tools/datagen/demo_art_parts.h"
#include "tools/datagen/demo_ids.h"

namespace datagen {

namespace {

constexpr Rgba kDark{20, 24, 36, 255};
constexpr Rgba kSteel{200, 204, 214, 255};
constexpr Rgba kWood{140, 96, 50, 255};

/// Copies a picture into a larger one with its top-left corner at (x, y), transparent pixels included.
void Paste(Canvas& to, const Canvas& from, int x, int y) {
    for (int row = 0; row < from.Height(); ++row)
        for (int col = 0; col < from.Width(); ++col) to.Set(x + col, y + row, from.At(col, row));
}

/// Lays a picture over a larger one: its clear pixels leave what is under them.
void Overlay(Canvas& to, const Canvas& from, int x, int y) {
    for (int row = 0; row < from.Height(); ++row)
        for (int col = 0; col < from.Width(); ++col) {
            const Rgba p = from.At(col, row);
            to.Blend(x + col, y + row, {p.r, p.g, p.b, 255}, p.a);
        }
}

Rgba Shade(Rgba c, int d) {
    const auto v = [d](uint8_t x) { return static_cast<uint8_t>(std::clamp(x + d, 0, 255)); };
    return {v(c.r), v(c.g), v(c.b), c.a};
}

/// A square picture of the given size drawn in unit coordinates (0 to 1 across and down).
class Sketch {
public:
    Sketch(int size, Rgba fill = {0, 0, 0, 0}) : m_c(size, size, fill), m_s(static_cast<float>(size)) {}

    Canvas& Picture() { return m_c; }
    void Box(float u0, float v0, float u1, float v1, Rgba c) { m_c.Rect(Px(u0), Px(v0), Px(u1), Px(v1), c); }
    void Disc(float u, float v, float r, Rgba c) { m_c.Disc(u * m_s, v * m_s, r * m_s, c); }
    void Tri(float u0, float v0, float u1, float v1, float u2, float v2, Rgba c) {
        m_c.Triangle(u0 * m_s, v0 * m_s, u1 * m_s, v1 * m_s, u2 * m_s, v2 * m_s, c);
    }
    /// A straight stroke of the given width between two points.
    void Line(float u0, float v0, float u1, float v1, float width, Rgba c) {
        const float du = u1 - u0, dv = v1 - v0, len = std::hypot(du, dv);
        if (len <= 0) return;
        const float nu = -dv / len * width / 2, nv = du / len * width / 2;
        Tri(u0 + nu, v0 + nv, u1 + nu, v1 + nv, u1 - nu, v1 - nv, c);
        Tri(u0 + nu, v0 + nv, u1 - nu, v1 - nv, u0 - nu, v0 - nv, c);
    }
    /// A framed face: an edge, the fill and a light line along its top.
    void Face(Rgba fill, Rgba edge) {
        m_c.Rect(0, 0, m_c.Width(), m_c.Height(), edge);
        const int e = std::max(1, m_c.Width() / 16);
        m_c.Rect(e, e, m_c.Width() - e, m_c.Height() - e, fill);
        m_c.Rect(e, e, m_c.Width() - e, 2 * e, Shade(fill, 50));
    }

private:
    int Px(float u) const { return static_cast<int>(std::lround(u * m_s)); }

    Canvas m_c;
    float m_s;
};

// The avatar actions menu.

enum class Action { Trade, Party, Whisper, Duel, Friend, Guild };

void DrawAction(Sketch& k, Action a) {
    switch (a) {
        case Action::Trade:  // two arrows passing each other
            k.Box(0.2f, 0.28f, 0.62f, 0.38f, kInk);
            k.Tri(0.6f, 0.18f, 0.6f, 0.48f, 0.82f, 0.33f, kInk);
            k.Box(0.38f, 0.62f, 0.8f, 0.72f, kPaleGold);
            k.Tri(0.4f, 0.52f, 0.4f, 0.82f, 0.18f, 0.67f, kPaleGold);
            break;
        case Action::Party:  // two heads
            k.Disc(0.34f, 0.36f, 0.12f, kInk);
            k.Disc(0.66f, 0.36f, 0.12f, kPaleGold);
            k.Tri(0.12f, 0.84f, 0.56f, 0.84f, 0.34f, 0.5f, kInk);
            k.Tri(0.44f, 0.84f, 0.88f, 0.84f, 0.66f, 0.5f, kPaleGold);
            break;
        case Action::Whisper:  // a speech bubble with three dots
            k.Box(0.14f, 0.2f, 0.86f, 0.62f, kInk);
            k.Tri(0.28f, 0.6f, 0.46f, 0.6f, 0.22f, 0.84f, kInk);
            for (float u : {0.32f, 0.5f, 0.68f}) k.Disc(u, 0.41f, 0.055f, {70, 80, 120, 255});
            break;
        case Action::Duel:  // crossed swords
            k.Line(0.2f, 0.2f, 0.8f, 0.8f, 0.09f, kSteel);
            k.Line(0.8f, 0.2f, 0.2f, 0.8f, 0.09f, kSteel);
            k.Line(0.22f, 0.62f, 0.38f, 0.78f, 0.08f, kPaleGold);
            k.Line(0.78f, 0.62f, 0.62f, 0.78f, 0.08f, kPaleGold);
            break;
        case Action::Friend:  // a heart
            k.Disc(0.36f, 0.4f, 0.17f, {240, 90, 110, 255});
            k.Disc(0.64f, 0.4f, 0.17f, {240, 90, 110, 255});
            k.Tri(0.2f, 0.48f, 0.8f, 0.48f, 0.5f, 0.84f, {240, 90, 110, 255});
            break;
        case Action::Guild:  // a banner on a pole
            k.Box(0.22f, 0.12f, 0.3f, 0.88f, kPaleGold);
            k.Box(0.3f, 0.16f, 0.8f, 0.52f, {200, 70, 70, 255});
            k.Tri(0.55f, 0.52f, 0.8f, 0.52f, 0.8f, 0.66f, {200, 70, 70, 255});
            break;
    }
}

/// One row a button (trade, party, whisper, duel, friend, guild), 32 pixels apart, then the title frame's
/// row; each in its normal, over and pressed looks side by side, 32 pixels apart.
Canvas AvatarActionsSheet() {
    static const Rgba kFaces[6] = {{150, 110, 40, 255}, {60, 130, 70, 255},  {70, 90, 150, 255},
                                   {150, 60, 50, 255},  {150, 70, 120, 255}, {110, 70, 140, 255}};
    Canvas sheet(128, 256);
    for (int row = 0; row < 6; ++row)
        for (int look = 0; look < 3; ++look) {
            Sketch k(32);
            k.Face(Shade(kFaces[row], look == 1 ? 40 : look == 2 ? -40 : 0), look == 2 ? kDark : kGold);
            DrawAction(k, static_cast<Action>(row));
            Paste(sheet, k.Picture(), look * 32, row * 32);
        }
    // The title frame closes the menu: a grip bar with a cross.
    for (int look = 0; look < 3; ++look) {
        Canvas grip(32, 22, kGold);
        grip.Rect(2, 2, 30, 20, Shade({58, 44, 34, 255}, look == 1 ? 40 : look == 2 ? -20 : 0));
        for (int i = 0; i < 8; ++i) {
            grip.Rect(12 + i, 7 + i, 14 + i, 9 + i, kInk);
            grip.Rect(19 - i, 7 + i, 21 - i, 9 + i, kInk);
        }
        Paste(sheet, grip, look * 32, 192);
    }
    return sheet;
}

// The weapon tabs.

enum class Weapon { Spear, Dagger, Dart, Ocarina, Sword, Boomerang, Bow, Gun, Staff, Wand, Orb, Bell };

void DrawWeapon(Sketch& k, Weapon w) {
    switch (w) {
        case Weapon::Spear:
            k.Line(0.18f, 0.84f, 0.7f, 0.32f, 0.08f, kWood);
            k.Tri(0.58f, 0.3f, 0.88f, 0.12f, 0.7f, 0.42f, kSteel);
            break;
        case Weapon::Dagger:
            k.Tri(0.4f, 0.6f, 0.6f, 0.6f, 0.5f, 0.14f, kSteel);
            k.Box(0.32f, 0.6f, 0.68f, 0.66f, kPaleGold);
            k.Box(0.46f, 0.66f, 0.54f, 0.86f, kWood);
            break;
        case Weapon::Dart:
            k.Tri(0.5f, 0.14f, 0.3f, 0.5f, 0.7f, 0.5f, kSteel);
            k.Tri(0.5f, 0.86f, 0.3f, 0.5f, 0.7f, 0.5f, {170, 176, 190, 255});
            k.Disc(0.5f, 0.5f, 0.06f, kDark);
            break;
        case Weapon::Ocarina:
            k.Disc(0.48f, 0.55f, 0.26f, {170, 120, 70, 255});
            k.Box(0.66f, 0.36f, 0.86f, 0.46f, {170, 120, 70, 255});
            for (float u : {0.36f, 0.5f, 0.62f}) k.Disc(u, 0.52f, 0.04f, kDark);
            break;
        case Weapon::Sword:
            k.Line(0.26f, 0.74f, 0.8f, 0.2f, 0.1f, kSteel);
            k.Line(0.16f, 0.62f, 0.38f, 0.84f, 0.07f, kPaleGold);
            k.Line(0.1f, 0.9f, 0.26f, 0.74f, 0.07f, kWood);
            break;
        case Weapon::Boomerang:
            k.Line(0.18f, 0.3f, 0.5f, 0.72f, 0.14f, {180, 130, 70, 255});
            k.Line(0.5f, 0.72f, 0.84f, 0.3f, 0.14f, {180, 130, 70, 255});
            break;
        case Weapon::Bow: {
            // The limbs: a ring's right half, cut on a layer of its own.
            Sketch limbs(k.Picture().Width());
            limbs.Disc(0.36f, 0.5f, 0.36f, kWood);
            limbs.Disc(0.3f, 0.5f, 0.34f, {0, 0, 0, 0});
            limbs.Box(0.0f, 0.0f, 0.36f, 1.0f, {0, 0, 0, 0});
            Overlay(k.Picture(), limbs.Picture(), 0, 0);
            k.Line(0.36f, 0.14f, 0.36f, 0.86f, 0.02f, kInk);
            k.Line(0.2f, 0.5f, 0.86f, 0.5f, 0.03f, kSteel);
            break;
        }
        case Weapon::Gun:
            k.Box(0.16f, 0.34f, 0.84f, 0.48f, kSteel);
            k.Tri(0.2f, 0.46f, 0.42f, 0.46f, 0.24f, 0.8f, kWood);
            k.Box(0.42f, 0.48f, 0.5f, 0.58f, kSteel);
            break;
        case Weapon::Staff:
            k.Line(0.3f, 0.88f, 0.62f, 0.22f, 0.07f, kWood);
            k.Disc(0.64f, 0.2f, 0.11f, {90, 200, 120, 255});
            break;
        case Weapon::Wand:
            k.Line(0.24f, 0.82f, 0.66f, 0.36f, 0.05f, {220, 220, 230, 255});
            k.Tri(0.7f, 0.14f, 0.62f, 0.34f, 0.84f, 0.28f, {250, 220, 90, 255});
            k.Tri(0.56f, 0.22f, 0.84f, 0.2f, 0.74f, 0.42f, {250, 220, 90, 255});
            break;
        case Weapon::Orb:
            k.Disc(0.5f, 0.44f, 0.26f, {110, 150, 240, 255});
            k.Disc(0.42f, 0.36f, 0.08f, {220, 235, 255, 255});
            k.Box(0.32f, 0.7f, 0.68f, 0.8f, kPaleGold);
            break;
        case Weapon::Bell:
            k.Tri(0.5f, 0.16f, 0.22f, 0.72f, 0.78f, 0.72f, {220, 180, 70, 255});
            k.Disc(0.5f, 0.3f, 0.14f, {220, 180, 70, 255});
            k.Disc(0.5f, 0.78f, 0.07f, kDark);
            break;
    }
}

/// The skill book's page tabs and the weapon list's icons, 128 x 128 each: the four weapon types of a
/// class in a row (class 1 at y 0, class 2 at y 128, class 3 at y 384), the two shared pages' tabs at
/// (0, 256) and (128, 256).
Canvas WeaponIconSheet() {
    static const Weapon kRows[3][4] = {{Weapon::Spear, Weapon::Dagger, Weapon::Dart, Weapon::Ocarina},
                                       {Weapon::Sword, Weapon::Boomerang, Weapon::Bow, Weapon::Gun},
                                       {Weapon::Staff, Weapon::Wand, Weapon::Orb, Weapon::Bell}};
    static const int kRowTops[3] = {0, 128, 384};
    Canvas sheet(512, 512);
    for (int cls = 0; cls < 3; ++cls)
        for (int type = 0; type < 4; ++type) {
            Sketch k(128);
            k.Face({46, 52, 82, 255}, kGold);
            DrawWeapon(k, kRows[cls][type]);
            Paste(sheet, k.Picture(), type * 128, kRowTops[cls]);
        }
    // The general skills: a star; the skills of the other pages: an open book.
    Sketch star(128);
    star.Face({52, 70, 56, 255}, kGold);
    star.Tri(0.5f, 0.12f, 0.3f, 0.7f, 0.7f, 0.7f, kPaleGold);
    star.Tri(0.5f, 0.86f, 0.3f, 0.32f, 0.7f, 0.32f, kPaleGold);
    star.Tri(0.12f, 0.4f, 0.88f, 0.4f, 0.5f, 0.62f, kPaleGold);
    Paste(sheet, star.Picture(), 0, 256);
    Sketch book(128);
    book.Face({76, 50, 56, 255}, kGold);
    book.Box(0.16f, 0.26f, 0.48f, 0.76f, kInk);
    book.Box(0.52f, 0.26f, 0.84f, 0.76f, kInk);
    for (float v : {0.38f, 0.5f, 0.62f}) {
        book.Box(0.22f, v, 0.42f, v + 0.03f, {120, 110, 100, 255});
        book.Box(0.58f, v, 0.78f, v + 0.03f, {120, 110, 100, 255});
    }
    Paste(sheet, book.Picture(), 128, 256);
    return sheet;
}

// The warehouse and the inventory's way to it.

/// Three coins stacked: the money button's mark.
void DrawCoins(Sketch& k) {
    for (float v : {0.68f, 0.52f, 0.36f}) {
        k.Disc(0.5f, v, 0.22f, {150, 110, 30, 255});
        k.Disc(0.5f, v - 0.02f, 0.2f, {236, 196, 80, 255});
    }
    k.Disc(0.5f, 0.34f, 0.08f, {190, 150, 50, 255});
}

/// A chest: the inventory's warehouse button.
void DrawChest(Sketch& k) {
    k.Box(0.14f, 0.4f, 0.86f, 0.82f, {130, 80, 40, 255});
    k.Box(0.14f, 0.24f, 0.86f, 0.42f, {160, 100, 50, 255});
    k.Box(0.14f, 0.4f, 0.86f, 0.46f, {214, 176, 64, 255});
    k.Box(0.44f, 0.36f, 0.56f, 0.56f, {214, 176, 64, 255});
    k.Box(0.48f, 0.44f, 0.52f, 0.5f, kDark);
}

}  // namespace

void AddAvatarActionsArt(DataSet& set) {
    set["Interface/avatarRelaction-s.shd"] = Shd({AvatarActionsSheet().Png()});
}

void AddWeaponIconArt(DataSet& set) {
    set["Interface/wepon_select_icon.shd"] = Shd({WeaponIconSheet().Png()});
}

void DrawWarehouseTabNumbers(Canvas& sheet) {
    // Tab t: normal at (160t, 0), over at (160t, 170), pressed at (160t, 330), each 160 x 160, shown 16 x 16.
    static const int kTops[3] = {0, 170, 330};
    for (int tab = 0; tab < 15; ++tab)
        for (int look = 0; look < 3; ++look) {
            const int x = 160 * tab, y = kTops[look];
            ButtonAt(sheet, x, y, 160, 160, look);
            const std::string number = std::to_string(tab + 1);
            const int height = number.size() > 1 ? 112 : 132;
            sheet.Text(number, x + 80, y + 80 + height * 36 / 100, height, look == 2 ? kPaleGold : kInk,
                       Align::Centre, kInterfaceBoldFace);
        }
}

void DrawWarehouseMoneyButton(Canvas& sheet) {
    // Normal at (64, 1280), over at (0, 1648), pressed at (128, 1648), 128 x 128 each.
    static const int kPlaces[3][2] = {{64, 1280}, {0, 1648}, {128, 1648}};
    for (int look = 0; look < 3; ++look) {
        Sketch k(128);
        k.Face(Shade({70, 110, 60, 255}, look == 1 ? 40 : look == 2 ? -30 : 0), look == 2 ? kDark : kGold);
        DrawCoins(k);
        Paste(sheet, k.Picture(), kPlaces[look][0], kPlaces[look][1]);
    }
}

void DrawWarehouseGrid(Canvas& back) {
    // The 6 x 8 cells of 33 pixels from (19, 50) of the window, at four times the size.
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 6; ++col) {
            const int x = 4 * (19 + 33 * col), y = 4 * (50 + 33 * row);
            back.Rect(x, y, x + 132, y + 132, {70, 64, 52, 255});
            back.Rect(x + 4, y + 4, x + 128, y + 128, {18, 20, 30, 255});
        }
}

void DrawTabArrows(Canvas& sheet) {
    // Left at x 0 and 72, right at x 36 and 108 (normal and over, then pressed), 34 wide from y 1988.
    for (const int x : {0, 36, 72, 108}) {
        const bool pressed = x >= 72, right = x == 36 || x == 108;
        sheet.Rect(x, 1988, x + 34, 2046, pressed ? Rgba{150, 120, 60, 255} : Rgba{200, 170, 100, 255});
        const float l = static_cast<float>(x) + 7, r = static_cast<float>(x) + 27;
        if (right)
            sheet.Triangle(l, 1998, l, 2036, r, 2017, kDark);
        else
            sheet.Triangle(r, 1998, r, 2036, l, 2017, kDark);
    }
}

void AddWarehouseButtonArt(DataSet& set) {
    // Normal (and pressed) at (0, 0), over at (0, 129), 128 x 128 each.
    Canvas sheet(128, 256);
    for (int look = 0; look < 2; ++look) {
        Sketch k(128);
        k.Face(Shade({60, 70, 100, 255}, look == 1 ? 40 : 0), kGold);
        DrawChest(k);
        Paste(sheet, k.Picture(), 0, look == 0 ? 0 : 129);
    }
    set["Interface/PrWarehouse.shd"] = Shd({sheet.Png()});
}

void AddBuffIconArt(DataSet& set) {
    // One frame a strip slot from 23: attack, defence, speed (the demo's scroll of swiftness), MP, HP,
    // experience, Dien, luck, a
    // second experience charm, and the premium pass's crown in slot 32.
    std::vector<std::string> frames;
    for (int slot = 23; slot <= 32; ++slot) {
        Sketch k(32);
        k.Face({40, 30, 70, 255}, {120, 110, 160, 255});
        switch (slot) {
            case 23:
                k.Line(0.25f, 0.75f, 0.72f, 0.28f, 0.1f, kSteel);
                k.Tri(0.62f, 0.16f, 0.86f, 0.14f, 0.84f, 0.38f, {250, 110, 80, 255});
                break;
            case 24:
                k.Disc(0.5f, 0.48f, 0.3f, {80, 140, 220, 255});
                k.Tri(0.22f, 0.56f, 0.78f, 0.56f, 0.5f, 0.86f, {80, 140, 220, 255});
                k.Disc(0.5f, 0.5f, 0.1f, kInk);
                break;
            case 25:
                k.Tri(0.14f, 0.2f, 0.14f, 0.8f, 0.5f, 0.5f, {120, 220, 120, 255});
                k.Tri(0.48f, 0.2f, 0.48f, 0.8f, 0.84f, 0.5f, {120, 220, 120, 255});
                break;
            case 26:
                k.Disc(0.5f, 0.6f, 0.24f, {60, 110, 240, 255});
                k.Tri(0.5f, 0.12f, 0.28f, 0.56f, 0.72f, 0.56f, {60, 110, 240, 255});
                break;
            case 27:
                k.Disc(0.36f, 0.4f, 0.17f, {230, 60, 70, 255});
                k.Disc(0.64f, 0.4f, 0.17f, {230, 60, 70, 255});
                k.Tri(0.2f, 0.48f, 0.8f, 0.48f, 0.5f, 0.84f, {230, 60, 70, 255});
                break;
            case 28:
            case 31:
                k.Tri(0.5f, 0.1f, 0.3f, 0.66f, 0.7f, 0.66f, slot == 28 ? kPaleGold : kInk);
                k.Tri(0.5f, 0.86f, 0.3f, 0.3f, 0.7f, 0.3f, slot == 28 ? kPaleGold : kInk);
                break;
            case 29:
                DrawCoins(k);
                break;
            case 30:
                for (const float u : {0.36f, 0.64f})
                    for (const float v : {0.36f, 0.64f}) k.Disc(u, v, 0.15f, {60, 190, 80, 255});
                break;
            default:  // the premium pass: a crown, in a deeper gold than the text of the windows
                k.Box(0.18f, 0.56f, 0.82f, 0.76f, {228, 168, 56, 255});
                for (const float u : {0.18f, 0.5f, 0.82f})
                    k.Tri(u - 0.12f, 0.58f, u + 0.12f, 0.58f, u, 0.22f, {228, 168, 56, 255});
                k.Disc(0.5f, 0.66f, 0.06f, {200, 40, 60, 255});
                break;
        }
        frames.push_back(k.Picture().Png());
    }
    set["Interface/UI_Buffer_img.shd"] = Shd(frames);
    // The avatar-buff icon before a buff names its skill's own: a sun.
    Sketch sun(32);
    sun.Face({60, 50, 30, 255}, {160, 140, 90, 255});
    sun.Disc(0.5f, 0.5f, 0.22f, {250, 210, 80, 255});
    for (int i = 0; i < 8; ++i) {
        const float a = static_cast<float>(i) * 0.785398f;
        sun.Line(0.5f + 0.26f * std::cos(a), 0.5f + 0.26f * std::sin(a), 0.5f + 0.4f * std::cos(a),
                 0.5f + 0.4f * std::sin(a), 0.06f, {250, 210, 80, 255});
    }
    set["Interface/UI_SKillBuff_img.shd"] = Shd({sun.Picture().Png()});
}

void AddNpcPortraitArt(DataSet& set) {
    // 128 x 128: the NPC window shows the whole picture, the refine and lottery windows its top-left 69 x 72,
    // so the head and shoulders stand in that corner and the NPC's mark to the right of them.
    for (const NpcPortrait& p : DemoNpcPortraits()) {
        Canvas c(128, 128);
        c.Gradient({96, 74, 56, 255}, {52, 40, 34, 255});
        Sketch figure(128);
        figure.Disc(0.27f, 0.74f, 0.25f, p.clothes);
        figure.Box(0.02f, 0.74f, 0.52f, 1.0f, p.clothes);
        figure.Box(0.23f, 0.36f, 0.31f, 0.5f, {200, 160, 130, 255});
        figure.Disc(0.27f, 0.27f, 0.13f, {222, 182, 148, 255});
        figure.Disc(0.22f, 0.26f, 0.018f, kDark);
        figure.Disc(0.32f, 0.26f, 0.018f, kDark);
        figure.Box(0.22f, 0.33f, 0.32f, 0.345f, {150, 80, 70, 255});
        switch (p.npcID) {
            case demo::kMerchantNpc:  // hair, and potions on a shelf
                figure.Box(0.14f, 0.1f, 0.4f, 0.19f, {120, 70, 40, 255});
                figure.Box(0.58f, 0.62f, 0.98f, 0.66f, kWood);
                figure.Disc(0.66f, 0.54f, 0.06f, {210, 40, 60, 255});
                figure.Disc(0.8f, 0.54f, 0.06f, {60, 110, 220, 255});
                figure.Disc(0.92f, 0.54f, 0.05f, {80, 190, 90, 255});
                break;
            case demo::kGuardNpc:  // a helmet, and his spear
                figure.Box(0.13f, 0.1f, 0.41f, 0.2f, kSteel);
                figure.Line(0.78f, 0.98f, 0.78f, 0.16f, 0.04f, kWood);
                figure.Tri(0.72f, 0.18f, 0.84f, 0.18f, 0.78f, 0.04f, kSteel);
                break;
            default:  // a circlet, a white beard, and his staff
                figure.Box(0.15f, 0.13f, 0.39f, 0.17f, kPaleGold);
                figure.Tri(0.17f, 0.34f, 0.37f, 0.34f, 0.27f, 0.5f, {236, 236, 230, 255});
                figure.Line(0.76f, 0.98f, 0.76f, 0.24f, 0.05f, kWood);
                figure.Disc(0.76f, 0.2f, 0.07f, {120, 220, 200, 255});
                break;
        }
        Overlay(c, figure.Picture(), 0, 0);
        set["Interface/" + p.picture] = Shd({c.Png(false)});
    }
}

void AddBoxPiecesArt(DataSet& set) {
    // The title strip of the friend list, the guild window and the guild creation, four times its 223 x 22:
    // each window writes its own title over it.
    set["Interface/vs_title.shd"] = Shd({WindowFrame(892, 88).Png()});
    // The guild creation's body over its back (drawn over the whole 223 x 355 below the title): its frame
    // and the name and password fields, the window's (20, 80) and (20, 150), 183 x 20. The back alone is a
    // plain panel: the guild notice's frame is cut from it too.
    set["Interface/guild_create.shd"] = Shd({WindowFrame(256, 512).Png()});
    Canvas body(256, 512);
    body.Outline(0, 0, 256, 512, 3, kGold);
    for (const int top : {80, 150}) {
        const auto y = [](int windowY) { return (windowY - 22) * 512 / 355; };
        const int x0 = 20 * 256 / 223, x1 = 203 * 256 / 223;
        body.Rect(x0 - 2, y(top) - 2, x1 + 2, y(top + 20) + 2, {120, 104, 76, 255});
        body.Rect(x0, y(top), x1, y(top + 20), {12, 14, 22, 255});
    }
    set["Interface/guild_create_noblend.shd"] = Shd({body.Png()});
    // The small boxes that take a name or a number (the name change, the point and unstack boxes) cut
    // 704 x 392 from both sheets: the back and the frame over it, whose field spans the window from (9, 42)
    // to (167, 64) and whose button face stands at (81, 65), 77 x 20 (the Confirm's normal look at
    // (324, 260)); its over and pressed looks lie below the cut.
    set["Interface/distribute_points01.shd"] = Shd({WindowSheet(1024, 512, 704, 392).Png()});
    Canvas frame(1024, 512);
    frame.Outline(0, 0, 704, 392, 12, kGold);
    frame.Rect(12, 12, 692, 88, {58, 44, 34, 230});
    frame.Rect(36, 168, 668, 254, {120, 104, 76, 255});
    frame.Rect(42, 174, 662, 248, {12, 14, 22, 255});
    ButtonAt(frame, 324, 260, 308, 80, 0);
    ButtonAt(frame, 0, 392, 308, 80, 1);
    ButtonAt(frame, 308, 392, 308, 80, 2);
    set["Interface/distribute_points02.shd"] = Shd({frame.Png()});
}

}  // namespace datagen
