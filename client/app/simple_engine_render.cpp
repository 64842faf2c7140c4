/*
 * Draws one frame of the game world, then the flat layer over it with the night vignette and the
 * game windows. RenderWorld leads and hands the scene to DrawWorld, which culls the map tiles,
 * gathers entities and map objects in one distance-ordered list and draws them between the ground
 * and the effects. The camera members m_vEye, m_vLookAt and m_Frustum link the steps, so SetCamera
 * must run before anything is culled or sorted.
 */
#include <GL/gl.h>

#include "client/app/corvane.h"
#include "client/app/simple_engine.h"
#include "client/base/config_settings.h"
#include "client/engine/avatar_resource.h"
#include "client/engine/collision.h"
#include "client/engine/frame.h"
#include "client/engine/frustum.h"
#include "client/fx/effect_system.h"
#include "client/fx/event_system.h"
#include "client/fx/sound_admin.h"
#include "client/gui/gui_host.h"
#include "client/session/client_session.h"
#include "client/session/game_client.h"
#include "client/windows/gui_main_game.h"
#include "client/world/avatar_entity.h"
#include "client/world/avatar_my_sm.h"
#include "client/world/damage_numbers.h"
#include "client/world/game_data.h"
#include "client/world/map_tile_prop.h"
#include "client/world/monster_entity.h"
#include "client/world/npc_entity.h"
#include "client/world/picking.h"
#include "client/world/scene_draw.h"
#include "client/world/world_item_entity.h"
#include "netlib/nt_vector.h"
#include "netlib/priv_data.h"
#include "netlib/world_records.h"

namespace {

constexpr float kPickRange = 10000.0f;
constexpr int32_t kWeatherScript1 = 100006;
constexpr int32_t kWeatherScript2 = 100007;

scene::CSceneView ViewOf(const OPENGLVECTOR3& eye, const OPENGLVECTOR3& lookAt) {
    scene::CSceneView view;
    view.m_vEye[0] = eye.x;
    view.m_vEye[1] = eye.y;
    view.m_vEye[2] = eye.z;
    view.m_vLookAt[0] = lookAt.x;
    view.m_vLookAt[1] = lookAt.y;
    view.m_vLookAt[2] = lookAt.z;
    return view;
}

}  // namespace

// PlaceCamera runs before m_vEye and m_vLookAt are read. The mouse position goes in with the
// viewport size, read from GL afresh so that a resized window counts at once.
void CSimpleEngine::SetCamera() {
    PlaceCamera();
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    const GUIState& s = GetGUIHost().State();
    scene::SetCamera(ViewOf(m_vEye, m_vLookAt), m_Frustum, s.mouseX, s.mouseY, viewport[2], viewport[3],
                     kPickRange);
}

void CSimpleEngine::RenderWorld() {
    // Without a session or a map the whole frame is skipped, a pending display switch included. A
    // missing own avatar is different: DrawWorld returns at once, but the 2D layer is still drawn.
    if (!GetGameClient().GetClientSession() || !HasCurrentMap()) return;
    DrawWorld();

    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    scene::Begin2D(viewport[2], viewport[3]);
    if (GetConfigSettings().m_bDayNight) scene::DrawNightVignette(viewport[2], viewport[3], 0.75f);
    // The world has left its depths in the buffer, and with the test on a window could fail
    // against them. Here drawing order alone decides what lies on top.
    glDisable(GL_DEPTH_TEST);
    m_MainGame.Drawer().OnFrame();
    glEnable(GL_DEPTH_TEST);
    // Clearing the depth buffer obeys the depth mask, so a mask left off would keep this frame's
    // depths into the next.
    glDepthMask(GL_TRUE);
    scene::End2D();

    // A screen mode chosen in the options switches after everything of this frame is drawn.
    GetApp().m_Option.RunPendingDisplaySwitch();
}

void CSimpleEngine::UpdateAndDrawEffects(float frameTime) {
    CGameData& data = GetGameData();
    // The world's particles move at a fixed 20 steps a second whatever the frame rate; drawn every frame.
    if (m_WorldParticleStep.Advance(frameTime)) data.m_WorldParticle.Update(1.0f);
    data.m_WorldParticle.Draw();
    data.m_ParticleManager.UpdateAndDraw(frameTime);
    fx::CEffectSystem& effects = fx::GetEffectSystem();
    effects.Update(frameTime);
    effects.Draw();
}

