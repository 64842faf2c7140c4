#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "client/windows/hot_key_actions.h"

class CSimpleEngine;

/// The hot keys' actions in the game scene. The pick-up key, the system messages, the player's state and the
/// camera reach the game client and the scene engine; the item windows' rules and the potions reach the item
/// windows the window manager holds; every other action still goes to the one the window manager held
/// before (its recording stand-in until the windows behind it are built).
class CAppHotKeyActions : public IHotKeyActions {
public:
    CAppHotKeyActions(CSimpleEngine& engine, IHotKeyActions& rest) : m_Engine(engine), m_Rest(rest) {}

    void PickupWorldItems() override;
    void AddSystemMessage(const std::string& text, const std::array<uint8_t, 4>& rgba) override;
    // The own avatar's state from the game client and its private data, Ctrl from the key tables, the
    // camera from the scene engine's.
    bool IsCtrlDown() override;
    int32_t AvatarLevel() override;
    int32_t AvatarSP() override;
    int32_t AvatarTemplate() override;
    int32_t ActiveWeaponKind() override;
    int32_t WorldID() override;
    int32_t CameraAngle() override;
    void SetCameraAngle(int32_t degrees) override;
    float CameraDistance() override;
    void SetCameraDistance(float distance, bool up) override;
    /// Q to Y go to the skill bar, F1 to F6 to the quick slots.
    bool ProcessSkillPopListKey() override;
    bool ProcessQuickSlotKey() override;

    // The item windows' rules, and the potions of the bag. The text fields of windows outside the item
    // windows (the guild's) still answer from the rest.
    bool IsTextInputActive() override;
    bool IsEditInputActive() override;
    bool IsBarterActive() override;
    bool CancelHeldItem() override;
    bool ClosePrivateStores() override;
    bool CloseForMenu() override;
    bool UseHPPotion() override;
    bool UseMPPotion() override;
    // U, I, O and P move and apply the ki of the ki window.
    void AddKiPoint(int32_t which) override;
    void ApplyKi() override;
    /// The own avatar's states and its state machine: the vending key sits it down at the stand.
    int32_t ConceptState() override;
    int32_t ActionState() override;
    bool ChangeConcept(int32_t state) override;
    void SetMoveState(int32_t state) override { m_Rest.SetMoveState(state); }
    std::string ActiveWeaponName() override { return m_Rest.ActiveWeaponName(); }
    /// The party window's own slots.
    bool IsInParty() override;
    /// The guild window knows the player's guild.
    bool HasGuild() override;
    /// The duel window's state.
    int32_t PkState() override;
    float AvatarX() override { return m_Rest.AvatarX(); }
    float AvatarZ() override { return m_Rest.AvatarZ(); }
    int32_t AppState() override { return m_Rest.AppState(); }
    bool IsMapLoaded() override { return m_Rest.IsMapLoaded(); }
    /// The avatar actions menu's own hot keys.
    void RelationAction(char key) override;
    void PlaySound(const std::string& name) override { m_Rest.PlaySound(name); }

private:
    CSimpleEngine& m_Engine;
    IHotKeyActions& m_Rest;
};
