#include "tools/testserver/world_script.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "netlib/item_records.h"
#include "netlib/small_records.h"
#include "tools/datagen/demo_ids.h"
#include "tools/testserver/client_requests.h"
#include "tools/testserver/server_messages.h"
#include "tools/testserver/world_replies.h"

namespace testserver {

namespace {

// The motion codes the data set's models have animations for: a creature's state records and an avatar's
// animation templates. A code without one leaves the model undrawn (only its shadow shows).
constexpr std::int16_t kMonsterStandAni = 11;
constexpr std::int16_t kMonsterWalkAni = 21;
constexpr std::int16_t kAvatarStandAni = 1001;
constexpr std::int16_t kAvatarWalkAni = 2001;
constexpr std::int16_t kAvatarAttackAni = 3001;
/// Sitting down at a stand, seated at it, standing up again.
constexpr std::int16_t kAvatarSitDownAni = 12001;
constexpr std::int16_t kAvatarSeatedAni = 13001;
constexpr std::int16_t kAvatarStandUpAni = 14001;
/// Where the other avatar's walk begins, nearest the own avatar's start: its stand opens there.
constexpr float kOtherStandX = demo::kStartX + 150;
/// The appearance element of the weapon in hand; its item kind picks the avatar's animation set.
constexpr int kWeaponElement = 11;
constexpr int kSkillElement = 12;
constexpr float kWalkSpeed = 100.0f;
/// How near a duel's fighter must stand to strike.
constexpr float kDuelReach = 200.0f;
/// Where the other avatar stands to fight: beside the own avatar, within the reach of its sword too, so
/// that a click on it strikes from where the own avatar stands.
constexpr float kDuelStandOff = 80.0f;
// The worn sword comes worn down to 60 of 100 and goes back to 100 when repaired.
constexpr std::int32_t kWornSwordDurability = 60;
constexpr std::int32_t kFullDurability = 100;

CDRVector At(float x, float z, float heading = 0.0f, float speed = 0.0f) {
    CDRVector v;
    v.SetPos(CNTVector(x, 0.0f, z));
    v.SetAY(heading);
    v.SetSpeed(speed);
    return v;
}

TAvatar Avatar(std::uint32_t id, std::int16_t index, const char* name, std::int16_t templateID, float x,
               float z) {
    TAvatar avatar;
    avatar.SetID(id);
    avatar.SetAvatarIndex(index);
    avatar.SetNickname(name);
    avatar.SetAvatarTemplateID(templateID);
    avatar.SetCurZoneID(static_cast<std::int16_t>(demo::kWorldID));
    // The world the avatar was last in: the client enters and reloads that world.
    avatar.SetJoinedSessionID(static_cast<std::int16_t>(demo::kWorldID));
    avatar.SetDRVector(At(x, z));
    // Dressed in its race's body: an avatar with no appearance items has no model to draw.
    avatar.SetAppearance(std::vector<std::int32_t>(12, 0));
    avatar.SetAppearanceElement(demo::kBodyElement, demo::BodyItemOf(templateID));
    avatar.SetAppearanceElement(kWeaponElement, demo::kSwordItem);
    avatar.SetAniID(kAvatarStandAni);
    return avatar;
}

}  // namespace

TMonster WorldScript::Monster(std::uint32_t id, std::int32_t templateID, const Walker& w) {
    TMonster monster;
    monster.SetID(id);
    monster.SetMonsterTemplateID(static_cast<std::int16_t>(templateID));
    monster.SetMonHP(w.hp);
    monster.SetAniID(kMonsterStandAni);
    monster.SetCurZoneID(static_cast<std::int16_t>(demo::kWorldID));
    monster.SetDRVector(At(w.x, w.z));
    return monster;
}

namespace {

/// The private data an avatar of the class logs on with; its maxima as the client derives them.
/// HP a second at a recovery value: 0.2 up to 3, 0.3 up to 10, 0.4 up to 15, then 0.05 more every five,
/// 2.5 from 221 on.
float HPRecoveryRate(int index) {
    const int n = std::clamp(index, 1, 221);
    if (n <= 3) return 0.2f;
    if (n <= 10) return 0.3f;
    if (n <= 15) return 0.4f;
    return 0.45f + 0.05f * static_cast<float>((n - 16) / 5);
}

/// MP a second at a recovery value: none at 0, then in steps up to 1.6 from 246 on.
float MPRecoveryRate(int index) {
    const int n = std::clamp(index, 0, 260);
    if (n == 0) return 0.0f;
    if (n <= 6) return 0.2f;
    if (n <= 11) return 0.3f;
    if (n <= 16) return 0.4f;
    if (n <= 25) return 0.45f;
    if (n <= 195) return 0.5f + 0.05f * static_cast<float>((n - 26) / 10);
    if (n <= 215) return 1.35f;
    if (n <= 225) return 1.4f;
    if (n <= 235) return 1.45f;
    if (n <= 245) return 1.5f;
    return 1.6f;
}

TPrivData PrivData(std::int16_t level, std::uint64_t gold, std::int16_t avatarClass) {
    TPrivData data;
    data.SetLevel(level);
    data.SetGold(gold);
    // The sword in hand: the own avatar's animations are found by the weapon kind in use.
    data.SetUseWeaponIndex(demo::kSwordKind);
    // Two of the bag's four pages are usable.
    data.SetMaxInventorySlot(2);
    data.SetParamPoint(WorldScript::kFreeStatPoints);
    data.UpdateMaxHP(avatarClass);
    data.UpdateMaxMP(avatarClass);
    data.UpdateHPRecovery();
    data.UpdateMPRecovery();
    // Hurt, as the world counts it: a draught of the bag heals what the client shows missing.
    data.SetHP(std::min(WorldScript::kEntryHP, static_cast<float>(data.GetMaxHP())));
    data.SetMP(std::min(WorldScript::kEntryMP, static_cast<float>(data.GetMaxMP())));
    return data;
}

/// Compares in a time that does not depend on where the texts differ, and makes no copy of either.
bool SameSecret(std::string_view a, std::string_view b) {
    unsigned diff = a.size() == b.size() ? 0u : 1u;
    for (size_t i = 0; i < std::max(a.size(), b.size()); ++i)
        diff |= static_cast<unsigned char>(i < a.size() ? a[i] : 0) ^
                static_cast<unsigned char>(i < b.size() ? b[i] : 0);
    return diff == 0;
}

}  // namespace

DemoAccount WorldScript::Account(const std::string& ownName, std::uint64_t ownGold) {
    DemoAccount account;
    account.avatars = {
        Avatar(kOwnAvatarID, 1, ownName.c_str(), demo::kXenaTemplate, demo::kStartX, demo::kStartZ),
        Avatar(kOwnAvatarID, 2, "Sefa", demo::kRirishaTemplate, demo::kStartX, demo::kStartZ)};
    // The skill in use: the own avatar's attack plays its motion and, at its hit point, sends the blow.
    for (TAvatar& avatar : account.avatars) avatar.SetAppearanceElement(kSkillElement, demo::kSlashSkill);
    account.privData = {PrivData(kOwnLevel, ownGold, demo::kXenaTemplate),
                        PrivData(3, 150, demo::kRirishaTemplate)};
    return account;
}

float WorldScript::OwnMaxHP() {
    return static_cast<float>(PrivData(kOwnLevel, 0, demo::kXenaTemplate).GetMaxHP());
}

float WorldScript::OwnMaxMP() {
    return static_cast<float>(PrivData(kOwnLevel, 0, demo::kXenaTemplate).GetMaxMP());
}

float WorldScript::OwnHPRecovery() {
    return HPRecoveryRate(PrivData(kOwnLevel, 0, demo::kXenaTemplate).GetHPRecovery());
}

float WorldScript::OwnMPRecovery() {
    return MPRecoveryRate(PrivData(kOwnLevel, 0, demo::kXenaTemplate).GetMPRecovery());
}

WorldScript::AccountAvatar& WorldScript::Own() {
    return m_Avatars.at(m_nEnteredSlot);
}

const WorldScript::AccountAvatar& WorldScript::Own() const {
    return m_Avatars.at(m_nEnteredSlot);
}

std::int16_t WorldScript::OwnLevel() const {
    return Own().data.GetLevel();
}

// The private data of every avatar holds its maxima and recovery values, derived when it was made.
float WorldScript::EnteredMaxHP() const {
    return static_cast<float>(Own().data.GetMaxHP());
}

float WorldScript::EnteredMaxMP() const {
    return static_cast<float>(Own().data.GetMaxMP());
}

float WorldScript::EnteredHPRecovery() const {
    return HPRecoveryRate(Own().data.GetHPRecovery());
}

float WorldScript::EnteredMPRecovery() const {
    return MPRecoveryRate(Own().data.GetMPRecovery());
}

WorldScript::WorldScript(TestServer& server, WorldSettings settings)
    : m_server(server), m_settings(std::move(settings)) {
    ScriptDefaultReplies(server);
    // The world answers these itself; the server's scripted reply to them is none.
    ReplyScript none;
    none.never = true;
    none.owner = this;
    for (std::uint16_t answeredHere : kAnsweredHere) server.ScriptReply(answeredHere, none);
    // A revival puts the avatar back at the start point.
    CSRequest<1009> revival;
    revival.position = CNTVector(demo::kStartX, 0.0f, demo::kStartZ);
    ScriptRequestReply<1009>(server, revival);
    ResetWorld();
    // The demo's own two avatars, each with the things it starts with.
    const DemoAccount account = Account(kOwnName, kOwnGold);
    for (std::size_t n = 0; n < account.avatars.size(); ++n) {
        AccountAvatar& a = m_Avatars[account.avatars[n].GetAvatarIndex()];
        a.avatar = account.avatars[n];
        a.data = account.privData[n];
        a.Derive();
        a.name = a.avatar.GetNickname();
        a.gold = a.data.GetGold();
        a.freeStatPoints = a.data.GetParamPoint();
        a.knowsSkills = true;
        StartOwnItems(a.items);
    }
    m_fOwnHP = Own().data.GetHP();
    m_fOwnMP = Own().data.GetMP();
    if (m_settings.step.count() > 0) {
        m_thread = std::thread([this] {
            std::unique_lock<std::mutex> lock(m_stopMutex);
            while (!m_stopCv.wait_for(lock, m_settings.step, [this] { return m_bStop; })) {
                lock.unlock();
                if (!m_bClockHeld.load()) Step();
                lock.lock();
            }
        });
    }
}

WorldScript::~WorldScript() {
    {
        std::lock_guard<std::mutex> lock(m_stopMutex);
        m_bStop = true;
    }
    m_stopCv.notify_all();
    if (m_thread.joinable()) m_thread.join();
}

void WorldScript::HoldClock(bool held) {
    m_bClockHeld.store(held);
}

bool WorldScript::InWorld() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_bInWorld;
}

