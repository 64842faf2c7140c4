/*
 * Finds a state by style list, character and key, then starts the effect group of each matching
 * sub-event on the effect system. A missing step in that chain gives null, and the play calls then
 * do nothing.
 */
#include "client/fx/event_system.h"

#include <utility>

#include "client/fx/effect_system.h"

namespace fx {

CEffectSystem& CEventSystem::Effects() {
    // Resolved at each use, so a system set later takes effect at once and null falls back to the
    // client's own.
    return m_pEffects ? *m_pEffects : GetEffectSystem();
}

const CStyleListData* CEventSystem::GetStyleListData(int32_t id) const {
    for (const auto& list : m_StyleLists)
        if (list->m_nID == id) return list.get();
    return nullptr;
}

CStyleListData* CEventSystem::GetStyleListData(int32_t id) {
    return const_cast<CStyleListData*>(std::as_const(*this).GetStyleListData(id));
}

const CEventData* CEventSystem::FindState(int32_t styleId, int32_t characterId, int32_t key) const {
    const CStyleListData* list = GetStyleListData(styleId);
    const CCharacter* c = list ? list->GetCharacter(characterId) : nullptr;
    return c ? c->GetEventData(key) : nullptr;
}

void CEventSystem::PlayEventOnEntity(int32_t entityId, int32_t styleId, int32_t characterId, int32_t key,
                                     int32_t selector) {
    const CEventData* e = FindState(styleId, characterId, key);
    if (!e) return;
    // With selector 2, sub-events marked 2 and 0 start here; PlayEventAtPos starts only those
    // marked 2.
    for (const CSubEvent& s : e->m_SubEvents)
        if (s.m_nSelector == selector || s.m_nSelector == 0 || selector == -1)
            Effects().AddEffectToEntity(s.m_nEffectGroupID, styleId, entityId);
}

void CEventSystem::PlayEventAtPos(float x, float y, float z, int32_t styleId, int32_t characterId,
                                  int32_t key, int32_t selector) {
    const CEventData* e = FindState(styleId, characterId, key);
    if (!e) return;
    for (const CSubEvent& s : e->m_SubEvents)
        if (selector == -1 || s.m_nSelector == selector)
            Effects().AddEffectAtPos(s.m_nEffectGroupID, x, y, z);
}

}  // namespace fx
