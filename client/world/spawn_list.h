#pragma once

#include <cstdint>
#include <string>
#include <vector>

/// What the spawn list takes from the world around it: the ground height, the marker particles, the chat
/// box and the monster names. The game client installs one at start-up; tests hand in a fake.
class CSpawnListHost {
public:
    virtual ~CSpawnListHost() = default;
    /// The terrain height at (x, z); y stays as given off the map.
    virtual float GetHeight(float x, float y, float z) = 0;
    /// One marker particle (preset 2) at the point.
    virtual void SpawnMarker(float x, float y, float z) = 0;
    /// Every world particle dies, markers and others alike.
    virtual void ClearParticles() = 0;
    /// A normal chat line without colour.
    virtual void AddChatLine(const std::string& text) = 0;
    /// The name of the monster template, false when there is none.
    virtual bool GetMonsterName(int32_t templateID, std::string& name) = 0;
};

/// The monster spawn points a game master sees while editing them: each marked by a particle on the ground,
/// and printed per tile on a right-click once any has arrived.
class CSpawnList {
public:
    struct Entry {
        int32_t m_nMonsterID = 0;
        float m_fValue = 0.0f;
        float m_fX = 0.0f, m_fY = 0.0f, m_fZ = 0.0f;
    };

    explicit CSpawnList(CSpawnListHost& host) : m_Host(host) {}

    /// The values of a spawn-point message; y is replaced by the ground height.
    void Add(int32_t monsterID, float value, float x, float y, float z);
    /// Removes every entry exactly at (x, z), then refreshes the markers.
    void RemoveAt(float x, float z);
    void Clear();
    /// Every world particle dies, then each entry gets its marker again.
    void Refresh();
    /// The position, then each spawn point exactly at its x and z; only once the list is active.
    void PrintAt(float x, float y, float z);

    bool IsActive() const { return m_bActive != 0; }
    const std::vector<Entry>& GetEntries() const { return m_Entries; }

private:
    CSpawnListHost& m_Host;
    int32_t m_bActive = 0;
    std::vector<Entry> m_Entries;
};
