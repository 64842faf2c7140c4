#pragma once

#include <cstddef>
#include <cstdint>

class CTexture;
namespace engine {
class CFixObj;
}  // namespace engine

/// One particle emitter as the emitter templates configure it. The values are passed in the positions the
/// particle system defines; what they do when particles move is its business. Flags are true when their
/// template field is nonzero; a mesh or texture of null means none.
class CParticleAI {
public:
    virtual ~CParticleAI() = default;

    virtual void SetID(int32_t id) = 0;
    virtual void SetEmitterModel(engine::CFixObj* mesh, CTexture* texture, float e3, float e4, float e5,
                                 float e6, bool e7, bool e8, bool e9, int16_t e10) = 0;
    virtual void SetParticleModel(engine::CFixObj* mesh, CTexture* texture, float p3, float p4, float p5,
                                  float p6, float p7, bool p8, int32_t p9, int32_t p10, bool p11, float p12,
                                  float p13) = 0;
    virtual void SetMotionParam(float m1, float m2, float m3, float m4, float m5, bool m6, float m7, float m8,
                                bool m9, float m10, float m11, float m12, float m13, float m14, bool m15,
                                float m16, float m17, float m18, float m19, float m20, float m21, float m22,
                                float m23, float m24, float m25, int16_t m26) = 0;
    virtual void CreateParticles(int16_t c1, float c2, float c3, int16_t c4, float c5, int32_t c6, int32_t c7,
                                 float c8, bool c9, float c10, bool c11, float c12, float c13, float c14,
                                 float c15, bool c16, float c17, float c18, bool c19, float c20, float c21,
                                 float c22, int32_t c23, int32_t c24) = 0;
};

/// The particle manager's emitter array: one emitter per emitter template, in file order.
class CParticleEmitters {
public:
    virtual ~CParticleEmitters() = default;
    /// Replaces the array by count emitters in their initial state.
    virtual void CreateEmitters(size_t count) = 0;
    /// Emitter index of the array, or null past its end.
    virtual CParticleAI* GetEmitter(size_t index) = 0;
};
