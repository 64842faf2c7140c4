#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string_view>
#include <vector>

// The small keyword language of some template text fields: tokens split at space, comma, '=', line feed,
// carriage return and tab; a token that begins with "//" is dropped (only that token); a keyword sets the
// state and restarts the argument count; other tokens are arguments of the current state, ignored beyond
// the number the state takes and before the first keyword. Keywords match whole tokens, case-sensitively.

struct ScriptKeyword {
    std::string_view name;
    int arguments;
};

/// The tokens of a text as the parsers see it: the text is first cut to the 1,023 bytes of the work buffer
/// (and at a zero byte), comment tokens are left out.
std::vector<std::string_view> TokenizeScript(std::string_view text);

constexpr bool IsScriptSeparator(char c) {
    return c == ' ' || c == ',' || c == '=' || c == '\n' || c == '\r' || c == '\t';
}

// The separators as a table by byte, so the token walk tests each byte with one load.
inline constexpr auto kScriptSeparators = [] {
    std::array<bool, 256> table{};
    for (int c = 0; c < 256; ++c) table[static_cast<size_t>(c)] = IsScriptSeparator(static_cast<char>(c));
    return table;
}();

/// onToken(token) for each token TokenizeScript gives, in order; the parsers walk the text this way so a
/// template record's text costs no allocation.
template <class OnToken>
void ForEachScriptToken(std::string_view text, OnToken&& onToken) {
    constexpr size_t kWorkBuffer = 1024;
    text = text.substr(0, std::min(text.size(), kWorkBuffer - 1));
    text = text.substr(0, text.find('\0'));
    // Plain pointers: thousands of template records each run their text through here, byte by byte.
    const char* at = text.data();
    const char* const end = at + text.size();
    const auto separator = [](char c) { return kScriptSeparators[static_cast<unsigned char>(c)]; };
    while (at < end) {
        while (at < end && separator(*at)) ++at;
        const char* const start = at;
        while (at < end && !separator(*at)) ++at;
        if (at == start) break;
        const std::string_view token(start, static_cast<size_t>(at - start));
        if (token.size() >= 2 && token[0] == '/' && token[1] == '/') continue;
        onToken(token);
    }
}

/// Whole-token equality, inline: keywords are a few bytes long, shorter than a library call costs.
constexpr bool IsScriptKeyword(std::string_view token, std::string_view keyword) {
    if (token.size() != keyword.size()) return false;
    for (size_t i = 0; i < token.size(); ++i)
        if (token[i] != keyword[i]) return false;
    return true;
}

/// Walks the tokens: onKeyword(k) for keyword k of the table, onArgument(k, i, token) for argument i
/// (0-based, i < keywords[k].arguments) of the state k.
template <class OnKeyword, class OnArgument>
void WalkScript(std::string_view text, std::span<const ScriptKeyword> keywords, OnKeyword&& onKeyword,
                OnArgument&& onArgument) {
    int state = -1;
    int argument = 0;
    ForEachScriptToken(text, [&](std::string_view token) {
        int keyword = -1;
        for (size_t k = 0; k < keywords.size(); ++k) {
            if (IsScriptKeyword(token, keywords[k].name)) {
                keyword = static_cast<int>(k);
                break;
            }
        }
        if (keyword >= 0) {
            state = keyword;
            argument = 0;
            onKeyword(keyword);
            return;
        }
        if (state < 0 || argument >= keywords[static_cast<size_t>(state)].arguments) return;
        onArgument(state, argument++, token);
    });
}

/// A token as the C library's decimal conversion reads it: optional sign, the leading digits; 0 without
/// digits; out of range gives the int32 limit of its sign. Inline: the parsers call it for most tokens, and
/// a token is a few digits.
inline int32_t ScriptToInt(std::string_view token) {
    size_t i = 0;
    bool negative = false;
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) negative = token[i++] == '-';
    int64_t value = 0;
    bool clipped = false;
    for (; i < token.size() && token[i] >= '0' && token[i] <= '9'; ++i) {
        value = value * 10 + (token[i] - '0');
        if (value > int64_t{std::numeric_limits<int32_t>::max()} + 1) {
            clipped = true;
            break;
        }
    }
    if (negative) value = -value;
    if (clipped || value > std::numeric_limits<int32_t>::max())
        return negative ? std::numeric_limits<int32_t>::min() : std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(std::max<int64_t>(value, std::numeric_limits<int32_t>::min()));
}

/// One frame-bound effect of an animation template.
struct CAniEffect {
    int32_t m_nEffectID = 0;
    int32_t m_nCount = 0;
    int32_t m_nFlag = 0;
};

/// The most entries a count keyword announces: what the 1,023 bytes a parser sees can fill, an entry
/// keyword and its arguments taking at least 4 bytes. A hostile count is held to it.
inline constexpr size_t kScriptEntryLimit = 1024 / 4;

/// "EFT_NUM" n creates n entries (zero-filled); each "EFT_ID" a b c fills the next one. An "EFT_ID" before
/// any "EFT_NUM" or past the announced count is ignored; a second "EFT_NUM" starts the entries afresh. A
/// count is held to kScriptEntryLimit, so a hostile number allocates nothing large.
std::vector<CAniEffect> ParseEffectIds(std::string_view text);
/// The same parse into the caller's storage, for loaders that keep the entries in storage of their own
/// instead of a vector per record: the entries are out's first ones, their number is returned.
size_t ParseEffectIds(std::string_view text, std::span<CAniEffect, kScriptEntryLimit> out);

/// "NUM" n creates n ids (zero-filled); each "ID" x sets the next one; the same rules as ParseEffectIds.
std::vector<int32_t> ParseEmitterIds(std::string_view text);
/// The same parse into the caller's storage, for loaders that keep the ids in storage of their own instead
/// of a vector per record: the ids are out's first ones, their number is returned.
size_t ParseEmitterIds(std::string_view text, std::span<int32_t, kScriptEntryLimit> out);

/// Each "MON_ID" x appends x unless the list holds it; "NUM_MON" and "NULL" end that state.
std::vector<int32_t> ParseMonsterIds(std::string_view text);
