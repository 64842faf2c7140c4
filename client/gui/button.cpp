/*
 * Draws GUI buttons with immediate-mode OpenGL and keeps their normal, over and pressed states.
 * The base class does the hit test and the state changes; the derived buttons turn a state, a look
 * or an image index into a texture or a part of one. For the buttons that cut their pictures from
 * one texture, the texture must be set before the rectangles, because pixel positions are
 * converted with the texture size known at that moment. A CLogInButton can be drawn from its
 * stored state with Draw or straight from the pointer with Update.
 */
#include "client/gui/button.h"

#include <GL/gl.h>

#include "client/engine/texture.h"
#include "client/engine/texture_bank.h"
#include "client/gui/console_input.h"
#include "client/gui/gui_host.h"

namespace {

// Restores the blend switch and the white colour for the next caller; the blend function and the
// bound texture stay as set here.
void DrawTexturedRect(uint32_t texture, const RectF& r, const UVRect& uv, float alpha) {
    const bool blend = glIsEnabled(GL_BLEND) == GL_TRUE;
    glEnable(GL_TEXTURE_2D);
    BindTexture(texture);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(1.0f, 1.0f, 1.0f, alpha);
    glBegin(GL_TRIANGLE_STRIP);
    glTexCoord2f(uv[0], uv[1]);
    glVertex2f(r.left, r.top);
    glTexCoord2f(uv[0], uv[3]);
    glVertex2f(r.left, r.bottom);
    glTexCoord2f(uv[2], uv[1]);
    glVertex2f(r.right, r.top);
    glTexCoord2f(uv[2], uv[3]);
    glVertex2f(r.right, r.bottom);
    glEnd();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    if (!blend) glDisable(GL_BLEND);
}

}  // namespace

// Accepts a texture of the game bank with exactly one frame. On false the three outputs are
// untouched, so callers can keep their old picture.
bool FindSingleFrameTexture(const std::string& name, uint32_t& texID, int32_t& width, int32_t& height) {
    CTextureBank* bank = GetGUIHost().GameTextureBank();
    CTexture* texture = bank ? bank->Find(name) : nullptr;
    if (!texture || texture->GetFrameCount() != 1) return false;
    texID = texture->GetTexID(0);
    width = texture->GetWidth();
    height = texture->GetHeight();
    return true;
}

// Edges are cut to whole pixels, and right and bottom are exclusive: with left 10 and right 30, x
// hits from 10 to 29. Buttons side by side thus share no pixel.
bool CButton::HitTest(int32_t x, int32_t y) {
    const int32_t l = static_cast<int32_t>(m_Rect.left), t = static_cast<int32_t>(m_Rect.top);
    const int32_t r = static_cast<int32_t>(m_Rect.right), b = static_cast<int32_t>(m_Rect.bottom);
    return x >= l && x < r && y >= t && y < b;
}

bool CButton::CheckOver(int32_t x, int32_t y) {
    const bool over = CButton::HitTest(x, y);
    m_bFocus = over ? 1 : 0;
    return over;
}

// The one state change that clears m_nClicked. SetOver leaves it alone, so a click stays recorded
// while the pointer rests on the button.
int32_t CButton::SetNormal() {
    m_nState = 0;
    m_nFrame = 0;
    m_nClicked = 0;
    return 0;
}

int32_t CButton::SetOver() {
    m_nState = 1;
    m_nFrame = 1;
    return 1;
}

int32_t CButton::SetClick() {
    m_nState = 2;
    m_nFrame = 2;
    m_nClicked = 1;
    return 2;
}

// Modes 100 and 101 turn number-only input on and off; another mode leaves it as it is. Losing the
// focus does not touch the input either.
void CButton::SetFocus(bool on, int32_t mode) {
    m_bFocus = on ? 1 : 0;
    if (!on) return;
    CConsoleInput* input = GetGUIHost().GetConsoleInput();
    if (!input) return;
    if (mode == 100) input->SetNumberOnly(true);
    if (mode == 101) input->SetNumberOnly(false);
}

