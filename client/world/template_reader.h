#pragma once

#include <bit>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "client/world/load_progress.h"
#include "platform/bounded_reader.h"

class CRecordCursor;

/// The bytes of a template file kept by a store after its load, for the texts its records view
/// (CTemplateReader::KeepBytes): the file's own buffer, or a copy of bytes the caller held.
class CTemplateBytes {
public:
    CTemplateBytes() = default;
    explicit CTemplateBytes(std::unique_ptr<platform::FileBytes> file);
    explicit CTemplateBytes(std::unique_ptr<uint8_t[]> copy) : m_pCopy(std::move(copy)) {}
    CTemplateBytes(CTemplateBytes&&) noexcept;
    CTemplateBytes& operator=(CTemplateBytes&&) noexcept;
    ~CTemplateBytes();

private:
    std::unique_ptr<platform::FileBytes> m_pFile;
    std::unique_ptr<uint8_t[]> m_pCopy;
};

/// One template file being read: the bounded reader over its bytes, the loading-progress accounting and
/// the one log line of a file that stops early. Every read is checked; after the first failure every
/// later read fails too, so a loader reads a record, tests the result once and stores the record only
/// when it was read whole. Records stored before a failure stay.
class CTemplateReader {
public:
    /// Strings read directly by a loader, and strings read through CScriptProp::ReadString: the buffer
    /// holds the text and its closing zero, so the longest text is one byte less.
    static constexpr size_t kShortString = 256;
    static constexpr size_t kLongString = 1024;

    /// Reads the whole file below the data folder. A file that cannot be read leaves the reader failed;
    /// Missing() tells it apart from a file that stops early.
    explicit CTemplateReader(std::string_view fileName);
    /// A file named by another data file: the name is confined to the data folder, and one that would
    /// leave it counts as missing.
    struct FromData {};
    CTemplateReader(std::string_view untrustedName, FromData);
    /// Reads bytes already in memory; name is what the log line calls them.
    CTemplateReader(std::span<const uint8_t> bytes, std::string_view name);
    /// Reports the progress not yet reported.
    ~CTemplateReader();
    CTemplateReader(const CTemplateReader&) = delete;
    CTemplateReader& operator=(const CTemplateReader&) = delete;

    bool Missing() const { return m_bMissing; }
    bool Ok() const { return !m_bMissing && m_Reader.Ok(); }
    const std::string& Name() const { return m_strName; }

    /// The int32 record count of a section; 0 or less gives 0. Nothing is allocated by it: records are
    /// read one by one, so a count beyond the file ends the load at the first record that does not fit,
    /// with the records before it kept.
    bool ReadCount(size_t& count);
    /// The int32 count of a list inside a record, which is allocated whole: it fails the file when its
    /// elements (each at least minElementBytes) cannot fit in the bytes left.
    bool ReadListCount(size_t& count, size_t minElementBytes);

    // Kept inline like the bounded reader's own reads: a record is tens of fields, and a call per field
    // costs more than the read.
    template <class T>
    [[gnu::always_inline]] bool Read(T& out) {
        return m_Reader.Read(out);
    }
    template <class T, size_t N>
    [[gnu::always_inline]] bool Read(T (&out)[N]) {
        for (T& value : out)
            if (!m_Reader.Read(value)) return false;
        return true;
    }
    /// Several numbers (or arrays of them) in a row, checked against the bytes left once instead of once
    /// each: a record's run of numbers between two strings. When the run does not fit, the fields are read
    /// one by one, so the reader fails at the same field and offset as single reads would.
    template <class... T>
    [[gnu::always_inline]] bool ReadFields(T&... out) {
        constexpr size_t kBytes = (sizeof(T) + ...);
        if (m_Reader.Left() < kBytes) return (Read(out) && ...);
        LoadRun(m_Reader.Current(), out...);
        return m_Reader.Skip(kBytes);
    }

