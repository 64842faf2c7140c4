#pragma once

#include "client/base/chat_type.h"
#include "client/base/rgba.h"
#include "client/session/session_host.h"
#include "client/windows/gui_main_game.h"
#include "client/world/avatar_entity.h"
#include "client/world/avatar_my_sm.h"
#include "netlib/nt_vector.h"
#include "netlib/priv_data.h"
#include "netlib/world_records.h"

class CCorvane;

/// The game session's way to the application: state, exit flag, question box, warp record, sounds and chat
/// read and written on the application object as it is at each call; it also makes and frees the client
/// sessions and avatars the application still defines.
class CAppSessionHost : public CSessionHost {
public:
    /// The application composed with the client globals now; null before its composition and after it.
    void SetComposedApp(CCorvane* app) { m_pApp = app; }
    CCorvane* ComposedApp() const { return m_pApp; }

    bool HasApp() override;
    int32_t GetAppState() override;
    bool IsExitFlag() override;
    void SetExitFlag() override;
    bool IsQuestionOpen(int32_t purpose) override;
    void OpenQuestion(int32_t textID, int32_t mode, int32_t purpose) override;
    void ArmWarp(int16_t targetWorld, const CNTVector& position, uint8_t flag) override;
    void PlayEffectSound(const std::string& name) override;
    void StopEffectSounds() override;
    void AddChatLine(ChatType type, const std::string& text, std::optional<Rgba> colour,
                     const std::string& speaker) override;
    void AddInfoLine(int16_t kind, const std::string& text, std::optional<Rgba> colour) override;
    void FreeAvatar(CAvatarEntity* avatar) override;
    TAvatar* GetAvatarRecord(CAvatarEntity* avatar) override;
    void SetAppState(int32_t state) override;
    void SetFadeAlpha(float alpha) override;
    CAvatarEntity* NewAccountAvatar(const TAvatar& avatar, const TPrivData& privData) override;
    void StopAllBgm() override;
    void SetWorldSwitch(int32_t target) override;
    void SaveSettings() override;
    void ResetBankBalance() override;
    void OpenHelp() override;
    void ResetChannelStates() override;
    bool SetChannelLoad(int16_t channelID, int16_t load) override;
    TPrivData* GetAvatarPrivData(CAvatarEntity* avatar) override;
    GUIItem* GetHeldItem() override;
    void PlaySoundAt(const std::string& name, float x, float y, float z) override;
    bool IsWorldSwitchPending() override;
    void EndOnError() override;
    void PlaceWorldItemMarker(CWorldItemEntity& item) override;
    void KillSceneParticles() override;

    // What the windows answer, through their families.
    void UpdateCostume(CAvatarEntity* avatar) override;
    int32_t GetActiveWeaponKind() override;
    void SetWeaponKind(int32_t kind) override;
    bool IsVending() override;
    void InsertIntoCarryBox(TItem* item) override;
    int32_t GetSkillPage(int32_t skillID) override;
    int32_t PageToSelectIndex(int32_t page) override;
    void SetUseSkill(int16_t skillIndex) override;
    void RebuildSkillPopList() override;
    void ClearParty() override;
    void ClearItemBuffs() override;
    void SetMenuButtonPressed(bool pressed) override;

private:
    /// The game screen's window manager of the application of the moment. Asked at each call rather than
    /// kept: the host outlives every application a test makes.
    ISessionWindows* FindWindows() override;

    CCorvane* m_pApp = nullptr;
};
