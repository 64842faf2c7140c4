#include <algorithm>
#include <array>
#include <bit>
#include <memory>
#include <string>

#include "client/fx/effect_template.h"
#include "client/fx/particle_ai.h"
#include "client/world/script_prop.h"
#include "client/world/script_tokenizer.h"
#include "client/world/template_links.h"
#include "client/world/template_section.h"

namespace {

// The smallest emitter template: the id, five empty strings, 53 four-byte and 16 two-byte values.
constexpr size_t kMinEmitterTemplateBytes = 4 + 5 * 4 + 53 * 4 + 16 * 2;

bool NamesNothing(const std::string& name) {
    return name.empty() || name == "NULL";
}

bool ReadEmitterValue(CTemplateReader& r, EmitterValueKind kind, int32_t& out) {
    switch (kind) {
        case EmitterValueKind::Float:
        case EmitterValueKind::Int:
            return r.Read(out);
        case EmitterValueKind::Short:
        case EmitterValueKind::Flag: {
            int16_t value = 0;
            if (!r.Read(value)) return false;
            out = value;
            return true;
        }
    }
    return false;
}

constexpr bool IsWideValue(EmitterValueKind kind) {
    return kind == EmitterValueKind::Float || kind == EmitterValueKind::Int;
}

// The values come in two runs around the record's one text, which precedes the field after the text field.
constexpr size_t kFirstAfterText = [] {
    size_t i = 0;
    while (i < kEmitterFields.size() && kEmitterFields[i].field != kEmitterStringField + 1) ++i;
    return i;
}();
static_assert(kFirstAfterText < kEmitterFields.size());

template <size_t From, size_t To>
constexpr size_t kRunBytes = [] {
    size_t bytes = 0;
    for (size_t i = From; i < To; ++i) bytes += IsWideValue(kEmitterFields[i].kind) ? 4 : 2;
    return bytes;
}();

// A run of values checked against the bytes left once: nine hundred records of seventy values each. A run
// that does not fit is read value by value, so the load fails at the same value as it always did.
template <size_t From, size_t To>
bool ReadEmitterValues(CTemplateReader& r, CEffect3DTemplate& t) {
    platform::BoundedReader& reader = r.Reader();
    if (reader.Left() < kRunBytes<From, To>) {
        for (size_t i = From; i < To; ++i)
            if (!ReadEmitterValue(r, kEmitterFields[i].kind, t.m_nValues[kEmitterFields[i].field]))
                return false;
        return true;
    }
    const uint8_t* at = reader.Current();
    for (size_t i = From; i < To; ++i) {
        const EmitterFieldDesc& d = kEmitterFields[i];
        if (IsWideValue(d.kind)) {
            t.m_nValues[d.field] = platform::LoadLittleEndian<int32_t>(at);
            at += 4;
        } else {
            t.m_nValues[d.field] = platform::LoadLittleEndian<int16_t>(at);
            at += 2;
        }
    }
    return reader.Skip(kRunBytes<From, To>);
}

bool ReadEffect3DTemplate(CTemplateReader& r, CEffect3DTemplate& t) {
    return r.Read(t.m_nID) && r.ReadString(t.m_strEmitterMesh) && r.ReadString(t.m_strParticleMesh) &&
           r.ReadString(t.m_strEmitterTexture) && r.ReadString(t.m_strParticleTexture) &&
           ReadEmitterValues<0, kFirstAfterText>(r, t) && r.ReadString(t.m_strName52) &&
           ReadEmitterValues<kFirstAfterText, kEmitterFields.size()>(r, t);
}

// Hands the record's values to the emitter, each in the setter and position the field table gives it.
void ConfigureEmitter(const CEffect3DTemplate& t, CParticleAI& emitter) {
    std::array<std::array<int32_t, 27>, 4> args{};
    for (const EmitterFieldDesc& d : kEmitterFields)
        args[static_cast<size_t>(d.setter)][static_cast<size_t>(d.argument)] = t.m_nValues[d.field];
    const auto& e = args[static_cast<size_t>(EmitterSetter::Emitter)];
    const auto& p = args[static_cast<size_t>(EmitterSetter::Particle)];
    const auto& m = args[static_cast<size_t>(EmitterSetter::Motion)];
    const auto& c = args[static_cast<size_t>(EmitterSetter::Create)];
    const auto f = [](int32_t v) { return std::bit_cast<float>(v); };
    const auto b = [](int32_t v) { return v != 0; };
    const auto s = [](int32_t v) { return static_cast<int16_t>(v); };

    emitter.SetId(t.m_nID);
    emitter.SetEmitterModel(t.m_pEmitterMesh, t.m_pEmitterTexture, f(e[3]), f(e[4]), f(e[5]), f(e[6]),
                            b(e[7]), b(e[8]), b(e[9]), s(e[10]));
    emitter.SetParticleModel(t.m_pParticleMesh, t.m_pParticleTexture, f(p[3]), f(p[4]), f(p[5]), f(p[6]),
                             f(p[7]), b(p[8]), p[9], p[10], b(p[11]), f(p[12]), f(p[13]));
    emitter.SetMotionParam(f(m[1]), f(m[2]), f(m[3]), f(m[4]), f(m[5]), b(m[6]), f(m[7]), f(m[8]), b(m[9]),
                           f(m[10]), f(m[11]), f(m[12]), f(m[13]), f(m[14]), b(m[15]), f(m[16]), f(m[17]),
                           f(m[18]), f(m[19]), f(m[20]), f(m[21]), f(m[22]), f(m[23]), f(m[24]), f(m[25]),
                           s(m[26]));
    emitter.CreateParticles(s(c[1]), f(c[2]), f(c[3]), s(c[4]), f(c[5]), c[6], c[7], f(c[8]), b(c[9]),
                            f(c[10]), b(c[11]), f(c[12]), f(c[13]), f(c[14]), f(c[15]), b(c[16]), f(c[17]),
                            f(c[18]), b(c[19]), f(c[20]), f(c[21]), f(c[22]), c[23], c[24]);
}

}  // namespace

