#pragma once

#include <cstdint>

#include "client/base/single_object.h"

class TItem;
class TSkill;

/// What the private-data, item and game-master handlers reach above the session besides the window
/// families: the toolkit's held item, keyboard and question box, the window flags no family holds, the
/// pick-ups and the effects of the world. The application installs it.
class CPrivHost {
public:
    /// The item-buff strip keeps entries for these slots only.
    static constexpr int16_t kFirstStripSlot = 21;
    static constexpr int16_t kLastStripSlot = 32;

    virtual ~CPrivHost() = default;

    /// The NPC store's two request-pending flags are cleared.
    virtual void ClearStoreRequests() = 0;
    virtual void ClearSkillDropPending() = 0;
    /// The skill book's hidden-skills counter.
    virtual void SetHiddenSkills(int32_t count) = 0;

    // The toolkit: held item, keyboard, question box, frame notices.
    /// Running is chosen (the keyboard's run toggle).
    virtual bool IsRunMode() = 0;
    /// An open barter request in the question box is withdrawn or refused.
    virtual void CancelBarterQuestion() = 0;
    /// The item held on the cursor goes back to its window.
    virtual void RestoreHeldItem() = 0;
    /// The inventory's hidden-items notice shows at the next frame.
    virtual void PostHiddenItemErrors() = 0;
    /// A confirmed pick-up: the record goes into the client's entities and windows, "You have earned %s."
    /// is shown and a sound plays.
    virtual void OnPickupItem(int32_t itemID, const TItem& item) = 0;
    virtual void OnPickupSkill(int32_t skillID, const TSkill& skill) = 0;
    /// Money picked up: "dien.wav", "You obtain %d Dien." with the amount lying there, and the new gold.
    virtual void OnPickupDien(int32_t amount, uint64_t gold) = 0;

    // Markers and effects of the world.
    /// The state event of a successful refinement at a point.
    virtual void PlayRefineEvent(float x, float y, float z) = 0;
    /// A marker particle of a preset at a point of the world.
    virtual void SpawnWorldMarker(int32_t presetID, float x, float y, float z) = 0;
    /// Every particle of the world dies.
    virtual void ClearWorldParticles() = 0;
};

/// The installed host; using it before one was installed is a fault of the start-up order.
inline CPrivHost& GetPrivHost() {
    return CSingleObject<CPrivHost>::Get();
}
/// Null uninstalls; the host must outlive its installation.
inline void SetPrivHost(CPrivHost* host) {
    CSingleObject<CPrivHost>::Install(host);
}
