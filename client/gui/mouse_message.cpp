/*
 * Records mouse button events and passes presses on to the world and the chat box through a host
 * interface. A press marks its button down and leaves a click pending until a consumer clears it.
 * Without a host the record still works, but nothing is passed on.
 */
#include "client/gui/mouse_message.h"

#include "client/base/avatar_states.h"
#include "client/base/single_object.h"

namespace {

constexpr int32_t kServerSelectState = 2;

}  // namespace

CMessage& GetMouseMessage() {
    return CSingleObject<CMessage>::Get();
}

void CMessage::SetMessage(int32_t type, int32_t x, int32_t y, bool clearLeft, bool clearRight) {
    m_nType = type;
    switch (type) {
        case kLeftRelease:
            // The pending click stays set, so a press and release that both arrive before the
            // click is handled still count.
            m_bLDown = m_bLHeld = 0;
            break;
        case kRightRelease:
            m_bRDown = m_bRHeld = 0;
            break;
        case kLeftPress:
            m_bLDown = m_bLHeld = m_bLClick = 1;
            if (x >= 0) m_LDownX = x;
            if (y >= 0) m_LDownY = y;
            break;
        case kRightPress:
            m_bRDown = m_bRHeld = m_bRClick = 1;
            if (x >= 0) m_RDownX = x;
            if (y >= 0) m_RDownY = y;
            break;
        case kNone:
            if (clearLeft) m_bLClick = 0;
            if (clearRight) m_bRClick = 0;
            break;
        // Other types, such as a drag or a double click, only change the stored type.
        default:
            break;
    }
}

void CMessage::OnLButtonDown(int32_t x, int32_t y) {
    SetMessage(kLeftPress, x, y);
    if (!m_pHost) return;
    const int32_t state = m_pHost->AvatarState();
    // Appearing keeps the flag as it was; a dead avatar never starts a world press.
    if (state != avatar_state::kDeath && state != avatar_state::kAppear) m_pHost->SetWorldPress(false);
}

void CMessage::OnRButtonDown(int32_t x, int32_t y) {
    SetMessage(kRightPress, x, y);
    if (!m_pHost) return;
    const int32_t state = m_pHost->AvatarState();
    if (state != avatar_state::kDeath && state != avatar_state::kAppear) m_pHost->SetWorldPress(true);
}

void CMessage::CheckChatFocus(int32_t appState) {
    if (appState == kServerSelectState || !m_pHost) return;
    if (!m_pHost->IsMouseOverChatBox()) m_pHost->SetChatInputOff();
}

void CMessage::Reset() {
    // A fresh record has a null host, so the installed one is saved across the assignment.
    IMouseMessageHost* host = m_pHost;
    *this = CMessage();
    m_pHost = host;
}
