#pragma once

// The server messages described once (netlib/sc_messages.def). Every user walks the same rows: the handler
// interface, the dispatcher's decode cases, the recording stub of the tests and the test server's codec.

#include <array>
#include <cstddef>
#include <cstdint>
#include <tuple>
#include <utility>
#include <vector>

#include "netlib/cstring.h"
#include "netlib/item_records.h"
#include "netlib/nt_packet.h"
#include "netlib/nt_vector.h"
#include "netlib/ole_date_time.h"
#include "netlib/priv_data.h"
#include "netlib/quv_char_string.h"
#include "netlib/small_records.h"
#include "netlib/wire_values.h"
#include "netlib/world_records.h"

// Preprocessor helpers: SC_PP_MAP(f, (a), (b)) gives "f (a), f (b)"; up to 12 fields per row.
#define SC_PP_CAT(a, b) SC_PP_CAT_(a, b)
#define SC_PP_CAT_(a, b) a##b
#define SC_PP_NARGS(...) SC_PP_NARGS_(_ __VA_OPT__(, ) __VA_ARGS__, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0)
#define SC_PP_NARGS_(_, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, n, ...) n
#define SC_PP_MAP(f, ...) SC_PP_CAT(SC_PP_MAP_, SC_PP_NARGS(__VA_ARGS__))(f __VA_OPT__(, ) __VA_ARGS__)
#define SC_PP_MAP_0(f)
#define SC_PP_MAP_1(f, x) f x
#define SC_PP_MAP_2(f, x, ...) f x, SC_PP_MAP_1(f, __VA_ARGS__)
#define SC_PP_MAP_3(f, x, ...) f x, SC_PP_MAP_2(f, __VA_ARGS__)
#define SC_PP_MAP_4(f, x, ...) f x, SC_PP_MAP_3(f, __VA_ARGS__)
#define SC_PP_MAP_5(f, x, ...) f x, SC_PP_MAP_4(f, __VA_ARGS__)
#define SC_PP_MAP_6(f, x, ...) f x, SC_PP_MAP_5(f, __VA_ARGS__)
#define SC_PP_MAP_7(f, x, ...) f x, SC_PP_MAP_6(f, __VA_ARGS__)
#define SC_PP_MAP_8(f, x, ...) f x, SC_PP_MAP_7(f, __VA_ARGS__)
#define SC_PP_MAP_9(f, x, ...) f x, SC_PP_MAP_8(f, __VA_ARGS__)
#define SC_PP_MAP_10(f, x, ...) f x, SC_PP_MAP_9(f, __VA_ARGS__)
#define SC_PP_MAP_11(f, x, ...) f x, SC_PP_MAP_10(f, __VA_ARGS__)
#define SC_PP_MAP_12(f, x, ...) f x, SC_PP_MAP_11(f, __VA_ARGS__)

// One field (mode, type, name) as a handler parameter, as an argument name, and as a field description.
#define SC_PARAM(mode, type, name) SC_PP_CAT(SC_PARAM_, mode)(type, name)
#define SC_NAME(mode, type, name) name
#define SC_NAME_TEXT(mode, type, name) #name
#define SC_FIELD(mode, type, name) SC_PP_CAT(SC_FIELD_, mode)(type)

#define SC_PARAM_R(type, name) type& name
#define SC_PARAM_V(type, name) type name
#define SC_PARAM_C(type, name) type& name
#define SC_PARAM_S(type, name) type name
#define SC_PARAM_L5(type, name) type& name
#define SC_PARAM_L10(type, name) type& name
#define SC_PARAM_L20(type, name) type& name
#define SC_PARAM_L30(type, name) type& name
#define SC_PARAM_L50(type, name) type& name
#define SC_PARAM_L60(type, name) type& name
#define SC_PARAM_L70(type, name) type& name
#define SC_PARAM_L100(type, name) type& name
#define SC_PARAM_L500(type, name) type& name

#define SC_FIELD_R(type) SCField<SCMode::Ref, type>
#define SC_FIELD_V(type) SCField<SCMode::Value, type>
#define SC_FIELD_C(type) SCField<SCMode::Color4, type>
#define SC_FIELD_S(type) SCField<SCMode::Stamp, type>
#define SC_FIELD_L5(type) SCField<SCMode::Ref, type, 5>
#define SC_FIELD_L10(type) SCField<SCMode::Ref, type, 10>
#define SC_FIELD_L20(type) SCField<SCMode::Ref, type, 20>
#define SC_FIELD_L30(type) SCField<SCMode::Ref, type, 30>
#define SC_FIELD_L50(type) SCField<SCMode::Ref, type, 50>
#define SC_FIELD_L60(type) SCField<SCMode::Ref, type, 60>
#define SC_FIELD_L70(type) SCField<SCMode::Ref, type, 70>
#define SC_FIELD_L100(type) SCField<SCMode::Ref, type, 100>
#define SC_FIELD_L500(type) SCField<SCMode::Ref, type, 500>

/// The handlers of CNTStub_GSToCL in their fixed order.
enum class SCHandler : std::uint8_t {
#define SC_MSG(type, handler, ...) handler,
#define SC_NEVER(handler, ...) handler,
#include "netlib/sc_messages.def"
    kCount
};
inline constexpr std::size_t kSCHandlerCount = static_cast<std::size_t>(SCHandler::kCount);

