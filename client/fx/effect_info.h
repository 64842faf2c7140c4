#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/engine/math_lib.h"

class CTexture;

namespace fx {

/// A range of the effector data: minimum, then maximum.
struct EffectRange {
    float m_fMin = 0;
    float m_fMax = 0;
};

/// One effect of an effector file: everything one emitter does and how its trail particles move and look.
/// Angles in degrees, times in seconds.
class CEffectInfo {
public:
    virtual ~CEffectInfo() = default;

    int32_t m_nLinkID = -1;
    std::string m_strName;
    int32_t m_nEndMode = 0;
    int32_t m_nStartMode = 0;
    int32_t m_nDestMode = 0;
    int32_t m_nOrientMode = 0;
    int32_t m_nBlendMode = 0;
    int32_t m_nDrawMode = 0;
    std::string m_strTexture;
    float m_fFadeIn = 0;
    float m_fFadeOut = 0;
    float m_fDamping = 0;
    uint8_t m_bFadeWithEmitter = 0;
    EffectRange m_Gravity;
    EffectRange m_PathGrowth;
    EffectRange m_SizeScale;
    float m_fBaseWidth = 0;
    float m_fBaseHeight = 0;
    EffectRange m_SizeGrowth;
    float m_fWidthGrowth = 0;
    float m_fHeightGrowth = 0;
    int32_t m_nMinCount = 0;
    int32_t m_nMaxCount = 0;
    float m_fTrailInterval = 0;
    int32_t m_nTrailLength = 0;
    uint8_t m_bEvenLifeTimes = 0;
    EffectRange m_LifeTime;
    EffectRange m_EmitInterval;
    uint8_t m_bEvenSpeeds = 0;
    EffectRange m_Speed;
    uint8_t m_bEvenYaws = 0;
    EffectRange m_Yaw;
    uint8_t m_bEvenRises = 0;
    EffectRange m_Rise;
    uint8_t m_bEvenLifts = 0;
    EffectRange m_Lift;
    EffectRange m_VertSpeed;
    EffectRange m_Pitch;
    EffectRange m_HorzSpeed;
    EffectRange m_Scatter;
    EffectRange m_YawDrift;
    EffectRange m_Spin;
    EffectRange m_RotSpeed;
    EffectRange m_StartRot;
    float m_fStartHeight = 0;
    float m_fDestHeight = 0;
    float m_fTravelSpeed = 0;
    EffectRange m_EmitterLift;
    EffectRange m_Duration;
    float m_fStartDelay = 0;
    std::string m_strSound;

    CTexture* m_pTexture = nullptr;
    /// Effects of the same group started where this one ends (may name itself).
    std::vector<CEffectInfo*> m_Children;
};

/// An effect group: its effects (owned, file order) and the roots started with it.
class CEffectInfoGroup {
public:
    virtual ~CEffectInfoGroup() = default;

    int32_t m_nID = -1;
    std::string m_strName;
    std::vector<std::unique_ptr<CEffectInfo>> m_Effects;
    std::vector<CEffectInfo*> m_Roots;
};

/// Walks the 50 fields of an effect record in file order, for the reader and the fixture writer alike. The
/// visitor takes Int (int32), Float, Byte (one byte), Text (int32 length and characters) and Range (two
/// floats).
template <class Effect, class Visitor>
void VisitEffectFields(Effect& e, Visitor&& v) {
    v.Int(e.m_nLinkID);
    v.Text(e.m_strName);
    v.Int(e.m_nEndMode);
    v.Int(e.m_nStartMode);
    v.Int(e.m_nDestMode);
    v.Int(e.m_nOrientMode);
    v.Int(e.m_nBlendMode);
    v.Int(e.m_nDrawMode);
    v.Text(e.m_strTexture);
    v.Float(e.m_fFadeIn);
    v.Float(e.m_fFadeOut);
    v.Float(e.m_fDamping);
    v.Byte(e.m_bFadeWithEmitter);
    v.Range(e.m_Gravity);
    v.Range(e.m_PathGrowth);
    v.Range(e.m_SizeScale);
    v.Float(e.m_fBaseWidth);
    v.Float(e.m_fBaseHeight);
    v.Range(e.m_SizeGrowth);
    v.Float(e.m_fWidthGrowth);
    v.Float(e.m_fHeightGrowth);
    v.Int(e.m_nMinCount);
    v.Int(e.m_nMaxCount);
    v.Float(e.m_fTrailInterval);
    v.Int(e.m_nTrailLength);
    v.Byte(e.m_bEvenLifeTimes);
    v.Range(e.m_LifeTime);
    v.Range(e.m_EmitInterval);
    v.Byte(e.m_bEvenSpeeds);
    v.Range(e.m_Speed);
    v.Byte(e.m_bEvenYaws);
    v.Range(e.m_Yaw);
    v.Byte(e.m_bEvenRises);
    v.Range(e.m_Rise);
    v.Byte(e.m_bEvenLifts);
    v.Range(e.m_Lift);
    v.Range(e.m_VertSpeed);
    v.Range(e.m_Pitch);
    v.Range(e.m_HorzSpeed);
    v.Range(e.m_Scatter);
    v.Range(e.m_YawDrift);
    v.Range(e.m_Spin);
    v.Range(e.m_RotSpeed);
    v.Range(e.m_StartRot);
    v.Float(e.m_fStartHeight);
    v.Float(e.m_fDestHeight);
    v.Float(e.m_fTravelSpeed);
    v.Range(e.m_EmitterLift);
    v.Range(e.m_Duration);
    v.Float(e.m_fStartDelay);
    v.Text(e.m_strSound);
}

/// The fewest bytes an effect record takes (every text empty).
inline constexpr size_t kEffectMinBytes = 266;

/// The contents of one effector file.
struct EffectFile {
    float m_fClockPeriod = 0.5f;
    std::vector<std::unique_ptr<CEffectInfoGroup>> m_Groups;
};

/// The longest string of a record; longer ones refuse the file.
inline constexpr size_t kEffectMaxText = 99;

}  // namespace fx
