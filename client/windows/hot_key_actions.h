#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "client/base/rgba.h"

/// The chat box's side of the hot keys and the mouse record.
class IChatActions {
public:
    virtual ~IChatActions() = default;
    virtual bool IsChatInput() = 0;
    virtual void SetChatInput(bool on) = 0;
    /// Starts typing a chat line with this text in the text-input line.
    virtual void StartChatInput(const std::string& text) = 0;
    /// 0 normal, 1 whisper, 2 party, 3 guild.
    virtual void SetChatMode(int32_t mode) = 0;
    virtual void ReplyToLastWhisper() = 0;
    /// Input off, the input box loses the focus and the chat input text is emptied.
    virtual void EndChatInput() = 0;
};

/// What the hot keys do to the game and ask of the windows above the toolkit.
class IHotKeyActions {
public:
    virtual ~IHotKeyActions() = default;

    // Keyboard focus of the windows' text fields.
    /// An item window's text field, the guild creation name or one of the guild window's inputs.
    virtual bool IsTextInputActive() = 0;
    /// An edit box of an item window is being typed into.
    virtual bool IsEditInputActive() = 0;
    virtual bool IsCtrlDown() = 0;

    // The item windows' coordinator.
    virtual bool IsBarterActive() = 0;
    virtual bool CancelHeldItem() = 0;
    virtual bool ClosePrivateStores() = 0;
    virtual bool CloseForMenu() = 0;
    virtual bool UseHPPotion() = 0;
    virtual bool UseMPPotion() = 0;

    // Keys other windows read themselves.
    virtual bool ProcessQuickSlotKey() = 0;
    virtual bool ProcessSkillPopListKey() = 0;

    // The player's avatar and the groups it belongs to.
    virtual int32_t AvatarLevel() = 0;
    virtual int32_t AvatarSP() = 0;
    virtual int32_t AvatarTemplate() = 0;
    virtual int32_t ConceptState() = 0;
    virtual int32_t ActionState() = 0;
    /// False without an avatar state machine.
    virtual bool ChangeConcept(int32_t state) = 0;
    /// The movement state (2003 running, 2001 walking); the action state too while the concept is 2000.
    virtual void SetMoveState(int32_t state) = 0;
    virtual int32_t ActiveWeaponKind() = 0;
    virtual std::string ActiveWeaponName() = 0;
    virtual bool IsInParty() = 0;
    virtual bool HasGuild() = 0;
    virtual int32_t PkState() = 0;
    virtual int32_t WorldID() = 0;
    virtual float AvatarX() = 0;
    virtual float AvatarZ() = 0;
    virtual int32_t AppState() = 0;
    virtual bool IsMapLoaded() = 0;

    // Actions.
    virtual void PickupWorldItems() = 0;
    /// 0 attack, 1 defence, 2 intellect.
    virtual void AddKiPoint(int32_t which) = 0;
    virtual void ApplyKi() = 0;
    /// 'B' whisper, 'N' trade request, 'K' party invitation to the relation window's avatar.
    virtual void RelationAction(char key) = 0;
    virtual int32_t CameraAngle() = 0;
    virtual void SetCameraAngle(int32_t degrees) = 0;
    virtual float CameraDistance() = 0;
    /// The camera distance with what follows from it (height, range, zoom step, the map's view values).
    virtual void SetCameraDistance(float distance, bool up) = 0;
    virtual void PlaySound(const std::string& name) = 0;
    virtual void AddSystemMessage(const std::string& text, const Rgba& rgba) = 0;
};
