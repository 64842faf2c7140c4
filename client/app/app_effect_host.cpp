/*
 * Shows the effect system the session's avatars, monsters and NPCs through one owner interface.
 * FindOwner looks an entity up and wraps it in a view from a small ring that is reused in turn,
 * and the view's methods then read the live entity. Each view has one of its three pointers set,
 * and questions that don't suit that kind get a neutral answer such as 0, -1, null or false.
 * Sounds go to the game data's sound manager.
 */
#include "client/app/app_effect_host.h"

#include "client/app/corvane.h"
#include "client/fx/event_data.h"
#include "client/fx/sound_admin.h"
#include "client/session/client_session.h"
#include "client/session/game_client.h"
#include "client/world/avatar_entity.h"
#include "client/world/creature_draw.h"
#include "client/world/game_data.h"
#include "client/world/item_prop.h"
#include "client/world/monster_entity.h"
#include "client/world/npc_entity.h"
#include "netlib/nt_vector.h"
#include "netlib/world_records.h"

namespace {
OPENGLVECTOR3 ToGL(const CNTVector& v) {
    return {v.x, v.y, v.z};
}
}  // namespace

bool CAppEffectHost::HasSession() const {
    return GetGameClient().GetClientSession() != nullptr;
}

const fx::CEffectOwner* CAppEffectHost::FindOwner(int32_t kind, int32_t id) const {
    const CClientSession* session = GetGameClient().GetClientSession();
    if (!session || id < 0) return nullptr;
    const uint32_t key = static_cast<uint32_t>(id);
    // Built fresh with three null pointers and copied over the slot whole, so no pointer from the
    // slot's former entity stays behind.
    COwnerView view;
    switch (kind) {
        case fx::kEffectAvatar:
            view.m_pAvatar = session->FindAvatarEntity(key);
            if (!view.m_pAvatar) return nullptr;
            break;
        case fx::kEffectMonster:
            view.m_pMonster = session->FindMonEntity(key);
            if (!view.m_pMonster) return nullptr;
            break;
        case fx::kEffectNpc:
            view.m_pNpc = session->FindNPCEntity(key);
            if (!view.m_pNpc) return nullptr;
            break;
        default:
            return nullptr;
    }
    // Failed look-ups have returned by now, so only successful ones use up a slot. The ring is
    // mutable because this method is const.
    COwnerView& slot = m_Views[m_nNextView];
    // With 8 views, slot 7 is followed by (7 + 1) % 8 = 0, which overwrites the oldest view. The
    // view holds a bare entity pointer, so it is also of no use once the entity is gone.
    m_nNextView = (m_nNextView + 1) % kOwnerViews;
    slot = view;
    return &slot;
}

OPENGLVECTOR3 CAppEffectHost::COwnerView::GetEffectPos() const {
    if (m_pAvatar) return ToGL(m_pAvatar->GetAvtPos());
    if (m_pMonster) return ToGL(m_pMonster->GetMonPos());
    if (m_pNpc) return ToGL(m_pNpc->GetNpcPos());
    return {};
}

int32_t CAppEffectHost::COwnerView::GetTargetKind() const {
    return m_pAvatar ? m_pAvatar->GetTargetKind() : 0;
}

// -1 means no target, and FindOwner turns a negative id into null, so the answer can be passed
// straight back to it.
int32_t CAppEffectHost::COwnerView::GetTargetID() const {
    return m_pAvatar ? m_pAvatar->GetTargetID() : -1;
}

int32_t CAppEffectHost::COwnerView::GetTargetAvatarID() const {
    return m_pMonster ? m_pMonster->GetTargetAvatarID() : -1;
}

int32_t CAppEffectHost::COwnerView::GetTargetMonsterID() const {
    return m_pMonster ? m_pMonster->m_nTargetMonsterID : -1;
}

bool CAppEffectHost::COwnerView::GetWeaponPoint(OPENGLVECTOR3& out) const {
    if (!m_pAvatar) return false;
    // The last entry of the trail ring is the newest. If it isn't set there is no point to give,
    // and out stays untouched.
    const CAvatarEntity::TrailPair& newest = m_pAvatar->m_TrailRing[CAvatarEntity::kTrailRing - 1];
    if (!newest.m_bSet) return false;
    out = newest.m_v[1];
    return true;
}

engine::CFixObj* CAppEffectHost::COwnerView::GetWeaponMesh() const {
    if (!m_pAvatar || !m_pAvatar->GetTAvatar()) return nullptr;
    // Appearance element 11 holds the weapon's item id; an id without a template gives no mesh.
    const CItemTemplate* weapon =
        GetGameData().m_ItemProp.GetItemTemplate(m_pAvatar->GetTAvatar()->GetAppearanceElement(11));
    return weapon ? weapon->m_pEffectMesh : nullptr;
}

// 0 stands for no size: the owner is no monster, its record is missing or its template has no
// character.
float CAppEffectHost::COwnerView::GetEffectSizeValue() const {
    if (!m_pMonster || !m_pMonster->GetTMonster()) return 0.0f;
    const fx::CCharacter* character = creature::FindCharacter(
        creature::kMonsterStyleList, m_pMonster->GetTMonster()->GetMonsterTemplateID());
    return character ? character->m_fSize : 0.0f;
}

void CAppEffectHost::PlayEffectSound(const std::string& name) {
    // Effect sounds follow the player's setting.
    const CCorvane& app = GetApp();
    if (!app.m_bWave) return;
    GetGameData().GetSoundAdmin().PlayEffectSound(name);
}

// Unlike PlayEffectSound, this doesn't look at the player's sound setting.
void CAppEffectHost::PlaySoundAt(const std::string& name, float x, float y, float z) {
    GetGameData().GetSoundAdmin().PlaySoundAt(name, 0, x, y, z, 0);
}
