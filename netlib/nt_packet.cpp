#include "netlib/nt_packet.h"

#include <cstring>

#include "netlib/cstring.h"
#include "netlib/ole_date_time.h"

CNTPacket::CNTPacket() {
    InitPacket();
}

CNTPacket::CNTPacket(char) {
    InitPacket();
}

CNTPacket::CNTPacket(const CNTPacket& other)
    : m_nBufSize(other.m_nBufSize), m_nBufPoint(other.m_nBufPoint), m_bOverflow(other.m_bOverflow) {
    // Only the valid bytes move: received messages are copied into queues and pending replies by value.
    std::memcpy(m_pBuf, other.m_pBuf, m_nBufSize);
}

CNTPacket& CNTPacket::operator=(const CNTPacket& other) {
    if (this == &other) return *this;
    m_nBufSize = other.m_nBufSize;
    m_nBufPoint = other.m_nBufPoint;
    m_bOverflow = other.m_bOverflow;
    std::memcpy(m_pBuf, other.m_pBuf, m_nBufSize);
    return *this;
}

void CNTPacket::InitBuf() {
    std::memset(m_pBuf, 0, sizeof m_pBuf);
}

void CNTPacket::ReWindBuf() {
    m_nBufSize = 0;
    m_nBufPoint = 0;
    m_bOverflow = false;
}

void CNTPacket::InitPacket() {
    ReWindBuf();
    InitBuf();
}

std::uint16_t CNTPacket::ReadTextLength() {
    std::uint16_t n = 0;
    if (Read(&n, sizeof n) != sizeof n) return 0;
    return n;
}

std::uint16_t CNTPacket::ReadVectorCount() {
    std::int16_t n = 0;
    if (Read(&n, sizeof n) != sizeof n || n < 0) return 0;
    return static_cast<std::uint16_t>(n);
}

void CNTPacket::WriteString(const char* text) {
    const std::size_t length = text ? std::strlen(text) : 0;
    // A length cut to 16 bits would send a different text; such a text cannot fit a message anyway.
    if (length > 0xFFFF) {
        m_bOverflow = true;
        return;
    }
    const std::uint16_t n = static_cast<std::uint16_t>(length);
    *this << n;
    if (n != 0) Write(text, n);
}

void CNTPacket::ReadString(CString& out) {
    const std::uint16_t n = ReadTextLength();
    if (n == 0) return;
    // Sized by what the message still holds, never by the length alone.
    const std::uint16_t m = std::min(n, GetBytesLeft());
    char* bytes = out.GetBufferSetLength(m);
    Read(bytes, m);
}

CNTPacket& CNTPacket::operator+=(const CNTPacket& other) {
    // Both the sum of sizes and the landing place are checked: the position may lie past the size.
    if (m_nBufSize + other.m_nBufSize < kNTPacketBufSize &&
        m_nBufPoint + other.m_nBufSize < kNTPacketBufSize) {
        std::memcpy(m_pBuf + m_nBufPoint, other.m_pBuf, other.m_nBufSize);
        m_nBufSize = static_cast<std::uint16_t>(m_nBufSize + other.m_nBufSize);
        m_nBufPoint = m_nBufSize;
    }
    return *this;
}

CNTPacket& CNTPacket::operator<<(bool v) {
    const unsigned char b = v ? 1 : 0;
    Write(&b, 1);
    return *this;
}

CNTPacket& CNTPacket::operator>>(bool& v) {
    // Any non-zero byte is true; the byte is never stored into the bool as it stands.
    unsigned char b = v ? 1 : 0;
    Read(&b, 1);
    v = b != 0;
    return *this;
}

CNTPacket& operator<<(CNTPacket& p, const char* text) {
    p.WriteString(text);
    return p;
}

CNTPacket& operator<<(CNTPacket& p, const CString& text) {
    p.WriteString(text);
    return p;
}

CNTPacket& operator>>(CNTPacket& p, CString& text) {
    p.ReadString(text);
    return p;
}

std::size_t NTWireSize(const CString& text) {
    return 2 + std::strlen(text);
}

std::size_t NTWireSize(const COLEDateTime&) {
    return 8;
}

CNTPacket& operator<<(CNTPacket& p, const COLEDateTime& date) {
    return p << static_cast<double>(date);
}

CNTPacket& operator>>(CNTPacket& p, COLEDateTime& date) {
    // A short read keeps the bytes it did not reach, as every extraction does; the value becomes a date.
    double value = static_cast<double>(date);
    if (p.Read(&value, sizeof value) != 0) date = value;
    return p;
}

CNTPacket& CNTPacket::operator<<(const _SYSTEMTIME& v) {
    Write(&v, sizeof v);
    return *this;
}

CNTPacket& CNTPacket::operator>>(_SYSTEMTIME& v) {
    Read(&v, sizeof v);
    return *this;
}
