#pragma once

// The client requests described once (netlib/cs_requests.def). The builders of CNTProxy_CLToGS, the test
// server's decoder and scripted replies, the driver's request-by-name and the tests expand the same rows.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "netlib/cstring.h"
#include "netlib/gs_result.h"
#include "netlib/item_records.h"
#include "netlib/nt_packet.h"
#include "netlib/nt_vector.h"
#include "netlib/ole_date_time.h"
#include "netlib/priv_data.h"
#include "netlib/quv_char_string.h"
#include "netlib/small_records.h"
#include "netlib/wire_values.h"
#include "netlib/world_records.h"

class CNTProxy;

// Preprocessor helpers. CS_EACH(f, (a, b)) gives "f(a) f(b)"; CS_LIST(f, (a, b)) gives "f(a), f(b)";
// up to 16 elements.
#define CS_PP_CAT(a, b) CS_PP_CAT_(a, b)
#define CS_PP_CAT_(a, b) a##b
#define CS_PP_UNPAREN(...) __VA_ARGS__
#define CS_PP_NARGS(...) \
    CS_PP_NARGS_(_ __VA_OPT__(, ) __VA_ARGS__, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0)
#define CS_PP_NARGS_(_, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, n, ...) n

#define CS_EACH(f, list) CS_EACH_X(f, CS_PP_UNPAREN list)
#define CS_EACH_X(f, ...) CS_EACH_I(f, __VA_ARGS__)
#define CS_EACH_I(f, ...) CS_PP_CAT(CS_EACH_, CS_PP_NARGS(__VA_ARGS__))(f __VA_OPT__(, ) __VA_ARGS__)
#define CS_EACH_0(f)
#define CS_EACH_1(f, x) f(x)
#define CS_EACH_2(f, x, ...) f(x) CS_EACH_1(f, __VA_ARGS__)
#define CS_EACH_3(f, x, ...) f(x) CS_EACH_2(f, __VA_ARGS__)
#define CS_EACH_4(f, x, ...) f(x) CS_EACH_3(f, __VA_ARGS__)
#define CS_EACH_5(f, x, ...) f(x) CS_EACH_4(f, __VA_ARGS__)
#define CS_EACH_6(f, x, ...) f(x) CS_EACH_5(f, __VA_ARGS__)
#define CS_EACH_7(f, x, ...) f(x) CS_EACH_6(f, __VA_ARGS__)
#define CS_EACH_8(f, x, ...) f(x) CS_EACH_7(f, __VA_ARGS__)
#define CS_EACH_9(f, x, ...) f(x) CS_EACH_8(f, __VA_ARGS__)
#define CS_EACH_10(f, x, ...) f(x) CS_EACH_9(f, __VA_ARGS__)
#define CS_EACH_11(f, x, ...) f(x) CS_EACH_10(f, __VA_ARGS__)
#define CS_EACH_12(f, x, ...) f(x) CS_EACH_11(f, __VA_ARGS__)
#define CS_EACH_13(f, x, ...) f(x) CS_EACH_12(f, __VA_ARGS__)
#define CS_EACH_14(f, x, ...) f(x) CS_EACH_13(f, __VA_ARGS__)
#define CS_EACH_15(f, x, ...) f(x) CS_EACH_14(f, __VA_ARGS__)
#define CS_EACH_16(f, x, ...) f(x) CS_EACH_15(f, __VA_ARGS__)

#define CS_LIST(f, list) CS_LIST_X(f, CS_PP_UNPAREN list)
#define CS_LIST_X(f, ...) CS_LIST_I(f, __VA_ARGS__)
#define CS_LIST_I(f, ...) CS_PP_CAT(CS_LIST_, CS_PP_NARGS(__VA_ARGS__))(f __VA_OPT__(, ) __VA_ARGS__)
#define CS_LIST_0(f)
#define CS_LIST_1(f, x) f(x)
#define CS_LIST_2(f, x, ...) f(x), CS_LIST_1(f, __VA_ARGS__)
#define CS_LIST_3(f, x, ...) f(x), CS_LIST_2(f, __VA_ARGS__)
#define CS_LIST_4(f, x, ...) f(x), CS_LIST_3(f, __VA_ARGS__)
#define CS_LIST_5(f, x, ...) f(x), CS_LIST_4(f, __VA_ARGS__)
#define CS_LIST_6(f, x, ...) f(x), CS_LIST_5(f, __VA_ARGS__)
#define CS_LIST_7(f, x, ...) f(x), CS_LIST_6(f, __VA_ARGS__)
#define CS_LIST_8(f, x, ...) f(x), CS_LIST_7(f, __VA_ARGS__)
#define CS_LIST_9(f, x, ...) f(x), CS_LIST_8(f, __VA_ARGS__)
#define CS_LIST_10(f, x, ...) f(x), CS_LIST_9(f, __VA_ARGS__)
#define CS_LIST_11(f, x, ...) f(x), CS_LIST_10(f, __VA_ARGS__)
#define CS_LIST_12(f, x, ...) f(x), CS_LIST_11(f, __VA_ARGS__)
#define CS_LIST_13(f, x, ...) f(x), CS_LIST_12(f, __VA_ARGS__)
#define CS_LIST_14(f, x, ...) f(x), CS_LIST_13(f, __VA_ARGS__)
#define CS_LIST_15(f, x, ...) f(x), CS_LIST_14(f, __VA_ARGS__)
#define CS_LIST_16(f, x, ...) f(x), CS_LIST_15(f, __VA_ARGS__)

