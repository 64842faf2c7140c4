/*
 * Keeps the session's set of visible objects in line with the server. The single and the list
 * messages share one Enter method per kind, which asks AdmitToScope first, copies the record,
 * creates the entity from the copy and adds it to the session. The scope handlers check that a
 * session exists, and the Enter methods rely on that. Item drops take the same path and then play
 * a sound, while a disconnect deletes the session and chooses its notice by the application's
 * state.
 */
#include <cmath>
#include <exception>
#include <memory>

#include "client/base/client_log.h"
#include "client/base/text_ids.h"
#include "client/gui/gui_item.h"
#include "client/gui/quest_dlg_box.h"
#include "client/session/client_session.h"
#include "client/session/error_msg_wnd.h"
#include "client/session/game_client.h"
#include "client/session/result_table.h"
#include "client/session/wire_rules.h"
#include "client/world/avatar_entity.h"
#include "client/world/game_data.h"
#include "client/world/monster_entity.h"
#include "client/world/state_machine.h"
#include "client/world/world_item_entity.h"
#include "netlib/debug.h"
#include "netlib/world_records.h"

// Objects entering and leaving the player's view, the server's error and disconnect, channel loads, and
// the messages the client ignores.

namespace {

// The highest avatar ID accepted depends on the message: 1010 for a single avatar, 1000 within a
// list. ID 1005 can therefore enter through SC_AddScope_Avatar but is refused by
// SC_GetScope_Avatar.
constexpr uint32_t kMaxAvatarIDOne = 1010;
constexpr uint32_t kMaxAvatarIDList = 1000;
// A state may be the animation's code plus 1000. EnterAvatar treats the two as the same: state
// 1005 already matches animation 5.
constexpr int32_t kStateDelta = 1000;
constexpr int16_t kChannelPaired = 101;
constexpr int16_t kChannelPartner = 102;
constexpr float kPi = 3.14159265358979f;

/// An entering object starts where the server has it, chasing a target block equal to its follower block,
/// so it does not jump. A monster's velocity is the unit vector of its heading.
void StartDeadReckoning(CDRVector& dr, bool headingVelocity) {
    const CNTVector pos = dr.GetPos();
    const float ay = dr.GetAY();
    const float speed = dr.GetSpeed();
    CNTVector vel = dr.GetVel();
    // The heading is in degrees and turned into radians here. Heading 0 gives (0, 0, 1) and
    // heading 90 gives (1, 0, 0), so the length is 1 and the speed stays a separate value.
    if (headingVelocity) vel = CNTVector(std::sin(ay * kPi / 180.0f), 0.0f, std::cos(ay * kPi / 180.0f));
    dr.SetVel(vel);
    dr.SetFollower(pos, vel, speed, ay);
    dr.SetTarget(pos, vel, speed, ay);
    dr.SetDRState(DR_STATE_CHASE);
}

// Returns null for a kind without a sound of its own, which lets PlayDropSound try its other
// choices.
const char* DropSoundOfKind(int32_t kind) {
    switch (kind) {
        case 1:
        case 4:
        case 5:
        case 6:
        case 7:
        case 9:
        case 10:
            return "ItemDrop_Leather.wav";
        case 3:
            return "ItemDrop_SlightItem.wav";
        case 11:
        case 12:
        case 13:
        case 14:
            return "ItemDrop_Weapon.wav";
        case 30:
        case 31:
            return "ItemDrop_Phial.wav";
        default:
            return nullptr;
    }
}

}  // namespace