float WorldScript::MonsterHP(std::uint32_t id) {
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_Monsters.find(id);
    return it == m_Monsters.end() ? -1.0f : it->second.hp;
}

void WorldScript::ResetWorld() {
    m_bInWorld = false;
    m_bInParty = false;
    // A barter or a duel under way ends with the session.
    m_bBarterOpen = false;
    if (m_nDuelEndStep) m_bOtherHeld = m_bOtherHeldBeforeDuel;
    m_nDuelStartStep = m_nDuelEndStep = 0;
    m_nStep = 0;
    m_Monsters.clear();
    // The wolf paces ahead and right of the start, near enough that its name plate stays below the
    // server label at the top of the screen wherever it walks, seen from the start or from a fight.
    m_Monsters[kWolfID] = {demo::kStartX + 325, demo::kStartZ + 25, demo::kStartX + 325,
                           demo::kStartX + 525, demo::kWolfMaxHP,   true};
    m_Monsters[kBoarID] = {demo::kStartX - 390,
                           demo::kStartZ - 180,
                           demo::kStartX - 390,
                           demo::kStartX - 390,
                           demo::kBoarMaxHP,
                           true,
                           false};
    m_Monsters[kWispID] = {demo::kStartX - 200,
                           demo::kStartZ - 200,
                           demo::kStartX - 200,
                           demo::kStartX - 200,
                           demo::kWispMaxHP,
                           true,
                           false};
    for (auto& [id, m] : m_Monsters) m.whole = m.hp;
    // The potion lies on the ground again at each entry, and what was dropped is gone.
    m_GroundItems.clear();
    TWorldItem potion;
    potion.SetID(kPotionOnGroundID);
    potion.SetWorldItemID(demo::kPotionItem);
    potion.SetWorldItemCount(1);
    potion.SetCurZoneID(static_cast<std::int16_t>(demo::kWorldID));
    // A few steps right of the start and nearer the camera: behind the avatar its label sat on the
    // avatar's name plate.
    potion.SetDRVector(At(demo::kStartX, demo::kStartZ + 150));
    m_GroundItems[kPotionOnGroundID] = potion;
    // The other avatar keeps its seat at an open stand, whoever comes and goes.
    if (!m_bOtherVending)
        m_Other = {kOtherStandX, demo::kStartZ + 150, kOtherStandX, demo::kStartX + 450, kDuelMaxHP, true};
}

const WorldScript::Handler WorldScript::kHandlers[] = {
    &WorldScript::OnSessionRequest,   &WorldScript::OnWarpRequest,       &WorldScript::OnChat,
    &WorldScript::OnSocialChat,       &WorldScript::OnAttackRequest,     &WorldScript::OnSkillAttackRequest,
    &WorldScript::OnReLocateSkill,    &WorldScript::OnSkillBookRequest,  &WorldScript::OnStatRequest,
    &WorldScript::OnIncParameter,     &WorldScript::OnBankRequest,       &WorldScript::OnBarterRequest,
    &WorldScript::OnDuelRequest,      &WorldScript::OnDuelSteps,         &WorldScript::OnStoreRequest,
    &WorldScript::OnRepairItem,       &WorldScript::OnPickupRequest,     &WorldScript::OnDropRequest,
    &WorldScript::OnUseItem,          &WorldScript::OnOwnItemMove,       &WorldScript::OnUnstack,
    &WorldScript::OnPartyRequest,     &WorldScript::OnFriendInsert,      &WorldScript::OnFriendRequest,
    &WorldScript::OnQuickSlotRequest, &WorldScript::OnQuizQuest,         &WorldScript::OnQuestRequest,
    &WorldScript::OnOwnStandRequest,  &WorldScript::OnOtherStandRequest, &WorldScript::OnRefineRequest,
    &WorldScript::OnLotteryRequest,   &WorldScript::OnTreasureRequest,   &WorldScript::OnRenameRequest,
    &WorldScript::OnGuildRequest,     &WorldScript::OnGuildAffairs,      &WorldScript::OnNpcBuffRequest,
    &WorldScript::OnRefusedService,   &WorldScript::OnGameMasterRequest,
};

