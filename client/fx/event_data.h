#pragma once

#include <bit>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CAniX;
class CMeshX;
namespace engine {
class CMorphObj;
}

namespace fx {

/// A mesh of a model item. The six values belong to the entity code; they are kept as their 32-bit
/// patterns (defaults 0, 1.0, 1.0, 0, 0.5, 10.0).
class CCharItemPart {
public:
    virtual ~CCharItemPart() = default;
    float GetFloat(int i) const { return std::bit_cast<float>(m_nValues[i]); }
    int32_t GetInt(int i) const { return static_cast<int32_t>(m_nValues[i]); }

    std::string m_strMesh;
    int32_t m_nUnused = 0;
    /// The loaded mesh, written by the model store of the entity code (null until then or when it did not
    /// load); borrowed from that store.
    CMeshX* m_pModel = nullptr;
    uint32_t m_nValues[6] = {0, std::bit_cast<uint32_t>(1.0f), std::bit_cast<uint32_t>(1.0f),
                             0, std::bit_cast<uint32_t>(0.5f), std::bit_cast<uint32_t>(10.0f)};
};

/// A model item: the meshes a character is built from.
class CCharItem {
public:
    CCharItem() = default;
    virtual ~CCharItem() = default;
    CCharItem(CCharItem&&) = default;
    CCharItem& operator=(CCharItem&&) = default;

    std::string m_strName;
    int32_t m_nID = -1;
    int32_t m_nValue2 = 0;
    std::vector<std::unique_ptr<CCharItemPart>> m_Parts;
};

/// The model items of the state file, found by id (the first of an id wins).
class CCharItemProp {
public:
    virtual ~CCharItemProp() = default;
    const CCharItem* GetCharItem(int32_t id) const;
    CCharItem* GetCharItem(int32_t id);
    /// Appends the items of one load after those of earlier loads; a look-up by id finds the earliest.
    void Append(std::vector<std::unique_ptr<CCharItem>> items);
    void Clear() { m_Items.clear(); }

    std::vector<std::unique_ptr<CCharItem>> m_Items;
};

/// An effect group to start with a state: 0 as selector matches every selector on an entity.
struct CSubEvent {
    int32_t m_nSelector = 0;
    int32_t m_nEffectGroupID = 0;
};

/// An effect attachment point of a monster's skeleton (16 bytes in a ".mef" file).
struct MefPoint {
    int32_t m_nBone = 0;
    float x = 0, y = 0, z = 0;
};

/// One "EFT_ID" line of a state's event script.
struct EftEntry {
    int32_t m_nValues[3] = {};
};

/// One state of a character: its animation, timing, sound, effects and follow-up states.
class CEventData {
public:
    /// Entries an "EFT_NUM" count may ask for; larger counts are held to it.
    static constexpr int32_t kMaxEftEntries = 256;

    virtual ~CEventData() = default;
    /// Reads the "EFT_NUM" and "EFT_ID" lines of an event script into the entries.
    void ParseEventScript(std::string_view script);
    /// A follow-up state drawn from the game's generator (a code listed twice is twice as likely), or -1
    /// when there is none.
    int32_t GetRandomSubEvent() const;

    std::vector<EftEntry> m_Eft;
    int32_t m_nEftCount = 0;
    std::string m_strName;
    int32_t m_nKey = -1;
    std::string m_strSound;
    int32_t m_nPlayMode = 0;
    float m_fLengthFactor = 1.0f;
    float m_fSpeed = 1.0f;
    float m_fBlendOther = 0;
    float m_fBlendSame = 0;
    float m_fFrameTimeFactor = 0;
    float m_fAdvancePerSecond = 0;
    std::string m_strAnimation;
    int32_t m_nFlag = 0;
    float m_fSecondTrigger = 0;
    std::string m_strScript;
    int32_t m_nValues3[3] = {};
    int32_t m_nHold = 0;
    float m_fEffectTrigger = 0;
    float m_fFadeIn = 0;
    float m_fFadeOut = 0;
    int32_t m_nFlags = 0;
    std::vector<CSubEvent> m_SubEvents;
    std::vector<int32_t> m_NextStates;
    /// Filled by the entity code after loading: the effect sound of m_strSound, and the animations of the
    /// model kinds (0 and 2 skeletal, 1 morph; the third kind has only a frame count, which nothing
    /// loads). The models are borrowed from the entity code's stores.
    int32_t m_nSoundIndex = -1;
    CAniX* m_pAni = nullptr;
    engine::CMorphObj* m_pMorph = nullptr;
    int32_t m_nThirdFrames = 0;
};

/// A link of a character to a model item (null when the file names an item that is not there).
struct CCharItemLink {
    std::string m_strName;
    CCharItem* m_pItem = nullptr;
};

/// A kind of thing in the world (an avatar type, a monster or NPC template) with its states.
class CCharacter {
public:
    virtual ~CCharacter() = default;
    const CEventData* GetEventData(int32_t key) const;
    CEventData* GetEventData(int32_t key);
    const CCharItemLink* GetLink(int i) const;

    std::string m_strName;
    int32_t m_nID = -1;
    std::string m_strEffectFile;
    float m_fSize = 0;
    float m_fScale = 1.0f;
    int32_t m_nValue1 = 1;
    int32_t m_nModelKind = 0;
    std::vector<std::unique_ptr<CEventData>> m_Events;
    std::vector<CCharItemLink> m_Links;
    std::vector<MefPoint> m_MefPoints;
    float m_fBoxMin[3] = {};
    float m_fBoxMax[3] = {};
};

/// A style list: 1 avatars, 2 monsters, 3 NPCs.
class CStyleListData {
public:
    virtual ~CStyleListData() = default;
    const CCharacter* GetCharacter(int32_t id) const;
    CCharacter* GetCharacter(int32_t id);

    std::string m_strName;
    int32_t m_nID = -1;
    std::vector<std::unique_ptr<CCharacter>> m_Characters;
};

/// True for an effect file name that names a ".mef" file: ".mef", ".Mef" or ".MEF" in it.
bool NamesMefFile(std::string_view name);

}  // namespace fx
