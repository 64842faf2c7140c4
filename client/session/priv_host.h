#pragma once

#include <cstdint>

class TItem;
class TSkill;

/// What the private-data, item and game-master handlers reach above the session besides the window
/// families: the toolkit's held item, keyboard and question box, the window flags no family holds, the
/// pick-ups and the effects of the world. The application installs its own; this base is a client without
/// them: every operation does nothing, so a handler still applies its change to the session and the own
/// avatar.
class CPrivHost {
public:
    /// The item-buff strip keeps entries for these slots only.
    static constexpr int16_t kFirstStripSlot = 21;
    static constexpr int16_t kLastStripSlot = 32;

    virtual ~CPrivHost() = default;

    /// The NPC store's two request-pending flags are cleared.
    virtual void ClearStoreRequests() {}
    virtual void ClearSkillDropPending() {}
    /// The skill book's hidden-skills counter.
    virtual void SetHiddenSkills(int32_t /*count*/) {}

    // The toolkit: held item, keyboard, question box, frame notices.
    /// Running is chosen (the keyboard's run toggle).
    virtual bool IsRunMode() { return false; }
    /// An open barter request in the question box is withdrawn or refused.
    virtual void CancelBarterQuestion() {}
    /// The item held on the cursor goes back to its window.
    virtual void RestoreHeldItem() {}
    /// The inventory's hidden-items notice shows at the next frame.
    virtual void PostHiddenItemErrors() {}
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
};

/// The installed host; a client without windows answers until the application installs its own.
CPrivHost& GetPrivHost();
/// Null puts the windowless host back.
void SetPrivHost(CPrivHost* host);