void WorldScript::OnRequest(const ClientMessage& message) {
    // A test that scripts the answer to one of these, or withholds it, has taken it over: the world's own
    // answer would race the scripted one.
    if (std::find(kAnsweredHere.begin(), kAnsweredHere.end(), message.type) != kAnsweredHere.end() &&
        !m_server.IsScriptOwnedBy(message.type, this))
        return;
    for (const Handler handler : kHandlers)
        if ((this->*handler)(message)) return;
}

void WorldScript::PushError(std::uint32_t code) {
    m_server.Push(BuildServerMessage<29001>({static_cast<std::int32_t>(code)}));
}

bool WorldScript::OnSessionRequest(const ClientMessage& message) {
    switch (message.type) {
        case 1002:
            OnLogon(message);
            return true;
        case 1003:
            OnCreateAvatar(message);
            return true;
        case 1006:
            OnTryOnSession(message);
            return true;
        case 1007:
            EnterWorld();
            return true;
        case 1008: {
            std::lock_guard<std::mutex> lock(m_mutex);
            ResetWorld();
            return true;
        }
        case 1009: {
            // The revival puts the avatar back at the start point (the scripted reply says so).
            std::lock_guard<std::mutex> lock(m_mutex);
            m_fOwnX = demo::kStartX;
            m_fOwnZ = demo::kStartZ;
            return true;
        }
        case 1011: {
            // Born again where the revival placed it, with the two thirds of its whole HP the client gives
            // it, among what the world holds now.
            std::lock_guard<std::mutex> lock(m_mutex);
            if (!m_bInWorld) return true;
            m_fOwnHP = static_cast<float>(2 * static_cast<int>(EnteredMaxHP()) / 3);
            // Its foes go back to their rounds.
            for (auto& [id, m] : m_Monsters) m.fighting = false;
            if (InFirstWorld())
                SendScope();
            else
                SendEmptyScope();
            return true;
        }
        case 2003: {
            CSRequest<2003> move;
            if (!ReadClientRequest<2003>(message, move)) return true;
            std::lock_guard<std::mutex> lock(m_mutex);
            const CNTVector at = move.movement.GetPos();
            if (std::isfinite(at.x) && std::isfinite(at.z)) m_fOwnX = at.x, m_fOwnZ = at.z;
            return true;
        }
        default:
            return false;
    }
}

bool WorldScript::OnChat(const ClientMessage& message) {
    CSRequest<2002> chat;
    if (!ReadClientRequest<2002>(message, chat)) return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_server.Push(BuildServerMessage<29003>({static_cast<std::uint8_t>(0)}));
    // The other avatar hears it where it walks and says it back.
    if (InFirstWorld()) m_server.Push(BuildServerMessage<12002>({kOtherAvatarKey, chat.text}));
    return true;
}

bool WorldScript::OnAttackRequest(const ClientMessage& message) {
    CSRequest<2012> attack;
    if (!ReadClientRequest<2012>(message, attack)) return false;
    Attack(attack.targetID);
    return true;
}

void WorldScript::StartOwnItems(std::map<std::int16_t, TItem>& items) {
    for (auto [uuid, id, index, count] :
         {std::tuple{kBagSwordUUID, demo::kSwordItem, 1000, 1},
          std::tuple{kBagPotionUUID, demo::kHPPotionItem, 1001, kBagPotionCount},
          std::tuple{kBagMPPotionUUID, demo::kMPPotionItem, static_cast<int>(kBagMPPotionIndex),
                     kBagMPPotionCount},
          std::tuple{kSwordUUID, demo::kSwordItem, static_cast<int>(demo::kSwordKind), kWornSwordDurability},
          std::tuple{kRingUUID, demo::kRingItem, static_cast<int>(kRingCell), 100}}) {
        TItem& item = items[uuid];
        item.SetTempUUID(uuid);
        item.SetItemID(id);
        item.SetItemIndex(static_cast<std::int16_t>(index));
        item.SetItemCount(count);
    }
    AddBagScroll(items);
    AddServiceItems(items);
}

int WorldScript::BagRelocations() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nBagRelocations;
}

std::int16_t WorldScript::BagIndexOf(std::int16_t tempUUID) {
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = Own().items.find(tempUUID);
    return it == Own().items.end() ? std::int16_t{-1} : it->second.GetItemIndex();
}

void WorldScript::SendOwnItems() {
    std::vector<TItem> items;
    for (const auto& [uuid, item] : Own().items) items.push_back(item);
    m_server.Push(BuildServerMessage<13011>({items, std::uint8_t{0}}));
}

int WorldScript::PartyChatCount() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nPartyChats;
}

void WorldScript::OnLogon(const ClientMessage& message) {
    CNTPacket packet = message.ToPacket();
    std::uint16_t type = 0, length = 0, requestID = 0;
    packet >> type >> length >> requestID;
    CSRequest<1002> logon;
    if (!ReadClientRequest<1002>(message, logon)) return;
    CSRequest<1002> reply;
    if (std::string(logon.account) != m_settings.account) {
        reply.status = kNoUserAccount;
    } else if (!SameSecret(m_settings.password, static_cast<const char*>(logon.password))) {
        reply.status = kNoMatchPassword;
    } else {
        reply.status = GS_SUCCESS;
        reply.machineID = kOwnMachineID;
        std::lock_guard<std::mutex> lock(m_mutex);
        DemoAccount account = ListAccount();
        reply.avatars = std::move(account.avatars);
        reply.privData = std::move(account.privData);
    }
    logon.password = "";
    m_server.Push(BuildMessage(CSRequest<1002>::kReplyType, [&](CNTPacket& p) {
        p << requestID;
        reply.WriteReply(p);
    }));
}

void WorldScript::EnterWorld() {
    std::lock_guard<std::mutex> lock(m_mutex);
    ResetWorld();
    m_bInWorld = true;
    m_bScrollMending = false;
    m_nWarpTarget = -1;
    m_nReturnWorld = 0;
    const bool portal = m_nOwnWorld == kPortalWorldID;
    m_fOwnX = portal ? demo::kPortalX : demo::kStartX;
    m_fOwnZ = portal ? demo::kPortalZ : demo::kStartZ;
    SendOwnItems();
    if (portal)
        SendEmptyScope();
    else
        SendScope();
    SendSkills();
    SendPremiumStatus();
    SendWolfQuest();
    // The list comes once an entry, whole; a portal's warp keeps the one the client holds.
    SendFriendList();
}

namespace {

constexpr const char kWolfQuestName[] = "Q_WOLF";
constexpr std::int32_t kWolfQuestKills = 3;
constexpr std::uint64_t kWolfQuestReward = 50;

void PutI32Wq(std::vector<std::uint8_t>& out, std::int32_t value) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i)));
}

/// The wolf quest's kill-count record: type id, name, done, claimed and its one objective's kills.
std::vector<std::uint8_t> WolfQuestRecordWq(std::int32_t kills, bool claimed) {
    std::vector<std::uint8_t> out;
    const std::string name = kWolfQuestName;
    PutI32Wq(out, 0);
    PutI32Wq(out, static_cast<std::int32_t>(name.size()));
    out.insert(out.end(), name.begin(), name.end());
    out.push_back(kills >= kWolfQuestKills ? 1 : 0);
    out.push_back(claimed ? 1 : 0);
    PutI32Wq(out, 1);
    PutI32Wq(out, kills);
    return out;
}

}  // namespace

