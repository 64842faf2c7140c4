// The demo world's side of the player's company: whispers, shouts and party lines, the guild the own avatar
// founds, the duel's terms and blows, the barter's exchange, the friend list, the KI split. The client shows
// its own lines and choices itself; the world answers with what the others say back, what it costs, or the
// refusal.
#include <algorithm>
#include <map>
#include <string>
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

// What a shout and a shout to every server cost, and the reasons the gold message gives for them.
constexpr std::uint64_t kShoutCost = 100;
constexpr std::uint64_t kBigShoutCost = 600;
constexpr std::uint8_t kShoutReason = 1;
constexpr std::uint8_t kBigShoutReason = 2;
// Chat results: 1 the line found nobody.
constexpr std::uint8_t kNoRecipient = 1;
// Guild errors: 1 nobody of that name, 3 no such guild.
constexpr std::int32_t kGuildNobody = 1;
constexpr std::int32_t kNoGuild = 3;
constexpr const char kWhisperBack[] = "I hear you, friend.";
constexpr const char kPartyBack[] = "Right behind you.";

}  // namespace

bool WorldScript::OnSocialChat(const ClientMessage& message) {
    if (CSRequest<2016> whisper; ReadClientRequest<2016>(message, whisper)) {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The other avatar answers a whisper; a name nobody bears reaches nobody.
        if (m_bInWorld && std::string(whisper.addressee) == kOtherName)
            m_server.Push(BuildServerMessage<16016>({static_cast<std::int32_t>(kOtherAvatarID),
                                                     CQuvCharString<20>(kOtherName),
                                                     CQuvCharString<200>(kWhisperBack)}));
        else
            m_server.Push(BuildServerMessage<29003>({kNoRecipient}));
        return true;
    }
    for (const bool big : {false, true}) {
        CSRequest<2026> shout;
        CSRequest<2025> bigShout;
        if (big ? !ReadClientRequest<2025>(message, bigShout) : !ReadClientRequest<2026>(message, shout))
            continue;
        // Everybody hears it (the shouter shows its own line); what it costs is taken and told.
        std::lock_guard<std::mutex> lock(m_mutex);
        const std::uint64_t cost = big ? kBigShoutCost : kShoutCost;
        if (Own().gold < cost) {
            PushError(kShortOfGold);
            return true;
        }
        Own().gold -= cost;
        m_server.Push(BuildServerMessage<13006>(
            {struct_Update_Gold{big ? kBigShoutReason : kShoutReason, Own().gold}}));
        return true;
    }
    CSRequest<2027> party;
    if (!ReadClientRequest<2027>(message, party)) return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_nPartyChats;
    if (m_bInParty && InFirstWorld())
        m_server.Push(
            BuildServerMessage<16029>({static_cast<std::int32_t>(kOtherAvatarID), CString(kPartyBack)}));
    else
        m_server.Push(BuildServerMessage<29003>({kNoRecipient}));
    return true;
}

