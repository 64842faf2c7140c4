/*
 * Turns the raw text of a quest into coloured lines and supplies the names those lines need.
 * FormatQuestText cuts the text into pieces, reads a colour from the front of a piece, cleans the
 * body with the small string helpers and appends the expanded lines. Names come through the
 * IQuestNames passed in, and GameDataQuestNames returns the adapter that reads them from the game
 * data. The two output lists are appended to, not cleared.
 */
#include "client/windows/community/quest_text.h"

#include <algorithm>
#include <cctype>

#include "client/gui/static_text.h"
#include "client/windows/character/minimap_canvas.h"
#include "client/windows/community/quest_object.h"
#include "client/world/game_data.h"
#include "client/world/monster_template.h"
#include "platform/text_format.h"

namespace {

constexpr const char kSeparatorQt[] = "\\n";
constexpr size_t kColourLengthQt = 6;

class CGameDataQuestNamesQt : public IQuestNames {
public:
    std::string MonsterName(int32_t monsterID) override {
        const CMonsterTemplate* t = GetGameData().GetMonsterTemplate(static_cast<int16_t>(monsterID));
        return t ? t->m_strName : platform::FormatText("?%d", monsterID);
    }
    std::optional<std::string> ItemName(int32_t itemID) override {
        const CItemTemplate* t = GetGameData().m_ItemProp.GetItemTemplate(itemID);
        if (!t) return std::nullopt;
        return std::string(t->m_strName);
    }
    std::string MapName(int16_t worldID) override { return MapPlaceName(worldID, 0, 0); }
};

int HexDigitQt(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Stops at the first character that is not a hex digit and keeps what it has so far: "F5" gives 15
// * 16 + 5 = 245, "1g" gives 1 and "g1" gives 0.
uint8_t HexPairQt(char a, char b) {
    int value = 0;
    for (char c : {a, b}) {
        const int d = HexDigitQt(c);
        if (d < 0) break;
        value = value * 16 + d;
    }
    return static_cast<uint8_t>(value);
}

void ReplaceAllQt(std::string& text, const std::string& what, const std::string& with) {
    if (what.empty()) return;
    // The search resumes after the inserted text, so a replacement that itself contains the
    // searched text is not replaced again and the loop ends.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

bool RemoveQt(std::string& text, const std::string& what) {
    const size_t at = text.find(what);
    if (at == std::string::npos) return false;
    ReplaceAllQt(text, what, "");
    return true;
}

void TrimQt(std::string& text) {
    // isspace is undefined for negative values other than EOF, and a plain char above 127 can be
    // negative, hence the cast.
    const auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && space(text.back())) text.pop_back();
    size_t first = 0;
    while (first < text.size() && space(text[first])) ++first;
    text.erase(0, first);
}

std::string GroupedQt(int32_t amount) {
    return GroupThousands(platform::FormatText("%d", amount));
}

std::string TextQt(const CString& s) {
    return static_cast<const char*>(s);
}

}  // namespace

IQuestNames& GameDataQuestNames() {
    // No state of its own: one adapter to the installed game data serves every engine.
    static CGameDataQuestNamesQt names;
    return names;
}

Rgba ColourFromHex(const std::string& text) {
    // The length check also keeps the fixed indexes 0 to 5 below in range. Six characters that are
    // not hex digits pass it and give opaque black.
    if (text.size() != kColourLengthQt) return Rgba::kTransparent;
    return {HexPairQt(text[0], text[1]), HexPairQt(text[2], text[3]), HexPairQt(text[4], text[5]), 255};
}

void FormatQuestText(const stQuestData& quest, const std::shared_ptr<CQuestObject>& object,
                     IQuestNames& names, std::vector<std::string>& lines, std::vector<Rgba>& colours) {
    const std::string text = TextQt(quest.m_strText);
    const std::string separator = kSeparatorQt;
    size_t start = 0;
    // Only pieces closed by a separator count: what follows the last one is dropped.
    for (size_t end = text.find(separator); end != std::string::npos;
         start = end + separator.size(), end = text.find(separator, start)) {
        const std::string piece = text.substr(start, end - start);
        // Two separators in a row give an empty piece, and a bare colour has no body; both are
        // passed over without adding a line.
        if (piece.size() <= kColourLengthQt) continue;
        const Rgba colour = ColourFromHex(piece.substr(0, kColourLengthQt));
        std::string body = piece.substr(kColourLengthQt);
        ReplaceAllQt(body, "<map>", names.MapName(static_cast<int16_t>(quest.m_nParam[3])));
        TrimQt(body);
        // Both markers are taken out of the body, but at most one expansion runs: a piece with
        // both gets the monster list.
        const bool monsters = RemoveQt(body, "<monsters>");
        const bool rewards = RemoveQt(body, "<rewardItems>");
        const size_t first = lines.size();
        lines.push_back(body);
        if (monsters) {
            lines.emplace_back();
            if (object && object->GetKind() == CQuestObject::kKillTally) {
                const auto& tally = static_cast<const SCQuest_KilledMonsters&>(*object);
                for (const auto& [id, kills] : tally.m_mapKills)
                    lines.push_back(platform::FormatText("%s: %d", names.MonsterName(id), kills));
            } else if (object && object->GetKind() == CQuestObject::kKillCounts) {
                const size_t n = std::min(quest.m_vecMonsterID.size(), quest.m_vecKillCount.size());
                for (size_t i = 0; i < n; ++i) {
                    // The kill token stays in the line as literal text. Its number is the index in
                    // the monster list, not the monster id, so the order of that list matters to
                    // whatever fills it in.
                    std::string line =
                        platform::FormatText("%s: <kill_%d>/%d", names.MonsterName(quest.m_vecMonsterID[i]),
                                             static_cast<int32_t>(i), quest.m_vecKillCount[i]);
                    // The flag list is not part of the minimum above, so it needs its own bound
                    // check; where it is shorter, the line just lacks the suffix.
                    if (i < quest.m_vecPartyFlag.size() && quest.m_vecPartyFlag[i] == 1) line += " (Party)";
                    lines.push_back(line);
                }
            }
        } else if (rewards) {
            lines.emplace_back();
            if (quest.m_nRewardLune > 0) lines.push_back(GroupedQt(quest.m_nRewardLune) + "x Lune");
            if (quest.m_nRewardDien > 0) lines.push_back(GroupedQt(quest.m_nRewardDien) + "x Dien");
            if (quest.m_nRewardExp > 0) lines.push_back(GroupedQt(quest.m_nRewardExp) + "x Exp");
            const size_t n = std::min(quest.m_vecRewardItemID.size(), quest.m_vecRewardItemCount.size());
            for (size_t i = 0; i < n; ++i) {
                const std::optional<std::string> item = names.ItemName(quest.m_vecRewardItemID[i]);
                if (item && quest.m_vecRewardItemCount[i] > 0)
                    lines.push_back(platform::FormatText("%dx %s", quest.m_vecRewardItemCount[i], *item));
            }
        }
        // The heading, the blank line and the expanded lines share the colour of their piece: a
        // heading with two monsters adds four entries. Colours stay at the index of their line as
        // long as both lists had equal length on entry.
        colours.insert(colours.end(), lines.size() - first, colour);
    }
}