void WorldScript::SendWolfQuest() {
    stQuestData quest;
    quest.m_strName = kWolfQuestName;
    quest.m_strTitle = "Wolf Hunt";
    quest.m_strText = "F5E342Thin out the wolves of <map>.\\n00FF00<monsters>\\n";
    quest.m_nParam[3] = demo::kWorldID;
    quest.m_vecMonsterID = {demo::kWolfTemplate};
    quest.m_vecKillCount = {kWolfQuestKills};
    quest.m_vecPartyFlag = {0};
    quest.m_nRewardExp = static_cast<std::int32_t>(kWolfQuestReward);
    struct_SC_Quest_Data data;
    data.m_vecQuest.push_back(quest);
    // A blob is a date, the record count and the records; the score blob holds none.
    data.m_vecDefinitions.assign(8, 0);
    PutI32Wq(data.m_vecDefinitions, 1);
    const std::vector<std::uint8_t> record = WolfQuestRecordWq(Own().wolfKills, Own().wolfQuestClaimed);
    data.m_vecDefinitions.insert(data.m_vecDefinitions.end(), record.begin(), record.end());
    data.m_vecProgress.assign(8, 0);
    PutI32Wq(data.m_vecProgress, 0);
    m_server.Push(BuildServerMessage<17010>({data}));
}

bool WorldScript::OnQuestRequest(const ClientMessage& message) {
    if (CSRequest<3019> ask; ReadClientRequest<3019>(message, ask)) {
        std::lock_guard<std::mutex> lock(m_mutex);
        SendWolfQuest();
        return true;
    }
    CSRequest<3020> claim;
    if (!ReadClientRequest<3020>(message, claim)) return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    // Only the wolf hunt is known, its reward once, and only when its wolves are down.
    if (std::string(claim.quest) != kWolfQuestName || Own().wolfKills < kWolfQuestKills ||
        Own().wolfQuestClaimed) {
        PushError(world::kQuestError);
        return true;
    }
    Own().wolfQuestClaimed = true;
    // The message carries the experience after the gain.
    Own().experience += kWolfQuestReward;
    m_server.Push(BuildServerMessage<13003>({std::uint8_t{0}, Own().experience}));
    SendWolfQuest();
    return true;
}

int WorldScript::WolfKills() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return Own().wolfKills;
}

void WorldScript::CountWolfKill() {
    ++Own().wolfKills;
    m_server.Push(BuildServerMessage<17011>(
        {std::int32_t{0}, WolfQuestRecordWq(Own().wolfKills, Own().wolfQuestClaimed)}));
}

void WorldScript::SendPremiumStatus() {
    m_server.Push(BuildServerMessage<18002>({static_cast<std::uint8_t>(1), COLEDateTime{}}));
}

bool WorldScript::OnBarterRequest(const ClientMessage& message) {
    if (message.type < 4001 || message.type > 4005) return false;
    constexpr auto kPartner = static_cast<std::int32_t>(kOtherAvatarID);
    CSRequest<4001> request;
    CSRequest<4002> answer;
    CSRequest<4003> cancel;
    CSRequest<4004> offer;
    CSRequest<4005> sign;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (ReadClientRequest<4003>(message, cancel)) {
        m_bBarterOpen = false;
        m_server.Push(BuildServerMessage<50002>({static_cast<std::int32_t>(cancel.partnerID), kBarterEnded}));
        return true;
    }
    if (ReadClientRequest<4004>(message, offer)) {
        // The offer goes to the partner; what the own avatar puts on the table is kept for the signature.
        if (m_bBarterOpen && offer.partnerID == kOtherAvatarID) {
            m_BarterItems = offer.items;
            m_BarterSkills = offer.skills;
            m_nBarterGold = offer.gold;
        }
        return true;
    }
    const bool asked = ReadClientRequest<4001>(message, request);
    const bool signs = ReadClientRequest<4005>(message, sign);
    const std::uint32_t partner = asked ? request.avatarID : sign.partnerID;
    if ((asked || signs) && (partner != kOtherAvatarID || !InFirstWorld())) {
        m_server.Push(BuildServerMessage<50002>({static_cast<std::int32_t>(partner), kBarterNotFound}));
        return true;
    }
    if (signs) {
        SignBarter();
        return true;
    }
    const bool accepted =
        ReadClientRequest<4002>(message, answer) && answer.partnerID == kOtherAvatarID && answer.answer == 1;
    // A no goes to the partner alone; nothing comes back to who made it.
    if (!asked && !accepted) return true;
    if (asked) m_server.Push(BuildServerMessage<50004>({kPartner, std::int16_t{1}}));
    m_bBarterOpen = true;
    m_BarterItems.clear();
    m_BarterSkills.clear();
    m_nBarterGold = 0;
    m_server.Push(BuildServerMessage<50005>({kPartner, std::vector<TItem>{OtherOffer()},
                                             std::vector<TSkill>{}, std::uint64_t{0}, std::int32_t{0}}));
    return true;
}

bool WorldScript::OnDuelRequest(const ClientMessage& message) {
    // SC_PK_Request_Error's reason: 3, the opponent is not to be found.
    constexpr std::int16_t kNoOpponent = 3;
    CSRequest<5101> challenge;
    CSRequest<5102> answer;
    const bool asks = ReadClientRequest<5101>(message, challenge);
    const bool answers = ReadClientRequest<5102>(message, answer);
    if (!asks && !answers) return false;
    // A no goes to the challenger alone.
    if (answers && !answer.accept) return true;
    std::lock_guard<std::mutex> lock(m_mutex);
    // The challenge and its acceptance take the own avatar out of its party, as the duel's question told
    // the player: its party of two breaks, here as on the client.
    if (m_bInParty) {
        m_bInParty = false;
        m_server.Push(BuildServerMessage<11003>({}));
    }
    const std::uint32_t opponent = asks ? challenge.targetID : answer.challengerID;
    if (!InFirstWorld() || m_nDuelStartStep || m_nDuelEndStep || opponent != kOtherAvatarID) {
        m_server.Push(BuildServerMessage<11104>({kNoOpponent}));
        return true;
    }
    if (asks)
        m_server.Push(
            BuildServerMessage<11102>({static_cast<std::int32_t>(kOtherAvatarID), std::uint8_t{1}}));
    struct_PK_Member sides;
    CPKMember other;
    other.m_nID = kOtherAvatarID;
    other.m_strName = kOtherName;
    other.m_nLevel = kOtherLevel;
    sides.m_vecTeamB.push_back(other);
    m_server.Push(BuildServerMessage<11103>({sides}));
    m_nDuelStartStep = m_nStep + kDuelStartSteps;
    // The shortest duration until the challenger chooses another.
    m_nDuelMinutes = 3;
    return true;
}

void WorldScript::ChallengeOwnAvatar() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (InFirstWorld())
        m_server.Push(BuildServerMessage<11101>({static_cast<std::int32_t>(kOtherAvatarID), kOtherLevel}));
}

void WorldScript::HoldOtherAvatar(bool held) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (held && !m_bOtherHeld && InFirstWorld()) {
        // A walk goes on at its speed until the next move says otherwise: the client is told that the
        // avatar stands, where the server has it, or it walks on out of sight.
        m_server.Push(BuildServerMessage<12003>(
            {kOtherAvatarKey, At(m_Other.x, m_Other.z, m_Other.Heading(), 0.0f), kAvatarStandAni, 0}));
    }
    m_bOtherHeld = held;
}

