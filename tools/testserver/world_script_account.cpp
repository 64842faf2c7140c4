// The demo account's avatars beyond the first two: the creation screen's request makes one in a free slot,
// every later logon of the account lists it as it was made (with the HP and MP it has now), and it enters
// the world as itself, a fresh avatar with nothing in its bag, at the start of its home world. A request that
// fails a check a real server makes is refused with that check's code.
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
// The slots of the demo account's own two avatars.
constexpr std::int16_t kFirstSlots[] = {1, 2};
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
    const auto slotTaken = [&](std::int16_t s) {
        return std::find(std::begin(kFirstSlots), std::end(kFirstSlots), s) != std::end(kFirstSlots) ||
               std::any_of(m_Created.begin(), m_Created.end(),
                           [&](const CreatedAvatar& a) { return a.slot == s; });
    };
    if (create.value < demo::kXenaTemplate || create.value > demo::kRirishaTemplate) {
        Refuse<1003>(m_server, message, reply, kCreateTribeRefused);
        return;
    }
    if (slot < 1 || slot > static_cast<std::int16_t>(kAccountSlots)) {
        Refuse<1003>(m_server, message, reply, kCreateInvalidIndex);
        return;
    }
    if (std::size(kFirstSlots) + m_Created.size() >= kAccountSlots) {
        Refuse<1003>(m_server, message, reply, kCreateNoMoreAvatars);
        return;
    }
    if (slotTaken(slot)) {
        Refuse<1003>(m_server, message, reply, kCreateSlotUsed);
        return;
    }
    if (!IsCreatableName(name)) {
        Refuse<1003>(m_server, message, reply, kCreateMustChangeName);
        return;
    }
    std::vector<std::string> taken = {m_strOwnName, "Sefa", kOtherName};
    for (const CreatedAvatar& a : m_Created) taken.push_back(a.name);
    if (std::any_of(taken.begin(), taken.end(),
                    [&](const std::string& t) { return SameNameAnyCase(t, name); })) {
        Refuse<1003>(m_server, message, reply, kNameTaken);
        return;
    }
    m_Created.push_back(
        {slot, create.value, name, NewAvatar(create.value, name, slot), NewAvatarData(create.value)});
    reply.status = 0;
    Answer<1003>(m_server, message, reply);
}

void WorldScript::AddCreatedAvatars(DemoAccount& account) const {
    for (const CreatedAvatar& a : m_Created) {
        account.avatars.push_back(a.avatar);
        account.privData.push_back(a.data);
    }
}

bool WorldScript::EnteredCreatedAvatar() const {
    return CreatedAt(m_nEnteredSlot) != nullptr;
}

WorldScript::CreatedAvatar* WorldScript::CreatedAt(std::int16_t slot) {
    const auto it = std::find_if(m_Created.begin(), m_Created.end(),
                                 [&](const CreatedAvatar& a) { return a.slot == slot; });
    return it == m_Created.end() ? nullptr : &*it;
}

const WorldScript::CreatedAvatar* WorldScript::CreatedAt(std::int16_t slot) const {
    return const_cast<WorldScript*>(this)->CreatedAt(slot);
}

void WorldScript::KeepOwnHPMP() {
    if (CreatedAvatar* created = CreatedAt(m_nEnteredSlot)) {
        created->data.SetHP(m_fOwnHP);
        created->data.SetMP(m_fOwnMP);
    } else {
        m_fFirstHP = m_fOwnHP;
        m_fFirstMP = m_fOwnMP;
    }
}

void WorldScript::SwitchOwnAvatar(std::int16_t slot) {
    KeepOwnHPMP();
    m_nEnteredSlot = slot;
    const CreatedAvatar* created = CreatedAt(slot);
    m_fOwnHP = created ? created->data.GetHP() : m_fFirstHP;
    m_fOwnMP = created ? created->data.GetMP() : m_fFirstMP;
}

std::vector<std::pair<std::int16_t, std::string>> WorldScript::CreatedAvatars() {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::pair<std::int16_t, std::string>> out;
    for (const CreatedAvatar& a : m_Created) out.emplace_back(a.slot, a.name);
    return out;
}

std::int16_t WorldScript::EnteredSlot() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nEnteredSlot;
}

}  // namespace testserver
