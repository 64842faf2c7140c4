/*
 * Works out held, pressed and released keys by comparing successive polls, and buffers key
 * messages in two tables: OnKeyDown collects into one and NextFrame publishes it. Poll and
 * NextFrame do not call each other, so the caller runs both.
 */
#include "client/base/key_state.h"

#include "platform/sdl_messages.h"

namespace {

bool HighBit(int key) {
    return (platform::GetAsyncKeyState(key) & 0x8000) != 0;
}

}  // namespace

void CKeyState::Reset() {
    for (Table* t :
         {&m_bKeyDown, &m_bKeyPrev, &m_bKeyUp, &m_bKeyPush, &m_bKeyMsg, &m_bKeyMsgNext, &m_bKeyFlag})
        t->fill(0);
}

void CKeyState::ClearMessages() {
    m_bKeyMsg.fill(0);
    m_bKeyMsgNext.fill(0);
    m_bKeyFlag.fill(0);
}

void CKeyState::OnKeyDown(int key) {
    Set(m_bKeyMsgNext, key, 1);
    for (int code = 0; code < 256; ++code)
        if (HighBit(code)) m_bKeyMsgNext[static_cast<std::size_t>(code)] = 1;
}

void CKeyState::Poll() {
    for (std::size_t code = 0; code < 256; ++code) {
        const uint8_t now = HighBit(static_cast<int>(code)) ? 1 : 0;
        m_bKeyDown[code] = now;
        // An edge lasts one poll: readings 0, 1, 1, 0 give pressed, neither, released.
        if (m_bKeyPrev[code] == 1 && now == 0) {
            m_bKeyUp[code] = 1;
            m_bKeyPush[code] = 0;
        } else {
            m_bKeyUp[code] = 0;
            m_bKeyPush[code] = (m_bKeyPrev[code] == 0 && now == 1) ? 1 : 0;
        }
    }
    // Edges compare with this copy, so a SetDown between polls creates none.
    m_bKeyPrev = m_bKeyDown;
}

void CKeyState::NextFrame() {
    m_bKeyMsg = m_bKeyMsgNext;
    m_bKeyMsgNext.fill(0);
}

bool IsAltDown() {
    return HighBit(VK_MENU);
}
bool IsAsyncKeyDown(int key) {
    return HighBit(key);
}
bool IsLCtrlDown() {
    return HighBit(VK_LCONTROL);
}
