/*
 * Loads two scrambled word lists and tells whether a text contains a forbidden word. Load fills
 * both lists through ParseWordFile, which splits the file into words, undoes the byte shift and
 * sorts them by length. IsForbidden tries the forbidden words at each character of the text and
 * only answers yes or no; the replacement list serves just the random draw that goes with a hit.
 * Until a list is loaded it is empty, and with no forbidden words nothing is refused.
 */
#include "client/windows/community/chat_filtering.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "client/base/client_log.h"
#include "client/base/word_files.h"
#include "platform/game_random.h"
#include "platform/paths.h"

namespace {

// The white space of the C library's "%s" conversion in the C locale.
bool IsWordSeparator(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool ReadDataFile(std::string_view fileName, std::string& bytes) {
    // Opened as binary because the bytes are scrambled: text mode on Windows would alter line ends
    // and could stop at a control character.
    std::ifstream in(platform::paths::ResolveData(fileName), std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool LoadWords(std::string_view fileName, std::vector<std::string>& list) {
    list.clear();
    std::string bytes;
    if (!ReadDataFile(fileName, bytes)) return false;
    list = CChatFiltering::ParseWordFile(bytes);
    return true;
}

}  // namespace

// The two files are independent: if one can't be read that is logged and the other is still
// loaded.
void CChatFiltering::Load() {
    if (!LoadReplacementWords(kReplacementFile)) LogFileRefusal(kReplacementFile, "not read");
    if (!LoadForbiddenWords(kForbiddenFile)) LogFileRefusal(kForbiddenFile, "not read");
}

bool CChatFiltering::LoadForbiddenWords(std::string_view fileName) {
    return LoadWords(fileName, m_Forbidden);
}

bool CChatFiltering::LoadReplacementWords(std::string_view fileName) {
    return LoadWords(fileName, m_Replacements);
}

std::vector<std::string> CChatFiltering::ParseWordFile(std::string_view bytes) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < bytes.size()) {
        while (i < bytes.size() && IsWordSeparator(static_cast<unsigned char>(bytes[i]))) ++i;
        const size_t start = i;
        while (i < bytes.size() && !IsWordSeparator(static_cast<unsigned char>(bytes[i]))) ++i;
        // Reached with no progress only when separators end the file; without the break an empty
        // word would be added.
        if (i == start) break;
        std::string word(bytes.substr(start, i - start));
        // The shift is undone after splitting, so separators are recognised by their raw bytes.
        // The unsigned cast makes a byte below the shift wrap round modulo 256.
        for (char& c : word) c = static_cast<char>(static_cast<unsigned char>(c) - kWordFileShift);
        words.push_back(std::move(word));
    }
    std::stable_sort(words.begin(), words.end(),
                     [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    return words;
}

// Covers ASCII spaces and punctuation except the double quote, the apostrophe and the backslash.
// Digits, letters and bytes from 0x80 up are compared.
bool CChatFiltering::IsSkipChar(uint8_t c) {
    return c == 0x20 || c == 0x21 || (c >= 0x23 && c <= 0x26) || (c >= 0x28 && c <= 0x2F) ||
           (c >= 0x3A && c <= 0x40) || c == 0x5B || (c >= 0x5D && c <= 0x60) || (c >= 0x7B && c <= 0x7E);
}

bool CChatFiltering::IsForbidden(std::string_view text) const {
    const auto byteAt = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
    const auto matchesAt = [&](size_t start, const std::string& word) {
        // w counts the letters matched so far. With the word "bad", "b.a-d" matches, "bxad" fails
        // at the x, and "ba" runs out of text with w at 2.
        size_t w = 0;
        for (size_t t = start; t < text.size() && w < word.size(); ++t) {
            if (IsSkipChar(byteAt(t))) continue;
            if (text[t] != word[w]) return false;
            ++w;
        }
        return !word.empty() && w == word.size();
    };
    for (size_t start = 0; start < text.size();) {
        // A byte from 0x80 up starts a double-byte character. Stepping by two keeps its second
        // byte, which may look like a letter, from being taken as the start of a word.
        const size_t step = byteAt(start) < 0x80 ? 1 : 2;
        if (!IsSkipChar(byteAt(start))) {
            for (const std::string& word : m_Forbidden) {
                if (!matchesAt(start, word)) continue;
                // The replacement is drawn as before, though the text is never rewritten: the game's
                // random sequence stays the same.
                GetRandomReplacement();
                return true;
            }
        }
        start += step;
    }
    return false;
}

const std::string* CChatFiltering::GetRandomReplacement() const {
    // An empty list returns before Next is called, so no random number is used up. The pointer
    // refers into the list and is valid only until the list is loaded again or cleared.
    if (m_Replacements.empty()) return nullptr;
    const size_t i = static_cast<size_t>(platform::GetGameRandom().Next()) % m_Replacements.size();
    return &m_Replacements[i];
}

void CChatFiltering::ClearLists() {
    m_Forbidden.clear();
    m_Replacements.clear();
}
