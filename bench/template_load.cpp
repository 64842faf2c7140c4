// Loading every template file of a full-size data set (the record counts of a live game) into its store,
// against reading the same files' bytes from disk, in turns, at today's record counts and at twice and four
// times as many. Both sides read every file once per turn; the loaders must account for exactly the bytes
// the plain read returns. Prints the load per record and the median ratio at each size; the limit of 2.7
// holds at every size.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "bench/bench_ratio.h"
#include "client/engine/avatar_resource.h"
#include "client/fx/effect_template.h"
#include "client/fx/particle_manager.h"
#include "client/world/ani_template.h"
#include "client/world/avatar_template.h"
#include "client/world/game_rule_data.h"
#include "client/world/item_prop.h"
#include "client/world/load_progress.h"
#include "client/world/monster_template.h"
#include "client/world/npc_prop.h"
#include "client/world/script_prop.h"
#include "client/world/skill_prop.h"
#include "client/world/template_links.h"
#include "client/world/upgrade_list.h"
#include "client/world/world_data.h"
#include "platform/bounded_reader.h"
#include "platform/builtins.h"
#include "platform/paths.h"
#include "tools/fixtures/effect_template_writer.h"
#include "tools/fixtures/rule_template_writer.h"
#include "tools/fixtures/template_writer.h"
#include "tools/fixtures/world_template_writer.h"

namespace {

// Measure hands this to InTurns as options.limit at each scale, so the same bound applies to 6000
// items and to 24000. A load of 27 ms against a read of 10 ms sits exactly on it.
constexpr double kLimit = 2.7;

// A field of a record as text, for the comparison of what the load kept with what the data set wrote.
std::string Text(std::string_view v) {
    return std::string(v);
}
// Needed for the literals FieldLines passes, such as "no item": a char pointer converts equally
// well to string_view and to std::string, so without this exact match the call would be ambiguous.
std::string Text(const char* v) {
    return v;
}
std::string Text(const std::string& v) {
    return v;
}
// Integers print by value whatever their width, so an int16_t field compares equal to an int32_t
// one. Floats get the six decimals of std::to_string (0.25f gives "0.250000"), which is exact for
// the multiples of 0.25 that the data set writes.
template <class N>
requires std::is_arithmetic_v<N> std::string Text(N v) {
    return std::to_string(v);
}
// Must stay below the arithmetic overload: for int32_t elements the inner Text(n) finds only what
// is declared before this template, as built-in types add no namespace to the lookup. {1000, 1001}
// becomes "1000,1001," and an empty vector "".
template <class N>
std::string Text(const std::vector<N>& v) {
    std::string out;
    for (const N& n : v) out += Text(n) + ",";
    return out;
}

// The record counts of today's data set, times the scale of the run.
int g_nScale = 1;
// The counts are functions because g_nScale changes between two calls of Measure. At scale 4 the
// items take ids 100000 to 123999, still below the costume ids, which start at 200000.
int Items() {
    return 6000 * g_nScale;
}
int Skills() {
    return 1200 * g_nScale;
}
int Monsters() {
    return 600 * g_nScale;
}
int Emitters() {
    return 900 * g_nScale;
}
int Presets() {
    return 700 * g_nScale;
}
int Scripts() {
    return 500 * g_nScale;
}
// NPC ids are cast to int16_t when written, so this count must not pass 32768; at scale 4 it is
// 1200.
int Npcs() {
    return 300 * g_nScale;
}
int Worlds() {
    return 60 * g_nScale;
}
int Animations() {
    return 2500 * g_nScale;
}

// Counts what the loaders report, and any file that did not load whole.
class CountingProgress : public CLoadProgress {
public:
    // The sum runs on over all the loads of one Measure and is not set back between turns. Measure
    // notes it before a load and takes the difference; 64 bits leave room for the total.
    void AddLoadedBytes(int32_t bytes) override { loaded += bytes; }
    // A line counts as a failure whatever it says, since the check in Measure wants `logs` to be
    // 0, and one line fails the later turns of that Measure as well. The print is bounded by the
    // view's length, because a string_view need not end in a null.
    void Log(std::string_view line) override {
        ++logs;
        std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    }
    int64_t loaded = 0;
    int logs = 0;
};

// Constructing one writes the whole data set at the current g_nScale and points the data root at
// it; destroying it clears the root. A change of g_nScale therefore needs a new object, or the
// files and ExpectedRecords disagree.
struct Data {
    // Must be declared before `root`, which is initialised from it: members are initialised in the
    // order of their declaration.
    benchratio::TempDir dir{"orvik-bench-templates"};
    std::filesystem::path root = dir.Path();
    // Names relative to `root`, the list ReadEverything goes through. There are 32 fixed files and
    // one preload list a world, so 92 files at scale 1 and 272 at scale 4.
    std::vector<std::string> files;
    // What the biggest files hold, for the check of what the load kept.
    std::vector<fixtures::ItemTemplateSpec> items;
    std::vector<fixtures::SkillTemplateSpec> skills;
    std::vector<fixtures::AniTemplateSpec> anis;
    std::vector<fixtures::MonsterTemplateSpec> monsters;
    std::vector<fixtures::NpcItemDataSpec> npcs;
    // The index is the world's id: entry w holds the monster ids of the list "w<w>.lst", and
    // FieldLines looks the world up by that index.
    std::vector<std::vector<int32_t>> worldMonsters;
    std::vector<fixtures::EffectScriptSpec> scripts;
    std::vector<fixtures::EmitterTemplateSpec> emitters;

