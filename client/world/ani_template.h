#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <memory_resource>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "client/engine/avatar_resource.h"
#include "client/world/record_arena.h"
#include "client/world/script_tokenizer.h"

/// The animation key of a weapon kind (or index), an avatar template and a state code; variant n of a
/// state is key + n.
constexpr int32_t MakeAniKey(int32_t weapon, int32_t avatarTemplateID, int32_t stateCode) {
    return (weapon + avatarTemplateID * 10 - 10) * 100000 + stateCode;
}

/// An animation template of CharAniTemplate.CAT or NpcAniTemplate.CAT. m_nID is the animation key and
/// m_strName the lower-cased animation file name.
class CAniTemplate : public CCharAniTemplate {
public:
    int32_t m_nValues[3] = {};
    /// Animation time advanced per second of frame time.
    float m_fAniRate = 0;
    /// Lower-cased; m_nSoundIndex is its effect-sound index, -1 when none.
    std::string m_strSound;
    int32_t m_nSoundIndex = -1;
    int32_t m_nWeight = 0;
    int32_t m_nVariants = 0;
    /// The effect text as read: a view of the text blocks of the store that read the record.
    std::string_view m_strEffect;
    std::vector<CAniEffect> m_Effects;
    float m_fRepeat = 0;
    float m_fHitPoint = 0;
    int32_t m_nValue13 = 0;
    int16_t m_nSoundLoop = 0;
    int16_t m_nPlayOnce = 0;
    float m_fEventPoint = 0;
};

/// The animation templates by key and by lower-cased file name. The store is the one owner of every
/// record: the name map points into the records it holds. A record is kept when its key or its name is
/// new (the first of each wins); one refused under both is freed.
class CAniTemplateStore {
public:
    CAniTemplateStore() = default;
    virtual ~CAniTemplateStore() = default;
    CAniTemplateStore(const CAniTemplateStore&) = delete;
    CAniTemplateStore& operator=(const CAniTemplateStore&) = delete;

    const CAniTemplate* FindAniTemplate(int32_t key) const;
    /// The name is lower-cased before the look-up.
    const CAniTemplate* FindAniTemplateByName(const std::string& name) const;
    /// Stores under m_nID and m_strName; true when kept under either.
    bool Add(std::unique_ptr<CAniTemplate> record);
    /// A record to read a template into, built in the store's own blocks; Keep() then stores it as Add
    /// would. newKey tells whether it took a key no record held before.
    CAniTemplate& Next() { return m_Records.Next(); }
    /// A copy of a text of a template read by the loader, valid while the store lives.
    std::string_view KeepText(std::string_view text) { return m_Texts.Keep(text); }
    bool Keep(bool& newKey);

    size_t GetKeyCount() const { return m_ByKey.size(); }
    size_t GetNameCount() const { return m_ByName.size(); }

private:
    // Indexes the record under its key and its name where they are new; true when either was.
    bool Index(const CAniTemplate& record, bool& newKey);

    // The indexes only grow, so their nodes come from one growing buffer; declared first, it outlives them.
    std::pmr::monotonic_buffer_resource m_IndexNodes;
    // Templates read by the loaders live in these blocks; templates handed in whole are owned one by one.
    CRecordArena<CAniTemplate> m_Records;
    CTextArena m_Texts;
    std::vector<std::unique_ptr<CAniTemplate>> m_Handed;
    std::pmr::unordered_map<int32_t, const CAniTemplate*> m_ByKey{&m_IndexNodes};
    // Keys view the names of the records the store holds, which never change once stored.
    std::pmr::unordered_map<std::string_view, const CAniTemplate*> m_ByName{&m_IndexNodes};
};
