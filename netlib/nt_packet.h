#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <tuple>
#include <type_traits>
#include <vector>

class CString;
class COLEDateTime;
struct _SYSTEMTIME;

static_assert(std::endian::native == std::endian::little,
              "the wire is little-endian and fields are copied as-is");

/// The one-byte key shared with the game server (and the test server) that hides part of every message
/// body. It is never sent; both sides must be built with the same value.
inline constexpr std::uint8_t kTrafficMask = 0x5C;

/// A message never exceeds this many bytes, header included; a message may fill the buffer exactly.
inline constexpr std::uint16_t kNTPacketBufSize = 16384;
/// u16 type, then u16 total length.
inline constexpr std::uint16_t kNTPacketHeaderSize = 4;

/// Message types the mask never touches: built unmasked, or read without unmasking.
inline constexpr std::uint16_t kUnmaskedSendTypeA = 747;
inline constexpr std::uint16_t kUnmaskedSendTypeB = 486;
inline constexpr std::uint16_t kUnmaskedRecvType = 508;

/// One protocol message, exactly as it is on the wire, with its size and read/write position.
/// Every typed insertion or extraction is one raw Write or Read per chunk; the mask is applied per chunk,
/// so a message must be taken apart with the same chunks in the same order as it was built.
class CNTPacket {
public:
    CNTPacket();
    explicit CNTPacket(char);
    /// Copies size, position and the first size bytes; the rest of the target buffer is not touched.
    CNTPacket(const CNTPacket& other);
    CNTPacket& operator=(const CNTPacket& other);
    ~CNTPacket() = default;

    void InitBuf();
    void InitPacket();

    char* GetBuf() { return m_pBuf; }
    const char* GetBuf() const { return m_pBuf; }
    std::uint16_t GetBufSize() const { return m_nBufSize; }
    /// Values beyond the buffer are cut to its capacity.
    void SetBufSize(std::uint16_t size) { m_nBufSize = std::min(size, kNTPacketBufSize); }
    std::uint16_t GetBufPoint() const { return m_nBufPoint; }
    void SetBufPoint(std::uint16_t point) { m_nBufPoint = std::min(point, kNTPacketBufSize); }
    bool IsBufEmpty() const { return m_nBufPoint == 0; }
    /// Bytes between the position and the end of the message (0 when the position is at or past it).
    std::uint16_t GetBytesLeft() const {
        return m_nBufPoint < m_nBufSize ? static_cast<std::uint16_t>(m_nBufSize - m_nBufPoint) : 0;
    }
    std::uint16_t GetType() const {
        return static_cast<std::uint16_t>(static_cast<std::uint8_t>(m_pBuf[0]) |
                                          static_cast<std::uint8_t>(m_pBuf[1]) << 8);
    }

    /// True once a write was refused for lack of room: fields are missing, so the message must not be
    /// sent. From then on every further write is refused as well, until InitPacket.
    bool IsOverflowed() const { return m_bOverflow; }
    /// Records a field that cannot be put on the wire as it is (a text or vector too long for its count).
    void SetOverflowed() { m_bOverflow = true; }

    /// Appends n bytes at the position, masked; refuses the whole chunk (and records the overflow) when it
    /// would pass the end of the buffer.
    bool Write(const void* bytes, std::uint16_t n) {
        const std::uint16_t p = m_nBufPoint;
        if (m_bOverflow || p + n > kNTPacketBufSize) {
            m_bOverflow = true;
            return false;
        }
        if (n != 0) std::memcpy(m_pBuf + p, bytes, n);
        if (p >= kNTPacketHeaderSize && IsSendMasked(GetType())) Concrete(m_pBuf + p, n);
        // The size never passes the buffer, also when the position was set back before this write.
        m_nBufSize = static_cast<std::uint16_t>(std::min<int>(m_nBufSize + n, kNTPacketBufSize));
        m_nBufPoint = static_cast<std::uint16_t>(p + n);
        m_pBuf[2] = static_cast<char>(m_nBufSize & 0xff);
        m_pBuf[3] = static_cast<char>(m_nBufSize >> 8);
        return true;
    }
    /// Unmasks in place and copies out up to n bytes; returns how many there were.
    std::uint16_t Read(void* out, std::uint16_t n) {
        const std::uint16_t m = std::min(n, GetBytesLeft());
        if (m == 0) return 0;
        const std::uint16_t p = m_nBufPoint;
        if (p >= kNTPacketHeaderSize && IsRecvMasked(GetType())) Concrete(m_pBuf + p, m);
        std::memcpy(out, m_pBuf + p, m);
        m_nBufPoint = static_cast<std::uint16_t>(p + m);
        return m;
    }
    std::uint16_t SkipRead(std::uint16_t n) {
        const std::uint16_t m = std::min(n, GetBytesLeft());
        m_nBufPoint = static_cast<std::uint16_t>(m_nBufPoint + m);
        return m;
    }
    void WriteString(const char* text);
    void ReadString(CString& out);
    /// Appends a whole other message as it stands (its header included) when both fit below the limit.
    CNTPacket& operator+=(const CNTPacket& other);
    /// The masking step: XOR of every fourth byte from the first with the traffic mask.
    static void Concrete(char* bytes, std::uint16_t n) {
        for (std::uint16_t i = 0; i < n; i += 4) bytes[i] = static_cast<char>(bytes[i] ^ kTrafficMask);
    }
    static bool IsSendMasked(std::uint16_t type) {
        return type != kUnmaskedSendTypeA && type != kUnmaskedSendTypeB;
    }
    static bool IsRecvMasked(std::uint16_t type) { return type != kUnmaskedRecvType; }

