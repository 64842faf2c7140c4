#pragma once

#include <array>
#include <cstdint>

// The ids that the demo data set and the test server's world script share: a monster the server puts in
// scope has a template in the data, an avatar's race has a model folder, the world has a map.
namespace demo {

/// The village the demo plays in: the client names world 11 "Rian village", and the own avatar is a Rian.
inline constexpr int32_t kWorldID = 11;
/// The world the tool bar's portal button takes an avatar to, and the point it arrives at there.
inline constexpr int32_t kPortalWorldID = 200;
inline constexpr float kPortalX = 7000.0f;
inline constexpr float kPortalZ = -6500.0f;
/// The map's size in tiles and the edge of one tile in world units.
inline constexpr int32_t kMapTiles = 64;
inline constexpr int32_t kTileSize = 100;

/// Avatar templates, one per race folder: 1 Xena, 2 Aerican, 3 Ririsha.
inline constexpr int16_t kXenaTemplate = 1;
inline constexpr int16_t kAericanTemplate = 2;
inline constexpr int16_t kRirishaTemplate = 3;

/// Monster templates of the world; 1000 to 1012 are the ones every world loads.
inline constexpr int32_t kWolfTemplate = 1000;
inline constexpr int32_t kBoarTemplate = 1001;
inline constexpr int32_t kSlimeTemplate = 1002;
/// A marsh wisp: a morph body (frames of vertices, no skeleton) with a material texture.
inline constexpr int32_t kWispTemplate = 1003;
inline constexpr float kWolfMaxHP = 120.0f;
inline constexpr float kBoarMaxHP = 200.0f;
inline constexpr float kSlimeMaxHP = 60.0f;
inline constexpr float kWispMaxHP = 80.0f;
/// The HP every monster of the village regains a second while below its whole: the client counts it so
/// between the world's blows, and the world alike.
inline constexpr float kMonsterHPRecovery = 1.0f;

/// NPC templates. The merchant also refines; the village chieftain keeps the lottery, the treasure door,
/// the guild register and a paid buff.
inline constexpr int16_t kMerchantNpc = 1001;
inline constexpr int16_t kGuardNpc = 1002;
inline constexpr int16_t kChieftainNpc = 1004;

/// Item templates: a sword, a shield, a potion, a costume.
inline constexpr int32_t kSwordItem = 10001;
inline constexpr int32_t kShieldItem = 10002;
inline constexpr int32_t kPotionItem = 10003;
inline constexpr int32_t kCostumeItem = 10004;
/// The bag's own items: an item's kind is its id / 10000, so the ids above are all kind 1. A recovery potion
/// of kind 31 (potion kind 1, HP), and a scroll of kind 33 whose scroll record names a buff-strip slot.
inline constexpr int32_t kHPPotionItem = 310101;
/// The draught's price in Dien, as its template gives it: the merchant sells it.
inline constexpr int32_t kHPPotionPrice = 12;
/// A recovery potion of potion kind 2: it gives back MP.
inline constexpr int32_t kMPPotionItem = 310201;
inline constexpr int32_t kScrollItem = 330101;
inline constexpr int16_t kScrollRecord = 2;
/// The repair scroll: kind 33 as well, its scroll record of kind 28 (no strip slot) under the scroll id that
/// switches the repair tool on when the server has taken the scroll.
inline constexpr int32_t kRepairScrollItem = 330102;
inline constexpr int16_t kRepairScrollRecord = 2312;
inline constexpr int16_t kNoStripSlotKind = 28;
/// The sword's item kind: weapons are kinds 11 to 14. The avatars' animations are keyed by it, and the
/// own avatar finds them through the weapon index in use of its private data, which holds the same kind.
inline constexpr int16_t kSwordKind = 11;
/// A copper ring (kind 21): the inventory's ring cells take it, the warehouse stores it.
inline constexpr int32_t kRingItem = 210001;
inline constexpr int16_t kRingKind = 21;
/// The body each race is drawn in: an avatar is drawn only from the items its appearance names, so one with
/// none shows no model at all. Worn kind 3, carried in appearance element 3. These are the clothes the
/// world's own avatars (the demo account's two and the other player) wear.
inline constexpr int32_t kXenaBodyItem = 10005;
inline constexpr int32_t kAericanBodyItem = 10006;
inline constexpr int32_t kRirishaBodyItem = 10007;
inline constexpr int kBodyElement = 3;
/// The six base values (power, intellect, stamina, dexterity, plyometric, KI) a tribe's template gives a
/// new avatar: the demo's tribes start alike, with none, and the world makes its new avatars from them as
/// the client does.
inline constexpr std::array<int32_t, 6> kTribeBaseValues{};
/// The body item of an avatar template, 0 for none.
constexpr int32_t BodyItemOf(int32_t avatarTemplateID) {
    switch (avatarTemplateID) {
        case kXenaTemplate:
            return kXenaBodyItem;
        case kAericanTemplate:
            return kAericanBodyItem;
        case kRirishaTemplate:
            return kRirishaBodyItem;
        default:
            return 0;
    }
}
/// The garb a new avatar of each nation is made in: the one its nation's model wears on the creation
/// screen, in the nation's colour. The demo's own avatars wear the bodies above, their own clothes.
inline constexpr int32_t kRianGarbItem = 10009;
inline constexpr int32_t kKanhoaGarbItem = 10010;
inline constexpr int32_t kOnduGarbItem = 10011;
/// The garb item of an avatar template, 0 for none.
constexpr int32_t NationGarbOf(int32_t avatarTemplateID) {
    switch (avatarTemplateID) {
        case kXenaTemplate:
            return kRianGarbItem;
        case kAericanTemplate:
            return kKanhoaGarbItem;
        case kRirishaTemplate:
            return kOnduGarbItem;
        default:
            return 0;
    }
}

/// What the NPCs' services take and give. The merchant refines the practice sword with a piece of iron ore
/// (recipe 1) into the tempered sword; materials are kind 36, the lottery's sack kind 35.
inline constexpr int32_t kTemperedSwordItem = 10008;
inline constexpr int32_t kIronOreItem = 360001;
inline constexpr int32_t kRefineRecipe = 1;
inline constexpr int32_t kRefineCost = 500;
/// In tenths of a percent.
inline constexpr int16_t kRefineChance = 800;
/// The chieftain's lottery (record 1): a festival sack and a lucky clover for an item or some Dien.
inline constexpr int32_t kFestivalSackItem = 350001;
inline constexpr int32_t kLuckyCloverItem = 360002;
inline constexpr int16_t kLotteryRecord = 1;
inline constexpr int32_t kLotteryCost = 100;
/// His treasure door (box 1): an old key for a round shield.
inline constexpr int32_t kOldKeyItem = 360003;
inline constexpr int16_t kTreasureBox = 1;
inline constexpr int32_t kTreasureCost = 200;
/// The scroll whose use opens the name change: kind 33, with a scroll record that takes no strip slot.
inline constexpr int32_t kRenameScrollItem = 331500;
inline constexpr int16_t kRenameScrollRecord = 2313;
/// The item the item-buff strip shows for the premium status.
inline constexpr int32_t kPremiumItem = 332005;
/// The NPC buff's bands: skill templates 9300021 to 9300029 give the price, attack and minutes of bands 1
/// to 9, those ten ids higher the defence. A band's price is kNpcBuffBandPrice times its number.
inline constexpr int32_t kNpcBuffFirstSkill = 9300021;
inline constexpr int32_t kNpcBuffBandPrice = 500;
/// The id the demo world's guild register gives the guild it founds; its emblem is in the data set.
inline constexpr int32_t kDemoGuildID = 77;
/// Founding a guild takes level 50 and this much Dien.
inline constexpr int32_t kGuildLevel = 50;
inline constexpr int32_t kGuildPrice = 250000;

/// A skill id: avatar class x 1,000,000 + weapon type x 100,000 + n.
inline constexpr int32_t kSlashSkill = 1100001;
/// The sword's second skill: the same class and weapon digit as the slash.
inline constexpr int32_t kThrustSkill = 1100002;
/// One skill of each other page of the Rian's skill book: the dagger's, the dart's and the ocarina's (weapon
/// digits 2 to 4) and two general skills (digits 5 and 6), each on its own page.
inline constexpr int32_t kStabSkill = 1200001;
inline constexpr int32_t kVolleySkill = 1300001;
inline constexpr int32_t kLullabySkill = 1400001;
inline constexpr int32_t kSecondWindSkill = 1500001;
inline constexpr int32_t kIronSkinSkill = 1600001;
/// The weapon name index of a general skill in the skill tooltip: "Universal".
inline constexpr int32_t kUniversalWeapon = 20;

/// Where the avatars start (the map's first start point).
inline constexpr float kStartX = 3200.0f;
inline constexpr float kStartZ = -3200.0f;

}  // namespace demo