    // Every file that LoadEverything opens has to be written through here. One written past it
    // would count among the loaders' bytes but not in the plain read, and the two sides of the
    // comparison would differ.
    void Write(const std::string& name, const fixtures::ByteWriter& bytes) {
        bytes.WriteToFile(root / name);
        files.push_back(name);
    }

    Data() {
        items.resize(Items());
        // The remainders make records share values as they repeat: item 1000 gets id 101000, mesh
        // "i100.fix", icon "icon0.dds", option 200 and attack speed 3.0. Option ids stay within 0
        // to 399, the ones written to the option file below.
        for (int i = 0; i < Items(); ++i) {
            auto& r = items[i];
            r.itemID = 100000 + i, r.name = "Item of the north " + std::to_string(i), r.name2 = "item";
            r.desc = "A plain item that the shops of the harbour sell.";
            r.mesh = "i" + std::to_string(i % 300) + ".fix",
            r.icon = "icon" + std::to_string(i % 500) + ".dds";
            r.optionID = i % 400, r.price = i * 10, r.reqLevel = i % 90, r.attackMin = i % 77;
            r.attackSpeed = static_cast<float>(i % 13) * 0.25f;
        }
        Write("ItemTemplateDB.ITT", fixtures::WriteItemTemplates(items));
        std::vector<fixtures::ItemOptionSpec> options(400);
        for (int i = 0; i < 400; ++i) options[i].optionID = i;
        Write("ItemOptionTemplateDB.IOT", fixtures::WriteItemOptions(options));
        // Ids from 200000 keep the costumes apart from the items. They go into the same CItemProp,
        // but ExpectedRecords counts only Items() for it.
        std::vector<fixtures::CostumeSpec> costumes(300);
        for (int i = 0; i < 300; ++i) costumes[i].itemID = 200000 + i;
        Write("CT.CTF", fixtures::WriteCostumes(costumes));
        std::vector<fixtures::ScrollItemSpec> scrolls(200);
        for (int i = 0; i < 200; ++i) scrolls[i].scrollID = static_cast<int16_t>(i);
        Write("ScrollItemTemplate.SIT", fixtures::WriteScrollItems(scrolls));
        skills.resize(Skills());
        for (int i = 0; i < Skills(); ++i) {
            skills[i].skillID = 1100000 + i, skills[i].name = "Skill " + std::to_string(i);
            skills[i].icon = "s" + std::to_string(i) + ".dds", skills[i].upgradeText = "upgrade text";
        }
        Write("SkillTemplateDB.STT", fixtures::WriteSkillTemplates(skills));
        std::vector<fixtures::UpgradeGroupSpec> groups;
        std::vector<fixtures::UpgradeRecipeSpec> recipes;
        // Group g names skill 1100000 + g and the recipes g * 3 to g * 3 + 2, and the inner loop
        // writes those same three recipes. Group 7 has recipes 21, 22 and 23, each for skill
        // 1100007. With 1200 skills at scale 1, the 100 skills named here exist.
        for (int16_t g = 0; g < 100; ++g) {
            groups.push_back({g, {{1100000 + g, {g * 3, g * 3 + 1, g * 3 + 2}}}});
            for (int k = 0; k < 3; ++k) recipes.push_back({g * 3 + k, 1100000 + g});
        }
        Write("SkillUpgradeTemplate.SUT", fixtures::WriteUpgradeTemplate(groups, recipes));
        // The item upgrades reuse the groups and recipes of the skill upgrades; the two files
        // differ in name and in the store they are loaded into.
        Write("ItemUpgradeTemplate.IUT", fixtures::WriteUpgradeTemplate(groups, recipes));
        Write("AvatarTemplateClient.ATF", fixtures::WriteAvtClientTemplates({{1}, {2}, {3}}));
        Write("AvatarTemplateDB.TCT",
              fixtures::WriteAvtTemplates({{1, "xena"}, {2, "aerican"}, {3, "ririsha"}}));
        anis.resize(Animations());
        for (int i = 0; i < Animations(); ++i) {
            anis[i].key = 100000 + i, anis[i].name = "a" + std::to_string(i) + ".ani";
            // The text announces two effects and has two EFT_ID entries. FieldLines expects
            // exactly two parsed effects for each animation, so a change of the number here needs
            // the same change there.
            anis[i].effect = "EFT_NUM 2 EFT_ID 1 2 3 EFT_ID 4 5 " + std::to_string(i % 50);
            anis[i].rate = static_cast<float>(i % 7) + 0.5f, anis[i].weight = i % 5;
        }
        Write("CharAniTemplate.CAT", fixtures::WriteAniTemplates(anis));
        // Takes the first 300 animations, so `anis` must be filled by now and hold at least that
        // many. LoadNpcAniTemplate is given no store, and ExpectedRecords does not count these.
        Write("NpcAniTemplate.CAT", fixtures::WriteAniTemplates({anis.begin(), anis.begin() + 300}));
        std::vector<fixtures::LevelSpec> levels(200);
        for (int i = 0; i < 200; ++i) levels[i] = {static_cast<int16_t>(i + 1), i * 100, i * 200};
        Write("LevelTemplate.NTF", fixtures::WriteLevels(levels));

        monsters.resize(Monsters());
        std::vector<fixtures::MonStateSpec> states;
        for (int i = 0; i < Monsters(); ++i) {
            monsters[i].templateID = 1000 + i, monsters[i].name = "Monster " + std::to_string(i);
            // Points at one of the 200 states written below, whose number does not grow with the
            // scale: monster 450 has state 50.
            monsters[i].monStateID = static_cast<int16_t>(i % 200);
        }
        // State i names monster 1000 + i, which exists because there are at least 600 monsters.
        // These 200 states are the bare 200 that follows Monsters() in ExpectedRecords.
        for (int i = 0; i < 200; ++i) states.push_back({i, "MON_ID " + std::to_string(1000 + i) + " NULL"});
        Write("MonsterTemplateDB.MTT", fixtures::WriteMonsterTemplates(monsters));
        Write("MonStateTemplate.MTF", fixtures::WriteMonStates(states));
        npcs.resize(Npcs());
        std::vector<fixtures::NpcItemTemplateSpec> npcItems(Npcs());
        for (int i = 0; i < Npcs(); ++i) {
            npcs[i].npcID = static_cast<int16_t>(i), npcs[i].name = "Npc " + std::to_string(i);
            npcs[i].text1 = "Welcome, traveller.", npcs[i].pairs = {{1, "buy"}, {2, "sell"}};
            npcItems[i].npcID = static_cast<int16_t>(i), npcItems[i].flags = 5;
            // Forty copies of one item id, not forty different items: NPC 7 sells item 100007 in
            // all its slots. The item exists because there are fewer NPCs than items at each
            // scale.
            npcItems[i].sellItems.assign(40, 100000 + i);
        }
        Write("NpcItemData.NIF", fixtures::WriteNpcItemData(npcs));
        // The first 50 NPCs a second time, with the same ids and texts as in NpcItemData.NIF. Both
        // files go into one store, and ExpectedRecords counts these NPCs once, so a second load of
        // an id must not add a record.
        Write("NpcItemData.NNF", fixtures::WriteNpcItemData({npcs.begin(), npcs.begin() + 50}));
        Write("NpcItemTemplate.NIT", fixtures::WriteNpcItemTemplates(npcItems));

        std::vector<fixtures::MapNameSpec> names;
        std::vector<fixtures::WorldPathSpec> worlds;
        for (int w = 0; w < Worlds(); ++w) {
            names.push_back({w, "World " + std::to_string(w)});
            const std::string list = "w" + std::to_string(w) + ".lst";
            worlds.push_back({w, "data", "tex\\w", "map\\w.map", "obj", list, "rain.shd"});
            fixtures::PreloadListSpec p;
            for (int k = 0; k < 40; ++k) {
                // World w lists 40 consecutive monster ids from 1000 + w * 7, so world 59 lists
                // 1413 to 1452 at scale 1. The remainder keeps the ids within the monsters written
                // above should the counts change.
                p.monsterIDs.push_back(1000 + (w * 7 + k) % Monsters());
                p.fixNames.push_back("st" + std::to_string(k) + ".fix");
                p.textureNames.push_back("t" + std::to_string(k) + ".dds");
            }
            p.morNames = {"a.mor", "b.mor"};
            // Kept in the order of the world ids, as FieldLines takes the index for the id;
            // skipping a world here would shift the ones after it.
            worldMonsters.push_back(p.monsterIDs);
            Write(list, fixtures::WritePreloadList(p));
        }
        Write("ClientMapList.mmn", fixtures::WriteMapNames(names));
        Write("ClientMapList.mif", fixtures::WriteMapNames(names));
        // The only file that carries the names of the preload lists, which is why LoadEverything
        // reads it before it calls LoadWorldList.
        Write("WorldDataPath.WPF", fixtures::WriteWorldPaths(worlds));

        scripts.resize(Scripts());
        for (int i = 0; i < Scripts(); ++i)
            scripts[i] = {i, "NUM 3 ID " + std::to_string(i) + " ID 2 ID 3", "hit.wav", "glow.dds"};
        Write("Effect3DScript.ESF", fixtures::WriteEffectScripts(scripts));
        std::vector<fixtures::EffectPresetSpec> presets(Presets());
        for (int i = 0; i < Presets(); ++i) presets[i].id = i, presets[i].texture = "p.dds";
        Write("EffectTemplate.ETF", fixtures::WriteEffectPresets(presets));
        emitters.resize(Emitters());
        // Slot 41 is written as a float and slot 10 as an integer, the two FieldLines compares.
        // Emitter 10 gets 2.5 and 10, emitter 109 gets 2.5 and 9.
        for (int i = 0; i < Emitters(); ++i)
            emitters[i].id = i, emitters[i].SetFloat(41, 1.5f + static_cast<float>(i % 9)),
            emitters[i].values[10] = i % 100;
        Write("Effect3DTemplate.ETF", fixtures::WriteEmitterTemplates(emitters));

        std::vector<fixtures::RestatusSpec> restatus;
        // Levels 70 to 149 times three values of `a` make 80 * 3 = 240 records, the 240 in
        // ExpectedRecords; changing either range means changing that number.
        for (int l = 70; l < 150; ++l)
            for (int a = 1; a <= 3; ++a) restatus.push_back({0, l, a, 5, l * 100, 40});
        Write("RestatusTemplate.RST", fixtures::WriteRestatus(restatus));
        Write("PKResetTemplate.PRT",
              fixtures::WritePKResets({{0, 1, 5, 100}, {0, 2, 5, 100}, {0, 3, 5, 100}}));
        std::vector<fixtures::PKTemplateSpec> pk;
        for (int v = -15; v <= 15; ++v) pk.push_back({v, "Rank " + std::to_string(v), 1, 2, 3, 1, 1, 1});
        Write("PKTemplateDB.PKT", fixtures::WritePKTemplates(pk));
        Write("NoticeClientData.NOT", fixtures::WriteClientNotices(std::vector<fixtures::ClientNoticeSpec>(
                                          50, {"The server restarts at noon."})));
        Write("JewelMixtureTemplate.JMT",
              fixtures::WriteJewelMixtures(std::vector<fixtures::JewelMixtureSpec>(100, {1, "Ruby"})));
        std::vector<fixtures::TreasureBoxSpec> boxes(200);
        // Written twice: here into the treasure file together with the boxes, and again into the
        // gamble file at the end, so it has to outlive both.
        std::vector<fixtures::ShortListSpec> lists(200);
        for (int16_t i = 0; i < 200; ++i)
            boxes[i].boxID = i, boxes[i].text = "box", lists[i] = {i, {1, 2, 3, 4}};
        Write("TreasureTemplate.TTT", fixtures::WriteTreasureTemplate(boxes, lists));
        std::vector<fixtures::QuizSetSpec> quizzes(50);
        // Each of the 50 sets holds ten copies of one question. Records counts the sets and not
        // their questions, so ExpectedRecords adds 50 for this file.
        for (int16_t i = 0; i < 50; ++i) {
            fixtures::QuizQuestionSpec q{1, 2, "Which sea lies north?", {}};
            for (auto& answers : q.answers) answers = {{1, 2, "North"}, {3, 4, "South"}};
            quizzes[i] = {i, "Quiz", std::vector<fixtures::QuizQuestionSpec>(10, q)};
        }
        Write("QueryData.QDF", fixtures::WriteQuizSets(quizzes));
        std::vector<fixtures::EventNoticeSpec> events(100);
        for (int16_t i = 0; i < 100; ++i) events[i] = {{i, 1, 2, 3}, "Harvest", "Double drops this week"};
        Write("EventDataTemplate.EDT", fixtures::WriteEventNotices(events));
        std::vector<fixtures::GambleSpec> gambles(200);
        for (int16_t i = 0; i < 200; ++i) gambles[i].id = i;
        Write("GambleTemplate.GTT", fixtures::WriteGambleTemplate(gambles, lists));
        // Comes last, when the files are in place. The loaders are given bare names and depend on
        // this root, while ReadEverything builds full paths from `root` itself.
        platform::paths::SetDataRoot(root);
    }
    ~Data() { platform::paths::SetDataRoot({}); }
};

// Held by pointer so that it can be built after main has set g_nScale, and replaced for each
// scale.
std::unique_ptr<Data> g_data;

// Builds the data set on first use. Measure calls it before any turn starts, so that the calls in
// ReadEverything find it ready and no writing of files falls into the timed part.
Data& GetData() {
    if (!g_data) g_data = std::make_unique<Data>();
    return *g_data;
}

// The stores one load fills; they live until shutdown in the game, so freeing them is not part of a load.
struct Stores {
    CItemProp items;
    CSkillProp skills;
    CSkillUpgradeList skillUpgrades;
    CItemUpgradeData itemUpgrades;
    CAvatarTemplateStore avatars;
    CAniTemplateStore animations;
    CAvatarResource resources;
    CMonsterTemplateStore monsters;
    CNPCProp npcs;
    CWorldLists worlds;
    CEff3DScriptProp scripts;
    CEffectProp presets;
    CEffect3DProp emitterTemplates;
    CParticleManager emitters;
    CRestatusData restatus;
    CPKResetData pkResets;
    CPKTemplateData pk;
    std::vector<CClientNotice> notices;
    std::vector<CJewelMixtureTemplate> jewels;
    CTreasureData treasure;
    CQuestQuizData quizzes;
    CEventNoticeData events;
    CGambleData gamble;

