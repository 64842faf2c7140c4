/*
 * Lays out the login dialog, turns clicks and keys into focus changes and logon attempts, and
 * carries the logon through to the next application state. Both boxes share one console input
 * line: Draw copies that line into the focused box each frame, and a focus change empties it.
 * Create has to run first, because it sets the origin that placing and drawing use. Login is
 * reached from the login button, from Enter in the password box and, on a quick relog, straight
 * from OnKeys.
 */
#include "client/session/login.h"

#include <string>
#include <thread>
#include <vector>

#include "client/base/client_log.h"
#include "client/base/key_state.h"
#include "client/gui/console_input.h"
#include "client/gui/gui_host.h"
#include "client/gui/mouse_message.h"
#include "client/session/error_msg_wnd.h"
#include "client/session/game_client.h"
#include "client/session/logon_avatars.h"
#include "client/session/session_host.h"
#include "netlib/cstring.h"
#include "netlib/priv_data.h"
#include "netlib/world_records.h"
#include "platform/url_opener.h"
#include "platform/win_messages.h"

namespace {

// A picture of the game data's interface set, as the server selection's: the avatar screen's bank does not
// exist yet.
constexpr const char* kTexture = "login.shd";
// Raised by Login itself when no connection could be made, so no server reply is involved.
constexpr GS_RESULT kResultNotFoundGS = 55;
constexpr GS_RESULT kResultQuickRelogRefused = 9;
constexpr int32_t kAnyText = 101;

// Each character is overwritten before the string is emptied, since assigning an empty text alone
// need not clear the old characters.
void WipeCString(CString& secret) {
    for (int i = 0; i < secret.GetLength(); ++i) secret.SetAt(i, '\0');
    secret = "";
}

// The origin is already in screen pixels, so only the offsets and the size are scaled.
void Place(CGUIWindow& w, int32_t left, int32_t top, float x, float y, float width, float height) {
    w.SetRect(static_cast<float>(left + ScaleX(x)), static_cast<float>(top + ScaleY(y)),
              static_cast<float>(ScaleX(width)), static_cast<float>(ScaleY(height)));
}

void SetupButton(CLogInButton& b, int32_t left, int32_t top, float x, float y, float w, float h) {
    b.SetTexID(kTexture);
    b.EnableAlpha();
    Place(b, left, top, x, y, w, h);
    b.SetNormal();
}

// May be null, so each use tests the pointer first.
CConsoleInput* Input() {
    return GetGUIHost().GetConsoleInput();
}

}  // namespace

void WipeSecret(std::string& secret) {
    // The whole buffer, not only the text it holds now: a shorter text, a move or a swap leaves bytes of
    // an earlier one behind its end (inside the object itself for a short text). Through a volatile
    // pointer, so the stores are not dropped as dead.
    secret.resize(secret.capacity());
    // Growing to the present capacity does not reallocate, so p points at the very buffer that
    // held the secret.
    volatile char* p = secret.data();
    for (size_t i = 0; i < secret.size(); ++i) p[i] = '\0';
    secret.clear();
}

CLOGIN::CLOGIN() = default;

// A string's own destructor frees its memory without clearing it. The box holds only asterisks,
// but their number gives the password's length.
CLOGIN::~CLOGIN() {
    WipeSecret(m_strPassword);
    WipeSecret(m_editPassword.m_strText);
}

void CLOGIN::Create() {
    const GUIState& s = GetGUIHost().State();
    // 128 is half the dialog's width of 256, which centres it. At a scale of 1 on a 1024 by 768
    // display the origin is (384, 275).
    m_nLeft = s.width / 2 - FloorScaleX(128);
    m_nTop = s.height / 2 - FloorScaleY(109);

    m_Background.SetTexID(kTexture);
    m_Background.SetUVRect(0, 0, 1024, 512);
    m_Background.SetPos(m_nLeft, m_nTop);
    m_Background.SetSize(ScaleX(256), ScaleY(128));
    m_Background.EnableAlpha();

    m_lblAccount.SetTextID(669);
    m_lblAccount.SetColor(232, 187, 147);
    Place(m_lblAccount, m_nLeft, m_nTop, 10, 42, 60, 24);
    m_lblPassword.SetTextID(670);
    m_lblPassword.SetColor(232, 187, 147);
    Place(m_lblPassword, m_nLeft, m_nTop, 10, 70, 60, 24);

    SetupButton(m_btnClose, m_nLeft, m_nTop, 227, 8, 20, 18);
    // The last two numbers are four times the button's size, 80 and 72 for 20 by 18, the same
    // ratio as the background's 1024 by 512 for 256 by 128.
    m_btnClose.SetButtonRect(1028, 180, 1116, 180, 1112, 180, 80, 72);
    SetupButton(m_btnRegister, m_nLeft, m_nTop, 147, 97, 57, 22);
    m_btnRegister.SetButtonRect(1024, 0, 1024, 88, 1024, 88, 228, 88);
    m_lblRegister.SetTextID(131);
    Place(m_lblRegister, m_nLeft, m_nTop, 139, 99, 75, 20);
    SetupButton(m_btnLogin, m_nLeft, m_nTop, 52, 97, 57, 22);
    m_btnLogin.SetButtonRect(1024, 0, 1024, 88, 1024, 88, 228, 88);
    m_lblLogin.SetTextID(132);
    Place(m_lblLogin, m_nLeft, m_nTop, 54, 99, 55, 20);

    Place(m_editAccount, m_nLeft, m_nTop, 80, 41, 146, 22);
    Place(m_editPassword, m_nLeft, m_nTop, 80, 70, 146, 22);

    // The limit is set on the shared line, so it holds for the account and the password alike.
    if (CConsoleInput* input = Input()) input->SetInputLimit(kInputLimit, false);
    ClearInputs();
    FocusAccount();
}

