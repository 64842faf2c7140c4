#pragma once

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {

/// The value stored little-endian at p.
template <class T>
[[gnu::always_inline]] inline T LoadLittleEndian(const uint8_t* p) {
    T value;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&value, p, sizeof(T));
    } else {
        uint8_t swapped[sizeof(T)];
        for (size_t i = 0; i < sizeof(T); ++i) swapped[i] = p[sizeof(T) - 1 - i];
        std::memcpy(&value, swapped, sizeof(T));
    }
    return value;
}

/// A run of count fixed-size elements taken whole from a reader (BoundedReader::TakeBlock). Its size was
/// checked when it was taken, so a loader walking it element by element reads without a check per field.
class BoundedBlock {
public:
    BoundedBlock() = default;
    BoundedBlock(const uint8_t* data, size_t count, size_t elementSize)
        : m_data(data), m_count(count), m_elementSize(elementSize) {}
    size_t Count() const { return m_count; }
    /// The field at byteOffset within element index (index < Count(), the field inside the element).
    template <class T>
    [[gnu::always_inline]] T At(size_t index, size_t byteOffset = 0) const {
        assert(index < m_count && byteOffset + sizeof(T) <= m_elementSize);
        return LoadLittleEndian<T>(m_data + index * m_elementSize + byteOffset);
    }

private:
    const uint8_t* m_data = nullptr;
    size_t m_count = 0;
    size_t m_elementSize = 0;
};

/// Why a read failed. Every loader of a binary data file reports one of these (with the offset) and fails
/// its load; nothing is read, allocated or written past the bytes the reader holds.
enum class ReadError : uint8_t {
    None = 0,
    Truncated,       // the field needs more bytes than are left
    NegativeLength,  // a signed length or count prefix below zero
    TooLong,         // a length or count above the caller's maximum or capacity
    Overflow,        // count x element size does not fit in size_t
    BadData,         // the caller rejected what it read (a wrong magic, an impossible value)
};

const char* ReadErrorName(ReadError error);

/// The first failure of a reader.
struct ReadFailure {
    ReadError error = ReadError::None;
    size_t offset = 0;    // from the start of the outermost buffer, where the failed field begins
    uint64_t wanted = 0;  // bytes, length or count the field asked for
    size_t left = 0;      // bytes that were left at that point
};

/// Little-endian reader over a span of bytes it does not own.
///
/// Error style: every read returns bool. On success the value is stored and the position advances; on
/// failure the output is left untouched, the position does not move, and the reader records the first
/// failure (kind, offset, what was wanted, what was left) and stays failed: every later read fails too.
/// A loader can therefore read a run of fields and test `Ok()` once, as long as it does not act on a value
/// before checking. Lengths and counts are checked against the bytes left and the caller's limit before
/// anything is allocated or copied.
class BoundedReader {
public:
    BoundedReader() = default;
    BoundedReader(const void* data, size_t size)
        : m_begin(static_cast<const uint8_t*>(data)),
          m_cur(m_begin),
          m_end(m_begin + (data ? size : 0)),
          m_size(data ? size : 0) {}
    explicit BoundedReader(std::span<const uint8_t> bytes) : BoundedReader(bytes.data(), bytes.size()) {}
    explicit BoundedReader(std::string_view bytes) : BoundedReader(bytes.data(), bytes.size()) {}

    size_t Position() const { return static_cast<size_t>(m_cur - m_begin); }
    size_t Size() const { return m_size; }
    /// Bytes left to read; 0 once the reader has failed.
    size_t Left() const { return static_cast<size_t>(m_end - m_cur); }
    bool AtEnd() const { return m_cur == m_end; }
    const uint8_t* Current() const { return m_cur; }

    bool Ok() const { return m_failure.error == ReadError::None; }
    bool Failed() const { return !Ok(); }
    const ReadFailure& Failure() const { return m_failure; }
    /// One line for the load's log: "truncated at offset 12: wanted 4, 2 left".
    std::string Describe() const;

    /// Marks the reader failed at the current position (the caller's own check of what it read).
    bool Fail(ReadError error = ReadError::BadData, uint64_t wanted = 0);

