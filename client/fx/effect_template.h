#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "client/base/record_arena.h"

class CTexture;
namespace engine {
class CFixObj;
}  // namespace engine

/// EffectTemplate.ETF: a particle preset. Its numbers are kept as the 4-byte values they are in the file;
/// the spawner reads each as the float or integer it means. A preset kept by a CEffectProp views its texts
/// in the store's own blocks: they stay valid while the store lives.
class CEffectTemplate {
public:
    static constexpr size_t kNumbers = 31;

    virtual ~CEffectTemplate() = default;
    float GetFloat(size_t i) const { return std::bit_cast<float>(m_nNumbers[i]); }
    int32_t GetInt(size_t i) const { return static_cast<int32_t>(m_nNumbers[i]); }

    int32_t m_nID = 0;
    /// Fields 2 to 32 in file order.
    uint32_t m_nNumbers[kNumbers] = {};
    /// "NULL" means none.
    std::string_view m_strTexture;
    int16_t m_nShorts34[2] = {};
    std::string_view m_strName2;
    int32_t m_nValue37 = 0;
    /// 0 to 9: where and in which pool an animation frame spawns the preset.
    int16_t m_nSpawnMode = 0;
    int32_t m_nValue39 = 0;
    int16_t m_nValue40 = 0;
    CTexture* m_pTexture = nullptr;
};

/// Where an emitter template value goes: the setter, and the argument position within it.
enum class EmitterSetter : uint8_t { Emitter, Particle, Motion, Create };
/// f float32, i int32, s int16, b int16 used as a flag.
enum class EmitterValueKind : uint8_t { Float, Int, Short, Flag };

struct EmitterFieldDesc {
    int field;
    EmitterValueKind kind;
    EmitterSetter setter;
    int argument;
};

