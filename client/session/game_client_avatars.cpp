/*
 * Applies server messages about avatars and monsters to the client's own entities. Apart from
 * SC_Avatar_Pos, which works on the own avatar directly, the handlers need a client session, look
 * the entity up in it by id, and write into the record that hangs off the entity. A missing
 * session gives GS_NOT_FOUND_SESSION, and a missing entity or record gives GS_FAILURE with nothing
 * changed. The two movement handlers share TakeMovement, which must run before the stored vector
 * is overwritten, and then pass the animation id on to the entity's state handling.
 */
#include <cmath>
#include <cstdint>

#include "client/base/client_log.h"
#include "client/session/client_session.h"
#include "client/session/game_client.h"
#include "client/session/result_table.h"
#include "client/world/avatar_entity.h"
#include "client/world/monster_entity.h"
#include "client/world/state_machine.h"
#include "netlib/priv_data.h"
#include "netlib/world_records.h"

// Other avatars' and monsters' movement, looks and states. The avatar handlers also reach the own avatar
// when the server names its id.

namespace {

constexpr float kPiSingle = 3.1415927f;
constexpr int16_t kFirstElement = 1;
constexpr int16_t kLastElement = 12;
constexpr int16_t kCostumeElement = 5;

/// The received movement becomes the target; the follower carries on from where the object is drawn now,
/// so it converges instead of jumping.
void TakeMovement(const CDRVector& current, CDRVector& received) {
    // The follower is read from the stored vector, so the caller may replace that vector only
    // after this function returns. The received vector is changed in place and is what the caller
    // then stores.
    CNTVector followerPos, followerDir;
    float followerSpeed = 0.0f, followerAY = 0.0f;
    current.GetFollower(followerPos, followerDir, followerSpeed, followerAY);
    received.SetFollower(followerPos, followerDir, followerSpeed, followerAY);
    const CNTVector pos = received.GetPos();
    const float speed = received.GetSpeed();
    const float ay = received.GetAY();
    // The angle is in degrees about the vertical axis and is turned into a unit direction on the
    // ground plane: 0 gives (0, 0, 1) and 90 gives about (1, 0, 0). Speed travels separately, so
    // the direction carries no magnitude.
    const CNTVector dir(std::sin(ay * kPiSingle / 180.0f), 0.0f, std::cos(ay * kPiSingle / 180.0f));
    received.SetVel(dir);
    received.SetTarget(pos, dir, speed, ay);
    received.SetDRState(DR_STATE_NEW_TARGET);
}

}  // namespace

GS_RESULT CGameClient::SC_OtherAvatar_Move(std::uint16_t& machineID, CDRVector& movement, std::int16_t& aniID,
                                           std::int32_t& value) {
    if (!m_pClientSession) return GS_NOT_FOUND_SESSION;
    WriteTraceLine("SC_OtherAvatar_Move");
    CAvatarEntity* avatar = m_pClientSession->FindAvatarEntity(machineID);
    TAvatar* record = avatar ? avatar->GetTAvatar() : nullptr;
    if (!record) return GS_FAILURE;
    // Blending comes first because the assignment below wipes out the follower it reads from.
    TakeMovement(*record->GetDRVector(), movement);
    *record->GetDRVector() = movement;
    record->SetAniID(aniID);
    // Written on every move, zero included, unlike SC_Monster_Move, which skips a zero.
    avatar->SetTargetID(static_cast<uint32_t>(value));

    const int32_t ani = record->GetAniID();
    CSMState& action = avatar->GetActionState();
    const int32_t code = action.m_nState;
    // The current code may hold the state plain or with kEntered added, so both forms count as
    // already being in that state, and a repeated move message does not restart it. An avatar in a
    // down code also stays there. Only kAppearing gets past all three checks. By this point the
    // movement, animation id and target are already stored, so the early return still means
    // success.
    if (ani != avatar_state::kAppearing &&
        (ani == code || ani == code - avatar_state::kEntered || avatar_state::IsDownCode(code)))
        return GS_SUCCESS;
    // The step is reset before the switch so that the new state does not inherit the old one's
    // progress.
    action.m_nStep = 0;
    m_pClientSession->GetAvtOtherSM().SetState(&action, ani);
    return GS_SUCCESS;
}

GS_RESULT CGameClient::SC_Monster_Move(std::int32_t& monsterID, CDRVector& movement, std::int16_t& aniID,
                                       std::int32_t& value) {
    if (!m_pClientSession) return GS_NOT_FOUND_SESSION;
    CMonsterEntity* monster = m_pClientSession->FindMonEntity(static_cast<uint32_t>(monsterID));
    TMonster* record = monster ? monster->GetTMonster() : nullptr;
    if (!record) return GS_FAILURE;
    TakeMovement(*record->GetDRVector(), movement);
    *record->GetDRVector() = movement;
    record->SetAniID(aniID);
    // No target named: the monster keeps the one it had.
    if (value != 0) monster->SetTargetAvatarID(value);
    // Called for each message, with no comparison against the current state here as there is for
    // avatars.
    monster->ChangeAniState(aniID);
    return GS_SUCCESS;
}