    // Kept inline: loaders read tens of thousands of fields in a row, and a call per field costs more
    // than the read itself.
    template <class T>
    [[gnu::always_inline]] bool Read(T& out) {
        static_assert(std::is_arithmetic_v<T>, "Read takes integer and floating-point fields");
        if (Left() < sizeof(T)) return Short(sizeof(T));
        out = LoadLittleEndian<T>(m_cur);
        m_cur += sizeof(T);
        return true;
    }
    [[gnu::always_inline]] bool ReadU8(uint8_t& out) { return Read(out); }
    [[gnu::always_inline]] bool ReadI8(int8_t& out) { return Read(out); }
    [[gnu::always_inline]] bool ReadU16(uint16_t& out) { return Read(out); }
    [[gnu::always_inline]] bool ReadI16(int16_t& out) { return Read(out); }
    [[gnu::always_inline]] bool ReadU32(uint32_t& out) { return Read(out); }
    [[gnu::always_inline]] bool ReadI32(int32_t& out) { return Read(out); }
    [[gnu::always_inline]] bool ReadU64(uint64_t& out) { return Read(out); }
    [[gnu::always_inline]] bool ReadI64(int64_t& out) { return Read(out); }
    [[gnu::always_inline]] bool ReadF32(float& out) { return Read(out); }
    [[gnu::always_inline]] bool ReadF64(double& out) { return Read(out); }
    bool ReadBool8(bool& out) {
        uint8_t v;
        if (!Read(v)) return false;
        out = v != 0;
        return true;
    }

    bool ReadBytes(void* dst, size_t n) {
        if (Left() < n || Failed()) return Short(n);
        if (n) std::memcpy(dst, m_cur, n);
        m_cur += n;
        return true;
    }

    /// The next n bytes as a view into the buffer (valid as long as the buffer is).
    bool ReadView(std::string_view& out, size_t n) {
        if (Left() < n || Failed()) return Short(n);
        out = std::string_view(reinterpret_cast<const char*>(m_cur), n);
        m_cur += n;
        return true;
    }

    /// Compares the next bytes with a magic text; a mismatch fails with BadData.
    bool Expect(std::string_view magic);

    /// int32 length, then that many bytes; the length must lie in 0..maxLength. Bytes are kept as they are
    /// (a NUL inside stays; see UpToNul).
    bool ReadString(std::string& out, size_t maxLength) {
        size_t n = 0;
        if (!ReadLength(n, maxLength)) return false;
        out.assign(reinterpret_cast<const char*>(m_cur + sizeof(int32_t)), n);
        m_cur += sizeof(int32_t) + n;
        return true;
    }
    [[gnu::always_inline]] bool ReadStringView(std::string_view& out, size_t maxLength) {
        // The common case in three tests: a length that fits its limit and the bytes left. A length with
        // the sign bit set is above any limit here; the checks in order below tell the failures apart.
        if (Left() >= sizeof(int32_t)) [[likely]] {
            const auto n = static_cast<size_t>(LoadLittleEndian<uint32_t>(m_cur));
            if (n <= std::min<size_t>(maxLength, INT32_MAX) && n <= Left() - sizeof(int32_t)) [[likely]] {
                out = std::string_view(reinterpret_cast<const char*>(m_cur + sizeof(int32_t)), n);
                m_cur += sizeof(int32_t) + n;
                return true;
            }
        }
        size_t n = 0;
        if (!ReadLength(n, maxLength)) return false;
        out = std::string_view(reinterpret_cast<const char*>(m_cur + sizeof(int32_t)), n);
        m_cur += sizeof(int32_t) + n;
        return true;
    }
    /// int32 length, then that many bytes into a fixed char array that keeps room for the closing NUL:
    /// the length must be below capacity. The array is NUL-terminated on success.
    bool ReadString(char* dst, size_t capacity);
    template <size_t N>
    bool ReadString(char (&dst)[N]) {
        return ReadString(dst, N);
    }

    /// A fixed-size text field of n bytes; the text is what comes before the first NUL.
    bool ReadFixedString(std::string& out, size_t n);
    /// A fixed-size char field of exactly N bytes, copied as it is.
    template <size_t N>
    bool ReadChars(char (&dst)[N]) {
        return ReadBytes(dst, N);
    }

