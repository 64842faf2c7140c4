#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "netlib/cstring.h"
#include "netlib/nt_packet.h"
#include "netlib/nt_vector.h"
#include "netlib/ole_date_time.h"
#include "netlib/quv_char_string.h"

// The boundary rule for the numbers the server sends. Every float and date of a decoded message or reply
// passes here before the client sees it (the dispatcher and the synchronous requests walk their rows with
// it, so a new message is covered by its row alone):
//   - a float or a date that is not finite refuses the whole message: no handler is called, a reply counts
//     as none; the value is set to 0 all the same, so nothing non-finite stays behind;
//   - a finite float beyond kWireFloatReach is clamped to it, the sign kept;
//   - a record's gauges (a monster's HP, the own HP, MP and SP, a party or duel member's HP and MP) below 0
//     become 0, and a member's gauge above the maximum the same record carries becomes that maximum.
// A wire type the walk does not know is a compile error, so a record that adds a float is classified
// before it can travel.

class TAvatar;
class TMonster;
class TNPC;
class TWorldItem;
class TPrivData;
struct CPKMemberData;
struct CPartyMember;
struct CPartyMemberData;

/// The largest magnitude a float from the server keeps: 2^30, the reach of the client's whole-unit
/// conversion of world positions. A position this far out lies beyond any map, a gauge this high beyond
/// any maximum, and every such float still turns into a 32-bit integer.
inline constexpr float kWireFloatReach = 1073741824.0f;

/// What the rule made of the numbers of one message.
class CWireCheck {
public:
    /// Names the field that the values checked next belong to, for the log.
    void Field(const char* name) { m_pField = name; }
    void Float(float& v);
    void Date(COLEDateTime& d);
    /// A gauge of a finite value: into 0 .. max (0 .. 0 for a max below 0).
    void Gauge(float& v, float max = kWireFloatReach);

    /// A value of the message was not finite.
    bool Refused() const { return m_bRefused; }
    /// A value was refused or changed.
    bool Changed() const { return m_First.has_value(); }
    /// The first refusal, or the first change when nothing was refused: field, value and what became of
    /// it ("hp: inf refused", "position: 1e+30 clamped to 1.07374e+09").
    std::string Describe() const;

private:
    struct Event {
        const char* field = "";
        double value = 0.0;
        double result = 0.0;
        bool refused = false;
    };
    void Note(double value, double result, bool refused);

    const char* m_pField = "";
    std::optional<Event> m_First;
    bool m_bRefused = false;
};

/// Once per message type, the first message whose numbers were refused or clamped is written to the day
/// log with its field and value; every check that refused or clamped is counted (the library's of every
/// message, and a handler's own where the session bounds a value further). Each connection keeps its own.
class CWireValueLog {
public:
    /// Counts a message of the type and writes the first of its type; nothing for a check that changed
    /// nothing.
    void Note(std::uint16_t type, const char* message, const CWireCheck& check);
    /// Messages of the type that were refused, and that were let through with clamped values.
    std::size_t Refused(std::uint16_t type) const;
    std::size_t Clamped(std::uint16_t type) const;

private:
    struct Counts {
        std::size_t refused = 0;
        std::size_t clamped = 0;
    };
    mutable std::mutex m_mutex;
    std::unordered_map<std::uint16_t, Counts> m_counts;
};

// The walk over a decoded value. Scalars and texts carry no float.
template <class T>
requires(std::is_integral_v<T> || std::is_enum_v<T>) void NTCheckWire(CWireCheck&, T&) {}
inline void NTCheckWire(CWireCheck& c, float& v) {
    c.Float(v);
}
inline void NTCheckWire(CWireCheck& c, COLEDateTime& d) {
    c.Date(d);
}
inline void NTCheckWire(CWireCheck&, CString&) {}
template <std::size_t N>
void NTCheckWire(CWireCheck&, CQuvCharString<N>&) {}
/// x and z: y does not travel.
void NTCheckWire(CWireCheck& c, CNTVector& v);
/// Position x and z, heading and speed: what travels.
void NTCheckWire(CWireCheck& c, CDRVector& v);

/// Rules of a record over its fields, after each field has passed its own.
void NTCheckRecord(CWireCheck& c, TMonster& r);
void NTCheckRecord(CWireCheck& c, TPrivData& r);
void NTCheckRecord(CWireCheck& c, CPartyMember& r);
void NTCheckRecord(CWireCheck& c, CPartyMemberData& r);
void NTCheckRecord(CWireCheck& c, CPKMemberData& r);
template <class R>
void NTCheckRecord(CWireCheck&, R&) {}

template <NTDescribedRecord R>
void NTCheckWire(CWireCheck& c, R& r);
template <class T, class A>
void NTCheckWire(CWireCheck& c, std::vector<T, A>& values) {
    for (T& v : values) NTCheckWire(c, v);
}
template <class T, std::size_t N>
void NTCheckWire(CWireCheck& c, T (&values)[N]) {
    for (T& v : values) NTCheckWire(c, v);
}
template <NTDescribedRecord R>
void NTCheckWire(CWireCheck& c, R& r) {
    std::apply([&](auto... f) { (NTCheckWire(c, r.*f), ...); }, NTWireFields<R>::kFields);
    NTCheckRecord(c, r);
}
