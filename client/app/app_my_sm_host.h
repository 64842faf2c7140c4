/*
 * Declares the host through which the own avatar's state machine reaches entities, windows and
 * server requests, without holding any state itself.
 */
#pragma once

#include "client/world/avatar_my_sm.h"

/// The own avatar's machine with the game client, its session, the interface and the error window.
class CAppMySMHost : public CMySMHost {
public:
    CAvatarEntity* GetMyAvatarEntity() override;
    bool HasClientSession() override;
    // The Find methods can return null, so check the result before use.
    CMonsterEntity* FindMonster(uint32_t id) override;
    CAvatarEntity* FindAvatar(uint32_t id) override;
    CWorldItemEntity* FindWorldItem(uint32_t id) override;
    bool CheckUseSkillMP() override;
    bool HasUseSkillEntity() override;
    bool IsUseSkillCharged() override;
    void PickupWorldItem(int32_t id) override;
    void CloseAllWindows() override;
    // Clears the pending change as it reads it, so call it once per change.
    int32_t TakePendingWeapon() override;
    void ChooseWeapon(int32_t kind) override;
    float GetFrameTime() override;
    GS_RESULT BearAgain(int16_t worldID, CNTVector& position) override;
    void ClearScopeEntities() override;
    void BearAndEnterSession() override;
};
