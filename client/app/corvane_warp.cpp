/*
 * Runs the play state and moves the own avatar between worlds. A pass in play handles server
 * messages, checks portals and warp requests, moves avatars and monsters, and then renders. A
 * portal or a server warp leaves play for a chain of states, one handler per pass: leave and
 * delete the old session, load the map, enter the new session, place the avatar, return to play.
 * The target world and arrival data travel between these passes in members of CCorvane. CAppGMWarp
 * takes the same steps within one call and without the states.
 */
#include <GL/gl.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "client/app/app_gm_warp.h"
#include "client/app/corvane.h"
#include "client/app/simple_engine.h"
#include "client/base/chat_type.h"
#include "client/base/rgba.h"
#include "client/base/text_ids.h"
#include "client/engine/avatar_resource.h"
#include "client/engine/collision.h"
#include "client/engine/frame.h"
#include "client/engine/terrain.h"
#include "client/fx/sound_admin.h"
#include "client/gui/quest_dlg_box.h"
#include "client/session/chat_host.h"
#include "client/session/client_session.h"
#include "client/session/error_msg_wnd.h"
#include "client/session/game_client.h"
#include "client/session/window_families.h"
#include "client/world/avatar_entity.h"
#include "client/world/avatar_my_sm.h"
#include "client/world/game_data.h"
#include "client/world/map_tile_prop.h"
#include "client/world/monster_entity.h"
#include "client/world/picking.h"
#include "client/world/state_machine.h"
#include "netlib/nt_vector.h"
#include "netlib/priv_data.h"
#include "netlib/world_records.h"
#include "platform/cp949.h"
#include "platform/string_table.h"
#include "platform/text_format.h"

namespace {

float FrameStep() {
    return GetFrame().m_fFrameStep;
}

fx::CSoundAdmin& Sound() {
    return GetGameData().GetSoundAdmin();
}

void ProcessQueued() {
    GetGameClient().ProcessQueuedMessageFromServer();
}

void PutOnGround(CDRVector& v) {
    CNTVector p = v.GetPos();
    // Off the map the height stays as it was.
    engine::GetCollision().GetHeight(p.x, &p.y, p.z);
    v.SetPos(p);
}

// The ground height is looked up after the move because it belongs to the new x and z.
void MoveOnGround(CDRVector& v, float dt) {
    v.Move(dt, 1.0f);
    PutOnGround(v);
}

}  // namespace

// Can be called on pass after pass: the notice is not opened again while it is already the box's
// purpose, nor over a critical message. The exit flag is set in either case.
void CCorvane::ShowDisconnectNotice() {
    CQuestDlgBox& question = GameScreen().GetQuestDlgBox();
    if (question.GetPurpose() != CQuestDlgBox::kDisconnect && !GetErrorMsgWnd().IsCriticalMsg())
        question.OpenDlg(LoadTextStringCopy(kTextConnectionEnded), 1, CQuestDlgBox::kDisconnect);
    SetExitFlag();
}

// The level is named only if the avatar resource has it in its table; otherwise a stored text is
// used. The same text goes to the message box and to the chat, where it remains after the box is
// closed.
void CCorvane::ReportRefusedPortal(const CTrigger& portal) {
    const int minLevel = portal.GetMinLevel();
    std::string text;
    if (!portal.IsMinLevelInTable(GetGameData().GetAvatarResource()))
        text = LoadTextStringCopy(640);
    else
        text = platform::FormatText("You must be at least level %d to use this portal.", minLevel);
    GetErrorMsgWnd().ShowText(text, 1);
    GameScreen().GetChatBox().AddChatMessage(ChatType::kSystem, text, Rgba::kRed, "");
}