    /// int32 count of elements that take at least elementSize bytes each: fails when negative, above
    /// capacity, or when count x elementSize is more than the bytes left.
    bool ReadCount(size_t& count, size_t elementSize, size_t capacity);
    /// The same checks for a count read some other way (a u16 field, width x height).
    bool CheckCount(uint64_t count, size_t elementSize, size_t capacity) {
        return CheckCountAfter(count, elementSize, capacity, 0);
    }

    /// count arithmetic values into a vector; checked before the vector grows.
    template <class T>
    bool ReadArray(std::vector<T>& out, size_t count, size_t capacity = SIZE_MAX) {
        static_assert(std::is_arithmetic_v<T>, "ReadArray takes integer and floating-point elements");
        if (!CheckCount(count, sizeof(T), capacity)) return false;
        out.resize(count);
        CopyArray(out.data(), count);
        return true;
    }
    template <class T>
    bool ReadArray(T* dst, size_t count) {
        static_assert(std::is_arithmetic_v<T>, "ReadArray takes integer and floating-point elements");
        if (!CheckCount(count, sizeof(T), SIZE_MAX)) return false;
        CopyArray(dst, count);
        return true;
    }

    bool Skip(size_t n) {
        if (Left() < n || Failed()) return Short(n);
        m_cur += n;
        return true;
    }
    /// Moves to an absolute position within this reader (0..Size()).
    bool Seek(size_t position);

    /// The next count x elementSize bytes as a block of elements; this reader moves past them.
    bool TakeBlock(size_t count, size_t elementSize, BoundedBlock& out) {
        if (!CheckCount(count, elementSize, SIZE_MAX)) return false;
        out = BoundedBlock(m_cur, count, elementSize);
        m_cur += count * elementSize;
        return true;
    }

    /// The next n bytes as a reader of their own; this reader moves past them. Failures inside the
    /// sub-reader report offsets from the start of the outermost buffer.
    bool Sub(size_t n, BoundedReader& out);

    /// The text before the first NUL. Short texts inline, a word or a vector at a time: loaders cut thousands
    /// of short texts a file, where a call to the library's search costs more than the scan. A text of 32
    /// bytes or more goes to the library's search, which is faster there than an inline loop. A short text
    /// is checked as two overlapping words: the bytes they share were found non-zero by the first, so the
    /// first zero of the second is the text's.
    [[gnu::always_inline]] static std::string_view UpToNul(std::string_view text) {
        const char* const p = text.data();
        const size_t n = text.size();
        if constexpr (std::endian::native == std::endian::little) {
            if (n >= 32) {
                const void* const zero = std::memchr(p, '\0', n);
                return zero ? std::string_view(p, static_cast<size_t>(static_cast<const char*>(zero) - p))
                            : text;
            }
            if (n >= 16) {
#if defined(__SSE2__)
                if (const unsigned zero = ZeroBytes16(p)) return {p, Lowest(zero)};
                if (const unsigned zero = ZeroBytes16(p + n - 16)) return {p, n - 16 + Lowest(zero)};
#else
                size_t i = 0;
                for (; i + 8 <= n; i += 8)
                    if (const uint64_t zero = ZeroBytes<uint64_t>(p + i)) return {p, i + Lowest(zero) / 8};
                if (i < n) {
                    if (const uint64_t zero = ZeroBytes<uint64_t>(p + n - 8))
                        return {p, n - 8 + Lowest(zero) / 8};
                }
#endif
                return text;
            }
            if (n >= 8) return UpToNulOfTwo<uint64_t>(p, n);
            if (n >= 4) return UpToNulOfTwo<uint32_t>(p, n);
            for (size_t i = 0; i < n; ++i)
                if (p[i] == '\0') return {p, i};
            return text;
        } else {
            return text.substr(0, text.find('\0'));
        }
    }

private:
    // The high bit of each byte of the word at p that is zero, exact up to the first one (a borrow can only
    // flag bytes above a zero byte, never below it).
    template <class Word>
    [[gnu::always_inline]] static Word ZeroBytes(const char* p) {
        constexpr Word kOnes = static_cast<Word>(0x0101010101010101ull);
        Word word;
        std::memcpy(&word, p, sizeof word);
        return static_cast<Word>((word - kOnes) & ~word & (kOnes << 7));
    }
#if defined(__SSE2__)
    // One bit for each of the 16 bytes at p that is zero.
    [[gnu::always_inline]] static unsigned ZeroBytes16(const char* p) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_setzero_si128())));
    }