void CSimpleEngine::DrawWorld() {
    CGameClient& client = GetGameClient();
    CClientSession* session = client.GetClientSession();
    CAvatarEntity* me = client.GetMyAvatarEntity();
    if (!session || !HasCurrentMap() || !me) return;
    CMapTileProp& map = GetCurrentMap();
    const CConfigSettings& settings = GetConfigSettings();
    const float frameTime = GetFrame().GetFrameStep();

    // The view below copies the eye and the look-at point, and CullTiles takes the frustum; used
    // before SetCamera, they would be those of an earlier frame.
    SetCamera();
    const scene::CSceneView view = ViewOf(m_vEye, m_vLookAt);
    const CNTVector myPos = me->GetAvtPos();
    map.CullTiles(myPos.x, myPos.z, m_Frustum);
    if (settings.m_bNatualEffect) {
        if (map.m_nFog) scene::SetFog(true);
        const EffectAnchor anchor{1, static_cast<int32_t>(me->GetTAvatar() ? me->GetTAvatar()->GetID() : 0)};
        if (map.m_nEffectWeather2 && scene::TickWeather(m_fWeatherClock, frameTime))
            GetGameData().m_ParticleManager.StartEffectScript(kWeatherScript2, anchor, anchor);
        if (map.m_nEffectWeather1 && scene::TickWeather(m_fWeatherClock, frameTime))
            GetGameData().m_ParticleManager.StartEffectScript(kWeatherScript1, anchor, anchor);
    }
    map.RenderTiles();

    // Only x and z count: a thing high above a visible tile passes like one standing on it.
    auto visible = [&](const CNTVector& p) { return map.IsTileVisibleAt(p.x, p.z) != 0; };
    CEntityProp& list = GetGameData().GetEntityProp();
    // The list is given bare pointers to objects the session holds, so it is emptied and refilled
    // each frame; an entry kept over could outlive its entity.
    list.Clear();
    // Monsters go in without the tile test: a large one standing off the view still reaches into it.
    for (const auto& monster : session->GetMonsters()) {
        if (!monster) continue;
        const CNTVector p = monster->GetMonPos();
        scene::InsertByDistance(list, view, p.x, p.z, monster.get());
    }
    for (const auto& npc : session->GetNPCs()) {
        if (!npc) continue;
        const CNTVector p = npc->GetNpcPos();
        if (visible(p)) scene::InsertByDistance(list, view, p.x, p.z, npc.get());
    }
    scene::InsertByDistance(list, view, myPos.x, myPos.z, me);
    for (const auto& other : session->GetAvatars()) {
        if (!other) continue;
        // Sounds of avatars off the view still follow them.
        other->UpdateSound();
        const TAvatar* record = other->GetTAvatar();
        const CNTVector p = other->GetAvtPos();
        // The same three conditions guard the avatar's effects further down. If only one place
        // changed, an avatar left out here could still show its effects.
        if (record && !record->IsTransparent() && visible(p))
            scene::InsertByDistance(list, view, p.x, p.z, other.get());
    }
    me->UpdateSound();
    scene::AddMapObjects(map, m_Frustum, view, list);
    scene::SetWorldLight();

    CWorldItemDrawView itemView;
    itemView.m_vSide[0] = m_Frustum.m_vRight.x;
    itemView.m_vSide[1] = m_Frustum.m_vRight.y;
    itemView.m_vSide[2] = m_Frustum.m_vRight.z;
    itemView.m_nLightMode = settings.m_nLight;
    itemView.m_bShowAll = m_MainGame.m_bItemName != 0;
    itemView.m_nHoverItemID = me->GetHoverItemID();
    itemView.m_nPickItemID = me->GetPickItemID();
    for (const auto& item : session->GetWorldItems())
        if (item && visible(item->GetPos())) item->Draw(itemView);

    scene::DrawEntityList(list, itemView, frameTime);
    map.RenderEtcTiles();
    // Fog covers the ground, the entities and the map objects only.
    scene::SetFog(false);
    UpdateAndDrawEffects(frameTime);

    // Attack-effect level 3 leaves out every effect of the world, 2 those of the other avatars.
    const int attackEffects = settings.m_nAvatarAttackEffect;
    // Levels other than 2 and 3 run everything in this block. UpdateAndDrawEffects above and the
    // damage numbers below do not depend on the level.
    if (attackEffects != 3) {
        scene::DrawMapEffects(map, m_Frustum, frameTime);
        // Monsters entered the list without a tile test, but here they need one: a monster off the
        // visible tiles is listed for drawing yet gets no particle update.
        for (const auto& monster : session->GetMonsters())
            if (monster && visible(monster->GetMonPos())) monster->UpdateParticles(frameTime);
        for (const auto& npc : session->GetNPCs())
            if (npc && visible(npc->GetNpcPos())) npc->UpdateParticles(frameTime);
        me->RenderEffects();
        if (attackEffects != 2) {
            for (const auto& other : session->GetAvatars()) {
                if (!other) continue;
                const TAvatar* record = other->GetTAvatar();
                if (record && !record->IsTransparent() && visible(other->GetAvtPos())) other->RenderEffects();
            }
        }
    }
    scene::DrawDamageNumbers(GetGameData().m_DrawMarks);
}
