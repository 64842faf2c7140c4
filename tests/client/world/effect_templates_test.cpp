/*
 * Checks that records of the effect files, laid out as bytes in memory, come out of the script
 * loader with their values in the right places and linked to the right meshes, textures and
 * sounds. A loading test builds record specs, turns them into bytes, wraps these in a reader and
 * passes it to a CScriptProp load method with a store; for emitter templates the same call also
 * fills a particle manager. Names are resolved through FakeLinks, whose maps are filled before the
 * load and whose list of texture lookups is compared afterwards. The last tests turn to the
 * stores: how long their texts live, how they refuse repeated ids and whether their index finds
 * each id.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/fx/effect_template.h"
#include "client/fx/particle_manager.h"
#include "client/world/script_prop.h"
#include "tests/client/world/template_layouts.h"
#include "tools/fixtures/effect_template_writer.h"
#include "world_test_support.h"

namespace {

using worldtest::ReaderOf;

// Where each emitter template field must arrive in the emitter, written out from the emitters' own
// description of the fields (what each one does) so that it checks the loader's table and the setters'
// argument order together: field, kind, the emitter's value.
using ParamOf = double (*)(const ParticleAIParams&);
// One row of the mapping. The kind decides both the test value and the width in the file: 'f' and
// 'i' fields take four bytes, 's' and 'b' fields two. The param function reads the emitter's value
// back as a double, which holds floats, int32 values and flags exactly, so a single comparison
// serves all kinds.
struct Expected {
    int field;
    char kind;
    ParamOf param;
};
// The lambda captures nothing, so it converts to the plain function pointer ParamOf. The macro is
// undefined again right after the table.
#define EMITTER_PARAM(expr) [](const ParticleAIParams& p) -> double { return p.expr; }
// Covers fields 6 to 75 except 52, which is a text and is checked through the store instead. That
// makes 69 rows: 53 of kind 'f' or 'i' and 16 of kind 's' or 'b', the numbers the file size is
// computed from further down. A new row has to be counted there too.
const std::vector<Expected> kMapping = {
    {6, 'f', EMITTER_PARAM(m_fTimeStep)},
    {7, 'b', EMITTER_PARAM(m_bFaceYaw)},
    {8, 'b', EMITTER_PARAM(m_bFacePitch)},
    {9, 'b', EMITTER_PARAM(m_bJitter)},
    {10, 'f', EMITTER_PARAM(m_fJitterInterval)},
    {11, 's', EMITTER_PARAM(m_nEndMode)},
    {12, 'f', EMITTER_PARAM(m_fLife)},
    {13, 'f', EMITTER_PARAM(m_fSpeed)},
    {14, 'f', EMITTER_PARAM(m_fVelocityTransfer)},
    {15, 'f', EMITTER_PARAM(m_fDirectionKeep)},
    {16, 'f', EMITTER_PARAM(m_fFrameSpeed)},
    {17, 'i', EMITTER_PARAM(m_nPerActivation)},
    {18, 'b', EMITTER_PARAM(m_bRandomStartFrame)},
    {19, 'b', EMITTER_PARAM(m_bRandomRotation)},
    {20, 'b', EMITTER_PARAM(m_bRandomSpread)},
    {21, 'b', EMITTER_PARAM(m_bEmitterAdditive)},
    {22, 'f', EMITTER_PARAM(m_fEmitterAlpha)},
    {23, 'b', EMITTER_PARAM(m_bParticleAdditive)},
    {24, 'f', EMITTER_PARAM(m_fTrailAlphaStart)},
    {25, 'f', EMITTER_PARAM(m_fTrailAlphaEnd)},
    {26, 'b', EMITTER_PARAM(m_bBoxOnTarget)},
    {27, 'i', EMITTER_PARAM(m_nParticleCount)},
    {28, 'i', EMITTER_PARAM(m_nTrailLength)},
    {29, 'i', EMITTER_PARAM(m_nTrailStep)},
    {30, 'f', EMITTER_PARAM(m_fSpin[0])},
    {31, 'f', EMITTER_PARAM(m_fSpin[1])},
    {32, 'f', EMITTER_PARAM(m_fSpin[2])},
    {33, 'f', EMITTER_PARAM(m_fBoxMinXZ)},
    {34, 'f', EMITTER_PARAM(m_fBoxMinY)},
    {35, 'f', EMITTER_PARAM(m_fBoxMaxXZ)},
    {36, 'f', EMITTER_PARAM(m_fBoxMaxY)},
    {37, 'f', EMITTER_PARAM(m_fSpreadMinXZ)},
    {38, 'f', EMITTER_PARAM(m_fSpreadMinY)},
    {39, 'f', EMITTER_PARAM(m_fSpreadMaxXZ)},
    {40, 'f', EMITTER_PARAM(m_fSpreadMaxY)},
    {41, 'f', EMITTER_PARAM(m_fEmitterColour[0])},
    {42, 'f', EMITTER_PARAM(m_fEmitterColour[1])},
    {43, 'f', EMITTER_PARAM(m_fEmitterColour[2])},
    {44, 'f', EMITTER_PARAM(m_fParticleColour[0])},
    {45, 'f', EMITTER_PARAM(m_fParticleColour[1])},
    {46, 'f', EMITTER_PARAM(m_fParticleColour[2])},
    {47, 'f', EMITTER_PARAM(m_fStartSizeXZ)},
    {48, 'f', EMITTER_PARAM(m_fStartSizeY)},
    {49, 'f', EMITTER_PARAM(m_fStartRotation[0])},
    {50, 'f', EMITTER_PARAM(m_fStartRotation[1])},
    {51, 'f', EMITTER_PARAM(m_fStartRotation[2])},
    {53, 'f', EMITTER_PARAM(m_fGravity)},
    {54, 'f', EMITTER_PARAM(m_fGrowthXZ)},
    {55, 'f', EMITTER_PARAM(m_fGrowthY)},
    {56, 'f', EMITTER_PARAM(m_fSizeMinXZ)},
    {57, 'f', EMITTER_PARAM(m_fSizeMinY)},
    {58, 'f', EMITTER_PARAM(m_fSizeMaxXZ)},
    {59, 'f', EMITTER_PARAM(m_fSizeMaxY)},
    {60, 'b', EMITTER_PARAM(m_bRandomSize)},
    {61, 'b', EMITTER_PARAM(m_bPulse)},
    {62, 'f', EMITTER_PARAM(m_fPulseInterval)},
    {63, 'f', EMITTER_PARAM(m_fSizeFactor)},
    {64, 'f', EMITTER_PARAM(m_fFadeIn)},
    {65, 'f', EMITTER_PARAM(m_fFadeOut)},
    {66, 'b', EMITTER_PARAM(m_bRibbon)},
    {67, 'f', EMITTER_PARAM(m_fWidthFactor)},
    {68, 'f', EMITTER_PARAM(m_fRotationFactor)},
    {69, 's', EMITTER_PARAM(m_nMotionMode)},
    {70, 's', EMITTER_PARAM(m_nPlacementMode)},
    {71, 'f', EMITTER_PARAM(m_fScriptInterval)},
    {72, 'f', EMITTER_PARAM(m_fUnused72)},
    {73, 'i', EMITTER_PARAM(m_nEndScriptID)},
    {74, 'i', EMITTER_PARAM(m_nPeriodicScriptID)},
    {75, 's', EMITTER_PARAM(m_nWeaponMode)},
};
#undef EMITTER_PARAM

// A distinct value per field: floats field + 0.25, int32 values past the int16 range, int16 values
// negative; flags are 0 here and tested one at a time.
double DistinctValue(const Expected& e) {
    // Two fields never share a nonzero value, so a swapped pair of arguments shows up as two
    // failures. Field 22 gives 22.25, field 27 gives 2700007 and field 75 gives -753.
    switch (e.kind) {
        case 'f':
            // A quarter is exact in binary, so the value survives the trip through float and can
            // be compared for equality.
            return e.field + 0.25;
        case 'i':
            // Even the lowest 'i' field, 17, gives 1700007, which a reader of two-byte values
            // would cut short.
            return e.field * 100000 + 7;
        case 's':
            // A negative value fails if the two bytes are widened without their sign: -753 would
            // come back as 64783.
            return -(e.field * 10 + 3);
        default:
            return 0;
    }
}

// Builds a record with its own value in each field of the mapping and a name in each of its five
// texts. Records made with different ids differ in nothing else, so a test that needs to tell them
// apart changes a field afterwards.
fixtures::EmitterTemplateSpec DistinctEmitter(int32_t id) {
    fixtures::EmitterTemplateSpec r;
    r.id = id, r.emitterMesh = "em.fix", r.particleMesh = "pm.fix", r.emitterTexture = "et.dds";
    r.particleTexture = "pt.dds", r.name52 = "kept";
    for (const Expected& e : kMapping) {
        // The values array is filled with int32 numbers, so floats go in through SetFloat; the
        // cast in the other branch would drop their fraction.
        if (e.kind == 'f')
            r.SetFloat(e.field, static_cast<float>(DistinctValue(e)));
        else
            r.values[static_cast<size_t>(e.field)] = static_cast<int32_t>(DistinctValue(e));
    }
    return r;
}

// Supplies four different addresses to pass off as mesh and texture pointers. There is no mesh or
// texture behind them, so a load may store and compare these pointers but must not follow them.
struct Handles {
    char emitterMesh = 0, particleMesh = 0, emitterTexture = 0, particleTexture = 0;
};

TEST(EmitterTemplates, EveryFieldReachesItsEmitterValue) {
    // The loader is never handed this object, yet its byte count is checked at the end, so it has
    // to exist before the load begins.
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
    // Keeps the flag fields in table order, so that flags[k] belongs to record k + 1 when the
    // emitters are read back.
    std::vector<int> flags;
    for (const Expected& e : kMapping) {
        if (e.kind != 'b') continue;
        flags.push_back(e.field);
        fixtures::EmitterTemplateSpec r;
        r.id = 4000 + e.field;
        // The flag is stored as its field number, not as 1: field 7 holds 7. The emitter is still
        // expected to report 1, so the load has to reduce a nonzero value to a plain flag.
        r.values[static_cast<size_t>(e.field)] = e.field;
        records.push_back(r);
    }
    // With 12 flag fields there are 13 records. Each has 4 + 20 + 212 + 32 = 268 fixed bytes, so
    // the file takes 4 for the count, 3484 for the records, 28 for the names of record 0 and 192
    // for the "NULL" texts: 3708 bytes. A field written with the wrong width is caught here,
    // before the load can confuse the picture.
    const auto bytes = fixtures::WriteEmitterTemplates(records);
    // 53 four-byte and 16 two-byte values, the id and five string lengths; then the names' bytes: those of
    // record 0, and "NULL" four times in each flag record.
    EXPECT_EQ(4 + records.size() * (4 + 5 * 4 + 53 * 4 + 16 * 2) + (6 + 6 + 6 + 6 + 4) + flags.size() * 4 * 4,
              bytes.Size());
    CEffect3DProp store;
    CParticleManager emitters;
    auto reader = ReaderOf(bytes);
    ASSERT_TRUE(script.LoadEffect3DTemplate(reader, store, emitters));
    ASSERT_EQ(records.size(), emitters.GetCount());
    EXPECT_EQ(records.size(), store.GetCount());

    // Emitters are taken by position, in the order of the records in the file, while the store is
    // searched by id.
    const CParticleAI& first = *emitters.GetEmitter(0);
    EXPECT_EQ(4000, first.GetId());
    const ParticleAIParams& params = first.GetParams();
    EXPECT_EQ(reinterpret_cast<engine::CFixObj*>(&h.emitterMesh), params.m_pEmitterMesh);
    EXPECT_EQ(reinterpret_cast<CTexture*>(&h.emitterTexture), params.m_pEmitterTexture);
    EXPECT_EQ(reinterpret_cast<engine::CFixObj*>(&h.particleMesh), params.m_pParticleMesh);
    EXPECT_EQ(reinterpret_cast<CTexture*>(&h.particleTexture), params.m_pParticleTexture);
    // Flags are expected to be 0 here, since DistinctValue gives 0 for their kind; the loop over
    // the flag records below covers them.
    for (const Expected& e : kMapping) EXPECT_EQ(DistinctValue(e), e.param(params)) << "field " << e.field;
    // The pool follows the template's count and trail length, held to the emitter's bounds.
    EXPECT_EQ(static_cast<size_t>(CParticleAI::kMaxParticles), first.GetParticles().size());

    // Emitter 0 came from the record without flags, hence k + 1.
    for (size_t k = 0; k < flags.size(); ++k) {
        const CParticleAI& emitter = *emitters.GetEmitter(k + 1);
        EXPECT_EQ(4000 + flags[k], emitter.GetId());
        for (const Expected& e : kMapping) {
            if (e.kind != 'b') continue;
            // Each of the 12 flag records is compared at all 12 flag fields, so a flag that lands
            // in its neighbour's place fails twice: once where it is missing and once where it
            // turned up.
            const double want = e.field == flags[k] ? 1 : 0;
            EXPECT_EQ(want, e.param(emitter.GetParams()))
                << "flag field " << flags[k] << " seen at field " << e.field;
        }
        // The flag records carry "NULL" as their mesh name, which has to end as a null pointer and
        // not as a failed load.
        EXPECT_EQ(nullptr, emitter.GetParams().m_pEmitterMesh);
    }

    // The same load also keeps the raw record. Field 52 can be seen only here, as the mapping has
    // no emitter value for it.
    const CEffect3DTemplate* t = store.Find(4000);
    ASSERT_NE(nullptr, t);
    EXPECT_EQ("kept", t->m_strName52);
    EXPECT_EQ(22.25f, t->GetFloat(22));
    EXPECT_EQ(-753, t->GetInt(75));
    // Progress has to reach the full size of the file, counting the names as well as the fixed
    // fields.
    EXPECT_EQ(static_cast<int64_t>(bytes.Size()), progress.loadedBytes);
}

TEST(EmitterTemplates, ARepeatedIdConfiguresItsEmitterAndTheStoreKeepsTheFirst) {
    worldtest::RecordingProgress progress;
    worldtest::FakeLinks links;
    CScriptProp script(links);
    auto a = DistinctEmitter(7);
    auto b = DistinctEmitter(7);
    // Field 41 would otherwise be 41.25 in both records. The change tells which of the two reached
    // the emitter and which one the store kept.
    b.SetFloat(41, 99.5f);
    b.emitterMesh = "", b.particleTexture = "unknown.dds";
    const auto bytes = fixtures::WriteEmitterTemplates({a, b, DistinctEmitter(9)});
    CEffect3DProp store;
    CParticleManager emitters;
    auto reader = ReaderOf(bytes);
    ASSERT_TRUE(script.LoadEffect3DTemplate(reader, store, emitters));
    // Three records give three emitters, but only ids 7 and 9 give store entries. The refusal by
    // the store must not stop the second record from configuring emitter 1.
    ASSERT_EQ(3u, emitters.GetCount());
    EXPECT_EQ(2u, store.GetCount());
    EXPECT_EQ(7, emitters.GetEmitter(1)->GetId());
    EXPECT_EQ(99.5f, emitters.GetEmitter(1)->GetParams().m_fEmitterColour[0]);
    EXPECT_EQ(41.25f, store.Find(7)->GetFloat(41));
    EXPECT_EQ(9, emitters.GetEmitter(2)->GetId());
    EXPECT_EQ(emitters.GetEmitter(0), emitters.FindEmitter(7))
        << "a script starts the first emitter of an id";
    // "NULL" and the empty name are not looked up; other names are, and an unknown one gives none.
    EXPECT_EQ((std::vector<std::string>{"et.dds", "pt.dds", "et.dds", "unknown.dds", "et.dds", "pt.dds"}),
              links.effectTextureLookups);
}

TEST(EmitterTemplates, TheEmitterArrayIsNeverLongerThanTheFileCanHold) {
    worldtest::FakeLinks links;
    CScriptProp script(links);
    // The creates member is used only as a yes or no: with 0 the manager is expected to keep the
    // array it had, and the emitters member is ignored.
    struct Case {
        int32_t count;
        size_t emitters, configured, logs;
        int creates;
        bool loaded;
    };
    // A count below zero reads nothing, as none does, but is logged.
    const std::vector<Case> cases = {{2, 2, 2, 0, 1, true},
                                     {0x7fffffff, 2, 2, 1, 1, false},
                                     {3, 2, 2, 1, 1, false},
                                     {0, 0, 0, 0, 0, true},
                                     {-5, 0, 0, 1, 0, true}};
    for (const Case& c : cases) {
        worldtest::RecordingProgress progress;
        auto bytes = fixtures::WriteEmitterTemplates({DistinctEmitter(1), DistinctEmitter(2)});
        // The count is the first four bytes of the file. Patching it leaves two whole records
        // behind it, 592 bytes in all. A record with empty names still takes 268, so no more than
        // two can fit, whatever the count claims.
        bytes.PatchAt<int32_t>(0, c.count);
        CEffect3DProp store;
        // An array from before: a load that creates none leaves it as it was.
        CParticleManager emitters;
        emitters.CreateEmitters(5);
        auto reader = ReaderOf(bytes, "Effect3DTemplate.ETF");
        // A count too large for the file fails the load, yet both records present are still
        // configured. A count of -5 succeeds with one log line.
        EXPECT_EQ(c.loaded, script.LoadEffect3DTemplate(reader, store, emitters)) << c.count;
        EXPECT_EQ(c.creates ? c.emitters : 5u, emitters.GetCount()) << c.count;
        // Configured emitters are recognised by a nonzero id, which is why the records use ids 1
        // and 2 and not 0. In the cases without a new array the five older emitters must all still
        // read 0.
        size_t configured = 0;
        for (size_t i = 0; i < emitters.GetCount(); ++i)
            configured += emitters.GetEmitter(i)->GetId() != 0 ? 1 : 0;
        EXPECT_EQ(c.configured, configured) << c.count;
        EXPECT_EQ(c.logs, progress.logs.size()) << c.count;
    }
}

// From the fixture writer's bytes (the round trip) and with the first preset laid out by hand (the format).
TEST(EffectPresets, EveryFieldRoundTripsAndNullMeansNoTexture) {
    // Both rounds expect the same values. The written bytes alone would not reveal a mistake
    // shared by the writer and the loader; the record laid out by hand does.
    for (const bool laidOut : {false, true}) {
        SCOPED_TRACE(laidOut ? "laid out" : "written");
        worldtest::RecordingProgress progress;
        worldtest::FakeLinks links;
        char texture = 0;
        links.effectTextures = {{"spark.dds", reinterpret_cast<CTexture*>(&texture)}};
        CScriptProp script(links);
        using worldtest::WrittenRecord;
        // The third record repeats the id 0x10031 with other texts, so the store must end with two
        // entries and the first one's texts.
        const auto bytes = worldtest::FileOfRecords(
            {laidOut ? worldtest::LaidOutEffectPreset() : WrittenRecord(worldtest::DistinctEffectPreset()),
             WrittenRecord(fixtures::EffectPresetSpec{32}),
             WrittenRecord(fixtures::EffectPresetSpec{0x10031, {}, "NULL", {}, "later"})});
        CEffectProp store;
        auto reader = ReaderOf(bytes);
        ASSERT_TRUE(script.LoadEffectTemplate(reader, store));
        EXPECT_EQ(2u, store.GetCount());
        const CEffectTemplate* t = store.Find(0x10031);
        ASSERT_NE(nullptr, t);
        EXPECT_EQ(1.5f, t->GetFloat(0));
        // Number 0 is read as a float and the others as integers, each its index plus 2: index 1
        // holds 3, index 2 holds 4.
        for (size_t i = 1; i < CEffectTemplate::kNumbers; ++i)
            EXPECT_EQ(static_cast<int32_t>(2 + i), t->GetInt(i));
        EXPECT_EQ("spark.dds", t->m_strTexture);
        EXPECT_EQ(34, t->m_nShorts34[0]);
        EXPECT_EQ(35, t->m_nShorts34[1]);
        EXPECT_EQ("second", t->m_strName2);
        // Needs more than 16 bits: read as a two-byte value it would come out as 0x37.
        EXPECT_EQ(0x10037, t->m_nValue37);
        EXPECT_EQ(9, t->m_nSpawnMode);
        EXPECT_EQ(0x10039, t->m_nValue39);
        EXPECT_EQ(40, t->m_nValue40);
        EXPECT_EQ(reinterpret_cast<CTexture*>(&texture), t->m_pTexture);
        EXPECT_EQ(nullptr, store.Find(32)->m_pTexture);
        // One lookup for three records: neither the "NULL" of the repeated record nor the preset
        // without a texture may ask for one.
        EXPECT_EQ((std::vector<std::string>{"spark.dds"}), links.effectTextureLookups);
    }
}

TEST(EffectScripts, TheEmitterListSoundAndTextureAreResolved) {
    worldtest::RecordingProgress progress;
    worldtest::FakeLinks links;
    char texture = 0;
    links.sounds = {{"boom.wav", 12}};
    // Scripts resolve their texture through the bank textures, a different map from the effect
    // textures that emitter templates and presets use.
    links.bankTextures = {{"glow.dds", reinterpret_cast<CTexture*>(&texture)}};
    CScriptProp script(links);
    // Record 70 fills each field, 71 has an empty list, no sound and a texture that the links
    // don't know, and the last repeats id 70 with a shorter list that must not replace the first.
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
    // "NUM 2 ID 7 ID 9" is parsed into the two ids; the number after NUM is the length and is not
    // part of the list.
    EXPECT_EQ((std::vector<int32_t>{7, 9}),
              std::vector<int32_t>(s->m_EmitterIDs.begin(), s->m_EmitterIDs.end()));
    EXPECT_EQ("boom.wav", s->m_strSound);
    EXPECT_EQ(12, s->m_nSoundIndex);
    EXPECT_EQ(reinterpret_cast<CTexture*>(&texture), s->m_pTexture);
    EXPECT_EQ(5, s->m_nValue5);
    EXPECT_EQ(6, s->m_nBodyValue);
    EXPECT_EQ(8, s->m_nValues7[1]);
    EXPECT_EQ(10, s->m_nValue10);
    EXPECT_EQ(11, s->m_nAttackValues[0]);
    EXPECT_EQ(13, s->m_nAttackValues[2]);
    // What can't be resolved does not refuse the record. It is stored with an empty list, sound
    // index -1, as 0 could be a real index, and a null texture.
    const CEff3DScript* silent = store.GetScript(71);
    ASSERT_NE(nullptr, silent);
    EXPECT_TRUE(silent->m_EmitterIDs.empty());
    EXPECT_EQ(-1, silent->m_nSoundIndex);
    EXPECT_EQ(nullptr, silent->m_pTexture);
}

// The stores keep what their records view: texts and emitter lists stay whole after the file's bytes and
// the reader are gone, across the many blocks a large load fills, and the first record of a repeated id
// keeps its own texts and list, not those of the record refused after it.
TEST(EffectStores, RecordsKeepTheirTextsAndListsAfterTheFileIsGone) {
    worldtest::RecordingProgress progress;
    worldtest::FakeLinks links;
    CScriptProp script(links);
    // Texts of every length up to the longest a field holds, so the runs fill and start many blocks.
    const auto text = [](int i, char c) {
        // The number at the end tells apart texts of equal length: 3 gives three letters and "3",
        // while 250 gives just "250". The longest come from 249 and 499, with 249 letters and
        // three digits, 252 in all.
        return std::string(static_cast<size_t>(i % 250), c) + std::to_string(i);
    };
    // Builds the list text with i % 20 ids counted up from i * 100: 22 gives "NUM 2 ID 2200 ID
    // 2201", and 20 gives "NUM 0", an empty list.
    const auto list = [](int i) {
        std::string t = "NUM " + std::to_string(i % 20);
        for (int k = 0; k < i % 20; ++k) t += " ID " + std::to_string(i * 100 + k);
        return t;
    };
    constexpr int kRecords = 600;
    CEff3DScriptProp scripts;
    CEffectProp presets;
    CEffect3DProp emitterTemplates;
    CParticleManager emitters;
    {
        std::vector<fixtures::EffectScriptSpec> s;
        std::vector<fixtures::EffectPresetSpec> p;
        std::vector<fixtures::EmitterTemplateSpec> e;
        for (int i = 0; i < kRecords; ++i) {
            // The sound text is cut to 200 characters, so the check after the load has to cut it
            // the same way.
            s.push_back({i, list(i), text(i, 's').substr(0, 200), "t.dds"});
            // The offset of 7 gives the two texts of a record different lengths and letters, so
            // swapping them is noticed.
            p.push_back({i, {}, text(i, 'p'), {}, text(i + 7, 'q')});
            fixtures::EmitterTemplateSpec r;
            r.id = i, r.emitterMesh = text(i, 'a'), r.particleMesh = text(i + 1, 'b');
            r.emitterTexture = text(i + 2, 'c'), r.particleTexture = text(i + 3, 'd'),
            r.name52 = text(i + 4, 'e');
            e.push_back(r);
        }
        // A repeated id last: refused, and what it read must not reach the record kept before it.
        s.push_back({5, "NUM 1 ID 999999", "other.wav", "t.dds"});
        p.push_back({5, {}, "other.dds", {}, "other"});
        fixtures::EmitterTemplateSpec again;
        // Record 5 was loaded with its own texts earlier in the file, so "other" must not appear
        // when id 5 is looked up below.
        again.id = 5, again.name52 = "other";
        e.push_back(again);
        // Held by pointer so that the bytes are freed at the end of this block, while the stores
        // declared outside it live on.
        auto sBytes = std::make_unique<fixtures::ByteWriter>(fixtures::WriteEffectScripts(s));
        auto pBytes = std::make_unique<fixtures::ByteWriter>(fixtures::WriteEffectPresets(p));
        auto eBytes = std::make_unique<fixtures::ByteWriter>(fixtures::WriteEmitterTemplates(e));
        {
            // The readers stay in an inner block so that they are gone before the bytes they read
            // are overwritten.
            auto sReader = ReaderOf(*sBytes), pReader = ReaderOf(*pBytes), eReader = ReaderOf(*eBytes);
            ASSERT_TRUE(script.LoadEff3DScript(sReader, scripts));
            ASSERT_TRUE(script.LoadEffectTemplate(pReader, presets));
            ASSERT_TRUE(script.LoadEffect3DTemplate(eReader, emitterTemplates, emitters));
        }
        // The bytes overwritten, then freed: a view still into them reads garbage or fails under ASan.
        for (auto* bytes : {sBytes.get(), pBytes.get(), eBytes.get()})
            std::fill(const_cast<uint8_t*>(bytes->Data().data()),
                      const_cast<uint8_t*>(bytes->Data().data()) + bytes->Size(), uint8_t{'#'});
    }
    // 600 entries from 601 records in each store: the repeated id 5 is not counted.
    ASSERT_EQ(static_cast<size_t>(kRecords), scripts.GetCount());
    ASSERT_EQ(static_cast<size_t>(kRecords), presets.GetCount());
    ASSERT_EQ(static_cast<size_t>(kRecords), emitterTemplates.GetCount());
    // All texts and lists are rebuilt from the index and compared with the stored ones, now that
    // the bytes are gone.
    for (int i = 0; i < kRecords; ++i) {
        const CEff3DScript* s = scripts.GetScript(i);
        ASSERT_NE(nullptr, s) << i;
        EXPECT_EQ(list(i), s->m_strEmitterText) << i;
        ASSERT_EQ(static_cast<size_t>(i % 20), s->m_EmitterIDs.size()) << i;
        for (size_t k = 0; k < s->m_EmitterIDs.size(); ++k)
            EXPECT_EQ(i * 100 + static_cast<int>(k), s->m_EmitterIDs[k]) << i;
        EXPECT_EQ(text(i, 's').substr(0, 200), s->m_strSound) << i;
        const CEffectTemplate* p = presets.Find(i);
        ASSERT_NE(nullptr, p) << i;
        EXPECT_EQ(text(i, 'p'), p->m_strTexture) << i;
        EXPECT_EQ(text(i + 7, 'q'), p->m_strName2) << i;
        const CEffect3DTemplate* e = emitterTemplates.Find(i);
        ASSERT_NE(nullptr, e) << i;
        EXPECT_EQ(text(i, 'a'), e->m_strEmitterMesh) << i;
        EXPECT_EQ(text(i + 1, 'b'), e->m_strParticleMesh) << i;
        EXPECT_EQ(text(i + 2, 'c'), e->m_strEmitterTexture) << i;
        EXPECT_EQ(text(i + 3, 'd'), e->m_strParticleTexture) << i;
        EXPECT_EQ(text(i + 4, 'e'), e->m_strName52) << i;
    }
    // Ids just outside the loaded range, 600 and -1, must be reported as absent even with the
    // index well filled.
    EXPECT_EQ(nullptr, scripts.GetScript(kRecords));
    EXPECT_EQ(nullptr, presets.Find(-1));
    EXPECT_EQ(nullptr, emitterTemplates.Find(kRecords));
}

// A record built by hand is copied into the store with its texts and list: the store's copy does not
// change when the caller's values do, and a repeated id leaves the first one as it was. Ids that crowd one
// part of the index (multiples of its size, negative, the int32 limits) are all found.
TEST(EffectStores, AddedRecordsAreCopiedAndEveryIdIsFound) {
    CEff3DScriptProp store;
    std::vector<int32_t> ids = {4, 5, 6};
    std::string text = "NUM 3 ID 4 ID 5 ID 6";
    auto first = std::make_unique<CEff3DScript>();
    first->m_nID = 1;
    // The list and the text come from variables of this test, which are changed further down while
    // the stored script is still in use.
    first->m_EmitterIDs = ids;
    first->m_strEmitterText = text;
    first->m_strSound = "a.wav";
    ASSERT_TRUE(store.AddScript(std::move(first)));
    auto repeated = std::make_unique<CEff3DScript>();
    repeated->m_nID = 1;
    repeated->m_strSound = "b.wav";
    // A refused script is reported by false, as is a null one; neither may disturb the script kept
    // under id 1.
    EXPECT_FALSE(store.AddScript(std::move(repeated)));
    EXPECT_FALSE(store.AddScript(nullptr));
    // Both values keep their length, so their memory is overwritten in place. A store that had
    // only kept a view would now show -1 and '#' instead of the ids and the text.
    ids.assign(3, -1);
    text.assign(text.size(), '#');
    const CEff3DScript* kept = store.GetScript(1);
    ASSERT_NE(nullptr, kept);
    EXPECT_EQ((std::vector<int32_t>{4, 5, 6}),
              std::vector<int32_t>(kept->m_EmitterIDs.begin(), kept->m_EmitterIDs.end()));
    EXPECT_EQ("NUM 3 ID 4 ID 5 ID 6", kept->m_strEmitterText);
    EXPECT_EQ("a.wav", kept->m_strSound);

    struct Case {
        const char* what;
        std::vector<int32_t> ids;
    };
    std::vector<int32_t> strided, dense;
    // The strided ids run from 0 to 2999 * 1024 = 3070976, the dense ones from -1500 to 1499.
    for (int32_t i = 0; i < 3000; ++i) strided.push_back(i * 1024), dense.push_back(i - 1500);
    const std::vector<Case> cases = {
        {"empty store", {}},
        {"limits and zero", {0, -1, 1, INT32_MIN, INT32_MAX, INT32_MIN + 1}},
        {"multiples of the index size", strided},
        {"a dense run around zero", dense},
    };
    for (const Case& c : cases) {
        CEffectProp presets;
        for (int32_t id : c.ids) {
            auto p = std::make_unique<CEffectTemplate>();
            // The second value is derived from the id, so a lookup that returns some other record
            // is caught even though it isn't null.
            p->m_nID = id, p->m_nValue37 = id ^ 0x5a5a;
            ASSERT_TRUE(presets.Add(std::move(p))) << c.what << " " << id;
        }
        EXPECT_EQ(c.ids.size(), presets.GetCount()) << c.what;
        for (int32_t id : c.ids) {
            const CEffectTemplate* p = presets.Find(id);
            ASSERT_NE(nullptr, p) << c.what << " " << id;
            EXPECT_EQ(id ^ 0x5a5a, p->m_nValue37) << c.what;
        }
        // Some of these ids belong to a case: 7 and -7 are in the dense run and 1 << 20 is 1024 *
        // 1024 in the strided one. They are skipped there and must be missing elsewhere; INT32_MAX
        // - 1 is missing in each case.
        for (int32_t absent : {7, -7, 1 << 20, INT32_MAX - 1})
            if (std::find(c.ids.begin(), c.ids.end(), absent) == c.ids.end()) {
                EXPECT_EQ(nullptr, presets.Find(absent)) << c.what << " " << absent;
            }
    }
}

}  // namespace
