#pragma once

#include <cstdint>
#include <string>

#include "client/gui/gui_host.h"
#include "client/session/chat_host.h"
#include "client/session/priv_host.h"

// The session's hosts answering as a client without windows, for tests of the session and above.
namespace testsupport {

/// A client without windows: every operation does nothing, so a handler still applies its change to the
/// session and the own avatar.
class NeutralPrivHost : public CPrivHost {
public:
    void ClearStoreRequests() override {}
    void ClearSkillDropPending() override {}
    void SetHiddenSkills(int32_t /*count*/) override {}
    bool IsRunMode() override { return false; }
    void CancelBarterQuestion() override {}
    void RestoreHeldItem() override {}
    void PostHiddenItemErrors() override {}
    void OnPickupItem(int32_t /*itemID*/, const TItem& /*item*/) override {}
    void OnPickupSkill(int32_t /*skillID*/, const TSkill& /*skill*/) override {}
    void OnPickupDien(int32_t /*amount*/, uint64_t /*gold*/) override {}
    void PlayRefineEvent(float /*x*/, float /*y*/, float /*z*/) override {}
    void SpawnWorldMarker(int32_t /*presetID*/, float /*x*/, float /*y*/, float /*z*/) override {}
    void ClearWorldParticles() override {}
};

/// An empty interface: nobody blocked, nobody in the party, shouts allowed, an empty chat box's margin.
class NeutralChatHost : public CChatHost {
public:
    void AddChatMessage(int32_t /*type*/, const std::string& /*text*/, uint32_t /*colour*/,
                        const std::string& /*nickname*/) override {}
    std::string GetChatName(const std::string& nickname) override { return nickname; }
    void SetWhisperTarget(const std::string& /*nickname*/) override {}
    bool IsShoutAllowed() override { return true; }
    bool IsBigShoutAllowed() override { return true; }
    std::string GetServerName(int16_t /*serverID*/) override { return {}; }
    int16_t GetSelectedServerID() override { return 0; }
    int32_t GetMessageAreaHeight() override { return ScaleY(20.0f); }
    const CEventNotice* FindEventNotice(int16_t /*noticeID*/) override { return nullptr; }
    void AddNotice(uint8_t /*kind*/, const std::string& /*text*/) override {}
    void AddPingSample(int64_t /*ms*/) override {}
};

}  // namespace testsupport
