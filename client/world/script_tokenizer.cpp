#include "client/world/script_tokenizer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>

namespace {

constexpr size_t kWorkBuffer = 1024;
constexpr int32_t kMaxEntries = static_cast<int32_t>(kScriptEntryLimit);

// What a byte is to the token walk: part of a token, a separator, or the zero byte that ends the text.
enum ByteClass : uint8_t { kWordByte, kSeparatorByte, kEndByte };
constexpr auto kByteClasses = [] {
    std::array<uint8_t, 256> table{};
    for (int c = 0; c < 256; ++c)
        table[static_cast<size_t>(c)] = c == 0                                    ? kEndByte
                                        : IsScriptSeparator(static_cast<char>(c)) ? kSeparatorByte
                                                                                  : kWordByte;
    return table;
}();

[[gnu::always_inline]] inline uint8_t ClassOf(char c) {
    return kByteClasses[static_cast<unsigned char>(c)];
}

// Eight bytes of text as one number, the first byte lowest, to match a keyword and the separator after it
// in one compare.
constexpr uint64_t PackBytes(std::string_view bytes) {
    uint64_t word = 0;
    for (size_t i = bytes.size(); i-- > 0;) word = word << 8 | static_cast<unsigned char>(bytes[i]);
    return word;
}

// A keyword a parser looks for before it scans a token: matched whole, with the separator after it, by
// one 8-byte compare where the text has 8 bytes left.
struct FastKeyword {
    uint64_t bytes;
    uint64_t mask;
    size_t size;
    std::string_view name;
    constexpr explicit FastKeyword(std::string_view keyword)
        : bytes(PackBytes(keyword)),
          mask(~uint64_t{0} >> (64 - 8 * keyword.size())),
          size(keyword.size()),
          name(keyword) {}
};

// True, with at moved past the keyword, when the text at `at` (8 bytes or more left) is the keyword as a
// whole token.
[[gnu::always_inline]] inline bool MatchAt(uint64_t word, const char*& at, const FastKeyword& keyword) {
    if ((word & keyword.mask) != keyword.bytes || ClassOf(at[keyword.size]) != kSeparatorByte) return false;
    at += keyword.size + 1;
    return true;
}

// The token walk of ForEachScriptToken, tightened for the parsers every template record runs its text
// through. The text is copied into the parsers' work buffer (cut to its 1,023 bytes), closed by a zero
// byte, so the walk needs no bounds check and stops at the first zero byte as the cut would. At each
// token, onFast(word, at) may first match keywords against the next 8 bytes and take the token whole by
// moving `at` past it; a token that starts with a digit is converted while it is scanned and handed to
// onNumber (no keyword starts with a digit); any other token, comments left out, goes to onWord. Tokens
// view the work buffer, valid during the call only.
template <class OnFast, class OnWord, class OnNumber>
[[gnu::always_inline]] inline void ScanScript(std::string_view text, OnFast&& onFast, OnWord&& onWord,
                                              OnNumber&& onNumber) {
    // The zero byte after the text and 8 more, so an 8-byte compare at the last token stays inside.
    char buffer[kWorkBuffer + 8];
    const size_t size = std::min(text.size(), kWorkBuffer - 1);
    if (size > 0) std::memcpy(buffer, text.data(), size);  // an empty text may have no bytes at all
    std::memset(buffer + size, 0, 9);
    const char* at = buffer;
    for (;;) {
        while (ClassOf(*at) == kSeparatorByte) ++at;
        if (ClassOf(*at) == kEndByte) return;
        const char* const start = at;
        const auto digit = static_cast<unsigned>(static_cast<unsigned char>(*at) - '0');
        if (digit < 10) {
            // Nine digits at most fit an int32 whatever they are; a longer run, or a token that goes on
            // after its digits, takes the C library's rules.
            uint32_t value = digit;
            ++at;
            for (unsigned next = 0;
                 at - start < 9 && (next = static_cast<unsigned>(static_cast<unsigned char>(*at) - '0')) < 10;
                 ++at)
                value = value * 10 + next;
            if (ClassOf(*at) != kWordByte) {
                onNumber(static_cast<int32_t>(value));
                continue;
            }
            while (ClassOf(*at) == kWordByte) ++at;
            onNumber(ScriptToInt(std::string_view(start, static_cast<size_t>(at - start))));
            continue;
        }
        if constexpr (std::endian::native == std::endian::little) {
            uint64_t word;
            std::memcpy(&word, at, sizeof word);
            if (onFast(word, at)) continue;
        }
        ++at;
        while (ClassOf(*at) == kWordByte) ++at;
        const std::string_view token(start, static_cast<size_t>(at - start));
        if (token.size() >= 2 && token[0] == '/' && token[1] == '/') continue;
        onWord(token);
    }
}

}  // namespace

std::vector<std::string_view> TokenizeScript(std::string_view text) {
    std::vector<std::string_view> tokens;
    ForEachScriptToken(text, [&](std::string_view token) { tokens.push_back(token); });
    return tokens;
}

