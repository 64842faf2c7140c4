/*
 * Checks the effect file reader against files built in memory by the fixture writer. One
 * specification with awkward links and empty texts is written, read back and compared field by
 * field through a text dump. The same bytes are then cut at each length or patched at chosen
 * offsets, and the reader must refuse them, name the file or the place, and leave the caller's
 * object as it was.
 */
#include "client/fx/effect_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "tools/fixtures/effector_writer.h"

namespace {

/// Every field of an effect as text, in file order.
struct FieldDump {
    // The separator after each value keeps neighbours apart, so that 1 then 23 does not read like
    // 12 then 3. Floats are printed with the stream's default of six significant digits.
    std::ostringstream out;
    void Int(const int32_t& v) { out << v << ';'; }
    void Float(const float& v) { out << v << ';'; }
    // The cast prints the number; a uint8_t sent to a stream would come out as a character.
    void Byte(const uint8_t& v) { out << static_cast<int>(v) << ';'; }
    void Text(const std::string& v) { out << '"' << v << "\";"; }
    void Range(const fx::EffectRange& v) { out << v.m_fMin << ".." << v.m_fMax << ';'; }
};

// The visitor walks the fields, so two effects compare equal when their texts match, and a failed
// comparison prints the values of both.
std::string Dump(const fx::CEffectInfo& e) {
    FieldDump d;
    fx::VisitEffectFields(e, d);
    return d.out.str();
}

fixtures::EffectorSpec TwoGroups() {
    // The first group holds three effects with ids 1, 2 and 2, which makes lookups by id ambiguous
    // on purpose. The second has an empty name and one effect whose three texts are empty, to
    // cover zero lengths.
    fixtures::EffectorSpec spec;
    spec.clockPeriod = 0.75f;
    fixtures::EffectorGroup a{7, "flight", {}, {}};
    for (int i = 0; i < 3; ++i) a.effects.push_back({fixtures::DistinctEffect(100 * (i + 1)), {}});
    a.effects[0].info.m_nLinkID = 1;
    a.effects[1].info.m_nLinkID = 2;
    a.effects[2].info.m_nLinkID = 2;
    a.effects[0].children = {2, 9};  // 2: the first effect with that id; 9: no such effect
    a.effects[1].children = {2};     // chained to itself
    a.roots = {2, 5};                // 2 matches two effects
    fixtures::EffectorGroup b{8, "", {}, {}};
    b.effects.push_back({fixtures::DistinctEffect(1000), {}});
    b.effects[0].info.m_strName.clear();
    b.effects[0].info.m_strTexture.clear();
    b.effects[0].info.m_strSound.clear();
    spec.groups = {a, b};
    return spec;
}

TEST(EffectorFile, RoundTripKeepsEveryFieldAndResolvesLinks) {
    const fixtures::EffectorSpec spec = TwoGroups();
    const std::vector<uint8_t> bytes = fixtures::WriteEffectorFile(spec);
    std::vector<std::string> looked;
    fx::EffectFile file;
    // The lookup records each texture name and returns null. Reading must succeed all the same, so
    // a texture that is not found does not spoil the file.
    ASSERT_TRUE(fx::ReadEffectFile(
        bytes, file,
        [&](const std::string& name) {
            looked.push_back(name);
            return nullptr;
        },
        "ParticleEffector.3PE"));
    EXPECT_FLOAT_EQ(file.m_fClockPeriod, 0.75f);
    ASSERT_EQ(file.m_Groups.size(), 2u);
    for (size_t g = 0; g < 2; ++g) {
        EXPECT_EQ(file.m_Groups[g]->m_nID, spec.groups[g].id);
        EXPECT_EQ(file.m_Groups[g]->m_strName, spec.groups[g].name);
        ASSERT_EQ(file.m_Groups[g]->m_Effects.size(), spec.groups[g].effects.size());
        for (size_t e = 0; e < spec.groups[g].effects.size(); ++e)
            EXPECT_EQ(Dump(*file.m_Groups[g]->m_Effects[e]), Dump(spec.groups[g].effects[e].info))
                << g << "/" << e;
    }
    const auto& a = *file.m_Groups[0];
    // Child links take the first match and drop ids without one: {2, 9} becomes just the second
    // effect. Root links take each match, so {2, 5} becomes the second and third effects.
    EXPECT_EQ(a.m_Effects[0]->m_Children, (std::vector<fx::CEffectInfo*>{a.m_Effects[1].get()}));
    EXPECT_EQ(a.m_Effects[1]->m_Children, (std::vector<fx::CEffectInfo*>{a.m_Effects[1].get()}));
    EXPECT_EQ(a.m_Roots, (std::vector<fx::CEffectInfo*>{a.m_Effects[1].get(), a.m_Effects[2].get()}));
    EXPECT_EQ(looked.size(), 3u) << "the textures of the first group; the second has none";

    // The smallest record is what the reader weighs counts against: an effect with empty texts.
    fixtures::EffectorSpec bare;
    bare.groups.push_back({1, "", {{fx::CEffectInfo{}, {}}}, {}});
    bare.groups[0].effects[0].info.m_strName.clear();
    // The file header takes 12 bytes and a group with an empty name another 12: its id, name
    // length and effect count. If the record layout changes, kEffectMinBytes has to change with
    // it, or this sum no longer holds.
    EXPECT_EQ(fixtures::WriteEffectorFile(bare).size(), 12 + 12 + fx::kEffectMinBytes + 4 + 4);
}

TEST(EffectorFile, CutOrHostileFilesAreRefusedWhole) {
    const std::vector<uint8_t> whole = fixtures::WriteEffectorFile(TwoGroups());
    // The loop stops one byte short of the whole file, so each proper prefix is tried, the empty
    // one included.
    for (size_t n = 0; n < whole.size(); ++n) {
        const std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(n));
        fx::EffectFile file;
        // The value 9 differs from the 0.75 stored in the file, so a clock period written before
        // the refusal would show.
        file.m_fClockPeriod = 9;
        std::string refusal;
        ASSERT_FALSE(fx::ReadEffectFile(cut, file, {}, "cut.3PE", &refusal)) << n;
        EXPECT_TRUE(file.m_Groups.empty());
        EXPECT_EQ(file.m_fClockPeriod, 9) << "a refused file changes nothing";
        EXPECT_NE(refusal.find("cut.3PE"), std::string::npos) << n;
    }