    // What the load kept, to check that the data set really is full-size and loaded whole.
    size_t Records() const {
        // Covers the stores whose counts ExpectedRecords adds up. Levels, avatars, upgrades, PK
        // ranks, notices, jewels, treasure and events are not among them; for those, Measure
        // relies on the byte sum and on the absence of log lines.
        size_t records = items.GetItemCount() + skills.GetSkillCount() + monsters.GetTemplateCount() +
                         monsters.GetMonStateCount() + npcs.GetNpcCount() + worlds.m_Worlds.size() +
                         scripts.GetCount() + presets.GetCount() + emitterTemplates.GetCount() +
                         emitters.GetCount() + animations.GetKeyCount() + quizzes.GetCount() +
                         gamble.GetRecordCount() + restatus.GetCount();
        // Adds 40 for each world, the monsters of its preload list, so lists that were not loaded
        // make the total fall short even when the worlds themselves are there.
        for (const auto& [id, w] : worlds.m_Worlds) records += w->m_MonsterIDs.size();
        return records;
    }
};

// Fills `t` from the files of the data root; this call is the whole timed side of the load.
// `links` and `s` are made and destroyed inside it, so their cost is part of the figure, unlike
// that of the stores.
void LoadEverything(Stores& t) {
    CTemplateLinks links;
    CScriptProp s(links);
    // The names bind to the members of Stores by position, not by name. A member added to Stores
    // needs a name at the same place here, or this no longer compiles.
    auto& [items, skills, skillUpgrades, itemUpgrades, avatars, animations, resources, monsters, npcs, worlds,
           scripts, presets, emitterTemplates, emitters, restatus, pkResets, pk, notices, jewels, treasure,
           quizzes, events, gamble] = t;
    s.LoadAvatarTemplateClient("AvatarTemplateClient.ATF", avatars);
    s.LoadAvatarTemplate("AvatarTemplateDB.TCT", avatars);
    s.LoadCharAniTemplate("CharAniTemplate.CAT", animations, &resources);
    s.LoadItemTemplate("ItemTemplateDB.ITT", items);
    s.LoadItemOptionTemplate("ItemOptionTemplateDB.IOT", items);
    s.LoadSkillTemplate("SkillTemplateDB.STT", skills);
    s.LoadCostumeTemplate("CT.CTF", items);
    s.LoadEff3DScript("Effect3DScript.ESF", scripts);
    s.LoadRestatusTemplate("RestatusTemplate.RST", restatus);
    s.LoadPKResetTemplate("PKResetTemplate.PRT", pkResets);
    s.LoadPKTemplate("PKTemplateDB.PKT", pk);
    s.LoadMapListMmn("ClientMapList.mmn", worlds);
    s.LoadMapListMif("ClientMapList.mif", worlds);
    s.LoadWorldDataPath("WorldDataPath.WPF", worlds);
    // Takes no file name: the names of the lists come with the world paths loaded just above, so
    // this must stay after LoadWorldDataPath.
    s.LoadWorldList(worlds);
    s.LoadLevelTemplate("LevelTemplate.NTF", resources);
    s.LoadNpcAniTemplate("NpcAniTemplate.CAT");
    s.LoadMonsterTemplate("MonsterTemplateDB.MTT", monsters);
    s.LoadMonStateTemplate("MonStateTemplate.MTF", monsters);
    s.LoadEffectTemplate("EffectTemplate.ETF", presets);
    s.LoadEffect3DTemplate("Effect3DTemplate.ETF", emitterTemplates, emitters);
    s.LoadNpcItemData("NpcItemData.NIF", npcs);
    s.LoadNpcItemData("NpcItemData.NNF", npcs);
    s.LoadNpcItemTemplate("NpcItemTemplate.NIT", npcs);
    s.LoadNoticeClient("NoticeClientData.NOT", notices);
    s.LoadJewelTemplate("JewelMixtureTemplate.JMT", jewels);
    s.LoadItemUpgradeTemplate("ItemUpgradeTemplate.IUT", itemUpgrades);
    s.LoadScrollItemTemplate("ScrollItemTemplate.SIT", items);
    s.LoadTreasureTemplate("TreasureTemplate.TTT", treasure);
    s.LoadQueryData("QueryData.QDF", quizzes);
    s.LoadEventDataTemplate("EventDataTemplate.EDT", events);
    s.LoadGambleTemplate("GambleTemplate.GTT", gamble);
    s.LoadSkillUpgradeTemplate("SkillUpgradeTemplate.SUT", skillUpgrades);
}

// Returns 0 as soon as one file cannot be read, not the bytes so far, so a failed read cannot pass
// for a shorter one: the loaders' sum is then different.
size_t ReadEverything() {
    size_t bytes = 0;
    for (const std::string& name : GetData().files) {
        platform::FileBytes file;
        if (!file.Load(GetData().root / name)) return 0;
        bytes += file.Bytes().size();
        benchmark::DoNotOptimize(file.Bytes().data());
    }
    return bytes;
}

/// One line a record of the biggest files, field by field: as the data set wrote them (`stores` null) or as
/// the load kept them. A record the load did not keep is a line of its own.
std::vector<std::string> FieldLines(const Data& data, const Stores* stores) {
    std::vector<std::string> lines;
    // Ends each field with '|', so that the fields "ab", "c" and "a", "bc" give different lines,
    // "ab|c|" and "a|bc|". The fold appends them in the order given, so the two calls for a kind
    // of record must list their fields alike.
    const auto line = [&](auto&&... fields) {
        std::string l;
        ((l += Text(fields), l += '|'), ...);
        lines.push_back(std::move(l));
    };
    for (const auto& r : data.items) {
        const CItemTemplate* t = stores ? stores->items.GetItemTemplate(r.itemID) : nullptr;
        // The missing record has to be tested first: `t` is also null when `stores` is, and that
        // case must fall through to the data set's own values. The other kinds of record below
        // follow the same three steps.
        if (stores && !t) {
            line("no item", r.itemID);
        } else if (t) {
            line(t->m_nItemID, t->m_strName, t->m_strName2, t->m_strDesc, t->m_strMesh, t->m_strIcon,
                 t->m_nOptionID, t->m_nPrice, t->m_nReqLevel, t->m_nAttackMin, t->m_fAttackSpeed);
        } else {
            line(r.itemID, r.name, r.name2, r.desc, r.mesh, r.icon, r.optionID, r.price, r.reqLevel,
                 r.attackMin, r.attackSpeed);
        }
    }
    for (const auto& r : data.skills) {
        const CSkillTemplate* t = stores ? stores->skills.GetSkillTemplate(r.skillID) : nullptr;
        if (stores && !t)
            line("no skill", r.skillID);
        else if (t)
            line(t->m_nSkillID, t->m_strName, t->m_strIcon, t->m_strUpgradeText);
        else
            line(r.skillID, r.name, r.icon, r.upgradeText);
    }
    // The literal 2 on the data set's side stands against the number of effects parsed from the
    // text, which shows that the text was taken apart and not merely stored.
    for (const auto& r : data.anis) {
        const CAniTemplate* t = stores ? stores->animations.FindAniTemplate(r.key) : nullptr;
        if (stores && !t)
            line("no animation", r.key);
        else if (t)
            line(t->m_nID, t->m_strName, t->m_strEffect, t->m_Effects.size(), t->m_fAniRate, t->m_nWeight);
        else
            line(r.key, r.name, r.effect, 2, r.rate, r.weight);
    }
    for (const auto& r : data.monsters) {
        const CMonsterTemplate* t = stores ? stores->monsters.GetMonsterTemplate(r.templateID) : nullptr;
        if (stores && !t)
            line("no monster", r.templateID);
        else if (t)
            line(t->m_nTemplateID, t->m_strName, t->m_nMonStateID);
        else
            line(r.templateID, r.name, r.monStateID);
    }
    for (const auto& r : data.npcs) {
        const CNpcTemplate* t = stores ? stores->npcs.GetNpcTemplate(r.npcID) : nullptr;
        if (stores && !t)
            line("no NPC", r.npcID);
        else if (t)
            line(t->m_nNpcID, t->m_strName, t->m_strText1);
        else
            line(r.npcID, r.name, r.text1);
    }
    // Compares the whole list of monster ids in its order, as one comma-separated field after the
    // world's id.
    for (size_t w = 0; w < data.worldMonsters.size(); ++w) {
        const CWorldData* t = stores ? stores->worlds.GetWorldData(static_cast<int32_t>(w)) : nullptr;
        if (stores && !t)
            line("no world", w);
        else
            line(w, t ? t->m_MonsterIDs : data.worldMonsters[w]);
    }
    for (const auto& r : data.scripts) {
        const CEff3DScript* t = stores ? stores->scripts.GetScript(r.id) : nullptr;
        if (stores && !t)
            line("no effect script", r.id);
        else if (t)
            line(t->m_nID, t->m_strEmitterText, t->m_strSound);
        else
            line(r.id, r.emitterText, r.sound);
    }
    // The written spec keeps slot 41 as raw bits among integer values, so they are turned back
    // into a float before the comparison with what GetFloat returns.
    for (const auto& r : data.emitters) {
        const CEffect3DTemplate* t = stores ? stores->emitterTemplates.Find(r.id) : nullptr;
        if (stores && !t)
            line("no emitter", r.id);
        else if (t)
            line(t->m_nID, t->GetFloat(41), t->GetInt(10));
        else
            line(r.id, std::bit_cast<float>(r.values[41]), r.values[10]);
    }
    return lines;
}

/// What differs between the fields the data set wrote and those the load kept: the first differing record.
std::string WrongFields(const std::vector<std::string>& expected, const std::vector<std::string>& kept) {
    // Given both ends, mismatch stops at the shorter list instead of running past it, and a list
    // that ends early is reported as "nothing". If item 100005 were lost, the message would begin:
    // kept "no item|100005|" for "100005|Item of the north 5|".
    const auto [e, k] = std::mismatch(expected.begin(), expected.end(), kept.begin(), kept.end());
    if (e == expected.end() && k == kept.end()) return {};
    return "kept \"" + (k == kept.end() ? std::string("nothing") : *k) + "\" for \"" +
           (e == expected.end() ? std::string("nothing") : *e) + "\"";
}

// Must add up the same stores as Stores::Records. The emitters count twice because one file fills
// both the emitter templates and the particle manager. The fixed numbers are 200 monster states,
// 50 quiz sets, 200 gamble records and 240 restatus records. The total is 16750 at scale 1 and
// 64930 at scale 4.
size_t ExpectedRecords() {
    return Items() + Skills() + Monsters() + 200 + Npcs() + Worlds() + Scripts() + Presets() +
           2 * Emitters() + Animations() + 50 + 200 + 240 + Worlds() * 40;
}

// The result of one scale. `ok` says whether the work was right, not whether it was fast, and
// starts false.
struct Figures {
    double ratio = 0, usPerRecord = 0;
    bool ok = false;
};

/// Loads the data set of the current scale against reading its bytes, in turns. The loaders must account
/// for every byte the read returns, log no failure and keep every record.
Figures Measure() {
    // The old data set has to go before the new one is built. Its destructor clears the data root,
    // and if that ran after the new constructor the loaders would be left without their root.
    g_data.reset();
    const Data& data = GetData();
    const size_t records = ExpectedRecords();
    // Made once, as the data set does not change between the turns; only the lines of what was
    // kept are made anew for each check.
    const std::vector<std::string> expectedFields = FieldLines(data, nullptr);
    CountingProgress progress;
    // Declared after `progress`, so it is destroyed first and does not outlive the object it
    // refers to.
    ScopedLoadProgress scope(progress);
    // Null until the step before a load makes the stores; the load dereferences it, so that step
    // must have run first.
    std::unique_ptr<Stores> stores;
    int64_t before = 0;
    size_t raw = 0;
    benchratio::Options options;
    options.what = "templates x" + std::to_string(g_nScale);
    options.limit = kLimit;
    options.turns = 15;
    options.clock = benchratio::Clock::ThreadCpu;
    const auto r = benchratio::InTurns<uint64_t>(
        options,
        {"load", [&] { LoadEverything(*stores); },
         [&] { return static_cast<uint64_t>(progress.loaded - before); },
         // The stores live until shutdown in the game: making and freeing them is no part of a load.
         [&] {
             stores.reset();
             stores = std::make_unique<Stores>();
             // Noted after the old stores are gone and just before the load, so that the
             // difference taken afterwards is the bytes of this one load.
             before = progress.loaded;
         },
         [&](const uint64_t&) {
             // Runs from the cheapest test to the dearest and reports the first that fails. Equal
             // byte sums alone would not show records that were read and then dropped, hence the
             // count and the comparison of fields.
             if (progress.logs != 0) return std::string("a file did not load whole");
             if (stores->Records() != records)
                 return "kept " + std::to_string(stores->Records()) + " records of " +
                        std::to_string(records);
             return WrongFields(expectedFields, FieldLines(data, stores.get()));
         }},
        {"read", [&] { raw = ReadEverything(); }, [&] { return static_cast<uint64_t>(raw); },
         [&] { raw = 0; }});
    stores.reset();
    Figures f;
    f.ratio = r.median;
    // The median load in seconds, made microseconds and shared among the records: 0.0335 s for
    // 16750 records is 2 us each.
    f.usPerRecord = benchratio::Median(r.secondsA) * 1e6 / static_cast<double>(records);
    // Takes only the agreement of the results, so a ratio above kLimit does not by itself end the
    // loop over the scales in main.
    f.ok = r.same;
    std::printf("templates x%d: %zu files, %zu bytes, %zu records: load %.3f us a record, ratio %.3f\n",
                g_nScale, data.files.size(), raw, records, f.usPerRecord, f.ratio);
    return f;
}

}  // namespace

