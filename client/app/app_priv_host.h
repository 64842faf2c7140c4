#pragma once

#include "client/session/priv_host.h"
#include "client/windows/gui_main_game.h"

class GUI_MainGame;

/// The private-data, item and game-master handlers' way to the interface of the running game: the
/// keyboard's run toggle, the question box, the held item, the effects of the world, and the pick-ups.
class CAppPrivHost : public CPrivHost {
public:
    void ClearStoreRequests() override;
    void ClearSkillDropPending() override;
    void SetHiddenSkills(int32_t count) override;
    void PostHiddenItemErrors() override;
    bool IsRunMode() override;
    void CancelBarterQuestion() override;
    void RestoreHeldItem() override;
    void OnPickupItem(int32_t itemID, const TItem& item) override;
    void OnPickupSkill(int32_t skillID, const TSkill& skill) override;
    void OnPickupDien(int32_t amount, uint64_t gold) override;
    void PlayRefineEvent(float x, float y, float z) override;
    void SpawnWorldMarker(int32_t presetID, float x, float y, float z) override;
    void ClearWorldParticles() override;

private:
    /// Null outside the game scene.
};