void CGUIButton::Draw() {
    // States 0 to 2 choose the frame themselves; in another state the frame set earlier is drawn.
    if (m_nState >= 0 && m_nState <= 2) m_nFrame = m_nState;
    // Frames past the fifth were never filled; draw the first instead of reading past the slots.
    const uint32_t texture =
        m_nFrame >= 0 && m_nFrame <= 4 ? m_TexID[static_cast<size_t>(m_nFrame)] : m_TexID[0];
    glEnable(GL_TEXTURE_2D);
    BindTexture(texture);
    glDisable(GL_BLEND);
    glColor4f(1.0f, 1.0f, 1.0f, m_fAlpha);
    glBegin(GL_TRIANGLE_STRIP);
    // The top edge takes v = 1, so the picture is mapped the other way up from DrawTexturedRect
    // with its top v first.
    glTexCoord2f(0.0f, 1.0f);
    glVertex2f(m_Rect.left, m_Rect.top);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(m_Rect.left, m_Rect.bottom);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2f(m_Rect.right, m_Rect.top);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2f(m_Rect.right, m_Rect.bottom);
    glEnd();
    // Blending is on after this call, whatever it was before.
    glEnable(GL_BLEND);
}

// Takes the last frame of a front-end texture, whereas SetTexID looks in the game bank and wants a
// single frame. If nothing is found, name and picture stay as they were.
void CLogInButton::SetTexture(const std::string& name) {
    CTextureBank* bank = GetGUIHost().FrontEndTextureBank();
    CTexture* texture = bank ? bank->Find(name) : nullptr;
    if (!texture || texture->GetFrameCount() < 1) return;
    m_strTexName = name;
    m_nTexture = texture->GetTexID(texture->GetFrameCount() - 1);
    m_nButtonTexWidth = texture->GetWidth();
    m_nButtonTexHeight = texture->GetHeight();
}

bool CLogInButton::SetTexID(const std::string& name) {
    uint32_t id = 0;
    int32_t w = 0, h = 0;
    // With no picture yet, the name is kept even if the lookup fails, and OnDraw then knows to
    // show nothing. A button that has a picture keeps both its picture and its name on failure.
    if (!m_nTexture) m_strTexName = name;
    if (!FindSingleFrameTexture(name, id, w, h)) return false;
    m_strTexName = name;
    m_nTexture = id;
    m_nButtonTexWidth = w;
    m_nButtonTexHeight = h;
    return true;
}

UVRect CLogInButton::RectUV(int32_t x, int32_t y, int32_t w, int32_t h) const {
    return CGUIWindow::PixelRectToUV(x, y, w, h, m_nButtonTexWidth, m_nButtonTexHeight);
}

// Returns the right edge, where the next picture of a row can begin: x 100 and width 60 give 160.
int32_t CLogInButton::SetNormalRect(int32_t x, int32_t y, int32_t w, int32_t h) {
    m_UV[0] = RectUV(x, y, w, h);
    return x + w;
}

// The slots in m_UV are ordered normal, pressed, over, fourth, while the states count over as 1
// and pressed as 2. OnDraw and Draw translate between the two orders.
int32_t CLogInButton::SetClickRect(int32_t x, int32_t y, int32_t w, int32_t h) {
    m_UV[1] = RectUV(x, y, w, h);
    return x + w;
}

void CLogInButton::SetOverRect(int32_t x, int32_t y, int32_t w, int32_t h) {
    m_UV[2] = RectUV(x, y, w, h);
}

void CLogInButton::SetFourthRect(int32_t x, int32_t y, int32_t w, int32_t h) {
    m_UV[3] = RectUV(x, y, w, h);
}

int32_t CLogInButton::SetButtonRect(int32_t normalX, int32_t normalY, int32_t overX, int32_t overY,
                                    int32_t pressedX, int32_t pressedY, int32_t w, int32_t h) {
    SetNormalRect(normalX, normalY, w, h);
    SetOverRect(overX, overY, w, h);
    return SetClickRect(pressedX, pressedY, w, h);
}

int32_t CLogInButton::SetButtonRect4(int32_t normalX, int32_t normalY, int32_t overX, int32_t overY,
                                     int32_t pressedX, int32_t pressedY, int32_t fourthX, int32_t fourthY,
                                     int32_t w, int32_t h) {
    SetFourthRect(fourthX, fourthY, w, h);
    return SetButtonRect(normalX, normalY, overX, overY, pressedX, pressedY, w, h);
}

