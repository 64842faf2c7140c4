/*
 * Checks what happens to floating-point values from the wire that are not finite or are out of
 * range. The first tests apply the rule directly to single values and records: a value that is not
 * finite is refused and set to zero, while a float that is too large is clamped. The next ones
 * feed whole messages to a dispatcher, where one refused value keeps the message from its handler
 * and a clamped one is delivered and counted. The last one gives a synchronous request a canned
 * reply, and there a refusal turns into a failed result.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "netlib/nt_main_client.h"
#include "netlib/priv_data.h"
#include "netlib/sc_message_table.h"
#include "netlib/small_records.h"
#include "netlib/wire_values.h"
#include "netlib/world_records.h"
#include "tests/netlib/cs_request_support.h"
#include "tests/support/masked_wire.h"
#include "tests/support/net_test_client.h"
#include "tests/support/patience.h"
#include "tests/support/recording_stub.h"

namespace wirevaluestest {

using cstest::kID;
using cstest::RecordingProxy;
using cstest::W;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kFltMax = std::numeric_limits<float>::max();
// The largest magnitude a float may keep; it prints as 1.07374e+09 in the log texts below.
constexpr float kReach = kWireFloatReach;

// ---------------------------------------------------------------------------------------------------------
// The boundary rule over decoded values

TEST(WireRule, AFloatThatIsNotFiniteIsRefusedAndOneBeyondTheReachClamped) {
    // The bound is inclusive: kReach itself passes unchanged, while the very next float above it
    // is clamped. The smallest denormal must survive too, so tiny values are not flushed to zero.
    struct Case {
        float v;
        bool refused;
        float want;
    } const cases[] = {
        {kNaN, true, 0.0f},
        {kInf, true, 0.0f},
        {-kInf, true, 0.0f},
        {1e30f, false, kReach},
        {-1e30f, false, -kReach},
        {kFltMax, false, kReach},
        {-kFltMax, false, -kReach},
        {std::nextafter(kReach, kInf), false, kReach},
        {kReach, false, kReach},
        {-kReach, false, -kReach},
        {12.5f, false, 12.5f},
        {std::numeric_limits<float>::denorm_min(), false, std::numeric_limits<float>::denorm_min()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.v);
        CWireCheck check;
        // The rule rewrites its argument in place, so it gets a copy and c.v stays available for
        // the comparison.
        float v = c.v;
        check.Field("hp");
        NTCheckWire(check, v);
        EXPECT_EQ(check.Refused(), c.refused);
        // A refusal counts as a change as well. For 1e30 the wanted value differs from the input,
        // so Changed is true; for 12.5 both are equal and it is false.
        EXPECT_EQ(check.Changed(), c.refused || c.want != c.v);
        EXPECT_EQ(v, c.want);
    }
    CWireCheck check;
    float v = kInf;
    // Field sets the name that Describe puts before the value, so it has to come before the check
    // it labels.
    check.Field("hp");
    check.Float(v);
    EXPECT_EQ(check.Describe(), "hp: inf refused");
    CWireCheck clamp;
    v = -1e30f;
    clamp.Field("z");
    clamp.Float(v);
    EXPECT_EQ(clamp.Describe(), "z: -1e+30 clamped to -1.07374e+09");
}

TEST(WireRule, TheFirstRefusalOfAMessageIsWhatItDescribesEvenAfterAClamp) {
    CWireCheck check;
    // One clamp, then two refusals. The description must name b: a refusal replaces the earlier
    // clamp, and the later refusal of c does not replace b.
    float a = 1e30f, b = kNaN, c = kInf;
    check.Field("a");
    check.Float(a);
    check.Field("b");
    check.Float(b);
    check.Field("c");
    check.Float(c);
    EXPECT_TRUE(check.Refused());
    EXPECT_EQ(check.Describe(), "b: nan refused");
}

TEST(WireRule, PositionsHeadingsAndSpeedsOfAMovementEachPassTheRule) {
    // y does not travel and is never touched.
    CNTVector p(kNaN, kInf, 3.0f);
    CWireCheck check;
    NTCheckWire(check, p);
    EXPECT_TRUE(check.Refused());
    EXPECT_EQ(p.x, 0.0f);
    EXPECT_TRUE(std::isinf(p.y));
    EXPECT_EQ(p.z, 3.0f);

    // Each pass spoils one of x, z, heading and speed, so the other values show that the clamp
    // touches nothing else. The bad numbers are huge but finite, hence clamped and not refused.
    for (int field = 0; field < 4; ++field) {
        SCOPED_TRACE(field);
        CDRVector v;
        v.SetPos(CNTVector(1.0f, 2.0f, -3.0f));
        v.SetAY(45.0f);
        v.SetSpeed(300.0f);
        CNTVector pos = v.GetPos();
        if (field == 0) pos.x = -3.4e38f;
        if (field == 1) pos.z = 3.4e38f;
        v.SetPos(pos);
        if (field == 2) v.SetAY(1e30f);
        if (field == 3) v.SetSpeed(-1e30f);
        CWireCheck c;
        NTCheckWire(c, v);
        EXPECT_FALSE(c.Refused());
        EXPECT_TRUE(c.Changed());
        EXPECT_EQ(v.GetPos().x, field == 0 ? -kReach : 1.0f);
        EXPECT_EQ(v.GetPos().y, 2.0f);
        EXPECT_EQ(v.GetPos().z, field == 1 ? kReach : -3.0f);
        EXPECT_EQ(v.GetAY(), field == 2 ? kReach : 45.0f);
        EXPECT_EQ(v.GetSpeed(), field == 3 ? -kReach : 300.0f);
    }
}

TEST(WireRule, GaugesOfARecordStayWithinZeroAndTheMaximumItCarries) {
    CPartyMember member;
    // HP ends at the record's own maximum of 500, not at kReach.
    member.m_fHP = 1.24e32f;
    member.m_fMaxHP = 500.0f;
    member.m_fMP = -1.0f;
    // With a maximum of -20 both values must end at 0; a negative maximum may not drag the gauge
    // below zero.
    member.m_fMaxMP = -20.0f;
    // The NaN refuses the record, yet its gauges are still brought into range.
    member.m_vPos = CNTVector(kNaN, 0.0f, 0.0f);
    CWireCheck check;
    NTCheckWire(check, member);
    EXPECT_TRUE(check.Refused());
    EXPECT_EQ(member.m_fHP, 500.0f);
    EXPECT_EQ(member.m_fMaxHP, 500.0f);
    EXPECT_EQ(member.m_fMP, 0.0f);
    EXPECT_EQ(member.m_fMaxMP, 0.0f);

    CPKMemberData fighter;
    fighter.m_fHP = 80.0f;
    fighter.m_fMaxHP = 50.0f;
    // This record carries no maximum, so only the lower bound of zero applies: -3 becomes 0 and 7
    // stays.
    CPartyMemberData data;
    data.m_fHP = -3.0f;
    data.m_fMP = 7.0f;
    TMonster monster;
    // -kReach would pass the plain float rule; it becomes 0 only because HP is treated as a gauge.
    monster.SetMonHP(-kReach);
    TPrivData own;
    own.SetHP(-1.0f);
    // No maximum travels with these gauges, so 1e30 stops at kReach.
    own.SetMP(1e30f);
    own.SetSP(12.0f);
    CWireCheck c;
    NTCheckWire(c, fighter);
    NTCheckWire(c, data);
    NTCheckWire(c, monster);
    NTCheckWire(c, own);
    EXPECT_FALSE(c.Refused());
    EXPECT_EQ(fighter.m_fHP, 50.0f);
    EXPECT_EQ(data.m_fHP, 0.0f);
    EXPECT_EQ(data.m_fMP, 7.0f);
    EXPECT_EQ(monster.GetMonHP(), 0.0f);
    EXPECT_EQ(own.GetHP(), 0.0f);
    EXPECT_EQ(own.GetMP(), kReach);
    EXPECT_EQ(own.GetSP(), 12.0f);
}

TEST(WireRule, ADateThatIsNotADateNumberIsRefused) {
    for (double days : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                        -std::numeric_limits<double>::infinity()}) {
        COLEDateTime date(days);
        CWireCheck check;
        NTCheckWire(check, date);
        EXPECT_TRUE(check.Refused());
        EXPECT_EQ(static_cast<double>(date), 0.0);
    }
    // The reach for floats does not apply to dates: any finite number of days passes unchanged,
    // even 1e300.
    COLEDateTime far(1e300);
    CWireCheck check;
    NTCheckWire(check, far);
    EXPECT_FALSE(check.Changed());
}

// ---------------------------------------------------------------------------------------------------------
// Through the dispatcher

class Dispatcher : public CNTMainClient {
public:
    Dispatcher() { Attach(&stub); }
    void EndGame() override {}
    void Feed(const W& w) { ProcessMessageBytes(w.Bytes()); }
    testsupport::RecordingStub stub;
};

TEST(WireRuleDispatch, ARefusedMessageReachesNoHandlerAndTheNextOneIsTaken) {
    testsupport::NetLogCapture log;
    Dispatcher d;
    d.Feed(W(13005).F32(kNaN).F32(1.0f).F32(2.0f));
    // The bad value is in the second field this time; the message is dropped and counted just the
    // same.
    d.Feed(W(13005).F32(5.0f).F32(-kInf).F32(2.0f));
    EXPECT_EQ(d.stub.Count(), 0u);
    EXPECT_EQ(d.GetMessageValueLog().Refused(13005), 2u);
    d.Feed(W(13005).F32(5.0f).F32(6.0f).F32(7.0f));
    ASSERT_EQ(d.stub.Count(), 1u);
    const auto args = d.stub.ArgsOf<13005>(0);
    EXPECT_EQ(std::get<0>(args), 5.0f);
    EXPECT_EQ(std::get<1>(args), 6.0f);
    EXPECT_EQ(std::get<2>(args), 7.0f);
    // Logged once for the type, with the first value and its field.
    EXPECT_EQ(log.Count("SC_UpdatePrivData_Guage (13005)"), 1);
    EXPECT_TRUE(log.Contains("SC_UpdatePrivData_Guage (13005): hp: nan refused"));
}

TEST(WireRuleDispatch, ClampedValuesReachTheHandlerAndEachTypeIsLoggedOnce) {
    testsupport::NetLogCapture log;
    Dispatcher d;
    // A party member's HP beyond every gauge, its maximum in the message: the reach here, the maximum in
    // the session.
    d.Feed(W(11008).I32(7).F32(1.24e32f).F32(500.0f));
    // Here HP is a loose argument and not part of a record, so it is clamped to -kReach and not
    // raised to 0.
    d.Feed(W(11008).I32(7).F32(-1.24e32f).F32(500.0f));
    // A monster record whose HP is below zero and whose position lies off every map.
    W monster(14009);
    // After id, zone and template come x, z, heading and speed, then the i16 animation and HP. Two
    // values are bad, but the message counts as clamped once.
    monster.U32(501).I16(1).I16(5).F32(-3.4e38f).F32(-50.0f).F32(0.0f).F32(0.0f).I16(0).F32(-5.0f);
    d.Feed(monster);
    ASSERT_EQ(d.stub.Count(), 3u);
    const auto hp = d.stub.ArgsOf<11008>(0);
    EXPECT_EQ(std::get<1>(hp), kReach);
    EXPECT_EQ(std::get<2>(hp), 500.0f);
    EXPECT_EQ(std::get<1>(d.stub.ArgsOf<11008>(1)), -kReach);
    // The index runs over the calls of all types: the two 11008 calls are 0 and 1, so the monster
    // is call 2.
    const TMonster record = std::get<0>(d.stub.ArgsOf<14009>(2));
    EXPECT_EQ(record.GetDRVector()->GetPos().x, -kReach);
    EXPECT_EQ(record.GetDRVector()->GetPos().z, -50.0f);
    EXPECT_EQ(record.GetMonHP(), 0.0f);
    EXPECT_EQ(d.GetMessageValueLog().Clamped(11008), 2u);
    EXPECT_EQ(d.GetMessageValueLog().Refused(11008), 0u);
    EXPECT_EQ(d.GetMessageValueLog().Clamped(14009), 1u);
    EXPECT_EQ(log.Count("SC_Party_Member_HP (11008): hp: 1.24e+32 clamped to 1.07374e+09"), 1);
    EXPECT_EQ(log.Count("SC_Party_Member_HP (11008)"), 1);
    // The log names the handler's argument, monster, and not the field inside the record; the
    // value shown is x, the first one clamped.
    EXPECT_EQ(log.Count("SC_AddScope_Monster (14009): monster: -3.4e+38 clamped to -1.07374e+09"), 1);
}

TEST(WireRuleDispatch, AFloatDeepInAListRefusesTheWholeMessage) {
    Dispatcher d;
    // Two monsters in view, the second at a position that is no number.
    W scope(14005);
    scope.I16(2);
    for (float x : {50.0f, kNaN})
        scope.U32(600).I16(1).I16(5).F32(x).F32(-50.0f).F32(0.0f).F32(0.0f).I16(0).F32(10.0f);
    d.Feed(scope);
    // The first monster was valid, but it is not delivered either: a list is taken whole or not at
    // all.
    EXPECT_EQ(d.stub.Count(), 0u);
    EXPECT_EQ(d.GetMessageValueLog().Refused(14005), 1u);
}

// ---------------------------------------------------------------------------------------------------------
// Replies to synchronous requests

TEST(WireRuleReplies, AReplyWithANumberThatIsNotFiniteFailsAsIfNoneHadCome) {
    testsupport::NetLogCapture log;
    for (const float x : {kNaN, 1e30f}) {
        SCOPED_TRACE(x);
        // A new proxy for each pass starts with an empty value log, so each count below is exactly
        // 1.
        RecordingProxy proxy;
        proxy.SetReplyTimeout(testsupport::kPatience);
        // The reply reports GS_SUCCESS in both passes, so the failure in the NaN pass can come
        // only from the refused float.
        proxy.reply = W(10012).U16(kID).F32(x).F32(-40.0f).U32(GS_SUCCESS).Bytes();
        CNTVector arrival(1.0f, 2.0f, 3.0f);
        // 99 is neither expected status, so a call that left st alone would be noticed.
        std::uint32_t st = 99;
        const GS_RESULT result = proxy.CS_Warp_SessionIn(1, 2, 3, 4, arrival, st);
        if (std::isnan(x)) {
            EXPECT_EQ(result, GS_FAILURE);
            EXPECT_EQ(st, static_cast<std::uint32_t>(GS_FAILURE));
            EXPECT_EQ(proxy.GetReplyValueLog().Refused(10012), 1u);
        } else {
            EXPECT_EQ(result, GS_SUCCESS);
            EXPECT_EQ(st, static_cast<std::uint32_t>(GS_SUCCESS));
            EXPECT_EQ(proxy.GetReplyValueLog().Clamped(10012), 1u);
        }
        EXPECT_TRUE(std::isfinite(arrival.x));
        // The position is written even when the call fails: x becomes 0 and z takes the reply's
        // -40, while y, which does not travel, keeps 2. Only the result tells whether arrival may
        // be used.
        EXPECT_EQ(arrival.x, std::isnan(x) ? 0.0f : kReach);
        EXPECT_EQ(arrival.y, 2.0f);
        EXPECT_EQ(arrival.z, -40.0f);
    }
    EXPECT_EQ(log.Count("CS_Warp_SessionIn (10012): arrival: nan refused"), 1);
    EXPECT_EQ(log.Count("CS_Warp_SessionIn (10012): arrival: 1e+30 clamped"), 1);
}

}  // namespace wirevaluestest
