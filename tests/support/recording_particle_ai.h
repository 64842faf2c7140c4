/*
 * Takes the place of real particle emitters so that a test can check which parameters reach them.
 * Each setter opens a new entry through Begin and fills it with arguments tagged by kind; nothing
 * is simulated. The emitter array builds such recorders on request and hands them out through the
 * base interface, after which the test reads their calls in order or through Last.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/fx/particle_ai.h"

namespace testsupport {

/// One argument as a setter received it: its kind ('f' float, 'i' int32, 's' int16, 'b' flag, 'p' pointer)
/// and its value (pointers by address).
struct RecordedArg {
    char kind = 0;
    // A double holds every int32 and float exactly, so no argument is rounded. A float 0.1f
    // arrives widened, so it equals 0.1f and not the double 0.1.
    double value = 0;
    const void* pointer = nullptr;
};

/// Records the id and every setter call an emitter receives, arguments by their 1-based position.
class RecordingParticleAI : public CParticleAI {
public:
    struct Call {
        std::string setter;
        std::vector<RecordedArg> args;  // args[0] unused, args[n] is argument n
    };

    void SetID(int32_t id) override {
        m_nID = id;
        // The id goes to args[0], with no placeholder before it as the other setters have.
        Begin("id").args.push_back(I(id));
    }
    void SetEmitterModel(engine::CFixObj* mesh, CTexture* texture, float e3, float e4, float e5, float e6,
                         bool e7, bool e8, bool e9, int16_t e10) override {
        // The empty first element shifts the rest to 1-based positions: e3 is args[3], and ten
        // arguments make eleven entries.
        Begin("emitter").args = {{},    P(mesh), P(texture), F(e3), F(e4), F(e5),
                                 F(e6), B(e7),   B(e8),      B(e9), S(e10)};
    }
    void SetParticleModel(engine::CFixObj* mesh, CTexture* texture, float p3, float p4, float p5, float p6,
                          float p7, bool p8, int32_t p9, int32_t p10, bool p11, float p12,
                          float p13) override {
        Begin("particle").args = {{},    P(mesh), P(texture), F(p3),  F(p4),  F(p5),  F(p6),
                                  F(p7), B(p8),   I(p9),      I(p10), B(p11), F(p12), F(p13)};
    }
    void SetMotionParam(float m1, float m2, float m3, float m4, float m5, bool m6, float m7, float m8,
                        bool m9, float m10, float m11, float m12, float m13, float m14, bool m15, float m16,
                        float m17, float m18, float m19, float m20, float m21, float m22, float m23,
                        float m24, float m25, int16_t m26) override {
        // Each tag must follow the parameter's declared type, since a test may tell a flag from a
        // number by its kind: m6, m9 and m15 are flags, m26 an int16.
        Begin("motion").args = {{},     F(m1),  F(m2),  F(m3),  F(m4),  F(m5),  B(m6),  F(m7),  F(m8),
                                B(m9),  F(m10), F(m11), F(m12), F(m13), F(m14), B(m15), F(m16), F(m17),
                                F(m18), F(m19), F(m20), F(m21), F(m22), F(m23), F(m24), F(m25), S(m26)};
    }
    void CreateParticles(int16_t c1, float c2, float c3, int16_t c4, float c5, int32_t c6, int32_t c7,
                         float c8, bool c9, float c10, bool c11, float c12, float c13, float c14, float c15,
                         bool c16, float c17, float c18, bool c19, float c20, float c21, float c22,
                         int32_t c23, int32_t c24) override {
        Begin("create").args = {{},     S(c1),  F(c2),  F(c3),  S(c4),  F(c5),  I(c6),  I(c7),  F(c8),
                                B(c9),  F(c10), B(c11), F(c12), F(c13), F(c14), F(c15), B(c16), F(c17),
                                F(c18), B(c19), F(c20), F(c21), F(c22), I(c23), I(c24)};
    }

    /// The last call of that setter, or null.
    const Call* Last(const std::string& setter) const {
        // Searches from the back, so a setter called twice yields its later arguments. The pointer
        // leads into calls, and a further setter call may move the entries and leave it dangling.
        for (auto it = calls.rbegin(); it != calls.rend(); ++it)
            if (it->setter == setter) return &*it;
        return nullptr;
    }

    int32_t m_nID = 0;
    std::vector<Call> calls;

private:
    // The reference holds until the next entry is added, so callers fill it in the same statement.
    Call& Begin(const char* setter) {
        calls.push_back({setter, {}});
        return calls.back();
    }
    static RecordedArg F(float v) { return {'f', v, nullptr}; }
    static RecordedArg I(int32_t v) { return {'i', static_cast<double>(v), nullptr}; }
    static RecordedArg S(int16_t v) { return {'s', static_cast<double>(v), nullptr}; }
    static RecordedArg B(bool v) { return {'b', v ? 1.0 : 0.0, nullptr}; }
    // The value stays 0 for pointers; compare the pointer field. A null argument still has kind
    // 'p', which tells it from the unused slot with kind 0.
    static RecordedArg P(const void* p) { return {'p', 0, p}; }
};

/// An emitter array of recording emitters.
class RecordingEmitters : public CParticleEmitters {
public:
    void CreateEmitters(size_t count) override {
        ++creates;
        // Earlier emitters are destroyed with their records, so pointers from GetEmitter must not
        // be kept across this call.
        emitters.clear();
        for (size_t i = 0; i < count; ++i) emitters.push_back(std::make_unique<RecordingParticleAI>());
    }
    CParticleAI* GetEmitter(size_t index) override {
        return index < emitters.size() ? emitters[index].get() : nullptr;
    }

    int creates = 0;
    std::vector<std::unique_ptr<RecordingParticleAI>> emitters;
};

}  // namespace testsupport
