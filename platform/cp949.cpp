/*
 * Measures, cuts and converts CP949 text. The position helpers step by CharLength, and since a
 * trail byte can look like a lead byte, finding a boundary means walking from the front, at a cost
 * that grows with the position. ToUtf8 and FromUtf8 each hold a per-thread Converter, whose Run
 * drives iconv and hands refused bytes to a skip function that writes the replacement and says how
 * far to step. Where iconv cannot open the conversion, both fall back to loops that keep only
 * ASCII.
 */
#include "platform/cp949.h"

#include <iconv.h>
#include <cerrno>

namespace platform::cp949 {

std::size_t CharLength(std::string_view text, std::size_t pos) {
    if (pos >= text.size()) return 0;
    if (IsLeadByte(text[pos]) && pos + 1 < text.size()) return 2;
    return 1;
}

std::size_t NextChar(std::string_view text, std::size_t pos) {
    if (pos >= text.size()) return text.size();
    return pos + CharLength(text, pos);
}

std::size_t PrevChar(std::string_view text, std::size_t pos) {
    if (pos > text.size()) pos = text.size();
    std::size_t start = 0;
    std::size_t prev = 0;
    // For the bytes B0 A1 41 and pos 3, start goes 0, 2, 3 and prev ends at 2; for pos 1 the first
    // step already passes it and the result is 0.
    while (start < pos) {
        prev = start;
        start += CharLength(text, start);
    }
    return prev;
}

bool IsCharBoundary(std::string_view text, std::size_t pos) {
    if (pos >= text.size()) return pos == text.size();
    // The walk either lands on pos or jumps over it: in B0 A1, pos 1 is passed on the way from 0
    // to 2.
    std::size_t at = 0;
    while (at < pos) at += CharLength(text, at);
    return at == pos;
}

std::size_t FitLength(std::string_view text, std::size_t maxBytes) {
    const std::size_t limit = maxBytes < text.size() ? maxBytes : text.size();
    std::size_t at = 0;
    while (at < limit) {
        // A lead byte as the last byte of the text is a character whose trail byte is missing.
        if (IsLeadByte(text[at]) && at + 1 >= text.size()) break;
        const std::size_t next = at + CharLength(text, at);
        // With one ASCII byte, two double-byte characters and a limit of 4, at goes 0, 1, 3; the
        // next end would be 5, so 3 is returned.
        if (next > limit) break;
        at = next;
    }
    return at;
}

std::string_view Truncate(std::string_view text, std::size_t maxBytes) {
    return text.substr(0, FitLength(text, maxBytes));
}

std::size_t CharCount(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t at = 0; at < text.size(); at += CharLength(text, at)) ++count;
    return count;
}

namespace {

// iconv descriptors carry shift state, so each thread keeps its own pair.
class Converter {
public:
    Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~Converter() {
        if (Valid()) iconv_close(m_cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // iconv_open reports failure as -1 rather than null, and that value must not reach iconv or
    // iconv_close.
    bool Valid() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    // Converts text, calling skip(text, pos) at every position iconv refuses; skip appends the
    // replacement and returns the number of bytes (at least 1) to step over.
    template <class Skip>
    std::string Run(std::string_view text, Skip skip) {
        std::string out;
        out.reserve(text.size() + text.size() / 2 + 8);
        std::size_t pos = 0;
        char buffer[1024];
        // Returns the descriptor to its initial shift state, as the same converter served earlier
        // strings of this thread.
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        while (pos < text.size()) {
            char* in = const_cast<char*>(text.data()) + pos;
            std::size_t inLeft = text.size() - pos;
            char* outPtr = buffer;
            std::size_t outLeft = sizeof(buffer);
            const std::size_t result = iconv(m_cd, &in, &inLeft, &outPtr, &outLeft);
            // Saved at once, because the append below may allocate and change errno.
            const int error = errno;
            out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
            // iconv moves its input pointer past what it converted, so on an error this is the
            // position of the refused byte.
            pos = text.size() - inLeft;
            if (result != static_cast<std::size_t>(-1)) break;
            // The output buffer was full. Its content is already appended, so conversion resumes
            // at pos with the shift state kept.
            if (error == E2BIG) continue;
            // The input here is invalid or cut short at the end; a skip of 0 bytes would repeat
            // this step forever.
            pos += skip(text, pos, out);
            iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        }
        return out;
    }

private:
    iconv_t m_cd;
};

constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";

// Length of the well-formed UTF-8 sequence at pos, 0 when the bytes there are not one.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t pos) {
    // pos must lie inside the text, since the first byte is read unchecked.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char first = byte(pos);
    std::size_t length;
    // Bounds for the second byte only; some first bytes narrow them, while later bytes take the
    // full 80 to BF.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (first < 0x80) return 1;
    if (first >= 0xC2 && first <= 0xDF) {
        length = 2;
    } else if (first >= 0xE0 && first <= 0xEF) {
        length = 3;
        if (first == 0xE0) low = 0xA0;   // overlong
        if (first == 0xED) high = 0x9F;  // surrogates
    } else if (first >= 0xF0 && first <= 0xF4) {
        length = 4;
        if (first == 0xF0) low = 0x90;   // overlong
        if (first == 0xF4) high = 0x8F;  // above U+10FFFF
    } else {
        return 0;
    }
    if (text.size() - pos < length) return 0;
    if (byte(pos + 1) < low || byte(pos + 1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(pos + i) < 0x80 || byte(pos + i) > 0xBF) return 0;
    }
    return length;
}

std::size_t SkipCp949(std::string_view text, std::size_t pos, std::string& out) {
    out += kReplacementUtf8;
    return CharLength(text, pos);
}

std::size_t SkipUtf8(std::string_view text, std::size_t pos, std::string& out) {
    out += '?';
    // A whole character missing from the code page costs one '?', but a three-byte sequence cut
    // after two bytes gives two.
    const std::size_t length = Utf8SequenceLength(text, pos);
    return length == 0 ? 1 : length;
}

}  // namespace

std::string ToUtf8(std::string_view cp949) {
    thread_local Converter converter("UTF-8", "CP949");
    if (converter.Valid()) return converter.Run(cp949, SkipCp949);
    // Without the code page module only plain ASCII survives.
    std::string out;
    for (std::size_t at = 0; at < cp949.size(); at += CharLength(cp949, at)) {
        if (IsLeadByte(cp949[at])) {
            out += kReplacementUtf8;
        } else {
            out += cp949[at];
        }
    }
    return out;
}

std::string FromUtf8(std::string_view utf8) {
    thread_local Converter converter("CP949", "UTF-8");
    if (converter.Valid()) return converter.Run(utf8, SkipUtf8);
    std::string out;
    for (std::size_t at = 0; at < utf8.size();) {
        const std::size_t length = Utf8SequenceLength(utf8, at);
        out += length == 1 ? utf8[at] : '?';
        at += length == 0 ? 1 : length;
    }
    return out;
}

}  // namespace platform::cp949