    CNTPacket& operator<<(bool v);
    CNTPacket& operator<<(char v) { return Put(v); }
    CNTPacket& operator<<(signed char v) { return Put(v); }
    CNTPacket& operator<<(unsigned char v) { return Put(v); }
    CNTPacket& operator<<(std::int16_t v) { return Put(v); }
    CNTPacket& operator<<(std::uint16_t v) { return Put(v); }
    CNTPacket& operator<<(std::int32_t v) { return Put(v); }
    CNTPacket& operator<<(std::uint32_t v) { return Put(v); }
    CNTPacket& operator<<(std::int64_t v) { return Put(v); }
    CNTPacket& operator<<(std::uint64_t v) { return Put(v); }
    CNTPacket& operator<<(float v) { return Put(v); }
    CNTPacket& operator<<(double v) { return Put(v); }
    CNTPacket& operator<<(const _SYSTEMTIME& v);

    CNTPacket& operator>>(bool& v);
    CNTPacket& operator>>(char& v) { return Get(v); }
    CNTPacket& operator>>(signed char& v) { return Get(v); }
    CNTPacket& operator>>(unsigned char& v) { return Get(v); }
    CNTPacket& operator>>(std::int16_t& v) { return Get(v); }
    CNTPacket& operator>>(std::uint16_t& v) { return Get(v); }
    CNTPacket& operator>>(std::int32_t& v) { return Get(v); }
    CNTPacket& operator>>(std::uint32_t& v) { return Get(v); }
    CNTPacket& operator>>(std::int64_t& v) { return Get(v); }
    CNTPacket& operator>>(std::uint64_t& v) { return Get(v); }
    CNTPacket& operator>>(float& v) { return Get(v); }
    CNTPacket& operator>>(double& v) { return Get(v); }
    CNTPacket& operator>>(_SYSTEMTIME& v);

    /// A vector count or text length: 0 when fewer than 2 bytes are left, and a negative count is 0.
    std::uint16_t ReadTextLength();
    std::uint16_t ReadVectorCount();

private:
    template <class T>
    CNTPacket& Put(T v) {
        Write(&v, sizeof v);
        return *this;
    }
    // A short read fills the low bytes and leaves the others as they were.
    template <class T>
    CNTPacket& Get(T& v) {
        Read(&v, sizeof v);
        return *this;
    }
    void ReWindBuf();

    char m_pBuf[kNTPacketBufSize];
    std::uint16_t m_nBufSize = 0;
    std::uint16_t m_nBufPoint = 0;
    bool m_bOverflow = false;
};

CNTPacket& operator<<(CNTPacket& p, const char* text);
CNTPacket& operator<<(CNTPacket& p, const CString& text);
CNTPacket& operator>>(CNTPacket& p, CString& text);
CNTPacket& operator<<(CNTPacket& p, const COLEDateTime& date);
CNTPacket& operator>>(CNTPacket& p, COLEDateTime& date);

/// A record's wire form, described once: a specialisation holds
///     static constexpr auto kFields = std::make_tuple(&R::m_field, ...);   // in wire order
/// and the reader, the writer and both size counts walk that list.
template <class R>
struct NTWireFields;

template <class R>
concept NTDescribedRecord = requires {
    NTWireFields<R>::kFields;
};

template <class P>
struct NTMemberType;
template <class C, class M>
struct NTMemberType<M C::*> {
    using type = M;
};

template <class T>
struct NTWireTraits;

