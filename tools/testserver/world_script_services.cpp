// The demo world's NPC services and the other avatar's stand: what the server takes and gives for a refine,
// a lottery claim, a treasure trade, a rename, a guild's founding, the chieftain's buff and a purchase from
// a stand. Each checks what a real server would before it changes anything, and answers a request that
// fails a check with a refusal and no change.
#include <algorithm>
#include <cctype>
#include <string>
#include <tuple>
#include <vector>

#include "netlib/ole_date_time.h"
#include "netlib/small_records.h"
#include "tools/datagen/demo_ids.h"
#include "tools/testserver/client_requests.h"
#include "tools/testserver/server_messages.h"
#include "tools/testserver/world_replies.h"
#include "tools/testserver/world_script.h"

namespace testserver {

using namespace world;

namespace {

// The lottery's prize kinds.
constexpr std::int16_t kPrizeItem = 1;
// The claim's value4 picks between the two prizes. This one adds kLotteryDien to the gold and puts
// no item in the reply.
constexpr std::int16_t kPrizeDien = 2;
// The NPC buff's attack and defence bits.
constexpr std::int16_t kNpcBuffType = 0x3;
// For gear the item count carries the durability, so this goes in through SetItemCount or
// AddOwnItem's count and does not mean a stack of 100.
constexpr std::int32_t kFullDurability = 100;
constexpr std::int32_t kTemperedDurability = 120;
// The password must have exactly this many characters; a shorter or longer one is refused with
// kNotPermitted.
constexpr std::size_t kGuildPasswordLength = 4;

// Both bounds are inclusive and count bytes. The cast to unsigned char is needed because
// std::isalnum is undefined for a negative char, which a byte above 127 can be.
bool IsPlainName(const std::string& name, std::size_t shortest, std::size_t longest) {
    return name.size() >= shortest && name.size() <= longest &&
           std::all_of(name.begin(), name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

// Bands are 20 levels wide and start at levels 1, 21, 41 and so on: level 45 gives 44 / 20 + 1 =
// 3, level 160 gives 159 / 20 + 1 = 8. The first test holds everything from 161 up at band 9,
// where the formula would reach 10 at level 181; the second keeps a level of zero or less in band
// 1.
std::int32_t NpcBuffBand(std::int32_t level) {
    if (level >= 161) return 9;
    if (level <= 20) return 1;
    return (level - 1) / 20 + 1;
}

}  // namespace

// Puts the five items the services ask for into the given map, in consecutive cells from
// kOreIndex. It touches only that map and takes no lock. An entry already under one of these UUIDs
// is overwritten, so a second call restores the items instead of doubling them.
void WorldScript::AddServiceItems(std::map<std::int16_t, TItem>& items) {
    // The sums are cast back because adding to an int16 yields an int, and the tuples of one
    // braced list must all have the same type.
    for (const auto& [uuid, id, index] :
         {std::tuple{kOreUUID, demo::kIronOreItem, kOreIndex},
          std::tuple{kSackUUID, demo::kFestivalSackItem, static_cast<std::int16_t>(kOreIndex + 1)},
          std::tuple{kCloverUUID, demo::kLuckyCloverItem, static_cast<std::int16_t>(kOreIndex + 2)},
          std::tuple{kKeyUUID, demo::kOldKeyItem, static_cast<std::int16_t>(kOreIndex + 3)},
          std::tuple{kRenameScrollUUID, demo::kRenameScrollItem, static_cast<std::int16_t>(kOreIndex + 4)}}) {
        TItem& item = items[uuid];
        item.SetTempUUID(uuid);
        item.SetItemID(id);
        item.SetItemIndex(index);
        item.SetItemCount(1);
    }
}

// Tries cells 1000 to 1023, then 2000 to 2023, and returns the lowest that no own item names as
// its index. Returns -1 when all are taken, which callers must test before they store anything
// there. It reads the items without locking, so the caller holds m_mutex.
std::int16_t WorldScript::FirstFreeBagIndex() const {
    // Two of the bag's four pages are usable (the logon's private data says so).
    for (int page = 1; page <= 2; ++page)
        for (int cell = 0; cell < 24; ++cell) {
            const auto index = static_cast<std::int16_t>(page * 1000 + cell);
            if (std::none_of(Own().items.begin(), Own().items.end(),
                             [&](const auto& own) { return own.second.GetItemIndex() == index; }))
                return index;
        }
    return -1;
}

// Makes the item under a fresh TempUUID and returns a reference to the stored entry; a caller that
// erases the entry must copy it first. The index is stored unchecked, so finding a free cell is
// the caller's part. The caller holds m_mutex.
TItem& WorldScript::AddOwnItem(std::int32_t itemID, std::int16_t index, std::int32_t count) {
    const std::int16_t uuid = m_nNextOwnUUID++;
    TItem& item = Own().items[uuid];
    item.SetTempUUID(uuid);
    item.SetItemID(itemID);
    item.SetItemIndex(index);
    item.SetItemCount(count);
    return item;
}

// Compares pair by pair, so the order of the UUIDs matters, and two empty lists match. The
// services here each expect a single ID, which means exactly one material is accepted, and none or
// two are refused.
bool WorldScript::AreOwnItems(const std::vector<std::int16_t>& tempUUIDs,
                              const std::vector<std::int32_t>& itemIDs) const {
    // Must come first: the loop uses one n for both lists.
    if (tempUUIDs.size() != itemIDs.size()) return false;
    for (std::size_t n = 0; n < tempUUIDs.size(); ++n) {
        const auto it = Own().items.find(tempUUIDs[n]);
        if (it == Own().items.end() || it->second.GetItemID() != itemIDs[n]) return false;
    }
    return true;
}

// Handles both the look at the stand and the purchase from it. False means that neither request
// could be read from the message; a refused one still returns true, since it has been answered
// with an error.
bool WorldScript::OnOtherStandRequest(const ClientMessage& message) {
    CSRequest<2033> catalogue;
    if (ReadClientRequest<2033>(message, catalogue)) {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Only an open stand has a catalogue.
        if (!InFirstWorld() || !m_bOtherVending || catalogue.storeAvatarID != kOtherAvatarID) {
            PushError(kNotFoundAvatar);
            return true;
        }
        std::vector<TGoods> goods;
        // Once the coat is sold the open stand still answers, with an empty list instead of an
        // error.
        if (!m_bStandGoodsSold) {
            TGoods coat;
            coat.SetTempUUID(kStandGoodsUUID);
            // A stand position names its cell from 5000 on.
            coat.SetGoodsIndex(5000);
            coat.SetGoodsID(demo::kCostumeItem);
            coat.SetPrice(kStandGoodsPrice);
            coat.SetItemCount(kFullDurability);
            goods.push_back(coat);
        }
        m_server.Push(BuildServerMessage<16036>({static_cast<std::int32_t>(kOtherAvatarID), goods}));
        return true;
    }
    CSRequest<2034> buy;
    if (!ReadClientRequest<2034>(message, buy)) return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    // The buyer chooses the cell. It is compared with every own item, wherever that item is,
    // before any check is made, but a taken cell is reported only after the stand and the goods
    // have been found valid.
    const std::int16_t index = buy.goods.m_nIndex;
    const bool free = std::none_of(Own().items.begin(), Own().items.end(),
                                   [&](const auto& own) { return own.second.GetItemIndex() == index; });
    // Goods that are gone, a stand that closed, a taken or unusable cell and short gold buy nothing.
    if (!InFirstWorld() || !m_bOtherVending || buy.goods.m_nAvatarID != kOtherAvatarID) {
        PushError(kNotFoundAvatar);
        return true;
    }
    if (m_bStandGoodsSold || buy.goods.m_nTempUUID != kStandGoodsUUID) {
        PushError(kNotFoundItem);
        return true;
    }
    // Accepts the same cells that FirstFreeBagIndex hands out: 1023 passes, 1024 fails because its
    // remainder is 24, and 3000 is past the second page.
    if (index < 1000 || index >= 3000 || index % 1000 >= 24 || !free) {
        PushError(kBadItemIndex);
        return true;
    }
    // The gold is unsigned, so a subtraction without this check would wrap round to a huge sum.
    if (Own().gold < static_cast<std::uint64_t>(kStandGoodsPrice)) {
        PushError(kShortOfGold);
        return true;
    }
    Own().gold -= kStandGoodsPrice;
    // The stand has one coat only. With this set, a later purchase gets kNotFoundItem and the
    // catalogue comes back empty.
    m_bStandGoodsSold = true;
    ++m_nOtherStandPurchases;
    struct_SC_Buy_GoodsItem answer;
    answer.m_nAvatarID = static_cast<std::int32_t>(kOtherAvatarID);
    answer.m_nTempUUID = kStandGoodsUUID;
    // The bought coat gets a TempUUID of its own from AddOwnItem, while the answer's m_nTempUUID
    // names the goods as the stand listed them.
    answer.m_Item = AddOwnItem(demo::kCostumeItem, index, kFullDurability);
    answer.m_nGold = Own().gold;
    answer.m_nPrice = kStandGoodsPrice;
    m_server.Push(BuildServerMessage<16037>({answer}));
    return true;
}

// Turns the sword into the tempered one for gold and one iron ore. All checks stand before the
// first change, so a refusal leaves gold, sword and ore as they were.
bool WorldScript::OnRefineRequest(const ClientMessage& message) {
    CSRequest<2021> refine;
    if (!ReadClientRequest<2021>(message, refine)) return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    CSRequest<2021> reply;
    // Filled in before the checks so that a refusal, too, carries the current gold. After the
    // payment it has to be set again.
    reply.gold = Own().gold;
    reply.result2 = -1;
    const auto target = Own().items.find(refine.value1);
    // The missing target must be ruled out before its item ID is read; the order of these
    // conditions matters.
    if (!InFirstWorld() || refine.value5 != demo::kMerchantNpc || refine.value4 != demo::kRefineRecipe ||
        refine.value2 != demo::kTemperedSwordItem || target == Own().items.end() ||
        target->second.GetItemID() != demo::kSwordItem || refine.value7 != 0 ||
        !AreOwnItems(refine.materials, {demo::kIronOreItem}))
        return Refuse<2021>(m_server, message, reply, kBusy);
    if (Own().gold < static_cast<std::uint64_t>(demo::kRefineCost))
        return Refuse<2021>(m_server, message, reply, kShortOfGold);
    // The roll takes: the sword is the tempered one, whole, under its own TempUUID and place.
    Own().gold -= demo::kRefineCost;
    // Only the ID and the count change. The map key and the index stay, so whatever refers to the
    // sword by TempUUID still finds it.
    target->second.SetItemID(demo::kTemperedSwordItem);
    target->second.SetItemCount(kTemperedDurability);
    for (std::int16_t uuid : refine.materials) Own().items.erase(uuid);
    ++m_nRefines;
    reply.gold = Own().gold;
    reply.status = 0;
    reply.result1 = kRefineRoll;
    Answer<2021>(m_server, message, reply);
    return true;
}

// Takes the sack, one clover and the cost, and gives either a ring or gold, as the claim's value4
// says.
bool WorldScript::OnLotteryRequest(const ClientMessage& message) {
    CSRequest<2038> claim;
    if (!ReadClientRequest<2038>(message, claim)) return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    CSRequest<2038> reply;
    // In this reply the field named gold carries the experience and gold2 carries the gold, so
    // only gold2 is renewed after the payment.
    reply.gold = Own().experience;
    reply.gold2 = Own().gold;
    const auto sack = Own().items.find(claim.value2);
    if (!InFirstWorld() || claim.value1 != demo::kLotteryRecord || sack == Own().items.end() ||
        sack->second.GetItemID() != demo::kFestivalSackItem ||
        !AreOwnItems(claim.materials, {demo::kLuckyCloverItem}) ||
        (claim.value4 != kPrizeItem && claim.value4 != kPrizeDien))
        return Refuse<2038>(m_server, message, reply, kBusy);
    if (Own().gold < static_cast<std::uint64_t>(demo::kLotteryCost))
        return Refuse<2038>(m_server, message, reply, kShortOfGold);
    Own().gold -= demo::kLotteryCost;
    // Sack and clover go before the free cell is looked for, so the ring can take a cell that one
    // of them held.
    Own().items.erase(sack);
    for (std::int16_t uuid : claim.materials) Own().items.erase(uuid);
    if (claim.value4 == kPrizeItem) {
        // The prize lands where the bag has room; a full bag leaves it on the ground (index -1).
        const std::int16_t index = FirstFreeBagIndex();
        // This is a copy on purpose: with no free cell the stored entry is erased on the next
        // line, yet the reply still needs the ring.
        TItem ring = AddOwnItem(demo::kRingItem, index, kFullDurability);
        if (index < 0) Own().items.erase(ring.GetTempUUID());
        reply.items.push_back(ring);
    } else {
        Own().gold += kLotteryDien;
    }
    ++m_nLotteryClaims;
    reply.gold2 = Own().gold;
    reply.status = 0;
    Answer<2038>(m_server, message, reply);
    return true;
}

// Trades one old key and the cost for a shield.
bool WorldScript::OnTreasureRequest(const ClientMessage& message) {
    CSRequest<2024> trade;
    if (!ReadClientRequest<2024>(message, trade)) return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    CSRequest<2024> reply;
    reply.gold = Own().gold;
    // Looked for while the key is still held, so the key's own cell does not count as room: with
    // every cell taken the trade is refused with kBusy and nothing is spent.
    const std::int16_t index = FirstFreeBagIndex();
    if (!InFirstWorld() || trade.value != demo::kTreasureBox ||
        !AreOwnItems(trade.materials, {demo::kOldKeyItem}) || index < 0)
        return Refuse<2024>(m_server, message, reply, kBusy);
    if (Own().gold < static_cast<std::uint64_t>(demo::kTreasureCost))
        return Refuse<2024>(m_server, message, reply, kShortOfGold);
    Own().gold -= demo::kTreasureCost;
    for (std::int16_t uuid : trade.materials) Own().items.erase(uuid);
    reply.item = AddOwnItem(demo::kShieldItem, index, kFullDurability);
    ++m_nTreasureTrades;
    reply.gold = Own().gold;
    reply.status = 0;
    Answer<2024>(m_server, message, reply);
    return true;
}

// Checks the scroll first, then whether the name is taken, then its form, so a taken name is
// reported as such even if it is also malformed. The scroll is used up only when the rename
// succeeds, and this service does not ask for the first world.
bool WorldScript::OnRenameRequest(const ClientMessage& message) {
    CSRequest<1017> rename;
    if (!ReadClientRequest<1017>(message, rename)) return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    CSRequest<1017> reply;
    const std::string name = static_cast<const char*>(rename.newName);
    const auto scroll = Own().items.find(rename.value);
    if (scroll == Own().items.end() || scroll->second.GetItemID() != demo::kRenameScrollItem)
        return Refuse<1017>(m_server, message, reply, kWrongItem);
    // Nobody else bears it: neither the other avatar nor any avatar of the account, this one included.
    if (name == kOtherName ||
        std::any_of(m_Avatars.begin(), m_Avatars.end(), [&](const auto& a) { return a.second.name == name; }))
        return Refuse<1017>(m_server, message, reply, kNameTaken);
    if (!IsPlainName(name, 4, 20)) return Refuse<1017>(m_server, message, reply, kBusy);
    Own().name = name;
    Own().items.erase(scroll);
    ++m_nRenames;
    reply.status = 0;
    Answer<1017>(m_server, message, reply);
    return true;
}

// Founds a guild with the own avatar as its master, answers the request, then pushes the guild's
// record and member list.
bool WorldScript::OnGuildRequest(const ClientMessage& message) {
    CSRequest<5201> found;
    if (!ReadClientRequest<5201>(message, found)) return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    CSRequest<5201> reply;
    reply.gold = Own().gold;
    const std::string name = static_cast<const char*>(found.guildName);
    const std::string password = static_cast<const char*>(found.text);
    // The password has been copied out by now, so the request's own field is emptied at once and
    // no longer holds it.
    found.text = "";
    // A guild ID of 0 means no guild. Being in one already, too low a level, too little gold and a
    // password of the wrong length all get the same refusal.
    if (Own().guild.id != 0 || OwnLevel() < demo::kGuildLevel ||
        Own().gold < static_cast<std::uint64_t>(demo::kGuildPrice) || password.size() != kGuildPasswordLength)
        return Refuse<5201>(m_server, message, reply, kNotPermitted);
    if (!IsPlainName(name, 1, 16)) return Refuse<5201>(m_server, message, reply, kGuildNameTaken);
    Own().gold -= demo::kGuildPrice;
    Own().guild.id = kNewGuildID;
    // Kept for the disbanding, which must give it again; never written anywhere.
    Own().guild.password = password;
    Own().guild.name = name;
    Own().guild.founded = COLEDateTime::GetCurrentTime();
    Own().guild.notice = "Welcome to the guild.";
    ++m_nGuildsFounded;
    reply.guildID = Own().guild.id;
    reply.gold = Own().gold;
    reply.status = 0;
    Answer<5201>(m_server, message, reply);
    // The register's own word on the new guild: its founder its master and only member.
    struct_Guild_Info info;
    info.m_nGuildID = Own().guild.id;
    info.m_strGuildName = name.c_str();
    info.m_strMasterName = Own().name.c_str();
    info.m_CreateDate = Own().guild.founded;
    info.m_NoticeDate = Own().guild.founded;
    info.m_strNotice = Own().guild.notice.c_str();
    struct_Guild_Member founder;
    founder.m_nOnline = 1;
    founder.m_strName = Own().name.c_str();
    m_server.Push(BuildServerMessage<21108>({std::vector<struct_Guild_Member>{founder}, info}));
    return true;
}

// Price, skill and amount all follow from the level's band. At level 45 the band is 3: the price
// is three times kNpcBuffBandPrice, the skill is kNpcBuffFirstSkill + 2 and the amount is 15.
bool WorldScript::OnNpcBuffRequest(const ClientMessage& message) {
    CSRequest<3016> buff;
    if (!ReadClientRequest<3016>(message, buff)) return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    CSRequest<3016> reply;
    reply.gold = Own().gold;
    const std::int32_t band = NpcBuffBand(OwnLevel());
    const auto price = static_cast<std::uint64_t>(demo::kNpcBuffBandPrice * band);
    if (!InFirstWorld() || buff.buff != demo::kChieftainNpc)
        return Refuse<3016>(m_server, message, reply, kBusy);
    if (Own().gold < price) return Refuse<3016>(m_server, message, reply, kShortOfGold);
    Own().gold -= price;
    ++m_nNpcBuffs;
    reply.gold = Own().gold;
    reply.status = 0;
    Answer<3016>(m_server, message, reply);
    // The buff itself follows: the band's skill, its attack as the amount.
    m_server.Push(BuildServerMessage<12021>(
        {static_cast<std::int32_t>(kOwnAvatarID), kNpcBuffType, demo::kNpcBuffFirstSkill + band - 1,
         static_cast<std::int16_t>(5 * band), std::int32_t{0}, std::uint8_t{0}}));
    return true;
}

// This and the getters below lock m_mutex themselves. It is a plain std::mutex, so a method that
// already holds it must not call them and reads the members directly.
int WorldScript::OtherStandPurchases() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nOtherStandPurchases;
}

int WorldScript::Refines() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nRefines;
}

int WorldScript::LotteryClaims() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nLotteryClaims;
}

int WorldScript::TreasureTrades() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nTreasureTrades;
}

int WorldScript::Renames() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nRenames;
}

int WorldScript::GuildsFounded() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nGuildsFounded;
}

int WorldScript::NpcBuffs() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nNpcBuffs;
}

// Returns a copy made under the lock, so the caller's string is unaffected by a later rename.
std::string WorldScript::OwnName() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return Own().name;
}

std::uint64_t WorldScript::OwnGold() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return Own().gold;
}

// Gives 0 when no own item has this TempUUID, for instance after it was sold, dropped or used up.
std::int32_t WorldScript::ItemIDOf(std::int16_t tempUUID) {
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = Own().items.find(tempUUID);
    return it == Own().items.end() ? 0 : it->second.GetItemID();
}

// The reverse look-up, from a place to the TempUUID of the item there, with 0 for an empty place.
// The index can be any stored one, not just a bag cell.
std::int16_t WorldScript::ItemAt(std::int16_t index) {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const auto& [uuid, item] : Own().items)
        if (item.GetItemIndex() == index) return uuid;
    return 0;
}

}  // namespace testserver
