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

std::vector<CAniEffect> ParseEffectIds(std::string_view text) {
    // The walk of WalkScript written out for the two keywords: every animation template of the game runs
    // its text through here, and the generic walk's keyword table and callbacks cost more than the parse.
    constexpr std::string_view kCount = "EFT_NUM", kEntry = "EFT_ID";
    std::vector<CAniEffect> effects;
    enum class State { None, Count, Entry } state = State::None;
    int argument = 0;
    // Entries an entry keyword has moved to, those past the announced count included.
    size_t next = 0;
    ForEachScriptToken(text, [&](std::string_view token) {
        if (IsScriptKeyword(token, kCount)) {
            state = State::Count, argument = 0;
            return;
        }
        if (IsScriptKeyword(token, kEntry)) {
            state = State::Entry, argument = 0, ++next;
            return;
        }
        if (state == State::Count) {
            if (argument++ > 0) return;
            effects.assign(static_cast<size_t>(std::clamp(ScriptToInt(token), 0, kMaxEntries)), CAniEffect{});
            next = 0;
        } else if (state == State::Entry && argument < 3) {
            const int field = argument++;
            if (next > effects.size()) return;
            CAniEffect& entry = effects[next - 1];
            const int32_t value = ScriptToInt(token);
            (field == 0 ? entry.m_nEffectID : field == 1 ? entry.m_nCount : entry.m_nFlag) = value;
        }
    });
    return effects;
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
