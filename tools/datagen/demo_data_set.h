#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tools/fixtures/template_writer.h"
#include "tools/fixtures/world_template_writer.h"

// The demo data set: a small, complete game folder made by our own code (interface art drawn here, one
// world, every template file, creature and avatar models, effects, sounds and music, a server list). The
// same bytes come out on every run, so a test can compare two runs and a build can cache the folder.
namespace datagen {

/// Colours of the interface art that a picture check can look for: the opaque fill of the front-end panels
/// (server selection, channel list, login, exit window) and of the message boxes' frame, the gold edge of
/// the windows and of the avatar actions menu's buttons, and the light edge of the buttons drawn as faces
/// (the message boxes', the exit window's).
struct DemoColour {
    uint8_t r, g, b;
};
inline constexpr DemoColour kPanelFill{24, 28, 44};
inline constexpr DemoColour kMessageBoxFill{120, 44, 36};
inline constexpr DemoColour kFrameGold{178, 150, 92};
inline constexpr DemoColour kButtonEdge{200, 190, 150};

/// Relative path (forward slashes, the case the client's loaders ask for) to the file's bytes.
using DataSet = std::map<std::string, std::string>;

DataSet BuildDemoDataSet();

/// Writes every file below folder, creating sub-folders; false with the reason when a file cannot be
/// written. Files already there are replaced; nothing else in the folder is touched.
bool WriteDemoDataSet(const std::filesystem::path& folder, std::string* error = nullptr);
/// The same for a set built before.
bool WriteDataSet(const DataSet& set, const std::filesystem::path& folder, std::string* error = nullptr);

// The parts, each adding its files to the set.
void AddInterfaceArt(DataSet& set);
void AddTemplates(DataSet& set);
void AddWorld(DataSet& set);
void AddModels(DataSet& set);
void AddEffects(DataSet& set);
void AddSounds(DataSet& set);

/// The animation files of every avatar race folder.
const std::vector<std::string>& AvatarAnimationNames();

// The records of the item, skill and monster template files, as the files hold them.
std::vector<fixtures::ItemTemplateSpec> DemoItems();
std::vector<fixtures::SkillTemplateSpec> DemoSkills();
std::vector<fixtures::MonsterTemplateSpec> DemoMonsters();

/// A row of the help pictures: a key, drawn on a cap, and what it does, written beside it.
struct HelpRow {
    std::string key;
    std::string text;
};
/// The rows in the order the help pictures show them: the upper picture's first, then the lower one's.
const std::vector<HelpRow>& DemoHelpRows();
/// The help text's pixel height and where its column starts (the key caps stand left of it).
inline constexpr int kHelpTextHeight = 13;
inline constexpr int kHelpTextLeft = 100;
/// The help window's width: its pictures' text must end inside it.
inline constexpr int kHelpWidth = 450;
/// Where the rows stand: the upper picture holds the first rows from its first row's top, the lower one the
/// rest from its own, each row this far below the one before.
inline constexpr int kHelpUpperRows = 16;
inline constexpr int kHelpLowerRows = 4;
inline constexpr int kHelpUpperTop = 32;
inline constexpr int kHelpLowerTop = 6;
inline constexpr int kHelpRowPitch = 29;

/// The server list "slst": one server group of one channel on 127.0.0.1 (the client connects every channel
/// on the game's fixed port, so the list names none).
std::string DemoServerList();

}  // namespace datagen