int main() {
    platform::ProgramBuiltins builtins;
    std::vector<Figures> figures;
    for (const int scale : {1, 2, 4}) {
        // Has to be set before Measure, where both the writing of the data set and ExpectedRecords
        // read it.
        g_nScale = scale;
        figures.push_back(Measure());
        // Wrong work gives no figure to go on with.
        if (!figures.back().ok) break;
    }
    // Drops the last data set while main is still running, so that clearing the data root is not
    // left to the destruction of globals at exit.
    g_data.reset();
    std::printf("records  load per record  load / read\n");
    // The scale is printed as 1 << i, which fits the list 1, 2, 4 above; a scale that is not the
    // next power of two would be labelled wrongly.
    for (size_t i = 0; i < figures.size(); ++i)
        std::printf("%6dx  %11.3f us  %11.3f\n", 1 << i, figures[i].usPerRecord, figures[i].ratio);
    // The cost of a record must not grow with their number; a quarter on top of the smallest is the
    // noise a shared machine gives these figures.
    const double growth = figures.back().usPerRecord / figures.front().usPerRecord;
    std::printf("load per record at 4x / at 1x: %.3f (limit 1.25)\n", growth);
    // The number of figures is tested too because the loop may have stopped early: with a single
    // figure, first and last are the same and the growth is 1.0. From 2.0 us to 2.4 us the growth
    // is 1.2 and passes; 2.6 us would give 1.3 and fail.
    benchratio::Check(figures.size() == 3 && growth <= 1.25, "the load of a record grows with their number");
    benchratio::PrintLoad();
    return benchratio::ExitCode();
}
