#pragma once

// The test server's codec of the server messages: any handler message built from its field values, and
// sample values for every field, from the same rows as the client's dispatcher (netlib/sc_messages.def).

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "netlib/sc_message_table.h"

namespace testserver {

/// A message of a row built as the game server builds it: u16 type, u16 length, then the fields.
template <class Row>
CNTPacket BuildRowMessage(const typename Row::Args& args, std::uint16_t type = Row::kType) {
    // The client reads the status list without unmasking, so the server builds it unmasked: under a
    // type that is never masked, which is then replaced by its own.
    const bool plain = type == kUnmaskedRecvType;
    CNTPacket packet;
    packet << (plain ? kUnmaskedSendTypeA : type) << static_cast<std::uint16_t>(0);
    Row::Write(packet, args);
    packet.GetBuf()[0] = static_cast<char>(type & 0xff);
    packet.GetBuf()[1] = static_cast<char>(type >> 8);
    return packet;
}

/// A handler message of the given type built from its field values.
template <std::uint16_t Type>
CNTPacket BuildServerMessage(const typename SCMessage<Type>::Args& args) {
    return BuildRowMessage<SCMessage<Type>>(args);
}

/// Makes sample field values: every field that travels gets a value, texts and lists are short and
/// sometimes empty, texts never hold a NUL (the wire cannot carry one) and stay within a fixed string's
/// capacity, floats are finite and gauges within their bounds, so a value survives the trip unchanged.
class SampleMaker {
public:
    explicit SampleMaker(std::uint32_t seed) : m_rng(seed) {}

    /// Numbers at and around the edges of their types instead of samples, as a hostile server sends them:
    /// in case k the i-th number of a message takes the ((k + i) mod n)-th edge of its type (for floats
    /// NaN, the infinities, +-1e30, the largest floats, 2^31, 2^30 and their neighbours; for doubles the
    /// same kinds; for integers the type's limits and their neighbours, 0 and +-1). In every other case
    /// integers are small ids (0 to 3) instead, so that the handlers find what they act on. Lists hold one
    /// to three elements.
    static SampleMaker Edges(std::uint32_t k) {
        SampleMaker maker(k);
        maker.m_bEdges = true;
        maker.m_nCase = k;
        return maker;
    }

    template <class Row>
    typename Row::Args Args() {
        typename Row::Args args{};
        m_nNumber = 0;
        std::apply([&](auto&... v) { (Fill(v), ...); }, args);
        return args;
    }

