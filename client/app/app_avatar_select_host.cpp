#include <GL/gl.h>

#include "client/app/app_screen_hosts.h"
#include "client/app/corvane.h"
#include "client/app/simple_engine.h"
#include "client/base/client_log.h"
#include "client/engine/avatar_resource.h"
#include "client/gui/mouse_message.h"
#include "client/session/avatar_select.h"
#include "client/session/game_client.h"
#include "client/windows/community/chat_box.h"
#include "client/windows/gui_main_game.h"
#include "client/world/ani_template.h"
#include "client/world/avatar_entity.h"
#include "client/world/avatar_host.h"
#include "client/world/game_data.h"
#include "netlib/cstring.h"
#include "netlib/priv_data.h"
#include "netlib/world_records.h"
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
        in.leftPress = GetMouseMessage().m_nType == CMessage::kLeftPress;
        return in;
    }
    void ConsumeEscape() override { GetApp().m_KeyState.ClearKeyMessage(VK_ESCAPE); }
    void TakeMouseMessage() override { GetMouseMessage().Clear(); }
    TPrivData* GetPrivData(CAvatarEntity* avatar) override {
        return avatar ? avatar->GetTPrivData() : nullptr;
    }
    int32_t GetAniState(CAvatarEntity* avatar) override { return avatar ? avatar->GetAniState() : 0; }
    void SetAniState(CAvatarEntity* avatar, int32_t state) override {
        if (avatar) avatar->SetAniState(state);
    }
    void PoseForSelect(CAvatarEntity* avatar) override {
        if (!avatar || !avatar->GetTAvatar()) return;
        avatar->SetAvtAY(0.0f);
        // An avatar of a tribe without bones stays undrawn; the screen still lists it.
        if (!avatar->GetBone()) AttachAvatarBone(GetGameData().GetAvatarResource(), *avatar);
    }
    bool AnimateForSelect(CAvatarEntity* avatar, bool advance) override {
        if (!avatar || !avatar->GetTAvatar()) return false;
        const TPrivData* data = avatar->GetTPrivData();
        const int32_t weapon = data ? data->GetUseWeaponIndex() : 0;
        const CAniTemplate* aniTemplate = GetGameData().m_AniTemplates.FindAniTemplate(
            MakeAniKey(weapon, avatar->GetAvatarTemplateID(), avatar->GetAniState()));
        const bool ended = avatar->m_bAniEnd != 0;
        avatar->m_bAniEnd = 0;
        if (advance && aniTemplate)
            avatar->AddAniTime(aniTemplate->m_fAniRate * GetAvatarSceneHost().GetFrameTime());
        return ended;
    }
    void DrawForSelect(CAvatarEntity* avatar, float x) override {
        if (!avatar || !avatar->GetTAvatar()) return;
        avatar->UpdateMotion();
        // Render() places the avatar at its world position over a loaded map; here it stands in the
        // screen's own scene at its slot on the ground line.
        glPushMatrix();
        glTranslatef(x, 0.0f, 0.0f);
        avatar->RenderHeadText();
        avatar->RenderBody();
        avatar->RenderEquipmentEffects();
        avatar->RenderShadow();
        glPopMatrix();
    }
    void SetEnterStates(CAvatarEntity* avatar) override {
        if (!avatar) return;
        avatar->GetConceptState().m_nState = avatar_state::kAppear;
        avatar->GetActionState().m_nState = avatar_state::kAppearing;
        avatar->GetMotionState().m_nState = avatar_state::kAppearing;
    }
    void AddCreatedAvatar(int16_t templateID, const std::string& name, int16_t slot, uint64_t gold) override {
        CGameClient& client = GetGameClient();
        if (gold > 0)
            client.AddCreatedAvatarWithGold(templateID, CString(name.c_str()), slot, gold);
        else
            client.AddCreatedAvatar(templateID, CString(name.c_str()), slot);
    }
    void SetAppState(int32_t state) override { GetApp().m_nAppState = state; }
    void SetExitFlag() override { GetApp().SetExitFlag(); }
    void EndRefusedEntry() override {
        CCorvane& app = GetApp();
        app.m_nExitCode = kExitEntryRefused;
        app.SetExitFlag();
    }
    bool IsBankBalanceLoaded() override { return GetApp().m_bBankBalanceLoaded; }
    void ClearBank() override { GetWindowFamilies().BankData().Clear(); }
    void StoreBank(const CBankBalance& balance, const std::string& password) override {
        CWindowFamilies& w = GetWindowFamilies();
        w.WareHouse().SetPassword(password);
        for (const TItem& item : balance.m_vecItem) w.BankData().AddItem(item);
        // The reply carries the stored gold in 32 bits: read them unsigned.
        w.BankData().SetGold(static_cast<uint32_t>(balance.m_nBankGold));
    }
    void ResetPerAvatarWindows() override {
        // The windows forget the previous avatar first, handing back what they hold of its items while
        // those still live; after a lost connection they may still be open as it left them.
        GetApp().GameScreen().GetMainGame().StartFromAvatar();
        CGameClient& client = GetGameClient();
        client.ClearItemEntities();
        client.ClearSkillEntities();
        CWindowFamilies& w = GetWindowFamilies();
        // The inventory's worn cells, the skill book and the bar point at the records just freed; the
        // worn cells go first, as the book's rebuild reads the worn items' options.
        w.Inventory().ReloadEquipList();
        w.SkillInventory().ResetItemList();
    }
    void ResetAfterEntry() override {
        CWindowFamilies& w = GetWindowFamilies();
        w.SkillInventory().RefreshSelectSkills();
        w.Party().ClearParty();
        w.PlayerKill().ResetPPK();
        w.CashPortal().ResetReturnPoint();
    }
    void SetBankBalanceLoaded(int32_t hiddenItems) override {
        CCorvane& app = GetApp();
        app.m_bBankBalanceLoaded = true;
        app.m_nHiddenWarehouseItems = hiddenItems;
        app.GameFamilies().WareHouse().SetHiddenItemCount(hiddenItems);
    }
    bool IsForbiddenName(const std::string& name) override {
        return GetApp().GameScreen().GetChatBox().WordFilter().IsForbidden(name);
    }
    void RestartTraceLog() override { GetClientProfile().CreateFile(); }
    int32_t GetLightSetting() override { return GetConfigSettings().m_nLight; }
    SelectProjection GetProjection() override {
        const CCorvane& app = GetApp();
        return {app.m_fFovY, app.m_fAspect, app.m_fNear, app.m_fFar};
    }
};

}  // namespace

std::unique_ptr<CAvatarSelectHost> MakeAppAvatarSelectHost() {
    return std::make_unique<CAppAvatarSelectHost>();
}
