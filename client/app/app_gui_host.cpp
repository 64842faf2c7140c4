/*
 * Gives the GUI its view of the application and carries its requests back. State() copies size,
 * scale, input and application state into one snapshot, while the other methods act at once on the
 * mouse record, the windows or the session. The mouse message host answers the questions that come
 * up when a click is routed: the avatar's state, presses on the world and whether the chat box
 * lies under the mouse. The texture banks stay with their owners and are only lent out.
 */
#include "client/app/app_gui_host.h"

#include "client/app/corvane.h"
#include "client/app/simple_engine.h"
#include "client/gui/console_input.h"
#include "client/gui/mouse_message.h"
#include "client/gui/quest_dlg_box.h"
#include "client/session/game_client.h"
#include "client/session/sel_server.h"
#include "client/session/session_host.h"
#include "client/session/window_families.h"
#include "client/windows/gui_main_game.h"
#include "client/world/avatar_entity.h"
#include "client/world/game_data.h"
#include "platform/sdl_messages.h"

const GUIState& CAppGUIHost::State() {
    CCorvane& app = GetApp();
    // One member is refilled on every call and returned by reference, so a reference kept from an
    // earlier call shows the new values too. Copy a field to compare it with a later state.
    GUIState& s = m_State;
    s.width = app.m_nWidth;
    s.height = app.m_nHeight;
    s.scaleX = app.m_fScaleX;
    s.scaleY = app.m_fScaleY;
    s.mouseX = app.m_nMouseX;
    s.mouseY = app.m_nMouseY;
    // The top bit says the button is down now; the low bit doesn't count. 0x8001 gives true,
    // 0x0001 false.
    s.leftButtonDown = (platform::GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0;
    s.escape = app.m_KeyState.IsKeyMessage(VK_ESCAPE);
    const CMessage& record = GetMouseMessage();
    s.mouseMessage = record.m_nType;
    s.hoverWindowID = record.m_nHoverWindow;
    s.appState = app.m_nAppState;
    s.interfaceHidden = app.m_bHideInterface != 0;
    s.timestamp = app.m_bCITimestamp != 0;
    const CSELSERVER* server = app.GetSelServer();
    // The channel in use: the screen keeps the last one chosen, also once the connection is closed again.
    s.serverName =
        server && GetGameClient().IsConnected() ? static_cast<const char*>(server->m_strChannelName) : "";
    return s;
}

// Changes only the type in the shared mouse record; the hover window stays. A snapshot taken
// earlier keeps the old type until State() runs again.
void CAppGUIHost::SetMouseMessage(int32_t type) {
    GetMouseMessage().m_nType = type;
}

void CAppGUIHost::SetInterfaceHidden(bool hidden) {
    GetApp().m_bHideInterface = hidden ? 1 : 0;
}

// The application keeps ownership; the pointer is null while there is no console input.
CConsoleInput* CAppGUIHost::GetConsoleInput() {
    return GetApp().m_pConsoleInput.get();
}

// The party and the session are cleared away before the world switch is flagged, so whatever acts
// on the flag finds them already gone.
void CAppGUIHost::LeaveWorldAfterDisconnect() {
    GetWindowFamilies().Party().ClearParty();
    GetGameClient().DeleteClientSession();
    GetApp().m_nWorldSwitch = 1;
}

TextSize CAppGUIHost::MeasureText(std::string_view text) {
    TextSize size;
    // This is the padded extent, while TextWidth below measures without padding; the two shouldn't
    // be mixed in one layout.
    GetDrawText().GetPaddedTextExtent(text, size);
    return size;
}

int32_t CAppGUIHost::LineHeight() {
    return static_cast<int32_t>(GetDrawText().GetLineHeight());
}

int32_t CAppGUIHost::TextWidth(std::string_view text) {
    TextSize size;
    GetDrawText().GetTextExtent(text, size);
    return size.cx;
}

// The question box's barter purposes go to the barter window's family.
void CAppGUIHost::ResponseBarter(bool accept) {
    GetWindowFamilies().Barter().ResponseBarter(accept);
}

void CAppGUIHost::CancelBarter() {
    GetWindowFamilies().Barter().CancelBarter();
}

// Only the guild invitation passes accept on. For the other purposes the call itself counts as
// consent, so it must be made only after a yes. Unknown purposes do nothing.
void CAppGUIHost::AnswerGuildQuestion(int32_t purpose, bool accept) {
    CWindowFamilies& w = GetWindowFamilies();
    switch (purpose) {
        case CQuestDlgBox::kGuildLeave:
            w.Guild().RequestLeave();
            break;
        case CQuestDlgBox::kGuildNotice:
            w.Guild().RequestNotice();
            break;
        case CQuestDlgBox::kGuildInvite:
            w.Guild().AnswerInvite(accept);
            break;
        case CQuestDlgBox::kGuildRemoval:
            w.Guild().RequestMemberPurge();
            break;
        case CQuestDlgBox::kFriendDelete:
            w.FriendList().RequestDelete();
            break;
        default:
            break;
    }
}

void CAppGUIHost::PushMenu(int32_t windowID) {
    CCorvane& app = GetApp();
    app.GameWindows().MenuProc().PushMenu(windowID);
}

void CAppGUIHost::PopMenu(int32_t windowID) {
    CCorvane& app = GetApp();
    // Removes the entry of the window named, wherever it stands, not simply the last one pushed.
    app.GameWindows().MenuProc().RemoveMenu(windowID);
}

bool CAppGUIHost::IsWindowShown(int32_t windowID) {
    CCorvane& app = GetApp();
    return app.GameWindows().IsShown(windowID);
}

bool CAppGUIHost::RouteEnteredLine(const std::string& line) {
    // Lines typed on the front-end screens (a password among them) never reach the game's windows.
    CCorvane& app = GetApp();
    // Relies on the numeric order of the states: every front-end state must lie below
    // GAME_PLAY_STATE.
    if (app.m_nAppState < GAME_PLAY_STATE) return false;
    return app.GameWindows().RouteEnteredLine(line);
}

int32_t CAppMouseMessageHost::AvatarState() {
    CAvatarEntity* me = GetGameClient().GetMyAvatarEntity();
    // Without an own avatar the state is 0, so callers need no null test.
    return me ? me->GetConceptState().m_nState : 0;
}

// Left and right presses have separate flags on the game screen. They are only set here, never
// cleared.
void CAppMouseMessageHost::SetWorldPress(bool right) {
    CCorvane& app = GetApp();
    CSimpleEngine& screen = app.GameScreen();
    (right ? screen.m_bWorldRPress : screen.m_bWorldLPress) = 1;
}

bool CAppMouseMessageHost::IsMouseOverChatBox() {
    CCorvane& app = GetApp();
    // A hidden chat box must not cover the world, so its area is tested only while it is shown.
    if (!app.GameWindows().IsShown(WINDOW_CHATBOX)) return false;
    const GUIState& s = GetGUIHost().State();
    return app.GameWindows().Window(WINDOW_CHATBOX).HitTest(s.mouseX, s.mouseY);
}

void CAppMouseMessageHost::SetChatInputOff() {
    CCorvane& app = GetApp();
    app.GameWindows().ChatActions().SetChatInput(false);
}

CTextureBank* CAppGUIHost::FrontEndTextureBank() {
    // The avatar screen's pictures reach its windows while the screen exists.
    CCorvane& app = GetApp();
    // The bank is reached through the avatar screen, so ask again rather than keep the pointer; it
    // is null without that screen.
    return app.m_pAvtSelect ? &app.m_pAvtSelect->GetTextureBank() : nullptr;
}

CTextureBank* CAppGUIHost::GameTextureBank() {
    // The interface pictures of every screen and window: the server selection and login show before any
    // other bank exists, the in-game windows after the avatar screen's is gone.
    return &GetGameData().GetTextureBank();
}

void CAppGUIHost::EndOnDrawError() {
    // Ended after the frame, with a code that says it was no ordinary end.
    CCorvane& app = GetApp();
    // The code is stored before the exit flag, so it is in place when the end is acted on.
    app.m_nExitCode = kExitSceneFault;
    app.SetExitFlag();
}
