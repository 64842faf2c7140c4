/*
 * Advances the client session's entities frame by frame, passes mouse presses to the windows or
 * the world, and places the camera from the own avatar's position. The animation, state-machine
 * and avatar passes do nothing without a session and a current map. Entities that finish during a
 * walk are noted by id in member lists and deleted afterwards, once the references to them that
 * the pass looks after are cleared. World clicks travel as global button flags, raised just before
 * the picking object's click pass. Camera distance and height belong together, so a new distance
 * goes through SetCameraDistance.
 */
#include "client/app/simple_engine.h"

#include <algorithm>
#include <cmath>

#include "client/base/avatar_states.h"
#include "client/base/config_settings.h"
#include "client/engine/avatar_resource.h"
#include "client/engine/collision.h"
#include "client/engine/frame.h"
#include "client/engine/frustum.h"
#include "client/fx/effect_system.h"
#include "client/fx/event_system.h"
#include "client/fx/sound_admin.h"
#include "client/gui/gui_host.h"
#include "client/gui/mouse_message.h"
#include "client/gui/quest_dlg_box.h"
#include "client/session/client_session.h"
#include "client/session/game_client.h"
#include "client/windows/gui_main_game.h"
#include "client/world/ani_template.h"
#include "client/world/avatar_entity.h"
#include "client/world/avatar_my_sm.h"
#include "client/world/game_data.h"
#include "client/world/map_tile_prop.h"
#include "client/world/monster_entity.h"
#include "client/world/monster_template.h"
#include "client/world/npc_entity.h"
#include "client/world/picking.h"
#include "netlib/nt_vector.h"
#include "netlib/priv_data.h"
#include "netlib/saturating.h"
#include "netlib/world_records.h"

namespace {

constexpr int32_t kNoTarget = -1;

}  // namespace

CSimpleEngine::CSimpleEngine() {
    // Derives the height from the starting distance by the formula SetCameraDistance uses: 960 -
    // 500 = 460, and 460^1.15 is about 1154.
    m_fCameraHeight = std::pow(m_fCameraDist - 500.0f, 1.15f);
}

void CSimpleEngine::StartScene() {
    CGameData& data = GetGameData();
    data.m_WorldParticle.LoadNumberTexture(
        [&data](const std::string& name) { return data.m_Links.GetEffectTexture(name); });
    if (CAvatarEntity* me = GetGameClient().GetMyAvatarEntity())
        AttachAvatarBone(data.GetAvatarResource(), *me);
    m_MainGame.InitWindows();
    m_NoticeWnd.Start(GetGameData().m_Notices);
    m_fCameraYaw = GetConfigSettings().m_nCamera;
}

void CSimpleEngine::UpdatePicking() {
    const GUIState& s = GetGUIHost().State();
    // Picking is told whether a window lies under the mouse, by the same hover test that
    // ProcessClick uses to give a press to the windows.
    GetPicking().UpdatePicking(m_Frustum, m_MainGame.Mouse().OnHover(s.mouseX, s.mouseY));
}

void CSimpleEngine::ProcessClick() {
    const GUIState& s = GetGUIHost().State();
    if (m_MainGame.Mouse().OnHover(s.mouseX, s.mouseY)) {
        // The windows own the mouse: a press that began here must not also walk or attack, nor a button
        // held into them keep walking.
        m_bWorldLPress = 0;
        m_bWorldRPress = 0;
        g_bLButtonDown = g_bRButtonDown = 0;
        g_bLButtonHeld = 0;
        m_MainGame.OnLButtonDown(s.mouseX, s.mouseY);
        return;
    }
    CMessage& record = GetMouseMessage();
    const CQuestDlgBox& question = m_QuestDlgBox;
    // While the disconnect question is open the world gets nothing, not even the picking pass at
    // the end that keeps a held button walking.
    if (question.IsShow() && question.GetPurpose() == CQuestDlgBox::kDisconnect) return;
    if (record.IsLClick() && m_MainGame.CanClickWorld()) {
        const int32_t x = record.m_LDownX;
        const int32_t y = record.m_LDownY;
        // The click is taken out of the record before it is acted on, so the next frame does not
        // deliver it again. A click that CanClickWorld refuses is left in the record.
        record.SetLClick(false);
        ClickWorld(false, x, y);
    }
    if (record.IsRClick() && m_MainGame.CanRClickWorld()) {
        const int32_t x = record.m_RDownX;
        const int32_t y = record.m_RDownY;
        record.SetRClick(false);
        ClickWorld(true, x, y);
    }
    // Every frame, pressed or not: a button held on the ground walks on, and a picked target is followed.
    GetPicking().ProcessClick();
}

