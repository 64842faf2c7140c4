/*
 * Finds the jewel collection that six worn ids complete and reads a record's factors; matching
 * goes position by position.
 */
#include "client/windows/items/jewel_mixture.h"

#include <bit>

#include "client/gui/gui_item.h"

const CJewelMixtureTemplate* CJewelMixture::FindCollection(const Jewels& ids) const {
    for (int32_t id : ids)
        if (!GUIItem::IsItemKind(id, 30)) return nullptr;
    for (const CJewelMixtureTemplate& record : m_Records)
        if (MatchesJewels(record, ids)) return &record;
    return nullptr;
}

bool CJewelMixture::MatchesJewels(const CJewelMixtureTemplate& record, const Jewels& ids) {
    for (size_t i = 0; i < ids.size(); ++i)
        if (record.m_nValues6[i] != ids[i]) return false;
    return true;
}

float CJewelMixture::GetFactor(const CJewelMixtureTemplate& record, Factor factor) {
    // Copies the bits without converting the number: a stored 1065353216 (0x3F800000) reads as
    // 1.0f, not as 1065353216.0f.
    return std::bit_cast<float>(record.m_nValues5[static_cast<size_t>(factor)]);
}
