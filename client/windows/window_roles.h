#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "client/windows/community/quest_text.h"

class CItemBox;
class CChatFiltering;
class GUIEditBox;

// What a game window asks of another window that no session handler reaches (those are the families,
// client/session/*_windows.h). A window reaches one through the window manager's RoleOf<Role>(id), by what
// it asks of it, so its unit needs only this header and not the other window's class.

/// A window whose text field takes the keyboard away from the hot keys or the chat line.
class ITextFieldOwner {
public:
    virtual ~ITextFieldOwner() = default;
    /// The window is shown and its field has the keyboard.
    virtual bool HasKeyboard() = 0;
    /// The field's edit box, which the item windows make give the keyboard up; null for a window that
    /// keeps its keyboard.
    virtual GUIEditBox* KeyboardBox() = 0;
};

/// The chat box's whisper recipient (23).
class IWhisperTarget {
public:
    virtual ~IWhisperTarget() = default;
    /// The recipient typed, chosen from a list or taken from a line; false when the name is refused.
    virtual bool SetWhisperTarget(const std::string& name) = 0;
    /// The whisper-name field takes the keyboard.
    virtual void StartWhisperNameInput() = 0;
    /// 0 normal, 1 whisper, 2 party, 3 guild.
    virtual void SetChatMode(int32_t mode) = 0;
    /// What Enter does with what the chat box's focused field holds; with neither field focused the
    /// message field takes the keyboard.
    virtual void PressEnter() = 0;
};

/// The chat box's word filter (23), which a new avatar name must pass.
class IChatWordFilter {
public:
    virtual ~IChatWordFilter() = default;
    virtual CChatFiltering& WordFilter() = 0;
};

/// The name-change box (41), opened by the item that pays for the new name.
class INameChange {
public:
    virtual ~INameChange() = default;
    /// The TempUUID of the name-change item the server spends.
    virtual void SetItemIndex(int16_t tempUUID) = 0;
};

/// The quest window's lists (39).
class IQuestList {
public:
    virtual ~IQuestList() = default;
    /// Merges the entries into the tab's list by quest name; a quest not listed yet is added at the end.
    virtual void SetQuests(int32_t tab, const std::vector<QuestTextEntry>& entries) = 0;
    /// A quest of any tab is done and not claimed.
    virtual bool HasClaimableReward() const = 0;
};

/// The quest tracker's lines (40).
class IQuestTracker {
public:
    virtual ~IQuestTracker() = default;
    virtual void UpdateEntry(QuestTrackerEntry entry) = 0;
};

/// A window an NPC's service opens for that NPC (the treasure, gamble and gift windows): it shows that NPC's
/// recipes and closes when the player walks away from it.
class INpcBoundWindow {
public:
    virtual ~INpcBoundWindow() = default;
    /// Stores the NPC and looks its template up; without one the window closes.
    virtual void SetActiveNpcID(int16_t npcID) = 0;
    virtual bool IsShow() = 0;
    /// Works out again whether what is offered completes the exchange (the result needs room in the bag);
    /// show reports why it does not.
    virtual void UpdateOfferState(bool show) = 0;
};

/// The refining window (an NPC's service), with or without the ring slot.
class IRefineWindow {
public:
    virtual ~IRefineWindow() = default;
    virtual void SetActiveNpcID(int16_t npcID) = 0;
    /// 1 shows the ring slot; the event NPC refines without it (0).
    virtual void Show(uint8_t mode) = 0;
    virtual bool IsShow() = 0;
    /// Looks the recipe for the target item up again.
    virtual void UpdateRecipe() = 0;
};

/// The box that splits a stack (a part of the bag's window): the bag lays it out with itself, opens it,
/// draws it, passes it its clicks and takes it down when it closes.
class IUnstackBox {
public:
    virtual ~IUnstackBox() = default;
    virtual bool IsShow() = 0;
    virtual bool Close(bool keep) = 0;
    virtual bool HitTest(int32_t x, int32_t y) = 0;
    virtual void OnDraw() = 0;
    /// Builds the box with its corner at the point.
    virtual void CreateAt(int32_t x, int32_t y) = 0;
    /// With x and y both at least 1 the box moves there; otherwise it follows a drag, false without one.
    virtual bool UpdateLayout(int32_t x, int32_t y) = 0;
    /// The stack the count is taken from: its TempUUID and how many it holds.
    virtual void SetStack(int16_t tempUUID, int16_t count) = 0;
    virtual void Show() = 0;
    /// True when the click was taken.
    virtual bool Click(int32_t x, int32_t y) = 0;
};

/// The skill harmony window, which shows the recipes of the NPC it is opened at.
class ISkillHarmony {
public:
    virtual ~ISkillHarmony() = default;
    /// The NPC's recipe group; false (and the window closed) for an NPC that harmonises nothing.
    virtual bool SetActiveStore(int16_t npcNumber) = 0;
};

/// The guild creation window, opened at a chieftain.
class IGuildCreator {
public:
    virtual ~IGuildCreator() = default;
    /// Create (true) or disband mode, at the chieftain with that NPC id (-1 for none): the window closes
    /// when the player walks away from it.
    virtual void OpenMode(bool create, int16_t npcID) = 0;
};

/// The duel's hourglass (29), which the duel window closes when the duel is over.
class IDuelTimer {
public:
    virtual ~IDuelTimer() = default;
    virtual void CloseTimer() = 0;
};

/// The skill book's pages as item grids (11), which the skill pop-up list lists the weapon's skills from.
class ISkillBookPages {
public:
    virtual ~ISkillBookPages() = default;
    /// The cells whose records the entity map no longer holds make the book rebuild.
    virtual void DropStaleCells() = 0;
    virtual CItemBox& Page(int32_t page) = 0;
};