int32_t CSimpleEngine::PickupWorldItem() {
    GetPicking().PickupWorldItem();
    return 0;
}

void CSimpleEngine::ClickWorld(bool right, int32_t /*x*/, int32_t /*y*/) {
    (right ? g_bRButtonDown : g_bLButtonDown) = 1;
}

// Adds this frame's share to the avatar's animation clock. The motion group of the state decides
// the rate: moving scales with speed, attacking spreads the frames over the attack's duration, and
// the rest run at the template's own rate.
void CSimpleEngine::AdvanceAvatarAnimation(CAvatarEntity& avatar, bool own, float frameTime) {
    const TAvatar* record = avatar.GetTAvatar();
    if (!record || avatar.m_bAniEnd) return;
    CGameData& data = GetGameData();
    const int32_t base = avatar.GetAniKeyBase();
    // No key for its weapon kind or template: the motion it has stays as it is (UpdateMotion logs it).
    if (base == kNoAniKey) return;
    int32_t state = avatar.GetAniState();
    const CAniTemplate* aniTemplate = data.m_AniTemplates.FindAniTemplate(AniKeyAt(base, state));
    if (!aniTemplate && avatar_state::GroupOf(state) == avatar_state::GroupOf(avatar_state::kAttack)) {
        // An attack without a motion of its own plays the first attack; only the own avatar switches to it.
        if (own) {
            avatar.SetAniState(avatar_state::kWeaponAttack);
            state = avatar_state::kWeaponAttack;
        }
        aniTemplate = data.m_AniTemplates.FindAniTemplate(AniKeyAt(base, avatar_state::kWeaponAttack));
        // The own avatar carries on without a template, because the attack case below takes its
        // frame count from the animation set instead.
        if (!aniTemplate && !own) return;
    }

    switch (avatar_state::GroupOf(state)) {
        case avatar_state::GroupOf(avatar_state::kMove): {
            if (own) {
                const TPrivData* priv = avatar.GetTPrivData();
                // Without private data, or with a dexterity of zero or less, the walk and run
                // speeds keep their earlier values.
                const int32_t dexterity = priv ? SaturatingCast<int32_t>(priv->GetDexterity()) : 0;
                if (dexterity > 0) {
                    const scene::CMoveSpeeds speeds = scene::SpeedsForDexterity(dexterity);
                    avatar.m_fWalkSpeed = speeds.walk;
                    avatar.m_fRunSpeed = speeds.run;
                }
            }
            if (!aniTemplate) return;
            // A speed of 300 plays the motion at its template rate and 450 plays it at one and a
            // half times that. The own avatar at speed 0 adds no time.
            float factor = avatar.GetAvtSpeed() / 300.0f;
            // Another avatar pushed without speed still steps in place.
            if (!own && factor == 0.0f) factor = 1.0f;
            avatar.AddAniTime(aniTemplate->m_fAniRate * frameTime * factor);
            return;
        }
        case avatar_state::GroupOf(avatar_state::kAttack): {
            const CAvtTemplate* classTemplate = data.GetAvatarTemplate(record->GetAvatarTemplateID());
            const CAni* set = avatar.FindAniSet(base, state);
            if (!classTemplate || !set) return;
            // The class, the weapon and, for states past the plain weapon attack, the skill each
            // add their attack time. A weapon or skill without a template adds nothing, but a
            // missing class template or animation set has already ended the step.
            float duration = classTemplate->m_fAttackSpeed;
            if (const CItemTemplate* weapon =
                    data.m_ItemProp.GetItemTemplate(record->GetAppearanceElement(11)))
                duration += weapon->m_fAttackSpeed;
            if (state > avatar_state::kWeaponAttack)
                if (const CSkillTemplate* skill =
                        data.m_SkillProp.GetSkillTemplate(record->GetAppearanceElement(12)))
                    duration += skill->m_fAttackSpeed;
            // Templates that add up to no time would run the swing infinitely fast; it holds instead.
            if (!(duration > 0.0f)) return;
            // The whole set plays once per duration: 20 frames over a duration of 2 with a step of
            // 0.05 advance the clock by 20 * 0.05 / 2 = 0.5 frames.
            avatar.AddAniTime(static_cast<float>(set->m_nFrameCount) * frameTime / duration);
            return;
        }
        default:
            if (aniTemplate) avatar.AddAniTime(aniTemplate->m_fAniRate * frameTime);
            return;
    }
}

