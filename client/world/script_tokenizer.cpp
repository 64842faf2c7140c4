#include "client/world/script_tokenizer.h"

#include <algorithm>
#include <array>
#include <limits>

namespace {

constexpr size_t kWorkBuffer = 1024;
// The most entries a 1,023-byte text can fill: an entry keyword and its arguments take at least 4 bytes.
constexpr int32_t kMaxEntries = static_cast<int32_t>(kWorkBuffer / 4);

// Entries announced by a count keyword and filled one by one by an entry keyword.
template <class Entry>
struct CountedEntries {
    std::vector<Entry> entries;
    int next = 0;

    void Announce(std::string_view token) {
        const int32_t n = std::clamp(ScriptToInt(token), 0, kMaxEntries);
        entries.assign(static_cast<size_t>(n), Entry{});
        next = 0;
    }
    // The entry an entry keyword moves to, or null when it lies past the announced count.
    Entry* Advance() {
        if (next >= static_cast<int>(entries.size())) {
            ++next;
            return nullptr;
        }
        return &entries[static_cast<size_t>(next++)];
    }
    Entry* Current() {
        const int at = next - 1;
        return at >= 0 && at < static_cast<int>(entries.size()) ? &entries[static_cast<size_t>(at)] : nullptr;
    }
};

}  // namespace

std::vector<std::string_view> TokenizeScript(std::string_view text) {
    std::vector<std::string_view> tokens;
    ForEachScriptToken(text, [&](std::string_view token) { tokens.push_back(token); });
    return tokens;
}

int32_t ScriptToInt(std::string_view token) {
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

std::vector<CAniEffect> ParseEffectIds(std::string_view text) {
    static constexpr std::array<ScriptKeyword, 2> kKeywords{{{"EFT_NUM", 1}, {"EFT_ID", 3}}};
    CountedEntries<CAniEffect> effects;
    WalkScript(
        text, kKeywords,
        [&](int keyword) {
            if (keyword == 1) effects.Advance();
        },
        [&](int keyword, int argument, std::string_view token) {
            if (keyword == 0) {
                effects.Announce(token);
                return;
            }
            CAniEffect* entry = effects.Current();
            if (!entry) return;
            const int32_t value = ScriptToInt(token);
            if (argument == 0) entry->m_nEffectID = value;
            if (argument == 1) entry->m_nCount = value;
            if (argument == 2) entry->m_nFlag = value;
        });
    return std::move(effects.entries);
}

std::vector<int32_t> ParseEmitterIds(std::string_view text) {
    static constexpr std::array<ScriptKeyword, 2> kKeywords{{{"NUM", 1}, {"ID", 1}}};
    CountedEntries<int32_t> ids;
    WalkScript(
        text, kKeywords,
        [&](int keyword) {
            if (keyword == 1) ids.Advance();
        },
        [&](int keyword, int, std::string_view token) {
            if (keyword == 0) {
                ids.Announce(token);
            } else if (int32_t* entry = ids.Current()) {
                *entry = ScriptToInt(token);
            }
        });
    return std::move(ids.entries);
}

std::vector<int32_t> ParseMonsterIds(std::string_view text) {
    static constexpr std::array<ScriptKeyword, 3> kKeywords{{{"MON_ID", 1}, {"NUM_MON", 0}, {"NULL", 0}}};
    std::vector<int32_t> ids;
    WalkScript(
        text, kKeywords, [](int) {},
        [&](int, int, std::string_view token) {
            const int32_t id = ScriptToInt(token);
            if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
        });
    return ids;
}
