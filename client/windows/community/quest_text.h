#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/base/rgba.h"
#include "netlib/small_records.h"

class CQuestObject;

/// Four bytes red, green, blue, alpha.

/// One formatted quest as the quest engine hands it to the quest window.
struct QuestTextEntry {
    std::string title;
    /// The description lines in display order, each with its colour at the same index.
    std::vector<std::string> lines;
    std::vector<Rgba> colours;
    int32_t firstInteger = 0;
    std::string name;
    bool done = false;
    bool claimed = false;
};

/// One quest of the tracker; the name is its key.
struct QuestTrackerEntry {
    std::string name;
    int32_t typeID = 0;
    int32_t group = 0;
    std::string title;
    std::vector<std::string> lines;
    bool done = false;
    bool claimed = false;
};

/// The names a quest text shows, from the game data.
class IQuestNames {
public:
    virtual ~IQuestNames() = default;
    /// The monster template's name (id taken as 16 bits); "?" and the id for a monster without one.
    virtual std::string MonsterName(int32_t monsterID) = 0;
    /// The item template's name; none when the item has no template.
    virtual std::optional<std::string> ItemName(int32_t itemID) = 0;
    virtual std::string MapName(int16_t worldID) = 0;
};

/// The game data's names; a name source for a program without game data answers as an empty world.
IQuestNames& GameDataQuestNames();

/// Six characters as three two-digit hexadecimal numbers (each up to its first non-hex character), alpha
/// 255; any other length gives all four bytes zero.
Rgba ColourFromHex(const std::string& text);

/// A quest's description as coloured lines: the text cut at its two-character separators (a backslash and
/// "n"), each piece a six-character colour and a body with the map, monster and reward placeholders
/// expanded. The quest's parallel lists are walked only as far as the shortest of them.
void FormatQuestText(const stQuestData& quest, const std::shared_ptr<CQuestObject>& object,
                     IQuestNames& names, std::vector<std::string>& lines, std::vector<Rgba>& colours);
