#pragma once

#include <cstdint>
#include <string>

/// The name the minimap and the lists give a place: its world's, or by the block the part of the world it
/// lies in.
std::string MapPlaceName(int16_t worldID, int32_t blockX, int32_t blockZ);

/// What the minimap lends the windows that mark people on it while it draws: the world it shows and a
/// numbered mark at a world position. The party and the duel reach it through this, not the window.
class IMinimapCanvas {
public:
    virtual int16_t WorldID() const = 0;
    virtual void DrawMemberMark(float x, float y, float z, int32_t number, const uint8_t textRGB[3],
                                const uint8_t fillRGBA[4]) = 0;

protected:
    ~IMinimapCanvas() = default;
};
