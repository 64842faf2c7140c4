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
constexpr std::int16_t kPrizeDien = 2;
// The NPC buff's attack and defence bits.
constexpr std::int16_t kNpcBuffType = 0x3;
constexpr std::int32_t kFullDurability = 100;
constexpr std::int32_t kTemperedDurability = 120;
constexpr std::size_t kGuildPasswordLength = 4;

bool IsPlainName(const std::string& name, std::size_t shortest, std::size_t longest) {
    return name.size() >= shortest && name.size() <= longest &&
           std::all_of(name.begin(), name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

std::int32_t NpcBuffBand(std::int32_t level) {
    if (level >= 161) return 9;
    if (level <= 20) return 1;
    return (level - 1) / 20 + 1;
}

}  // namespace

void WorldScript::AddServiceItems() {
    for (const auto& [uuid, id, index] :
         {std::tuple{kOreUUID, demo::kIronOreItem, kOreIndex},
          std::tuple{kSackUUID, demo::kFestivalSackItem, static_cast<std::int16_t>(kOreIndex + 1)},
          std::tuple{kCloverUUID, demo::kLuckyCloverItem, static_cast<std::int16_t>(kOreIndex + 2)},
          std::tuple{kKeyUUID, demo::kOldKeyItem, static_cast<std::int16_t>(kOreIndex + 3)},
          std::tuple{kRenameScrollUUID, demo::kRenameScrollItem, static_cast<std::int16_t>(kOreIndex + 4)}}) {
        TItem& item = m_OwnItems[uuid];
        item.SetTempUUID(uuid);
        item.SetItemID(id);
        item.SetItemIndex(index);
        item.SetItemCount(1);
    }
}

std::int16_t WorldScript::FirstFreeBagIndex() const {
    // Two of the bag's four pages are usable (the logon's private data says so).
    for (int page = 1; page <= 2; ++page)
        for (int cell = 0; cell < 24; ++cell) {
            const auto index = static_cast<std::int16_t>(page * 1000 + cell);
            if (std::none_of(m_OwnItems.begin(), m_OwnItems.end(),
                             [&](const auto& own) { return own.second.GetItemIndex() == index; }))
                return index;
        }
    return -1;
}

TItem& WorldScript::AddOwnItem(std::int32_t itemID, std::int16_t index, std::int32_t count) {
    const std::int16_t uuid = m_nNextOwnUUID++;
    TItem& item = m_OwnItems[uuid];
    item.SetTempUUID(uuid);
    item.SetItemID(itemID);
    item.SetItemIndex(index);
    item.SetItemCount(count);
    return item;
}

bool WorldScript::AreOwnItems(const std::vector<std::int16_t>& tempUUIDs,
                              const std::vector<std::int32_t>& itemIDs) const {
    if (tempUUIDs.size() != itemIDs.size()) return false;
    for (std::size_t n = 0; n < tempUUIDs.size(); ++n) {
        const auto it = m_OwnItems.find(tempUUIDs[n]);
        if (it == m_OwnItems.end() || it->second.GetItemID() != itemIDs[n]) return false;
    }
    return true;
}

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
    const std::int16_t index = buy.goods.m_nIndex;
    const bool free = std::none_of(m_OwnItems.begin(), m_OwnItems.end(),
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
    if (index < 1000 || index >= 3000 || index % 1000 >= 24 || !free) {
        PushError(kBadItemIndex);
        return true;
    }
    if (m_nOwnGold < static_cast<std::uint64_t>(kStandGoodsPrice)) {
        PushError(kShortOfGold);
        return true;
    }
    m_nOwnGold -= kStandGoodsPrice;
    m_bStandGoodsSold = true;
    ++m_nOtherStandPurchases;
    struct_SC_Buy_GoodsItem answer;
    answer.m_nAvatarID = static_cast<std::int32_t>(kOtherAvatarID);
    answer.m_nTempUUID = kStandGoodsUUID;
    answer.m_Item = AddOwnItem(demo::kCostumeItem, index, kFullDurability);
    answer.m_nGold = m_nOwnGold;
    answer.m_nPrice = kStandGoodsPrice;
    m_server.Push(BuildServerMessage<16037>({answer}));
    return true;
}

bool WorldScript::OnRefineRequest(const ClientMessage& message) {
    CSRequest<2021> refine;
    if (!ReadClientRequest<2021>(message, refine)) return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    CSRequest<2021> reply;
    reply.gold = m_nOwnGold;
    reply.result2 = -1;
    const auto target = m_OwnItems.find(refine.value1);
    if (!InFirstWorld() || refine.value5 != demo::kMerchantNpc || refine.value4 != demo::kRefineRecipe ||
        refine.value2 != demo::kTemperedSwordItem || target == m_OwnItems.end() ||
        target->second.GetItemID() != demo::kSwordItem || refine.value7 != 0 ||
        !AreOwnItems(refine.materials, {demo::kIronOreItem}))
        return Refuse<2021>(m_server, message, reply, kBusy);
    if (m_nOwnGold < static_cast<std::uint64_t>(demo::kRefineCost))
        return Refuse<2021>(m_server, message, reply, kShortOfGold);
    // The roll takes: the sword is the tempered one, whole, under its own TempUUID and place.
    m_nOwnGold -= demo::kRefineCost;
    target->second.SetItemID(demo::kTemperedSwordItem);
    target->second.SetItemCount(kTemperedDurability);
    for (std::int16_t uuid : refine.materials) m_OwnItems.erase(uuid);
    ++m_nRefines;
    reply.gold = m_nOwnGold;
    reply.status = 0;
    reply.result1 = kRefineRoll;
    Answer<2021>(m_server, message, reply);
    return true;
}

bool WorldScript::OnLotteryRequest(const ClientMessage& message) {
    CSRequest<2038> claim;
    if (!ReadClientRequest<2038>(message, claim)) return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    CSRequest<2038> reply;
    reply.gold = m_nQuizExperience;
    reply.gold2 = m_nOwnGold;
    const auto sack = m_OwnItems.find(claim.value2);
    if (!InFirstWorld() || claim.value1 != demo::kLotteryRecord || sack == m_OwnItems.end() ||
        sack->second.GetItemID() != demo::kFestivalSackItem ||
        !AreOwnItems(claim.materials, {demo::kLuckyCloverItem}) ||
        (claim.value4 != kPrizeItem && claim.value4 != kPrizeDien))
        return Refuse<2038>(m_server, message, reply, kBusy);
    if (m_nOwnGold < static_cast<std::uint64_t>(demo::kLotteryCost))
        return Refuse<2038>(m_server, message, reply, kShortOfGold);
    m_nOwnGold -= demo::kLotteryCost;
    m_OwnItems.erase(sack);
    for (std::int16_t uuid : claim.materials) m_OwnItems.erase(uuid);
    if (claim.value4 == kPrizeItem) {
        // The prize lands where the bag has room; a full bag leaves it on the ground (index -1).
        const std::int16_t index = FirstFreeBagIndex();
        TItem ring = AddOwnItem(demo::kRingItem, index, kFullDurability);
        if (index < 0) m_OwnItems.erase(ring.GetTempUUID());
        reply.items.push_back(ring);
    } else {
        m_nOwnGold += kLotteryDien;
    }
    ++m_nLotteryClaims;
    reply.gold2 = m_nOwnGold;
    reply.status = 0;
    Answer<2038>(m_server, message, reply);
    return true;
}

bool WorldScript::OnTreasureRequest(const ClientMessage& message) {
    CSRequest<2024> trade;
    if (!ReadClientRequest<2024>(message, trade)) return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    CSRequest<2024> reply;
    reply.gold = m_nOwnGold;
    const std::int16_t index = FirstFreeBagIndex();
    if (!InFirstWorld() || trade.value != demo::kTreasureBox ||
        !AreOwnItems(trade.materials, {demo::kOldKeyItem}) || index < 0)
        return Refuse<2024>(m_server, message, reply, kBusy);
    if (m_nOwnGold < static_cast<std::uint64_t>(demo::kTreasureCost))
        return Refuse<2024>(m_server, message, reply, kShortOfGold);
    m_nOwnGold -= demo::kTreasureCost;
    for (std::int16_t uuid : trade.materials) m_OwnItems.erase(uuid);
    reply.item = AddOwnItem(demo::kShieldItem, index, kFullDurability);
    ++m_nTreasureTrades;
    reply.gold = m_nOwnGold;
    reply.status = 0;
    Answer<2024>(m_server, message, reply);
    return true;
}

bool WorldScript::OnRenameRequest(const ClientMessage& message) {
    CSRequest<1017> rename;
    if (!ReadClientRequest<1017>(message, rename)) return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    CSRequest<1017> reply;
    const std::string name = static_cast<const char*>(rename.newName);
    const auto scroll = m_OwnItems.find(rename.value);
    if (scroll == m_OwnItems.end() || scroll->second.GetItemID() != demo::kRenameScrollItem)
        return Refuse<1017>(m_server, message, reply, kWrongItem);
    if (name == kOtherName || name == "Sefa" || name == m_strOwnName)
        return Refuse<1017>(m_server, message, reply, kNameTaken);
    if (!IsPlainName(name, 4, 20)) return Refuse<1017>(m_server, message, reply, kBusy);
    m_strOwnName = name;
    m_OwnItems.erase(scroll);
    ++m_nRenames;
    reply.status = 0;
    Answer<1017>(m_server, message, reply);
    return true;
}

bool WorldScript::OnGuildRequest(const ClientMessage& message) {
    CSRequest<5201> found;
    if (!ReadClientRequest<5201>(message, found)) return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    CSRequest<5201> reply;
    reply.gold = m_nOwnGold;
    const std::string name = static_cast<const char*>(found.guildName);
    const std::string password = static_cast<const char*>(found.text);
    found.text = "";
    if (m_nGuildID != 0 || kOwnLevel < demo::kGuildLevel ||
        m_nOwnGold < static_cast<std::uint64_t>(demo::kGuildPrice) || password.size() != kGuildPasswordLength)
        return Refuse<5201>(m_server, message, reply, kNotPermitted);
    if (!IsPlainName(name, 1, 16)) return Refuse<5201>(m_server, message, reply, kGuildNameTaken);
    m_nOwnGold -= demo::kGuildPrice;
    m_nGuildID = kNewGuildID;
    // Kept for the disbanding, which must give it again; never written anywhere.
    m_strGuildPassword = password;
    m_strGuildName = name;
    m_GuildFounded = COLEDateTime::GetCurrentTime();
    m_strGuildNotice = "Welcome to the guild.";
    ++m_nGuildsFounded;
    reply.guildID = m_nGuildID;
    reply.gold = m_nOwnGold;
    reply.status = 0;
    Answer<5201>(m_server, message, reply);
    // The register's own word on the new guild: its founder its master and only member.
    struct_Guild_Info info;
    info.m_nGuildID = m_nGuildID;
    info.m_strGuildName = name.c_str();
    info.m_strMasterName = m_strOwnName.c_str();
    info.m_CreateDate = m_GuildFounded;
    info.m_NoticeDate = m_GuildFounded;
    info.m_strNotice = m_strGuildNotice.c_str();
    struct_Guild_Member founder;
    founder.m_nOnline = 1;
    founder.m_strName = m_strOwnName.c_str();
    m_server.Push(BuildServerMessage<21108>({std::vector<struct_Guild_Member>{founder}, info}));
    return true;
}

bool WorldScript::OnNpcBuffRequest(const ClientMessage& message) {
    CSRequest<3016> buff;
    if (!ReadClientRequest<3016>(message, buff)) return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    CSRequest<3016> reply;
    reply.gold = m_nOwnGold;
    const std::int32_t band = NpcBuffBand(kOwnLevel);
    const auto price = static_cast<std::uint64_t>(demo::kNpcBuffBandPrice * band);
    if (!InFirstWorld() || buff.buff != demo::kChieftainNpc)
        return Refuse<3016>(m_server, message, reply, kBusy);
    if (m_nOwnGold < price) return Refuse<3016>(m_server, message, reply, kShortOfGold);
    m_nOwnGold -= price;
    ++m_nNpcBuffs;
    reply.gold = m_nOwnGold;
    reply.status = 0;
    Answer<3016>(m_server, message, reply);
    // The buff itself follows: the band's skill, its attack as the amount.
    m_server.Push(BuildServerMessage<12021>(
        {static_cast<std::int32_t>(kOwnAvatarID), kNpcBuffType, demo::kNpcBuffFirstSkill + band - 1,
         static_cast<std::int16_t>(5 * band), std::int32_t{0}, std::uint8_t{0}}));
    return true;
}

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

std::string WorldScript::OwnName() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_strOwnName;
}

std::uint64_t WorldScript::OwnGold() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nOwnGold;
}

std::int32_t WorldScript::ItemIDOf(std::int16_t tempUUID) {
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_OwnItems.find(tempUUID);
    return it == m_OwnItems.end() ? 0 : it->second.GetItemID();
}

std::int16_t WorldScript::ItemAt(std::int16_t index) {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const auto& [uuid, item] : m_OwnItems)
        if (item.GetItemIndex() == index) return uuid;
    return 0;
}

}  // namespace testserver
