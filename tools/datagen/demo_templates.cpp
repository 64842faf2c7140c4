// The demo set's template files, its world (map, tile templates, world tables, preload list) and its
// effect data: a handful of records each, with ids that the models and the test server's world script use.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "tools/datagen/demo_art_parts.h"
#include "tools/datagen/demo_data_set.h"
#include "tools/datagen/demo_ids.h"
#include "tools/fixtures/effect_template_writer.h"
#include "tools/fixtures/effector_writer.h"
#include "tools/fixtures/map_writer.h"
#include "tools/fixtures/rule_template_writer.h"
#include "tools/fixtures/state_editor_writer.h"
#include "tools/fixtures/template_writer.h"
#include "tools/fixtures/word_file_writer.h"
#include "tools/fixtures/world_template_writer.h"

namespace datagen {

namespace {

/// The name-plate colour class of an ordinary monster: (222, 222, 222).
constexpr int32_t kPlainNameColour = 2;

/// The quiz set the merchant's talk starts: the client picks it by her NPC id.
constexpr int16_t kVillageQuiz = 104;

/// The animation key of a weapon kind, an avatar template and a state code, as the client forms it.
constexpr int32_t AniKey(int32_t weapon, int32_t avatarTemplateID, int32_t stateCode) {
    return (weapon + avatarTemplateID * 10 - 10) * 100000 + stateCode;
}

/// An item and what its tooltip says of it. Its label (the short text over its icon in a grid) is empty:
/// only the goods that stack or are used from a quick slot carry one.
fixtures::ItemTemplateSpec Item(int32_t kind, int32_t id, const char* name, const char* mesh,
                                const char* icon, int32_t price, const char* desc) {
    fixtures::ItemTemplateSpec i;
    i.kind = kind;
    i.itemID = id;
    i.name = name;
    i.reqLevel = 1;
    i.price = price;
    i.maxDurability = 100;
    i.mesh = mesh;
    i.icon = icon;
    i.icon2 = icon;
    i.desc = desc;
    return i;
}

/// The skill tooltip's weapon name of a class's weapon digit: four names a class, the Rian's first.
constexpr int32_t WeaponType(int32_t avatarClass, int32_t weaponDigit) {
    return (avatarClass - 1) * 4 + weaponDigit;
}

/// The spear's second skill, drawn with its own icon in the skill book and bar.
fixtures::SkillTemplateSpec ThrustSkill() {
    fixtures::SkillTemplateSpec thrust;
    thrust.skillID = demo::kThrustSkill;
    thrust.name = "Thrust";
    thrust.weaponType = WeaponType(demo::kXenaTemplate, 1);
    thrust.tribe = demo::kXenaTemplate;
    thrust.reqLevel = 1;
    thrust.addRange = 50;
    thrust.attackSpeed = 1.0f;
    thrust.mpCost = 8;
    thrust.skillLevel = 1;
    thrust.expGoal = 100;
    thrust.attack = 14;
    thrust.icon = "icon_thrust.shd";
    thrust.icon2 = "icon_thrust.shd";
    thrust.effectScriptID = 1;
    thrust.attackMotion = 3001;
    thrust.upgradeText = "A straight thrust that reaches a step further.";
    thrust.upgradeText2 = "NULL";
    return thrust;
}

/// The Rian's skills of the skill book's other pages: one for each other weapon (its weapon index the
/// tribe's name of that weapon) and two general ones, shown as "Universal".
void AddOtherPageSkills(std::vector<fixtures::SkillTemplateSpec>& skills) {
    struct Row {
        int32_t id;
        const char* name;
        const char* icon;
        const char* text;
    };
    for (const Row& row :
         {Row{demo::kStabSkill, "Quick Stab", "icon_stab.shd", "A short stab under the guard."},
          Row{demo::kVolleySkill, "Dart Volley", "icon_volley.shd", "Three darts thrown at once."},
          Row{demo::kLullabySkill, "Lullaby", "icon_lullaby.shd", "A tune that slows a foe."},
          Row{demo::kSecondWindSkill, "Second Wind", "icon_wind.shd", "Breath comes back faster."},
          Row{demo::kIronSkinSkill, "Iron Skin", "icon_skin.shd", "Blows glance off for a while."}}) {
        fixtures::SkillTemplateSpec skill;
        skill.skillID = row.id;
        skill.name = row.name;
        const int32_t digit = row.id / 100000 % 10;
        skill.weaponType = digit <= 4 ? WeaponType(demo::kXenaTemplate, digit) : demo::kUniversalWeapon;
        skill.tribe = demo::kXenaTemplate;
        skill.reqLevel = 1;
        skill.skillLevel = 1;
        skill.mpCost = 5;
        skill.icon = row.icon;
        skill.icon2 = row.icon;
        skill.attackMotion = 3001;
        skill.upgradeText = row.text;
        skill.upgradeText2 = "NULL";
        skills.push_back(skill);
    }
}

/// The basic attack of each class with its first weapon kind (n = 0): the skill in use while no other is
/// chosen, whose template gives the attack its motion. Each tribe calls that weapon by its own name.
std::vector<fixtures::SkillTemplateSpec> SwordBasicAttacks() {
    std::vector<fixtures::SkillTemplateSpec> attacks;
    for (const auto& [race, name] :
         {std::pair{demo::kXenaTemplate, "Spear Attack"}, std::pair{demo::kAericanTemplate, "Sword Attack"},
          std::pair{demo::kRirishaTemplate, "Yelba-Na Attack"}}) {
        fixtures::SkillTemplateSpec attack;
        attack.skillID = race * 1000000 + 100000;
        attack.name = name;
        attack.weaponType = WeaponType(race, 1);
        attack.tribe = race;
        attack.skillLevel = 1;
        attack.icon = "icon_sword.shd";
        attack.icon2 = "icon_sword.shd";
        attack.attackMotion = 3001;
        attack.upgradeText = "NULL";
        attack.upgradeText2 = "NULL";
        attacks.push_back(attack);
    }
    return attacks;
}

/// A scroll (kind 33) used up by one use, its short name on the quick slot, reaching its scroll record.
fixtures::ItemTemplateSpec ScrollItem(int32_t id, const char* name, const char* icon, int32_t price,
                                      const char* shortName, int16_t record, const char* desc) {
    fixtures::ItemTemplateSpec scroll = Item(33, id, name, "NULL", icon, price, desc);
    scroll.name2 = shortName;
    scroll.maxDurability = 1;
    scroll.scrollID = record;
    return scroll;
}

/// The potion and the scrolls the bag uses and counts; the potion stacks in the bag's cells.
void AddBagItems(std::vector<fixtures::ItemTemplateSpec>& items) {
    fixtures::ItemTemplateSpec potion =
        Item(31, demo::kHPPotionItem, "Healing Draught", "NULL", "icon_potion.shd", 12,
             "A bitter red draught that closes wounds: it gives back some HP at once.");
    potion.name2 = "HP";
    potion.maxDurability = 1;
    items.push_back(potion);
    fixtures::ItemTemplateSpec mana =
        Item(31, demo::kMPPotionItem, "Mana Draught", "NULL", "icon_mana.shd", 14,
             "A cool blue draught that clears the mind: it gives back some MP at once.");
    mana.name2 = "MP";
    mana.maxDurability = 1;
    items.push_back(mana);
    items.push_back(ScrollItem(demo::kScrollItem, "Scroll of Swiftness", "icon_scroll.shd", 40, "SW",
                               demo::kScrollRecord, "Read aloud, it lightens the feet for a while."));
    items.push_back(ScrollItem(demo::kRepairScrollItem, "Scroll of Mending", "icon_scroll.shd", 60, "RP",
                               demo::kRepairScrollRecord,
                               "Read aloud, it lets one worn piece of equipment be mended for nothing."));
}

/// The bag's potion may be bartered (and so dropped and sold at a stand too): the test world's partner
/// trades for it.
static void AllowBarterOfPotion(std::vector<fixtures::ItemTemplateSpec>& items) {
    for (fixtures::ItemTemplateSpec& item : items)
        if (item.itemID == demo::kHPPotionItem) item.trade[0] = item.trade[2] = item.trade[4] = 1;
}

/// The ring of the inventory and the warehouse, with a small attack bonus its cells add up.
static void AddInventoryItems(std::vector<fixtures::ItemTemplateSpec>& items) {
    fixtures::ItemTemplateSpec ring =
        Item(demo::kRingKind, demo::kRingItem, "Copper Ring", "NULL", "icon_ring.shd", 50,
             "A plain copper band, warm to the touch; it steadies the wearer's strikes a little.");
    // A share: the tooltip shows it as a percentage.
    ring.bonus = {0.02f, 0.0f, 0.0f, 0.0f, 0.0f};
    items.push_back(ring);
}

/// What the NPCs' services take and give: the refine's ore and its tempered sword, the lottery's sack and
/// clover, the treasure door's key (its shield is the demo's round shield) and the scroll of renaming.
static void AddServiceItems(std::vector<fixtures::ItemTemplateSpec>& items) {
    fixtures::ItemTemplateSpec tempered =
        Item(demo::kSwordKind, demo::kTemperedSwordItem, "Tempered Spear", "sword.msh", "icon_tempered.shd",
             400, "The practice spear's head tempered with iron ore: harder, and keener at the point.");
    tempered.tribe = demo::kXenaTemplate;
    tempered.attackMin = 12, tempered.attackMax = 20, tempered.attackSpeed = 1.0f, tempered.range = 150;
    tempered.maxDurability = 120;
    items.push_back(tempered);
    for (const auto& [id, name, icon, price, desc] :
         {std::tuple{demo::kIronOreItem, "Iron Ore", "icon_ore.shd", 30,
                     "A lump of rusty ore from the hills; the merchant tempers blades with it."},
          std::tuple{demo::kLuckyCloverItem, "Lucky Clover", "icon_clover.shd", 20,
                     "A clover of four leaves. The chieftain's lottery asks for one."},
          std::tuple{demo::kOldKeyItem, "Old Key", "icon_key.shd", 15,
                     "It opens the chieftain's treasure door."},
          std::tuple{demo::kFestivalSackItem, "Festival Sack", "icon_sack.shd", 50,
                     "A sack from the harvest festival, tied with a red string."}}) {
        fixtures::ItemTemplateSpec material = Item(id / 10000, id, name, "NULL", icon, price, desc);
        material.maxDurability = 1;
        items.push_back(material);
    }
    // The premium status shows on the strip as this item: its tooltip names it.
    fixtures::ItemTemplateSpec premium = Item(33, demo::kPremiumItem, "Premium Pass", "NULL",
                                              "icon_scroll.shd", 0, "The warehouse opens wherever you are.");
    items.push_back(premium);
    items.push_back(ScrollItem(demo::kRenameScrollItem, "Scroll of Renaming", "icon_rename.shd", 900, "RN",
                               demo::kRenameScrollRecord, "Read aloud, it lets its reader take a new name."));
}

/// The chieftain's buff, band by band: the price, attack and minutes of each band's template, the defence
/// of its twin ten ids higher.
static void AddNpcBuffSkills(std::vector<fixtures::SkillTemplateSpec>& skills) {
    for (int32_t band = 1; band <= 9; ++band) {
        fixtures::SkillTemplateSpec buff;
        buff.skillID = demo::kNpcBuffFirstSkill + band - 1;
        buff.name = "Chieftain's Blessing";
        buff.price = demo::kNpcBuffBandPrice * band;
        buff.skillLevel = band;
        buff.attack = static_cast<float>(5 * band);
        buff.buffDuration = 30;
        buff.icon = "icon_blessing.shd";
        buff.icon2 = "icon_blessing.shd";
        buff.upgradeText = "NULL";
        buff.upgradeText2 = "NULL";
        skills.push_back(buff);
        fixtures::SkillTemplateSpec guard = buff;
        guard.skillID += 10;
        guard.attack = 0;
        guard.defence = static_cast<float>(4 * band);
        skills.push_back(guard);
    }
}

}  // namespace

std::vector<fixtures::ItemTemplateSpec> DemoItems() {
    std::vector<fixtures::ItemTemplateSpec> items = {
        // A Rian's first weapon: the Rian call the weapons of kind 11 spears.
        Item(demo::kSwordKind, demo::kSwordItem, "Practice Spear", "sword.msh", "icon_sword.shd", 120,
             "A light spear with a blunted head, for drills in the village yard."),
        Item(2, demo::kShieldItem, "Round Shield", "shield.msh", "icon_shield.shd", 90,
             "A round shield of oak boards, rimmed with iron."),
        Item(7, demo::kPotionItem, "Red Potion", "NULL", "icon_potion.shd", 10,
             "A little red flask worn at the belt, for the road."),
        Item(9, demo::kCostumeItem, "Traveller's Coat", "NULL", "icon_costume.shd", 300,
             "A long coat of waxed wool that keeps out the wind and the rain."),
    };
    items[0].tribe = demo::kXenaTemplate;
    // Each race folder has its own body mesh; the tribe picks the folder's mesh table. The names are the
    // tribes' own (Rian, Kanhoa, On-du Sham), as the client shows an avatar's tribe.
    const std::tuple<int16_t, const char*, const char*> kBodies[] = {
        {demo::kXenaTemplate, "Rian Tunic", "The plain linen tunic of the Rian villages."},
        {demo::kAericanTemplate, "Kanhoa Robe", "A loose Kanhoa robe, belted at the waist."},
        {demo::kRirishaTemplate, "On-du Sham Vest", "A vest of soft hide, as the On-du Sham wear it."}};
    for (const auto& [race, name, desc] : kBodies) {
        fixtures::ItemTemplateSpec body =
            Item(demo::kBodyElement, demo::BodyItemOf(race), name, "body.msh", "icon_costume.shd", 40, desc);
        body.tribe = race;
        // The On-du Sham vest is of hide: the tribe's avatars do not look like the others'.
        body.mat1 = race == demo::kRirishaTemplate ? "hide.shd" : "cloth.shd";
        body.defence = 2;
        items.push_back(body);
    }
    // A new avatar is made in its nation's garb, the one the nation's model wears on the creation screen:
    // what the player picked there is what the selection shows.
    const std::tuple<int16_t, const char*, const char*, const char*> kGarbs[] = {
        {demo::kXenaTemplate, "Rian Greencoat", "garb_rian.shd",
         "The green coat the Rian weave for every newcomer to their villages."},
        {demo::kAericanTemplate, "Kanhoa Skyrobe", "garb_kanhoa.shd",
         "The blue robe a Kanhoa is first dressed in, light as the hill wind."},
        {demo::kRirishaTemplate, "On-du Sham Redvest", "garb_ondu.shd",
         "The red vest of the On-du Sham, dyed for the first hunt."}};
    for (const auto& [race, name, garb, desc] : kGarbs) {
        fixtures::ItemTemplateSpec body = Item(demo::kBodyElement, demo::NationGarbOf(race), name, "body.msh",
                                               "icon_costume.shd", 40, desc);
        body.tribe = race;
        body.mat1 = garb;
        body.defence = 2;
        items.push_back(body);
    }
    AddInventoryItems(items);
    items[0].attackMin = 8, items[0].attackMax = 14, items[0].attackSpeed = 1.0f, items[0].range = 150;
    items[0].trailWidth = 4, items[0].trailLength = 40;
    items[1].defence = 6;
    AddBagItems(items);
    AllowBarterOfPotion(items);
    AddServiceItems(items);
    return items;
}

std::vector<fixtures::SkillTemplateSpec> DemoSkills() {
    fixtures::SkillTemplateSpec slash;
    slash.skillID = demo::kSlashSkill;
    slash.name = "Slash";
    slash.weaponType = WeaponType(demo::kXenaTemplate, 1);
    slash.tribe = demo::kXenaTemplate;
    slash.reqLevel = 1;
    slash.addRange = 50;
    slash.attackSpeed = 1.0f;
    slash.mpCost = 5;
    slash.skillLevel = 1;
    slash.attack = 10;
    slash.icon = "icon_slash.shd";
    slash.icon2 = "icon_slash.shd";
    slash.effectScriptID = 1;
    slash.attackMotion = 3001;  // the sword's swing
    slash.upgradeText = "Strikes harder.";
    slash.upgradeText2 = "Strikes harder still.";
    std::vector<fixtures::SkillTemplateSpec> skills = {slash, ThrustSkill()};
    AddOtherPageSkills(skills);
    for (const fixtures::SkillTemplateSpec& attack : SwordBasicAttacks()) skills.push_back(attack);
    AddNpcBuffSkills(skills);
    return skills;
}

namespace {

void AddItemsAndSkills(DataSet& set) {
    set["ItemTemplateDB.ITT"] = fixtures::WriteItemTemplates(DemoItems()).Str();
    set["ItemOptionTemplateDB.IOT"] =
        fixtures::WriteItemOptions({{1, {1, 0, 0, 0, 0, 0}}, {2, {0, 1, 0, 0, 0, 0}}}).Str();
    fixtures::CostumeSpec coat{demo::kCostumeItem, {}};
    coat.looks.fill(demo::kCostumeItem);
    set["CT.CTF"] = fixtures::WriteCostumes({coat}).Str();
    set["ScrollItemTemplate.SIT"] =
        fixtures::WriteScrollItems({{1, 0, 0, 0, 0, {1, 2, 3, 4}, 0},
                                    // The bag's scroll: buff-strip slot 25.
                                    {demo::kScrollRecord, 25, 2, 0, 0, {0, 20, 0, 0}, 0},
                                    // The repair scroll: it takes no strip slot and switches the repair
                                    // tool on.
                                    {demo::kRepairScrollRecord, demo::kNoStripSlotKind, 0, 0, 0, {}, 0},
                                    // The scroll of renaming: no strip slot either; its use opens the name
                                    // change.
                                    {demo::kRenameScrollRecord, demo::kNoStripSlotKind, 0, 0, 0, {}, 0}})
            .Str();

    set["SkillTemplateDB.STT"] = fixtures::WriteSkillTemplates(DemoSkills()).Str();
    set["SkillUpgradeTemplate.SUT"] =
        fixtures::WriteUpgradeTemplate({{1, {{demo::kSlashSkill, {1}}}}}, {{1, demo::kSlashSkill}}).Str();
    // The merchant's refines, keyed by her id: the practice sword and a piece of iron ore make the tempered
    // sword. A recipe is its id, an unread value, the result, the chance, the cost and the materials' ids,
    // then their counts.
    fixtures::UpgradeRecipeSpec temper{demo::kRefineRecipe, 0, demo::kTemperedSwordItem, demo::kRefineChance};
    temper.values[0] = demo::kRefineCost;
    temper.values[1] = demo::kIronOreItem;
    temper.shorts[0] = 1;
    set["ItemUpgradeTemplate.IUT"] =
        fixtures::WriteUpgradeTemplate({{demo::kMerchantNpc, {{demo::kSwordItem, {demo::kRefineRecipe}}}}},
                                       {temper})
            .Str();
}

/// A motion of a race with a sword that plays the stand's frames under the state's code, at the rate given
/// (frames a second); played once and held on its last frame, or looped.
static fixtures::AniTemplateSpec StandMotion(int16_t race, int32_t state, float rate, bool once) {
    fixtures::AniTemplateSpec a;
    a.key = AniKey(demo::kSwordKind, race, state);
    a.name = "stand.ani";
    a.rate = rate;
    a.sound = "NULL";
    a.playOnce = once ? 1 : 0;
    return a;
}

/// Sitting down at the own stand and standing up again, played once each: the seat's sequences wait for
/// them to end, and without them the avatar would stay sitting down, refusing clicks on the world. Another
/// avatar that comes into view seated at its stand plays the seated motion, held.
static void AddSeatMotions(std::vector<fixtures::AniTemplateSpec>& anis) {
    for (int16_t race = demo::kXenaTemplate; race <= demo::kRirishaTemplate; ++race)
        for (const int32_t state : {12001, 13001, 14001})
            // Half a second: the road stands up again one second after sitting down.
            anis.push_back(StandMotion(race, state, 16.0f, state != 13001));
}

/// A duel's end: the winner, the loser and both sides of a tie each stand, played once and held. The own
/// avatar stays in that state until it is sent somewhere else; without the motions it would keep the last
/// pose of the fight.
static void AddDuelEndMotions(std::vector<fixtures::AniTemplateSpec>& anis) {
    for (int16_t race = demo::kXenaTemplate; race <= demo::kRirishaTemplate; ++race)
        for (const int32_t state : {16001, 17001, 18001})
            anis.push_back(StandMotion(race, state, 8.0f, true));
}

void AddAvatarTemplates(DataSet& set) {
    set["AvatarTemplateClient.ATF"] =
        fixtures::WriteAvtClientTemplates({{demo::kXenaTemplate, 40, 180, 0},
                                           {demo::kAericanTemplate, 42, 190, 0},
                                           {demo::kRirishaTemplate, 36, 160, 0}})
            .Str();
    std::vector<fixtures::AvtTemplateSpec> races = {{demo::kXenaTemplate, "xena", "Xena"},
                                                    {demo::kAericanTemplate, "aerican", "Aerican"},
                                                    {demo::kRirishaTemplate, "ririsha", "Ririsha"}};
    for (auto& r : races) {
        // A new avatar of the tribe is made dressed in the nation's garb.
        r.looks[static_cast<size_t>(demo::kBodyElement - 1)] = demo::NationGarbOf(r.templateID);
        r.values = demo::kTribeBaseValues;
        r.homeWorld = demo::kWorldID;
        r.homeX = demo::kStartX;
        r.homeZ = demo::kStartZ;
        r.attackSpeed = 1.0f;
    }
    set["AvatarTemplateDB.TCT"] = fixtures::WriteAvtTemplates(races).Str();

    // Stand, walk, run, attack, die and appear of every race with a sword, under the codes the avatars
    // play. The own avatar enters the world appearing and stays so, drawn see-through, until that motion
    // has played once: it plays the stand.
    static const int32_t kStates[] = {1001, 2001, 2003, 3001, 6001, 5001};
    static const char* const kFiles[] = {"stand.ani",  "walk.ani", "run.ani",
                                         "attack.ani", "die.ani",  "stand.ani"};
    std::vector<fixtures::AniTemplateSpec> anis;
    for (int16_t race = demo::kXenaTemplate; race <= demo::kRirishaTemplate; ++race)
        for (size_t i = 0; i < std::size(kStates); ++i) {
            fixtures::AniTemplateSpec a;
            a.key = AniKey(demo::kSwordKind, race, kStates[i]);
            a.name = kFiles[i];
            // Frames a second: the eight frames of a motion play in one second.
            a.rate = 8.0f;
            a.sound = i == 3 ? "swing.wav" : "NULL";
            a.hitPoint = i == 3 ? 0.5f : 0.0f;
            // The attack loops, one blow a swing, as long as the target stays in reach: the own avatar's
            // machine checks the next swing at the end of each one, and a swing held on its last frame
            // would never start the next. Dying and appearing play once: their sequences wait for the end.
            a.playOnce = kStates[i] == 6001 || kStates[i] == 5001 ? 1 : 0;
            anis.push_back(a);
        }
    AddSeatMotions(anis);
    AddDuelEndMotions(anis);
    set["CharAniTemplate.CAT"] = fixtures::WriteAniTemplates(anis).Str();
    std::vector<fixtures::AniTemplateSpec> npcAnis(3);
    npcAnis[0].key = 9001, npcAnis[0].name = "merchant_stand.abx";
    npcAnis[1].key = 9002, npcAnis[1].name = "guard_stand.abx";
    npcAnis[2].key = 9003, npcAnis[2].name = "chieftain_stand.abx";
    set["NpcAniTemplate.CAT"] = fixtures::WriteAniTemplates(npcAnis).Str();

    // The account's first avatar is level 50, its second level 3: the character page and the experience
    // gauge read their rows.
    std::vector<fixtures::LevelSpec> levels;
    for (int16_t level = 1; level <= 60; ++level) levels.push_back({level, level * 100, level * level * 250});
    set["LevelTemplate.NTF"] = fixtures::WriteLevels(levels).Str();
}

/// What the merchant's store sells besides the first goods: the bag's recovery draught, below the demo
/// account's gold.
void AddStoreGoods(fixtures::NpcItemTemplateSpec& shop) {
    shop.sellItems.push_back(demo::kHPPotionItem);
}

/// The chieftain: his treasure door (bit 5), his lottery (bit 9), the guild register (bit 13) and his buff
/// (bit 14).
fixtures::NpcItemTemplateSpec ChieftainServices() {
    fixtures::NpcItemTemplateSpec chieftain;
    chieftain.npcID = demo::kChieftainNpc;
    chieftain.discarded = "-";
    chieftain.flags = static_cast<int16_t>(1 << 5 | 1 << 9 | 1 << 13 | 1 << 14);
    return chieftain;
}

/// The guard hears the atonement of a player killer of the village.
fixtures::NpcItemTemplateSpec GuardServices() {
    fixtures::NpcItemTemplateSpec guard;
    guard.npcID = demo::kGuardNpc;
    guard.discarded = "-";
    guard.flags = 1 << 12;
    return guard;
}

}  // namespace

std::vector<fixtures::MonsterTemplateSpec> DemoMonsters() {
    const auto monster = [](int32_t id, const char* name, float hp, int16_t state) {
        fixtures::MonsterTemplateSpec m;
        m.templateID = id;
        m.name = name;
        // The name plate's light grey: plain beasts of the fields, none of them named for another colour.
        m.nameColor = kPlainNameColour;
        m.maxHP = hp;
        m.hpRecovery = demo::kMonsterHPRecovery;
        m.moveCycle = 3;
        m.monStateID = state;
        m.sizeX = 1;
        m.sizeZ = 1;
        return m;
    };
    return {monster(demo::kWolfTemplate, "Grey Wolf", demo::kWolfMaxHP, 1),
            monster(demo::kBoarTemplate, "Wild Boar", demo::kBoarMaxHP, 2),
            monster(demo::kSlimeTemplate, "Pond Slime", demo::kSlimeMaxHP, 3),
            monster(demo::kWispTemplate, "Marsh Wisp", demo::kWispMaxHP, 4)};
}

// Beside the templates that name them: the world's templates are written without the art (the sequence
// fuzzer takes them alone).
const std::vector<NpcPortrait>& DemoNpcPortraits() {
    static const std::vector<NpcPortrait> portraits = {
        {demo::kMerchantNpc, "npc1001.shd", {60, 80, 150, 255}},
        {demo::kGuardNpc, "npc1002.shd", {150, 150, 156, 255}},
        {demo::kChieftainNpc, "npc1004.shd", {140, 70, 138, 255}},
    };
    return portraits;
}

namespace {

std::string PortraitOf(int16_t npcID) {
    for (const NpcPortrait& p : DemoNpcPortraits())
        if (p.npcID == npcID) return p.picture;
    return {};
}

void AddCreatureTemplates(DataSet& set) {
    set["MonsterTemplateDB.MTT"] = fixtures::WriteMonsterTemplates(DemoMonsters()).Str();
    set["MonStateTemplate.MTF"] = fixtures::WriteMonStates({{1, ""}, {2, ""}, {3, ""}, {4, ""}}).Str();

    fixtures::NpcItemDataSpec merchant;
    merchant.npcID = demo::kMerchantNpc;
    merchant.text1 = "Welcome, traveller.";
    merchant.name = "Mirelle";
    // The third text names the NPC's portrait, the picture its service windows show.
    merchant.text3 = PortraitOf(demo::kMerchantNpc);
    merchant.text4 = "Potions and blades.";
    merchant.discarded = "-";
    // Both NPCs talk: a click on them opens their service window.
    merchant.clickValue = 1;
    // The lines the NPC window says when it has no buff to offer, one of them at random.
    merchant.pairs = {{1, "Potions and blades, fresh from the smith."},
                      {2, "Worn blades mended while you wait."}};
    fixtures::NpcItemDataSpec guard = merchant;
    guard.npcID = demo::kGuardNpc;
    guard.text1 = "Keep to the road.";
    guard.name = "Bram";
    guard.text3 = PortraitOf(demo::kGuardNpc);
    guard.text4 = "The wolves are restless.";
    guard.pairs = {{3, "Keep to the road after dark, traveller."}, {4, "The wolves are restless tonight."}};
    fixtures::NpcItemDataSpec chieftain = merchant;
    chieftain.npcID = demo::kChieftainNpc;
    chieftain.text1 = "The village remembers its friends.";
    chieftain.name = "Orlan";
    chieftain.text3 = PortraitOf(demo::kChieftainNpc);
    chieftain.text4 = "Luck, treasure and the guilds of the vale.";
    chieftain.pairs = {{4, "The village remembers its friends."}};
    set["NpcItemData.NIF"] = fixtures::WriteNpcItemData({merchant}).Str();
    set["NpcItemData.NNF"] = fixtures::WriteNpcItemData({guard, chieftain}).Str();
    fixtures::NpcItemTemplateSpec shop;
    shop.npcID = demo::kMerchantNpc;
    shop.discarded = "-";
    // Bit 0 the store, bit 1 the refine service, bit 2 the repair service, bit 7 her talk ("Chat."), whose
    // one quiz topic is the village quiz.
    shop.flags = 0x87;
    shop.quizList = {kVillageQuiz};
    shop.sellItems = {demo::kSwordItem, demo::kShieldItem, demo::kPotionItem};
    AddStoreGoods(shop);
    set["NpcItemTemplate.NIT"] =
        fixtures::WriteNpcItemTemplates({shop, GuardServices(), ChieftainServices()}).Str();
}

/// "The wolf" is the checked right answer: the reply praises it, the server hears of it (quiz quest 1) and
/// the reply's OK ends the talk; a wrong answer is told so.
void AddQuizReward(fixtures::QuizQuestionSpec& q) {
    q.answers[0][0].value2 = 11;
    q.answers[2] = {{0, 13, "1"}, {0, 10, ""}};
    q.answers[3] = {{0, 5, "Right, the wolf. Take this for your wits."}, {0, 6, "No. Listen at night."}};
}

/// The word files: forbidden words of names, and the words a filter would put in their place.
void AddWordFiles(DataSet& set) {
    set["tdoc.ylt"] = fixtures::WriteWordFile({"ogre", "troll", "curse"});
    set["cdoc.clt"] = fixtures::WriteWordFile({"flower", "song"});
}

/// The chieftain's treasure door: an old key for a round shield. A box is its id, the result, the ten
/// materials' ids, their counts and hidden flags (four shorts, then sixteen: six more counts and the ten
/// flags), an unread short, the cost and the picture.
fixtures::TreasureBoxSpec TreasureChest() {
    fixtures::TreasureBoxSpec box;
    box.boxID = demo::kTreasureBox;
    box.value = demo::kShieldItem;
    box.values10.fill(0);
    box.values10[0] = demo::kOldKeyItem;
    box.shorts4[0] = 1;
    box.value34 = demo::kTreasureCost;
    box.text = "treasure_chest.shd";
    return box;
}

/// The chieftain's lottery: a festival sack and a lucky clover, for an item (a copper ring) or some Dien.
/// A record is its id, an unread short, the sack, the cost and the five materials' ids, their counts, then
/// the item prize, an unread value, the Dien prize, an unread value, the experience prize and the coupon.
fixtures::GambleSpec FestivalLottery() {
    fixtures::GambleSpec lottery;
    lottery.id = demo::kLotteryRecord;
    lottery.values7 = {demo::kFestivalSackItem, demo::kLotteryCost, demo::kLuckyCloverItem, 0, 0, 0, 0};
    lottery.shorts5[0] = 1;
    lottery.values6 = {1, 0, 1, 0, 0, 0};
    return lottery;
}

void AddRuleTemplates(DataSet& set) {
    AddWordFiles(set);
    set["RestatusTemplate.RST"] =
        fixtures::WriteRestatus({{0, 10, demo::kXenaTemplate, demo::kMerchantNpc, 1000, 50}}).Str();
    set["PKResetTemplate.PRT"] =
        fixtures::WritePKResets({{0, demo::kXenaTemplate, demo::kGuardNpc, 500}}).Str();
    set["PKTemplateDB.PKT"] = fixtures::WritePKTemplates({{0, "Peaceful", 255, 255, 255, 1, 1, 1},
                                                          {1, "Outlaw", 230, 60, 40, 0.8f, 0.8f, 0.8f}})
                                  .Str();
    set["NoticeClientData.NOT"] = fixtures::WriteClientNotices({{"Welcome to the demo world.", {}}}).Str();
    set["JewelMixtureTemplate.JMT"] = fixtures::WriteJewelMixtures({{1, "Polished Stone", {}, {}, 10}}).Str();
    set["TreasureTemplate.TTT"] =
        fixtures::WriteTreasureTemplate({TreasureChest()}, {{demo::kChieftainNpc, {demo::kTreasureBox}}})
            .Str();
    fixtures::QuizSetSpec quiz{kVillageQuiz, "Village quiz", {}};
    fixtures::QuizQuestionSpec q{1, 0, "Which animal howls at night?", {}};
    q.answers[0] = {{1, 1, "The wolf"}};
    q.answers[1] = {{2, 0, "The slime"}};
    AddQuizReward(q);
    quiz.questions.push_back(q);
    set["QueryData.QDF"] = fixtures::WriteQuizSets({quiz}).Str();
    set["EventDataTemplate.EDT"] =
        fixtures::WriteEventNotices({{{1, 0, 0, 0}, "Harvest festival", "Double the apples."}}).Str();
    set["GambleTemplate.GTT"] =
        fixtures::WriteGambleTemplate({FestivalLottery()}, {{demo::kChieftainNpc, {demo::kLotteryRecord}}})
            .Str();
}

/// The tool bar portal's world: an empty green ground around the point the portal brings an avatar to,
/// with the first world's tiles and nothing placed on it.
void AddPortalWorld(DataSet& set) {
    fixtures::MapSpec map;
    map.cell = demo::kTileSize;
    // Square, and large enough to hold the arrival point with ground all round it.
    map.n = map.m = static_cast<int32_t>(std::max(demo::kPortalX, -demo::kPortalZ)) / demo::kTileSize + 8;
    map.heights.assign(static_cast<size_t>((map.n + 1) * (map.n + 1)), 110);
    map.tiles.assign(static_cast<size_t>(map.n * map.m), fixtures::MapTileSpec{});
    map.startPoints = {{demo::kPortalX, demo::kPortalZ}};
    map.startPoints2 = map.startPoints;
    map.brightness = 0.7f;
    map.music = "field.ogg";
    map.heightScale = 2.0f;
    map.soundAreas = {{0, 0, map.n - 1, map.m - 1, "field.ogg"}};
    set["WORLD/Market.map"] = fixtures::WriteMap(map).Str();
    // Every world loads the monsters every world has, the wisp among them, whose body finds its picture in
    // the map's pictures.
    fixtures::PreloadListSpec preload;
    preload.textureNames = {"wisp.shd"};
    set["WORLD/Market.lst"] = fixtures::WritePreloadList(preload).Str();
}

void AddMapAndTables(DataSet& set) {
    const int n = demo::kMapTiles;
    const float cell = static_cast<float>(demo::kTileSize);
    fixtures::MapSpec map;
    map.cell = demo::kTileSize;
    map.n = n;
    map.m = n;
    // Rolling hills with a lake in the south-west quarter: heights 0..255, the lake floor below 40.
    const auto height = [](int col, int row) {
        const float x = static_cast<float>(col) / static_cast<float>(n),
                    z = static_cast<float>(row) / static_cast<float>(n);
        float h = 110 + 45 * std::sin(x * 9.0f) * std::cos(z * 7.0f) + 30 * std::sin((x + z) * 4.0f);
        const float lake = std::hypot(x - 0.25f, z - 0.72f);
        if (lake < 0.16f) h = std::min(h, 20 + 300 * lake);
        return static_cast<uint8_t>(std::lround(std::clamp(h, 0.0f, 255.0f)));
    };
    for (int row = 0; row <= n; ++row)
        for (int col = 0; col <= n; ++col) map.heights.push_back(height(col, row));
    // Tile templates: 0 grass, 1 dirt, 2 rock, 3 sand, 4 water.
    for (int row = 0; row < n; ++row)
        for (int col = 0; col < n; ++col) {
            fixtures::MapTileSpec t;
            const int h = height(col, row);
            t.baseTexID = h < 45 ? 4 : h < 60 ? 3 : h > 175 ? 2 : ((col / 8 + row / 8) % 5 == 0 ? 1 : 0);
            if (t.baseTexID == 4) {
                t.waterHeight = 50;
                t.waterTexID = 4;
                t.waveAmplitude = 2;
                t.waveSpeed = 1;
            }
            map.tiles.push_back(t);
        }
    // Scenery: a ring of trees and a few rocks, kept off the lake.
    for (int i = 0; i < 24; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / 24.0f;
        const float x = 3200 + 1500 * std::cos(a), z = -3200 + 1500 * std::sin(a);
        if (std::hypot(x / (n * cell) - 0.25f, -z / (n * cell) - 0.72f) < 0.2f) continue;
        fixtures::MapObjectSpec o;
        o.kind = 1;
        o.rotY = a;
        o.x = x;
        o.z = z;
        o.name = i % 4 == 3 ? "rock.fix" : "tree.fix";
        o.scaleX = o.scaleY = o.scaleZ = 1.0f + 0.1f * static_cast<float>(i % 3);
        map.objects.push_back(o);
    }
    // The NPCs stand by the start, found by their template names.
    for (const auto& [name, dx, dz] :
         {std::tuple{"Mirelle", -150.0f, -150.0f}, {"Bram", 250.0f, -150.0f}, {"Orlan", -250.0f, 150.0f}}) {
        fixtures::MapObjectSpec npc;
        npc.kind = 6;
        npc.rotY = 180;
        npc.x = demo::kStartX + dx;
        npc.z = demo::kStartZ + dz;
        npc.name = name;
        map.objects.push_back(npc);
    }
    map.startPoints = {{demo::kStartX, demo::kStartZ}, {demo::kStartX + 200, demo::kStartZ}};
    map.brightness = 0.7f;
    map.music = "field.ogg";
    map.heightScale = 2.0f;
    map.effects = {{.x = 3300, .y = 10, .z = -3300, .texture = "spark"}};
    map.startPoints2 = {{demo::kStartX, demo::kStartZ}};
    map.soundAreas = {{0, 0, n - 1, n - 1, "field.ogg"}};
    set["WORLD/Field1.map"] = fixtures::WriteMap(map).Str();
    set["MapTileTemplate.MTL"] =
        fixtures::WriteTileTemplates(
            {{0, "grass.tga"}, {1, "dirt.tga"}, {2, "rock.tga"}, {3, "sand.tga"}, {4, "water.tga"}})
            .Str();

    set["ClientMapList.mmn"] =
        fixtures::WriteMapNames({{demo::kWorldID, "Greenvale"}, {demo::kPortalWorldID, "Nusamlatana"}}).Str();
    set["ClientMapList.mif"] =
        fixtures::WriteMapNames({{demo::kWorldID, "greenvale"}, {demo::kPortalWorldID, "nusamlatana"}}).Str();
    set["WorldDataPath.WPF"] =
        fixtures::WriteWorldPaths({{demo::kWorldID, "WORLD/", "WORLD/Terrain1/", "WORLD/Field1.map", "WORLD/",
                                    "WORLD/Field1.lst", "rain.shd"},
                                   {demo::kPortalWorldID, "WORLD/", "WORLD/Terrain1/", "WORLD/Market.map",
                                    "WORLD/", "WORLD/Market.lst", "rain.shd"}})
            .Str();
    AddPortalWorld(set);
    fixtures::PreloadListSpec preload;
    preload.monsterIDs = {demo::kWolfTemplate, demo::kBoarTemplate, demo::kSlimeTemplate,
                          demo::kWispTemplate};
    preload.fixNames = {"tree.fix", "rock.fix"};
    preload.textureNames = {"bark.shd", "leaf.shd", "stone.shd", "wisp.shd"};
    set["WORLD/Field1.lst"] = fixtures::WritePreloadList(preload).Str();
}

}  // namespace

void AddTemplates(DataSet& set) {
    AddItemsAndSkills(set);
    AddAvatarTemplates(set);
    AddCreatureTemplates(set);
    AddRuleTemplates(set);
}

void AddWorld(DataSet& set) {
    AddMapAndTables(set);
}

namespace {

/// A trail effect of the effector files: a short burst of particles with a picture of the game texture bank.
fx::CEffectInfo Burst(int32_t link, const char* name, const char* texture, float speed, float life) {
    fx::CEffectInfo e;
    e.m_nLinkID = link;
    e.m_strName = name;
    e.m_strTexture = texture;
    e.m_fFadeIn = 0.05f;
    e.m_fFadeOut = 0.3f;
    e.m_SizeScale = {0.8f, 1.2f};
    e.m_fBaseWidth = 12;
    e.m_fBaseHeight = 12;
    e.m_nMinCount = 4;
    e.m_nMaxCount = 8;
    e.m_fTrailInterval = 0.05f;
    e.m_nTrailLength = 4;
    e.m_LifeTime = {life * 0.5f, life};
    e.m_EmitInterval = {0.05f, 0.1f};
    e.m_Speed = {speed * 0.5f, speed};
    e.m_Yaw = {0, 360};
    e.m_Rise = {10, 60};
    e.m_Duration = {life, life};
    e.m_fStartHeight = 20;
    return e;
}

fx::CEffectInfo Hit() {
    fx::CEffectInfo e = Burst(1, "hit", "spark.shd", 60, 0.4f);
    e.m_strSound = "hit.wav";
    return e;
}

/// A state that starts effect groups: (selector, group) pairs.
fx::CEventData State(int32_t key, const char* name, const char* sound, std::vector<fx::CSubEvent> groups,
                     std::vector<int32_t> next = {}) {
    fx::CEventData e;
    e.m_nKey = key;
    e.m_strName = name;
    e.m_strSound = sound;
    e.m_fEffectTrigger = 0.5f;
    e.m_SubEvents = std::move(groups);
    e.m_NextStates = std::move(next);
    return e;
}

/// A code of a creature that plays an animation of its folder at 10 frames a second: held until the next
/// code when hold is set, else once and on to the follow-ups.
fx::CEventData Motion(int32_t code, const char* name, std::string animation, bool hold,
                      std::vector<int32_t> next = {}) {
    fx::CEventData e = State(code, name, "", {}, std::move(next));
    e.m_strAnimation = std::move(animation);
    e.m_fSpeed = 10.0f;
    e.m_nHold = hold ? 1 : 0;
    return e;
}

/// A model item of one mesh whose six values are the drawing defaults.
fixtures::SefItem CreatureItem(int32_t id, const std::string& mesh) {
    fixtures::SefPart part;
    part.mesh = mesh;
    const fx::CCharItemPart defaults;
    std::copy(std::begin(defaults.m_nValues), std::end(defaults.m_nValues), std::begin(part.values));
    return {id, 0, mesh, {part}};
}

/// A creature of the demo models: one item of its mesh, its box, and the codes the monster and NPC
/// entities start in (11), walk in (21, and 51 while a standing code moves) and attack and die in.
fixtures::SefCharacter Creature(int32_t id, const std::string& name, int32_t item, float halfWidth,
                                float height, bool monster) {
    fixtures::SefCharacter c;
    c.id = id, c.name = name, c.links = {{name, item}};
    // The creature meshes are frame meshes: drawn as the triangle kind they would show nothing.
    c.modelKind = 2;
    c.size = height;
    c.boxMin[0] = c.boxMin[2] = -halfWidth;
    c.boxMax[0] = c.boxMax[2] = halfWidth;
    c.boxMax[1] = height;
    c.states = {Motion(11, "stand", name + "_stand.abx", true), Motion(21, "walk", name + "_walk.abx", true)};
    if (monster) {
        c.states.push_back(Motion(51, "walk", name + "_walk.abx", true));
        c.states.push_back(Motion(41, "attack", name + "_attack.abx", false, {11}));
        fx::CEventData die = Motion(61, "death", name + "_die.abx", false);
        die.m_nFlag = 1;
        c.states.push_back(die);
    }
    return c;
}

/// A monster's pick box holds its whole body as drawn: the client lifts the body 10 above the ground and
/// takes the box at the character's scale when that is above 1, else at three quarters of it, so the box
/// written here is the drawn body's reach and top divided back by that.
void CoverBody(fixtures::SefCharacter& c, float reach, float height) {
    const float boxScale = c.scale > 1.0f ? c.scale : c.scale * 0.75f;
    const float half = std::ceil(reach * c.scale / boxScale);
    c.boxMin[0] = c.boxMin[2] = -half;
    c.boxMax[0] = c.boxMax[2] = half;
    c.boxMin[1] = 0;
    c.boxMax[1] = std::ceil((height * c.scale + 10.0f) / boxScale);
}

/// A creature of a morph body: every code plays the frames of the one file, and no mesh item is linked.
fixtures::SefCharacter MorphCreature(int32_t id, const std::string& name, float halfWidth, float height) {
    fixtures::SefCharacter c = Creature(id, name, 0, halfWidth, height, true);
    c.modelKind = 1;
    c.links.clear();
    for (fx::CEventData& state : c.states) state.m_strAnimation = name + ".mor";
    return c;
}

// The state events: the avatars' hit and level-up, the wolf's hit and death (at the effect points of
// its ".mef" file) and the merchant's greeting, each starting groups of the two effector files; and the
// models and motions of the demo monsters and NPCs.
void AddStateEvents(DataSet& set) {
    fixtures::StateEditorSpec spec;
    spec.items = {{1, 0, "body", {{}}},
                  CreatureItem(2, "wolf.mbx"),
                  CreatureItem(3, "boar.mbx"),
                  CreatureItem(4, "slime.mbx"),
                  CreatureItem(5, "merchant.mbx"),
                  CreatureItem(6, "guard.mbx"),
                  CreatureItem(7, "chieftain.mbx")};
    fixtures::SefCharacter xena;
    xena.id = demo::kXenaTemplate, xena.name = "Xena", xena.links = {{"body", 1}};
    xena.states = {State(1, "idle", "", {}, {1}), State(2, "hit", "hit.wav", {{0, 1}}),
                   State(3, "level up", "", {{0, 2}})};
    fixtures::SefCharacter wolf = Creature(demo::kWolfTemplate, "wolf", 2, 40, 44, true);
    wolf.effectFile = "wolf.mef";
    wolf.scale = 1.2f;
    // The reach of each body from its centre, its head included (demo_models.cpp shapes them).
    CoverBody(wolf, 43, 44);
    fixtures::SefCharacter boar = Creature(demo::kBoarTemplate, "boar", 3, 45, 56, true);
    CoverBody(boar, 53, 56);
    fixtures::SefCharacter slime = Creature(demo::kSlimeTemplate, "slime", 4, 25, 40, true);
    CoverBody(slime, 25, 40);
    fixtures::SefCharacter wisp = MorphCreature(demo::kWispTemplate, "wisp", 14, 56);
    CoverBody(wisp, 14, 56);
    for (const fx::CEventData& state : {State(1, "idle", "", {}, {1}), State(2, "hit", "hit.wav", {{0, 101}}),
                                        State(3, "death", "", {{0, 102}})})
        wolf.states.push_back(state);
    fixtures::SefCharacter merchant = Creature(demo::kMerchantNpc, "merchant", 5, 20, 180, false);
    merchant.states.push_back(State(1, "greet", "", {{0, 3}}));
    spec.lists = {{1, "avatars", {xena}},
                  {2, "monsters", {wolf, boar, slime, wisp}},
                  {3,
                   "npcs",
                   {merchant, Creature(demo::kGuardNpc, "guard", 6, 22, 190, false),
                    Creature(demo::kChieftainNpc, "chieftain", 7, 22, 185, false)}}};
    set["StateEditor.SEF"] = fixtures::WriteStateEditor(spec).Str();
    set["monster/wolf.mef"] = fixtures::WriteMefFile({{0, 0, 40, 0}, {0, 0, 20, 30}}).Str();
}

std::string EffectorBytes(const fixtures::EffectorSpec& spec) {
    const std::vector<uint8_t> bytes = fixtures::WriteEffectorFile(spec);
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace

void AddEffects(DataSet& set) {
    fixtures::EffectPresetSpec glow;
    glow.id = 1;
    glow.texture = "spark.shd";
    glow.name2 = "glow";
    set["EffectTemplate.ETF"] = fixtures::WriteEffectPresets({glow}).Str();
    fixtures::EmitterTemplateSpec sparks;
    sparks.id = 1;
    sparks.emitterMesh = "spark.fix";
    sparks.particleTexture = "spark.shd";
    sparks.name52 = "sparks";
    set["Effect3DTemplate.ETF"] = fixtures::WriteEmitterTemplates({sparks}).Str();
    fixtures::EffectScriptSpec hit;
    hit.id = 1;
    hit.emitterText = "1";
    hit.sound = "hit.wav";
    hit.texture = "metal.shd";
    set["Effect3DScript.ESF"] = fixtures::WriteEffectScripts({hit}).Str();

    // The effect groups the state events start: a hit, a level-up column that ends in a ring, a heal and
    // a refinement flash; the second file adds the monsters' own.
    fixtures::EffectorSpec first;
    first.clockPeriod = 0.5f;
    first.groups = {
        {1, "hit", {{Hit(), {}}}, {1}},
        {2,
         "level up",
         {{Burst(1, "column", "spark.shd", 20, 1.0f), {2}}, {Burst(2, "ring", "metal.shd", 120, 0.6f), {}}},
         {1}},
        {3, "heal", {{Burst(1, "heal", "cloth.shd", 30, 0.8f), {}}}, {1}},
        {4, "refine", {{Burst(1, "flash", "metal.shd", 90, 0.3f), {}}}, {1}},
    };
    set["ParticleEffector.3PE"] = EffectorBytes(first);
    fixtures::EffectorSpec second;
    second.clockPeriod = 0.5f;
    second.groups = {
        {101, "monster hit", {{Burst(1, "blood", "fur.shd", 50, 0.4f), {}}}, {1}},
        {102, "monster death", {{Burst(1, "dust", "skin.shd", 25, 1.2f), {}}}, {1}},
    };
    set["ParticleEffector2.3PE"] = EffectorBytes(second);
    AddStateEvents(set);
}

}  // namespace datagen