bool CScriptProp::LoadEff3DScript(std::string_view fileName, CEff3DScriptProp& store) {
    CTemplateReader reader(fileName);
    return LoadEff3DScript(reader, store);
}

bool CScriptProp::LoadEff3DScript(CTemplateReader& reader, CEff3DScriptProp& store) {
    return LoadOneSection(reader, [&] {
        auto record = std::make_unique<CEff3DScript>();
        CEff3DScript& t = *record;
        std::string texture;
        if (!(reader.Read(t.m_nID) && reader.ReadString(t.m_strEmitterText) &&
              reader.ReadString(t.m_strSound) && reader.ReadString(texture) && reader.Read(t.m_nValue5) &&
              reader.Read(t.m_nBodyValue) && reader.Read(t.m_nValues7) && reader.Read(t.m_nValue10) &&
              reader.Read(t.m_nAttackValues)))
            return RecordResult::Failed;
        if (!t.m_strSound.empty()) t.m_nSoundIndex = m_Links.FindEffectSound(t.m_strSound);
        t.m_EmitterIDs = ParseEmitterIds(t.m_strEmitterText);
        t.m_pTexture = m_Links.FindBankTexture(texture);
        return store.AddScript(std::move(record)) ? RecordResult::Stored : RecordResult::Refused;
    });
}

bool CScriptProp::LoadEffectTemplate(std::string_view fileName, CEffectProp& store) {
    CTemplateReader reader(fileName);
    return LoadEffectTemplate(reader, store);
}

bool CScriptProp::LoadEffectTemplate(CTemplateReader& reader, CEffectProp& store) {
    return LoadOneSection(reader, [&] {
        auto record = std::make_unique<CEffectTemplate>();
        CEffectTemplate& t = *record;
        if (!(reader.Read(t.m_nID) && reader.Read(t.m_nNumbers) && reader.ReadString(t.m_strTexture) &&
              reader.Read(t.m_nShorts34) && reader.ReadString(t.m_strName2) && reader.Read(t.m_nValue37) &&
              reader.Read(t.m_nSpawnMode) && reader.Read(t.m_nValue39) && reader.Read(t.m_nValue40)))
            return RecordResult::Failed;
        if (t.m_strTexture != "NULL") t.m_pTexture = m_Links.GetEffectTexture(t.m_strTexture);
        return store.Add(std::move(record)) ? RecordResult::Stored : RecordResult::Refused;
    });
}

bool CScriptProp::LoadEffect3DTemplate(std::string_view fileName, CEffect3DProp& store,
                                       CParticleEmitters& emitters) {
    CTemplateReader reader(fileName);
    return LoadEffect3DTemplate(reader, store, emitters);
}

bool CScriptProp::LoadEffect3DTemplate(CTemplateReader& reader, CEffect3DProp& store,
                                       CParticleEmitters& emitters) {
    size_t kept = 0;
    size_t count = 0;
    if (!reader.Missing() && reader.ReadCount(count) && count > 0) {
        // The array is as long as the file says, but never longer than the records its bytes can hold: a
        // count beyond them allocates nothing for records that cannot be there and ends the load at the end.
        const size_t fits = reader.Reader().Left() / kMinEmitterTemplateBytes;
        const size_t emitterCount = std::min(count, fits);
        emitters.CreateEmitters(emitterCount);
        for (size_t i = 0; i < count; ++i) {
            if (i == emitterCount) {
                reader.Reader().Fail(platform::ReadError::Truncated, kMinEmitterTemplateBytes);
                break;
            }
            auto record = std::make_unique<CEffect3DTemplate>();
            CEffect3DTemplate& t = *record;
            if (!ReadEffect3DTemplate(reader, t)) break;
            if (!NamesNothing(t.m_strEmitterMesh))
                t.m_pEmitterMesh = m_Links.GetEffectMesh(t.m_strEmitterMesh);
            if (!NamesNothing(t.m_strParticleMesh))
                t.m_pParticleMesh = m_Links.GetEffectMesh(t.m_strParticleMesh);
            if (!NamesNothing(t.m_strEmitterTexture))
                t.m_pEmitterTexture = m_Links.GetEffectTexture(t.m_strEmitterTexture);
            if (!NamesNothing(t.m_strParticleTexture))
                t.m_pParticleTexture = m_Links.GetEffectTexture(t.m_strParticleTexture);
            // The emitter keeps its configuration even when the record's id is taken and the record dropped.
            if (CParticleAI* emitter = emitters.GetEmitter(i)) ConfigureEmitter(t, *emitter);
            kept += store.Add(std::move(record)) ? 1 : 0;
            reader.ReportProgress();
        }
    }
    return reader.Finish(kept);
}