void WorldScript::PlaceOtherAvatar(float x, float z) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_Other.x = x;
    m_Other.z = z;
    const float heading =
        std::fmod(std::atan2(m_fOwnX - x, m_fOwnZ - z) * 180.0f / 3.14159265f + 360.0f, 360.0f);
    if (InFirstWorld())
        m_server.Push(
            BuildServerMessage<12003>({kOtherAvatarKey, At(x, z, heading, 0.0f), kAvatarStandAni, 0}));
}

void WorldScript::HoldMonster(std::uint32_t id, bool held) {
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_Monsters.find(id);
    if (it == m_Monsters.end()) return;
    Walker& m = it->second;
    if (held && !m.held && m.walks && InFirstWorld())
        m_server.Push(BuildServerMessage<15002>(
            {static_cast<std::int32_t>(id), At(m.x, m.z, m.Heading(), 0.0f), kMonsterStandAni, 0}));
    m.held = held;
}

void WorldScript::StepDuel() {
    if (m_nDuelStartStep && m_nStep >= m_nDuelStartStep) {
        StartDuel();
    } else if (m_nDuelEndStep && m_nStep >= m_nDuelEndStep) {
        // Time is up: the fighter with the larger share of its HP left wins.
        const float own = m_fOwnHP / EnteredMaxHP(), other = m_fOtherDuelHP / kDuelMaxHP;
        EndDuel(own > other ? kDuelWon : own < other ? kDuelLost : kDuelTied);
    } else if (m_nDuelEndStep) {
        OtherDuelTurn();
    }
}

void WorldScript::StartDuel() {
    m_nDuelStartStep = 0;
    m_fOtherDuelHP = kDuelMaxHP;
    m_nDuelSteps = 0;
    const long long stepMs = m_settings.step.count();
    // A world stepped by its caller counts a step as a second.
    const long long stepsPerMinute = stepMs > 0 ? std::max(1LL, 60000 / stepMs) : 60;
    m_nDuelEndStep = m_nStep + static_cast<int>(m_nDuelMinutes * stepsPerMinute);
    // The other avatar leaves its walk for the fight.
    m_bOtherHeldBeforeDuel = m_bOtherHeld;
    m_bOtherHeld = true;
    const auto fighter = [](std::uint32_t id, float hp, float maxHP, float x, float z) {
        CPKMemberData d;
        d.m_nID = static_cast<std::int32_t>(id);
        d.m_fHP = hp;
        d.m_fMaxHP = maxHP;
        d.m_vPos = CNTVector(x, 0.0f, z);
        d.m_nZoneID = static_cast<std::int16_t>(demo::kWorldID);
        return d;
    };
    m_server.Push(BuildServerMessage<11109>({std::vector<CPKMemberData>{
        fighter(kOwnAvatarID, m_fOwnHP, EnteredMaxHP(), m_fOwnX, m_fOwnZ),
        fighter(kOtherAvatarID, m_fOtherDuelHP, kDuelMaxHP, m_Other.x, m_Other.z)}}));
}

void WorldScript::OtherDuelTurn() {
    ++m_nDuelSteps;
    const float dx = m_fOwnX - m_Other.x, dz = m_fOwnZ - m_Other.z;
    const float distance = std::hypot(dx, dz);
    const float heading = std::fmod(std::atan2(dx, dz) * 180.0f / 3.14159265f + 360.0f, 360.0f);
    // A vendor keeps its seat: it strikes only what comes within its reach.
    if (distance > kDuelStandOff + 1.0f && !m_bOtherVending) {
        // One step's walk towards the own avatar, up to its side.
        const float walk = std::min(kWalkSpeed, distance - kDuelStandOff);
        m_Other.x += dx / distance * walk;
        m_Other.z += dz / distance * walk;
        const bool arrived = distance - walk <= kDuelStandOff + 1.0f;
        m_server.Push(BuildServerMessage<12003>(
            {kOtherAvatarKey, At(m_Other.x, m_Other.z, heading, arrived ? 0.0f : kWalkSpeed),
             arrived ? kAvatarStandAni : kAvatarWalkAni, 0}));
        return;
    }
    if (distance > kDuelReach || m_nDuelSteps % kDuelBlowSteps != 0) return;
    m_server.Push(BuildServerMessage<12003>(
        {kOtherAvatarKey, At(m_Other.x, m_Other.z, heading, 0.0f), kAvatarAttackAni, 0}));
    // A duel takes no life: the blow that would take the last HP fells the own avatar with 1 left.
    const bool falls = m_fOwnHP - kOtherDuelDamage < 1.0f;
    m_fOwnHP = std::max(1.0f, m_fOwnHP - kOtherDuelDamage);
    m_bOwnFought = true;
    m_server.Push(BuildServerMessage<12015>({static_cast<std::int32_t>(kOtherAvatarID),
                                             static_cast<std::int32_t>(kOwnMachineID), m_fOwnHP,
                                             kOtherDuelDamage, std::uint8_t{0}}));
    if (falls) EndDuel(kDuelLost);
}

void WorldScript::EndDuel(std::int16_t result) {
    m_server.Push(BuildServerMessage<11110>({result}));
    m_nDuelEndStep = 0;
    m_bOtherHeld = m_bOtherHeldBeforeDuel;
    // The fight is over for the other avatar too: it lowers its weapon where it stands (or sits on at its
    // stand), held or not, before it paces on.
    m_server.Push(
        BuildServerMessage<12003>({kOtherAvatarKey, At(m_Other.x, m_Other.z, m_Other.Heading(), 0.0f),
                                   m_bOtherVending ? kAvatarSeatedAni : kAvatarStandAni, 0}));
}

void WorldScript::AskForBarter() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (InFirstWorld()) m_server.Push(BuildServerMessage<50003>({static_cast<std::int32_t>(kOtherAvatarID)}));
}

int WorldScript::StorePurchases() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nStorePurchases;
}

int WorldScript::StoreSales() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nStoreSales;
}

bool WorldScript::OnPartyRequest(const ClientMessage& message) {
    CSRequest<5001> invite;
    if (ReadClientRequest<5001>(message, invite)) {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_nPartyInvites;
        // SC_Party_Result's codes: the invitee is nowhere, or in a party already.
        if (invite.avatarID != kOtherAvatarID || !InFirstWorld()) {
            m_server.Push(BuildServerMessage<29004>({static_cast<std::int32_t>(world::kNotFoundAvatar)}));
            return true;
        }
        if (m_bInParty) {
            m_server.Push(BuildServerMessage<29004>({std::int32_t{101}}));
            return true;
        }
        m_bInParty = true;
        // Each member as it is: the own avatar (the client knows its own row by its name) with its level,
        // gauges and their recovery values, the other avatar with its own, each where it stands.
        CPartyMember own;
        own.m_nID = kOwnAvatarID;
        own.m_strName = Own().name.c_str();
        own.m_nLevel = OwnLevel();
        own.m_fHP = m_fOwnHP;
        own.m_fMaxHP = EnteredMaxHP();
        own.m_nHPRecovery = Own().data.GetHPRecovery();
        own.m_fMP = m_fOwnMP;
        own.m_fMaxMP = EnteredMaxMP();
        own.m_nMPRecovery = Own().data.GetMPRecovery();
        own.m_nZoneID = m_nOwnWorld;
        own.m_vPos = CNTVector(m_fOwnX, 0.0f, m_fOwnZ);
        CPartyMember other;
        other.m_nID = kOtherAvatarID;
        other.m_strName = kOtherName;
        other.m_nLevel = kOtherLevel;
        other.m_fHP = kOtherPartyHP;
        other.m_fMaxHP = kDuelMaxHP;
        other.m_fMP = kOtherMP;
        other.m_fMaxMP = kOtherMP;
        other.m_nZoneID = static_cast<std::int16_t>(demo::kWorldID);
        other.m_vPos = CNTVector(m_Other.x, 0.0f, m_Other.z);
        m_server.Push(BuildServerMessage<11004>({std::vector<CPartyMember>{own, other}}));
        return true;
    }
    if (CSRequest<5002> response; ReadClientRequest<5002>(message, response)) {
        // Nobody in the demo invites the own avatar: the answer finds no invitation.
        m_server.Push(BuildServerMessage<29004>({static_cast<std::int32_t>(world::kNotFoundAvatar)}));
        return true;
    }
    CSRequest<5003> leave;
    if (!ReadClientRequest<5003>(message, leave)) return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_nPartyLeaves;
    m_bInParty = false;
    m_server.Push(BuildServerMessage<11003>({}));
    return true;
}

