// The demo world's side of the own avatar's items: what lies on the ground and is picked up or dropped, a
// potion used, an item worn, taken off or moved, the merchant's store, the warehouse and the skill book's
// trade. Each checks what a real server would before it changes anything, and answers a request that fails a
// check with the refusal the client reports.
#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

#include "netlib/small_records.h"
#include "tools/datagen/demo_ids.h"
#include "tools/testserver/client_requests.h"
#include "tools/testserver/server_messages.h"
#include "tools/testserver/world_replies.h"
#include "tools/testserver/world_script.h"

namespace testserver {

using namespace world;

namespace {

// The usable pages of the bag (the logon's private data gives two) and a page's cells.
constexpr int kUsablePages = 2;
constexpr int kPageCells = 60;
constexpr std::int32_t kPotionKind = 31;

/// What the merchant sells, at the prices of the demo data's item templates, and the count a bought one
/// starts with (a draught is one of a stack, the rest as durable as new).
struct MerchantGoods {
    std::int32_t itemID;
    std::int32_t price;
    std::int32_t count;
};
constexpr MerchantGoods kMerchantGoods[] = {{demo::kSwordItem, 120, 100},
                                            {demo::kShieldItem, 90, 100},
                                            {demo::kPotionItem, 10, 100},
                                            {demo::kHPPotionItem, demo::kHPPotionPrice, 1}};

/// The draught's potion kind: 1 heals HP, 2 restores MP.
std::int32_t PotionKindOf(std::int32_t itemID) {
    return itemID >= 310000 && itemID <= 319999 ? (itemID - 310000) / 100 : 0;
}

bool IsBagIndex(std::int16_t index) {
    const int page = index / 1000 - 1;
    return page >= 0 && page < kUsablePages && index % 1000 < kPageCells;
}

}  // namespace

std::int32_t WorldScript::MerchantPrice(std::int32_t itemID) {
    for (const MerchantGoods& goods : kMerchantGoods)
        if (goods.itemID == itemID) return goods.price;
    return -1;
}

bool WorldScript::IsFreeBagIndex(std::int16_t index) const {
    return IsBagIndex(index) && std::none_of(m_OwnItems.begin(), m_OwnItems.end(), [&](const auto& own) {
               return own.second.GetItemIndex() == index;
           });
}

bool WorldScript::OnPickupRequest(const ClientMessage& message) {
    CSRequest<6005> skill;
    if (ReadClientRequest<6005>(message, skill)) {
        // No skill lies on the demo's ground.
        PushError(kNotFoundItem);
        return true;
    }
    CSRequest<2010> pickup;
    if (!ReadClientRequest<2010>(message, pickup)) return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_GroundItems.find(pickup.worldItemID);
    // Somebody was quicker, or it lies in another world.
    if (!InFirstWorld() || it == m_GroundItems.end()) {
        PushError(kNotFoundItem);
        return true;
    }
    const std::int16_t index = FirstFreeBagIndex();
    if (index < 0) {
        PushError(kFullInventory);
        return true;
    }
    const TWorldItem ground = it->second;
    m_GroundItems.erase(it);
    ++m_nPickups;
    const TItem item = AddOwnItem(ground.GetWorldItemID(), index, ground.GetWorldItemCount());
    m_server.Push(BuildServerMessage<16009>({static_cast<std::int32_t>(pickup.worldItemID), item}));
    return true;
}

bool WorldScript::OnDropRequest(const ClientMessage& message) {
    CSRequest<6006> skill;
    if (ReadClientRequest<6006>(message, skill)) {
        // The own skills are the sword's own: they are not thrown away.
        PushError(kNotFoundSkill);
        return true;
    }
    CSRequest<2011> drop;
    if (!ReadClientRequest<2011>(message, drop)) return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_OwnItems.find(drop.tempUUID);
    // Only what the bag holds falls to the ground, and only in the first world.
    if (!InFirstWorld() || it == m_OwnItems.end() || !IsBagIndex(it->second.GetItemIndex())) {
        PushError(kNotInInventory);
        return true;
    }
    TWorldItem ground;
    ground.SetID(m_nNextGroundID++);
    ground.SetWorldItemID(it->second.GetItemID());
    ground.SetWorldItemCount(it->second.GetItemCount());
    ground.SetCurZoneID(static_cast<std::int16_t>(demo::kWorldID));
    CDRVector at;
    at.SetPos(CNTVector(m_fOwnX, 0.0f, m_fOwnZ));
    ground.SetDRVector(at);
    m_OwnItems.erase(it);
    m_GroundItems[ground.GetID()] = ground;
    ++m_nDrops;
    m_server.Push(BuildServerMessage<16010>({drop.tempUUID}));
    m_server.Push(BuildServerMessage<20001>({ground, std::int32_t{0}}));
    return true;
}

bool WorldScript::OnUseItem(const ClientMessage& message) {
    CSRequest<2014> use;
    if (!ReadClientRequest<2014>(message, use)) return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_OwnItems.find(use.tempUUID);
    const std::int32_t kind = it == m_OwnItems.end() ? 0 : PotionKindOf(it->second.GetItemID());
    // A use the server refuses names no item.
    if (!m_bInWorld || m_fOwnHP <= 0.0f || it == m_OwnItems.end() ||
        it->second.GetItemID() / 10000 != kPotionKind || (kind != 1 && kind != 2)) {
        m_server.Push(BuildServerMessage<16014>({std::int16_t{0}}));
        return true;
    }
    ++m_nItemUses;
    if (it->second.GetItemCount() > 1)
        it->second.SetItemCount(it->second.GetItemCount() - 1);
    else
        m_OwnItems.erase(it);
    m_server.Push(BuildServerMessage<16014>({use.tempUUID}));
    // A draught restores the world's own count of HP or MP, up to the whole the client shows.
    float& value = kind == 1 ? m_fOwnHP : m_fOwnMP;
    const float whole = kind == 1 ? EnteredMaxHP() : EnteredMaxMP();
    const auto gain = static_cast<std::int32_t>(std::min(whole - value, static_cast<float>(kDraughtHeal)));
    value += static_cast<float>(std::max(gain, 0));
    if (gain > 0)
        m_server.Push(BuildServerMessage<13007>({static_cast<std::int16_t>(kind == 1 ? 11 : 12), gain}));
    return true;
}

bool WorldScript::OnOwnItemMove(const ClientMessage& message) {
    // The client moves, wears and takes off items itself; the world keeps where they went, so that the next
    // entry loads them there.
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto place = [&](std::int16_t uuid, std::int16_t index) {
        if (auto it = m_OwnItems.find(uuid); it != m_OwnItems.end()) it->second.SetItemIndex(index);
    };
    if (CSRequest<2013> move; ReadClientRequest<2013>(message, move)) {
        ++m_nBagRelocations;
        place(move.item, move.targetIndex);
        return true;
    }
    if (CSRequest<2004> wear; ReadClientRequest<2004>(message, wear)) {
        place(wear.tempUUID, wear.slot);
        return true;
    }
    if (CSRequest<2005> takeOff; ReadClientRequest<2005>(message, takeOff)) {
        place(takeOff.tempUUID, takeOff.value);
        return true;
    }
    CSRequest<2023> swap;
    if (!ReadClientRequest<2023>(message, swap)) return message.type == 2006 || message.type == 2020;
    const auto a = m_OwnItems.find(swap.tempUUID1), b = m_OwnItems.find(swap.tempUUID2);
    if (a != m_OwnItems.end() && b != m_OwnItems.end()) {
        const std::int16_t index = a->second.GetItemIndex();
        a->second.SetItemIndex(b->second.GetItemIndex());
        b->second.SetItemIndex(index);
    }
    return true;
}

bool WorldScript::OnUnstack(const ClientMessage& message) {
    CSRequest<3022> unstack;
    if (!ReadClientRequest<3022>(message, unstack)) return false;
    // The demo carries nothing that splits into stacks.
    PushError(kWrongItem);
    return true;
}

bool WorldScript::OnStoreRequest(const ClientMessage& message) {
    CSRequest<2008> buy;
    if (ReadClientRequest<2008>(message, buy)) {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_nStorePurchases;
        const std::int32_t price = MerchantPrice(buy.value1);
        if (!InFirstWorld() || buy.value3 != demo::kMerchantNpc || price < 0) {
            PushError(kNoBuyItem);
            return true;
        }
        if (m_nOwnGold < static_cast<std::uint64_t>(price)) {
            PushError(kShortOfGold);
            return true;
        }
        if (!IsFreeBagIndex(buy.value2)) {
            PushError(FirstFreeBagIndex() < 0 ? kFullInventory : kBadItemIndex);
            return true;
        }
        m_nOwnGold -= static_cast<std::uint64_t>(price);
        std::int32_t count = 1;
        for (const MerchantGoods& goods : kMerchantGoods)
            if (goods.itemID == buy.value1) count = goods.count;
        const std::int16_t uuid = m_nNextBoughtUUID++;
        TItem& item = m_OwnItems[uuid];
        item.SetTempUUID(uuid);
        item.SetItemID(buy.value1);
        item.SetItemIndex(buy.value2);
        item.SetItemCount(count);
        m_server.Push(BuildServerMessage<16007>({buy.value1, uuid, buy.value2, m_nOwnGold}));
        return true;
    }
    CSRequest<2009> sell;
    if (!ReadClientRequest<2009>(message, sell)) return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_nStoreSales;
    const auto it = m_OwnItems.find(sell.tempUUID);
    if (!InFirstWorld() || it == m_OwnItems.end()) {
        PushError(kNotInInventory);
        return true;
    }
    // The merchant pays 15 per cent of her price; what she does not sell herself she takes for nothing.
    const std::int32_t price = MerchantPrice(it->second.GetItemID());
    if (price > 0) m_nOwnGold += static_cast<std::uint64_t>(price) * 15 / 100;
    m_OwnItems.erase(it);
    m_server.Push(BuildServerMessage<16008>({sell.tempUUID, m_nOwnGold}));
    return true;
}

bool WorldScript::OnSkillBookRequest(const ClientMessage& message) {
    if (CSRequest<6003> buy; ReadClientRequest<6003>(message, buy)) {
        // None of the demo's NPCs teaches.
        PushError(kNoBuyItem);
        return true;
    }
    if (CSRequest<6004> sell; ReadClientRequest<6004>(message, sell)) {
        // The sword's own skills are not for sale.
        PushError(kNoSellItem);
        return true;
    }
    // The choice of a skill is the client's: the server only notes it.
    return message.type == 6002;
}

bool WorldScript::OnBankRequest(const ClientMessage& message) {
    if (message.type == 1019) {
        CSRequest<1019> reply;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            for (const auto& [uuid, item] : m_BankItems) reply.balance.m_vecItem.push_back(item);
            reply.balance.m_nBankGold =
                static_cast<std::int32_t>(std::min<std::uint64_t>(m_nBankGold, INT32_MAX));
        }
        reply.status = 0;
        Answer<1019>(m_server, message, reply);
        return true;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto bankIndexFree = [&](std::int16_t index) {
        // Fifteen tabs of 48 cells: (tab + 1) x 100 + cell.
        return index >= 100 && index < 1600 && index % 100 < 48 &&
               std::none_of(m_BankItems.begin(), m_BankItems.end(),
                            [&](const auto& stored) { return stored.second.GetItemIndex() == index; });
    };
    if (CSRequest<3004> deposit; ReadClientRequest<3004>(message, deposit)) {
        const auto it = m_OwnItems.find(deposit.param.m_nTempUUID);
        if (it == m_OwnItems.end()) {
            PushError(kNotInInventory);
            return true;
        }
        if (!bankIndexFree(deposit.param.m_nIndex)) {
            PushError(kBadItemIndex);
            return true;
        }
        // The deposited item leaves what the own avatar carries, so the next entry does not load it again.
        struct_SC_DepositItemParam answer;
        answer.m_Item = it->second;
        answer.m_Item.SetItemIndex(deposit.param.m_nIndex);
        answer.m_nTempUUID = deposit.param.m_nTempUUID;
        answer.m_nGold = m_nOwnGold;
        m_BankItems[answer.m_Item.GetTempUUID()] = answer.m_Item;
        m_OwnItems.erase(it);
        m_server.Push(BuildServerMessage<17004>({answer}));
        return true;
    }
    if (CSRequest<3006> move; ReadClientRequest<3006>(message, move)) {
        // The warehouse moves the item itself; the world keeps the new place.
        if (auto it = m_BankItems.find(move.param.m_nTempUUID);
            it != m_BankItems.end() && bankIndexFree(move.param.m_nIndex))
            it->second.SetItemIndex(move.param.m_nIndex);
        return true;
    }
    if (CSRequest<3007> draw; ReadClientRequest<3007>(message, draw)) {
        const auto it = m_BankItems.find(draw.param.m_nTempUUID);
        if (it == m_BankItems.end()) {
            PushError(kNotFoundItem);
            return true;
        }
        if (!IsFreeBagIndex(draw.param.m_nIndex)) {
            PushError(FirstFreeBagIndex() < 0 ? kFullInventory : kBadItemIndex);
            return true;
        }
        struct_SC_BankItemParam answer;
        answer.m_Item = it->second;
        answer.m_Item.SetItemIndex(draw.param.m_nIndex);
        answer.m_nTempUUID = draw.param.m_nTempUUID;
        m_OwnItems[answer.m_Item.GetTempUUID()] = answer.m_Item;
        m_BankItems.erase(it);
        m_server.Push(BuildServerMessage<17007>({answer}));
        return true;
    }
    if (CSRequest<3005> gold; ReadClientRequest<3005>(message, gold)) {
        if (gold.amount == 0 || gold.amount > m_nOwnGold) {
            PushError(kShortOfGold);
            return true;
        }
        m_nOwnGold -= gold.amount;
        m_nBankGold += gold.amount;
        m_server.Push(BuildServerMessage<17005>({struct_SC_DepositBankParam{m_nBankGold, m_nOwnGold, 0}}));
        return true;
    }
    CSRequest<3008> draw;
    if (!ReadClientRequest<3008>(message, draw)) return false;
    if (draw.amount == 0 || draw.amount > m_nBankGold) {
        PushError(kShortOfGold);
        return true;
    }
    m_nBankGold -= draw.amount;
    m_nOwnGold += draw.amount;
    m_server.Push(BuildServerMessage<17008>({struct_SC_BankParam{m_nBankGold, m_nOwnGold}}));
    return true;
}

std::int32_t WorldScript::ItemCountOf(std::int16_t tempUUID) {
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_OwnItems.find(tempUUID);
    return it == m_OwnItems.end() ? -1 : it->second.GetItemCount();
}

std::int16_t WorldScript::OwnWorld() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nOwnWorld;
}

float WorldScript::OwnHP() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_fOwnHP;
}

float WorldScript::OwnMP() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_fOwnMP;
}

void WorldScript::WoundOwnAvatar(float hp) {
    std::lock_guard<std::mutex> lock(m_mutex);
    hp = std::max(1.0f, hp);
    if (!InFirstWorld() || m_fOwnHP <= hp) return;
    const auto damage = static_cast<std::int16_t>(m_fOwnHP - hp);
    m_fOwnHP = hp;
    m_bOwnFought = true;
    m_server.Push(BuildServerMessage<12008>(
        {static_cast<std::int32_t>(kOwnMachineID), static_cast<std::int32_t>(Biter()), damage, m_fOwnHP}));
}

int WorldScript::Pickups() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nPickups;
}

int WorldScript::Drops() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nDrops;
}

int WorldScript::ItemUses() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nItemUses;
}

bool WorldScript::OnGround(std::uint32_t worldItemID) {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_GroundItems.contains(worldItemID);
}

}  // namespace testserver