// An unknown look draws nothing and leaves m_nLastLook unchanged.
void CLogInButton::OnDraw(int32_t look) {
    size_t uv = 0;
    switch (look) {
        case kPressed:
            uv = 1;
            break;
        case kOver:
            uv = 2;
            break;
        case kNormal:
            uv = 0;
            break;
        case kFourth:
            uv = 3;
            break;
        default:
            return;
    }
    m_nLastLook = look;
    // A picture named but not loaded shows nothing, as for the other windows.
    if (m_nTexture == 0 && !m_strTexName.empty()) return;
    DrawTexturedRect(m_nTexture, m_Rect, m_UV[uv], m_fAlpha);
}

// Owner -1 reacts under any window. With another owner the pointer must also be over that window,
// so a button covered by a different one keeps its normal look.
int32_t CLogInButton::LookFor(int32_t x, int32_t y) {
    const GUIState& s = GetGUIHost().State();
    if (HitTest(x, y) && (m_nOwnerID == -1 || m_nOwnerID == s.hoverWindowID))
        return s.leftButtonDown ? kPressed : kOver;
    return kNormal;
}

// Goes by the pointer alone and leaves m_nState as it is, so a later Draw may show another look.
void CLogInButton::Update(int32_t x, int32_t y) {
    OnDraw(LookFor(x, y));
}

void CLogInButton::Draw() {
    static constexpr int32_t kLookOfState[4] = {kNormal, kOver, kPressed, kFourth};
    if (m_nState < 0 || m_nState > 3) return;
    m_nFrame = m_nState;
    OnDraw(kLookOfState[m_nState]);
}

// Tests the position, not the mouse button, and shows the pressed look at once without changing
// the state.
bool CLogInButton::CheckClick(int32_t x, int32_t y) {
    if (!HitTest(x, y)) return false;
    OnDraw(kPressed);
    return true;
}

// Draws with the state from before the call and sets the new one afterwards, so the normal look
// appears with the next Draw. DrawOver and DrawClick work in the same order.
void CLogInButton::DrawNormal() {
    Draw();
    SetNormal();
}

void CLogInButton::DrawOver() {
    Draw();
    SetOver();
}

void CLogInButton::DrawClick() {
    Draw();
    SetClick();
}

bool CImageButton::SetTexID(const std::string& name) {
    uint32_t id = 0;
    int32_t w = 0, h = 0;
    if (!m_nTexture) m_strTexName = name;
    if (!FindSingleFrameTexture(name, id, w, h)) return false;
    m_strTexName = name;
    m_nTexture = id;
    m_nImageTexWidth = w;
    m_nImageTexHeight = h;
    return true;
}

// The button takes the size of the picture set last. The highest index set becomes the end of the
// animation, which also steps through lower indices that were not set.
void CImageButton::SetImageRect(int32_t index, int32_t x, int32_t y, int32_t w, int32_t h) {
    if (index < 0 || index >= kMaxImages) return;
    SetSize(w, h);
    const auto uv = CGUIWindow::PixelRectToUV(x, y, w, h, m_nImageTexWidth, m_nImageTexHeight);
    const size_t i = static_cast<size_t>(index);
    m_fL[i] = uv[0];
    m_fT[i] = uv[1];
    m_fR[i] = uv[2];
    m_fB[i] = uv[3];
    if (index > m_nMaxIndex) m_nMaxIndex = static_cast<int16_t>(index);
}

void CImageButton::DrawImage(int32_t i) {
    if (i < 0 || i >= kMaxImages) return;
    const size_t k = static_cast<size_t>(i);
    m_nLastDrawn = i;
    DrawTexturedRect(m_nTexture, m_Rect, UVRect{m_fL[k], m_fT[k], m_fR[k], m_fB[k]}, m_fAlpha);
}

void CImageButton::Draw() {
    m_nFrame = m_nImage;
    DrawImage(m_nImage);
}

void CImageButton::DrawAnimate() {
    DrawImage(AdvanceAnimation());
}

// Returns the image to show now and moves on afterwards. It counts calls, not time: with a delay
// of 5 the counter passes it on the sixth call, so each image is shown six times. With m_nMaxIndex
// 2 the order is 0, 1, 2, 0.
int32_t CImageButton::AdvanceAnimation() {
    const int32_t image = m_nAnimImage;
    m_fCounter += 1.0f;
    if (m_fCounter > m_fDelay) {
        m_nAnimImage = static_cast<int16_t>(m_nAnimImage >= m_nMaxIndex ? 0 : m_nAnimImage + 1);
        m_fCounter = 0.0f;
    }
    return image;
}
