/*
 * Turns a trigger's text definition into a kind and its parameters, and tests world positions
 * against its tile rectangle. Parse splits the text into tokens, and the latest kind word selects
 * the fields that later tokens fill. Sound names are looked up during Parse, so effect sounds must
 * be loaded before it runs. The position test reads the current map's cell size at each call.
 */
#include "client/world/trigger.h"

#include <cstdlib>
#include <cstring>
#include <limits>

#include "client/engine/avatar_resource.h"
#include "client/world/map_services.h"
#include "client/world/map_tile_prop.h"

namespace {

constexpr const char* kSeparators = " ,=\n\r\t";

int32_t AtoiToken(const std::string& token) {
    // A token that does not start with a number gives 0, and "12ab" gives 12.
    return static_cast<int32_t>(std::strtol(token.c_str(), nullptr, 10));
}

std::string LowerSoundName(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// A position past the int range counts as the x86 conversion's "integer indefinite", as the map does.
int32_t TruncatePosition(float v) {
    // The lower bound is the next float below -2147483648, so that value itself still converts;
    // the negated test also catches NaN, which fails both comparisons.
    if (!(v > -2147483904.0f && v < 2147483648.0f)) return INT32_MIN;
    return static_cast<int32_t>(v);
}

}  // namespace

void CTrigger::Parse() {
    const std::string text = m_strDefinition.substr(0, kMaxDefinition);
    // Only the kind is reset here: parameters the text does not set keep their earlier values.
    m_nKind = KIND_NONE;
    int position = 0;
    size_t at = 0;
    while (at < text.size()) {
        const size_t start = text.find_first_not_of(kSeparators, at);
        if (start == std::string::npos) break;
        size_t stop = text.find_first_of(kSeparators, start);
        if (stop == std::string::npos) stop = text.size();
        const std::string token = text.substr(start, stop - start);
        at = stop;
        if (token.compare(0, 2, "//") == 0) continue;
        if (token == "SOUND") {
            m_nKind = KIND_SOUND;
        } else if (token == "INPORTAL") {
            m_strName = token;
            m_nKind = KIND_INPORTAL;
        } else if (token == "OUTPORTAL") {
            m_strName = token;
            m_nKind = KIND_OUTPORTAL;
        } else if (token == "WATER") {
            m_strName = token;
            m_nKind = KIND_WATER;
        } else if (m_nKind != KIND_NONE) {
            // One counter for the whole definition: a second kind word does not start it again.
            const int p = position++;
            switch (m_nKind) {
                case KIND_SOUND:
                    // "SOUND Wind.wav 30 2" looks up "wind.wav", then sets m_nSoundValue2 to 30
                    // and m_nSoundValue1 to 2, in that order.
                    if (p == 0)
                        m_nSoundIndex = GetMapServices().FindEffectSound(LowerSoundName(token));
                    else if (p == 1)
                        m_nSoundValue2 = AtoiToken(token);
                    else if (p == 2)
                        m_nSoundValue1 = AtoiToken(token);
                    break;
                case KIND_INPORTAL:
                    if (p < 4) m_nParam[p] = AtoiToken(token);
                    break;
                case KIND_OUTPORTAL:
                    if (p == 0) m_nParam[0] = AtoiToken(token);
                    break;
                case KIND_WATER:
                    if (p == 0)
                        m_nWaterValue = AtoiToken(token);
                    else if (p == 1)
                        m_strWaterText = token;
                    break;
                default:
                    break;
            }
        }
    }
}

bool CTrigger::IsInside(float x, float z) const {
    // The map of "no world" has no cell size: nothing is inside.
    const CMapTileProp& map = GetCurrentMap();
    if (map.m_nCellSize <= 0) return false;
    const int64_t cell = map.m_nCellSize;
    // Truncation toward zero, as the integer conversion and division of the map's tile rule.
    const int64_t col = static_cast<int64_t>(TruncatePosition(x)) / cell;
    // Rows grow as z falls: with a cell of 100, z = -250 divides to -2 and gives row 2. The 64-bit
    // type keeps the negation from overflowing for INT32_MIN with a cell of 1.
    const int64_t row = -(static_cast<int64_t>(TruncatePosition(z)) / cell);
    return col >= m_nMinCol && col <= m_nMaxCol && row >= m_nMinRow && row <= m_nMaxRow;
}

bool CTrigger::IsMinLevelInTable(const CAvatarResource& levels) const {
    const int32_t level = GetMinLevel();
    // The range is tested before the cast below, which would turn 65541 into level 5.
    if (level < std::numeric_limits<int16_t>::min() || level > std::numeric_limits<int16_t>::max())
        return false;
    return levels.GetLevelValues(static_cast<int16_t>(level)) != -1;
}
