/*
 * Picks and draws the textured mouse cursor. A caller sets a type, which restarts a short timer;
 * drawing falls back to the base type when that timer runs out, advances the clocks and turns the
 * type into an icon, a frame and a texture. A caller that wants a type to stay must therefore keep
 * setting it.
 */
#include "client/gui/mouse_cursor.h"

#include <GL/gl.h>

#include <algorithm>

#include "client/engine/frame.h"
#include "client/engine/texture.h"
#include "client/engine/texture_bank.h"
#include "client/gui/gui_host.h"

namespace {

constexpr int32_t kCursorServerSelectState = 2;

// Which of the five pictures a type draws.
int32_t IconOf(int32_t type) {
    // The results index kIconNames and m_pIcons, so the order of all three must agree.
    switch (type) {
        case CMouse::kBase:
        case CMouse::kBaseAnimated:
            return 0;
        case CMouse::kCatch:
            return 1;
        case CMouse::kAttack:
            return 2;
        case CMouse::kAttackAvatar:
        case CMouse::kAttackAvatar2:
            return 3;
        case CMouse::kNoMove:
            return 4;
        default:
            return -1;
    }
}

}  // namespace

void CMouse::LoadIcons() {
    CTextureBank* bank = GetGUIHost().GameTextureBank();
    // Without a bank the pointers become null, and CurrentPicture then yields no texture.
    for (std::size_t i = 0; i < kIconNames.size(); ++i)
        m_pIcons[i] = bank ? bank->Find(kIconNames[i]) : nullptr;
}

void CMouse::SetCursorType(int32_t type) {
    m_nCursorType = type;
    m_fTypeTime = 0.0f;
}

CMouse::Picture CMouse::CurrentPicture() const {
    Picture p;
    p.icon = IconOf(m_nCursorType);
    if (p.icon < 0) return p;
    const CTexture* texture = m_pIcons[static_cast<std::size_t>(p.icon)];
    const int32_t frames = texture ? texture->GetFrameCount() : 0;
    // A picture without frames binds no texture rather than dividing by its frame count.
    if (frames <= 0) {
        p.frame = 0;
        return p;
    }
    // The base type holds frame 0; the others loop. A clock of 23.7 with 8 frames gives 23 % 8 =
    // frame 7.
    p.frame = m_nCursorType == kBase ? 0 : static_cast<int32_t>(m_fAnimClock) % frames;
    p.texID = texture->GetTexID(p.frame);
    return p;
}

void CMouse::Draw(int32_t x, int32_t y) {
    const GUIState& s = GetGUIHost().State();
    // The inner max keeps the upper bound from falling below the lower one when the viewport has
    // no size, which std::clamp does not allow.
    x = std::clamp(x, s.viewportLeft, std::max(s.viewportLeft, s.viewportLeft + s.width - 1));
    y = std::clamp(y, s.viewportTop, std::max(s.viewportTop, s.viewportTop + s.height - 1));
    // Tested before the step is added, so a type set just now is drawn at least once, except in
    // the server select state.
    if (s.appState == kCursorServerSelectState || m_fTypeTime > kTimeout) m_nCursorType = kBase;
    const float step = GetFrame().GetFrameStep();
    m_fTypeTime += step;
    // Ten animation frames pass for each unit of frame step.
    m_fAnimClock += step * 10.0f;
    const Picture p = CurrentPicture();
    // Before the interface textures are loaded there is no picture to show, not a blank square.
    if (p.icon < 0 || p.texID == 0) return;

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_TEXTURE_2D);
    BindTexture(p.texID);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    const float l = static_cast<float>(x), t = static_cast<float>(y);
    const float r = l + kSize, b = t + kSize;
    glBegin(GL_QUADS);
    // The texture's v axis runs upwards here: 1 at the top edge, 0 at the bottom.
    glTexCoord2f(0.0f, 1.0f);
    glVertex2f(l, t);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2f(r, t);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2f(r, b);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(l, b);
    glEnd();
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
}
