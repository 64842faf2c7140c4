/*
 * Keeps a link to the desktop presence service and sends it a short description of the running
 * game. Update looks after the link, while UpdateActivity reads the facts, turns them into texts
 * with BuildActivity and hands these to the core. Both are driven by repeated calls and pace
 * themselves with their own time stamps. m_bReady is set exactly while m_pCore holds a link, so
 * either method may use the core once it has checked the flag.
 */
#include "client/session/discord_manager.h"

#include <array>
#include <cmath>

#include "client/base/client_log.h"
#include "client/session/chat_host.h"
#include "client/session/game_client.h"
#include "client/world/avatar_entity.h"
#include "client/world/game_data.h"
#include "netlib/priv_data.h"
#include "netlib/world_records.h"
#include "platform/cp949.h"
#include "platform/text_format.h"

namespace {

// The tags belong to consecutive ids from here on: 101 is HERC, 102 RVAI and 103 XENA.
constexpr int16_t kFirstTaggedServer = 101;
constexpr std::array<const char*, 3> kServerTags = {"HERC", "RVAI", "XENA"};
constexpr int64_t kRetrySeconds = 60;
constexpr int64_t kUpdateSeconds = 5;

/// Whole seconds between two readings of the date clock, which counts whole seconds; rounding keeps the
/// day fractions of the dates from making five seconds a hair less.
int64_t SecondsBetween(const COLEDateTime& from, const COLEDateTime& to) {
    return std::llround((static_cast<double>(to) - static_cast<double>(from)) * 86400.0);
}

void PresenceTrace(const std::string& text) {
    GetClientProfile().WriteLine(text.c_str());
}

/// The text as the activity's fixed field holds it, never splitting a character.
std::string Fit(const std::string& text) {
    // One byte of the field stays free, so the longest text is kTextBytes - 1 bytes.
    return std::string(platform::cp949::Truncate(text, SPresenceActivity::kTextBytes - 1));
}

}  // namespace

CDiscordManager::CDiscordManager(uint64_t appID)
    : m_nAppID(appID),
      m_CoreFactory([](uint64_t id) { return ConnectPresenceService(id, DefaultPresenceSockets()); }),
      m_FactSource(&CDiscordManager::GatherFacts) {}

CDiscordManager::~CDiscordManager() {
    Shutdown();
}

// The old link goes first, so a failed attempt leaves no core rather than the previous one. An
// empty factory counts as a failed attempt.
void CDiscordManager::CreateCore() {
    if (m_pCore) Shutdown();
    std::unique_ptr<IPresenceCore> core = m_CoreFactory ? m_CoreFactory(m_nAppID) : nullptr;
    if (!core) {
        m_bReady = 0;
        return;
    }
    m_pCore = std::move(core);
    m_bReady = 1;
}

// The activity is cleared while the link still exists. Without a core this does nothing, so a
// second call does no harm.
void CDiscordManager::Shutdown() {
    if (!m_pCore) return;
    m_pCore->ClearActivity();
    m_pCore.reset();
    m_bReady = 0;
}

void CDiscordManager::Update() {
    const COLEDateTime now = COLEDateTime::GetTickCount();
    if (!m_bReady) {
        // The first call without a link only starts the clock. The retry needs more than 60 whole
        // seconds, so it comes at 61.
        if (!m_LastAttempt) m_LastAttempt = now;
        if (SecondsBetween(*m_LastAttempt, now) > kRetrySeconds && m_bEnabled) {
            CreateCore();
            m_LastAttempt = now;
        }
        return;
    }
    // This reconnect does not touch m_LastAttempt. If it fails, the next call measures from the
    // older stamp and may retry at once.
    if (!m_pCore->RunCallbacks()) CreateCore();
}

void CDiscordManager::UpdateActivity(int32_t appState) {
    if (!m_bEnabled || !m_bReady) return;
    const COLEDateTime now = COLEDateTime::GetTickCount();
    // The first call only sets the stamp, so the first activity goes out five seconds later at the
    // earliest.
    if (!m_LastUpdate) m_LastUpdate = now;
    if (SecondsBetween(*m_LastUpdate, now) < kUpdateSeconds) return;
    // Stamped before sending, so a failed update also waits the full interval.
    m_LastUpdate = now;
    const SPresenceActivity activity =
        BuildActivity(appState, m_FactSource ? m_FactSource() : SPresenceFacts{});
    const bool sent = m_pCore->UpdateActivity(activity);
    PresenceTrace(std::string(sent ? "Succeeded" : "Failed") + " updating activity!");
}

std::string CDiscordManager::ServerTag(int16_t serverID) {
    // An id of 100 gives -1 and 104 gives 3; both fall outside the table and yield an empty tag.
    const int32_t index = serverID - kFirstTaggedServer;
    if (index < 0 || index >= static_cast<int32_t>(kServerTags.size())) return {};
    return kServerTags[static_cast<size_t>(index)];
}

// A state without a case keeps empty details but still gets the large image. Texts are cut to the
// field size at the end, after formatting.
SPresenceActivity CDiscordManager::BuildActivity(int32_t appState, const SPresenceFacts& facts) {
    SPresenceActivity a;
    const std::string tag = ServerTag(facts.serverID);
    switch (appState) {
        case kAppStateServerSelect:
            a.details = "Server Selection";
            break;
        case kAppStateLogin:
            a.details = platform::FormatText("Login | %s", tag);
            break;
        case kAppStateAvatarSelect:
            a.details = platform::FormatText("Avatar Selection | %s", tag);
            break;
        case kAppStatePlay:
            a.details = platform::FormatText("%s | %s", facts.mapName, tag);
            a.state = facts.vending ? platform::FormatText("(Shop) %s", facts.shopName)
                                    : platform::FormatText("(%d) %s", facts.level, facts.nickname);
            switch (facts.avatarTemplateID) {
                case 1:
                    a.smallImage = "rian", a.smallText = "Rian";
                    break;
                case 2:
                    a.smallImage = "kanhoa", a.smallText = "Kanhoa";
                    break;
                // Also taken for template id 0, which the facts hold while there is no own avatar.
                default:
                    a.smallImage = "mage", a.smallText = "On-du Sham";
                    break;
            }
            break;
        default:
            break;
    }
    a.largeImage = "test";
    a.largeText = "Orvik Online";
    for (std::string* text : {&a.details, &a.state, &a.smallImage, &a.smallText, &a.largeImage, &a.largeText})
        *text = Fit(*text);
    return a;
}

SPresenceFacts CDiscordManager::GatherFacts() {
    SPresenceFacts facts;
    facts.serverID = GetChatHost().GetSelectedServerID();
    CGameClient& client = GetGameClient();
    facts.mapName = GetGameData().GetMapTitle(client.GetWorldID());
    const CAvatarEntity* me = client.GetMyAvatarEntity();
    const TAvatar* record = me ? me->GetTAvatar() : nullptr;
    // Before the avatar exists, the server and map are still reported and the other facts keep
    // their defaults.
    if (!record) return facts;
    facts.hasAvatar = true;
    facts.avatarTemplateID = record->GetAvatarTemplateID();
    facts.nickname = static_cast<const char*>(record->GetNickname());
    if (const TPrivData* priv = me->GetTPrivData()) facts.level = priv->GetLevel();
    facts.vending = me->IsVending() && record->GetShopState();
    facts.shopName = static_cast<const char*>(record->GetShopName());
    return facts;
}
