/*
 * Checks and corrects the numbers of one decoded message in place, then counts and logs the
 * outcome. The walk over a message's fields ends in Float and Date, and a record's own rule then
 * bounds its gauges through Gauge. All three report to CWireCheck::Note, which keeps a single
 * event and a refusal flag for the message. Once the walk is done, CWireValueLog::Note reads that
 * check and updates the counts for the message type under a mutex.
 */
#include "netlib/wire_values.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "netlib/debug.h"
#include "netlib/priv_data.h"
#include "netlib/small_records.h"
#include "netlib/world_records.h"

void CWireCheck::Note(double value, double result, bool refused) {
    // The log shows why a message was refused; a change before it gives way.
    if (!m_First || (refused && !m_First->refused)) m_First = Event{m_pField, value, result, refused};
    // Sticky: once a value is refused, later clamps cannot clear the flag.
    m_bRefused = m_bRefused || refused;
}

// Finiteness is tested first because an infinity would otherwise be clamped and let through.
// Finite example: -1e30 becomes -1073741824.
void CWireCheck::Float(float& v) {
    if (!std::isfinite(v)) {
        Note(v, 0.0, true);
        v = 0.0f;
        return;
    }
    if (std::fabs(v) <= kWireFloatReach) return;
    const float clamped = std::copysign(kWireFloatReach, v);
    Note(v, clamped, false);
    v = clamped;
}

void CWireCheck::Date(COLEDateTime& d) {
    const double value = static_cast<double>(d);
    if (std::isfinite(value)) return;
    Note(value, 0.0, true);
    d = 0.0;
}

// With max 100, 150 becomes 100 and -5 becomes 0. The value must already be finite, since a NaN
// would pass through std::clamp unchanged.
void CWireCheck::Gauge(float& v, float max) {
    // A maximum below 0 (or not a number) leaves no room above 0.
    const float within = std::clamp(v, 0.0f, max >= 0.0f ? max : 0.0f);
    if (within == v) return;
    Note(v, within, false);
    v = within;
}

std::string CWireCheck::Describe() const {
    if (!m_First) return {};
    char text[160];
    if (m_First->refused)
        std::snprintf(text, sizeof text, "%s: %g refused", m_First->field, m_First->value);
    else
        std::snprintf(text, sizeof text, "%s: %g clamped to %g", m_First->field, m_First->value,
                      m_First->result);
    return text;
}

void CWireValueLog::Note(std::uint16_t type, const char* message, const CWireCheck& check) {
    if (!check.Changed()) return;
    bool first = false;
    {
        const std::lock_guard lock(m_mutex);
        Counts& counts = m_counts[type];
        // Must be read before the increment below, or no message would ever count as the first.
        first = counts.refused + counts.clamped == 0;
        // A message adds to one counter only: one with both a refusal and clamps counts as
        // refused.
        ++(check.Refused() ? counts.refused : counts.clamped);
    }
    // Written after the lock is released, so other threads need not wait for the log; only one
    // thread can have seen both counts at 0.
    if (first)
        CDebug::AppendDebugMsg("%s (%u): %s", message, static_cast<unsigned>(type), check.Describe().c_str());
}

// Uses find rather than operator[], so asking about an unseen type gives 0 without adding an
// entry.
std::size_t CWireValueLog::Refused(std::uint16_t type) const {
    const std::lock_guard lock(m_mutex);
    const auto it = m_counts.find(type);
    return it == m_counts.end() ? 0 : it->second.refused;
}

std::size_t CWireValueLog::Clamped(std::uint16_t type) const {
    const std::lock_guard lock(m_mutex);
    const auto it = m_counts.find(type);
    return it == m_counts.end() ? 0 : it->second.clamped;
}

void NTCheckWire(CWireCheck& c, CNTVector& v) {
    c.Float(v.x);
    c.Float(v.z);
}

void NTCheckWire(CWireCheck& c, CDRVector& v) {
    CNTVector position = v.GetPos();
    NTCheckWire(c, position);
    v.SetPos(position);
    float ay = v.GetAY(), speed = v.GetSpeed();
    c.Float(ay);
    c.Float(speed);
    v.SetAY(ay);
    v.SetSpeed(speed);
}

// No maximum is passed, so after the field check only a negative HP can still change here.
void NTCheckRecord(CWireCheck& c, TMonster& r) {
    float hp = r.GetMonHP();
    c.Gauge(hp);
    r.SetMonHP(hp);
}

void NTCheckRecord(CWireCheck& c, TPrivData& r) {
    float hp = r.GetHP(), mp = r.GetMP(), sp = r.GetSP();
    c.Gauge(hp);
    c.Gauge(mp);
    c.Gauge(sp);
    r.SetHP(hp);
    r.SetMP(mp);
    r.SetSP(sp);
}

// Maxima come first because they bound the current values: a maximum of -10 with HP 50 leaves both
// at 0.
void NTCheckRecord(CWireCheck& c, CPartyMember& r) {
    c.Gauge(r.m_fMaxHP);
    c.Gauge(r.m_fMaxMP);
    c.Gauge(r.m_fHP, r.m_fMaxHP);
    c.Gauge(r.m_fMP, r.m_fMaxMP);
}

void NTCheckRecord(CWireCheck& c, CPartyMemberData& r) {
    c.Gauge(r.m_fHP);
    c.Gauge(r.m_fMP);
}

void NTCheckRecord(CWireCheck& c, CPKMemberData& r) {
    c.Gauge(r.m_fMaxHP);
    c.Gauge(r.m_fHP, r.m_fMaxHP);
}
