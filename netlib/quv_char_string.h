#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "netlib/nt_packet.h"

/// A text of at most N characters in a fixed array, used for names, shop names and chat text on the wire.
template <std::size_t N>
class CQuvCharString {
public:
    static constexpr std::size_t kCapacity = N;

    CQuvCharString() = default;
    /// Keeps at most the first N characters.
    CQuvCharString(const char* text) { AssignText(text); }
    CQuvCharString& operator=(const char* text) {
        AssignText(text);
        return *this;
    }

    const char* GetString() const { return m_szText; }
    operator const char*() const { return m_szText; }
    std::size_t GetLength() const { return std::strlen(m_szText); }
    bool IsEmpty() const { return m_szText[0] == '\0'; }

    /// Stores the first min(n, N) bytes and NUL-terminates them.
    void Assign(const char* bytes, std::size_t n) {
        n = std::min(n, N);
        if (n != 0) std::memcpy(m_szText, bytes, n);
        m_szText[n] = '\0';
    }

private:
    void AssignText(const char* text) { Assign(text ? text : "", text ? ::strnlen(text, N) : 0); }

    template <std::size_t M>
    friend CNTPacket& operator>>(CNTPacket& p, CQuvCharString<M>& s);

    char m_szText[N + 1] = {};
};

template <std::size_t N>
CNTPacket& operator<<(CNTPacket& p, const CQuvCharString<N>& s) {
    return p << s.GetString();
}

/// A longer text keeps its first N bytes and the rest is skipped, so the next field is read correctly.
/// A length of 0 leaves the target unchanged.
template <std::size_t N>
CNTPacket& operator>>(CNTPacket& p, CQuvCharString<N>& s) {
    const std::uint16_t n = p.ReadTextLength();
    if (n == 0) return p;
    const std::uint16_t kept = static_cast<std::uint16_t>(std::min<std::size_t>(n, N));
    const std::uint16_t got = p.Read(s.m_szText, kept);
    s.m_szText[got] = '\0';
    p.SkipRead(static_cast<std::uint16_t>(n - kept));
    return p;
}

template <std::size_t N>
std::size_t NTWireSize(const CQuvCharString<N>& s) {
    return 2 + s.GetLength();
}

template <std::size_t N>
struct NTWireTraits<CQuvCharString<N>> {
    static constexpr std::size_t kMinSize = 2;
};
