#pragma once

#include <cstdint>
#include <string>

class CAvatarResource;

/// A rectangle of map tiles with a short text definition saying what it is: a portal into another world
/// (INPORTAL), an arrival point (OUTPORTAL), water (WATER) or a sound area (SOUND).
class CTrigger {
public:
    enum Kind : int32_t {
        KIND_NONE = -1,
        KIND_SOUND = 1,
        KIND_INPORTAL = 3,
        KIND_OUTPORTAL = 4,
        KIND_WATER = 5
    };
    /// The definition is worked on in a 1,024-byte buffer: longer text is cut after this many bytes.
    static constexpr size_t kMaxDefinition = 1023;

    CTrigger() = default;
    virtual ~CTrigger() = default;

    /// Reads the definition: kind words (case-sensitive, whole) and the parameters after them.
    void Parse();
    /// The world position lies in the tile rectangle of the current map; false without a current map.
    bool IsInside(float x, float z) const;
    /// Portal id (in- and out-portals), target world, the value carried with the warp, minimum level.
    int32_t GetPortalID() const { return m_nParam[0]; }
    int32_t GetTargetWorld() const { return m_nParam[1]; }
    int32_t GetWarpValue() const { return m_nParam[2]; }
    int32_t GetMinLevel() const { return m_nParam[3]; }
    /// The minimum level is a level of the level table. The table's levels are 16-bit: a number outside
    /// that range is no level at all, never the level its low half would read as.
    bool IsMinLevelInTable(const CAvatarResource& levels) const;

    std::string m_strName;
    std::string m_strDefinition;
    /// Inclusive tile bounds; columns along +x, rows along -z.
    int32_t m_nMinCol = 0, m_nMinRow = 0, m_nMaxCol = 0, m_nMaxRow = 0;
    /// Parameters a definition does not set stay 0.
    int32_t m_nParam[4] = {};
    int32_t m_nWaterValue = 0;
    std::string m_strWaterText;
    int32_t m_nFirstTile = 0;
    int32_t m_nKind = KIND_NONE;
    /// The effect sound of a SOUND definition; -1 when none or not loaded.
    int32_t m_nSoundIndex = -1;
    int32_t m_nSoundValue1 = 1;
    int32_t m_nFurtherValue = 1;
    int32_t m_nSoundValue2 = 50;
};

/// A sound area of the map's sound section: the trigger's rectangle and a sound file name.
class CSoundTrigger : public CTrigger {
public:
    std::string m_strSound;
};
