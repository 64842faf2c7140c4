#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "tests/e2e/x_driver.h"
#include "tools/datagen/demo_data_set.h"

// Where the client's screens sit on the demo data set and how a picture shows which one is up. The test
// and the start benchmark drive the same screens with the same checks, so a screen the benchmark times is
// one the test would accept.
namespace e2e {

/// The window size both run the client at: no scaling below 1360 x 768.
inline constexpr int kDemoWidth = 1024;
inline constexpr int kDemoHeight = 768;

/// Where the screens of the layout sit on a kDemoWidth x kDemoHeight window.
struct DemoLayout {
    static constexpr int kWidth = kDemoWidth, kHeight = kDemoHeight;
    static constexpr int kSelLeft = kWidth / 2 - 82, kSelTop = kHeight / 2 - 120;
    static constexpr Area kSelPanel{kSelLeft + 8, kSelTop + 8, 164 - 16, 240 - 16};
    /// The login panel's left part, beside the server selection's panel (which covers its middle): the
    /// label column, with neither box nor button.
    static constexpr Area kLoginPanel{kWidth / 2 - 128 + 8, kHeight / 2 - 109 + 8, 128 - 82 - 8 - 4,
                                      128 - 16};
    static constexpr int kGroupX = kSelLeft + 18 + 64, kGroupY = kSelTop + 45 + 16;
    static constexpr int kChannelX = kSelLeft + 175 + 50, kChannelY = kSelTop + 10 + 45 + 9;
    static constexpr int kSelExitX = kGroupX, kSelExitY = kSelTop + 185 + 16;
    static constexpr int kSlotX = kWidth / 6, kSlotY = kHeight / 2 + 40;
    /// Slot 2 stands in the middle third of the window, slot 3 in the right one.
    static constexpr int kSlot2X = kWidth / 2;
    static constexpr int kSlot3X = kWidth * 5 / 6;
    /// The avatar screen's menu button in the middle ("Create Avatar" in the selection mode).
    static constexpr int kCreateX = (kWidth - 330) * 9 / 10 + 110 + 55;
    static constexpr int kMenuY = (kHeight - 20) * 98 / 100 + 10;
    /// The creation mode's middle nation stands in the middle of the window, its chest here.
    static constexpr int kNationY = kHeight / 2 - 84;
    /// The name window over the middle nation once it has played its act.
    static constexpr Area kNameWindow{290 + 280 + 5, (kHeight - 201) * 3 / 4 + 5, 170, 190};
    /// The name window's OK button.
    static constexpr int kNameOkX = 290 + 280 + 13 + 37, kNameOkY = (kHeight - 201) * 3 / 4 + 178 + 9;
    static int BoardEnterX(int slot = 1) {
        const float w = static_cast<float>(kWidth);
        const float side = static_cast<float>(slot - 2) * 0.5f;
        const auto x = static_cast<int>((w - (0.07f * w + 142.0f)) * 0.5f * side + (w - 142.0f) * 0.5f);
        return x + 18 + 55;
    }
    static constexpr int kBoardEnterY = (kHeight - 120) / 2 + 22 + 10;
    static constexpr int kExitLeft = kWidth / 2 - 57, kExitTop = kHeight / 2 - 99;
    /// Rows of the exit window: help, server selection, avatar selection, exit, cancel, quick relog.
    static constexpr int kExitRows = 6;
    static constexpr int ExitRowY(int row) { return kExitTop + 6 + row * 32 + 12; }
    /// The button of a row, 102 x 24.
    static constexpr Area ExitButton(int row) { return {kExitLeft + 6, kExitTop + 6 + row * 32, 102, 24}; }
    static constexpr int kExitX = kExitLeft + 6 + 51;
    static constexpr int kBoxLeft = kWidth / 2 - 127, kBoxTop = kHeight / 2 - 69;
    static constexpr int kBoxOkX = kBoxLeft + 87 + 38, kBoxOkY = kBoxTop + 139 - 65 + 10;
    /// Where the message box's frame body lies over the login panel (the panel ends 19 below the middle).
    static constexpr Area kBoxOverLogin{kBoxLeft + 8, kBoxTop + 15 + 4, 254 - 16,
                                        kHeight / 2 + 19 - (kBoxTop + 15 + 4) - 4};
};

/// Share of the area's pixels in a colour of the demo data set's interface art: a screen's panel (or the
/// message box's frame) fills its area with it apart from its labels, buttons and boxes; a blank, black or
/// untextured white screen, a loading picture or the world has none of it.
/// (`tolerance`: the sum of the three channels' differences a pixel may have from the colour.)
inline double ArtShare(const Picture& p, Area a, datagen::DemoColour c, int tolerance = 24) {
    if (p.Empty() || a.left < 0 || a.top < 0 || a.left + a.width > p.width || a.top + a.height > p.height)
        return 0.0;
    size_t n = 0;
    for (int y = a.top; y < a.top + a.height; ++y)
        for (int x = a.left; x < a.left + a.width; ++x) {
            const uint8_t* q = p.At(x, y);
            if (std::abs(q[0] - c.r) + std::abs(q[1] - c.g) + std::abs(q[2] - c.b) <= tolerance) ++n;
        }
    return static_cast<double>(n) / (static_cast<double>(a.width) * a.height);
}

/// Share of the pixels on the edge of the area, its outermost rows and columns, in a colour of the art.
inline double EdgeShare(const Picture& p, Area a, datagen::DemoColour c) {
    const Area sides[] = {{a.left, a.top, a.width, 1},
                          {a.left, a.top + a.height - 1, a.width, 1},
                          {a.left, a.top, 1, a.height},
                          {a.left + a.width - 1, a.top, 1, a.height}};
    double inColour = 0.0;
    for (const Area& side : sides) inColour += ArtShare(p, side, c) * side.width * side.height;
    return inColour / (2.0 * (a.width + a.height));
}

/// A button drawn as a face (a message box's, the exit window's) where the client lays it out: its light
/// edge along its bottom and down one side of the area at least. What a box draws beside its buttons may
/// cover the rest (a long question's second line runs over their top edge, an NPC's portrait over the left
/// end of the OK). A colour the world shows somewhere near is not enough: nothing but the button draws
/// those lines at that place.
inline bool ButtonAt(const Picture& p, Area a) {
    const auto share = [&](Area line) { return ArtShare(p, line, datagen::kButtonEdge); };
    const double bottom = share(Area{a.left, a.top + a.height - 1, a.width, 1});
    const double side = std::max(share(Area{a.left, a.top, 1, a.height}),
                                 share(Area{a.left + a.width - 1, a.top, 1, a.height}));
    return bottom > 0.9 && side > 0.8;
}

/// A window of the demo art at its place: the least share of its gold edge down the left side and along the
/// top of the area (where each window's picture starts).
inline double FrameShare(const Picture& p, Area window) {
    return std::min(ArtShare(p, Area{window.left, window.top, 1, window.height}, datagen::kFrameGold),
                    ArtShare(p, Area{window.left, window.top, window.width, 1}, datagen::kFrameGold));
}
inline bool WindowAt(const Picture& p, Area window) {
    return FrameShare(p, window) > 0.8;
}
/// The window has gone from its place: at most scraps of its edge, as a window beside it may leave.
inline bool NoWindowAt(const Picture& p, Area window) {
    return FrameShare(p, window) < 0.3;
}

/// A panel is drawn opaque in its own fill: nearly that colour exactly, which the dark loading pictures
/// (whose night sky comes close to it while they fade) are not.
inline double PanelShare(const Picture& p, Area a) {
    return ArtShare(p, a, datagen::kPanelFill, 6);
}

/// The message box's frame as it shows over a panel: drawn blended at 70 per cent.
inline datagen::DemoColour BoxOverPanel() {
    const auto mix = [](uint8_t box, uint8_t panel) {
        return static_cast<uint8_t>(std::lround(0.7 * box + 0.3 * panel));
    };
    const datagen::DemoColour b = datagen::kMessageBoxFill, p = datagen::kPanelFill;
    return {mix(b.r, p.r), mix(b.g, p.g), mix(b.b, p.b)};
}

/// Enough of a screen's panel shows: the rest of its area is its buttons, boxes and labels.
inline constexpr double kPanelShown = 0.6;

inline bool ShowsServerSelection(const Picture& p) {
    return PanelShare(p, DemoLayout::kSelPanel) > kPanelShown;
}

inline bool ShowsLogin(const Picture& p) {
    return PanelShare(p, DemoLayout::kLoginPanel) > kPanelShown;
}

/// The exit window over the world: each of its buttons at its row.
inline bool ShowsExitWindow(const Picture& p) {
    for (int row = 0; row < DemoLayout::kExitRows; ++row)
        if (!ButtonAt(p, DemoLayout::ExitButton(row))) return false;
    return true;
}

/// Something is drawn: not one colour all over.
inline bool IsScreen(const Picture& p) {
    return NonUniformShare(p) > 0.02;
}

inline bool Differs(const Picture& now, const Picture& before) {
    return ChangedShare(now, before) > 0.005;
}

/// The demo world seen from above is grass: most of the frame is clearly green, which neither the loading
/// pictures nor the interface screens are.
inline bool ShowsWorld(const Picture& p) {
    if (p.Empty()) return false;
    size_t green = 0;
    for (size_t i = 0; i < p.rgb.size(); i += 3)
        if (p.rgb[i + 1] > p.rgb[i] + 20 && p.rgb[i + 1] > p.rgb[i + 2] + 20) ++green;
    return green > p.rgb.size() / 3 / 2;
}

}  // namespace e2e
