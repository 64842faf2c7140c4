#pragma once

// The test server's codec of the server messages: any handler message built from its field values, and
// sample values for every field, from the same rows as the client's dispatcher (netlib/sc_messages.def).

#include <cstddef>
#include <cstdint>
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
/// capacity, so a value survives the trip unchanged.
class SampleMaker {
public:
    explicit SampleMaker(std::uint32_t seed) : m_rng(seed) {}

    template <class Row>
    typename Row::Args Args() {
        typename Row::Args args{};
        std::apply([&](auto&... v) { (Fill(v), ...); }, args);
        return args;
    }

    void Fill(bool& v) { v = (m_rng() & 1) != 0; }
    template <class T>
    requires(std::is_integral_v<T>) void Fill(T& v) {
        v = static_cast<T>(static_cast<std::uint64_t>(m_rng()) << 32 | m_rng());
    }
    // Exact binary fractions, negative ones too.
    void Fill(float& v) {
        v = static_cast<float>(static_cast<std::int32_t>(m_rng() % 200001) - 100000) / 8.0f;
    }
    void Fill(double& v) { v = static_cast<double>(m_rng() % 3000001) / 16.0; }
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
        v.resize(m_rng() % 4);
        for (T& e : v) Fill(e);
    }
    template <class T, std::size_t N>
    void Fill(T (&v)[N]) {
        for (T& e : v) Fill(e);
    }
    template <NTDescribedRecord R>
    void Fill(R& r) {
        std::apply([&](auto... f) { (Fill(r.*f), ...); }, NTWireFields<R>::kFields);
    }
    // The record keeps at most four inventory steps, whatever the wire says.
    void Fill(TPrivData& r) {
        std::apply([&](auto... f) { (Fill(r.*f), ...); }, NTWireFields<TPrivData>::kFields);
        r.SetMaxInventorySlot(r.GetMaxInventorySlot());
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
    std::mt19937 m_rng;
};

/// The bytes of a built message.
inline std::vector<std::uint8_t> WireBytes(const CNTPacket& message) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(message.GetBuf());
    return std::vector<std::uint8_t>(bytes, bytes + message.GetBufSize());
}

}  // namespace testserver