    void Fill(bool& v) { v = (m_rng() & 1) != 0; }
    template <class T>
    requires(std::is_integral_v<T>) void Fill(T& v) {
        if (!m_bEdges) {
            v = static_cast<T>(static_cast<std::uint64_t>(m_rng()) << 32 | m_rng());
            return;
        }
        if (m_nCase % 2 == 0) {
            v = static_cast<T>(m_nNumber++ % 4);
            return;
        }
        using L = std::numeric_limits<T>;
        const T edges[] = {L::min(),
                           static_cast<T>(L::min() + 1),
                           static_cast<T>(-1),
                           T{0},
                           T{1},
                           static_cast<T>(L::max() - 1),
                           L::max()};
        v = edges[NextEdge(std::size(edges))];
    }
    // Exact binary fractions, negative ones too.
    void Fill(float& v) {
        if (m_bEdges) {
            constexpr float kInf = std::numeric_limits<float>::infinity();
            constexpr float kMax = std::numeric_limits<float>::max();
            const float edges[] = {std::numeric_limits<float>::quiet_NaN(),
                                   kInf,
                                   -kInf,
                                   1e30f,
                                   -1e30f,
                                   kMax,
                                   -kMax,
                                   std::nextafter(kMax, 0.0f),
                                   3.4e38f,
                                   -3.4e38f,
                                   1.24e32f,
                                   2147483648.0f,
                                   2147483520.0f,
                                   -2147483904.0f,
                                   kWireFloatReach,
                                   std::nextafter(kWireFloatReach, kInf),
                                   -kWireFloatReach,
                                   std::numeric_limits<float>::denorm_min(),
                                   -0.0f};
            v = edges[NextEdge(std::size(edges))];
            return;
        }
        v = static_cast<float>(static_cast<std::int32_t>(m_rng() % 200001) - 100000) / 8.0f;
    }
    void Fill(double& v) {
        if (m_bEdges) {
            constexpr double kInf = std::numeric_limits<double>::infinity();
            const double edges[] = {std::numeric_limits<double>::quiet_NaN(),
                                    kInf,
                                    -kInf,
                                    std::numeric_limits<double>::max(),
                                    -std::numeric_limits<double>::max(),
                                    1e300,
                                    -1e300,
                                    COLEDateTime::kLatestDate + 1.0,
                                    COLEDateTime::kEarliestDate - 1.0,
                                    9223372036854775808.0,
                                    0.0};
            v = edges[NextEdge(std::size(edges))];
            return;
        }
        v = static_cast<double>(m_rng() % 3000001) / 16.0;
    }
    void Fill(COLEDateTime& v) {
        double days = 0;
        Fill(days);
        v = COLEDateTime(days);
    }
    void Fill(CString& v) { v = Text(12).c_str(); }
    template <std::size_t N>
    void Fill(CQuvCharString<N>& v) {
        v = Text(N < 24 ? N : 24).c_str();
    }
    void Fill(CNTVector& v) {
        Fill(v.x);
        Fill(v.z);
    }
    void Fill(CDRVector& v) {
        CNTVector pos;
        Fill(pos);
        v.SetPos(pos);
        float ay = 0;
        float speed = 0;
        Fill(ay);
        Fill(speed);
        v.SetAY(ay);
        v.SetSpeed(speed);
    }
    template <class T, class A>
    void Fill(std::vector<T, A>& v) {
        v.resize(m_bEdges ? 1 + m_rng() % 3 : m_rng() % 4);
        for (T& e : v) Fill(e);
    }
    template <class T, std::size_t N>
    void Fill(T (&v)[N]) {
        for (T& e : v) Fill(e);
    }
    // A record's gauges are held to the boundary rule's bounds (netlib/wire_values.h), as the client
    // would hold them.
    template <NTDescribedRecord R>
    void Fill(R& r) {
        std::apply([&](auto... f) { (Fill(r.*f), ...); }, NTWireFields<R>::kFields);
        CWireCheck bounds;
        if (!m_bEdges) NTCheckRecord(bounds, r);
    }
    // The record keeps at most four inventory steps, whatever the wire says.
    void Fill(TPrivData& r) {
        std::apply([&](auto... f) { (Fill(r.*f), ...); }, NTWireFields<TPrivData>::kFields);
        r.SetMaxInventorySlot(r.GetMaxInventorySlot());
        CWireCheck bounds;
        if (!m_bEdges) NTCheckRecord(bounds, r);
    }

    /// 0 to max bytes, none of them NUL; high bytes come in pairs as code-page characters do.
    std::string Text(std::size_t max) {
        std::string s;
        const std::size_t n = max == 0 ? 0 : m_rng() % (max + 1);
        while (s.size() < n) {
            if (n - s.size() >= 2 && m_rng() % 4 == 0) {
                s += static_cast<char>(0xB0 + m_rng() % 0x18);
                s += static_cast<char>(0xA1 + m_rng() % 0x5E);
            } else {
                s += static_cast<char>('a' + m_rng() % 26);
            }
        }
        return s;
    }

private:
    std::size_t NextEdge(std::size_t n) { return (m_nCase + m_nNumber++) % n; }

    std::mt19937 m_rng;
    bool m_bEdges = false;
    std::uint32_t m_nCase = 0;
    std::size_t m_nNumber = 0;
};

/// The bytes of a built message.
inline std::vector<std::uint8_t> WireBytes(const CNTPacket& message) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(message.GetBuf());
    return std::vector<std::uint8_t>(bytes, bytes + message.GetBufSize());
}

}  // namespace testserver