void CSimpleEngine::AdvanceAnimations() {
    CGameClient& client = GetGameClient();
    CClientSession* session = client.GetClientSession();
    if (!session || !HasCurrentMap()) return;
    const float frameTime = GetFrame().GetFrameStep();
    CAvatarEntity* me = client.GetMyAvatarEntity();
    if (me) AdvanceAvatarAnimation(*me, true, frameTime);
    // The own avatar is skipped by pointer here, since it was advanced above and would otherwise
    // run at double speed.
    for (const auto& other : session->GetAvatars())
        if (other && other.get() != me) AdvanceAvatarAnimation(*other, false, frameTime);

    // Entities are deleted after each walk, so no walk runs over a vector that shrinks under it.
    m_FinishedEntities.clear();
    bool recordless = false;
    for (const auto& monster : session->GetMonsters()) {
        if (!monster) continue;
        // Without its record a monster is neither healed nor moved; it is only noted, so that the
        // sweep after the walk can remove it.
        if (!monster->GetTMonster()) {
            recordless = true;
            continue;
        }
        if (const CMonsterTemplate* t = monster->GetTemplate()) {
            // A recovery rate that converts to integer 0 leaves the HP alone, including the cap at
            // the maximum.
            if (SaturatingCast<int32_t>(t->m_fHPRecovery) != 0) {
                const float hp = monster->GetMonHP();
                // Below the maximum the HP grows by rate times step, so a rate of 20 with a step
                // of 0.05 adds 1. At or above it, the HP is set to the maximum.
                monster->SetMonHP(t->m_fMaxHP > hp ? hp + frameTime * t->m_fHPRecovery : t->m_fMaxHP);
            }
        }
        if (!monster->UpdateMotion(frameTime))
            m_FinishedEntities.push_back(static_cast<uint32_t>(monster->GetMonsterID()));
    }
    for (const uint32_t id : m_FinishedEntities) {
        // The own avatar's target and hover are cleared before the delete, so neither goes on
        // naming a monster that has left. The kind is compared as well as the id, because the same
        // target field also holds avatar ids, under kind 2.
        if (me && me->GetTargetKind() == 1 && me->GetTargetID() == static_cast<int32_t>(id))
            me->SetTargetID(0xFFFFFFFFu);
        if (me && me->GetHoverMonsterID() == static_cast<int32_t>(id)) me->SetHoverMonsterID(kNoTarget);
        session->DelMonEntity(id);
    }
    // The session's delete sweeps the entries without a record on its way.
    // Monster ids lie above the avatar range, so id 0 names none of them.
    if (recordless && m_FinishedEntities.empty()) session->DelMonEntity(0);

    // The list is shared with the NPC walk and must be emptied first, or the monster ids still in
    // it would be deleted as NPC ids.
    m_FinishedEntities.clear();
    for (const auto& npc : session->GetNPCs())
        if (npc && npc->GetTNPC() && !npc->UpdateMotion(frameTime))
            m_FinishedEntities.push_back(static_cast<uint32_t>(npc->GetTNPC()->GetID()));
    for (const uint32_t id : m_FinishedEntities) session->DelNPCEntity(id);
    m_FinishedEntities.clear();
}