// One argument (mode, type, name) as a parameter, a member, a name, and its part in the steps of a builder.
#define CS_ARG_PARAM(a) CS_ARG_PARAM_I a
#define CS_ARG_PARAM_I(mode, type, name) CS_PP_CAT(CS_PARAM_, mode)(type, name)
#define CS_PARAM_V(type, name) type name
#define CS_PARAM_R(type, name) const type& name
#define CS_PARAM_K(type, name) const type& name
#define CS_PARAM_O(type, name) type& name
#define CS_PARAM_S(type, name) type& name
#define CS_PARAM_KO(type, name) type& name

#define CS_ARG_MEMBER(a) CS_ARG_MEMBER_I a
#define CS_ARG_MEMBER_I(mode, type, name) type name{};
#define CS_ARG_NAME(a) CS_ARG_NAME_I a
#define CS_ARG_NAME_I(mode, type, name) name
#define CS_ARG_TOUCH(a) CS_ARG_TOUCH_I a
#define CS_ARG_TOUCH_I(mode, type, name) (void)name;
#define CS_ARG_VISIT(a) CS_ARG_VISIT_I a
#define CS_ARG_VISIT_I(mode, type, name) csVisit(CSArgInfo{#name, CSArgMode::mode}, name);

// The status output: preset to "no reply" before anything else, so that no failure reads as success.
#define CS_ARG_PRESET(a) CS_ARG_PRESET_I a
#define CS_ARG_PRESET_I(mode, type, name) CS_PP_CAT(CS_PRESET_, mode)(name)
#define CS_PRESET_S(name) name = GS_FAILURE;
#define CS_PRESET_V(name)
#define CS_PRESET_R(name)
#define CS_PRESET_K(name)
#define CS_PRESET_O(name)
#define CS_PRESET_KO(name)

// The status output of an asynchronous request says whether its message went out.
#define CS_ARG_AFTER_SEND(a) CS_ARG_AFTER_SEND_I a
#define CS_ARG_AFTER_SEND_I(mode, type, name) CS_PP_CAT(CS_AFTER_SEND_, mode)(name)
#define CS_AFTER_SEND_S(name) name = csSent ? GS_SUCCESS : GS_FAILURE;
#define CS_AFTER_SEND_V(name)
#define CS_AFTER_SEND_R(name)
#define CS_AFTER_SEND_K(name)
#define CS_AFTER_SEND_O(name)
#define CS_AFTER_SEND_KO(name)

#define CS_HAS_STATUS(args) (false CS_EACH(CS_ARG_IS_STATUS, args))
#define CS_ARG_IS_STATUS(a) CS_ARG_IS_STATUS_I a
#define CS_ARG_IS_STATUS_I(mode, type, name) CS_PP_CAT(CS_IS_STATUS_, mode)
#define CS_IS_STATUS_S || true
#define CS_IS_STATUS_V
#define CS_IS_STATUS_R
#define CS_IS_STATUS_K
#define CS_IS_STATUS_O
#define CS_IS_STATUS_KO

#define CS_HAS_SECRET(args) (false CS_EACH(CS_ARG_IS_SECRET, args))
#define CS_ARG_IS_SECRET(a) CS_ARG_IS_SECRET_I a
#define CS_ARG_IS_SECRET_I(mode, type, name) CS_PP_CAT(CS_IS_SECRET_, mode)
#define CS_IS_SECRET_K || true
#define CS_IS_SECRET_KO || true
#define CS_IS_SECRET_V
#define CS_IS_SECRET_R
#define CS_IS_SECRET_S
#define CS_IS_SECRET_O