// The walk of the counted lists ("a count keyword, then entry keywords each with their numbers"): onCount
// and onEntry at the two keywords, onNumber for each number; a word that is no keyword is read as a number
// only while wantsNumber() says an argument is awaited.
template <class OnCount, class OnEntry, class OnNumber, class WantsNumber>
[[gnu::always_inline]] inline void ScanCountedScript(std::string_view text, const FastKeyword& count,
                                                     const FastKeyword& entry, OnCount&& onCount,
                                                     OnEntry&& onEntry, OnNumber&& onNumber,
                                                     WantsNumber&& wantsNumber) {
    ScanScript(
        text,
        [&](uint64_t word, const char*& at) {
            if (MatchAt(word, at, count)) return onCount(), true;
            if (MatchAt(word, at, entry)) return onEntry(), true;
            return false;
        },
        [&](std::string_view token) {
            if (IsScriptKeyword(token, count.name)) return onCount();
            if (IsScriptKeyword(token, entry.name)) return onEntry();
            if (wantsNumber()) onNumber(ScriptToInt(token));
        },
        onNumber);
}

size_t ParseEffectIds(std::string_view text, std::span<CAniEffect, kScriptEntryLimit> out) {
    // The state is where the next arguments go: `left` arguments are still taken, the next into
    // *slots[left - 1]. The count's argument goes to `countArgument`; an entry past the announced count
    // fills `ignored`, so an argument is one store wherever it goes.
    int32_t* slots[3] = {};
    int32_t countArgument = 0;
    CAniEffect ignored;
    int left = 0;
    bool counting = false;
    size_t count = 0;
    // Entries an entry keyword has moved to, those past the announced count included.
    size_t next = 0;
    const auto onNumber = [&](int32_t value) {
        if (left == 0) return;
        *slots[--left] = value;
        if (counting) {
            count = static_cast<size_t>(std::clamp(value, 0, kMaxEntries));
            std::fill_n(out.begin(), count, CAniEffect{});
            next = 0;
        }
    };
    const auto onCount = [&] { counting = true, left = 1, slots[0] = &countArgument; };
    const auto onEntry = [&] {
        ++next;
        CAniEffect& entry = next <= count ? out[next - 1] : ignored;
        slots[2] = &entry.m_nEffectID, slots[1] = &entry.m_nCount, slots[0] = &entry.m_nFlag;
        counting = false, left = 3;
    };
    static constexpr FastKeyword kCount("EFT_NUM"), kEntry("EFT_ID");
    ScanCountedScript(text, kCount, kEntry, onCount, onEntry, onNumber, [&] { return left > 0; });
    return count;
}

std::vector<CAniEffect> ParseEffectIds(std::string_view text) {
    std::array<CAniEffect, kScriptEntryLimit> entries;
    const size_t count = ParseEffectIds(text, entries);
    return {entries.begin(), entries.begin() + static_cast<ptrdiff_t>(count)};
}

size_t ParseEmitterIds(std::string_view text, std::span<int32_t, kScriptEntryLimit> out) {
    // "NUM" and "ID" each take one argument: a count that restarts the ids, an id for the entry "ID" moved
    // to. `slot` is where the next argument goes: the count, an id (null past the count), or nowhere.
    int32_t countArgument = 0;
    int32_t ignored = 0;
    int32_t* slot = nullptr;
    bool counting = false;
    size_t count = 0;
    size_t next = 0;
    const auto onNumber = [&](int32_t value) {
        if (!slot) return;
        *slot = value;
        slot = nullptr;
        if (counting) {
            count = static_cast<size_t>(std::clamp(value, 0, kMaxEntries));
            std::fill_n(out.begin(), count, 0);
            next = 0;
        }
    };
    const auto onCount = [&] { counting = true, slot = &countArgument; };
    const auto onEntry = [&] {
        ++next;
        counting = false, slot = next <= count ? &out[next - 1] : &ignored;
    };
    static constexpr FastKeyword kCount("NUM"), kEntry("ID");
    ScanCountedScript(text, kCount, kEntry, onCount, onEntry, onNumber, [&] { return slot != nullptr; });
    return count;
}

std::vector<int32_t> ParseEmitterIds(std::string_view text) {
    std::array<int32_t, kScriptEntryLimit> ids;
    const size_t count = ParseEmitterIds(text, ids);
    return {ids.begin(), ids.begin() + static_cast<ptrdiff_t>(count)};
}

std::vector<int32_t> ParseMonsterIds(std::string_view text) {
    // "MON_ID" takes one id; "NUM_MON" and "NULL" take none, so they end the state for what follows.
    bool monster = false;
    int argument = 0;
    std::vector<int32_t> ids;
    const auto onNumber = [&](int32_t id) {
        if (!monster || argument++ > 0) return;
        if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
    };
    static constexpr FastKeyword kMonster("MON_ID");
    ScanScript(
        text,
        [&](uint64_t word, const char*& at) {
            if (!MatchAt(word, at, kMonster)) return false;
            monster = true, argument = 0;
            return true;
        },
        [&](std::string_view token) {
            if (token.size() == 6 && IsScriptKeyword(token, "MON_ID")) {
                monster = true, argument = 0;
                return;
            }
            if ((token.size() == 7 && IsScriptKeyword(token, "NUM_MON")) ||
                (token.size() == 4 && IsScriptKeyword(token, "NULL"))) {
                monster = false;
                return;
            }
            if (monster) onNumber(ScriptToInt(token));
        },
        onNumber);
    return ids;
}
