#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// In-game text is CP949 bytes. The game's own rule for walking such text is simpler than the code page:
// a byte of 0x80 or above and the byte after it are one character, whatever the second byte is. Every
// measuring, cutting and cursor step goes through these helpers so the rule lives in one place.
namespace platform::cp949 {

constexpr bool IsLeadByte(unsigned char byte) {
    return byte >= 0x80;
}
constexpr bool IsLeadByte(char byte) {
    return IsLeadByte(static_cast<unsigned char>(byte));
}

/// Bytes of the character starting at pos: 2 for a lead byte with a byte after it, 1 otherwise
/// (also for a lead byte that is the last byte), 0 when pos is at or past the end.
std::size_t CharLength(std::string_view text, std::size_t pos);

/// Start of the character after the one at pos (the end of the text at most).
std::size_t NextChar(std::string_view text, std::size_t pos);

/// Start of the character before pos. A trail byte can look like a lead byte, so this walks from the start
/// of the text; a pos inside a character gives the start of that character.
std::size_t PrevChar(std::string_view text, std::size_t pos);

/// True when pos is the start of a character (or the end of the text).
bool IsCharBoundary(std::string_view text, std::size_t pos);

/// The longest prefix length of at most maxBytes that splits no character and does not end in a lead byte
/// whose trail byte is missing.
std::size_t FitLength(std::string_view text, std::size_t maxBytes);

/// The prefix of FitLength bytes.
std::string_view Truncate(std::string_view text, std::size_t maxBytes);

/// Number of characters by the double-byte rule.
std::size_t CharCount(std::string_view text);

/// CP949 to UTF-8. A sequence the code page does not map becomes U+FFFD: a lead byte takes its trail byte
/// with it, as the double-byte rule says.
std::string ToUtf8(std::string_view cp949);

/// UTF-8 to CP949. A character the code page lacks, and each byte of broken UTF-8, becomes '?'.
std::string FromUtf8(std::string_view utf8);

}  // namespace platform::cp949
