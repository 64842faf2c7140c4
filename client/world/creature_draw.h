#pragma once

#include <memory>

#include <cstdint>

#include "client/engine/math_lib.h"

class CAniX;
class CTexture;
class CNTVector;
namespace fx {
class CCharacter;
class CParticle;
class CCharItemPart;
class CEventData;
}  // namespace fx

/// One bone of a pose drawn by a monster or an NPC, in model space.
struct CBonePose {
    OPENGLQUATERNION m_qRot;
    OPENGLVECTOR3 m_vPos;
};

// The animation and drawing steps monsters and NPCs share: the play modes of their event records, the
// skeletal pose, the parts of a character, the ground shadow and the HP bar of the name plate.
namespace creature {

inline constexpr int kMaxBones = 105;

/// The pose a creature was last drawn in, one record per bone, made on first use: most of the monsters a
/// burst brings into view are never drawn, and thousands of unused poses would cost a frame.
class CBonePoses {
public:
    CBonePose& operator[](size_t bone) { return Data()[bone]; }
    CBonePose* Data() {
        if (!m_pPoses) m_pPoses = std::make_unique<CBonePose[]>(kMaxBones);
        return m_pPoses.get();
    }

private:
    std::unique_ptr<CBonePose[]> m_pPoses;
};

/// The style lists of the event system whose characters are avatar, monster and NPC templates.
inline constexpr int32_t kAvatarStyleList = 1;
inline constexpr int32_t kMonsterStyleList = 2;
inline constexpr int32_t kNpcStyleList = 3;

/// The channels an event record's flags word fades.
inline constexpr int32_t kFadeRed = 2, kFadeGreen = 4, kFadeBlue = 8, kFadeAlpha = 0x10;

/// The character of a template in a style list of the installed event system; null without one.
fx::CCharacter* FindCharacter(int32_t styleList, int32_t id);

/// The frame count of the animation a model kind plays: 0 and 2 skeletal, 1 morph, 3 the third kind; 0
/// when that animation is missing or for another kind.
int32_t FrameCount(const fx::CEventData& event, int32_t modelKind);
bool HasAnyAnimation(const fx::CEventData& event);

/// How a model item's mesh is drawn, from the first four of its six values: an additive flag, the lower
/// and upper brightness and the rate their pulse runs at.
struct PartLook {
    bool additive = false;
    float lowBright = 1.0f;
    float highBright = 1.0f;
    float pulseRate = 0.0f;
};
PartLook LookOf(const fx::CCharItemPart& part);

/// One step of the drawing heading toward the target: first within 180 degrees of it by one turn, then a
/// third of the rest.
float EaseAngle(float drawAngle, float targetAngle);

enum class PlayStep { Continue, Ended };

/// Advances the frame and rise of a code by its play mode; Ended when the code's play is over and its
/// follow-up is due.
PlayStep AdvancePlayMode(const fx::CEventData& event, int32_t frames, float rate, float dt, float stateTime,
                         float& frame, float& rise);

/// An emitter's model-space point: the offset turned by the bone and moved to it.
OPENGLVECTOR3 EmitterPoint(const CBonePose& bone, const float offset[3]);

/// The pose of the frame: blended from the previous code's frame by blend while there is a previous
/// animation of the same skeleton, else between the frame and the next by the frame's fraction (written to
/// blend). False (bones untouched) when the animation has no frames or more bones than a pose holds.
bool BuildPose(const CAniX& ani, const CAniX* previous, int32_t prevFrame, float frame, float& blend,
               CBonePose* bones);

/// Draws the parts of the character's item entries with the pose, each with its brightness and the code's
/// fade; color receives the colour of each part in turn. Depth writes are on afterwards.
void DrawParts(const fx::CCharacter& character, const fx::CEventData* current, const CBonePose* bones,
               int32_t boneCount, float stateTime, float lifeTime, float color[4]);

/// The shadow quad on the ground plane over (minX, minZ)-(maxX, maxZ). A null texture or one without
/// frames draws untextured.
void DrawShadowQuad(const CTexture* texture, float minX, float minZ, float maxX, float maxZ, float alpha);

/// The window point of the model-space origin; false when it lies outside the depth range.
bool ProjectOrigin(int32_t& x, int32_t& y);

/// The HP bar at window pixel (x, y): a white block, the filled share and the frame.
void DrawHPBar(int32_t x, int32_t y, int32_t percent);
/// Advances the blend from the previous code into the current one by the event's blend time (the same-code
/// or the other-code time; 0 ends it at once). True when the blend completed this step: the previous code
/// is then dropped (-1) and the blend reset.
bool AdvanceBlend(const fx::CEventData& event, int32_t& prevCode, int32_t code, float& blend, float dt);
/// Steps a creature's particle pool at 20 steps a second of the clock it keeps and draws the pool 10 units
/// above the creature's position.
void UpdateParticles(fx::CParticle& pool, float& clock, float dt, const CNTVector& pos);

}  // namespace creature
