#pragma once

#include <climits>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "client/base/record_arena.h"
#include "client/engine/avatar_resource.h"
#include "client/world/script_tokenizer.h"

/// Weapon kinds a key is made for: 0 (no weapon) up to the last kind an item id can carry (id / 10000,
/// item ids below 1,000,000).
inline constexpr int32_t kAniWeaponKindLimit = 100;
/// Avatar template ids a key is made for, 0 to 999: far above the races there are, low enough that no key
/// nor key + state code leaves 32 bits.
inline constexpr int32_t kAniTemplateIdLimit = 1000;
/// What a key is when its parts lie outside those tables: no animation is ever stored under it.
inline constexpr int32_t kNoAniKey = INT32_MIN;

/// keyBase + code, or kNoAniKey when the base is none or the sum leaves 32 bits.
constexpr int32_t AniKeyAt(int32_t keyBase, int32_t code) {
    if (keyBase == kNoAniKey) return kNoAniKey;
    const int64_t key = static_cast<int64_t>(keyBase) + code;
    return key > INT32_MIN && key <= INT32_MAX ? static_cast<int32_t>(key) : kNoAniKey;
}

/// The animation key of a weapon kind (or index), an avatar template and a state code; variant n of a
/// state is key + n. A weapon kind or template outside its table (a value the server or a file made up)
/// gives kNoAniKey, never a key computed past 32 bits.
constexpr int32_t MakeAniKey(int32_t weapon, int32_t avatarTemplateID, int32_t stateCode) {
    if (weapon < 0 || weapon >= kAniWeaponKindLimit || avatarTemplateID < 0 ||
        avatarTemplateID >= kAniTemplateIdLimit)
        return kNoAniKey;
    return AniKeyAt((weapon + avatarTemplateID * 10 - 10) * 100000, stateCode);
}

/// An animation template of CharAniTemplate.CAT or NpcAniTemplate.CAT. m_nID is the animation key and
/// m_strName the lower-cased animation file name. The texts and the effect entries view bytes of the
/// store that holds the record, valid while it lives.
class CAniTemplate : public CCharAniTemplate {
public:
    int32_t m_nValues[3] = {};
    /// Animation time advanced per second of frame time.
    float m_fAniRate = 0;
    /// Lower-cased; m_nSoundIndex is its effect-sound index, -1 when none.
    std::string_view m_strSound;
    int32_t m_nSoundIndex = -1;
    int32_t m_nWeight = 0;
    int32_t m_nVariants = 0;
    /// The effect text as read: a view of the text blocks of the store that read the record.
    std::string_view m_strEffect;
    /// The entries parsed from m_strEffect: a view of the effect lists of the store that holds the record.
    std::span<const CAniEffect> m_Effects;
    float m_fRepeat = 0;
    float m_fHitPoint = 0;
    int32_t m_nValue13 = 0;
    int16_t m_nSoundLoop = 0;
    int16_t m_nPlayOnce = 0;
    float m_fEventPoint = 0;
};

/// The animation templates by key and by lower-cased file name. The store is the one owner of every
/// record, and of the bytes a record views (its effect text and effect entries): they live as long as the
/// store. A record is kept when its key or its name is new (the first of each wins); one refused under
/// both is freed.
class CAniTemplateStore {
public:
    CAniTemplateStore() = default;
    virtual ~CAniTemplateStore() = default;
    CAniTemplateStore(const CAniTemplateStore&) = delete;
    CAniTemplateStore& operator=(const CAniTemplateStore&) = delete;

    const CAniTemplate* FindAniTemplate(int32_t key) const;
    /// The name is lower-cased before the look-up.
    const CAniTemplate* FindAniTemplateByName(const std::string& name) const;
    /// Stores under m_nID and m_strName; true when kept under either. The texts and entries the record
    /// views are copied into the store, so what the caller's record viewed need not outlive the call.
    bool Add(std::unique_ptr<CAniTemplate> record);
    /// A record to read a template into, built in the store's own blocks; Keep() then stores it as Add
    /// would. newKey tells whether it took a key no record held before.
    CAniTemplate& Next() { return m_Records.Next(); }
    /// A copy of a text of a template read by the loader, valid while the store lives.
    std::string_view KeepText(std::string_view text) { return m_Texts.Keep(text); }
    /// The same, lower-cased as the model host lower-cases names (ASCII only, the C locale's).
    std::string_view KeepLowered(std::string_view text);
    /// Room for the effect entries of the template being read, parsed into in place; KeepEffects(n) then
    /// keeps its first n entries, valid while the store lives.
    std::span<CAniEffect, kScriptEntryLimit> EffectRoom() {
        return std::span<CAniEffect, kScriptEntryLimit>(m_Effects.Room(kScriptEntryLimit).data(),
                                                        kScriptEntryLimit);
    }
    std::span<const CAniEffect> KeepEffects(size_t count) { return m_Effects.Commit(count); }
    bool Keep(bool& newKey);
    /// Starts fetching the index slots of the record's key and name (see CFlatTable::Prefetch), for a
    /// loader to call once it knows both and before the rest of the record's work.
    void PrefetchIndexes(const CAniTemplate& record) const {
        m_ByKey.Prefetch(record.m_nID);
        m_ByName.Prefetch(record.m_strName);
    }
    /// Sizes the indexes once for more records to come (a file's announced count, bounded by its bytes),
    /// instead of growing them step by step while they are read.
    void Reserve(size_t more);

    size_t GetKeyCount() const { return m_ByKey.size(); }
    size_t GetNameCount() const { return m_ByName.size(); }

private:
    // Indexes the record under its key and its name where they are new; true when either was.
    bool Index(const CAniTemplate& record, bool& newKey);

    // Templates read by the loaders live in these blocks; templates handed in whole are owned one by one.
    CRecordArena<CAniTemplate> m_Records;
    CTextArena m_Texts;
    CRunArena<CAniEffect> m_Effects;
    std::vector<std::unique_ptr<CAniTemplate>> m_Handed;
    CFlatIndex<int32_t, const CAniTemplate> m_ByKey;
    // Keys view the names of the records the store holds, which never change once stored.
    CFlatIndex<std::string_view, const CAniTemplate> m_ByName;
};