/// How a field reaches its handler, and how it travels.
enum class SCMode {
    Ref,
    Value,
    /// Four one-byte chunks on the wire, handed over together as one 4-byte value, bytes in wire order.
    Color4,
    /// Nothing on the wire: the connection's frame time stamp.
    Stamp,
};

template <SCMode M, class T, std::size_t Reserve = 0>
struct SCField {
    using type = T;
    static constexpr SCMode kMode = M;
    static constexpr std::size_t kReserve = Reserve;
};

template <class F>
void SCReadField(CNTPacket& p, typename F::type& v, std::uint64_t frameTimeStamp) {
    if constexpr (F::kMode == SCMode::Stamp) {
        v = frameTimeStamp;
    } else if constexpr (F::kMode == SCMode::Color4) {
        static_assert(sizeof(typename F::type) == 4);
        auto* bytes = reinterpret_cast<std::uint8_t*>(&v);
        for (int i = 0; i < 4; ++i) p >> bytes[i];
    } else {
        if constexpr (F::kReserve != 0) v.reserve(F::kReserve);
        p >> v;
    }
}

template <class F>
void SCWriteField(CNTPacket& p, const typename F::type& v) {
    if constexpr (F::kMode == SCMode::Stamp) {
        return;
    } else if constexpr (F::kMode == SCMode::Color4) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(&v);
        for (int i = 0; i < 4; ++i) p << bytes[i];
    } else {
        p << v;
    }
}

/// One row of the table: the message type (0 for a handler that no message reaches), its handler, and
/// its fields in wire order. Args holds one value per field; Read and Write walk the fields in order.
template <std::uint16_t Type, SCHandler H, class... F>
struct SCRow {
    static constexpr std::uint16_t kType = Type;
    static constexpr SCHandler kHandler = H;
    static constexpr std::size_t kFieldCount = sizeof...(F);
    using Fields = std::tuple<F...>;
    using Args = std::tuple<typename F::type...>;

    /// Reads the fields from the read position; a field the message does not hold keeps its value.
    static void Read(CNTPacket& p, Args& args, std::uint64_t frameTimeStamp) {
        [&]<std::size_t... I>(std::index_sequence<I...>) {
            (SCReadField<F>(p, std::get<I>(args), frameTimeStamp), ...);
        }
        (std::index_sequence_for<F...>{});
    }
    static void Write(CNTPacket& p, const Args& args) {
        [&]<std::size_t... I>(std::index_sequence<I...>) {
            (SCWriteField<F>(p, std::get<I>(args)), ...);
        }
        (std::index_sequence_for<F...>{});
    }
};

/// The row of each handler.
template <SCHandler H>
struct SCHandlerRow;
/// The row of each dispatched message type.
template <std::uint16_t Type>
struct SCMessage;

#define SC_MSG(type, handler, ...)                                                          \
    template <>                                                                             \
    struct SCHandlerRow<SCHandler::handler>                                                 \
        : SCRow<type, SCHandler::handler __VA_OPT__(, ) SC_PP_MAP(SC_FIELD, __VA_ARGS__)> { \
        static constexpr const char* kName = #handler;                                      \
        static constexpr std::array<const char*, kFieldCount> kFieldNames{                  \
            SC_PP_MAP(SC_NAME_TEXT, __VA_ARGS__)};                                          \
    };                                                                                      \
    template <>                                                                             \
    struct SCMessage<type> : SCHandlerRow<SCHandler::handler> {};
#define SC_NEVER(handler, ...)                                                           \
    template <>                                                                          \
    struct SCHandlerRow<SCHandler::handler>                                              \
        : SCRow<0, SCHandler::handler __VA_OPT__(, ) SC_PP_MAP(SC_FIELD, __VA_ARGS__)> { \
        static constexpr const char* kName = #handler;                                   \
        static constexpr std::array<const char*, kFieldCount> kFieldNames{               \
            SC_PP_MAP(SC_NAME_TEXT, __VA_ARGS__)};                                       \
    };
#include "netlib/sc_messages.def"

/// The dispatched message types, in handler order.
inline constexpr std::uint16_t kSCMessageTypes[] = {
#define SC_MSG(type, handler, ...) type,
#define SC_NEVER(handler, ...)
#include "netlib/sc_messages.def"
};
inline constexpr std::size_t kSCMessageTypeCount = std::size(kSCMessageTypes);

/// Per handler, in handler order: its name, and the message type that reaches it (0: none).
inline constexpr const char* kSCHandlerNames[] = {
#define SC_MSG(type, handler, ...) #handler,
#define SC_NEVER(handler, ...) #handler,
#include "netlib/sc_messages.def"
};
inline constexpr std::uint16_t kSCHandlerMessageTypes[] = {
#define SC_MSG(type, handler, ...) type,
#define SC_NEVER(handler, ...) 0,
#include "netlib/sc_messages.def"
};

static_assert(kSCHandlerCount == 178);
static_assert(kSCMessageTypeCount == 175);

/// The boundary rule (netlib/wire_values.h) over the decoded fields of one row, each named for the log.
template <class Row>
CWireCheck SCCheckFields(typename Row::Args& args) {
    CWireCheck check;
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        ((check.Field(Row::kFieldNames[I]), NTCheckWire(check, std::get<I>(args))), ...);
    }
    (std::make_index_sequence<Row::kFieldCount>{});
    return check;
}

/// True for the 175 types that are decoded into a handler call.
bool SCIsHandlerMessage(std::uint16_t type);
/// The handler a message type reaches; SCHandler::kCount for any other type.
SCHandler SCHandlerOfMessage(std::uint16_t type);
