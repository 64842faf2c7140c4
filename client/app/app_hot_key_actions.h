#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "client/base/rgba.h"
#include "client/windows/hot_key_actions.h"

class CSimpleEngine;

/// The hot keys' actions in the game scene. The pick-up key, the system messages, the player's avatar and
/// the camera reach the game client and the scene engine; the sounds the sound manager; the application's
/// state and the map the application and the game data; the item windows' rules, the potions and the text
/// fields the windows the window manager holds.
class CAppHotKeyActions : public IHotKeyActions {
public:
    explicit CAppHotKeyActions(CSimpleEngine& engine) : m_Engine(engine) {}

    void PickupWorldItems() override;
    void AddSystemMessage(const std::string& text, const Rgba& rgba) override;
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

    // The item windows' rules and text fields with the guild's, and the potions of the bag.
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
    /// The own avatar's move state, and its action state while it moves; nothing without its state machine.
    void SetMoveState(int32_t state) override;
    /// The item template's name of the weapon the inventory shows worn; empty without one.
    std::string ActiveWeaponName() override;
    /// The party window's own slots.
    bool IsInParty() override;
    /// The guild window knows the player's guild.
    bool HasGuild() override;
    /// The duel window's state.
    int32_t PkState() override;
    /// Where the own avatar stands; 0 without one.
    float AvatarX() override;
    float AvatarZ() override;
    int32_t AppState() override;
    bool IsMapLoaded() override;
    /// The avatar actions menu's own hot keys.
    void RelationAction(char key) override;
    /// An effect sound of the sound manager.
    void PlaySound(const std::string& name) override;

private:
    CSimpleEngine& m_Engine;
};
