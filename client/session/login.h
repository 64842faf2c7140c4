#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "client/gui/button.h"
#include "client/gui/edit_box.h"
#include "client/gui/gui_window.h"
#include "client/gui/static_text.h"
#include "client/session/session_settings.h"
#include "netlib/gs_result.h"

class CKeyState;

/// The login screen: an account box, a password box, the login, registration and close buttons. The
/// logon connects to the channel server selection chose, keeps the connection alive, sends the account
/// and password and, on success, makes the account's avatars and moves on to avatar selection. A quick
/// relog logs on with the account and password of the last successful logon without any typing.
/// The password is held only as long as the logon needs it and never reaches a log.
class CLOGIN {
public:
    static constexpr int32_t kInputLimit = 32;
    static constexpr int32_t kBoxLength = 100;

    CLOGIN();
    virtual ~CLOGIN();
    CLOGIN(const CLOGIN&) = delete;
    CLOGIN& operator=(const CLOGIN&) = delete;

    virtual void Create();
    /// Clicks (while the error box is closed), drawing with the fade value, and the focused box's text.
    virtual void Draw(float alpha);
    /// The keys of this frame; called only while the error box is closed.
    virtual void OnKeyDown();
    /// The keys' part of a frame, from the keys pressed since the previous one.
    void OnKeys(bool escape, bool tab, bool enter);
    virtual bool OnSomething(int32_t, int32_t) { return true; }

    void OnLButtonUp(int32_t x, int32_t y);
    /// The logon: true when it reached avatar selection or a box was empty, false otherwise.
    bool Login();
    void OpenRegisterPage();
    void ClearInputs();
    void FocusAccount();
    void FocusPassword();

    /// The keyboard the frame polls; the application hands in its own.
    void SetKeyState(const CKeyState* keys) { m_pKeys = keys; }

    SessionSettings m_Settings = ReadSessionSettings();
    /// The pause after a fresh connect before the logon is sent.
    std::chrono::milliseconds m_ConnectPause{500};

    CGUIWindow m_Background;
    int32_t m_nLeft = 0;
    int32_t m_nTop = 0;
    std::string m_strAccount;
    std::string m_strPassword;
    GUIEditBox m_editAccount{kBoxLength};
    GUIEditBox m_editPassword{kBoxLength};
    CLogInButton m_btnLogin;
    CLogInButton m_btnClose;
    CLogInButton m_btnRegister;
    CStaticText m_lblAccount;
    CStaticText m_lblPassword;
    CStaticText m_lblLogin;
    CStaticText m_lblRegister;

private:
    /// Connects when there is no connection (two attempts); false when both failed.
    bool Connect();
    void MirrorInput();

    const CKeyState* m_pKeys = nullptr;
};

/// Overwrites the bytes of a secret before it is released.
void WipeSecret(std::string& secret);