void CCorvane::OnInGame() {
    CGameClient& client = GetGameClient();
    client.ProcessQueuedMessageFromServer();
    // Handling the queue may have ended the session. In that case nothing of the world is updated
    // or drawn in this pass.
    if (!client.GetClientSession()) return;
    client.GetClientSession()->EndDispatchPass();
    GameScreen().UpdatePicking();

    CAvatarEntity* me = client.GetMyAvatarEntity();
    CAvtMySM* sm = client.GetMyAvatarSM();
    if (me && sm && me->GetAniState() == avatar_state::kWarpInArrival && me->m_bAniEnd)
        sm->ChangeConcept(me, avatar_state::kIdle);

    const float dt = FrameStep();
    // Portals, a pending warp request and the sound listener are dealt with only on passes this
    // limiter lets through. A warp request therefore waits in m_bWarpRequest until the next such
    // pass.
    CFrameSkip& portalCheck = GetFrameSkip(0);
    portalCheck.SetRate(2.0f);
    if (portalCheck.Update(dt)) {
        CGameData& data = GetGameData();
        CMapTileProp* map = data.GetMapTileProp();
        std::vector<int> refused;
        if (map && me) {
            const CNTVector pos = me->GetAvtPos();
            // Without private data the own level is unknown and is passed as nullopt, so it is not
            // mistaken for a real, low level.
            const TPrivData* own = me->GetTPrivData();
            CMapTileProp::PortalCheck check = map->CheckInPortals(
                pos.x, pos.z, own ? std::optional<int32_t>(own->GetLevel()) : std::nullopt);
            // Reported when the avatar steps in, not on every check while it stands there.
            for (int32_t id : check.refused)
                if (std::find(m_RefusedPortals.begin(), m_RefusedPortals.end(), id) == m_RefusedPortals.end())
                    ReportRefusedPortal(*map->GetInPortal(id));
            refused.assign(check.refused.begin(), check.refused.end());
            if (CTrigger* portal = check.enter) {
                GetPicking().Reset();
                me->StopLoopSound();
                me->SetAvtSpeed(0.0f);
                Sound().StopBgm(map->GetBgmName());
                // The worlds and the portal's values are copied into members because
                // OnWarpSessionIn needs them passes later, after ReloadMap has replaced the map
                // this trigger belongs to.
                SetWorldIDs(static_cast<int16_t>(data.GetWorldID()),
                            static_cast<int16_t>(portal->GetTargetWorld()));
                m_nAppState = GAME_PORTAL_WARP_OUT_STATE;
                m_nPortalArg1 = static_cast<int16_t>(portal->GetPortalID());
                m_nPortalArg3 = static_cast<int16_t>(portal->GetWarpValue());
                m_fWarpWait = 0.0f;
                m_RefusedPortals.clear();
                client.CS_Warp_SessionOut(false);
                return;
            }
        }
        // Remembers the refusals of this check for the next one. Standing in refused portal 4
        // reports it once and then finds it in the list; a check made outside stores an empty
        // list, so stepping in again reports it again.
        m_RefusedPortals = std::move(refused);

        if (m_bWarpRequest) {
            // Cleared as it is taken, so that one request starts one warp. A portal entered in the
            // same check returns earlier and leaves the flag set.
            m_bWarpRequest = 0;
            m_nAppState = GAME_WARP_OUT_STATE;
            return;
        }
        if (m_bWave && me) {
            fx::CSoundAdmin& sound = Sound();
            const CNTVector pos = me->GetAvtPos();
            // An own position that is not a number keeps the listener where it was.
            const auto x = engine::WholeUnits(pos.x), z = engine::WholeUnits(pos.z);
            if (x && z) sound.GetEffectSound().SetListenerPos(*x, 0, *z);
            sound.GetEffectSound().ApplyListener();
            sound.GetEffectSound().CheckSlot();
        }
    }

    // Positions change before animations, state machines and rendering, so the frame shows where
    // everyone is now.
    MoveOwnAvatar();

    GameScreen().AdvanceAnimations();
    GameScreen().UpdateStateMachines();
    GameScreen().RenderWorld();
    GameScreen().ProcessClick();

    CFrameSkip& avatarUpdate = GetFrameSkip(2);
    avatarUpdate.SetRate(GetFrame().m_fFPS);
    // The session is checked again in case a step above, such as a click, has ended it.
    if (avatarUpdate.Update(dt) && client.GetClientSession()) GameScreen().UpdateAvatars();
}

