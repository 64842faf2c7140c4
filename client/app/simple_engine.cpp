#include "client/app/services_world.h"

#include <cmath>

#include "client/gui/gui_host.h"
#include "client/gui/mouse_message.h"
#include "client/session/client_session.h"
#include "client/session/game_client.h"
#include "client/world/monster_template.h"

CSimpleEngine::CSimpleEngine() {
    m_fCamHeight = std::pow(m_fCamDistance - 500.0f, 1.15f);
    m_MainGame.SetQuestDlgBox(&m_QuestDlgBox);
    m_MainGame.SetHook(FrameHook::MarqueeNotice, &m_NoticeWnd);
}

void CSimpleEngine::Frame() {
    m_MainGame.InitWindows();
    m_NoticeWnd.Start(GetGameData().m_Notices);
}

void CSimpleEngine::RenderWorld() {
    PlaceCamera();
    DrawWorld();
    m_MainGame.Drawer().OnFrame();
}

void CSimpleEngine::UpdatePicking() {
    const GUIState& s = GetGUIHost().State();
    GetPicking().UpdatePicking(m_Frustum, m_MainGame.Mouse().OnHover(s.mouseX, s.mouseY));
}

void CSimpleEngine::ProcessClick() {
    const GUIState& s = GetGUIHost().State();
    if (m_MainGame.Mouse().OnHover(s.mouseX, s.mouseY)) {
        // The windows own the mouse: a press that began here must not also walk or attack.
        m_bWorldLPress = 0;
        m_bWorldRPress = 0;
        m_MainGame.OnLButtonDown(s.mouseX, s.mouseY);
        return;
    }
    CMessage* record = GetMouseMessage();
    if (!record) return;
    const CQuestDlgBox& question = m_QuestDlgBox;
    if (question.IsShow() && question.GetPurpose() == CQuestDlgBox::kDisconnect) return;
    if (record->IsLClick() && m_MainGame.CanClickWorld()) {
        const int32_t x = record->m_LDownX;
        const int32_t y = record->m_LDownY;
        record->SetLClick(false);
        ClickWorld(false, x, y);
    }
    if (record->IsRClick() && m_MainGame.CanRClickWorld()) {
        const int32_t x = record->m_RDownX;
        const int32_t y = record->m_RDownY;
        record->SetRClick(false);
        ClickWorld(true, x, y);
    }
}

void CSimpleEngine::ClickWorld(bool right, int32_t /*x*/, int32_t /*y*/) {
    (right ? g_bRButtonDown : g_bLButtonDown) = 1;
    GetPicking().ProcessClick();
}

void CSimpleEngine::UpdateStateMachines() {
    CGameClient& client = GetGameClient();
    CClientSession* session = client.GetClientSession();
    if (!session || !GetCurrentMap()) return;
    CAvatarEntity* me = client.GetMyAvatarEntity();
    CAvtMySM* sm = client.GetMyAvatarSM();
    if (me && sm) sm->Tick(me);
    m_RemovedAvatars.clear();
    for (const auto& other : session->GetAvatars()) {
        if (!other || !other->GetTAvatar()) continue;
        session->GetAvtOtherSM().Tick(other.get());
        if (other->m_bDeathDone) m_RemovedAvatars.push_back(other->GetTAvatar()->GetID());
    }
    // Deleted after the walk, so the walk never runs over a vector that shrinks under it.
    for (const uint32_t id : m_RemovedAvatars) {
        for (const auto& monster : session->GetMonsters()) {
            if (!monster) continue;
            const CMonsterTemplate* t = monster->GetTemplate();
            if ((!t || t->m_nTemplateID != 10) && monster->GetTargetAvatarID() == static_cast<int32_t>(id))
                monster->SetTargetAvatarID(-1);
        }
        if (me && me->GetTargetKind() == 2 && me->GetTargetID() == static_cast<int32_t>(id))
            me->SetTargetID(0xFFFFFFFFu);
        session->DelAvtEntity(id);
    }
    m_RemovedAvatars.clear();
}

void CSimpleEngine::PlaceCamera() {
    CAvatarEntity* me = GetGameClient().GetMyAvatarEntity();
    if (!me) return;
    const CNTVector p = me->GetAvtPos();
    constexpr float kLift = 50.0f;
    const double a = static_cast<double>(m_fCameraBaseYaw + m_fCamAngle) * 3.14159265358979323846 / 180.0;
    m_vLookAt = {p.x, p.y + kLift, p.z};
    m_vEye = {p.x + static_cast<float>(std::sin(a)) * m_fCamDistance, p.y + kLift + m_fCamHeight,
              p.z + static_cast<float>(std::cos(a)) * m_fCamDistance};
}

void CSimpleEngine::SnapCameraTarget() {
    CAvatarEntity* me = GetGameClient().GetMyAvatarEntity();
    if (!me) return;
    const CNTVector p = me->GetAvtPos();
    m_vLookAt = {p.x, p.y, p.z};
}

void CSimpleEngine::RefreshInventory() {
    m_MainGame.RefreshInventory();
}