void CSimpleEngine::UpdateStateMachines() {
    CGameClient& client = GetGameClient();
    CClientSession* session = client.GetClientSession();
    if (!session || !HasCurrentMap()) return;
    CAvatarEntity* me = client.GetMyAvatarEntity();
    CAvtMySM* sm = client.GetMyAvatarSM();
    if (me && sm) sm->Tick(me);
    m_RemovedAvatars.clear();
    for (const auto& other : session->GetAvatars()) {
        if (!other || !other->GetTAvatar()) continue;
        // One machine object serves these avatars in turn, with the entity handed to it at each
        // tick.
        session->GetAvtOtherSM().Tick(other.get());
        // Only the id is kept, not the pointer, because the entity is gone once the session
        // deletes it.
        if (other->m_bDeathDone) m_RemovedAvatars.push_back(other->GetTAvatar()->GetID());
    }
    // Deleted after the walk, so the walk never runs over a vector that shrinks under it.
    for (const uint32_t id : m_RemovedAvatars) {
        for (const auto& monster : session->GetMonsters()) {
            if (!monster) continue;
            const CMonsterTemplate* t = monster->GetTemplate();
            // Monsters of template 10 keep their target even when that avatar leaves; a monster
            // without a template loses it like the others.
            if ((!t || t->m_nTemplateID != 10) && monster->GetTargetAvatarID() == static_cast<int32_t>(id))
                monster->SetTargetAvatarID(-1);
        }
        // Kind 2 marks an avatar target. It is cleared before the delete, as for monsters in
        // AdvanceAnimations.
        if (me && me->GetTargetKind() == 2 && me->GetTargetID() == static_cast<int32_t>(id))
            me->SetTargetID(0xFFFFFFFFu);
        session->DelAvtEntity(id);
    }
    m_RemovedAvatars.clear();
}

void CSimpleEngine::UpdateAvatars() {
    CGameClient& client = GetGameClient();
    CClientSession* session = client.GetClientSession();
    if (!session || !HasCurrentMap()) return;
    const CMapTileProp& map = GetCurrentMap();
    CAvatarEntity* me = client.GetMyAvatarEntity();
    // The own avatar is updated whether or not its tile is visible; the others are skipped while
    // their tile is out of view, which saves their skinning.
    if (me) me->UpdateMotion();
    for (const auto& other : session->GetAvatars()) {
        if (!other || other.get() == me) continue;
        const CNTVector p = other->GetAvtPos();
        if (map.IsTileVisibleAt(p.x, p.z)) other->UpdateMotion();
    }
}

void CSimpleEngine::PlaceCamera() {
    CAvatarEntity* me = GetGameClient().GetMyAvatarEntity();
    if (!me) return;
    const CNTVector p = me->GetAvtPos();
    constexpr float kLift = 50.0f;
    // The two yaws are added in degrees and turned into radians for sin and cos.
    const double a = static_cast<double>(m_fCameraBaseYaw + m_fCameraYaw) * 3.14159265358979323846 / 180.0;
    m_vLookAt = {p.x, p.y + kLift, p.z};
    // With the base yaw of -45, a player yaw of 0 and a distance of 960, the eye sits about 679
    // units towards -x and 679 towards +z. Its height above the avatar is the lift of 50 plus the
    // camera height.
    m_vEye = {p.x + static_cast<float>(std::sin(a)) * m_fCameraDist, p.y + kLift + m_fCameraHeight,
              p.z + static_cast<float>(std::cos(a)) * m_fCameraDist};
}

void CSimpleEngine::SnapCameraTarget() {
    CAvatarEntity* me = GetGameClient().GetMyAvatarEntity();
    if (!me) return;
    const CNTVector p = me->GetAvtPos();
    m_vLookAt = {p.x, p.y, p.z};
}

void CSimpleEngine::RefreshInventory() {
    m_MainGame.RefreshInventory();
}

void CSimpleEngine::SetCameraDistance(float distance, bool up) {
    m_fCameraDist = distance;
    // The distance must not fall below 500: a negative base with a fractional exponent makes pow
    // return NaN, which would spread to the eye and the range.
    m_fCameraHeight = std::pow(distance - 500.0f, 1.15f);
    // The zoom step follows the flag alone and is not worked out from the old and new distance, so
    // the caller must pass the direction that matches.
    if (up)
        m_DrawTool.ZoomStepUp();
    else
        m_DrawTool.ZoomStepDown();
    // This is the straight line from the look-at point to the eye: a distance of 960 and a height
    // of about 1154 give roughly 1501.
    m_fCamRange = std::sqrt(m_fCameraHeight * m_fCameraHeight + distance * distance);
    // Without a map only the camera's values and the zoom step change.
    if (CMapTileProp* map = GetGameData().GetMapTileProp()) map->SetViewOffsetFromDistance(distance);
}
