/*
 * Turns window messages into the client's input state. Each message enters through StaticWndProc
 * and goes to the console input first; WindowProc then updates the focus, the key state, the
 * camera distance or the one shared mouse record, depending on the game state. What it does not
 * return from early ends in the local DefWindowProc, which reacts only to a close by posting
 * WM_CLOSE, and that comes back here to end the program.
 */
#include <cmath>
#include <cstdlib>

#include "client/app/corvane.h"
#include "client/app/simple_engine.h"
#include "client/gui/mouse_message.h"
#include "client/session/error_msg_wnd.h"
#include "client/world/game_data.h"
#include "client/world/map_tile_prop.h"
#include "client/world/picking.h"
#include "platform/sdl_messages.h"

namespace {

// WindowProc answers a listed command with 0 at once. SC_CLOSE (0xF060 in the Windows API) is not
// on the list, so a close still reaches DefWindowProc.
bool IsSwallowedSysCommand(WPARAM command) {
    switch (command) {
        case 0xF000:
        case 0xF00F:
        case 0xF010:
        case 0xF020:
        case 0xF030:
        case 0xF040:
        case 0xF050:
        case 0xF070:
        case 0xF080:
        case 0xF090:
        case 0xF100:
        case 0xF110:
        case 0xF120:
        case 0xF130:
        case 0xF140:
        case 0xF150:
        case 0xF160:
        case 0xF170:
        case 0xF180:
            return true;
        default:
            return false;
    }
}

constexpr WPARAM kAltF4 = VK_F1 + 3;

// Of the default processing only the close matters to this window: Alt+F4 is the system menu's close, and
// that close (the frame's close button too) becomes WM_CLOSE, which ends the program in whatever state it
// is, a modal box open or not, as a player who closes a window expects.
LRESULT DefWindowProc(uint32_t message, WPARAM wParam, LPARAM) {
    // The low four bits of a WM_SYSCOMMAND code belong to the system and are masked off before the
    // comparison: 0xF063 & 0xFFF0 gives 0xF060.
    if ((message == WM_SYSKEYDOWN && wParam == kAltF4) ||
        (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE))
        platform::PostMessage(WM_CLOSE, 0, 0);
    return 0;
}

}  // namespace

// The held flag is set by a left press in play and cleared by the button's release. This clears it
// without waiting for a release message; the key latches are members of CCorvane and stay as they
// are.
void ResetWindowProcLatches() {
    g_bLButtonHeld = 0;
}

LRESULT StaticWndProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
    return GetApp().WindowProc(message, wParam, lParam);
}