bool WorldScript::OnGuildAffairs(const ClientMessage& message) {
    if (message.type < 5202 || message.type > 5210) return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto guildError = [&](std::int32_t reason) {
        m_server.Push(BuildServerMessage<21116>({reason}));
        return true;
    };
    if (CSRequest<5202> disband; ReadClientRequest<5202>(message, disband)) {
        // Its founder disbands it with its password.
        const std::string password = static_cast<const char*>(disband.guildName);
        disband.guildName = "";
        CSRequest<5202> reply;
        if (Own().guild.id == 0 || password != Own().guild.password)
            return Refuse<5202>(m_server, message, reply, kNotPermitted);
        Own().guild.id = 0;
        Own().guild.password.clear();
        reply.status = 0;
        Answer<5202>(m_server, message, reply);
        return true;
    }
    if (CSRequest<5208> notice; ReadClientRequest<5208>(message, notice)) {
        CSRequest<5208> reply;
        reply.gold = Own().gold;
        if (Own().guild.id == 0) return Refuse<5208>(m_server, message, reply, kNotPermitted);
        Own().guild.notice = static_cast<const char*>(notice.notice);
        reply.status = 0;
        Answer<5208>(m_server, message, reply);
        // Every member online reads the new notice.
        m_server.Push(BuildServerMessage<21110>({notice.notice}));
        return true;
    }
    if (Own().guild.id == 0) {
        // Only a guild's member invites, leaves, purges, asks or speaks; an invitation nobody made is gone.
        if (message.type == 5204 || message.type == 5203 || message.type == 5205 || message.type == 5206 ||
            message.type == 5207 || message.type == 5209 || message.type == 5210)
            return guildError(kNoGuild);
        return false;
    }
    if (CSRequest<5203> invite; ReadClientRequest<5203>(message, invite)) {
        // The other avatar keeps to itself; nobody else of that name is about.
        if (std::string(invite.avatarName) == kOtherName)
            m_server.Push(BuildServerMessage<21113>({CString(kOtherName)}));
        else
            guildError(kGuildNobody);
        return true;
    }
    if (CSRequest<5204> join; ReadClientRequest<5204>(message, join)) return guildError(kNoGuild);
    if (CSRequest<5205> leave; ReadClientRequest<5205>(message, leave)) {
        Own().guild.id = 0;
        Own().guild.password.clear();
        m_server.Push(BuildServerMessage<21106>({CString(Own().name.c_str())}));
        return true;
    }
    if (CSRequest<5206> purge; ReadClientRequest<5206>(message, purge)) return guildError(kGuildNobody);
    if (CSRequest<5207> info; ReadClientRequest<5207>(message, info)) {
        struct_Guild_Info guild;
        guild.m_nGuildID = Own().guild.id;
        guild.m_strGuildName = Own().guild.name.c_str();
        guild.m_strMasterName = Own().name.c_str();
        guild.m_CreateDate = Own().guild.founded;
        guild.m_NoticeDate = Own().guild.founded;
        guild.m_strNotice = Own().guild.notice.c_str();
        struct_Guild_Member founder;
        founder.m_nOnline = 1;
        founder.m_strName = Own().name.c_str();
        m_server.Push(BuildServerMessage<21108>({std::vector<struct_Guild_Member>{founder}, guild}));
        return true;
    }
    if (CSRequest<5210> states; ReadClientRequest<5210>(message, states)) {
        // The founder is its only member, and online.
        m_server.Push(BuildServerMessage<21114>({std::int16_t{1}, CString(Own().name.c_str())}));
        return true;
    }
    // A guild line goes to the other members online; the demo's guild has none.
    return message.type == 5209;
}

bool WorldScript::OnDuelSteps(const ClientMessage& message) {
    if (message.type < 5103 || message.type > 5107) return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    // Terms are agreed while the duel is being prepared; its start was set by the accepted challenge.
    const bool preparing = InFirstWorld() && m_nDuelStartStep != 0;
    const auto opponent = static_cast<std::int32_t>(kOtherAvatarID);
    if (CSRequest<5103> cancel; ReadClientRequest<5103>(message, cancel)) {
        // The one who quits closes the duel itself; the other avatar hears of it.
        m_nDuelStartStep = 0;
        return true;
    }
    if (CSRequest<5104> bet; ReadClientRequest<5104>(message, bet)) {
        // The other avatar stakes nothing against it.
        if (preparing) m_server.Push(BuildServerMessage<11106>({struct_PK_Betting{}}));
        return true;
    }
    if (CSRequest<5105> ready; ReadClientRequest<5105>(message, ready)) {
        // It takes whatever terms the own avatar takes.
        if (preparing) m_server.Push(BuildServerMessage<11107>({opponent}));
        return true;
    }
    if (CSRequest<5106> duration; ReadClientRequest<5106>(message, duration)) {
        // The challenger chooses 3, 6, 9, 12 or 15 minutes; the time limit follows the choice.
        const std::int16_t minutes = duration.duration;
        if (preparing && minutes > 0 && minutes <= 15 && minutes % 3 == 0) {
            m_nDuelMinutes = minutes;
            m_server.Push(BuildServerMessage<11112>({minutes}));
        }
        return true;
    }
    // The player-versus-player flag is the client's to show; the others see it.
    return true;
}

bool WorldScript::StrikeOtherInDuel(float damage) {
    if (!InFirstWorld() || m_nDuelEndStep == 0) return false;
    // A duel takes no life: the blow that would take the last HP fells the other avatar with 1 left.
    const bool falls = m_fOtherDuelHP - damage < 1.0f;
    m_fOtherDuelHP = std::max(1.0f, m_fOtherDuelHP - damage);
    const auto other = static_cast<std::int32_t>(kOtherAvatarID);
    m_server.Push(BuildServerMessage<12015>({static_cast<std::int32_t>(kOwnAvatarID), other, m_fOtherDuelHP,
                                             static_cast<std::int16_t>(damage), std::uint8_t{0}}));
    // The duel's panel follows the opponent's HP.
    m_server.Push(BuildServerMessage<11116>({other, m_fOtherDuelHP, kDuelMaxHP}));
    if (falls) EndDuel(kDuelWon);
    return true;
}

bool WorldScript::DuelRunning() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nDuelEndStep != 0;
}

float WorldScript::OtherDuelHP() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_fOtherDuelHP;
}

void WorldScript::FellOtherInDuel() {
    std::lock_guard<std::mutex> lock(m_mutex);
    StrikeOtherInDuel(m_fOtherDuelHP);
}

