#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/fx/effect_template.h"
#include "client/world/script_prop.h"
#include "tests/support/recording_particle_ai.h"
#include "tools/fixtures/effect_template_writer.h"
#include "world_test_support.h"

namespace {

using testsupport::RecordingEmitters;
using testsupport::RecordingParticleAI;
using worldtest::ReaderOf;

// Where each emitter template field must arrive, written out from the format description on its own so
// that it checks the loader's table rather than restating it: field, kind, setter, argument.
struct Expected {
    int field;
    char kind;
    const char* setter;
    int argument;
};
const std::vector<Expected> kMapping = {
    {6, 'f', "create", 8},     {7, 'b', "emitter", 8},    {8, 'b', "emitter", 9},   {9, 'b', "motion", 6},
    {10, 'f', "motion", 7},    {11, 's', "create", 4},    {12, 'f', "create", 5},   {13, 'f', "motion", 5},
    {14, 'f', "motion", 3},    {15, 'f', "motion", 4},    {16, 'f', "create", 10},  {17, 'i', "create", 7},
    {18, 'b', "create", 9},    {19, 'b', "create", 19},   {20, 'b', "create", 11},  {21, 'b', "emitter", 7},
    {22, 'f', "emitter", 6},   {23, 'b', "particle", 8},  {24, 'f', "particle", 6}, {25, 'f', "particle", 7},
    {26, 'b', "motion", 9},    {27, 'i', "create", 6},    {28, 'i', "particle", 9}, {29, 'i', "particle", 10},
    {30, 'f', "motion", 23},   {31, 'f', "motion", 24},   {32, 'f', "motion", 25},  {33, 'f', "motion", 12},
    {34, 'f', "motion", 13},   {35, 'f', "motion", 10},   {36, 'f', "motion", 11},  {37, 'f', "create", 14},
    {38, 'f', "create", 15},   {39, 'f', "create", 12},   {40, 'f', "create", 13},  {41, 'f', "emitter", 3},
    {42, 'f', "emitter", 4},   {43, 'f', "emitter", 5},   {44, 'f', "particle", 3}, {45, 'f', "particle", 4},
    {46, 'f', "particle", 5},  {47, 'f', "create", 17},   {48, 'f', "create", 18},  {49, 'f', "create", 20},
    {50, 'f', "create", 21},   {51, 'f', "create", 22},   {53, 'f', "motion", 8},   {54, 'f', "motion", 17},
    {55, 'f', "motion", 18},   {56, 'f', "motion", 21},   {57, 'f', "motion", 22},  {58, 'f', "motion", 19},
    {59, 'f', "motion", 20},   {60, 'b', "create", 16},   {61, 'b', "motion", 15},  {62, 'f', "motion", 16},
    {63, 'f', "motion", 14},   {64, 'f', "motion", 1},    {65, 'f', "motion", 2},   {66, 'b', "particle", 11},
    {67, 'f', "particle", 12}, {68, 'f', "particle", 13}, {69, 's', "motion", 26},  {70, 's', "create", 1},
    {71, 'f', "create", 2},    {72, 'f', "create", 3},    {73, 'i', "create", 23},  {74, 'i', "create", 24},
    {75, 's', "emitter", 10},
};

// A distinct value per field: floats field + 0.25, int32 values past the int16 range, int16 values
// negative; flags are 0 here and tested one at a time.
double DistinctValue(const Expected& e) {
    switch (e.kind) {
        case 'f':
            return e.field + 0.25;
        case 'i':
            return e.field * 100000 + 7;
        case 's':
            return -(e.field * 10 + 3);
        default:
            return 0;
    }
}

fixtures::EmitterTemplateSpec DistinctEmitter(int32_t id) {
    fixtures::EmitterTemplateSpec r;
    r.id = id, r.emitterMesh = "em.fix", r.particleMesh = "pm.fix", r.emitterTexture = "et.dds";
    r.particleTexture = "pt.dds", r.name52 = "kept";
    for (const Expected& e : kMapping) {
        if (e.kind == 'f')
            r.SetFloat(e.field, static_cast<float>(DistinctValue(e)));
        else
            r.values[static_cast<size_t>(e.field)] = static_cast<int32_t>(DistinctValue(e));
    }
    return r;
}

struct Handles {
    char emitterMesh = 0, particleMesh = 0, emitterTexture = 0, particleTexture = 0;
};

TEST(EmitterTemplates, EveryFieldReachesItsSetterAndArgument) {
    worldtest::RecordingProgress progress;
    worldtest::FakeLinks links;
    Handles h;
    links.effectMeshes = {{"em.fix", reinterpret_cast<engine::CFixObj*>(&h.emitterMesh)},
                          {"pm.fix", reinterpret_cast<engine::CFixObj*>(&h.particleMesh)}};
    links.effectTextures = {{"et.dds", reinterpret_cast<CTexture*>(&h.emitterTexture)},
                            {"pt.dds", reinterpret_cast<CTexture*>(&h.particleTexture)}};
    CScriptProp script(links);
    // Record 0 holds every value and no flag; record k holds only flag k of the flag fields.
    std::vector<fixtures::EmitterTemplateSpec> records{DistinctEmitter(4000)};
    std::vector<int> flags;
    for (const Expected& e : kMapping) {
        if (e.kind != 'b') continue;
        flags.push_back(e.field);
        fixtures::EmitterTemplateSpec r;
        r.id = 4000 + e.field;
        r.values[static_cast<size_t>(e.field)] = e.field;
        records.push_back(r);
    }
    const auto bytes = fixtures::WriteEmitterTemplates(records);
    // 53 four-byte and 16 two-byte values, the id and five string lengths; then the names' bytes: those of
    // record 0, and "NULL" four times in each flag record.
    EXPECT_EQ(4 + records.size() * (4 + 5 * 4 + 53 * 4 + 16 * 2) + (6 + 6 + 6 + 6 + 4) + flags.size() * 4 * 4,
              bytes.Size());
    CEffect3DProp store;
    RecordingEmitters emitters;
    auto reader = ReaderOf(bytes);
    ASSERT_TRUE(script.LoadEffect3DTemplate(reader, store, emitters));
    ASSERT_EQ(records.size(), emitters.emitters.size());
    EXPECT_EQ(records.size(), store.GetCount());

    const RecordingParticleAI& first = *emitters.emitters[0];
    EXPECT_EQ(4000, first.m_nID);
    const std::vector<std::string> order{"id", "emitter", "particle", "motion", "create"};
    ASSERT_EQ(order.size(), first.calls.size());
    for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(order[i], first.calls[i].setter);
    const size_t argCounts[] = {0, 10, 13, 26, 24};
    for (size_t i = 1; i < order.size(); ++i)
        EXPECT_EQ(argCounts[i] + 1, first.calls[i].args.size()) << order[i];

    EXPECT_EQ(&h.emitterMesh, first.Last("emitter")->args[1].pointer);
    EXPECT_EQ(&h.emitterTexture, first.Last("emitter")->args[2].pointer);
    EXPECT_EQ(&h.particleMesh, first.Last("particle")->args[1].pointer);
    EXPECT_EQ(&h.particleTexture, first.Last("particle")->args[2].pointer);
    // Every argument but the models is filled by exactly one field.
    std::map<std::pair<std::string, int>, int> covered;
    for (const Expected& e : kMapping) {
        ++covered[{e.setter, e.argument}];
        const testsupport::RecordedArg& arg = first.Last(e.setter)->args.at(static_cast<size_t>(e.argument));
        EXPECT_EQ(e.kind, arg.kind) << "field " << e.field;
        EXPECT_EQ(DistinctValue(e), arg.value) << "field " << e.field;
    }
    EXPECT_EQ(10u - 2 + 13 - 2 + 26 + 24, covered.size());

    for (size_t k = 0; k < flags.size(); ++k) {
        const RecordingParticleAI& emitter = *emitters.emitters[k + 1];
        EXPECT_EQ(4000 + flags[k], emitter.m_nID);
        for (const Expected& e : kMapping) {
            if (e.kind != 'b') continue;
            const double want = e.field == flags[k] ? 1 : 0;
            EXPECT_EQ(want, emitter.Last(e.setter)->args.at(static_cast<size_t>(e.argument)).value)
                << "flag field " << flags[k] << " seen at field " << e.field;
        }
        EXPECT_EQ(nullptr, emitter.Last("emitter")->args[1].pointer);
    }

    const CEffect3DTemplate* t = store.Find(4000);
    ASSERT_NE(nullptr, t);
    EXPECT_EQ("kept", t->m_strName52);
    EXPECT_EQ(22.25f, t->GetFloat(22));
    EXPECT_EQ(-753, t->GetInt(75));
    EXPECT_EQ(static_cast<int64_t>(bytes.Size()), progress.loadedBytes);
}

TEST(EmitterTemplates, ARepeatedIdConfiguresItsEmitterAndTheStoreKeepsTheFirst) {
    worldtest::RecordingProgress progress;
    worldtest::FakeLinks links;
    CScriptProp script(links);
    auto a = DistinctEmitter(7);
    auto b = DistinctEmitter(7);
    b.SetFloat(41, 99.5f);
    b.emitterMesh = "", b.particleTexture = "unknown.dds";
    const auto bytes = fixtures::WriteEmitterTemplates({a, b, DistinctEmitter(9)});
    CEffect3DProp store;
    RecordingEmitters emitters;
    auto reader = ReaderOf(bytes);
    ASSERT_TRUE(script.LoadEffect3DTemplate(reader, store, emitters));
    ASSERT_EQ(3u, emitters.emitters.size());
    EXPECT_EQ(2u, store.GetCount());
    EXPECT_EQ(7, emitters.emitters[1]->m_nID);
    EXPECT_EQ(99.5, emitters.emitters[1]->Last("emitter")->args[3].value);
    EXPECT_EQ(41.25f, store.Find(7)->GetFloat(41));
    EXPECT_EQ(9, emitters.emitters[2]->m_nID);
    // "NULL" and the empty name are not looked up; other names are, and an unknown one gives none.
    EXPECT_EQ((std::vector<std::string>{"et.dds", "pt.dds", "et.dds", "unknown.dds", "et.dds", "pt.dds"}),
              links.effectTextureLookups);
}

TEST(EmitterTemplates, TheEmitterArrayIsNeverLongerThanTheFileCanHold) {
    worldtest::FakeLinks links;
    CScriptProp script(links);
    struct Case {
        int32_t count;
        size_t emitters, configured, logs;
        int creates;
    };
    const std::vector<Case> cases = {
        {2, 2, 2, 0, 1}, {0x7fffffff, 2, 2, 1, 1}, {3, 2, 2, 1, 1}, {0, 0, 0, 0, 0}, {-5, 0, 0, 0, 0}};
    for (const Case& c : cases) {
        worldtest::RecordingProgress progress;
        auto bytes = fixtures::WriteEmitterTemplates({DistinctEmitter(1), DistinctEmitter(2)});
        bytes.PatchAt<int32_t>(0, c.count);
        CEffect3DProp store;
        RecordingEmitters emitters;
        auto reader = ReaderOf(bytes, "Effect3DTemplate.ETF");
        EXPECT_EQ(c.logs == 0, script.LoadEffect3DTemplate(reader, store, emitters)) << c.count;
        EXPECT_EQ(c.creates, emitters.creates) << c.count;
        EXPECT_EQ(c.emitters, emitters.emitters.size()) << c.count;
        size_t configured = 0;
        for (const auto& e : emitters.emitters) configured += e->calls.empty() ? 0 : 1;
        EXPECT_EQ(c.configured, configured) << c.count;
        EXPECT_EQ(c.logs, progress.logs.size()) << c.count;
    }
}

TEST(EffectPresets, EveryFieldRoundTripsAndNullMeansNoTexture) {
    worldtest::RecordingProgress progress;
    worldtest::FakeLinks links;
    char texture = 0;
    links.effectTextures = {{"spark.dds", reinterpret_cast<CTexture*>(&texture)}};
    CScriptProp script(links);
    fixtures::EffectPresetSpec p{31, {}, "spark.dds", {34, 35}, "second", 37, 9, 39, 40};
    for (size_t i = 0; i < p.numbers.size(); ++i) p.numbers[i] = static_cast<uint32_t>(2 + i);
    p.numbers[0] = std::bit_cast<uint32_t>(1.5f);
    const auto bytes = fixtures::WriteEffectPresets({p, {32}, {31, {}, "NULL", {}, "later"}});
    CEffectProp store;
    auto reader = ReaderOf(bytes);
    ASSERT_TRUE(script.LoadEffectTemplate(reader, store));
    EXPECT_EQ(2u, store.GetCount());
    const CEffectTemplate* t = store.Find(31);
    ASSERT_NE(nullptr, t);
    EXPECT_EQ(1.5f, t->GetFloat(0));
    for (size_t i = 1; i < CEffectTemplate::kNumbers; ++i)
        EXPECT_EQ(static_cast<int32_t>(2 + i), t->GetInt(i));
    EXPECT_EQ("spark.dds", t->m_strTexture);
    EXPECT_EQ(34, t->m_nShorts34[0]);
    EXPECT_EQ(35, t->m_nShorts34[1]);
    EXPECT_EQ("second", t->m_strName2);
    EXPECT_EQ(37, t->m_nValue37);
    EXPECT_EQ(9, t->m_nSpawnMode);
    EXPECT_EQ(39, t->m_nValue39);
    EXPECT_EQ(40, t->m_nValue40);
    EXPECT_EQ(reinterpret_cast<CTexture*>(&texture), t->m_pTexture);
    EXPECT_EQ(nullptr, store.Find(32)->m_pTexture);
    EXPECT_EQ((std::vector<std::string>{"spark.dds"}), links.effectTextureLookups);
}

TEST(EffectScripts, TheEmitterListSoundAndTextureAreResolved) {
    worldtest::RecordingProgress progress;
    worldtest::FakeLinks links;
    char texture = 0;
    links.sounds = {{"boom.wav", 12}};
    links.bankTextures = {{"glow.dds", reinterpret_cast<CTexture*>(&texture)}};
    CScriptProp script(links);
    const auto bytes = fixtures::WriteEffectScripts(
        {{70, "NUM 2 ID 7 ID 9", "boom.wav", "glow.dds", 5, 6, {7, 8, 9}, 10, {11, 12, 13}},
         {71, "", "", "none.dds"},
         {70, "NUM 1 ID 1"}});
    CEff3DScriptProp store;
    auto reader = ReaderOf(bytes);
    ASSERT_TRUE(script.LoadEff3DScript(reader, store));
    EXPECT_EQ(2u, store.GetCount());
    const CEff3DScript* s = store.GetScript(70);
    ASSERT_NE(nullptr, s);
    EXPECT_EQ((std::vector<int32_t>{7, 9}), s->m_EmitterIDs);
    EXPECT_EQ("boom.wav", s->m_strSound);
    EXPECT_EQ(12, s->m_nSoundIndex);
    EXPECT_EQ(reinterpret_cast<CTexture*>(&texture), s->m_pTexture);
    EXPECT_EQ(5, s->m_nValue5);
    EXPECT_EQ(6, s->m_nBodyValue);
    EXPECT_EQ(8, s->m_nValues7[1]);
    EXPECT_EQ(10, s->m_nValue10);
    EXPECT_EQ(11, s->m_nAttackValues[0]);
    EXPECT_EQ(13, s->m_nAttackValues[2]);
    const CEff3DScript* silent = store.GetScript(71);
    ASSERT_NE(nullptr, silent);
    EXPECT_TRUE(silent->m_EmitterIDs.empty());
    EXPECT_EQ(-1, silent->m_nSoundIndex);
    EXPECT_EQ(nullptr, silent->m_pTexture);
}

}  // namespace