int WorldScript::PartyInvites() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nPartyInvites;
}

int WorldScript::PartyLeaves() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nPartyLeaves;
}

bool WorldScript::OnFriendInsert(const ClientMessage& message) {
    CSRequest<7004> insert;
    if (!ReadClientRequest<7004>(message, insert)) return false;
    CSRequest<7004> reply;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_nFriendInserts;
        // Only an avatar the world knows can be listed, and once.
        const std::string name = static_cast<const char*>(insert.avatarName);
        if (name != kOtherName && name != "Sefa") {
            reply.status = world::kNotFoundAvatar;
        } else {
            reply.status = GS_SUCCESS;
            reply.friendID = name == kOtherName ? static_cast<std::int32_t>(kOtherAvatarID) : 0;
            std::vector<std::string>& friends = OwnFriends();
            if (std::find(friends.begin(), friends.end(), name) == friends.end()) friends.push_back(name);
        }
    }
    world::Answer<7004>(m_server, message, reply);
    return true;
}

int WorldScript::FriendInserts() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nFriendInserts;
}

void WorldScript::SendSkills() {
    std::vector<TSkill> skills;
    if (!Own().knowsSkills) {
        m_server.Push(BuildServerMessage<13012>({skills, std::uint8_t{0}}));
        return;
    }
    // The sword's two skills on the book's first page, and one skill on each other page: the other weapons'
    // pages and the two pages of general skills.
    for (const auto& [uuid, id, index] :
         {std::tuple{kSlashSkillUUID, demo::kSlashSkill, kSlashSkillIndex},
          std::tuple{kThrustSkillUUID, demo::kThrustSkill, kThrustSkillIndex},
          std::tuple<std::int16_t, std::int32_t, std::int16_t>{303, demo::kStabSkill, 201},
          std::tuple<std::int16_t, std::int32_t, std::int16_t>{304, demo::kVolleySkill, 301},
          std::tuple<std::int16_t, std::int32_t, std::int16_t>{305, demo::kLullabySkill, 401},
          std::tuple<std::int16_t, std::int32_t, std::int16_t>{306, demo::kSecondWindSkill, 501},
          std::tuple<std::int16_t, std::int32_t, std::int16_t>{307, demo::kIronSkinSkill, 601}}) {
        TSkill skill;
        skill.SetTempUUID(uuid);
        skill.SetSkillID(id);
        skill.SetSkillIndex(index);
        skills.push_back(skill);
    }
    m_server.Push(BuildServerMessage<13012>({skills, std::uint8_t{0}}));
}

bool WorldScript::OnReLocateSkill(const ClientMessage& message) {
    CSRequest<6001> move;
    if (!ReadClientRequest<6001>(message, move)) return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_nSkillRelocations;
    m_LastSkillRelocation = {move.source, move.destination};
    return true;
}

int WorldScript::SkillRelocations() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nSkillRelocations;
}

WorldScript::SkillRelocation WorldScript::LastSkillRelocation() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_LastSkillRelocation;
}

bool WorldScript::OnIncParameter(const ClientMessage& message) {
    CSRequest<3003> raise;
    if (!ReadClientRequest<3003>(message, raise)) return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_nStatRaises;
    const auto amount =
        static_cast<std::int16_t>(std::min<int>(raise.points, std::max<int>(Own().freeStatPoints, 0)));
    if (raise.statistic < 0 || raise.statistic > 5 || amount <= 0) {
        PushError(world::kNotPermitted);
        return true;
    }
    Own().freeStatPoints = static_cast<std::int16_t>(Own().freeStatPoints - amount);
    m_server.Push(BuildServerMessage<17003>({raise.statistic, std::int16_t{0}, amount}));
    return true;
}

int WorldScript::StatRaises() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nStatRaises;
}

void WorldScript::StrikeOwnAvatar() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!InFirstWorld() || m_fOwnHP <= 0.0f) return;
    // The wolf's blow takes all the avatar has left; the death follows it.
    const auto damage = static_cast<std::int16_t>(m_fOwnHP);
    m_fOwnHP = 0.0f;
    m_server.Push(BuildServerMessage<12008>(
        {static_cast<std::int32_t>(kOwnMachineID), static_cast<std::int32_t>(Biter()), damage, m_fOwnHP}));
    m_server.Push(BuildServerMessage<12010>({std::uint64_t{0}}));
}

std::uint32_t WorldScript::Biter() const {
    const auto alive = [&](std::uint32_t id) {
        const auto it = m_Monsters.find(id);
        return it != m_Monsters.end() && it->second.alive;
    };
    if (alive(kWolfID)) return kWolfID;
    for (const auto& [id, m] : m_Monsters)
        if (m.alive) return id;
    return kWolfID;
}

void WorldScript::FellWolf() {
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_Monsters.find(kWolfID);
    if (!InFirstWorld() || it == m_Monsters.end() || !it->second.alive) return;
    it->second.hp = 0.0f;
    it->second.alive = false;
    m_server.Push(BuildServerMessage<12007>({static_cast<std::int32_t>(kWolfID),
                                             static_cast<std::int16_t>(kOwnMachineID), 0.0f,
                                             static_cast<std::uint8_t>(0)}));
    m_server.Push(BuildServerMessage<15003>({static_cast<std::int32_t>(kWolfID)}));
    CountWolfKill();
}

void WorldScript::SendScope() {
    m_server.Push(BuildServerMessage<14002>({std::vector<TAvatar>{OtherAvatar()}}));

    std::vector<TMonster> monsters;
    for (const auto& [id, m] : m_Monsters)
        monsters.push_back(Monster(id,
                                   id == kWolfID   ? demo::kWolfTemplate
                                   : id == kBoarID ? demo::kBoarTemplate
                                   : id == kWispID ? demo::kWispTemplate
                                                   : demo::kSlimeTemplate,
                                   m));
    // One list per kind: the client applies no list of every kind at once. The NPCs stand on the map (its
    // placements name them).
    m_server.Push(BuildServerMessage<14004>({GroundItems()}));
    m_server.Push(BuildServerMessage<14005>({monsters}));
}

std::vector<TWorldItem> WorldScript::GroundItems() const {
    std::vector<TWorldItem> items;
    for (const auto& [id, item] : m_GroundItems) items.push_back(item);
    return items;
}

