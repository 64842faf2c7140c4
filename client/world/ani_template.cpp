#include "client/world/ani_template.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "client/engine/model_reader.h"

const CAniTemplate* CAniTemplateStore::FindAniTemplate(int32_t key) const {
    // A file may store a record under any key, this one too; a refused key still finds nothing.
    return key == kNoAniKey ? nullptr : m_ByKey.Find(key);
}

const CAniTemplate* CAniTemplateStore::FindAniTemplateByName(const std::string& name) const {
    return m_ByName.Find(LowerText(name));
}

bool CAniTemplateStore::Index(const CAniTemplate& record, bool& newKey) {
    newKey = m_ByKey.Insert(record.m_nID, &record);
    // A record kept under its key or only under its new name stays with the store either way.
    const bool newName = m_ByName.Insert(record.m_strName, &record);
    return newKey || newName;
}

namespace {

// Eight bytes lower-cased at once: each byte from 'A' to 'Z' gains 0x20, every other byte (those of 0x80
// and up included) stays.
uint64_t LowerWord(uint64_t word) {
    constexpr uint64_t kOnes = 0x0101010101010101u;
    const uint64_t low7 = word & (0x7F * kOnes);
    const uint64_t aboveZ = low7 + (0x7F - 'Z') * kOnes;  // top bit: the low 7 bits pass 'Z'
    const uint64_t fromA = low7 + (0x80 - 'A') * kOnes;   // top bit: the low 7 bits reach 'A'
    const uint64_t upper = (fromA & ~aboveZ & ~word) & (0x80 * kOnes);
    return word | upper >> 2;
}

}  // namespace

std::string_view CAniTemplateStore::KeepLowered(std::string_view text) {
    const std::string_view kept = m_Texts.Keep(text);
    // The arena's copy is the store's own, so it is lowered where it lies, a word at a time: names are
    // short, and two of them per record in files of thousands.
    char* at = const_cast<char*>(kept.data());
    size_t left = kept.size();
    for (; left >= 8; at += 8, left -= 8) {
        uint64_t word;
        std::memcpy(&word, at, 8);
        word = LowerWord(word);
        std::memcpy(at, &word, 8);
    }
    for (; left > 0; ++at, --left)
        if (*at >= 'A' && *at <= 'Z') *at = static_cast<char>(*at - 'A' + 'a');
    return kept;
}

bool CAniTemplateStore::Add(std::unique_ptr<CAniTemplate> record) {
    if (!record) return false;
    // The caller's bytes need not outlive the call: the record views the store's copies from here on.
    record->m_strName = m_Texts.Keep(record->m_strName);
    record->m_strSound = m_Texts.Keep(record->m_strSound);
    record->m_strEffect = m_Texts.Keep(record->m_strEffect);
    record->m_Effects = m_Effects.Keep(record->m_Effects);
    bool newKey = false;
    if (!Index(*record, newKey)) return false;
    m_Handed.push_back(std::move(record));
    return true;
}

void CAniTemplateStore::Reserve(size_t more) {
    m_ByKey.Reserve(m_ByKey.size() + more);
    m_ByName.Reserve(m_ByName.size() + more);
}

bool CAniTemplateStore::Keep(bool& newKey) {
    newKey = false;
    const CAniTemplate* record = m_Records.Pending();
    if (!record || !Index(*record, newKey)) return false;
    m_Records.Keep();
    return true;
}