// The order matters: the state machine settles the motion, the action steers towards the target,
// the vector is advanced, and only then is the result reported to the server. Other avatars and
// monsters follow.
void CCorvane::MoveOwnAvatar() {
    CGameClient& client = GetGameClient();
    CAvatarEntity* me = client.GetMyAvatarEntity();
    CAvtMySM* sm = client.GetMyAvatarSM();
    const float dt = FrameStep();
    if (me && sm) {
        sm->Execute(me, &me->GetMotionState());
        if (me->GetConceptState().m_nState != avatar_state::kDeath) {
            // A motion state has a plain form and an entered form, and the remainder brings both
            // to the plain one. A walk thus matches kWalk before and after it has been entered.
            const int motion = me->GetMotionState().m_nState % avatar_state::kEntered;
            if (motion == avatar_state::kWalk || motion == avatar_state::kWalk2)
                sm->GetAction().MoveToTarget(me, avatar_state::kWalk, me->m_fWalkSpeed);
            else if (motion == avatar_state::kRun || motion == avatar_state::kRun2)
                sm->GetAction().MoveToTarget(me, avatar_state::kRun, me->m_fRunSpeed);
        }
    }
    if (me && me->GetTAvatar()) {
        CDRVector& v = *me->GetTAvatar()->GetDRVector();
        MoveOnGround(v, dt);
        // Kept in its raw form here, which is why revival is compared both plain and entered
        // below.
        const int motion = me->GetMotionState().m_nState;
        // The send flag and the report state are reset only when a move goes out, so a report held
        // back by one of these motions can be sent in a later pass.
        if ((v.GetDRState() == DR_STATE_REPORT_DUE || me->m_bSendMove) &&
            me->GetAniState() != avatar_state::kNoRequestMotion && motion != avatar_state::kRevival &&
            motion != avatar_state::EnteredForm(avatar_state::kRevival) &&
            me->GetConceptState().m_nState != avatar_state::kAppear) {
            if (!client.GetClientSession()) return;
            me->m_bSendMove = 0;
            client.CS_AvatarMove(v, static_cast<uint16_t>(me->GetAniState()),
                                 static_cast<uint32_t>(me->GetTargetID()));
            v.SetDRState(DR_STATE_REPORTED);
        }
    }
    CClientSession* session = client.GetClientSession();
    if (!session) return;
    for (auto& other : session->GetAvatars())
        if (other && other->GetTAvatar()) MoveOnGround(*other->GetTAvatar()->GetDRVector(), dt);
    for (auto& monster : session->GetMonsters()) {
        CDRVector& v = *monster->GetDRVector();
        if (monster->GetAniState() != 45) PutOnGround(v);
        // Monsters in animation states 72 and 31 are not advanced along their vector; the line
        // above still sets them to ground height.
        if (monster->GetAniState() != 72 && monster->GetAniState() != 31) MoveOnGround(v, dt);
    }
}

// First step of a portal warp. The avatar starts its warp-out before the old session is deleted,
// and the map load normally follows on the next pass.
void CCorvane::OnWarpOutWait() {
    CGameClient& client = GetGameClient();
    CAvatarEntity* me = client.GetMyAvatarEntity();
    CAvtMySM* sm = client.GetMyAvatarSM();
    if (me && sm && me->GetAniState() != avatar_state::kWarpingOut)
        sm->ChangeConcept(me, avatar_state::kWarpOut);
    if (client.GetClientSession()) client.DeleteClientSession();
    m_fWarpWait += FrameStep();
    if (m_fWarpWait > 20.0f) {
        // The session is gone: going back to play would wait forever for a world that never comes.
        m_fWarpWait = 0.0f;
        ShowDisconnectNotice();
        return;
    }
    m_nAppState = GAME_PORTAL_WARP_LOAD_STATE;
}

// The session for the target world is created before its map is loaded. If the load fails, none of
// the later warp steps runs: LeaveMissingWorld leaves that session, and Frame() switches the
// screen at the end of the pass.
void CCorvane::OnWarpLoadMap() {
    ProcessQueued();
    GetGameClient().CreateClientSession(m_nTargetWorldID);
    // The map load brings the new world's monster models with it.
    if (!GetGameData().ReloadMap(m_nTargetWorldID)) {
        ReleaseWorldTextures();
        LeaveMissingWorld();
        return;
    }
    m_nAppState = GAME_PORTAL_WARP_IN_STATE;
}

