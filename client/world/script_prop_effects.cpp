#include <algorithm>
#include <array>
#include <bit>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "client/fx/effect_template.h"
#include "client/fx/particle_ai.h"
#include "client/world/script_prop.h"
#include "client/world/script_tokenizer.h"
#include "client/world/template_fields.h"
#include "client/world/template_links.h"
#include "client/world/template_section.h"

namespace {

// The smallest emitter template: the id, five empty strings, 53 four-byte and 16 two-byte values.
constexpr size_t kMinEmitterTemplateBytes = 4 + 5 * 4 + 53 * 4 + 16 * 2;

bool NamesNothing(std::string_view name) {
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

// Where value i of the table starts in the run that begins at value From.
template <size_t From, size_t I>
constexpr size_t kValueOffset = [] {
    size_t bytes = 0;
    for (size_t i = From; i < I; ++i) bytes += IsWideValue(kEmitterFields[i].kind) ? 4 : 2;
    return bytes;
}();

template <size_t From, size_t To>
constexpr size_t kRunBytes = kValueOffset<From, To>;

template <size_t I>
[[gnu::always_inline]] inline int32_t LoadEmitterValue(const uint8_t* at) {
    if constexpr (IsWideValue(kEmitterFields[I].kind))
        return platform::LoadLittleEndian<int32_t>(at);
    else
        return platform::LoadLittleEndian<int16_t>(at);
}

// Every value of the run stored at its field, the offsets and widths fixed when the table is compiled.
template <size_t From, size_t... I>
[[gnu::always_inline]] inline void LoadEmitterRun(const uint8_t* at, int32_t* values,
                                                  std::index_sequence<I...>) {
    ((values[kEmitterFields[From + I].field] = LoadEmitterValue<From + I>(at + kValueOffset<From, From + I>)),
     ...);
}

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
    LoadEmitterRun<From>(reader.Current(), t.m_nValues, std::make_index_sequence<To - From>());
    return reader.Skip(kRunBytes<From, To>);
}

bool ReadEffect3DTemplate(CTemplateReader& r, CEffect3DTemplate& t) {
    return r.Read(t.m_nID) && r.ReadText(t.m_strEmitterMesh) && r.ReadText(t.m_strParticleMesh) &&
           r.ReadText(t.m_strEmitterTexture) && r.ReadText(t.m_strParticleTexture) &&
           ReadEmitterValues<0, kFirstAfterText>(r, t) && r.ReadText(t.m_strName52) &&
           ReadEmitterValues<kFirstAfterText, kEmitterFields.size()>(r, t);
}

// The field each setter argument takes, by setter and argument position; 0 where the table maps none.
constexpr auto kFieldOfArgument = [] {
    std::array<std::array<int, 27>, 4> fields{};
    for (const EmitterFieldDesc& d : kEmitterFields)
        fields[static_cast<size_t>(d.setter)][static_cast<size_t>(d.argument)] = d.field;
    return fields;
}();

// The setters' arguments run from first to last with no gap, so every argument below names a field.
constexpr bool MapsArguments(EmitterSetter setter, int first, int last) {
    for (int a = 0; a < 27; ++a) {
        const bool mapped = kFieldOfArgument[static_cast<size_t>(setter)][static_cast<size_t>(a)] != 0;
        if (mapped != (a >= first && a <= last)) return false;
    }
    return true;
}
static_assert(MapsArguments(EmitterSetter::Emitter, 3, 10) && MapsArguments(EmitterSetter::Particle, 3, 13) &&
              MapsArguments(EmitterSetter::Motion, 1, 26) && MapsArguments(EmitterSetter::Create, 1, 24));

template <EmitterSetter S, int A>
constexpr size_t kArg = static_cast<size_t>(kFieldOfArgument[static_cast<size_t>(S)][A]);

// Hands the record's values to the emitter, each in the setter and position the field table gives it; the
// positions are resolved when the table is compiled, so each value is one load.
void ConfigureEmitter(const CEffect3DTemplate& t, CParticleAI& emitter) {
    const int32_t* v = t.m_nValues;
    const auto f = [](int32_t x) { return std::bit_cast<float>(x); };
    const auto b = [](int32_t x) { return x != 0; };
    const auto s = [](int32_t x) { return static_cast<int16_t>(x); };
    using enum EmitterSetter;

    emitter.SetId(t.m_nID);
    emitter.SetEmitterModel(t.m_pEmitterMesh, t.m_pEmitterTexture, f(v[kArg<Emitter, 3>]),
                            f(v[kArg<Emitter, 4>]), f(v[kArg<Emitter, 5>]), f(v[kArg<Emitter, 6>]),
                            b(v[kArg<Emitter, 7>]), b(v[kArg<Emitter, 8>]), b(v[kArg<Emitter, 9>]),
                            s(v[kArg<Emitter, 10>]));
    emitter.SetParticleModel(t.m_pParticleMesh, t.m_pParticleTexture, f(v[kArg<Particle, 3>]),
                             f(v[kArg<Particle, 4>]), f(v[kArg<Particle, 5>]), f(v[kArg<Particle, 6>]),
                             f(v[kArg<Particle, 7>]), b(v[kArg<Particle, 8>]), v[kArg<Particle, 9>],
                             v[kArg<Particle, 10>], b(v[kArg<Particle, 11>]), f(v[kArg<Particle, 12>]),
                             f(v[kArg<Particle, 13>]));
    emitter.SetMotionParam(
        f(v[kArg<Motion, 1>]), f(v[kArg<Motion, 2>]), f(v[kArg<Motion, 3>]), f(v[kArg<Motion, 4>]),
        f(v[kArg<Motion, 5>]), b(v[kArg<Motion, 6>]), f(v[kArg<Motion, 7>]), f(v[kArg<Motion, 8>]),
        b(v[kArg<Motion, 9>]), f(v[kArg<Motion, 10>]), f(v[kArg<Motion, 11>]), f(v[kArg<Motion, 12>]),
        f(v[kArg<Motion, 13>]), f(v[kArg<Motion, 14>]), b(v[kArg<Motion, 15>]), f(v[kArg<Motion, 16>]),
        f(v[kArg<Motion, 17>]), f(v[kArg<Motion, 18>]), f(v[kArg<Motion, 19>]), f(v[kArg<Motion, 20>]),
        f(v[kArg<Motion, 21>]), f(v[kArg<Motion, 22>]), f(v[kArg<Motion, 23>]), f(v[kArg<Motion, 24>]),
        f(v[kArg<Motion, 25>]), s(v[kArg<Motion, 26>]));
    emitter.CreateParticles(
        s(v[kArg<Create, 1>]), f(v[kArg<Create, 2>]), f(v[kArg<Create, 3>]), s(v[kArg<Create, 4>]),
        f(v[kArg<Create, 5>]), v[kArg<Create, 6>], v[kArg<Create, 7>], f(v[kArg<Create, 8>]),
        b(v[kArg<Create, 9>]), f(v[kArg<Create, 10>]), b(v[kArg<Create, 11>]), f(v[kArg<Create, 12>]),
        f(v[kArg<Create, 13>]), f(v[kArg<Create, 14>]), f(v[kArg<Create, 15>]), b(v[kArg<Create, 16>]),
        f(v[kArg<Create, 17>]), f(v[kArg<Create, 18>]), b(v[kArg<Create, 19>]), f(v[kArg<Create, 20>]),
        f(v[kArg<Create, 21>]), f(v[kArg<Create, 22>]), v[kArg<Create, 23>], v[kArg<Create, 24>]);
}

// The smallest effect preset: its numbers and the lengths of its two empty texts.
constexpr size_t kMinPresetBytes = 0
#define TF_NUM(type, record, spec) +templatefields::kNumberBytes<type>
#define TF_NUMS(type, count, record, spec) +templatefields::kNumberBytes<type, count>
#define TF_TEXT(record, spec) +templatefields::kLengthBytes
#include "client/base/formats/effect_template.def"
    ;
// The smallest effect script: its numbers and four-byte string lengths, the strings empty.
constexpr size_t kMinScriptBytes = 4 + 3 * 4 + 4 + 2 + 3 * 4 + 2 + 3 * 4;

// A one-section file whose store learns the record count first, held to the records the bytes can hold.
template <class Store, class ReadRecord>
bool LoadSizedSection(CTemplateReader& reader, Store& store, size_t minRecordBytes, ReadRecord&& readRecord) {
    size_t kept = 0;
    if (!reader.Missing())
        ReadSection(reader, kept, readRecord, [&](size_t count) {
            store.Reserve(std::min(count, reader.Reader().Left() / minRecordBytes));
        });
    return reader.Finish(kept);
}

}  // namespace

