// The demo account's avatars beyond the first two: the creation screen's request makes one in a free slot,
// every later logon of the account lists it, and it enters the world as itself, a fresh avatar with nothing
// in its bag. A request that fails a check a real server makes is refused with that check's code.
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
    m_Created.push_back({slot, create.value, name});
    reply.status = 0;
    Answer<1003>(m_server, message, reply);
}

void WorldScript::AddCreatedAvatars(DemoAccount& account) const {
    for (const CreatedAvatar& a : m_Created) {
        TAvatar avatar;
        avatar.SetID(kOwnAvatarID);
        avatar.SetAvatarIndex(a.slot);
        avatar.SetType(1);
        avatar.SetNickname(a.name.c_str());
        avatar.SetAvatarTemplateID(a.templateID);
        avatar.SetCurZoneID(static_cast<std::int16_t>(demo::kWorldID));
        avatar.SetJoinedSessionID(static_cast<std::int16_t>(demo::kWorldID));
        avatar.GetDRVector()->SetPos(CNTVector(demo::kStartX, 0.0f, demo::kStartZ));
        // Dressed as it was made: its nation's garb, nothing in hand.
        avatar.SetAppearance(std::vector<std::int32_t>(12, 0));
        avatar.SetAppearanceElement(demo::kBodyElement, demo::NationGarbOf(a.templateID));
        avatar.SetAniID(1001);
        TPrivData data;
        data.SetLevel(1);
        data.SetUseWeaponIndex(kFirstWeaponIndex);
        data.SetMaxInventorySlot(2);
        account.avatars.push_back(avatar);
        account.privData.push_back(data);
    }
}

bool WorldScript::EnteredCreatedAvatar() const {
    return std::any_of(m_Created.begin(), m_Created.end(),
                       [&](const CreatedAvatar& a) { return a.slot == m_nEnteredSlot; });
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