// Refuses an avatar without a template, one whose ID is above the caller's limit, and the player's
// own, which the session must not hold a second time as somebody else. The caller must have
// checked m_pClientSession.
GS_RESULT CGameClient::EnterAvatar(const TAvatar& avatar, uint32_t maxID) {
    if (avatar.GetAvatarTemplateID() == 0 || avatar.GetID() > maxID || avatar.GetID() == GetMachineID())
        return GS_NOT_FOUND_SESSION;
    if (!m_pClientSession->AdmitToScope(CClientSession::ScopeKind::Avatar, avatar.GetID())) return GS_FAILURE;
    // The entity takes over a copy, so the dead reckoning set up next changes that copy and not
    // the message's record.
    auto record = std::make_unique<TAvatar>(avatar);
    StartDeadReckoning(*record->GetDRVector(), false);
    CAvatarEntity* entity = m_pClientSession->CreateAvtEntity(std::move(record));
    if (!entity) return GS_NOT_FOUND_SESSION;
    m_pClientSession->AddAvatarEntity(entity);

    const int32_t ani = avatar.GetAniID();
    CSMState& action = entity->GetActionState();
    const int32_t state = action.m_nState;
    // The animation is left alone if it is already playing, directly or with the 1000 added, or if
    // the avatar is down. The appearing animation is exempt from this test and is started in any
    // case.
    if (ani != avatar_state::kAppearing &&
        (ani == state || ani == state - kStateDelta || avatar_state::IsDownCode(state)))
        return GS_SUCCESS;
    // The step goes back to 0 before the new state is set, so the animation does not begin at a
    // step left from the previous one.
    action.m_nStep = 0;
    m_pClientSession->GetAvtOtherSM().SetState(&action, ani);
    if (ani == avatar_state::kDuelWonMotion) TRACE("ANI_WIN MOVE received.");
    return GS_SUCCESS;
}

// Shared by the single and the list message, which is why the check is passed in: each caller
// reports it under its own handler. A monster with a known ID replaces the one that is there.
GS_RESULT CGameClient::EnterMonster(const TMonster& monster, CWireCheck& check) {
    if (monster.GetMonsterTemplateID() == 0) return GS_FAILURE;
    if (!m_pClientSession->AdmitToScope(CClientSession::ScopeKind::Monster, monster.GetID()))
        return GS_FAILURE;
    // The old one goes before the new one is made: its footprint is freed before the new one blocks its own.
    if (m_pClientSession->FindMonEntity(monster.GetID())) m_pClientSession->DelMonEntity(monster.GetID());
    auto record = std::make_unique<TMonster>(monster);
    StartDeadReckoning(*record->GetDRVector(), true);
    CMonsterEntity* entity = m_pClientSession->CreateMonEntity(std::move(record));
    if (!entity) return GS_NOT_FOUND_SESSION;
    check.Field("monster HP");
    // The HP rule needs the entity, so it can be applied only after creation. HP and animation are
    // both set before the session gets the monster.
    entity->SetMonHP(wirerules::MonsterHP(check, *entity, entity->GetMonHP()));
    entity->ChangeAniState(monster.GetAniID());
    m_pClientSession->AddMonEntity(entity);
    return GS_SUCCESS;
}

GS_RESULT CGameClient::EnterWorldItem(const TWorldItem& worldItem) {
    if (!m_pClientSession->AdmitToScope(CClientSession::ScopeKind::WorldItem, worldItem.GetID()))
        return GS_FAILURE;
    CWorldItemEntity* entity =
        m_pClientSession->CreateWorldItemEntity(std::make_unique<TWorldItem>(worldItem));
    if (!entity) return GS_NOT_FOUND_SESSION;
    m_pClientSession->AddWorldItemEntity(entity);
    return GS_SUCCESS;
}

GS_RESULT CGameClient::SC_GetScope_Avatar(std::vector<TAvatar>& avatars) {
    if (!m_pClientSession) return GS_NOT_FOUND_SESSION;
    // The results are not looked at: a refused avatar is skipped and those after it still enter.
    for (const TAvatar& avatar : avatars) EnterAvatar(avatar, kMaxAvatarIDList);
    return GS_SUCCESS;
}

GS_RESULT CGameClient::SC_GetScope_WorldItem(std::vector<TWorldItem>& worldItems) {
    if (!m_pClientSession) return GS_NOT_FOUND_SESSION;
    for (const TWorldItem& worldItem : worldItems) EnterWorldItem(worldItem);
    return GS_SUCCESS;
}

GS_RESULT CGameClient::SC_GetScope_Monster(std::vector<TMonster>& monsters) {
    if (!m_pClientSession) return GS_NOT_FOUND_SESSION;
    // One check gathers the findings of the whole list and is reported once after the loop.
    CWireCheck check;
    for (const TMonster& monster : monsters) EnterMonster(monster, check);
    wirerules::Note<SCHandler::SC_GetScope_Monster>(*this, check);
    return GS_SUCCESS;
}