/// Effect3DTemplate.ETF: fields 6 to 75 but the string 52, in file order. Fields 1 to 5 are the id and the
/// four model names; field 52 sits between 51 and 53.
inline constexpr int kEmitterStringField = 52;
inline constexpr std::array<EmitterFieldDesc, 69> kEmitterFields = {{
    {6, EmitterValueKind::Float, EmitterSetter::Create, 8},
    {7, EmitterValueKind::Flag, EmitterSetter::Emitter, 8},
    {8, EmitterValueKind::Flag, EmitterSetter::Emitter, 9},
    {9, EmitterValueKind::Flag, EmitterSetter::Motion, 6},
    {10, EmitterValueKind::Float, EmitterSetter::Motion, 7},
    {11, EmitterValueKind::Short, EmitterSetter::Create, 4},
    {12, EmitterValueKind::Float, EmitterSetter::Create, 5},
    {13, EmitterValueKind::Float, EmitterSetter::Motion, 5},
    {14, EmitterValueKind::Float, EmitterSetter::Motion, 3},
    {15, EmitterValueKind::Float, EmitterSetter::Motion, 4},
    {16, EmitterValueKind::Float, EmitterSetter::Create, 10},
    {17, EmitterValueKind::Int, EmitterSetter::Create, 7},
    {18, EmitterValueKind::Flag, EmitterSetter::Create, 9},
    {19, EmitterValueKind::Flag, EmitterSetter::Create, 19},
    {20, EmitterValueKind::Flag, EmitterSetter::Create, 11},
    {21, EmitterValueKind::Flag, EmitterSetter::Emitter, 7},
    {22, EmitterValueKind::Float, EmitterSetter::Emitter, 6},
    {23, EmitterValueKind::Flag, EmitterSetter::Particle, 8},
    {24, EmitterValueKind::Float, EmitterSetter::Particle, 6},
    {25, EmitterValueKind::Float, EmitterSetter::Particle, 7},
    {26, EmitterValueKind::Flag, EmitterSetter::Motion, 9},
    {27, EmitterValueKind::Int, EmitterSetter::Create, 6},
    {28, EmitterValueKind::Int, EmitterSetter::Particle, 9},
    {29, EmitterValueKind::Int, EmitterSetter::Particle, 10},
    {30, EmitterValueKind::Float, EmitterSetter::Motion, 23},
    {31, EmitterValueKind::Float, EmitterSetter::Motion, 24},
    {32, EmitterValueKind::Float, EmitterSetter::Motion, 25},
    {33, EmitterValueKind::Float, EmitterSetter::Motion, 12},
    {34, EmitterValueKind::Float, EmitterSetter::Motion, 13},
    {35, EmitterValueKind::Float, EmitterSetter::Motion, 10},
    {36, EmitterValueKind::Float, EmitterSetter::Motion, 11},
    {37, EmitterValueKind::Float, EmitterSetter::Create, 14},
    {38, EmitterValueKind::Float, EmitterSetter::Create, 15},
    {39, EmitterValueKind::Float, EmitterSetter::Create, 12},
    {40, EmitterValueKind::Float, EmitterSetter::Create, 13},
    {41, EmitterValueKind::Float, EmitterSetter::Emitter, 3},
    {42, EmitterValueKind::Float, EmitterSetter::Emitter, 4},
    {43, EmitterValueKind::Float, EmitterSetter::Emitter, 5},
    {44, EmitterValueKind::Float, EmitterSetter::Particle, 3},
    {45, EmitterValueKind::Float, EmitterSetter::Particle, 4},
    {46, EmitterValueKind::Float, EmitterSetter::Particle, 5},
    {47, EmitterValueKind::Float, EmitterSetter::Create, 17},
    {48, EmitterValueKind::Float, EmitterSetter::Create, 18},
    {49, EmitterValueKind::Float, EmitterSetter::Create, 20},
    {50, EmitterValueKind::Float, EmitterSetter::Create, 21},
    {51, EmitterValueKind::Float, EmitterSetter::Create, 22},
    {53, EmitterValueKind::Float, EmitterSetter::Motion, 8},
    {54, EmitterValueKind::Float, EmitterSetter::Motion, 17},
    {55, EmitterValueKind::Float, EmitterSetter::Motion, 18},
    {56, EmitterValueKind::Float, EmitterSetter::Motion, 21},
    {57, EmitterValueKind::Float, EmitterSetter::Motion, 22},
    {58, EmitterValueKind::Float, EmitterSetter::Motion, 19},
    {59, EmitterValueKind::Float, EmitterSetter::Motion, 20},
    {60, EmitterValueKind::Flag, EmitterSetter::Create, 16},
    {61, EmitterValueKind::Flag, EmitterSetter::Motion, 15},
    {62, EmitterValueKind::Float, EmitterSetter::Motion, 16},
    {63, EmitterValueKind::Float, EmitterSetter::Motion, 14},
    {64, EmitterValueKind::Float, EmitterSetter::Motion, 1},
    {65, EmitterValueKind::Float, EmitterSetter::Motion, 2},
    {66, EmitterValueKind::Flag, EmitterSetter::Particle, 11},
    {67, EmitterValueKind::Float, EmitterSetter::Particle, 12},
    {68, EmitterValueKind::Float, EmitterSetter::Particle, 13},
    {69, EmitterValueKind::Short, EmitterSetter::Motion, 26},
    {70, EmitterValueKind::Short, EmitterSetter::Create, 1},
    {71, EmitterValueKind::Float, EmitterSetter::Create, 2},
    {72, EmitterValueKind::Float, EmitterSetter::Create, 3},
    {73, EmitterValueKind::Int, EmitterSetter::Create, 23},
    {74, EmitterValueKind::Int, EmitterSetter::Create, 24},
    {75, EmitterValueKind::Short, EmitterSetter::Emitter, 10},
}};

/// Effect3DTemplate.ETF: an emitter template. The values of fields 6 to 75 are kept by field number as
/// their 4-byte pattern (int16 values widened with their sign, floats by their bits). A template kept by a
/// CEffect3DProp views its names in the store's own blocks: they stay valid while the store lives.
class CEffect3DTemplate {
public:
    static constexpr int kLastField = 75;

    virtual ~CEffect3DTemplate() = default;
    float GetFloat(int field) const { return std::bit_cast<float>(m_nValues[field]); }
    int32_t GetInt(int field) const { return m_nValues[field]; }
    bool GetFlag(int field) const { return m_nValues[field] != 0; }

    int32_t m_nID = 0;
    std::string_view m_strEmitterMesh;
    std::string_view m_strParticleMesh;
    std::string_view m_strEmitterTexture;
    std::string_view m_strParticleTexture;
    /// Field 52, kept and not given to the emitter.
    std::string_view m_strName52;
    int32_t m_nValues[kLastField + 1] = {};
    engine::CFixObj* m_pEmitterMesh = nullptr;
    engine::CFixObj* m_pParticleMesh = nullptr;
    CTexture* m_pEmitterTexture = nullptr;
    CTexture* m_pParticleTexture = nullptr;
};