TItem WorldScript::OtherOffer() {
    TItem draughts;
    draughts.SetTempUUID(1);
    draughts.SetItemID(demo::kHPPotionItem);
    draughts.SetItemIndex(1000);
    draughts.SetItemCount(kOtherOfferCount);
    return draughts;
}

void WorldScript::SignBarter() {
    constexpr auto kPartner = static_cast<std::int32_t>(kOtherAvatarID);
    const auto cancel = [&](std::int16_t reason) {
        m_bBarterOpen = false;
        m_server.Push(BuildServerMessage<50002>({kPartner, reason}));
    };
    if (!m_bBarterOpen) return cancel(kBarterEnded);
    // The own skills are the sword's own: they go to nobody.
    if (!m_BarterSkills.empty()) return cancel(kBarterWrongSkill);
    // Each offered item is one the own avatar carries in its bag (worn items and quick slots lie below the
    // bag's indexes), offered once.
    std::map<std::int16_t, TItem> given;
    for (const TItem& offered : m_BarterItems) {
        const auto it = Own().items.find(offered.GetTempUUID());
        if (it == Own().items.end() || it->second.GetItemID() != offered.GetItemID() ||
            it->second.GetItemIndex() < 1000 || !given.emplace(it->first, it->second).second)
            return cancel(kBarterWrongItem);
    }
    if (m_nBarterGold > Own().gold) return cancel(kBarterShortOfGold);
    // What the own avatar gives leaves first: the draughts may take its place.
    for (const auto& [uuid, item] : given) Own().items.erase(uuid);
    const std::int16_t index = FirstFreeBagIndex();
    if (index < 0) {
        Own().items.insert(given.begin(), given.end());
        return cancel(kBarterNoRoom);
    }
    const TItem received = AddOwnItem(demo::kHPPotionItem, index, kOtherOfferCount);
    Own().gold -= m_nBarterGold;
    m_bBarterOpen = false;
    m_server.Push(BuildServerMessage<50001>(
        {kPartner, std::vector<TItem>{received}, std::vector<TSkill>{}, Own().gold, std::int32_t{0}}));
}

bool WorldScript::OnFriendRequest(const ClientMessage& message) {
    if (CSRequest<7005> remove; ReadClientRequest<7005>(message, remove)) {
        // Answered by its scripted reply; the world forgets the friend the client dropped.
        std::lock_guard<std::mutex> lock(m_mutex);
        if (remove.friendID == static_cast<std::int32_t>(kOtherAvatarID))
            std::erase(OwnFriends(), std::string(kOtherName));
        return true;
    }
    if (CSRequest<7006> onOff; !ReadClientRequest<7006>(message, onOff)) return message.type == 7001;
    std::lock_guard<std::mutex> lock(m_mutex);
    // Each friend's state: the world it is in, a status value the client keeps, and last whether it is
    // online. The other avatar is online in the first world; the second avatar is the same account and so
    // never online beside the first.
    for (const std::string& name : OwnFriends()) {
        const bool online = name == kOtherName;
        m_server.Push(
            BuildServerMessage<21120>({std::int32_t{0}, std::int32_t{0}, CString(name.c_str()),
                                       static_cast<std::int16_t>(online ? demo::kWorldID : 0),
                                       std::int16_t{0}, static_cast<std::int16_t>(online ? 1 : 0)}));
    }
    return true;
}

void WorldScript::SendFriendList() {
    // The other avatar's entry has its avatar id, as the insert's answer gave it; the second own avatar's
    // entry has none, so the client keeps it (no deletion is asked for an entry without an id).
    std::vector<struct_Friend_List> list;
    for (const std::string& name : OwnFriends()) {
        struct_Friend_List entry;
        const bool other = name == kOtherName;
        entry.m_nID = other ? static_cast<std::int32_t>(kOtherAvatarID) : 0;
        entry.m_nKey1 = static_cast<std::int32_t>(other ? kOtherAvatarID : kOwnAvatarID);
        entry.m_strName = name.c_str();
        list.push_back(entry);
    }
    m_server.Push(BuildServerMessage<21118>({list}));
}

bool WorldScript::OnStatRequest(const ClientMessage& message) {
    CSRequest<3002> ki;
    if (!ReadClientRequest<3002>(message, ki)) return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (ki.attack < 0 || ki.defence < 0 || ki.intellect < 0) {
        PushError(kNotPermitted);
        return true;
    }
    // The split changes no gauge: they stay as the avatar has them.
    m_server.Push(BuildServerMessage<17002>(
        {ki.attack, ki.defence, ki.intellect, m_fOwnHP, m_fOwnMP, Own().data.GetSP()}));
    return true;
}

}  // namespace testserver
