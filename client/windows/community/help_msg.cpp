/*
 * Shows a fixed-size help picture made of two stacked images, with a close button and a draggable
 * title strip. UpdateLayout picks the lower image's height for the screen, then Place sets each
 * part from m_nX and m_nY, so a move changes those two and calls Place again. Open and Close keep
 * m_bShow in step with the main window's menu list.
 */
#include "client/windows/community/help_msg.h"

#include "client/gui/gui_host.h"
#include "client/gui/mouse_message.h"
#include "client/gui/place.h"
#include "client/windows/gui_main_game.h"

namespace {

void ClearMouseMessage() {
    GetMouseMessage().Clear();
}

}  // namespace

void CHelpMsg::Create() {
    m_Upper.SetTexID("helper01.shd");
    m_Lower.SetTexID("helper02.shd");
    m_CloseButton.SetTexID("close.shd");
    m_CloseButton.SetButtonRect(0, 0, 0, 72, 0, 144, 168, 72);
    m_CloseButton.SetOwnerID(WINDOW_HELPMSG);
    m_CloseButton.SetNormal();
    UpdateLayout(true);
}

void CHelpMsg::UpdateLayout(bool reset) {
    if (reset) {
        m_nX = 0;
        m_nY = 0;
    }
    // A screen 600 high gets 512 + 13 = 525 pixels of window, a higher one 512 + 155 = 667. The
    // short form shows the last 13 rows of the same lower picture, from row 142.
    bool shortScreen = GetGUIHost().State().height <= kShortScreen;
    m_nLowerHeight = shortScreen ? 13 : 155;
    m_Upper.SetUVRect(0, 0, kWidth, kUpperHeight);
    if (shortScreen)
        m_Lower.SetUVRect(0, 142, kWidth, 13);
    else
        m_Lower.SetUVRect(0, 0, kWidth, 155);
    Place();
}

void CHelpMsg::Place() {
    PlaceAt(m_Upper, m_nX, m_nY, kWidth, kUpperHeight);
    PlaceAt(m_Lower, m_nX, m_nY + kUpperHeight, kWidth, m_nLowerHeight);
    m_CloseButton.SetRect(static_cast<float>(m_nX + 408), static_cast<float>(m_nY + 2), 42.0f, 18.0f);
    SetDragArea(kWidth, Height(), kDragWidth, kDragHeight);
}

void CHelpMsg::MoveTo(int32_t x, int32_t y) {
    m_nX = x;
    m_nY = y;
    Place();
}

void CHelpMsg::Open() {
    if (m_Main.IsShown(WINDOW_EXIT)) return;
    m_Main.MenuProc().PushMenu(WINDOW_HELPMSG);
    m_bShow = true;
    ClearMouseMessage();
}

bool CHelpMsg::Close(bool /*keep*/) {
    m_Main.MenuProc().RemoveMenu(WINDOW_HELPMSG);
    m_bShow = false;
    ClearMouseMessage();
    return true;
}

bool CHelpMsg::HitTest(int32_t x, int32_t y) {
    return m_bShow && (m_Upper.HitTest(x, y) || m_Lower.HitTest(x, y));
}

void CHelpMsg::OnLButtonUp(int32_t x, int32_t y) {
    if (!m_bShow || !m_CloseButton.HitTest(x, y)) return;
    Close(false);
}

void CHelpMsg::OnDraw() {
    if (!m_bShow) return;
    // The images and the button hold their own rectangles, so a dragged origin reaches them only
    // through Place.
    if (FollowDrag()) Place();
    const GUIState& state = GetGUIHost().State();
    DrawSolidRect(m_nX, m_nY, kWidth, Height(), 0, 0, 0, kBackingAlpha, true);
    m_Upper.Draw();
    m_Lower.Draw();
    m_CloseButton.Update(state.mouseX, state.mouseY);
}
