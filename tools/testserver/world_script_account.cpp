// The demo account's avatars: the creation screen's request makes one in a free slot beside the demo's own
// two, every later logon of the account lists each as it is, and an entry takes the avatar of the slot it
// names into a world the server has, where it plays as itself (a new one with nothing in its bag or purse,
// at the start of its home world). A request that fails a check a real server makes is refused with that
// check's code.
#include <algorithm>
#include <cctype>
#include <string>
#include <utility>
#include <vector>

#include "tools/datagen/demo_ids.h"
#include "tools/testserver/client_requests.h"
#include "tools/testserver/server_messages.h"
#include "tools/testserver/world_replies.h"
#include "tools/testserver/world_script.h"

namespace testserver {

using namespace world;

namespace {

constexpr std::uint32_t kCreateInvalidIndex = 17;
constexpr std::uint32_t kCreateSlotUsed = 14;
constexpr std::uint32_t kCreateNoMoreAvatars = 16;
constexpr std::uint32_t kCreateMustChangeName = 18;
constexpr std::uint32_t kCreateTribeRefused = 43;
constexpr std::size_t kAccountSlots = 3;
constexpr std::int16_t kFirstWeaponIndex = 11;

bool SameNameAnyCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

/// What the client itself accepts into the name box: 4 to 12 letters and digits.
bool IsCreatableName(const std::string& name) {
    return name.size() >= 4 && name.size() <= 12 && std::all_of(name.begin(), name.end(), [](char c) {
               return std::isalnum(static_cast<unsigned char>(c));
           });
}

/// The avatar record of a new avatar of the tribe, as the client makes it on the creation screen: the
/// nation's garb (nothing in hand), standing at the start of the tribe's home world, the village.
TAvatar NewAvatar(std::int16_t templateID, const std::string& name, std::int16_t slot) {
    TAvatar avatar;
    avatar.SetID(WorldScript::kOwnAvatarID);
    avatar.SetAvatarIndex(slot);
    avatar.SetType(1);
    avatar.SetNickname(name.c_str());
    avatar.SetAvatarTemplateID(templateID);
    avatar.SetCurZoneID(static_cast<std::int16_t>(demo::kWorldID));
    avatar.SetJoinedSessionID(static_cast<std::int16_t>(demo::kWorldID));
    avatar.GetDRVector()->SetPos(CNTVector(demo::kStartX, 0.0f, demo::kStartZ));
    avatar.SetAppearance(std::vector<std::int32_t>(12, 0));
    avatar.SetAppearanceElement(demo::kBodyElement, demo::NationGarbOf(templateID));
    avatar.SetAniID(1001);
    return avatar;
}

/// The private data of a new avatar of the tribe, made as the client makes it at the creation, so that it
/// shows the same after a new logon: the tribe's base values, the defence share its KI gives, the maxima
/// of level 1 and HP, MP and SP at them. Two of the bag's four pages are usable, as for every avatar here.
TPrivData NewAvatarData(std::int16_t templateID) {
    TPrivData data;
    data.SetUseWeaponIndex(kFirstWeaponIndex);
    const auto& base = demo::kTribeBaseValues;
    data.SetPower(static_cast<float>(base[0]));
    data.SetIntellect(static_cast<float>(base[1]));
    data.SetStaminar(static_cast<float>(base[2]));
    data.SetDexterity(static_cast<float>(base[3]));
    data.SetPlyometric(static_cast<float>(base[4]));
    data.SetKI(static_cast<float>(base[5]));
    data.SetAtkReDivision(0);
    data.SetDefReDivision(static_cast<std::int16_t>(data.GetKI() * 0.25f + 3.0f));
    data.SetIntellectReDivision(0);
    data.UpdateHPRecovery();
    data.UpdateMaxHP(templateID);
    data.UpdateMaxMP(templateID);
    data.UpdateMaxSP(templateID);
    data.UpdateMPRecovery();
    data.SetHP(static_cast<float>(data.GetMaxHP()));
    data.SetMP(static_cast<float>(data.GetMaxMP()));
    data.SetSP(static_cast<float>(data.GetMaxSP()));
    data.SetExp(0);
    data.SetLevel(1);
    data.SetMaxInventorySlot(2);
    return data;
}

}  // namespace

void WorldScript::OnCreateAvatar(const ClientMessage& message) {
    CSRequest<1003> create;
    if (!ReadClientRequest<1003>(message, create)) return;
    std::lock_guard<std::mutex> lock(m_mutex);
    CSRequest<1003> reply;
    const std::string name = static_cast<const char*>(create.avatarName);
    const std::int16_t slot = create.avatarSlot;
    if (create.value < demo::kXenaTemplate || create.value > demo::kRirishaTemplate) {
        Refuse<1003>(m_server, message, reply, kCreateTribeRefused);
        return;
    }
    if (slot < 1 || slot > static_cast<std::int16_t>(kAccountSlots)) {
        Refuse<1003>(m_server, message, reply, kCreateInvalidIndex);
        return;
    }
    if (m_Avatars.size() >= kAccountSlots) {
        Refuse<1003>(m_server, message, reply, kCreateNoMoreAvatars);
        return;
    }
    if (m_Avatars.contains(slot)) {
        Refuse<1003>(m_server, message, reply, kCreateSlotUsed);
        return;
    }
    if (!IsCreatableName(name)) {
        Refuse<1003>(m_server, message, reply, kCreateMustChangeName);
        return;
    }
    const bool taken = SameNameAnyCase(kOtherName, name) ||
                       std::any_of(m_Avatars.begin(), m_Avatars.end(),
                                   [&](const auto& a) { return SameNameAnyCase(a.second.name, name); });
    if (taken) {
        Refuse<1003>(m_server, message, reply, kNameTaken);
        return;
    }
    AccountAvatar& made = m_Avatars[slot];
    made.avatar = NewAvatar(create.value, name, slot);
    made.data = NewAvatarData(create.value);
    made.Derive();
    made.name = name;
    made.made = true;
    made.freeStatPoints = made.data.GetParamPoint();
    reply.status = 0;
    Answer<1003>(m_server, message, reply);
}

void WorldScript::OnTryOnSession(const ClientMessage& message) {
    CSRequest<1006> tryOn;
    if (!ReadClientRequest<1006>(message, tryOn)) return;
    std::lock_guard<std::mutex> lock(m_mutex);
    CSRequest<1006> reply;
    // The server has the village and the portal's market ground, nothing else.
    if (tryOn.value != demo::kWorldID && tryOn.value != kPortalWorldID) {
        Refuse<1006>(m_server, message, reply, kNotFoundSession);
        return;
    }
    if (!m_Avatars.contains(tryOn.avatarSlot)) {
        Refuse<1006>(m_server, message, reply, kNotFoundAvatar);
        return;
    }
    m_nOwnWorld = tryOn.value;
    SwitchOwnAvatar(tryOn.avatarSlot);
    reply.status = 0;
    Answer<1006>(m_server, message, reply);
}

DemoAccount WorldScript::ListAccount() {
    KeepOwnHPMP();
    DemoAccount account;
    for (auto& [slot, a] : m_Avatars) {
        if (!a.made) {
            // The demo's own avatars log on as their logon always has them: hurt, and new to experience.
            a.data.SetHP(std::min(kEntryHP, static_cast<float>(a.data.GetMaxHP())));
            a.data.SetMP(std::min(kEntryMP, static_cast<float>(a.data.GetMaxMP())));
            a.experience = 0;
        }
        TAvatar avatar = a.avatar;
        avatar.SetNickname(a.name.c_str());
        TPrivData data = a.data;
        data.SetGold(a.gold);
        data.SetParamPoint(a.freeStatPoints);
        data.SetExp(a.experience);
        account.avatars.push_back(avatar);
        account.privData.push_back(data);
    }
    // The logon's private data is what the avatar has now: the world counts on from it.
    m_fOwnHP = Own().data.GetHP();
    m_fOwnMP = Own().data.GetMP();
    return account;
}

void WorldScript::AccountAvatar::Derive() {
    const std::int16_t tribe = avatar.GetAvatarTemplateID();
    data.UpdateMaxHP(tribe);
    data.UpdateMaxMP(tribe);
    data.UpdateHPRecovery();
    data.UpdateMPRecovery();
}

void WorldScript::KeepOwnHPMP() {
    Own().data.SetHP(m_fOwnHP);
    Own().data.SetMP(m_fOwnMP);
}

void WorldScript::SwitchOwnAvatar(std::int16_t slot) {
    KeepOwnHPMP();
    m_nEnteredSlot = slot;
    m_fOwnHP = Own().data.GetHP();
    m_fOwnMP = Own().data.GetMP();
}

std::vector<std::pair<std::int16_t, std::string>> WorldScript::CreatedAvatars() {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::pair<std::int16_t, std::string>> out;
    for (const auto& [slot, a] : m_Avatars)
        if (a.made) out.emplace_back(slot, a.name);
    return out;
}

std::int16_t WorldScript::EnteredSlot() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nEnteredSlot;
}

}  // namespace testserver