void CCorvane::OnWarpSessionIn() {
    ProcessQueued();
    CGameClient& client = GetGameClient();
    CNTVector arrival;
    // Starts as a failure, so a call that returns success without writing a status does not count
    // as accepted.
    uint32_t status = 3;
    const GS_RESULT sent = client.CS_Warp_SessionIn(m_nCurWorldID, m_nTargetWorldID, m_nPortalArg1,
                                                    m_nPortalArg3, arrival, status);
    // An error of the call itself outranks the server's status. Sent 0 with status 0 lets the
    // avatar in; sent 0 with status 3 gives 3 and ends in the notice.
    const uint32_t result = sent != 0 ? static_cast<uint32_t>(sent) : status;
    if (result != 0) {
        ShowDisconnectNotice();
        return;
    }
    ReleaseWorldTextures();
    CAvatarEntity* me = client.GetMyAvatarEntity();
    CAvtMySM* sm = client.GetMyAvatarSM();
    if (me) {
        // Position and speed are written after the reset, so the arrival values are the ones that
        // stand.
        me->ResetState();
        me->SetAvtPos(arrival.x, arrival.y, arrival.z);
        me->SetAvtSpeed(0.0f);
    }
    Sound().PlayMapBgm();
    m_nAppState = GAME_PLAY_STATE;
    if (me && sm) {
        sm->SetState(&me->GetMotionState(), avatar_state::kStand);
        // The warp-in starts here unless the avatar is already in its arrival animation. OnInGame
        // turns the avatar idle once that animation has ended.
        if (me->GetAniState() != avatar_state::kWarpInArrival) sm->ChangeConcept(me, avatar_state::kWarpIn);
    }
}

// First step of a warp ordered by the server. Unlike a portal warp it silences all music and
// effects. m_bWarpFlag goes with both the leave and the ready request and is cleared when the
// avatar is placed or the map is missing.
void CCorvane::OnServerWarpOut() {
    ProcessQueued();
    CGameClient& client = GetGameClient();
    if (CAvatarEntity* me = client.GetMyAvatarEntity()) me->SetAvtSpeed(0.0f);
    client.CS_Warp_SessionOut(m_bWarpFlag != 0);
    Sound().StopAllBgm();
    Sound().GetEffectSound().AllStop();
    if (client.GetClientSession()) client.DeleteClientSession();
    m_nAppState = GAME_WARP_LOAD_STATE;
}

void CCorvane::OnServerWarpLoad() {
    ProcessQueued();
    CGameClient& client = GetGameClient();
    client.CreateClientSession(m_nTargetWorldID);
    // The map load brings the new world's monster models with it.
    if (!GetGameData().ReloadMap(m_nTargetWorldID)) {
        ReleaseWorldTextures();
        m_bWarpFlag = 0;
        LeaveMissingWorld();
        return;
    }
    // Sent only after the map has been loaded, since it tells the server that this client can be
    // placed in the new world.
    client.CS_Warp_SessionIn_Ready(m_bWarpFlag != 0);
    m_nAppState = GAME_WARP_PLACE_STATE;
}

// The position comes from m_vWarpPos, whereas a portal warp gets its arrival point back from
// CS_Warp_SessionIn. An avatar in its arrival animation is not forced to idle here; OnInGame does
// that when the animation ends.
void CCorvane::OnWarpPlaceAvatar() {
    ProcessQueued();
    CGameClient& client = GetGameClient();
    CAvatarEntity* me = client.GetMyAvatarEntity();
    if (me) {
        me->ResetState();
        me->SetAvtPos(m_vWarpPos.x, m_vWarpPos.y, m_vWarpPos.z);
        me->SetAvtSpeed(0.0f);
    }
    Sound().PlayMapBgm();
    m_bWarpFlag = 0;
    if (me && me->GetAniState() != avatar_state::kWarpInArrival) {
        if (CAvtMySM* sm = client.GetMyAvatarSM()) sm->ChangeConcept(me, avatar_state::kIdle);
        GameScreen().RefreshInventory();
    }
    m_nAppState = GAME_PLAY_STATE;
}

namespace {

// The market world: a free warp into or out of it shows a blank frame first.
constexpr int16_t kMarketWorld = 200;

}  // namespace

