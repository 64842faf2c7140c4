#include "client/app/corvane.h"
#include "client/app/services_session.h"
#include "client/base/client_log.h"
#include "platform/sdl_messages.h"

namespace {

/// The avatar screen's host over the application object of the moment and the account avatars' entities.
class CAppAvatarSelectHost : public CAvatarSelectHost {
public:
    SelectInput GetInput() override {
        CCorvane& app = GetApp();
        SelectInput in;
        in.mouseX = app.m_nMouseX;
        in.mouseY = app.m_nMouseY;
        in.leftDown = (platform::GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0;
        in.escape = app.m_KeyState.IsKeyMessage(VK_ESCAPE);
        in.enter = app.m_KeyState.IsPressed(VK_RETURN);
        return in;
    }
    void ConsumeEscape() override { GetApp().m_KeyState.ClearKeyMessage(VK_ESCAPE); }
    void TakeMouseMessage() override {
        if (CMessage* message = GetMouseMessage()) message->Clear();
    }
    TPrivData* GetPrivData(CAvatarEntity* avatar) override {
        return avatar ? &avatar->GetTPrivData() : nullptr;
    }
    int32_t GetAniState(CAvatarEntity* avatar) override { return avatar ? avatar->GetAniState() : 0; }
    void SetAniState(CAvatarEntity* avatar, int32_t state) override {
        if (!avatar) return;
        avatar->m_nAniState = state;
        avatar->m_bOneShotEnded = false;
    }
    void PoseForSelect(CAvatarEntity* avatar) override {
        if (avatar) avatar->GetTAvatar()->GetDRVector()->SetAY(0.0f);
    }
    bool AnimateForSelect(CAvatarEntity* avatar, bool /*advance*/) override {
        if (!avatar || !avatar->m_bOneShotEnded) return false;
        avatar->m_bOneShotEnded = false;
        return true;
    }
    void SetEnterStates(CAvatarEntity* avatar) override {
        if (!avatar) return;
        avatar->GetConceptState().m_nState = 5000;
        avatar->GetMotionState().m_nState = 5001;
        avatar->m_nAniState = 5001;
    }
    void AddCreatedAvatar(int16_t templateID, const std::string& name, int16_t slot, uint64_t gold) override {
        CGameClient& client = GetGameClient();
        if (client.GetMyAvatarCount() >= static_cast<int16_t>(CGameClient::kMaxAvatars)) return;
        const CAvtTemplate* avatarTemplate = GetGameData().GetAvatarTemplate(templateID);
        if (!avatarTemplate) return;
        auto* avatar = new CAvatarEntity();
        TAvatar& record = *avatar->GetTAvatar();
        record.SetID(client.GetMachineID());
        record.SetAvatarIndex(slot);
        record.SetType(1);
        record.SetAvatarTemplateID(templateID);
        record.SetNickname(CString(name.c_str()));
        record.GetDRVector()->SetPos(CNTVector(avatarTemplate->m_fHomeX, 0.0f, avatarTemplate->m_fHomeZ));
        record.SetJoinedSessionID(static_cast<int16_t>(avatarTemplate->m_nHomeWorld));
        TPrivData& data = avatar->GetTPrivData();
        data.SetLevel(1);
        data.SetGold(gold);
        client.AddMyAvatar(slot, avatar);
    }
    void SetAppState(int32_t state) override { GetApp().m_nAppState = state; }
    void SetExitFlag() override { GetApp().SetExitFlag(); }
    bool IsBankBalanceLoaded() override { return GetApp().m_bBankBalanceLoaded; }
    void StoreBank(const CBankBalance& /*balance*/, const std::string& password) override {
        GetApp().m_strWarehousePassword = password;
    }
    void SetBankBalanceLoaded(int32_t hiddenItems) override {
        CCorvane& app = GetApp();
        app.m_bBankBalanceLoaded = true;
        app.m_nHiddenWarehouseItems = hiddenItems;
    }
    void RestartTraceLog() override { GetClientProfile().CreateFile(); }
    int32_t GetLightSetting() override { return GetConfigSettings().m_nLight; }
    SelectProjection GetProjection() override {
        const CCorvane& app = GetApp();
        return {app.m_fFovY, app.m_fAspect, app.m_fNear, app.m_fFar};
    }
};

}  // namespace

CAvatarSelectHost& AppAvatarSelectHost() {
    // Holds nothing: every call asks the application object of the moment.
    static CAppAvatarSelectHost host;
    return host;
}