void WorldScript::SendEmptyScope() {
    m_server.Push(BuildServerMessage<14002>({std::vector<TAvatar>{}}));
    m_server.Push(BuildServerMessage<14004>({std::vector<TWorldItem>{}}));
    m_server.Push(BuildServerMessage<14005>({std::vector<TMonster>{}}));
}

TAvatar WorldScript::OtherAvatar() const {
    TAvatar other = Avatar(kOtherAvatarID, 0, kOtherName, demo::kAericanTemplate, m_Other.x, m_Other.z);
    if (m_bOtherVending) {
        // Seated at its open stand: an avatar that comes into view so is known as a vendor at once.
        other.SetAniID(kAvatarSeatedAni);
        other.SetShopName(kOtherShopName);
        other.SetShopState(true);
    }
    return other;
}

void WorldScript::OpenOtherStand() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_bOtherVending || m_bOtherOpening) return;
    // Out of the world the next scope shows it seated at its stand, where its walk begins.
    if (!InFirstWorld()) {
        m_Other.x = kOtherStandX;
        SitDownAtStand();
        return;
    }
    // A walker sits down at the near end of its walk, where the own avatar at the start sees its sign; one
    // that stands still sits down where it is.
    if (!m_bOtherHeld && m_Other.x != kOtherStandX)
        m_bOtherOpening = true;
    else
        SitDownAtStand();
}

void WorldScript::SitDownAtStand() {
    m_bOtherOpening = false;
    m_bOtherVending = true;
    m_bOtherHeld = true;
    m_bStandGoodsSold = false;
    if (!InFirstWorld()) return;
    // It sits down where the server has it; a walk under way ends there.
    m_server.Push(BuildServerMessage<12003>(
        {kOtherAvatarKey, At(m_Other.x, m_Other.z, m_Other.Heading(), 0.0f), kAvatarSitDownAni, 0}));
    m_server.Push(
        BuildServerMessage<16039>({static_cast<std::int32_t>(kOtherAvatarID), CString(kOtherShopName)}));
    m_server.Push(BuildServerMessage<16040>(
        {struct_OtherAvatar_ShopState{static_cast<std::int32_t>(kOtherAvatarID), std::uint8_t{1}}}));
}

void WorldScript::CloseOtherStand() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bOtherOpening = false;
    if (!m_bOtherVending) return;
    m_bOtherVending = false;
    m_bOtherHeld = false;
    if (!InFirstWorld()) return;
    m_server.Push(BuildServerMessage<16040>(
        {struct_OtherAvatar_ShopState{static_cast<std::int32_t>(kOtherAvatarID), std::uint8_t{0}}}));
    m_server.Push(BuildServerMessage<12003>(
        {kOtherAvatarKey, At(m_Other.x, m_Other.z, m_Other.Heading(), 0.0f), kAvatarStandUpAni, 0}));
}

void WorldScript::Attack(std::uint32_t target) {
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_Monsters.find(target);
    if (!InFirstWorld() || it == m_Monsters.end() || !it->second.alive) return;
    Walker& m = it->second;
    m.hp = std::max(0.0f, m.hp - kDamage);
    m_server.Push(BuildServerMessage<12007>({static_cast<std::int32_t>(target),
                                             static_cast<std::int16_t>(kOwnMachineID), m.hp,
                                             static_cast<std::uint8_t>(0)}));
    if (!m.fighting && m.walks && !m.held && m.hp > 0)
        m_server.Push(
            BuildServerMessage<15002>({static_cast<std::int32_t>(target), At(m.x, m.z, m.Heading(), 0.0f),
                                       kMonsterStandAni, static_cast<std::int32_t>(kOwnAvatarID)}));
    m.fighting = true;
    m_bOwnFought = true;
    if (m.hp > 0) {
        // The monster strikes back, never to the avatar's death.
        m_fOwnHP = std::max(1.0f, m_fOwnHP - kCounterDamage);
        m_server.Push(
            BuildServerMessage<12008>({static_cast<std::int32_t>(kOwnMachineID),
                                       static_cast<std::int32_t>(target), kCounterDamage, m_fOwnHP}));
        return;
    }
    m.alive = false;
    m_server.Push(BuildServerMessage<15003>({static_cast<std::int32_t>(target)}));
    if (target == kWolfID) CountWolfKill();
}

void WorldScript::Step() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!InFirstWorld()) return;
    ++m_nStep;
    // A fallen monster leaves the scope on the step after its death.
    for (auto it = m_Monsters.begin(); it != m_Monsters.end();) {
        if (it->second.alive) {
            ++it;
            continue;
        }
        m_server.Push(BuildServerMessage<14011>({static_cast<std::int32_t>(it->first)}));
        it = m_Monsters.erase(it);
    }
    // Walkers pace between two points along x, one step's walk at a time.
    const auto walk = [](Walker& w) {
        const float heading = w.Heading();
        w.x += (w.toX > w.x ? 1.0f : -1.0f) * std::min(kWalkSpeed, std::abs(w.toX - w.x));
        if (w.x == w.toX) std::swap(w.fromX, w.toX);
        return At(w.x, w.z, heading, kWalkSpeed);
    };
    // The client heals and recovers by the second of its own clock; the world by its step's length of it.
    const float seconds =
        m_settings.step.count() > 0 ? static_cast<float>(m_settings.step.count()) / 1000.0f : 1.0f;
    for (auto& [id, m] : m_Monsters) {
        if (m.walks && !m.held && !m.fighting)
            m_server.Push(
                BuildServerMessage<15002>({static_cast<std::int32_t>(id), walk(m), kMonsterWalkAni, 0}));
        m.hp = std::min(m.whole, m.hp + demo::kMonsterHPRecovery * seconds);
    }
    // The idle avatar recovers as the client counts it; not in the portal's world (no step runs there).
    if (!m_bOwnFought && m_fOwnHP > 0.0f) {
        m_fOwnHP = std::min(EnteredMaxHP(), m_fOwnHP + EnteredHPRecovery() * seconds);
        m_fOwnMP = std::min(EnteredMaxMP(), m_fOwnMP + EnteredMPRecovery() * seconds);
    }
    m_bOwnFought = false;
    if (m_nStep == kSlimeStep) {
        // Where the camera behind the own avatar at the start sees it: left of the avatar and ahead.
        // Not so far ahead that its plate reaches the server label seen from the boar's fight.
        Walker slime{demo::kStartX - 100, demo::kStartZ - 450, demo::kStartX - 100,
                     demo::kStartX - 400, demo::kSlimeMaxHP,   true};
        slime.whole = slime.hp;
        m_server.Push(BuildServerMessage<14009>({Monster(kSlimeID, demo::kSlimeTemplate, slime)}));
        m_Monsters[kSlimeID] = slime;
    }
    if (!m_bOtherHeld) {
        m_server.Push(BuildServerMessage<12003>({kOtherAvatarKey, walk(m_Other), kAvatarWalkAni, 0}));
        if (m_bOtherOpening && m_Other.x == kOtherStandX) SitDownAtStand();
    }
    if (m_nStep == kLineStep)
        m_server.Push(BuildServerMessage<12002>({kOtherAvatarKey, CQuvCharString<200>(kOtherLine)}));
    StepDuel();
}