bool CScriptProp::LoadEff3DScript(std::string_view fileName, CEff3DScriptProp& store) {
    CTemplateReader reader(fileName);
    return LoadEff3DScript(reader, store);
}

bool CScriptProp::LoadEff3DScript(CTemplateReader& reader, CEff3DScriptProp& store) {
    std::string texture;
    // The parse's room, reused by every record: the store copies each record's list into its own runs.
    std::array<int32_t, kScriptEntryLimit> ids;
    return LoadSizedSection(reader, store, kMinScriptBytes, [&] {
        CEff3DScript& t = store.Next();
        if (!(reader.Read(t.m_nID) && reader.ReadText(t.m_strEmitterText, CTemplateReader::kShortString) &&
              reader.ReadString(t.m_strSound) && reader.ReadString(texture) && reader.Read(t.m_nValue5) &&
              reader.ReadFields(t.m_nBodyValue, t.m_nValues7, t.m_nValue10, t.m_nAttackValues)))
            return RecordResult::Failed;
        if (!t.m_strSound.empty()) t.m_nSoundIndex = m_Links.FindEffectSound(t.m_strSound);
        t.m_EmitterIDs = std::span(ids.data(), ParseEmitterIds(t.m_strEmitterText, ids));
        t.m_pTexture = m_Links.FindBankTexture(texture);
        return store.KeepNext() ? RecordResult::Stored : RecordResult::Refused;
    });
}