// Clicks are handled before anything is drawn, so a focus change shows in the same frame. While
// the error box is open the release is left unread here. MirrorInput has to precede the two Update
// calls, or the boxes would show the previous frame's text.
void CLOGIN::Draw(float alpha) {
    const GUIState& s = GetGUIHost().State();
    if (!GetErrorMsgWnd().IsShow()) OnLButtonUp(s.mouseX, s.mouseY);

    m_Background.SetAlpha(alpha);
    m_Background.DrawAlpha();
    m_lblAccount.DrawText(0);
    m_lblPassword.DrawText(0);
    for (CLogInButton* b : {&m_btnLogin, &m_btnRegister, &m_btnClose}) {
        b->SetAlpha(alpha);
        b->Draw();
    }
    // The captions' boxes are a little wider than their buttons and stand over them: centred, each reads on
    // its own button.
    m_lblLogin.DrawText(1);
    m_lblRegister.DrawText(1);

    MirrorInput();
    m_editAccount.Update(m_nLeft + ScaleX(81.5f), m_nTop + ScaleY(52));
    m_editPassword.Update(m_nLeft + ScaleX(81.5f), m_nTop + ScaleY(84));
}

// Only the focused box follows the line; the other keeps what it was given. With no console input
// the focused text becomes empty. With no focus at all the account box gets it, and copying starts
// on the next frame.
void CLOGIN::MirrorInput() {
    CConsoleInput* input = Input();
    const char* typed = input ? input->GetInputText() : "";
    if (m_editAccount.HasFocus()) {
        m_strAccount = typed;
        m_editAccount.SetTextString(m_strAccount);
    } else if (m_editPassword.HasFocus()) {
        WipeSecret(m_strPassword);
        m_strPassword = typed;
        WipeSecret(m_editPassword.m_strText);
        // One asterisk per byte: a password of "abc" shows as "***".
        m_editPassword.SetTextString(std::string(m_strPassword.size(), '*'));
    } else {
        FocusAccount();
    }
}

void CLOGIN::OnLButtonUp(int32_t x, int32_t y) {
    CMessage& message = GetMouseMessage();
    if (message.m_nType != CMessage::kLeftRelease) return;
    // The release is consumed even when it hits nothing, so one click acts only once.
    message.SetMessage(CMessage::kNone);
    if (m_editAccount.HitTest(x, y)) {
        FocusAccount();
    } else if (m_editPassword.HitTest(x, y)) {
        FocusPassword();
    } else if (m_btnClose.HitTest(x, y)) {
        CGameClient& client = GetGameClient();
        client.SetClientDisconnect(true);
        client.Disconnect();
        GetSessionHost().SetAppState(kAppStateServerSelect);
        m_btnClose.SetNormal();
        ClearInputs();
    } else if (m_btnRegister.HitTest(x, y)) {
        OpenRegisterPage();
    } else if (m_btnLogin.HitTest(x, y)) {
        Login();
        // Login has emptied the texts by now; this puts the cursor back in the account box for
        // another try.
        FocusAccount();
    }
}

void CLOGIN::OnKeyDown() {
    if (!m_pKeys) {
        // Without a keyboard the call is still made, because OnKeys also drives the quick relog.
        OnKeys(false, false, false);
        return;
    }
    OnKeys(m_pKeys->IsPressed(VK_ESCAPE), m_pKeys->IsPressed(VK_TAB), m_pKeys->IsPressed(VK_RETURN));
}

void CLOGIN::OnKeys(bool escape, bool tab, bool enter) {
    // Tried on each call while the flag is set, before Escape is looked at. Escape then drops a
    // Tab or Enter of the same frame.
    if (GetGameClient().IsQuickRelog()) Login();
    if (escape) return;
    // Tab is handled before Enter, so when both arrive in one frame Enter acts on the newly
    // focused box.
    if (tab) {
        if (m_editAccount.HasFocus())
            FocusPassword();
        else
            FocusAccount();
    }
    if (enter) {
        if (m_editAccount.HasFocus()) {
            FocusPassword();
        } else if (m_editPassword.HasFocus()) {
            // Typed and entered within one frame, the password is only in the line's last entry. Every
            // focus change and every attempt wipes that entry, so it is never an earlier password.
            if (m_strPassword.empty())
                if (CConsoleInput* input = Input()) m_strPassword = input->GetLastText();
            // Moving the focus empties the line and the account box's display but not m_strAccount
            // or m_strPassword, which Login reads next.
            FocusAccount();
            Login();
        } else {
            FocusAccount();
        }
    }
}