bool WorldScript::OnRepairItem(const ClientMessage& message) {
    CSRequest<2022> repair;
    if (!ReadClientRequest<2022>(message, repair)) return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = Own().items.find(repair.tempUUID);
    if (it == Own().items.end()) {
        PushError(world::kNotInInventory);
        return true;
    }
    // The mending the repair scroll switched on is free; Mirelle takes the price of the wear as the client
    // reckons it: a tenth of the worn share of what she sells the item for, the share counted as one Dien at
    // least (so a slight wear of a cheap item costs nothing).
    const bool byScroll = m_bScrollMending;
    m_bScrollMending = false;
    std::uint64_t cost = 0;
    const std::int32_t price = MerchantPrice(it->second.GetItemID());
    const std::int32_t count = it->second.GetItemCount();
    if (!byScroll && price > 0 && count < kFullDurability) {
        const std::int64_t share =
            std::max<std::int64_t>(1, std::int64_t{kFullDurability - count} * price / kFullDurability);
        cost = static_cast<std::uint64_t>(share / 10);
    }
    if (cost > Own().gold) {
        PushError(world::kShortOfGold);
        return true;
    }
    Own().gold -= cost;
    it->second.SetItemCount(kFullDurability);
    ++m_nRepairs;
    m_server.Push(BuildServerMessage<16025>({repair.tempUUID, Own().gold}));
    return true;
}

int WorldScript::Repairs() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nRepairs;
}

void WorldScript::AddBagScroll(std::map<std::int16_t, TItem>& items) {
    TItem& scroll = items[kBagScrollUUID];
    scroll.SetTempUUID(kBagScrollUUID);
    scroll.SetItemID(demo::kScrollItem);
    scroll.SetItemIndex(kBagScrollIndex);
    scroll.SetItemCount(1);
    TItem& repair = items[kRepairScrollUUID];
    repair.SetTempUUID(kRepairScrollUUID);
    repair.SetItemID(demo::kRepairScrollItem);
    repair.SetItemIndex(kRepairScrollIndex);
    repair.SetItemCount(1);
}

bool WorldScript::OnQuickSlotRequest(const ClientMessage& message) {
    CSRequest<3009> move;
    if (ReadClientRequest<3009>(message, move)) {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_nQuickSlotMoves;
        if (auto it = Own().items.find(move.param.m_nTempUUID); it != Own().items.end())
            it->second.SetItemIndex(move.param.m_nIndex);
        return true;
    }
    CSRequest<3010> use;
    if (!ReadClientRequest<3010>(message, use)) return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_nQuickSlotUses;
    const auto it = Own().items.find(use.param.m_nTempUUID);
    // The demo's scrolls teleport nowhere: the answer names no world and no place, and the scroll is spent.
    if (!m_bInWorld || it == Own().items.end() ||
        it->second.GetItemID() / 10000 != demo::kScrollItem / 10000) {
        PushError(world::kWrongItem);
        return true;
    }
    // Only the buff scroll leaves a buff behind to run out.
    if (it->second.GetItemID() == demo::kScrollItem) Own().scrollBuffUUID = use.param.m_nTempUUID;
    // The repair scroll switches the client's repair tool on: the next repair is the scroll's.
    if (it->second.GetItemID() == demo::kRepairScrollItem) m_bScrollMending = true;
    Own().items.erase(it);
    struct_QuickItemParam answer;
    answer.m_nTempUUID = use.param.m_nTempUUID;
    m_server.Push(BuildServerMessage<16027>({answer}));
    return true;
}

int WorldScript::QuickSlotMoves() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nQuickSlotMoves;
}

int WorldScript::QuickSlotUses() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nQuickSlotUses;
}

void WorldScript::ExpireScrollBuff() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_bInWorld || Own().scrollBuffUUID == 0) return;
    m_server.Push(BuildServerMessage<13010>({Own().scrollBuffUUID, std::int32_t{0}}));
    Own().scrollBuffUUID = 0;
}

void WorldScript::WearSword() {
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = Own().items.find(kSwordUUID);
    if (!m_bInWorld || it == Own().items.end()) return;
    it->second.SetItemCount(kWornSwordDurability);
    m_server.Push(BuildServerMessage<13010>({kSwordUUID, kWornSwordDurability}));
}

bool WorldScript::OnQuizQuest(const ClientMessage& message) {
    CSRequest<3011> answer;
    if (!ReadClientRequest<3011>(message, answer)) return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_nQuizAnswers;
    Own().experience += kQuizExperience;
    struct_SC_Quiz_Quest reward;
    reward.m_nExp = Own().experience;
    m_server.Push(BuildServerMessage<17009>({reward}));
    return true;
}

int WorldScript::QuizAnswers() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nQuizAnswers;
}

}  // namespace testserver

namespace testserver {

bool WorldScript::OnOwnStandRequest(const ClientMessage& message) {
    CSRequest<2028> putUp;
    if (ReadClientRequest<2028>(message, putUp)) {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_nStandSales;
        const auto it = Own().items.find(putUp.goods.m_nTempUUID);
        if (it == Own().items.end() || putUp.goods.m_nPrice <= 0) {
            PushError(it == Own().items.end() ? world::kNotInInventory : world::kWrongItem);
            return true;
        }
        const std::uint64_t fee =
            std::max<std::uint64_t>(1, static_cast<std::uint64_t>(putUp.goods.m_nPrice) * 4 / 100);
        if (Own().gold < fee) {
            PushError(world::kShortOfGold);
            return true;
        }
        Own().gold -= fee;
        struct_SC_Goods answer;
        const std::int16_t goodsUUID = m_nNextGoodsUUID++;
        answer.m_Goods.SetTempUUID(goodsUUID);
        answer.m_Goods.SetGoodsID(it->second.GetItemID());
        answer.m_Goods.SetGoodsIndex(static_cast<std::int16_t>(putUp.goods.m_nIndex));
        answer.m_Goods.SetPrice(putUp.goods.m_nPrice);
        answer.m_Goods.SetItemCount(it->second.GetItemCount());
        answer.m_nTempUUID = putUp.goods.m_nTempUUID;
        answer.m_nGold = Own().gold;
        answer.m_nCharge = static_cast<std::int32_t>(fee);
        Own().standGoods[goodsUUID] = it->second;
        Own().items.erase(it);
        m_server.Push(BuildServerMessage<16032>({answer}));
        return true;
    }
    CSRequest<2030> takeBack;
    if (ReadClientRequest<2030>(message, takeBack)) {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_nStandReturns;
        const auto it = Own().standGoods.find(takeBack.goods.m_nTempUUID);
        if (it == Own().standGoods.end()) {
            PushError(world::kNotFoundItem);
            return true;
        }
        // The item comes back as it was, under its own TempUUID, where the player dropped it.
        struct_GoodsToItem answer;
        answer.m_Item = it->second;
        answer.m_Item.SetItemIndex(takeBack.goods.m_nIndex);
        answer.m_nTempUUID = takeBack.goods.m_nTempUUID;
        Own().items[answer.m_Item.GetTempUUID()] = answer.m_Item;
        Own().standGoods.erase(it);
        m_server.Push(BuildServerMessage<16034>({answer}));
        return true;
    }
    if (message.type == 2029 || message.type == 2031) {
        // The own skills are the sword's own: none goes on the stand, so none comes back from it.
        PushError(message.type == 2029 ? world::kNotPermitted : world::kNotFoundItem);
        return true;
    }
    // The stand moves its goods itself.
    if (message.type == 2032) return true;
    CSRequest<2035> name;
    if (!ReadClientRequest<2035>(message, name)) return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    Own().shopName = static_cast<const char*>(name.shopName);
    return true;
}

int WorldScript::StandSales() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nStandSales;
}

int WorldScript::StandReturns() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nStandReturns;
}

std::string WorldScript::StandShopName() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return Own().shopName;
}

}  // namespace testserver
