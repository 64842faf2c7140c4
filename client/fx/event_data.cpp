/*
 * Parses the event script of a state into effect entries, and looks up states, characters, links
 * and model items. The look-ups by id or key walk a list from the front and give the first match
 * or null, so load order decides between duplicates. The pointers they hand out are borrowed: the
 * lists own the records, which have to outlive the use.
 */
#include "client/fx/event_data.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "platform/game_random.h"

namespace fx {

namespace {

// atoi without its undefined overflow: leading blanks, a sign, digits; saturates at the int range.
int32_t ScriptInt(std::string_view t) {
    size_t i = 0;
    while (i < t.size() && (t[i] == ' ' || t[i] == '\t')) ++i;
    bool negative = false;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) negative = t[i++] == '-';
    int64_t v = 0;
    // The cap inside the loop keeps v * 10 + 9 far below the int64 limit however many digits
    // follow. 9999999999 is held to 4294967296 here and leaves as INT32_MAX; with a minus sign it
    // leaves as INT32_MIN.
    for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i)
        v = std::min<int64_t>(v * 10 + (t[i] - '0'), INT64_C(1) << 32);
    v = negative ? -v : v;
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

bool IsSeparator(char c) {
    return c == ' ' || c == ',' || c == '=' || c == '\n' || c == '\r' || c == '\t';
}

}  // namespace

// Each keyword sets how many value tokens it takes, and tokens beyond that are skipped. "EFT_NUM 2
// EFT_ID 4 5 6" gives two entries, {4, 5, 6} and {0, 0, 0}. The count has to come first: it
// replaces the entries and restarts the numbering, while an EFT_ID with no entry to fill has its
// values read and dropped.
void CEventData::ParseEventScript(std::string_view script) {
    enum class Mode { None, Count, Entry } mode = Mode::None;
    int expect = 0;      // value tokens the current keyword still takes
    int entry = -1;      // the entry an "EFT_ID" fills
    int valueIndex = 0;  // the next of its three values
    size_t i = 0;
    while (i < script.size()) {
        while (i < script.size() && IsSeparator(script[i])) ++i;
        const size_t start = i;
        while (i < script.size() && !IsSeparator(script[i])) ++i;
        if (start == i) break;
        const std::string_view token = script.substr(start, i - start);
        if (token.starts_with("//")) continue;
        if (token == "EFT_NUM") {
            mode = Mode::Count, expect = 1;
            continue;
        }
        if (token == "EFT_ID") {
            mode = Mode::Entry, expect = 3, valueIndex = 0;
            ++entry;
            continue;
        }
        if (expect == 0) continue;
        --expect;
        if (mode == Mode::Count) {
            // The count sizes an allocation: a negative one gives none, a huge one is held to the bound.
            const int32_t n = std::clamp(ScriptInt(token), 0, kMaxEftEntries);
            m_Eft.assign(static_cast<size_t>(n), EftEntry{});
            m_nEftCount = n;
            entry = -1;
        } else if (mode == Mode::Entry && entry >= 0 && entry < static_cast<int>(m_Eft.size())) {
            m_Eft[static_cast<size_t>(entry)].m_nValues[valueIndex] = ScriptInt(token);
        }
        ++valueIndex;
    }
}

int32_t CEventData::GetRandomSubEvent() const {
    // Returning early also keeps the modulo below from dividing by zero.
    if (m_NextStates.empty()) return -1;
    return m_NextStates[static_cast<size_t>(game_rand()) % m_NextStates.size()];
}

const CEventData* CCharacter::GetEventData(int32_t key) const {
    for (const auto& e : m_Events)
        if (e->m_nKey == key) return e.get();
    return nullptr;
}

CEventData* CCharacter::GetEventData(int32_t key) {
    // as_const picks the const overload; without it this would call itself without end.
    return const_cast<CEventData*>(std::as_const(*this).GetEventData(key));
}

const CCharItemLink* CCharacter::GetLink(int i) const {
    if (i < 0 || static_cast<size_t>(i) >= m_Links.size()) return nullptr;
    return &m_Links[static_cast<size_t>(i)];
}

const CCharacter* CStyleListData::GetCharacter(int32_t id) const {
    for (const auto& c : m_Characters)
        if (c->m_nID == id) return c.get();
    return nullptr;
}

CCharacter* CStyleListData::GetCharacter(int32_t id) {
    return const_cast<CCharacter*>(std::as_const(*this).GetCharacter(id));
}

const CCharItem* CCharItemProp::GetCharItem(int32_t id) const {
    for (const auto& item : m_Items)
        if (item->m_nID == id) return item.get();
    return nullptr;
}

CCharItem* CCharItemProp::GetCharItem(int32_t id) {
    return const_cast<CCharItem*>(std::as_const(*this).GetCharItem(id));
}

void CCharItemProp::Append(std::vector<std::unique_ptr<CCharItem>> items) {
    // Only the owning pointers move, so items already linked by a character keep their address
    // when the list grows.
    for (auto& item : items) m_Items.push_back(std::move(item));
}

bool NamesMefFile(std::string_view name) {
    return name.find(".mef") != std::string_view::npos || name.find(".Mef") != std::string_view::npos ||
           name.find(".MEF") != std::string_view::npos;
}

}  // namespace fx