// The counter advances even without a drawing context, when nothing can be shown. The second clear
// is needed because the back buffer is undefined after the swap.
void CCorvane::ShowBlankFrame() {
    ++m_nBlankFrames;
    if (!HasDC()) return;
    Clear();
    glFlush();
    SwapBuffers();
    Clear();
}

// Common first half of both moves: leave the old session, delete it, create the new one and load
// its map. The callers then enter the world, place the avatar and release the world pictures
// loaded by SetWorldIDs.
void CAppGMWarp::LeaveForWorld(int16_t worldID, bool freeWarp) {
    CGameClient& client = GetGameClient();
    CGameData& data = GetGameData();
    fx::CSoundAdmin& sound = data.GetSoundAdmin();
    // The free warp stops the avatar and every sound; the axis move only the map's music.
    if (freeWarp)
        if (CAvatarEntity* me = client.GetMyAvatarEntity()) me->SetAvtSpeed(0.0f);
    client.CS_Warp_SessionOut(false);
    if (freeWarp) {
        sound.StopAllBgm();
        sound.GetEffectSound().AllStop();
    } else if (CMapTileProp* map = data.GetMapTileProp()) {
        sound.StopBgm(map->GetBgmName());
    }
    // Taken before ReloadMap, while the game data still describes the world being left.
    const auto current = static_cast<int16_t>(data.GetWorldID());
    m_App.SetWorldIDs(current, worldID);
    if (client.GetClientSession()) client.DeleteClientSession();
    // A free warp from 3 to 200 or from 200 to 3 shows the blank frame; one from 3 to 4 does not,
    // nor does an axis move. The transition flag stays set until PlaceOwnAvatar.
    if (freeWarp && (current == kMarketWorld || worldID == kMarketWorld)) {
        m_App.m_bMarketTransition = true;
        m_App.ShowBlankFrame();
    }
    client.CreateClientSession(worldID);
    // The map load drops the current map's tiles and brings the new world's monster models with it.
    data.ReloadMap(worldID);
}

// Common second half of both moves. Even without an own avatar it starts the map's music and ends
// the market transition.
void CAppGMWarp::PlaceOwnAvatar(const CNTVector& position) {
    CGameClient& client = GetGameClient();
    CAvatarEntity* me = client.GetMyAvatarEntity();
    if (me) {
        me->ResetState();
        me->SetAvtPos(position.x, position.y, position.z);
        me->SetAvtSpeed(0.0f);
    }
    GetGameData().GetSoundAdmin().PlayMapBgm();
    m_App.m_bMarketTransition = false;
    if (me && me->GetAniState() != avatar_state::kWarpInArrival) {
        if (CAvtMySM* sm = client.GetMyAvatarSM()) sm->ChangeConcept(me, avatar_state::kIdle);
        m_App.GameScreen().RefreshInventory();
    }
}

void CAppGMWarp::FreeWarp(int16_t worldID, const CNTVector& position) {
    LeaveForWorld(worldID, true);
    // The request works on a copy, so the avatar is placed at the position asked for, whatever
    // happens to the copy.
    CNTVector at = position;
    GetGameClient().CS_Warp_SessionIn_Free(worldID, at);
    PlaceOwnAvatar(position);
    m_App.ReleaseWorldTextures();
}

// The old world is left before the server is asked, so there is no way back after a refusal. True
// means that the avatar was placed; false means that the exit flag is set.
bool CAppGMWarp::AxisMove(int16_t worldID, const CNTVector& position) {
    LeaveForWorld(worldID, false);
    // As in OnWarpSessionIn, a status that was not written counts as a refusal.
    uint32_t status = 3;
    const GS_RESULT sent = GetGameClient().CS_GM_Move_To_Position(worldID, position, status);
    // The current world is gone: a refused move leaves the player nowhere, so the game ends.
    if (sent != 0) {
        GetErrorMsgWnd().ShowResult(static_cast<int32_t>(sent), 1);
        m_App.SetExitFlag();
        return false;
    }
    // Here the call itself went through but the server refused the move. The game ends as above,
    // though this path opens no message box.
    if (status != 0) {
        m_App.SetExitFlag();
        return false;
    }
    PlaceOwnAvatar(position);
    m_App.ReleaseWorldTextures();
    return true;
}
