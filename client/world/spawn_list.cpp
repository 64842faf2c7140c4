/*
 * Keeps the spawn points and mirrors them as ground markers through the host. Add marks only its
 * new point; a removal redraws from the stored entries, because the host can only clear all
 * particles at once.
 */
#include "client/world/spawn_list.h"

#include <algorithm>

#include "platform/text_format.h"

void CSpawnList::Add(int32_t monsterID, float value, float x, float y, float z) {
    m_bActive = 1;
    Entry e{monsterID, value, x, m_Host.GetHeight(x, y, z), z};
    m_Entries.push_back(e);
    m_Host.SpawnMarker(e.m_fX, e.m_fY, e.m_fZ);
}

void CSpawnList::RemoveAt(float x, float z) {
    std::erase_if(m_Entries, [&](const Entry& e) { return e.m_fX == x && e.m_fZ == z; });
    Refresh();
}

// An active list stays active, so PrintAt still prints the position after a clear.
void CSpawnList::Clear() {
    m_Entries.clear();
    Refresh();
}

void CSpawnList::Refresh() {
    m_Host.ClearParticles();
    for (const Entry& e : m_Entries) m_Host.SpawnMarker(e.m_fX, e.m_fY, e.m_fZ);
}

void CSpawnList::PrintAt(float x, float y, float z) {
    if (!IsActive()) return;
    m_Host.AddChatLine(platform::FormatText("%f %f %f", x, y, z));
    for (const Entry& e : m_Entries) {
        if (e.m_fX != x || e.m_fZ != z) continue;
        std::string name;
        if (!m_Host.GetMonsterName(e.m_nMonsterID, name)) continue;
        m_Host.AddChatLine(platform::FormatText("%s %.2f", name, e.m_fValue));
    }
}