// One wire field of a body or a reply.
#define CS_PUT(x) csPacket << (x);
#define CS_GET(x) csPacket >> (x);
#define CS_CHECK(x)    \
    csCheck.Field(#x); \
    NTCheckWire(csCheck, x);

/// How a request is built and answered.
enum class CSKind : std::uint8_t {
    ASYNC,  ///< sent, nothing awaited
    TIMED,  ///< an attack: sent with the tick count and the UTC second and millisecond
    SYNC,   ///< sent with a request id; the caller waits for the reply carrying it
    CONN,   ///< built by the connection itself (heartbeat, time answer)
};

/// How an argument of a builder is passed, and whether it is a secret.
enum class CSArgMode : std::uint8_t {
    V,   ///< input by value
    R,   ///< input by reference
    K,   ///< secret input: never printed
    O,   ///< output
    S,   ///< the status output
    KO,  ///< secret output: never printed
};

struct CSArgInfo {
    const char* name;
    CSArgMode mode;

    bool IsInput() const { return mode == CSArgMode::V || mode == CSArgMode::R || mode == CSArgMode::K; }
    bool IsSecret() const { return mode == CSArgMode::K || mode == CSArgMode::KO; }
};

/// A reply field that is read and dropped (and written as a zero by the test server).
template <class T>
struct CSSkip {
    T value{};
};
template <class T>
CNTPacket& operator>>(CNTPacket& p, CSSkip<T>&& skip) {
    return p >> skip.value;
}
template <class T>
CNTPacket& operator<<(CNTPacket& p, const CSSkip<T>& skip) {
    return p << skip.value;
}

/// The fields an attack request adds behind its target: the tick count, and the second and millisecond
/// of the current UTC time.
struct CSAttackTime {
    std::uint32_t tick = 0;
    std::uint16_t second = 0;
    std::uint16_t millisecond = 0;

    /// Read from the platform clock.
    static CSAttackTime Now();
};
inline CNTPacket& operator<<(CNTPacket& p, const CSAttackTime& t) {
    return p << t.tick << t.second << t.millisecond;
}
inline CNTPacket& operator>>(CNTPacket& p, CSAttackTime& t) {
    return p >> t.tick >> t.second >> t.millisecond;
}
inline std::size_t NTWireSize(const CSAttackTime&) {
    return 8;
}

/// Sends a built asynchronous request. A message that overflowed while it was built misses fields: it is
/// not sent, the refusal is logged with the request's name, and the result is false. A message that
/// carries a secret is wiped once it has been handed over.
bool CSSendRequest(CNTProxy& proxy, CNTPacket& packet, const char* name, bool secret);
/// The result of an asynchronous request: an overflowed message fails; with a status argument the result
/// says whether the message went out; otherwise success, as the server answers later if at all.
GS_RESULT CSAsyncResult(const CNTPacket& packet, bool sent, bool hasStatus);
/// False (and logged) when a built message overflowed.
bool CSCheckFits(const CNTPacket& packet, const char* name);
/// Zeroes the valid bytes of a message in a way the compiler keeps.
void CSWipe(CNTPacket& packet);
/// The boundary rule's verdict on a reply's outputs (netlib/wire_values.h), noted in the proxy's log under
/// the reply's type: false when the reply is refused, which then counts as no reply.
bool CSAcceptReply(CNTProxy& proxy, const CNTPacket& reply, const char* name, const CWireCheck& check);
/// A field read and dropped carries nothing to check.
template <class T>
void NTCheckWire(CWireCheck&, CSSkip<T>&&) {}

/// The groups of rows; code that expands every row splits its work by group, one compile unit each.
enum class CSGroup : std::uint8_t { ACCOUNT, WORLD, STATS, SOCIAL, SKILL };
inline constexpr CSGroup kCSGroups[] = {CSGroup::ACCOUNT, CSGroup::WORLD, CSGroup::STATS, CSGroup::SOCIAL,
                                        CSGroup::SKILL};

/// One row of the table: the request's type, name, kind and the reply type the test server answers with
/// (0 for a request without reply), and its group.
struct CSRowInfo {
    std::uint16_t type;
    const char* name;
    CSKind kind;
    std::uint16_t replyType;
    CSGroup group;
};

inline constexpr CSRowInfo kCSRequests[] = {
#define CS_ASYNC(group, type, name, args, body) {type, #name, CSKind::ASYNC, 0, CSGroup::group},
#define CS_TIMED(group, type, name, args, body) {type, #name, CSKind::TIMED, 0, CSGroup::group},
#define CS_SYNC(group, type, name, replyType, args, body, reply) \
    {type, #name, CSKind::SYNC, replyType, CSGroup::group},
#define CS_CONN(group, type, name, args, body) {type, #name, CSKind::CONN, 0, CSGroup::group},
#include "netlib/cs_requests.def"
};
inline constexpr std::size_t kCSRequestCount = std::size(kCSRequests);

/// The row of a request type or name; null when there is none.
const CSRowInfo* CSFindRequest(std::uint16_t type);
const CSRowInfo* CSFindRequest(const char* name);

/// One request as values: every argument of its builder as a member (named as the argument), the request
/// id of a synchronous request (id) and the time fields of an attack (attackTime). The body and the reply
/// are read and written in their wire order; Call passes the members to the builder in argument order.
template <std::uint16_t Type>
struct CSRequest;

#define CS_STRUCT(kind_, type, name, replyType, args, body, reply, extra)                      \
    template <>                                                                                \
    struct CSRequest<type> {                                                                   \
        static constexpr std::uint16_t kType = type;                                           \
        static constexpr const char* kName = #name;                                            \
        static constexpr CSKind kKind = CSKind::kind_;                                         \
        static constexpr std::uint16_t kReplyType = replyType;                                 \
        CS_EACH(CS_ARG_MEMBER, args)                                                           \
        extra void ReadBody([[maybe_unused]] CNTPacket& csPacket) { CS_EACH(CS_GET, body) }    \
        void WriteBody([[maybe_unused]] CNTPacket& csPacket) const { CS_EACH(CS_PUT, body) }   \
        void ReadReply([[maybe_unused]] CNTPacket& csPacket) { CS_EACH(CS_GET, reply) }        \
        void WriteReply([[maybe_unused]] CNTPacket& csPacket) const { CS_EACH(CS_PUT, reply) } \
        template <class F>                                                                     \
        void ForEachArg([[maybe_unused]] F&& csVisit) {                                        \
            CS_EACH(CS_ARG_VISIT, args)                                                        \
        }                                                                                      \
        template <class F>                                                                     \
        void ForEachArg([[maybe_unused]] F&& csVisit) const {                                  \
            CS_EACH(CS_ARG_VISIT, args)                                                        \
        }                                                                                      \
        template <class P>                                                                     \
        GS_RESULT Call(P& csProxy) {                                                           \
            return csProxy.name(CS_LIST(CS_ARG_NAME, args));                                   \
        }                                                                                      \
    };

#define CS_ASYNC(group, type, name, args, body) CS_STRUCT(ASYNC, type, name, 0, args, body, (), )
#define CS_TIMED(group, type, name, args, body) \
    CS_STRUCT(TIMED, type, name, 0, args, body, (), CSAttackTime attackTime{};)
#define CS_SYNC(group, type, name, replyType, args, body, reply) \
    CS_STRUCT(SYNC, type, name, replyType, args, body, reply, std::uint16_t id = 0;)
#define CS_CONN(group, type, name, args, body) CS_STRUCT(CONN, type, name, 0, args, body, (), )
#include "netlib/cs_requests.def"
#undef CS_STRUCT

/// One row of CSVisitRequest. A function of its own per row, never inlined into the switch: one function
/// holding every row's code costs the compiler time and memory far beyond the sum of the rows.
template <std::uint16_t Type, class F>
[[gnu::noinline]] void CSVisitRow(F& f) {
    CSRequest<Type> request;
    f(request);
}

/// Calls f with a default-made CSRequest of the given type; false when the type is no request.
template <class F>
bool CSVisitRequest(std::uint16_t type, F&& f) {
    switch (type) {
#define CS_ROW_CASE(type)    \
    case type:               \
        CSVisitRow<type>(f); \
        return true;
#define CS_ASYNC(group, type, name, args, body) CS_ROW_CASE(type)
#define CS_TIMED(group, type, name, args, body) CS_ROW_CASE(type)
#define CS_SYNC(group, type, name, replyType, args, body, reply) CS_ROW_CASE(type)
#define CS_CONN(group, type, name, args, body) CS_ROW_CASE(type)
#include "netlib/cs_requests.def"
#undef CS_ROW_CASE
        default:
            return false;
    }
}

/// CSVisitRequest restricted to the rows of group G: false, calling nothing, for a type of another group.
/// Only G's rows are instantiated, so a caller can spread the rows over one compile unit per group.
template <CSGroup G, class F>
bool CSVisitRequestIn(std::uint16_t type, F&& f) {
    switch (type) {
#define CS_ROW_CASE(group, type)             \
    case type:                               \
        if constexpr (CSGroup::group == G) { \
            CSVisitRow<type>(f);             \
            return true;                     \
        } else {                             \
            return false;                    \
        }
#define CS_ASYNC(group, type, name, args, body) CS_ROW_CASE(group, type)
#define CS_TIMED(group, type, name, args, body) CS_ROW_CASE(group, type)
#define CS_SYNC(group, type, name, replyType, args, body, reply) CS_ROW_CASE(group, type)
#define CS_CONN(group, type, name, args, body) CS_ROW_CASE(group, type)
#include "netlib/cs_requests.def"
#undef CS_ROW_CASE
        default:
            return false;
    }
}
