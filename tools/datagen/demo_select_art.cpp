// The demo set's avatar screen pictures: the backdrops of the selection and creation modes, the title bars
// with their words, the name window's sheet (its frame, the name box, the buttons' looks and the creation
// title strip, each where the screen cuts it), the three nations' pictures and the front-end background's
// swinging blossom branch.
#include <string>
#include <utility>

#include "tools/datagen/demo_art_parts.h"
#include "tools/datagen/demo_canvas.h"

namespace datagen {

namespace {

constexpr Rgba kField{10, 12, 20, 255};
constexpr Rgba kFill{24, 28, 44, 230};
/// The nation portrait inside the name window's picture place (79, 87): its size, and where it stands in
/// the window; the window's gold edge begins 177 pixels in (its sheet's at 354 of 360).
constexpr int kPortraitW = 92, kPortraitH = 86;
constexpr int kPortraitLeft = 79;
constexpr int kWindowEdge = 177;

/// The nations in the screen's order, with their colour and the word their picture carries.
struct Nation {
    const char* picture;
    Rgba colour;
    const char* initial;
    /// The garb the nation's model wears on the creation screen ("garb_<key>.shd").
    const char* key;
};
constexpr Nation kNations[] = {{"xena_gage.shd", {60, 160, 90, 255}, "R", "rian"},
                               {"erican_gage.shd", {70, 110, 200, 255}, "K", "kanhoa"},
                               {"ririsha_gage.shd", {200, 90, 80, 255}, "O", "ondu"}};

Canvas SelectBackdrop(int quarter) {
    Canvas c(256, 256);
    if (quarter >= 2)
        c.Gradient({70, 60, 80, 255}, {30, 24, 36, 255});
    else
        c.Gradient({40, 50, 110, 255}, {120, 90, 130, 255});
    c.Noise(20 + static_cast<uint32_t>(quarter), 6);
    return c;
}

/// The creation mode's grove at dusk: a green sky over moss, a moon in the upper left quarter.
Canvas CreateBackdrop(int quarter) {
    Canvas c(256, 256);
    if (quarter >= 2)
        c.Gradient({46, 70, 44, 255}, {20, 32, 22, 255});
    else
        c.Gradient({28, 52, 60, 255}, {110, 150, 120, 255});
    if (quarter == 0) c.Disc(200, 60, 22, {236, 232, 200, 255});
    c.Noise(40 + static_cast<uint32_t>(quarter), 6);
    return c;
}

/// A title bar of 210 x 23 in the top left of a 256 x 32 picture, its words centred.
Canvas TitleBar(const char* words) {
    Canvas c(256, 32);
    c.Rect(0, 0, 210, 23, kGold);
    c.Rect(2, 2, 208, 21, {36, 40, 66, 255});
    c.Text(words, 105, 17, 14, kPaleGold, Align::Centre, kInterfaceBoldFace);
    return c;
}

/// A button look drawn twice the size the window shows it.
void LookAt(Canvas& c, int x0, int y0, int x1, int y1, Rgba face) {
    c.Rect(x0, y0, x1, y1, kGold);
    c.Rect(x0 + 3, y0 + 3, x1 - 3, y1 - 3, face);
}

/// The name window's sheet, 512 x 512, at twice the window's 180 x 201: the frame at the top left with
/// the name box, the picture's place and the OK and Cancel buttons' normal look where they stand, the
/// buttons' looks under the pointer and pressed below it, the close button's look under the pointer, and
/// the creation title strip.
Canvas NameWindowSheet() {
    Canvas c(512, 512);
    c.Rect(0, 0, 360, 402, kFill);
    c.Outline(0, 0, 360, 402, 5, kGold);
    c.Rect(5, 5, 355, 10, kPaleGold);
    c.Text("New Avatar", 180, 32, 24, kPaleGold, Align::Centre, kInterfaceBoldFace);
    // The close button's mark at (164, 5), 12 x 12.
    c.Rect(328, 10, 352, 34, {150, 40, 36, 255});
    c.Text("x", 340, 30, 22, kInk, Align::Centre, kInterfaceBoldFace);
    // The name box under the typed name, its label before it; the nation's name below it (the screen writes
    // it), the picture's frame beside it.
    c.Text("Name", 104, 112, 22, {232, 187, 147, 255}, Align::Right);
    c.Rect(110, 80, 350, 120, kField);
    c.Outline(110, 80, 350, 120, 2, kGold);
    // OK and Cancel, their normal look where they stand (the screen cuts it from there for both).
    LookAt(c, 26, 356, 176, 392, {62, 84, 128, 255});
    LookAt(c, 184, 356, 334, 392, {62, 84, 128, 255});
    LookAt(c, 0, 402, 150, 438, {86, 116, 170, 255});
    LookAt(c, 150, 402, 300, 438, {40, 54, 86, 255});
    c.Rect(0, 438, 24, 462, {210, 70, 60, 255});
    c.Text("x", 12, 458, 22, kInk, Align::Centre, kInterfaceBoldFace);
    // The creation title strip: 420 x 46, shown at 210 x 23.
    c.Rect(0, 462, 420, 508, kGold);
    c.Rect(4, 466, 416, 504, {36, 40, 66, 255});
    c.Text("Create Avatar", 210, 496, 28, kPaleGold, Align::Centre, kInterfaceBoldFace);
    return c;
}

/// A nation's picture: the window draws the top-left 100 x 100 of 128 x 128 at (79, 87), 100 x 100 and
/// opaque, in a window 180 x 201 whose OK and Cancel stand from 178 down and whose edge is its last three
/// pixels. The portrait keeps to the part of that place inside the window and above the buttons; the rest
/// of the place shows the window as its sheet does there: its fill, and its gold edge down the right.
Canvas NationPicture(const Nation& n) {
    Canvas c(128, 128);
    constexpr int w = kPortraitW, h = kPortraitH;
    c.Rect(0, 0, 100, 100, {kFill.r, kFill.g, kFill.b, 255});
    c.Rect(kWindowEdge - kPortraitLeft, 0, 100, 100, kGold);
    c.Rect(0, 0, w, h, {20, 24, 36, 255});
    c.Outline(0, 0, w, h, 3, n.colour);
    c.Disc(w / 2.0f, 27, 13, {220, 180, 150, 255});
    c.Triangle(16, h - 6, w - 16, h - 6, w / 2.0f, 38, n.colour);
    c.Text(n.initial, w - 8, h - 6, 20, kInk, Align::Right, kInterfaceBoldFace);
    return c;
}

/// The front-end background's branch: a small cluster of blossom on a twig, which swings in the top right
/// once the layers stand still.
Canvas BlossomBranch() {
    Canvas c(24, 24);
    c.Triangle(0, 0, 3, 0, 14, 14, {90, 60, 36, 255});
    for (const auto& [x, y] :
         {std::pair{10, 10}, std::pair{16, 12}, std::pair{12, 17}, std::pair{18, 18}, std::pair{7, 15}})
        c.Disc(static_cast<float>(x), static_cast<float>(y), 4, {250, 200, 220, 255});
    return c;
}

}  // namespace

void AddSelectScreenArt(DataSet& set) {
    const std::string folder = "AVATARSELECT/Texture/";
    for (int q = 0; q < 4; ++q) {
        set[folder + "bg_select_0" + std::to_string(q + 1) + ".shd"] = Shd({SelectBackdrop(q).Png()});
        set[folder + "bg_xn_0" + std::to_string(q + 1) + ".shd"] = Shd({CreateBackdrop(q).Png()});
    }
    set[folder + "charac_select_titlebar.shd"] = Shd({TitleBar("Select Avatar").Png()});
    set[folder + "selectboard.shd"] = Shd({WindowFrame(256, 256).Png()});
    set[folder + "newcharac_window.shd"] = Shd({NameWindowSheet().Png()});
    for (const Nation& n : kNations) set[folder + n.picture] = Shd({NationPicture(n).Png()});
    // The grove's bamboo in the screen's own bank, where its scenery finds its pictures.
    set[folder + "bamboo.shd"] = Shd({[] {
        Canvas stalk(32, 32, {110, 150, 70, 255});
        stalk.Noise(51, 10);
        return stalk.Png(false);
    }()});
    set[folder + "bamboo_leaf.shd"] = Shd({[] {
        Canvas leaf(32, 32, {60, 120, 50, 255});
        leaf.Noise(52, 14);
        return leaf.Png(false);
    }()});
    // The nations' garb on the creation screen's models, with the avatars' own pictures.
    for (const char* bank : {"Texture/", "Interface/"})
        for (const Nation& n : kNations) {
            Canvas garb(64, 64, n.colour);
            garb.Noise(60 + static_cast<uint32_t>(n.colour.r), 12);
            set[std::string(bank) + "garb_" + n.key + ".shd"] = Shd({garb.Png(false)});
        }
    set["LoadImage/tree_oka_s.shd"] = Shd({BlossomBranch().Png()});
}

}  // namespace datagen
