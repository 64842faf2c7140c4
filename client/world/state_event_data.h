#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CMeshX;
class CAniX;
namespace engine {
class CMorphObj;
}

// The state-event data of the creatures as the monster and NPC models and entities read it: per style list
// (2 monsters, 3 NPCs) one character per template id, and per animation code of a character one event
// record. The event system fills it from its state file; the model stores write the loaded models back.

/// A mesh part of a character's item entry, drawn with its own brightness pulse.
struct CStatePart {
    std::string m_strName;
    CMeshX* m_pModel = nullptr;
    uint8_t m_bAdditive = 0;
    float m_fLowBright = 1.0f;
    float m_fHighBright = 1.0f;
    float m_fPulseRate = 0.0f;
};

struct CStateItemEntry {
    std::vector<CStatePart> m_Parts;
};

/// An effect the code plays: a script effect (m_nScript not 0) or a particle preset.
struct CStateEffectEntry {
    int32_t m_nID = 0;
    int32_t m_nRepeat = 1;
    int32_t m_nScript = 0;
};

/// A point effects start from: an offset turned and moved with one bone of the pose.
struct CStateEmitter {
    int32_t m_nBone = 0;
    float m_vOffset[3] = {};
};

/// What one animation code of a character plays and how it ends.
struct CStateEvent {
    static constexpr int32_t kFadeRed = 2, kFadeGreen = 4, kFadeBlue = 8, kFadeAlpha = 0x10;

    int32_t m_nCode = 0;
    /// An animation (".abx"), a morph object (".mor"), "null" or empty.
    std::string m_strFile;
    std::string m_strSound;
    CAniX* m_pAni = nullptr;
    engine::CMorphObj* m_pMorph = nullptr;
    /// Frame count of the third animation kind (model kind 3); nothing draws it.
    int32_t m_nThirdFrames = 0;
    int32_t m_nSoundIndex = -1;

    int32_t m_nPlayMode = 0;
    float m_fPlayLength = 1.0f;
    float m_fFrameRate = 30.0f;
    float m_fBlendOther = 0.0f;
    float m_fBlendSame = 0.0f;
    float m_fStartFactor = 0.0f;
    float m_fRiseRate = 0.0f;
    int32_t m_nDeath = 0;
    float m_fEffectFactor = 0.0f;
    float m_fSoundFactor = 0.0f;
    int32_t m_nLoopForever = 0;
    int16_t m_nSoundID = -1;
    float m_fFadeIn = 0.0f;
    float m_fFadeOut = 0.0f;
    int32_t m_nFadeBits = 0;
    std::vector<int32_t> m_FollowUps;
    std::vector<CStateEffectEntry> m_Effects;

    /// One of the follow-up codes through the game random (a code listed twice is twice as likely); -1 when
    /// the list is empty.
    int32_t GetRandomSubEvent() const;
    /// The frame count of the animation a model kind plays: 0 and 2 skeletal, 1 morph, 3 the third kind;
    /// 0 when that animation is missing or for another kind.
    int32_t FrameCount(int32_t modelKind) const;
    bool HasAnyAnimation() const { return m_pAni || m_pMorph || m_nThirdFrames > 0; }
};

struct CStateCharacter {
    int32_t m_nID = 0;
    /// 0 and 2 skinned meshes, 1 morph mesh, 3 not drawn.
    int32_t m_nModelType = 0;
    float m_fScale = 1.0f;
    float m_vBoxMin[3] = {};
    float m_vBoxMax[3] = {};
    float m_fHeight = 0.0f;
    std::vector<CStateItemEntry> m_Items;
    std::vector<CStateEvent> m_Events;
    std::vector<CStateEmitter> m_Emitters;

    /// The first event record of the code, null when none.
    const CStateEvent* FindEvent(int32_t code) const;
    CStateEvent* FindEvent(int32_t code);
};

class CStateEventData {
public:
    static constexpr int32_t kMonsterList = 2;
    static constexpr int32_t kNpcList = 3;

    /// Null when the list or the character is missing.
    const CStateCharacter* FindCharacter(int32_t list, int32_t id) const;
    CStateCharacter* FindCharacter(int32_t list, int32_t id);
    /// Keeps the first character of an id; returns the one kept.
    CStateCharacter& AddCharacter(int32_t list, const CStateCharacter& character);
    std::map<int32_t, CStateCharacter>& List(int32_t list) { return m_Lists[list]; }
    void Clear() { m_Lists.clear(); }

private:
    std::map<int32_t, std::map<int32_t, CStateCharacter>> m_Lists;
};

/// The state-event data of the event system; a fault of the start-up order before one was installed
/// (tests use CScopedInstall<CStateEventData>).
CStateEventData& GetStateEventData();
