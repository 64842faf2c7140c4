/*
 * Decodes fixed-size and length-prefixed fields from a byte buffer, and loads whole files into
 * memory to be decoded that way. FileBytes::Load fills the buffer and readers walk it in place, so
 * a reader or view must not be used after a later Load on the same object. The reads check their
 * bounds before they move the position; a refusal is recorded by Fail, and Describe turns that
 * record into a log line.
 */
#include "platform/bounded_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/unique_fd.h"

namespace platform {

const char* ReadErrorName(ReadError error) {
    switch (error) {
        case ReadError::None:
            return "no error";
        case ReadError::Truncated:
            return "truncated";
        case ReadError::NegativeLength:
            return "negative length";
        case ReadError::TooLong:
            return "length above limit";
        case ReadError::Overflow:
            return "size overflow";
        case ReadError::BadData:
            return "bad data";
    }
    return "unknown error";
}

std::string BoundedReader::Describe() const {
    if (Ok()) return "no error";
    char line[160];
    std::snprintf(line, sizeof line, "%s at offset %zu: wanted %llu, %zu left",
                  ReadErrorName(m_failure.error), m_failure.offset,
                  static_cast<unsigned long long>(m_failure.wanted), m_failure.left);
    return line;
}

bool BoundedReader::Fail(ReadError error, uint64_t wanted) {
    if (Failed()) return false;
    // None would leave Ok() true after a failure, so it is recorded as BadData.
    m_failure.error = error == ReadError::None ? ReadError::BadData : error;
    m_failure.offset = m_origin + Position();
    m_failure.wanted = wanted;
    m_failure.left = Left();
    // Comes after Left() is recorded, because it makes Left() 0.
    m_end = m_cur;
    return false;
}

bool BoundedReader::Expect(std::string_view magic) {
    // For an empty magic the size test is 0 < 0 even after a failure, so Failed() is tested as
    // well.
    if (Left() < magic.size() || Failed()) return Short(magic.size());
    if (!magic.empty() && std::memcmp(m_cur, magic.data(), magic.size()) != 0)
        return Fail(ReadError::BadData, magic.size());
    m_cur += magic.size();
    return true;
}

bool BoundedReader::ReadString(char* dst, size_t capacity) {
    // With capacity 0, capacity - 1 would wrap to SIZE_MAX and the closing NUL would land outside
    // dst.
    if (capacity == 0) return Fail(ReadError::TooLong, 0);
    size_t n = 0;
    if (!ReadLength(n, capacity - 1)) return false;
    if (n) std::memcpy(dst, m_cur + sizeof(int32_t), n);
    dst[n] = '\0';
    m_cur += sizeof(int32_t) + n;
    return true;
}

// Moves past all n bytes even when the text ends early: "abc" in an 8-byte field still advances by
// 8.
bool BoundedReader::ReadFixedString(std::string& out, size_t n) {
    std::string_view field;
    if (!ReadView(field, n)) return false;
    out.assign(UpToNul(field));
    return true;
}

bool BoundedReader::ReadCount(size_t& count, size_t elementSize, size_t capacity) {
    if (Left() < sizeof(int32_t)) return Short(sizeof(int32_t));
    const auto prefix = LoadLittleEndian<int32_t>(m_cur);
    if (prefix < 0) return Fail(ReadError::NegativeLength, static_cast<uint32_t>(prefix));
    // With 20 bytes left, a count of 5 and 4-byte elements, only 16 bytes follow the prefix, so
    // this fails as truncated, wanting 24.
    if (!CheckCountAfter(static_cast<uint64_t>(prefix), elementSize, capacity, sizeof(int32_t))) return false;
    m_cur += sizeof(int32_t);
    count = static_cast<size_t>(prefix);
    return true;
}

bool BoundedReader::Seek(size_t position) {
    if (Failed()) return false;
    // A target past the end wants the bytes up to it from where the reader stands.
    if (position > m_size) return Short(position - Position());
    m_cur = m_begin + position;
    return true;
}

bool BoundedReader::Sub(size_t n, BoundedReader& out) {
    if (Left() < n || Failed()) return Short(n);
    out = BoundedReader(m_cur, n);
    // Must precede the advance below: with origin 100 and position 12, the sub-reader's offset 3
    // is reported as 115.
    out.m_origin = m_origin + Position();
    m_cur += n;
    return true;
}

bool FileBytes::Load(const std::filesystem::path& path, size_t maxBytes) {
    m_nSize = 0;
    m_error.clear();
    auto fail = [&](const char* what, int err) {
        m_nSize = 0;
        m_error = std::string(what) + " " + path.string();
        if (err) m_error += std::string(": ") + std::strerror(err);
        return false;
    };
    const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd) return fail("cannot open", errno);
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0) return fail("cannot stat", errno);
    if (!S_ISREG(st.st_mode)) return fail("not a regular file:", 0);
    if (static_cast<uint64_t>(st.st_size) > maxBytes) return fail("file too large:", 0);
    const auto size = static_cast<size_t>(st.st_size);
    if (size > m_nCapacity) {
        // Frees the old buffer before allocating; with the capacity zeroed too, the object stays
        // consistent if new throws.
        m_pData.reset();
        m_nCapacity = 0;
        m_pData.reset(new uint8_t[size]);
        m_nCapacity = size;
    }
    size_t done = 0;
    // One read() may return fewer bytes than asked for, so it repeats until size is reached.
    while (done < size) {
        const ssize_t got = ::read(fd.Get(), m_pData.get() + done, size - done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return fail("cannot read", errno);
        if (got == 0) break;  // the file shrank while being read: keep what is there
        done += static_cast<size_t>(got);
    }
    m_nSize = done;
    return true;
}

}  // namespace platform
