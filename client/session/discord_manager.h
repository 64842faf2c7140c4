#pragma once

#include <cstdint>

/// The player's activity shown through the desktop chat client's rich presence. Until the presence backend
/// exists it keeps its settings and shows nothing.
class CDiscordManager {
public:
    /// The rich-presence application id this build uses unless a setting names another.
    static constexpr uint64_t kDefaultAppID = 0;

    explicit CDiscordManager(uint64_t appID) : m_nAppID(appID) {}
    virtual ~CDiscordManager() = default;

    /// Per frame while the activity setting is on.
    virtual void Update() {}
    /// The activity texts for the application state.
    virtual void UpdateActivity(int32_t /*appState*/) {}
    void SetEnabled(bool on) { m_bEnabled = on ? 1 : 0; }
    bool IsEnabled() const { return m_bEnabled != 0; }
    uint64_t GetAppID() const { return m_nAppID; }

private:
    uint64_t m_nAppID;
    uint8_t m_bEnabled = 1;
};