#endif
    template <class Bits>
    [[gnu::always_inline]] static size_t Lowest(Bits bits) {
        return static_cast<size_t>(std::countr_zero(bits));
    }
    // A text of sizeof(Word) to 2 x sizeof(Word) bytes.
    template <class Word>
    [[gnu::always_inline]] static std::string_view UpToNulOfTwo(const char* p, size_t n) {
        if (const Word zero = ZeroBytes<Word>(p)) return {p, Lowest(zero) / 8};
        if (const Word zero = ZeroBytes<Word>(p + n - sizeof(Word)))
            return {p, n - sizeof(Word) + Lowest(zero) / 8};
        return {p, n};
    }
    template <class T>
    void CopyArray(T* dst, size_t count) {
        if constexpr (std::endian::native == std::endian::little || sizeof(T) == 1) {
            if (count) std::memcpy(dst, m_cur, count * sizeof(T));
        } else {
            for (size_t i = 0; i < count; ++i) dst[i] = LoadLittleEndian<T>(m_cur + i * sizeof(T));
        }
        m_cur += count * sizeof(T);
    }
    // Reads an int32 length prefix without consuming it; the caller moves past prefix and body together,
    // so a refused string leaves the position at its prefix.
    bool ReadLength(size_t& length, size_t maxLength) {
        if (Left() < sizeof(int32_t)) return Short(sizeof(int32_t));
        const auto prefix = LoadLittleEndian<int32_t>(m_cur);
        if (prefix < 0) return Fail(ReadError::NegativeLength, static_cast<uint32_t>(prefix));
        const auto n = static_cast<size_t>(prefix);
        if (n > maxLength) return Fail(ReadError::TooLong, n);
        if (n > Left() - sizeof(int32_t)) return Short(sizeof(int32_t) + uint64_t{n});
        length = n;
        return true;
    }
    // prefixBytes: a count prefix still in front of the elements, not yet consumed.
    bool CheckCountAfter(uint64_t count, size_t elementSize, size_t capacity, size_t prefixBytes) {
        if (Failed()) return false;
        if (count > capacity) return Fail(ReadError::TooLong, count);
        uint64_t bytes;
        if (__builtin_mul_overflow(count, uint64_t{elementSize}, &bytes) || bytes > SIZE_MAX)
            return Fail(ReadError::Overflow, count);
        if (bytes > Left() - prefixBytes) return Short(prefixBytes + bytes);
        return true;
    }
    bool Short(uint64_t wanted) {
        return Fail(ReadError::Truncated, wanted);
    }

    const uint8_t* m_begin = nullptr;
    const uint8_t* m_cur = nullptr;
    // Set to m_cur on failure, so the fast path of every read needs only the bounds test.
    const uint8_t* m_end = nullptr;
    size_t m_size = 0;
    size_t m_origin = 0;  // offset of m_begin in the outermost buffer
    ReadFailure m_failure;
};

/// A whole file read into memory, to be walked with a BoundedReader.
class FileBytes {
public:
    /// Larger files are refused rather than read: no data file of the game comes near it.
    static constexpr size_t kDefaultMaxBytes = size_t{1} << 30;

    bool Load(const std::filesystem::path& path, size_t maxBytes = kDefaultMaxBytes);
    BoundedReader Reader() const { return BoundedReader(m_pData.get(), m_nSize); }
    std::span<const uint8_t> Bytes() const { return {m_pData.get(), m_nSize}; }
    /// The bytes the buffer holds without growing; a later Load of a file that fits reuses it.
    size_t Capacity() const { return m_nCapacity; }
    /// Why the last Load failed ("cannot open ...: No such file or directory"); empty after success.
    const std::string& Error() const { return m_error; }

private:
    // Left uninitialised: read() fills every byte that counts, so clearing it first would only double the
    // memory traffic of a load.
    std::unique_ptr<uint8_t[]> m_pData;
    size_t m_nSize = 0;
    size_t m_nCapacity = 0;
    std::string m_error;
};

}  // namespace platform
