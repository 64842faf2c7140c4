#pragma once

#include <cstdint>

class CItemEntity;
class TGoods;
class TItem;
class TSkill;

/// What the private-data, item and game-master handlers reach in the windows above the session: the item
/// and trade windows, the character and skill windows, the party window and the toolkit's held item,
/// keyboard and question box. The application installs its own; this base is a client without those
/// windows: every operation does nothing and every question answers "nothing there", so a handler still
/// applies its change to the session and the own avatar.
class CPrivHost {
public:
    /// The item-buff strip keeps entries for these slots only.
    static constexpr int16_t kFirstStripSlot = 21;
    static constexpr int16_t kLastStripSlot = 32;

    virtual ~CPrivHost() = default;

    // Inventory, equipment, barter and stores.
    /// Places an owned item at a cell of the carry box; (-1, -1) the first free place.
    virtual void AddCarryItem(TItem& /*item*/, int32_t /*x*/, int32_t /*y*/) {}
    /// Removes the own item and its entity; unless quiet, says "You drop %s.".
    virtual void DeleteCarryItem(int16_t /*tempUUID*/, bool /*quiet*/) {}
    /// Removes the cell holding that item.
    virtual void DeleteCarryItemByUUID(int16_t /*itemIndex*/, int16_t /*tempUUID*/) {}
    /// One of the item used: count - 1, or the last one removed.
    virtual void UseCarryItem(CItemEntity& /*entity*/) {}
    /// The carry box rebuilt from the game client's item entities.
    virtual void ReloadCarryBox() {}
    /// The carry box may ask for the next drop.
    virtual void ClearDropPending() {}
    /// Empties an equipment cell (any cell below 23); whether the index was one.
    virtual bool ClearEquipCell(int16_t index) { return index < 23; }
    /// The ring bonuses of the rings still worn, summed again.
    virtual void UpdateRingParam() {}
    virtual void ReloadEquipList() {}
    /// An open barter window closes.
    virtual void CloseBarter() {}
    /// The NPC store's two request-pending flags are cleared.
    virtual void ClearStoreRequests() {}
    /// The own stand keeps a copy of the goods under their TempUUID.
    virtual void AddGoods(const TGoods& /*goods*/) {}
    /// The own Lune amount, kept with the bank data.
    virtual void SetLune(int32_t lune) { m_nLune = lune; }

    // Skill book, ki window, item-buff strip and teleport button.
    /// Applies a skill's new experience; a skill reaching its next grade is announced.
    virtual void OnSkillExp(int16_t /*skillIndex*/, int32_t /*exp*/) {}
    /// Removes the skill from the skill book and says "You drop %s.".
    virtual void OnDropSkill(int16_t /*tempUUID*/) {}
    virtual void ClearSkillDropPending() {}
    /// The skill book's hidden-skills counter.
    virtual void SetHiddenSkills(int32_t /*count*/) {}
    /// Places a skill in the skill book.
    virtual void PushSkill(TSkill& /*skill*/) {}
    virtual void ResetSkillList() {}
    virtual void RefreshSelectSkills() {}
    /// The ki window reloads its redistribution values and gauges from the own private data.
    virtual void ReloadKiSystem() {}
    /// The item the strip holds under that TempUUID, or null.
    virtual TItem* FindBuffItem(int16_t /*tempUUID*/) { return nullptr; }
    /// Fills the strip entry of a slot 23 to 32.
    virtual void SetBuffItem(int16_t /*tempUUID*/, int16_t /*slot*/, int32_t /*itemID*/,
                             const TItem& /*item*/) {}
    /// Empties the strip entry of a slot 21 to 32.
    virtual void ClearBuffItem(int16_t /*slot*/) {}
    /// Removes the strip entry of a slot 23 to 32, or for another slot the entry with the TempUUID.
    virtual void RemoveBuffItem(int16_t /*slot*/, int16_t /*tempUUID*/) {}
    /// The teleport button's return point goes back to its default.
    virtual void ResetReturnPoint() {}

    // Party.
    /// The party window shows the new own level in the player's slot.
    virtual void UpdateMyPartyLevel(int16_t /*level*/) {}

    // The toolkit: held item, keyboard, question box, frame notices.
    /// Running is chosen (the keyboard's run toggle).
    virtual bool IsRunMode() { return false; }
    /// An open barter request in the question box is withdrawn or refused.
    virtual void CancelBarterQuestion() {}
    /// The item held on the cursor goes back to its window.
    virtual void RestoreHeldItem() {}
    /// The inventory's hidden-items notice shows at the next frame.
    virtual void PostHiddenItemErrors() {}
    /// The open flags of the main game's member windows are cleared.
    virtual void ClearOpenFlags() {}
    /// A confirmed pick-up: the record goes into the client's entities and windows, "You have earned %s."
    /// is shown and a sound plays.
    virtual void OnPickupItem(int32_t /*itemID*/, const TItem& /*item*/) {}
    virtual void OnPickupSkill(int32_t /*skillID*/, const TSkill& /*skill*/) {}
    /// Money picked up: "dien.wav", "You obtain %d Dien." with the amount lying there, and the new gold.
    virtual void OnPickupDien(int32_t /*amount*/, uint64_t /*gold*/) {}

    // Markers and effects of the world.
    /// The state event of a successful refinement at a point.
    virtual void PlayRefineEvent(float /*x*/, float /*y*/, float /*z*/) {}
    /// A marker particle of a preset at a point of the world.
    virtual void SpawnWorldMarker(int32_t /*presetID*/, float /*x*/, float /*y*/, float /*z*/) {}
    /// Every particle of the world dies.
    virtual void ClearWorldParticles() {}

    int32_t m_nLune = 0;
};

/// The installed host; a client without windows answers until the application installs its own.
CPrivHost& GetPrivHost();
/// Null puts the windowless host back.
void SetPrivHost(CPrivHost* host);