// The shared line is emptied, so the next MirrorInput also empties m_strAccount: going back to
// this box means typing the account again. m_strPassword is kept.
void CLOGIN::FocusAccount() {
    m_editAccount.SetFocus(true, kAnyText);
    m_editPassword.SetFocus(false, kAnyText);
    m_editAccount.SetTextString("");
    if (CConsoleInput* input = Input()) input->ClearText();
}

// m_strAccount survives the move, since MirrorInput writes only to the focused box; the password
// starts again from an empty line.
void CLOGIN::FocusPassword() {
    m_editPassword.SetFocus(true, kAnyText);
    m_editAccount.SetFocus(false, kAnyText);
    WipeSecret(m_editPassword.m_strText);
    if (CConsoleInput* input = Input()) input->ClearText();
}

void CLOGIN::ClearInputs() {
    // The line has to go too, or the next MirrorInput would copy the old text back into the
    // focused box.
    if (CConsoleInput* input = Input()) input->ClearText();
    m_editAccount.SetTextString("");
    WipeSecret(m_editPassword.m_strText);
    m_strAccount.clear();
    WipeSecret(m_strPassword);
}

void CLOGIN::OpenRegisterPage() {
    GetMouseMessage().SetMessage(CMessage::kNone);
    platform::OpenUrl(m_Settings.registerUrl);
    m_btnRegister.SetNormal();
    GetSessionHost().SetExitFlag();
}

// An existing connection is reused without a pause. The two attempts follow each other directly,
// and after a fresh connect the calling thread sleeps for m_ConnectPause, 500 ms by default.
bool CLOGIN::Connect() {
    CGameClient& client = GetGameClient();
    if (client.IsConnected()) return true;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (client.ConnectToServer()) {
            std::this_thread::sleep_for(m_ConnectPause);
            return true;
        }
    }
    return false;
}

bool CLOGIN::Login() {
    CGameClient& client = GetGameClient();
    CSessionHost& host = GetSessionHost();
    const bool quick = client.IsQuickRelog();
    // A quick relog replaces whatever was typed and then takes the same path as a typed logon.
    if (quick) {
        m_strAccount = client.GetLastAccount();
        WipeSecret(m_strPassword);
        m_strPassword = client.GetLastPassword();
    }
    if (m_strAccount.empty() || m_strPassword.empty()) {
        // Both boxes are emptied even if one was filled, so an account entered without a password
        // must be typed again.
        ClearInputs();
        return true;
    }

    if (!Connect()) {
        // The quick relog flag is left as it is, so OnKeys starts another attempt later.
        GetErrorMsgWnd().ShowResult(kResultNotFoundGS, CErrorMsgWnd::kTypeOK);
        host.SetAppState(kAppStateLogin);
        m_btnLogin.SetNormal();
        ClearInputs();
        return false;
    }
    client.StartKeepAliveOnce();

    std::vector<TAvatar> avatars;
    std::vector<TPrivData> privData;
    avatars.reserve(3);
    privData.reserve(3);
    uint16_t machineID = 0;
    // Starts as a failure, so a call that returns without setting it takes the refusal path.
    uint32_t status = GS_FAILURE;
    const CString account(m_strAccount.c_str());
    CString password(m_strPassword.c_str());
    client.CS_Logon(account, password, machineID, m_Settings.clientBuild, avatars, privData, status);
    WipeCString(password);
    // Kept whatever the answer: a quick relog that failed tries again with them once the box is closed.
    client.SetLastLogon(m_strAccount, m_strPassword);
    // Has to follow SetLastLogon, which reads the strings that are wiped here.
    ClearInputs();

    if (status == GS_SUCCESS) {
        client.SetQuickRelog(false);
        client.SetMachineID(machineID);
        const size_t count = LogonAvatarCount(avatars, privData);
        for (size_t i = 0; i < count; ++i) {
            // Entry i of both lists belongs together, but the avatar is registered under its own
            // index, not under i. A null entity is skipped.
            if (CAvatarEntity* entity = host.NewAccountAvatar(avatars[i], privData[i]))
                client.AddMyAvatar(avatars[i].GetAvatarIndex(), entity);
        }
        client.UpdateWarehouseSlots();
        host.StopAllBgm();
        host.SetAppState(kAppStateAvatarSelect);
        host.ResetBankBalance();
        return true;
    }
    // Only a successful logon ends a quick relog; refused with 9 it waits at server select for the next
    // channel.
    if (quick && status == kResultQuickRelogRefused) {
        client.ReportResult(status);
        client.SetClientDisconnect(true);
        // With the connection closed, the next Login has to connect afresh.
        client.Disconnect();
        host.SetAppState(kAppStateServerSelect);
        return false;
    }
    // This path does not disconnect, so the next attempt can reuse the connection and skip the
    // pause.
    client.ReportResult(status);
    host.SetAppState(kAppStateLogin);
    m_btnLogin.SetNormal();
    ClearInputs();
    return false;
}
