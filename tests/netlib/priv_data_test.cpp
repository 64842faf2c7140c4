/*
 * Checks a record of character statistics: its 100-byte packet form, the values derived from it
 * and how it is copied. PrivWire builds the reference message shared by the full decode, inventory
 * step and write-back tests. Decoding fills the fields the message carries and leaves the others;
 * maxima, recoveries and powers come from the matching Update methods, which read statistics,
 * bonuses, re-divisions and ratios. The formula tests therefore run setters first, then Update,
 * then getters.
 */
#include "netlib/priv_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "tests/support/masked_wire.h"

namespace {

using testsupport::MaskedWire;

// The order and widths here are the layout the reader expects, since nothing in the body names a
// field: the six statistics make 24 bytes, Exp and Gold 16, and the whole body 100. A field added
// to the stream of TPrivData has to be added here as well.
MaskedWire PrivWire(std::int16_t maxInventorySlot) {
    MaskedWire w(13002);
    w.I16(5);                                                       // ParamPoint
    w.F32(1.5f).F32(2.5f).F32(3.5f).F32(4.5f).F32(5.5f).F32(6.5f);  // six statistics
    w.I16(7).I16(8).I16(9);                                         // ReDivisions
    w.F32(100).F32(50).F32(25);                                     // HP MP SP
    w.I16(42);                                                      // Level
    // Different upper and lower halves show whether the 64-bit value arrives whole and in the
    // right order.
    w.U64(0x0000000100000002ull);                                   // Exp
    w.U64(987654321012ull);                                         // Gold
    w.I16(23).I16(maxInventorySlot).I16(105);                       // weapon, inventory step, quiz
    w.F64(45000.5);                                                 // DeleteAvatarDate
    w.I32(10).I32(11).I32(12).I32(13);                              // PK win, draw, loss, StatCount
    w.I16(100).I16(200).I16(0).I16(1000);                           // selected skills
    return w;
}

TEST(PrivData, GoldenDecodeOfOneHundredBytes) {
    const MaskedWire w = PrivWire(3);
    ASSERT_EQ(w.BodySize(), 100u);
    CNTPacket p = w.Packet();
    TPrivData d;
    // This and the next two lines set values the message does not carry, so the end of the test
    // can see them survive; the ring's 0.5 raises a ratio of 1 to 1.5.
    d.SetChattingProhibitTime(77);
    d.m_nStaminarBonus = 4;
    d.UpdateParamByRing(0.5f, 0, 0, 0, 0);
    p >> d;

    EXPECT_EQ(p.GetBufPoint(), 104);
    EXPECT_EQ(d.GetParamPoint(), 5);
    EXPECT_EQ(d.GetPower(), 1.5f);
    EXPECT_EQ(d.GetIntellect(), 2.5f);
    EXPECT_EQ(d.GetStaminar(), 3.5f);
    EXPECT_EQ(d.GetDexterity(), 4.5f);
    EXPECT_EQ(d.GetPlyometric(), 5.5f);
    EXPECT_EQ(d.GetKI(), 6.5f);
    EXPECT_EQ(d.GetAtkReDivision(), 7);
    EXPECT_EQ(d.GetDefReDivision(), 8);
    EXPECT_EQ(d.GetIntellectReDivision(), 9);
    EXPECT_EQ(d.GetHP(), 100.0f);
    EXPECT_EQ(d.GetMP(), 50.0f);
    EXPECT_EQ(d.GetSP(), 25.0f);
    EXPECT_EQ(d.GetLevel(), 42);
    EXPECT_EQ(d.GetExp(), 0x0000000100000002ull);
    EXPECT_EQ(d.GetGold(), 987654321012ull);
    EXPECT_EQ(d.GetUseWeaponIndex(), 23);
    EXPECT_EQ(d.GetMaxInventorySlot(), 3);
    EXPECT_EQ(d.GetQuizQuest(), 105);
    EXPECT_EQ(static_cast<double>(d.GetDeleteAvatarDate()), 45000.5);
    EXPECT_EQ(d.GetPKWin(), 10);
    EXPECT_EQ(d.GetPKDraw(), 11);
    EXPECT_EQ(d.GetPKLoss(), 12);
    EXPECT_EQ(d.GetStatCount(), 13);
    EXPECT_EQ(d.GetCount(), 13);
    EXPECT_EQ(d.GetSelectSkillIndex(1), 100);
    EXPECT_EQ(d.GetSelectSkillIndex(2), 200);
    EXPECT_EQ(d.GetSelectSkillIndex(3), 0);
    EXPECT_EQ(d.GetSelectSkillIndex(4), 1000);
    // Not on the wire: kept.
    EXPECT_EQ(d.GetChattingProhibitTime(), 77);
    // Weapon index 23 arrived, but the group is still the initial 1; SetUseWeaponIndex is what
    // derives it, and would give 3.
    EXPECT_EQ(d.GetUseSkillGroup(), 1);
    EXPECT_EQ(d.m_nStaminarBonus, 4);
    EXPECT_EQ(d.GetAtkIncreaseRatio(), 1.5f);
}

TEST(PrivData, WireInventoryStepIsKeptAsSentAndTheSetterLimitsIt) {
    for (std::int16_t wire : {9, 4, 5, 32767, -1}) {
        CNTPacket p = PrivWire(wire).Packet();
        TPrivData d;
        p >> d;
        EXPECT_EQ(d.GetMaxInventorySlot(), wire);
    }
    TPrivData d;
    // The setter caps the step at 4, while decoding stores even 32767 and -1 unchanged, so code
    // using a received step cannot count on that limit.
    d.SetMaxInventorySlot(9);
    EXPECT_EQ(d.GetMaxInventorySlot(), 4);
    d.SetMaxInventorySlot(2);
    EXPECT_EQ(d.GetMaxInventorySlot(), 2);
}

TEST(PrivData, WriterAgreesWithTheReader) {
    CNTPacket in = PrivWire(2).Packet();
    TPrivData d;
    in >> d;
    CNTPacket out;
    out << std::uint16_t{13002} << std::uint16_t{0} << d;
    // Reader and writer must be changed together: a difference in order or width breaks this byte
    // comparison.
    EXPECT_EQ(testsupport::PacketBytes(out), PrivWire(2).Bytes());
    EXPECT_EQ(NTWireSize(d), 100u);
}

TEST(PrivData, MessageEndingEarlyKeepsTheLaterFields) {
    // The body holds ParamPoint and one float. The fields checked past its end keep their initial
    // values, such as level 1 and quiz 101.
    MaskedWire w(13002);
    w.I16(5).F32(1.0f);
    CNTPacket p = w.Packet();
    TPrivData d;
    p >> d;
    EXPECT_EQ(d.GetPower(), 1.0f);
    EXPECT_EQ(d.GetLevel(), 1);
    EXPECT_EQ(d.GetQuizQuest(), 101);
    EXPECT_EQ(d.GetMaxInventorySlot(), 1);
}

TEST(PrivData, InitValues) {
    TPrivData d;
    EXPECT_EQ(d.GetLevel(), 1);
    EXPECT_EQ(d.GetAtkReDivision(), 1);
    EXPECT_EQ(d.GetDefReDivision(), 1);
    EXPECT_EQ(d.GetIntellectReDivision(), 1);
    EXPECT_EQ(d.GetUseWeaponIndex(), 11);
    EXPECT_EQ(d.GetUseSkillGroup(), 1);
    EXPECT_EQ(d.GetMaxInventorySlot(), 1);
    EXPECT_EQ(d.GetQuizQuest(), 101);
    EXPECT_EQ(d.GetSpiritPower(), 0.0f);
    EXPECT_EQ(d.GetAtkIncreaseRatio(), 1.0f);
    EXPECT_EQ(d.GetCriticalIncreaseRatio(), 1.0f);
}

struct MaxCase {
    const char* name;
    std::int16_t cls, level;
    float stat, statBonus;
    std::int16_t reDivision;
    std::int16_t want;
};

// Results are cut to whole numbers, 52.1 to 52, and held within 16 bits: a statistic of 1e9 gives
// 32767, -1e9 gives -32768 and NaN gives 0.
TEST(PrivDataFormulas, MaxHP) {
    const std::vector<MaxCase> cases = {
        {"class 1", 1, 10, 20, 5, 1, 156},
        {"class 2", 2, 10, 0, 0, 0, 120},
        {"class 3", 3, 10, 0, 0, 0, 90},
        {"class 4 base 52.1", 4, 3, 0, 0, 0, 52},
        {"beyond 16 bits", 1, 10, 1e9f, 0, 0, 32767},
        {"far below", 1, 10, -1e9f, 0, 0, -32768},
        {"not a number", 1, 10, NAN, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TPrivData d;
        d.SetLevel(c.level);
        d.SetStaminar(c.stat);
        d.m_nStaminarBonus = static_cast<std::int32_t>(c.statBonus);
        d.SetDefReDivision(c.reDivision);
        d.UpdateParamByRing(0, 0, 0, 0, 0);
        d.UpdateMaxHP(c.cls);
        EXPECT_EQ(d.GetMaxHP(), c.want);
    }
}

TEST(PrivDataFormulas, MaxMPAndSPAndRatios) {
    TPrivData d;
    d.SetLevel(10);
    d.SetIntellect(7.5f);
    d.m_nIntellectBonus = 2;
    d.SetIntellectReDivision(1);
    d.UpdateMaxMP(2);
    EXPECT_EQ(d.GetMaxMP(), 90);  // 80 + 9.5 + 1 = 90.5
    // The fifth ring value raises the ratio from 1 to 2. It multiplies before the cut: 90.5 * 2 is
    // 181, whereas doubling the stored 90 would give 180.
    d.UpdateParamByRing(0, 0, 0, 0, 1.0f);
    d.UpdateMaxMP(2);
    EXPECT_EQ(d.GetMaxMP(), 181);  // ratio sum 2

    TPrivData s;
    s.SetLevel(10);
    s.SetStaminar(20);
    s.m_nStaminarBonus = 5;
    s.SetDefReDivision(1);
    s.UpdateMaxSP(1);
    EXPECT_EQ(s.GetMaxSP(), 111);
    s.UpdateMaxSP(3);
    EXPECT_EQ(s.GetMaxSP(), 121);
}

TEST(PrivDataFormulas, ClassOutsideOneToFourChangesNothing) {
    TPrivData d;
    d.SetLevel(50);
    d.UpdateMaxHP(1);
    d.UpdateMaxMP(1);
    d.UpdateMaxSP(1);
    const std::int16_t hp = d.GetMaxHP(), mp = d.GetMaxMP(), sp = d.GetMaxSP();
    // A class without a formula keeps the maxima from the calls above instead of clearing them.
    for (std::int16_t cls : {0, 5, -1}) {
        d.UpdateMaxHP(cls);
        d.UpdateMaxMP(cls);
        d.UpdateMaxSP(cls);
    }
    EXPECT_EQ(d.GetMaxHP(), hp);
    EXPECT_EQ(d.GetMaxMP(), mp);
    EXPECT_EQ(d.GetMaxSP(), sp);
}

TEST(PrivDataFormulas, RecoveriesAndPowers) {
    TPrivData d;
    d.SetStaminar(10.7f);
    d.SetDefReDivision(2);
    d.SetKI(3);
    d.m_nKIBonus = 1;
    d.SetIntellect(5);
    d.SetPlyometric(4);
    d.m_nPlyometricBonus = 2;
    d.UpdateHPRecovery();
    d.UpdateMPRecovery();
    d.UpdateSpiritPower();
    d.UpdateMagicPower();
    d.UpdateCurePower();
    EXPECT_EQ(d.GetHPRecovery(), 12);  // 12.7 truncated
    EXPECT_EQ(d.GetMPRecovery(), 9);
    // The float comparison is exact, so the expected values repeat the factors and the order of
    // the sums. KI counts with its bonus, 3 + 1, giving 4 * 0.8 + 5 * 2, about 13.2.
    EXPECT_EQ(d.GetSpiritPower(), 4.0f * 0.8f + 5.0f * 2.0f);
    EXPECT_EQ(d.GetMagicPower(), (4.0f * 1.6f + 5.0f) + 6.0f * 0.5f);
    EXPECT_EQ(d.GetCurePower(), 4.0f * 0.9f + 5.0f);
    EXPECT_EQ(d.GetTotal_KI(), 4.0f);
    EXPECT_EQ(d.GetTotal_Plyometric(), 6.0f);
}

// The group is the remainder of the weapon index by 10, so 23 gives 3. A negative index keeps its
// sign, -7 stays -7, and as no skill is stored for such a group the index read for it is 0.
TEST(PrivData, SkillGroupsAndSelectedSkills) {
    TPrivData d;
    d.SetUseWeaponIndex(23);
    EXPECT_EQ(d.GetUseSkillGroup(), 3);
    d.SetUseWeaponIndex(-7);
    EXPECT_EQ(d.GetUseSkillGroup(), -7);
    EXPECT_EQ(d.GetUseSkillIndex(), 0);

    struct Case {
        std::int16_t group, value;
        bool stored;
    };
    // Accepted values are 0 and 100 to 1000; others leave the 500 stored before. The rows for
    // groups 5 and 0 check that slot 2 is not hit by mistake.
    for (const Case& c : {Case{2, 99, false}, Case{2, 100, true}, Case{2, 1000, true}, Case{2, 1001, false},
                          Case{2, 0, true}, Case{2, -5, false}, Case{5, 100, false}, Case{0, 100, false}}) {
        TPrivData s;
        s.SetSelectSkillIndex(2, 500);
        s.SetSelectSkillIndex(c.group, c.value);
        const std::int16_t want = c.stored ? c.value : 500;
        EXPECT_EQ(s.GetSelectSkillIndex(2), c.group == 2 ? want : 500) << c.group << " " << c.value;
    }
    TPrivData g;
    g.SetSelectSkillIndex(3, 300);
    g.SetUseWeaponIndex(13);
    EXPECT_EQ(g.GetUseSkillIndex(), 300);
    EXPECT_EQ(g.GetSelectSkillIndex(5), 0);
    EXPECT_EQ(g.GetSelectSkillIndex(6), 0);
    EXPECT_EQ(g.GetSelectSkillIndex(-1), 0);
}

TEST(PrivData, InventoryStepsByLevel) {
    struct Case {
        std::int16_t level, want;
    };
    // Each threshold is tried on both sides: steps 2, 3 and 4 open at levels 20, 80 and 120, and
    // level 300 still gives 4.
    for (const Case& c :
         {Case{19, 1}, Case{20, 2}, Case{79, 2}, Case{80, 3}, Case{119, 3}, Case{120, 4}, Case{300, 4}}) {
        TPrivData d;
        d.SetLevel(c.level);
        d.UpdateMaxInventorySlot();
        EXPECT_EQ(d.GetMaxInventorySlot(), c.want) << c.level;
    }
}

TEST(PrivData, CopyAndAssignmentLeaveDerivedValuesAndRatios) {
    TPrivData src;
    src.SetLevel(50);
    src.SetStaminar(10);
    src.UpdateMaxHP(1);
    src.SetUseWeaponIndex(24);
    src.UpdateParamByJewelry(2, 2, 2, 2, 2);
    src.m_nKIBonus = 3;
    src.SetGold(1234);
    ASSERT_NE(src.GetMaxHP(), 0);

    // The copy constructor takes the ratios and the skill group along but not the computed
    // maximum, so UpdateMaxHP has to run on the copy before that value is used.
    const TPrivData copy(src);
    EXPECT_EQ(copy.GetMaxHP(), 0);
    EXPECT_EQ(copy.GetUseSkillGroup(), 4);
    EXPECT_EQ(copy.GetAtkIncreaseRatio(), 2.0f);
    EXPECT_EQ(copy.m_nKIBonus, 3);
    EXPECT_EQ(copy.GetGold(), 1234u);

    TPrivData target;
    target.SetLevel(2);
    target.UpdateMaxHP(1);
    const std::int16_t targetHP = target.GetMaxHP();
    // Assignment takes over less than copying: the skill group and ratios stay the target's own
    // too, and its maximum still belongs to level 2 until UpdateMaxHP runs again.
    target = src;
    EXPECT_EQ(target.GetLevel(), 50);
    EXPECT_EQ(target.GetMaxHP(), targetHP);
    EXPECT_EQ(target.GetUseSkillGroup(), 1);
    EXPECT_EQ(target.GetAtkIncreaseRatio(), 1.0f);
    EXPECT_EQ(target.m_nKIBonus, 3);
}

}  // namespace