/// The fewest bytes one value of T takes on the wire (texts and vectors count their 2-byte length only).
/// A vector count read from the wire is bounded by it.
template <class T>
inline constexpr std::size_t kNTWireMinSize = NTWireTraits<T>::kMinSize;

template <NTDescribedRecord R>
struct NTWireTraits<R> {
    static constexpr std::size_t kMinSize = std::apply(
        [](auto... f) {
            return (std::size_t{0} + ... + kNTWireMinSize<typename NTMemberType<decltype(f)>::type>);
        },
        NTWireFields<R>::kFields);
};
template <class T>
requires(std::is_arithmetic_v<T>) struct NTWireTraits<T> {
    static constexpr std::size_t kMinSize = sizeof(T);
};
template <>
struct NTWireTraits<CString> {
    static constexpr std::size_t kMinSize = 2;
};
template <>
struct NTWireTraits<COLEDateTime> {
    static constexpr std::size_t kMinSize = 8;
};
template <class T, class A>
struct NTWireTraits<std::vector<T, A>> {
    static constexpr std::size_t kMinSize = 2;
};
template <class T, std::size_t N>
struct NTWireTraits<T[N]> {
    static constexpr std::size_t kMinSize = N * kNTWireMinSize<T>;
};

/// The bytes a value takes on the wire.
template <class T>
requires(std::is_arithmetic_v<T>) constexpr std::size_t NTWireSize(const T&) {
    return sizeof(T);
}
std::size_t NTWireSize(const CString& text);
std::size_t NTWireSize(const COLEDateTime& date);

/// Fixed arrays travel as their elements, one after the other, without a count.
template <class T, std::size_t N>
CNTPacket& operator<<(CNTPacket& p, const T (&values)[N]) {
    for (const T& v : values) p << v;
    return p;
}
template <class T, std::size_t N>
CNTPacket& operator>>(CNTPacket& p, T (&values)[N]) {
    for (T& v : values) p >> v;
    return p;
}

/// i16 count, then the elements.
template <class T, class A>
CNTPacket& operator<<(CNTPacket& p, const std::vector<T, A>& values) {
    // A count cut to 16 bits would leave elements the receiver reads as the next fields.
    if (values.size() > 0x7FFF) {
        p.SetOverflowed();
        return p;
    }
    p << static_cast<std::int16_t>(values.size());
    for (const T& v : values) p << v;
    return p;
}

/// Resizes the target to the count and reads each element in place. The count is bounded by the bytes
/// left (no element is made that the message cannot hold); elements without wire bytes are bounded only
/// by the 16-bit count itself.
template <class T, class A>
CNTPacket& operator>>(CNTPacket& p, std::vector<T, A>& values) {
    std::size_t count = p.ReadVectorCount();
    constexpr std::size_t kMin = NTWireTraits<T>::kMinSize;
    if constexpr (kMin > 0) count = std::min<std::size_t>(count, p.GetBytesLeft() / kMin);
    values.resize(count);
    for (T& v : values) p >> v;
    return p;
}

template <class T, std::size_t N>
std::size_t NTWireSize(const T (&values)[N]) {
    std::size_t n = 0;
    for (const T& v : values) n += NTWireSize(v);
    return n;
}
template <class T, class A>
std::size_t NTWireSize(const std::vector<T, A>& values) {
    std::size_t n = 2;
    for (const T& v : values) n += NTWireSize(v);
    return n;
}

template <NTDescribedRecord R>
CNTPacket& NTReadFields(CNTPacket& p, R& r) {
    std::apply([&](auto... f) { ((p >> (r.*f)), ...); }, NTWireFields<R>::kFields);
    return p;
}
template <NTDescribedRecord R>
CNTPacket& NTWriteFields(CNTPacket& p, const R& r) {
    std::apply([&](auto... f) { ((p << (r.*f)), ...); }, NTWireFields<R>::kFields);
    return p;
}
template <NTDescribedRecord R>
std::size_t NTWireSize(const R& r) {
    return std::apply([&](auto... f) { return (std::size_t{0} + ... + NTWireSize(r.*f)); },
                      NTWireFields<R>::kFields);
}

/// Every described record travels as its fields in wire order. A record with behaviour of its own on the
/// wire declares a plain overload, which is preferred.
template <NTDescribedRecord R>
CNTPacket& operator>>(CNTPacket& p, R& r) {
    return NTReadFields(p, r);
}
template <NTDescribedRecord R>
CNTPacket& operator<<(CNTPacket& p, const R& r) {
    return NTWriteFields(p, r);
}
