#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/base/chat_type.h"
#include "client/base/rgba.h"
#include "client/gui/gui_host.h"
#include "client/session/chat_host.h"
#include "client/session/combat_host.h"
#include "client/session/community_windows.h"
#include "client/session/priv_host.h"
#include "client/session/session_host.h"
#include "netlib/priv_data.h"

// The session's hosts answering as a client without windows, for tests of the session and above.
namespace testsupport {

/// A session without an application: what it is told it keeps in plain fields (state, exit flag, question,
/// warp, fade, world switch, saved settings) for a test to read; nothing is played, shown or found.
class NeutralSessionHost : public CSessionHost {
public:
    bool HasApp() override { return m_bHasApp; }
    int32_t GetAppState() override { return m_nAppState; }
    bool IsExitFlag() override { return m_bExit; }
    void SetExitFlag() override { m_bExit = true; }
    void EndOnError() override { m_bExit = true; }
    bool IsQuestionOpen(int32_t purpose) override { return m_nQuestionPurpose == purpose; }
    void OpenQuestion(int32_t textID, int32_t mode, int32_t purpose) override {
        m_nQuestionText = textID;
        m_nQuestionMode = mode;
        m_nQuestionPurpose = purpose;
    }
    void ArmWarp(int16_t targetWorld, const CNTVector& position, uint8_t flag) override {
        m_nWarpWorld = targetWorld;
        m_vWarpPos = position;
        m_bWarpFlag = flag;
        m_bWarpArmed = true;
    }
    void PlayEffectSound(const std::string& /*name*/) override {}
    void PlaySoundAt(const std::string& /*name*/, float /*x*/, float /*y*/, float /*z*/) override {}
    void StopEffectSounds() override {}
    void AddChatLine(ChatType /*type*/, const std::string& /*text*/, std::optional<Rgba> /*colour*/,
                     const std::string& /*speaker*/) override {}
    void AddInfoLine(int16_t /*kind*/, const std::string& /*text*/, std::optional<Rgba> /*colour*/) override {
    }
    void FreeAvatar(CAvatarEntity* /*avatar*/) override {}
    TAvatar* GetAvatarRecord(CAvatarEntity* /*avatar*/) override { return nullptr; }
    TPrivData* GetAvatarPrivData(CAvatarEntity* /*avatar*/) override { return nullptr; }
    GUIItem* GetHeldItem() override { return nullptr; }
    void UpdateCostume(CAvatarEntity* /*avatar*/) override {}
    int32_t GetActiveWeaponKind() override { return m_nWeaponKind; }
    void SetWeaponKind(int32_t kind) override { m_nWeaponKind = kind; }
    /// Without a skill book every skill counts as one of the active weapon's.
    int32_t GetSkillPage(int32_t /*skillID*/) override { return kSkillPageOfWeapon; }
    int32_t PageToSelectIndex(int32_t page) override { return page + 1; }
    void SetUseSkill(int16_t skillIndex) override { m_nUseSkill = skillIndex; }
    void RebuildSkillPopList() override {}
    void SetMenuButtonPressed(bool /*pressed*/) override {}
    bool IsVending() override { return false; }
    void InsertIntoCarryBox(TItem* /*item*/) override {}
    bool IsWorldSwitchPending() override { return false; }
    void PlaceWorldItemMarker(CWorldItemEntity& /*item*/) override {}
    void KillSceneParticles() override {}
    void ResetChannelStates() override {}
    bool SetChannelLoad(int16_t /*channelID*/, int16_t /*load*/) override { return false; }
    void SetAppState(int32_t state) override { m_nAppState = state; }
    void SetFadeAlpha(float alpha) override { m_fFadeAlpha = alpha; }
    CAvatarEntity* NewAccountAvatar(const TAvatar& /*avatar*/, const TPrivData& /*privData*/) override {
        return nullptr;
    }
    void StopAllBgm() override {}
    void ResetBankBalance() override {}
    void SetWorldSwitch(int32_t target) override { m_nWorldSwitch = target; }
    void SaveSettings() override { ++m_nSettingsSaved; }
    void ClearParty() override {}
    void ClearItemBuffs() override {}
    void OpenHelp() override {}

    bool m_bHasApp = false;
    int32_t m_nAppState = kAppStateServerSelect;
    int32_t m_nWeaponKind = 11;
    int16_t m_nUseSkill = 0;
    bool m_bExit = false;
    int32_t m_nQuestionPurpose = -1;
    int32_t m_nQuestionText = 0;
    int32_t m_nQuestionMode = 0;
    int16_t m_nWarpWorld = -1;
    CNTVector m_vWarpPos;
    uint8_t m_bWarpFlag = 0;
    bool m_bWarpArmed = false;
    float m_fFadeAlpha = 1.0f;
    int32_t m_nWorldSwitch = 0;
    int32_t m_nSettingsSaved = 0;
    ISessionWindows* m_pWindows = nullptr;

protected:
    ISessionWindows* FindWindows() override { return m_pWindows; }
};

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
    void AddChatMessage(ChatType /*type*/, const std::string& /*text*/, std::optional<Rgba> /*colour*/,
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

/// A quest engine that keeps nothing and makes no object.
class NeutralQuestEngine : public IQuestEngine {
public:
    void ClearObjects() override {}
    void Load(int32_t, std::vector<stQuestData>, std::vector<uint8_t>) override {}
    std::shared_ptr<CQuestObject> CreateQuestObject(int32_t, const std::vector<uint8_t>&) override {
        return nullptr;
    }
    void Update(std::shared_ptr<CQuestObject>) override {}
};

/// Without a character page: the maxima the own private data derives.
class NeutralCombatHost : public CCombatHost {
public:
    float GetMaxHP(const TPrivData& own) override { return own.GetMaxHP(); }
    float GetMaxMP(const TPrivData& own) override { return own.GetMaxMP(); }
    float GetMaxSP(const TPrivData& own) override { return own.GetMaxSP(); }
};

}  // namespace testsupport