GS_RESULT CGameClient::SC_AddScope_Avatar(TAvatar& avatar) {
    if (!m_pClientSession) return GS_NOT_FOUND_SESSION;
    return EnterAvatar(avatar, kMaxAvatarIDOne);
}

GS_RESULT CGameClient::SC_AddScope_WorldItem(TWorldItem& worldItem) {
    if (!m_pClientSession) return GS_NOT_FOUND_SESSION;
    return EnterWorldItem(worldItem);
}

GS_RESULT CGameClient::SC_AddScope_Monster(TMonster& monster) {
    if (!m_pClientSession) return GS_NOT_FOUND_SESSION;
    // An exception thrown while the monster is built ends here: it is logged, the host is told to
    // end on an error, and the dispatcher gets a normal failure result.
    try {
        CWireCheck check;
        const GS_RESULT result = EnterMonster(monster, check);
        wirerules::Note<SCHandler::SC_AddScope_Monster>(*this, check);
        return result;
    } catch (const std::exception&) {
        WriteRingLog("Exception in SC_AddScope_Monster()");
        GetSessionHost().EndOnError();
        return GS_FAILURE;
    }
}

// The message gives just an ID and no kind, so the session has to find out what the object is.
GS_RESULT CGameClient::SC_DelScope_Object(std::int32_t& objectID) {
    if (!m_pClientSession) return GS_NOT_FOUND_SESSION;
    m_pClientSession->DelEntity(static_cast<uint32_t>(objectID));
    return GS_SUCCESS;
}

GS_RESULT CGameClient::SC_DelScope(std::vector<std::int16_t>& ids) {
    if (!m_pClientSession) return GS_NOT_FOUND_SESSION;
    for (int16_t zone : ids) m_pClientSession->DelZone(zone);
    return GS_SUCCESS;
}

GS_RESULT CGameClient::SC_Object_ZoneID(std::int32_t& objectID, std::int16_t& zoneID) {
    if (!m_pClientSession) return GS_NOT_FOUND_SESSION;
    m_pClientSession->SetObjectZone(static_cast<uint32_t>(objectID), zoneID);
    return GS_SUCCESS;
}

// Picks the sound in three steps: by the item's kind, then by the item IDs 10, 20 and 30, and last
// by asking the held item to play one. An item without a template is a failure.
GS_RESULT CGameClient::PlayDropSound(const TWorldItem& worldItem) {
    const int32_t id = worldItem.GetWorldItemID();
    const CItemTemplate* t = GetGameData().m_ItemProp.GetItemTemplate(id);
    if (!t) {
        TRACE("Error!! pItem == NULL %d\n", id);
        return GS_FAILURE;
    }
    const char* sound = DropSoundOfKind(t->m_nKind);
    if (!sound && (id == 10 || id == 20 || id == 30)) sound = "dien.wav";
    CSessionHost& host = GetSessionHost();
    if (sound) {
        const CNTVector pos = worldItem.GetDRVector()->GetPos();
        // The sound is placed at the item's x and z with the height set to 0.
        host.PlaySoundAt(sound, pos.x, 0.0f, pos.z);
    } else if (GUIItem* hand = host.GetHeldItem()) {
        hand->PlayItemSound(id);
    }
    return GS_SUCCESS;
}

GS_RESULT CGameClient::SC_Drop_WorldItem(TWorldItem& worldItem, std::int32_t&) {
    if (!m_pClientSession) return GS_NOT_FOUND_SESSION;
    // The result is ignored, so the drop is heard even if the item could not enter the view. An
    // item ID of 0 plays no sound and is still a success.
    SC_AddScope_WorldItem(worldItem);
    if (worldItem.GetWorldItemID() == 0) return GS_SUCCESS;
    return PlayDropSound(worldItem);
}

GS_RESULT CGameClient::SC_Drop_WorldItems(std::vector<TWorldItem>& worldItems, std::int32_t&) {
    if (!m_pClientSession) return GS_NOT_FOUND_SESSION;
    // Each record as a single drop; an empty item id ends the list, an item without a template ends it with
    // the failure.
    for (TWorldItem& worldItem : worldItems) {
        SC_AddScope_WorldItem(worldItem);
        if (worldItem.GetWorldItemID() == 0) return GS_SUCCESS;
        if (PlayDropSound(worldItem) != GS_SUCCESS) return GS_FAILURE;
    }
    return GS_SUCCESS;
}