LRESULT CCorvane::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
    if (m_pConsoleInput) m_pConsoleInput->OnMessage(message, wParam, lParam);
    CMessage& record = GetMouseMessage();
    const bool boxShown = GetErrorMsgWnd().IsShow();
    const int x = GET_X_LPARAM(lParam);
    const int y = GET_Y_LPARAM(lParam);
    const int state = m_nAppState;
    // Server selection is not part of the front end here: it has its own branch below, which takes
    // a left press even while the message box is shown.
    const bool frontEnd = state == GAME_LOGIN_STATE || state == GAME_AVATAR_SELECT_STATE;

    switch (message) {
        case WM_CREATE:
            return 0;
        case WM_DESTROY:
        case WM_CLOSE:
            platform::PostQuitMessage(0);
            break;
        case WM_SIZE:
            Resize();
            break;
        case WM_SETFOCUS:
            m_bFocus = 1;
            break;
        case WM_KILLFOCUS:
            m_bFocus = 0;
            break;
        case WM_KEYDOWN:
            m_bKeyDownSeen = 1;
            break;
        case WM_KEYUP:
            // A key is reported at its release, not at its press, so auto-repeat does not report
            // it again and again. A release with no press seen before it, such as one begun in
            // another window, is ignored.
            if (m_bKeyDownSeen == 1) {
                m_KeyState.OnKeyDown(static_cast<int>(wParam));
                if (state == GAME_PLAY_STATE) m_KeyState.SetFlag(static_cast<int>(wParam));
                m_bKeyDownSeen = 0;
            }
            break;
        case WM_SYSKEYDOWN:
            m_bSysKeyDownSeen = 1;
            break;
        case WM_SYSKEYUP:
            if (m_bSysKeyDownSeen == 1) {
                m_KeyState.OnKeyDown(static_cast<int>(wParam));
                if (state == GAME_PLAY_STATE) m_KeyState.SetFlag(static_cast<int>(wParam));
                m_bSysKeyDownSeen = 0;
            }
            return DefWindowProc(message, 0, lParam);
        case WM_SYSCOMMAND:
            if (IsSwallowedSysCommand(wParam)) return 0;
            break;
        case WM_TIMER:
            return 0;
        case WM_MOUSEMOVE:
            // A press stays pending through a jitter of less than 3 pixels.
            if (record.m_nType == CMessage::kLeftPress && std::abs(x - m_nMouseX) < 3 &&
                std::abs(y - m_nMouseY) < 3)
                break;
            // The jitter test above leaves the stored position alone, so small moves add up: with
            // 100 stored, 101 and 102 keep the press and 103 drops it. A move that gets here
            // clears the record whatever it holds, a release or a right press too.
            m_nMouseX = x;
            m_nMouseY = y;
            record.m_nType = CMessage::kNone;
            break;
        case WM_LBUTTONDOWN:
            record.CheckChatFocus(state);
            if (state == GAME_PLAY_STATE) {
                m_nMouseX = x;
                m_nMouseY = y;
                g_bLButtonHeld = 1;
                record.OnLButtonDown(x, y);
            } else if (frontEnd) {
                if (!boxShown) record.SetMessage(CMessage::kLeftPress, m_nMouseX, m_nMouseY);
            } else if (state == GAME_SERVER_SELECT_STATE) {
                record.SetMessage(CMessage::kLeftPress, m_nMouseX, m_nMouseY);
            }
            break;
        case WM_LBUTTONUP:
            g_bLButtonHeld = 0;
            m_nMouseX = x;
            m_nMouseY = y;
            record.SetMessage(CMessage::kLeftRelease, x, y);
            // In the front end a press under a shown box was not recorded at button down. It is
            // recorded now, after the release, so the box gets its click as the button comes up.
            if (frontEnd && boxShown) record.SetMessage(CMessage::kLeftPress, x, y);
            break;
        case WM_LBUTTONDBLCLK:
            // The second press of a double click arrives as this message in place of
            // WM_LBUTTONDOWN, so in play it must also do the work of a press, the held flag
            // included.
            record.SetMessage(CMessage::kDoubleClick, x, y);
            record.CheckChatFocus(state);
            if (state == GAME_PLAY_STATE) {
                m_nMouseX = x;
                m_nMouseY = y;
                g_bLButtonHeld = 1;
                record.OnLButtonDown(x, y);
            }
            break;
        case WM_RBUTTONDOWN:
            record.CheckChatFocus(state);
            if (state == GAME_PLAY_STATE) {
                record.OnRButtonDown(m_nMouseX, m_nMouseY);
                record.SetMessage(CMessage::kRightPress, x, y);
            } else if (frontEnd) {
                record.SetMessage(CMessage::kRightPress, x, y);
            }
            break;
        case WM_RBUTTONUP:
            record.SetMessage(CMessage::kRightRelease, x, y);
            break;
        case WM_RBUTTONDBLCLK:
            record.CheckChatFocus(state);
            if (state == GAME_PLAY_STATE) record.SetMessage(CMessage::kRightPress, x, y);
            break;
        case WM_MOUSEWHEEL: {
            if (state != GAME_PLAY_STATE) break;
            CMapTileProp* map = GetGameData().GetMapTileProp();
            if (!map) return 0;
            // One step of 40 per message, however far the wheel turned.
            const bool down = GET_WHEEL_DELTA_WPARAM(wParam) < 0;
            CSimpleEngine& engine = GameScreen();
            float d = down ? engine.m_fCameraDist - 40.0f : engine.m_fCameraDist + 40.0f;
            // The distance is held between 680 and 1400: from 1380 a step forward gives 1420 and
            // is cut to 1400, from 700 a step back gives 660 and is raised to 680.
            if (d >= 1400.0f)
                d = 1400.0f;
            else if (d <= 680.0f)
                d = 680.0f;
            engine.SetCameraDistance(d, !down);
            break;
        }
        default:
            break;
    }
    return DefWindowProc(message, wParam, lParam);
}
