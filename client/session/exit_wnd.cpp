/*
 * Runs the in-game leave menu: it lays out a column of buttons in the middle of the screen,
 * redraws their hover state and turns a click into an action. A button's index is also its Choice
 * value, so the label table, the layout loop and OnLButtonUp's cast share one order. Choices that
 * leave the world ask the server first through CGameClient and tear down local state once that
 * request has gone out. They end by setting the host's world switch, which names the screen to go
 * to.
 */
#include "client/session/exit_wnd.h"

#include "client/gui/gui_host.h"
#include "client/gui/mouse_message.h"
#include "client/session/game_client.h"
#include "client/session/session_host.h"

namespace {

constexpr const char* kTexture = "ExitWindow.shd";
// Indexed by Choice, as string-table ids. The 0 in the last place makes Create use kQuickLabel
// instead of a table text, so a new choice needs its entry at the matching position.
constexpr int32_t kLabelText[CExitWnd::kCount] = {770, 133, 134, 136, 135, 0};
constexpr const char* kQuickLabel = "Quick Server Select";

}  // namespace

CExitWnd::CExitWnd() : CGameWindowBase({.width = 114, .height = 198}) {
    // These pointers aim into this object's own array, so a copied window would still point at the
    // buttons of the original.
    for (size_t i = 0; i < m_Button.size(); ++i) m_pButton[i] = &m_Button[i];
}

void CExitWnd::Create() {
    const GUIState& s = GetGUIHost().State();
    // Half the screen minus half the scaled window: at 1024 by 768 with a scale of 1, x is 512 -
    // 57 = 455 and y is 384 - 99 = 285.
    m_nX = static_cast<int32_t>(static_cast<float>(s.width) / 2.0f -
                                static_cast<float>(FloorScaleX(114)) * 0.5f);
    m_nY = static_cast<int32_t>(static_cast<float>(s.height) / 2.0f -
                                static_cast<float>(FloorScaleY(198)) * 0.5f);
    m_Frame.SetTexID(kTexture);
    m_Frame.SetUVRect(0, 0, 456, 660);
    m_Frame.SetPos(m_nX, m_nY);
    m_Frame.SetSize(ScaleX(static_cast<float>(m_nWidth)), ScaleY(static_cast<float>(m_nHeight)));
    m_Frame.EnableAlpha();
    m_Frame.SetAlpha(m_fAlpha);
    for (int32_t i = 0; i < kCount; ++i) {
        CLogInButton& b = *m_pButton[static_cast<size_t>(i)];
        b.SetTexID(kTexture);
        b.SetButtonRect(24, 24, 0, 660, 0, 760, 408, 100);
        // Rows are 32 units apart, starting 6 below the top: the sixth starts at 6 + 5 * 32 = 166
        // and ends at 191, inside the height of 198. Draw repeats the same 6 and 32 for the
        // labels, so change both together.
        b.SetRect(static_cast<float>(m_nX + ScaleX(6)), static_cast<float>(m_nY + ScaleY(6) + i * ScaleY(32)),
                  static_cast<float>(ScaleX(102)), static_cast<float>(ScaleY(25)));
        b.SetOwnerID(kWindowID);
        b.SetNormal();
        if (kLabelText[i] > 0)
            b.m_Label.SetTextID(kLabelText[i]);
        else
            b.m_Label.SetText(kQuickLabel);
    }
}

// Replaces the pending mouse message with an empty one, so the click that opened or closed the
// menu is not handled a second time.
void CExitWnd::ConsumeClick() {
    GetMouseMessage().SetMessage(CMessage::kNone, -1, -1, true, false);
}

void CExitWnd::Open() {
    if (GetGUIHost().State().itemHeld) return;
    // The pressed menu button and the pushed menu entry are both undone in Close, so hiding the
    // window by m_bShow alone would leave them set.
    GetSessionHost().SetMenuButtonPressed(true);
    GetGUIHost().PushMenu(kWindowID);
    m_bShow = 1;
    ConsumeClick();
}

bool CExitWnd::Close(bool /*keep*/) {
    m_bShow = 0;
    GetSessionHost().SetMenuButtonPressed(false);
    GetGUIHost().PopMenu(kWindowID);
    ConsumeClick();
    return true;
}