GS_RESULT CGameClient::SC_GS_List(std::vector<sGS>& servers) {
    CSessionHost& host = GetSessionHost();
    // The old channel states go first, so a channel that is absent from the new list does not keep
    // its earlier load.
    host.ResetChannelStates();
    GS_RESULT result = GS_SUCCESS;
    for (const sGS& server : servers) {
        const int16_t id = static_cast<int16_t>(server.m_nServerID);
        const int16_t load = static_cast<int16_t>(server.m_nValue);
        // The first channel the host does not accept ends the list with a failure; the loads set
        // before it remain.
        if (!host.SetChannelLoad(id, load)) {
            result = GS_FAILURE;
            break;
        }
        // Channel 102 shows the load of 101: a load of 40 for 101 is written to both. A failure
        // for the partner does not end the list.
        if (id == kChannelPaired) host.SetChannelLoad(kChannelPartner, load);
    }
    // However the list ended, the receive thread stops dispatching: left raised, handlers would keep
    // running on it once the game is entered.
    SetDispatchInRecvThread(false);
    return result;
}

// The code is the server's result for something else and is shown to the player; handling the
// message itself succeeds.
GS_RESULT CGameClient::SC_Error(std::int32_t& code) {
    ReportResult(static_cast<GS_RESULT>(code));
    return GS_SUCCESS;
}

// The session is deleted first, whatever state the application is in. During play a question is
// opened, unless it is already open, so a second disconnect does not stack another. On the server
// selection nothing is shown, and elsewhere an error box appears. The exit flag is set in all
// three cases.
GS_RESULT CGameClient::SC_Disconnect() {
    if (m_pClientSession) DeleteClientSession();
    CSessionHost& host = GetSessionHost();
    if (!host.HasApp()) return GS_SUCCESS;
    const int32_t state = host.GetAppState();
    if (state == kAppStatePlay) {
        if (!host.IsQuestionOpen(CQuestDlgBox::kDisconnect))
            host.OpenQuestion(kTextConnectionEnded, 1, CQuestDlgBox::kDisconnect);
    } else if (state != kAppStateServerSelect) {
        GetErrorMsgWnd().ShowResult(kResultConnectionEnded, CErrorMsgWnd::kTypeOK);
    }
    host.SetExitFlag();
    return GS_SUCCESS;
}

// Scope lists of every kind at once and the combined load are never applied: the single-kind messages
// carry the same content.
GS_RESULT CGameClient::SC_GetScope_All(std::vector<TWorldItem>&, std::vector<TMonster>&, std::vector<TNPC>&) {
    return GS_SUCCESS;
}

GS_RESULT CGameClient::SC_Load_ItemsSkills(std::vector<TItem>&, std::vector<TSkill>&, std::uint8_t) {
    return GS_SUCCESS;
}

GS_RESULT CGameClient::SC_Item_Reserved(std::int16_t&) {
    return GS_SUCCESS;
}

GS_RESULT CGameClient::SC_GM_Reserved(std::int16_t&) {
    return GS_SUCCESS;
}

GS_RESULT CGameClient::SC_Party_Reserved(std::int32_t&) {
    return GS_SUCCESS;
}

GS_RESULT CGameClient::SC_Guild_Reserved() {
    return GS_SUCCESS;
}

// NPCs come from the map's own list, never from the server.
GS_RESULT CGameClient::SC_GetScope_NPC(std::vector<TNPC>&) {
    return m_pClientSession ? GS_SUCCESS : GS_NOT_FOUND_SESSION;
}

GS_RESULT CGameClient::SC_AddScope_NPC(TNPC&) {
    return m_pClientSession ? GS_SUCCESS : GS_NOT_FOUND_SESSION;
}

// Ignores its value, but like the NPC messages above it answers according to whether a session
// exists.
GS_RESULT CGameClient::SC_Skill_Reserved(std::int16_t&) {
    return m_pClientSession ? GS_SUCCESS : GS_NOT_FOUND_SESSION;
}
