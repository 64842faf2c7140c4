#pragma once

#include <array>
#include <cstdint>

/// A colour as the drawing code takes it: the bytes red, green, blue and alpha, in that order, so data()
/// hands them to a draw call as they stand. The colours more than one part of the game uses are named
/// here, after how they look.
struct Rgba : std::array<uint8_t, 4> {
    /// A colour as the server sends it: four bytes in wire order, read as one little-endian value.
    static constexpr Rgba FromWire(uint32_t value) {
        return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    }

    static const Rgba kWhite;
    /// Nothing drawn: no background, no outline.
    static const Rgba kTransparent;
    static const Rgba kRed;
    static const Rgba kGreen;
    static const Rgba kYellow;
    static const Rgba kCyan;
    static const Rgba kLilac;
    static const Rgba kLightRed;
    static const Rgba kLightGreen;
    static const Rgba kCoral;
    static const Rgba kRose;
    static const Rgba kPink;
    static const Rgba kSalmon;
    static const Rgba kScarlet;
    static const Rgba kSage;
    static const Rgba kJade;
    static const Rgba kGold;
    static const Rgba kLemon;
    static const Rgba kSand;
    static const Rgba kSkyBlue;
    static const Rgba kSilver;
    /// The tooltips' dark see-through background and their tan outline.
    static const Rgba kShade;
    static const Rgba kTan;
    /// See-through washes over item cells, and the cooldown wipe over them.
    static const Rgba kNavyVeil;
    static const Rgba kRedVeil;
    static const Rgba kCyanVeil;
    static const Rgba kSmoke;
};

inline constexpr Rgba Rgba::kWhite{255, 255, 255, 255};
inline constexpr Rgba Rgba::kTransparent{0, 0, 0, 0};
inline constexpr Rgba Rgba::kRed{255, 0, 0, 255};
inline constexpr Rgba Rgba::kGreen{0, 255, 0, 255};
inline constexpr Rgba Rgba::kYellow{255, 255, 0, 255};
inline constexpr Rgba Rgba::kCyan{51, 255, 255, 255};
inline constexpr Rgba Rgba::kLilac{186, 184, 255, 255};
inline constexpr Rgba Rgba::kLightRed{255, 90, 90, 255};
inline constexpr Rgba Rgba::kLightGreen{90, 255, 90, 255};
inline constexpr Rgba Rgba::kCoral{253, 90, 90, 255};
inline constexpr Rgba Rgba::kRose{255, 105, 105, 255};
inline constexpr Rgba Rgba::kPink{244, 154, 163, 255};
inline constexpr Rgba Rgba::kSalmon{255, 100, 110, 255};
inline constexpr Rgba Rgba::kScarlet{250, 40, 40, 255};
inline constexpr Rgba Rgba::kSage{155, 214, 165, 255};
inline constexpr Rgba Rgba::kJade{0, 187, 99, 255};
inline constexpr Rgba Rgba::kGold{247, 173, 16, 255};
inline constexpr Rgba Rgba::kLemon{249, 250, 83, 255};
inline constexpr Rgba Rgba::kSand{243, 211, 144, 255};
inline constexpr Rgba Rgba::kSkyBlue{162, 186, 255, 255};
inline constexpr Rgba Rgba::kSilver{199, 195, 195, 255};
inline constexpr Rgba Rgba::kShade{0, 0, 0, 185};
inline constexpr Rgba Rgba::kTan{220, 176, 138, 155};
inline constexpr Rgba Rgba::kNavyVeil{45, 51, 109, 91};
inline constexpr Rgba Rgba::kRedVeil{255, 0, 0, 91};
inline constexpr Rgba Rgba::kCyanVeil{0, 255, 255, 91};
inline constexpr Rgba Rgba::kSmoke{55, 55, 55, 200};