bool CExitWnd::HitTest(int32_t x, int32_t y) {
    return m_bShow && m_Frame.HitTest(x, y);
}

void CExitWnd::OnDraw() {
    if (!m_bShow) return;
    const GUIState& s = GetGUIHost().State();
    for (CLogInButton* b : m_pButton) {
        if (b->HitTest(s.mouseX, s.mouseY))
            b->SetOver();
        else
            b->SetNormal();
    }
    Draw();
}

void CExitWnd::Draw() {
    m_Frame.DrawAlpha();
    const GUIState& s = GetGUIHost().State();
    for (int32_t i = 0; i < kCount; ++i) {
        CLogInButton& b = *m_pButton[static_cast<size_t>(i)];
        b.Draw();
        const bool over = b.HitTest(s.mouseX, s.mouseY);
        const float w = b.m_Rect.right - b.m_Rect.left, h = b.m_Rect.bottom - b.m_Rect.top;
        // The label sits 8 units below the row's base and 7 while hovered, so it rises slightly
        // under the cursor.
        const float top = static_cast<float>(m_nY + i * ScaleY(32) + (over ? ScaleY(7) : ScaleY(8)));
        b.m_Label.SetRect(static_cast<float>(m_nX + ScaleX(6)), top, w, h);
        if (over)
            b.m_Label.SetColor(255, 255, 255);
        else
            b.m_Label.SetColor(199, 195, 195);
        b.m_Label.DrawText(1);
    }
}

void CExitWnd::OnLButtonUp(int32_t x, int32_t y) {
    for (int32_t i = 0; i < kCount; ++i) {
        CLogInButton& b = *m_pButton[static_cast<size_t>(i)];
        if (!b.HitTest(x, y)) continue;
        b.SetClick();
        Choose(static_cast<Choice>(i));
        return;
    }
}

void CExitWnd::Choose(Choice choice) {
    CSessionHost& host = GetSessionHost();
    switch (choice) {
        case kHelp:
            Close(false);
            host.OpenHelp();
            return;
        case kSelectServer:
            Close(false);
            // Nothing logs on again: the password of the last logon is not kept.
            if (ReturnToServerSelect()) GetGameClient().WipeLastPassword();
            return;
        case kSelectAvatar:
            Close(false);
            ReturnToAvatarSelect();
            return;
        case kGameExit:
            host.SaveSettings();
            // The menu stays open here. The flag also makes CGameClient::EndGame treat the coming
            // end of the connection as asked for.
            host.SetExitFlag();
            return;
        case kCancel:
            Close(false);
            return;
        case kQuickServerSelect: {
            // Unlike kSelectServer, this path keeps the stored password, because the quick relog
            // needs it.
            GetGameClient().SetQuickRelog(true);
            ReturnToServerSelect();
            Close(false);
            return;
        }
        case kCount:
            return;
    }
}

bool CExitWnd::ReturnToServerSelect() {
    CGameClient& client = GetGameClient();
    // A request that could not be sent leaves party, session and avatars as they were, and the
    // caller learns it from the false.
    if (client.CS_LeaveSession() != GS_SUCCESS) return false;
    CSessionHost& host = GetSessionHost();
    host.ClearParty();
    if (client.GetClientSession()) {
        // The session must go before the avatar list: DeleteClientSession writes the world id into
        // the own avatar's record, and ClearAvatarList frees that avatar.
        client.DeleteClientSession();
        client.ClearAvatarList();
    }
    host.SaveSettings();
    host.SetWorldSwitch(1);
    return true;
}

void CExitWnd::ReturnToAvatarSelect() {
    CGameClient& client = GetGameClient();
    if (client.CS_LeaveSession() != GS_SUCCESS) return;
    CSessionHost& host = GetSessionHost();
    host.ClearParty();
    host.ClearItemBuffs();
    // No ClearAvatarList here, unlike the way to server select: the account's avatars stay held by
    // the client.
    client.DeleteClientSession();
    host.SaveSettings();
    host.SetWorldSwitch(2);
}