/// Effect3DScript.ESF: a sound and the emitters started together. A script kept by a CEff3DScriptProp
/// views its emitter text and its emitter list in the store's own blocks: they stay valid while the store
/// lives. A script built elsewhere and added (CTemplateMap::Add) has both copied into the store.
class CEff3DScript {
public:
    virtual ~CEff3DScript() = default;

    int32_t m_nID = 0;
    std::string_view m_strEmitterText;
    std::span<const int32_t> m_EmitterIDs;
    /// Empty means silent.
    std::string m_strSound;
    int32_t m_nSoundIndex = -1;
    CTexture* m_pTexture = nullptr;
    int32_t m_nValue5 = 0;
    /// Read by the avatar's body drawing while the skill is in use.
    int16_t m_nBodyValue = 0;
    int32_t m_nValues7[3] = {};
    int16_t m_nValue10 = 0;
    /// Taken over by the avatar's body drawing in the weapon attack state of the skill.
    int32_t m_nAttackValues[3] = {};
};

/// Where a store's records and the runs they view live.
struct CEffectStoreRuns {
    CTextArena texts;
    CRunArena<int32_t> ids;
};

/// Moves the texts (and lists) a record views into its store's runs, so that it no longer views the bytes
/// it was read from or the values it was built from.
inline void KeepRuns(CEffectTemplate& t, CEffectStoreRuns& runs) {
    t.m_strTexture = runs.texts.Keep(t.m_strTexture);
    t.m_strName2 = runs.texts.Keep(t.m_strName2);
}
inline void KeepRuns(CEffect3DTemplate& t, CEffectStoreRuns& runs) {
    for (std::string_view* name : {&t.m_strEmitterMesh, &t.m_strParticleMesh, &t.m_strEmitterTexture,
                                   &t.m_strParticleTexture, &t.m_strName52})
        *name = runs.texts.Keep(*name);
}
inline void KeepRuns(CEff3DScript& t, CEffectStoreRuns& runs) {
    t.m_strEmitterText = runs.texts.Keep(t.m_strEmitterText);
    t.m_EmitterIDs = runs.ids.Keep(t.m_EmitterIDs);
}

/// A map from int32 id to a record it owns; adding keeps the first record of an id. Records are built in
/// place in blocks the store owns and found through an open-addressing index: a load of hundreds of
/// records allocates a few blocks, not a record and an index node each. Kept records never move.
template <class Record>
class CTemplateMap {
public:
    CTemplateMap() = default;
    virtual ~CTemplateMap() = default;
    CTemplateMap(const CTemplateMap&) = delete;
    CTemplateMap& operator=(const CTemplateMap&) = delete;

    /// Room in the index for count more records (a hint: the index grows past it when it must); the first
    /// block of records holds them when none was read yet.
    void Reserve(size_t count) {
        m_Index.Reserve(m_Index.size() + count);
        m_Records.HintFirstBlock(count);
    }

    /// A default record for the loader to fill, built in the store's blocks; one handed out before and not
    /// kept is rebuilt. Its texts may view the bytes it is read from until KeepNext().
    Record& Next() { return m_Records.Next(); }
    /// Keeps the record Next() handed out last, its texts and lists copied into the store, unless its id
    /// is taken; false then (the record is left to be rebuilt by the next Next()).
    bool KeepNext() {
        Record* const record = m_Records.Pending();
        if (!record || !m_Index.Insert(record->m_nID, record)) return false;
        KeepRuns(*record, m_Runs);
        m_Records.Keep();
        return true;
    }
    /// Adds a copy of the record, its texts and lists included; false when its id is taken.
    bool Add(std::unique_ptr<Record> record) {
        if (!record) return false;
        Next() = *record;
        return KeepNext();
    }
    const Record* Find(int32_t id) const { return m_Index.Find(id); }
    size_t GetCount() const { return m_Index.size(); }

private:
    CRecordArena<Record> m_Records;
    CFlatIndex<int32_t, Record> m_Index;
    CEffectStoreRuns m_Runs;
};

/// The particle presets, the emitter templates and the effect scripts of the game data.
class CEffectProp : public CTemplateMap<CEffectTemplate> {};
class CEffect3DProp : public CTemplateMap<CEffect3DTemplate> {};
class CEff3DScriptProp : public CTemplateMap<CEff3DScript> {
public:
    const CEff3DScript* GetScript(int32_t id) const { return Find(id); }
    bool AddScript(std::unique_ptr<CEff3DScript> record) { return Add(std::move(record)); }
};