    /// An int32 length and that many bytes, kept up to the first zero byte; a length of bufferSize or
    /// more, or a negative one, fails the file.
    bool ReadString(std::string& out, size_t bufferSize = kShortString) {
        std::string_view text;
        if (!ReadText(text, bufferSize)) return false;
        // A new record's field is built in one step; only a reused one keeps its buffer.
        if (out.capacity() >= text.size())
            out.assign(text);
        else
            out = std::string(text);
        return true;
    }

    /// The same text as a view into the file's bytes, valid while this reader lives.
    [[gnu::always_inline]] bool ReadText(std::string_view& out, size_t bufferSize = kShortString) {
        std::string_view bytes;
        if (!m_Reader.ReadStringView(bytes, bufferSize - 1)) return false;
        out = platform::BoundedReader::UpToNul(bytes);
        return true;
    }

    /// Hands the bytes this reader walks to a store whose records keep the views ReadText returns: after
    /// it, every text this reader has read or reads views bytes that live as long as the returned owner,
    /// not just as long as the reader. The file's own buffer changes hands without a copy; bytes the caller
    /// holds are copied once and read on from the copy. Empty for a missing file or a failed reader.
    CTemplateBytes KeepBytes();

    /// Adds the bytes read since the last report to the application's loaded-byte counter. Loaders call it
    /// after each record, which keeps the count exact and the redraw check once per record. Inline, with
    /// the sink looked up once per file: it is called once per record of every loader.
    [[gnu::always_inline]] void ReportProgress() {
        const size_t position = m_Reader.Position();
        if (position <= m_nReported) return;
        const size_t delta = position - m_nReported;
        if (m_pProgress && delta <= static_cast<size_t>(INT32_MAX)) {
            m_nReported = position;
            m_pProgress->AddLoadedBytes(static_cast<int32_t>(delta));
            return;
        }
        ReportProgressInSteps();
    }

    /// Ends the load: reports progress and, when the file was missing or stopped early, writes its one log
    /// line (with the number of records kept). True when the file was read whole.
    bool Finish(size_t recordsKept);

    platform::BoundedReader& Reader() { return m_Reader; }

    /// Moves past a record read whole through a CRecordCursor over this reader.
    void Consume(const CRecordCursor& cursor);

private:
    friend class CRecordCursor;
    // A report of more bytes than one call carries, or the first report of the file.
    void ReportProgressInSteps();
    template <class T>
    [[gnu::always_inline]] static void LoadField(const uint8_t*& at, T& out) {
        static_assert(std::is_arithmetic_v<T>, "fields are integer and floating-point numbers");
        out = platform::LoadLittleEndian<T>(at);
        at += sizeof(T);
    }
    template <class T, size_t N>
    [[gnu::always_inline]] static void LoadField(const uint8_t*& at, T (&out)[N]) {
        for (T& value : out) LoadField(at, value);
    }
    // N bytes in pieces of 16, 8, 4, 2 and 1: plain moves, where one copy of an odd size may become a
    // string instruction that takes longer to start than the copy takes.
    template <size_t N>
    [[gnu::always_inline]] static void CopyBytes(unsigned char* to, const uint8_t* from) {
        constexpr size_t kPiece = N >= 16 ? 16 : N >= 8 ? 8 : N >= 4 ? 4 : N >= 2 ? 2 : N;
        if constexpr (N > 0) {
            std::memcpy(to, from, kPiece);
            CopyBytes<N - kPiece>(to + kPiece, from + kPiece);
        }
    }
    // The fields lie in the record one right after the other, in the order given, with no gap between
    // them. The addresses are members of one record, so the compiler settles this when it inlines a run.
    template <class First, class... Rest>
    [[gnu::always_inline]] static bool Adjacent(const First& first, const Rest&... rest) {
        const unsigned char* next = reinterpret_cast<const unsigned char*>(&first) + sizeof(First);
        return (... &&
                (reinterpret_cast<const unsigned char*>(&rest) == next && (next += sizeof(Rest), true)));
    }
    // A run of numbers from the file's bytes at `at`, which hold at least the run. The file is little-endian:
    // on a little-endian machine a run the record lays out as the file does is the file's bytes as they
    // are, one copy instead of a load and a store per field (records of thousands run to tens of fields).
    template <class First, class... Rest>
    [[gnu::always_inline]] static void LoadRun(const uint8_t* at, First& first, Rest&... rest) {
        static_assert(std::is_arithmetic_v<std::remove_all_extents_t<First>> &&
                          (std::is_arithmetic_v<std::remove_all_extents_t<Rest>> && ...),
                      "fields are integer and floating-point numbers, or arrays of them");
        if constexpr (std::endian::native == std::endian::little) {
            if (Adjacent(first, rest...)) {
                CopyBytes<(sizeof(First) + ... + sizeof(Rest))>(reinterpret_cast<unsigned char*>(&first), at);
                return;
            }
        }
        LoadField(at, first);
        (LoadField(at, rest), ...);
    }

