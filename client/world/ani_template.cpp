#include "client/world/ani_template.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "client/engine/model_reader.h"

uint32_t CAniTemplateStore::ByKey::Hash(int32_t key) {
    // Keys of a file are runs of near numbers: the multiply spreads them over the high bits the table uses.
    return static_cast<uint32_t>((static_cast<uint64_t>(static_cast<uint32_t>(key)) * 0x9E3779B97F4A7C15u) >>
                                 32);
}

uint32_t CAniTemplateStore::ByName::Hash(std::string_view name) {
    // Eight bytes a step, the last step overlapping the one before: names are short file names, and a
    // byte-wise hash (or a copy of the tail) costs more than the look-up. The length is in the seed, so
    // the overlap tells no two names apart any less.
    const auto load = [](const char* at, size_t n) {
        uint64_t word = 0;
        std::memcpy(&word, at, n);
        return word;
    };
    const auto mix = [](uint64_t h, uint64_t word) {
        h = (h ^ word) * 0xFF51AFD7ED558CCDu;
        return h ^ h >> 32;
    };
    const char* const at = name.data();
    const size_t size = name.size();
    uint64_t h = size * 0x9E3779B97F4A7C15u;
    if (size >= 8) {
        size_t i = 0;
        for (; i + 8 < size; i += 8) h = mix(h, load(at + i, 8));
        h = mix(h, load(at + size - 8, 8));
    } else if (size >= 4) {
        h = mix(h, load(at, 4) | load(at + size - 4, 4) << 32);
    } else if (size > 0) {
        h = mix(h, load(at, 1) | load(at + size / 2, 1) << 8 | load(at + size - 1, 1) << 16);
    }
    h ^= h >> 29;
    h *= 0xC4CEB9FE1A85EC53u;
    return static_cast<uint32_t>(h >> 32);
}

template <class Key>
const CAniTemplate* CAniTemplateStore::CIndex<Key>::Find(typename Key::Type key) const {
    if (m_Slots.empty()) return nullptr;
    const uint32_t hash = Key::Hash(key);
    const size_t mask = m_Slots.size() - 1;
    for (size_t at = hash & mask;; at = (at + 1) & mask) {
        const Slot& slot = m_Slots[at];
        if (!slot.record) return nullptr;
        if (slot.hash == hash && Key::Of(*slot.record) == key) return slot.record;
    }
}

template <class Key>
bool CAniTemplateStore::CIndex<Key>::Insert(const CAniTemplate& record) {
    if ((m_nSize + 1) * 2 > m_Slots.size()) Rehash(std::max<size_t>(64, m_Slots.size() * 2));
    const auto key = Key::Of(record);
    const uint32_t hash = Key::Hash(key);
    const size_t mask = m_Slots.size() - 1;
    for (size_t at = hash & mask;; at = (at + 1) & mask) {
        Slot& slot = m_Slots[at];
        if (!slot.record) {
            slot = {hash, &record};
            ++m_nSize;
            return true;
        }
        if (slot.hash == hash && Key::Of(*slot.record) == key) return false;
    }
}

template <class Key>
void CAniTemplateStore::CIndex<Key>::Reserve(size_t more) {
    const size_t wanted = (m_nSize + more) * 2;
    if (wanted > m_Slots.size()) Rehash(std::bit_ceil(std::max<size_t>(64, wanted)));
}

template <class Key>
void CAniTemplateStore::CIndex<Key>::Rehash(size_t slots) {
    std::vector<Slot> old(slots);
    old.swap(m_Slots);
    const size_t mask = m_Slots.size() - 1;
    for (const Slot& slot : old) {
        if (!slot.record) continue;
        size_t at = slot.hash & mask;
        while (m_Slots[at].record) at = (at + 1) & mask;
        m_Slots[at] = slot;
    }
}

const CAniTemplate* CAniTemplateStore::FindAniTemplate(int32_t key) const {
    return m_ByKey.Find(key);
}

const CAniTemplate* CAniTemplateStore::FindAniTemplateByName(const std::string& name) const {
    return m_ByName.Find(LowerText(name));
}

bool CAniTemplateStore::Index(const CAniTemplate& record, bool& newKey) {
    newKey = m_ByKey.Insert(record);
    // A record kept under its key or only under its new name stays with the store either way.
    const bool newName = m_ByName.Insert(record);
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
    m_ByKey.Reserve(more);
    m_ByName.Reserve(more);
}

bool CAniTemplateStore::Keep(bool& newKey) {
    newKey = false;
    const CAniTemplate* record = m_Records.Pending();
    if (!record || !Index(*record, newKey)) return false;
    m_Records.Keep();
    return true;
}
