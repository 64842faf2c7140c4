/*
 * Looks up state-event records by list, character id and animation code, and tells what may follow
 * an event and how many frames it has. Searches leave the maps as they are, while AddCharacter
 * creates a missing list.
 */
#include "client/world/state_event_data.h"

#include "client/base/single_object.h"
#include "client/engine/ani.h"
#include "client/engine/morph_obj.h"
#include "platform/game_random.h"

int32_t CStateEvent::GetRandomSubEvent() const {
    // Returning early avoids a remainder by zero. With three codes, a draw of 7 gives 7 % 3 = 1,
    // the second code.
    if (m_FollowUps.empty()) return -1;
    const int r = game_rand();
    return m_FollowUps[static_cast<size_t>(r) % m_FollowUps.size()];
}

int32_t CStateEvent::FrameCount(int32_t modelKind) const {
    switch (modelKind) {
        case 0:
        case 2:
            return m_pAni ? m_pAni->m_nFrameCount : 0;
        case 1:
            return m_pMorph ? m_pMorph->m_nFrameCount : 0;
        case 3:
            return m_nThirdFrames;
        default:
            return 0;
    }
}

const CStateEvent* CStateCharacter::FindEvent(int32_t code) const {
    for (const CStateEvent& e : m_Events)
        if (e.m_nCode == code) return &e;
    return nullptr;
}

// The pointer leads into the m_Events vector, so it is good only until that vector grows or is
// replaced.
CStateEvent* CStateCharacter::FindEvent(int32_t code) {
    for (CStateEvent& e : m_Events)
        if (e.m_nCode == code) return &e;
    return nullptr;
}

const CStateCharacter* CStateEventData::FindCharacter(int32_t list, int32_t id) const {
    const auto l = m_Lists.find(list);
    if (l == m_Lists.end()) return nullptr;
    const auto c = l->second.find(id);
    return c == l->second.end() ? nullptr : &c->second;
}

CStateCharacter* CStateEventData::FindCharacter(int32_t list, int32_t id) {
    const auto l = m_Lists.find(list);
    if (l == m_Lists.end()) return nullptr;
    const auto c = l->second.find(id);
    return c == l->second.end() ? nullptr : &c->second;
}

// An id already present keeps its record untouched; the reference stays good until that character
// is erased.
CStateCharacter& CStateEventData::AddCharacter(int32_t list, const CStateCharacter& character) {
    return m_Lists[list].try_emplace(character.m_nID, character).first->second;
}

CStateEventData& GetStateEventData() {
    return CSingleObject<CStateEventData>::Get();
}