bool CScriptProp::LoadEffectTemplate(std::string_view fileName, CEffectProp& store) {
    CTemplateReader reader(fileName);
    return LoadEffectTemplate(reader, store);
}

bool CScriptProp::LoadEffectTemplate(CTemplateReader& reader, CEffectProp& store) {
    std::string texture;
    return LoadSizedSection(reader, store, kMinPresetBytes, [&] {
        CEffectTemplate& t = store.Next();
        if (!templatefields::Read(reader, templatefields::Begin{}
#define TF_NUM(type, record, spec) , templatefields::Number<type>(t.record)
#define TF_NUMS(type, count, record, spec) , templatefields::Numbers<type, count>(t.record)
#define TF_TEXT(record, spec) , templatefields::Text(t.record)
#include "client/base/formats/effect_template.def"
                                  ))
            return RecordResult::Failed;
        if (t.m_strTexture != "NULL") {
            texture.assign(t.m_strTexture);
            t.m_pTexture = m_Links.GetEffectTexture(texture);
        }
        return store.KeepNext() ? RecordResult::Stored : RecordResult::Refused;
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
        store.Reserve(emitterCount);
        std::string name;
        // The links take texts; one buffer serves every name of the load.
        const auto text = [&name](std::string_view view) -> const std::string& { return name.assign(view); };
        for (size_t i = 0; i < count; ++i) {
            if (i == emitterCount) {
                reader.Reader().Fail(platform::ReadError::Truncated, kMinEmitterTemplateBytes);
                break;
            }
            CEffect3DTemplate& t = store.Next();
            if (!ReadEffect3DTemplate(reader, t)) break;
            if (!NamesNothing(t.m_strEmitterMesh))
                t.m_pEmitterMesh = m_Links.GetEffectMesh(t.m_strEmitterMesh);
            if (!NamesNothing(t.m_strParticleMesh))
                t.m_pParticleMesh = m_Links.GetEffectMesh(t.m_strParticleMesh);
            if (!NamesNothing(t.m_strEmitterTexture))
                t.m_pEmitterTexture = m_Links.GetEffectTexture(text(t.m_strEmitterTexture));
            if (!NamesNothing(t.m_strParticleTexture))
                t.m_pParticleTexture = m_Links.GetEffectTexture(text(t.m_strParticleTexture));
            // The emitter keeps its configuration even when the record's id is taken and the record dropped.
            if (CParticleAI* emitter = emitters.GetEmitter(i)) ConfigureEmitter(t, *emitter);
            kept += store.KeepNext() ? 1 : 0;
            reader.ReportProgress();
        }
    }
    return reader.Finish(kept);
}