    // Returns the file buffer to the pool of this thread.
    struct FileReturn {
        void operator()(platform::FileBytes* file) const;
    };
    // Taken from a per-thread pool, so a load of many files reads each into a buffer already grown by an
    // earlier one instead of a fresh allocation (and fresh pages) per file.
    std::unique_ptr<platform::FileBytes, FileReturn> m_pFile;
    // The sink, looked up at the file's first report: sinks are installed around whole loads, never during
    // one file's, and a file that reads no byte needs none.
    CLoadProgress* m_pProgress;
    platform::BoundedReader m_Reader;
    std::string m_strName;
    size_t m_nReported = 0;
    std::string m_strError;
    bool m_bMissing = false;
    bool m_bFinished = false;
    /// A count below zero was met and logged; one line a file.
    bool m_bCountRefused = false;
};

/// A record read from a cursor of its own over a reader's bytes: the same reads as CTemplateReader's, with
/// the position kept in a local instead of the reader (so the stores into the record do not make every read
/// load it again) and no failure recorded. A loader tries a record through the cursor, and on success moves
/// the reader past it (CTemplateReader::Consume); a record that does not read whole is read again through
/// the reader, which then fails at the same field and offset as it always did.
class CRecordCursor {
public:
    explicit CRecordCursor(CTemplateReader& reader)
        : m_pBegin(reader.Reader().Current()), m_pAt(m_pBegin), m_pEnd(m_pBegin + reader.Reader().Left()) {}

    template <class T>
    [[gnu::always_inline]] bool Read(T& out) {
        return ReadFields(out);
    }
    template <class... T>
    [[gnu::always_inline]] bool ReadFields(T&... out) {
        constexpr size_t kBytes = (sizeof(T) + ...);
        if (static_cast<size_t>(m_pEnd - m_pAt) < kBytes) return false;
        CTemplateReader::LoadRun(m_pAt, out...);
        m_pAt += kBytes;
        return true;
    }
    /// CTemplateReader::ReadText's rules: a length below bufferSize, bytes for it, the text up to its zero.
    [[gnu::always_inline]] bool ReadText(std::string_view& out,
                                         size_t bufferSize = CTemplateReader::kShortString) {
        const auto left = static_cast<size_t>(m_pEnd - m_pAt);
        if (left < sizeof(int32_t)) return false;
        const auto n = static_cast<size_t>(platform::LoadLittleEndian<uint32_t>(m_pAt));
        if (n >= bufferSize || n > INT32_MAX || n > left - sizeof(int32_t)) return false;
        out = platform::BoundedReader::UpToNul({reinterpret_cast<const char*>(m_pAt + sizeof(int32_t)), n});
        m_pAt += sizeof(int32_t) + n;
        return true;
    }
    size_t Used() const { return static_cast<size_t>(m_pAt - m_pBegin); }

private:
    const uint8_t* m_pBegin;
    const uint8_t* m_pAt;
    const uint8_t* m_pEnd;
};

inline void CTemplateReader::Consume(const CRecordCursor& cursor) {
    m_Reader.Skip(cursor.Used());
}