GS_RESULT CGameClient::SC_OtherAvatar_ChangeAppearance(std::uint16_t& machineID, std::int16_t& element,
                                                       std::int32_t& itemID) {
    if (!m_pClientSession) return GS_NOT_FOUND_SESSION;
    WriteTraceLine("SC_OtherAvatar_ChangeAppearance");
    CAvatarEntity* avatar = m_pClientSession->FindAvatarEntity(machineID);
    TAvatar* record = avatar ? avatar->GetTAvatar() : nullptr;
    if (!record) return GS_FAILURE;
    // Elements count from 1; one below names no slot of the look.
    if (element < kFirstElement) return GS_FAILURE;
    // Elements above the last slot are folded onto it: 15 is stored in slot 12, while 0 or -3 has
    // already been refused.
    const int16_t slot = element > kLastElement ? kLastElement : element;
    record->SetAppearanceElement(slot, itemID);
    // Only the costume slot triggers an update here, and it runs after the new item has been
    // stored in the record.
    if (slot == kCostumeElement) avatar->UpdateCostume();
    return GS_SUCCESS;
}

GS_RESULT CGameClient::SC_OtherAvatar_ChooseWeapon(std::uint16_t& machineID, std::int16_t& weaponIndex) {
    if (!m_pClientSession) return GS_NOT_FOUND_SESSION;
    WriteTraceLine("SC_OtherAvatar_ChooseWeapon");
    CAvatarEntity* avatar = m_pClientSession->FindAvatarEntity(machineID);
    // The weapon index is kept in the private data rather than the avatar record, so that is the
    // pointer which has to exist here.
    TPrivData* privData = avatar ? avatar->GetTPrivData() : nullptr;
    if (!privData) return GS_FAILURE;
    privData->SetUseWeaponIndex(weaponIndex);
    return GS_SUCCESS;
}

GS_RESULT CGameClient::SC_OtherAvatar_ChangeName(std::uint16_t& machineID, CString& name) {
    if (!m_pClientSession) return GS_NOT_FOUND_SESSION;
    WriteTraceLine("SC_OtherAvatar_ChangeName");
    CAvatarEntity* avatar = m_pClientSession->FindAvatarEntity(machineID);
    TAvatar* record = avatar ? avatar->GetTAvatar() : nullptr;
    if (!record) return GS_FAILURE;
    record->SetNickname(name);
    return GS_SUCCESS;
}

GS_RESULT CGameClient::SC_Avatar_Pos(CNTVector& position) {
    WriteTraceLine("SC_Avatar_Pos");
    // Sets the position outright, without the follower blending that TakeMovement does. No session
    // is needed, and with no own avatar the message is dropped but still reported as success.
    if (m_pMyAvatarEntity) m_pMyAvatarEntity->SetAvtPos(position.x, position.y, position.z);
    return GS_SUCCESS;
}

GS_RESULT CGameClient::SC_OtherAvatar_State(std::int32_t avatarID, std::uint32_t stateBits) {
    if (!m_pClientSession) return GS_NOT_FOUND_SESSION;
    CAvatarEntity* avatar = m_pClientSession->FindAvatarEntity(static_cast<uint32_t>(avatarID));
    TAvatar* record = avatar ? avatar->GetTAvatar() : nullptr;
    if (!record) return GS_FAILURE;
    record->SetAvatarState(stateBits);
    return GS_SUCCESS;
}

GS_RESULT CGameClient::SC_OtherAvatar_PKIndex(std::int32_t avatarID, std::int16_t pkIndex) {
    if (!m_pClientSession) return GS_NOT_FOUND_SESSION;
    CAvatarEntity* avatar = m_pClientSession->FindAvatarEntity(static_cast<uint32_t>(avatarID));
    TAvatar* record = avatar ? avatar->GetTAvatar() : nullptr;
    if (!record) return GS_FAILURE;
    record->SetPKIndex(pkIndex);
    return GS_SUCCESS;
}

GS_RESULT CGameClient::SC_Avatar_GuildInfo(std::int32_t avatarID, std::int32_t guildID, CString& guildName) {
    if (!m_pClientSession) return GS_NOT_FOUND_SESSION;
    CAvatarEntity* avatar = m_pClientSession->FindAvatarEntity(static_cast<uint32_t>(avatarID));
    TAvatar* record = avatar ? avatar->GetTAvatar() : nullptr;
    if (!record) return GS_FAILURE;
    record->SetGuildID(guildID);
    record->SetGuildName(guildName);
    return GS_SUCCESS;
}

GS_RESULT CGameClient::SC_OtherAvatar_Premium_Status(std::uint16_t& machineID, std::uint8_t premium) {
    if (!m_pClientSession) return GS_NOT_FOUND_SESSION;
    WriteTraceLine("SC_OtherAvatar_Premium_Status");
    CAvatarEntity* avatar = m_pClientSession->FindAvatarEntity(machineID);
    TAvatar* record = avatar ? avatar->GetTAvatar() : nullptr;
    if (!record) return GS_FAILURE;
    // Any nonzero byte counts as premium, so 1 and 2 both store true.
    record->SetPremium(premium != 0);
    return GS_SUCCESS;
}
