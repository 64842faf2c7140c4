#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "client/session/presence_ipc.h"
#include "netlib/ole_date_time.h"

/// What the activity texts are made of, as the game stands at the moment.
struct SPresenceFacts {
    /// The channel chosen last; its group gives the server tag.
    int16_t serverID = 0;
    std::string mapName;
    bool hasAvatar = false;
    int16_t avatarTemplateID = 0;
    int16_t level = 0;
    std::string nickname;
    /// The own avatar sits at its open private shop.
    bool vending = false;
    std::string shopName;
};

/// The player's activity shown through the desktop presence service. The link is made by Start, not at
/// construction; without a service the manager stays without a core, retries once a minute while enabled,
/// and nothing else notices.
class CDiscordManager {
public:
    /// The rich-presence application id this build uses unless a setting names another.
    static constexpr uint64_t kDefaultAppID = 0;

    using CoreFactory = std::function<std::unique_ptr<IPresenceCore>(uint64_t appID)>;
    using FactSource = std::function<SPresenceFacts()>;

    explicit CDiscordManager(uint64_t appID);
    virtual ~CDiscordManager();
    CDiscordManager(const CDiscordManager&) = delete;
    CDiscordManager& operator=(const CDiscordManager&) = delete;

    /// The first attempt to reach the service.
    void Start() { CreateCore(); }
    /// A new link replaces the old one; without a service the manager is left without a core.
    void CreateCore();
    /// Clears the activity and drops the link.
    void Shutdown();
    /// Per frame while the activity setting is on: a missing link is retried once a minute while enabled;
    /// a broken one is made again at once.
    virtual void Update();
    /// Sends the activity for the application state, at most once every 5 seconds.
    virtual void UpdateActivity(int32_t appState);
    void SetEnabled(bool on) { m_bEnabled = on ? 1 : 0; }
    bool IsEnabled() const { return m_bEnabled != 0; }
    bool IsReady() const { return m_bReady != 0; }
    uint64_t GetAppID() const { return m_nAppID; }

    /// Where links come from and where the facts are read; tests put their own.
    void SetCoreFactory(CoreFactory factory) { m_CoreFactory = std::move(factory); }
    void SetFactSource(FactSource source) { m_FactSource = std::move(source); }

    /// The activity of an application state.
    static SPresenceActivity BuildActivity(int32_t appState, const SPresenceFacts& facts);
    /// The short name of the channel's server group; empty for a group without one.
    static std::string ServerTag(int16_t serverID);
    /// The facts of the running game: the channel, the map and the own avatar.
    static SPresenceFacts GatherFacts();

private:
    uint64_t m_nAppID;
    std::unique_ptr<IPresenceCore> m_pCore;
    uint8_t m_bReady = 0;
    uint8_t m_bEnabled = 1;
    CoreFactory m_CoreFactory;
    FactSource m_FactSource;
    std::optional<COLEDateTime> m_LastAttempt;
    std::optional<COLEDateTime> m_LastUpdate;
};
