#pragma once

#include "client/world/picking.h"

/// Picking with the game client's session and own avatar, the key state, the mouse cursor and the chat
/// box and message list of the scene engine.
class CAppPickingHost : public CPickingHost {
public:
    bool HasClientSession() override;
    CAvatarEntity* GetMyAvatar() override;
    CAvtMySM* GetMyAvatarSM() override;
    int32_t GetAvatarCount() override;
    CAvatarEntity* GetAvatarAt(int32_t i) override;
    int32_t GetMonsterCount() override;
    CMonsterEntity* GetMonsterAt(int32_t i) override;
    int32_t GetWorldItemCount() override;
    CWorldItemEntity* GetWorldItemAt(int32_t i) override;
    CAvatarEntity* FindAvatar(uint32_t id) override;
    CMonsterEntity* FindMonster(uint32_t id) override;
    CWorldItemEntity* FindWorldItem(uint32_t id) override;
    bool IsAltDown() override;
    bool IsShiftDown() override;
    void SetCursorType(int32_t type) override;
    void ShowRefusal(int32_t textID, int32_t chatType) override;
};