    struct Case {
        const char* name;
        size_t offset;  // where a count or length is patched
        int32_t value;
        const char* why;
    };
    // Offsets in the file of TwoGroups: header 12 bytes, group id 4, name length at 16.
    const Case cases[] = {
        {"huge group count", 8, 0x7fffffff, "group count"},
        {"negative group count", 8, -1, "group count"},
        {"group name past the file", 16, 1 << 30, "group 0"},
        {"huge effect count", 16 + 4 + 6, 1 << 28, "group 0"},
        {"effect name over 99 bytes", 16 + 4 + 6 + 4 + 4, 100, "group 0"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = whole;
        // The bytes are copied because an offset such as 26 is not aligned for a direct int32_t
        // store.
        std::memcpy(bytes.data() + c.offset, &c.value, 4);
        fx::EffectFile file;
        std::string refusal;
        EXPECT_FALSE(fx::ReadEffectFile(bytes, file, {}, "bad.3PE", &refusal)) << c.name;
        EXPECT_NE(refusal.find(c.why), std::string::npos) << c.name << ": " << refusal;
    }

    // A text of exactly 99 bytes is still read.
    fixtures::EffectorSpec spec = TwoGroups();
    spec.groups[0].effects[0].info.m_strName = std::string(99, 'n');
    fx::EffectFile file;
    // The lookup is empty here although the first group names textures, so the reader must also
    // manage without one.
    EXPECT_TRUE(fx::ReadEffectFile(fixtures::WriteEffectorFile(spec), file, {}, "long.3PE"));
}

}  // namespace
