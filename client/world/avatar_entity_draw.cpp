// Drawing an avatar from the arrays its animation step skinned: the body with its equipment colours, the
// glow auras and weapon trail, the vending sign and the drop shadow.
#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "client/base/avatar_states.h"
#include "client/engine/engine_host.h"
#include "client/engine/fix_manager.h"
#include "client/engine/fix_obj.h"
#include "client/engine/math_lib.h"
#include "client/engine/msh_mesh.h"
#include "client/engine/terrain.h"
#include "client/engine/texture.h"
#include "client/fx/effect_template.h"
#include "client/world/ani_template.h"
#include "client/world/avatar_entity.h"
#include "client/world/avatar_host.h"
#include "client/world/game_data.h"
#include "client/world/item_prop.h"
#include "client/world/map_tile_prop.h"
#include "client/world/skill_prop.h"
#include "netlib/world_records.h"

namespace {

/// The body's fade: in while appearing or arriving, out while vanishing or lying dead; additive then.
bool AvtUpdateFade(CAvatarEntity& a, float dt) {
    // The fade moves by half the frame time, so a full fade takes two seconds. The return value
    // asks RenderBody for additive blending.
    const int32_t motion = a.GetMotionState().m_nState;
    if (motion == avatar_state::EnteredForm(avatar_state::kAppearing) ||
        motion == avatar_state::EnteredForm(avatar_state::kWarpInArrival)) {
        a.m_fAlpha = std::min(1.0f, a.m_fAlpha + dt * 0.5f);
        return true;
    }
    // The fade stops at 0 and stays there while the avatar lies dead; the triangles are still
    // submitted, fully transparent.
    if (motion == avatar_state::EnteredForm(avatar_state::kNoRequestMotion) ||
        a.GetAniState() == avatar_state::kLyingDead || a.GetAniState() == avatar_state::kLyingDead2) {
        a.m_fAlpha = std::max(0.0f, a.m_fAlpha - dt * 0.5f);
        return true;
    }
    // Any other state jumps to full opacity at once, which also ends an unfinished fade.
    a.m_fAlpha = 1.0f;
    return false;
}

// -1 stands for no colour: the body's slot, an empty slot and an unknown item all give it.
int32_t AvtSlotColourValue(const CAvatarEntity& a, int32_t slot) {
    if (slot < 0) return -1;
    const CItemTemplate* t = GetGameData().m_ItemProp.GetItemTemplate(a.GetDrawElement(slot));
    return t ? t->m_nColor : -1;
}

/// A window coordinate held to [lo, hi] as an integer: a point close to the eye plane projects far outside
/// the viewport, beyond what an int holds.
GLint AvtPixelWithin(double v, double lo, double hi) {
    // NaN is tested apart because clamp would pass it through, and converting it to an integer is
    // undefined.
    return static_cast<GLint>(std::isnan(v) ? lo : std::clamp(v, lo, hi));
}

/// Clears the stencil under the screen bounds of the points only: a whole-screen clear for every avatar's
/// shadow costs a full pass over the frame each, and a shadow never reaches outside its own bounds. A point
/// at or behind the eye makes the bounds unknown; the whole stencil is cleared then.
void AvtClearStencilUnder(const std::vector<OPENGLVECTOR3>& points) {
    // Zero where the driver answers nothing (no current context): the whole stencil is cleared then.
    GLdouble mv[16] = {}, pr[16] = {};
    GLint vp[4] = {};
    glGetDoublev(GL_MODELVIEW_MATRIX, mv);
    glGetDoublev(GL_PROJECTION_MATRIX, pr);
    glGetIntegerv(GL_VIEWPORT, vp);
    const double left0 = vp[0], bottom0 = vp[1];
    const double right0 = left0 + vp[2], top0 = bottom0 + vp[3];
    // The bounds start inverted so the first point sets all four. With no points they stay
    // inverted: in a viewport 800 wide, left becomes 799 and right 1, and the test below returns
    // without clearing.
    double x0 = right0, y0 = top0, x1 = left0, y1 = bottom0;
    for (const OPENGLVECTOR3& p : points) {
        double eye[4], clip[4];
        // OpenGL matrices are stored by column, so row r of the product reads elements r, 4 + r, 8
        // + r and 12 + r.
        for (int r = 0; r < 4; ++r) eye[r] = mv[r] * p.x + mv[4 + r] * p.y + mv[8 + r] * p.z + mv[12 + r];
        for (int r = 0; r < 4; ++r)
            clip[r] = pr[r] * eye[0] + pr[4 + r] * eye[1] + pr[8 + r] * eye[2] + pr[12 + r] * eye[3];
        // Written as a negated comparison so that a NaN, like a zero or negative w, also takes the
        // full clear.
        if (!(clip[3] > 1e-6)) {
            glClear(GL_STENCIL_BUFFER_BIT);
            return;
        }
        // From the -1 to 1 range to window pixels: 0.5 in a viewport 800 wide starting at 0 gives
        // 1.5 x 0.5 x 800 = 600.
        const double wx = vp[0] + (clip[0] / clip[3] + 1.0) * 0.5 * vp[2];
        const double wy = vp[1] + (clip[1] / clip[3] + 1.0) * 0.5 * vp[3];
        x0 = std::min(x0, wx), x1 = std::max(x1, wx);
        y0 = std::min(y0, wy), y1 = std::max(y1, wy);
    }
    // A pixel of margin on every side for the rasteriser's rounding.
    const GLint left = AvtPixelWithin(std::floor(x0) - 1, left0, right0);
    const GLint bottom = AvtPixelWithin(std::floor(y0) - 1, bottom0, top0);
    const GLint right = AvtPixelWithin(std::ceil(x1) + 1, left0, right0);
    const GLint top = AvtPixelWithin(std::ceil(y1) + 1, bottom0, top0);
    // After clamping, a shadow wholly outside the viewport has no width or height left, so there
    // is nothing to clear.
    if (right <= left || top <= bottom) return;
    // glClear obeys the scissor box; the pop restores the caller's box and enable state.
    glPushAttrib(GL_SCISSOR_BIT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(left, bottom, right - left, top - bottom);
    glClear(GL_STENCIL_BUFFER_BIT);
    glPopAttrib();
}

void AvtSetLight(GLenum which, float r, float g, float b) {
    const float v[4] = {r, g, b, 1.0f};
    glLightfv(GL_LIGHT0, which, v);
}

}  // namespace

// Advances the texture clock and the fade, then draws the skinned triangles in batches of equal
// texture and slot. RenderEquipmentEffects and RenderVendingSign read the clock, and the former
// also the fade and trail colour, so they show the values left here.
void CAvatarEntity::RenderBody() {
    if (!m_pTAvatar || m_nTriCount > kMaxTriangles) return;
    CAvatarSceneHost& host = GetAvatarSceneHost();
    const float dt = host.GetFrameTime();
    m_fTexClock += dt;
    // Back to white each frame, because RenderEquipmentEffects mixes the weapon's colour into this
    // same field; without the reset the mix would build up from frame to frame.
    m_vTrailColour[0] = m_vTrailColour[1] = m_vTrailColour[2] = 1.0f;
    const bool additive = AvtUpdateFade(*this, dt);

    CGameData& data = GetGameData();
    const CSkillTemplate* skill = data.m_SkillProp.GetSkillTemplate(m_pTAvatar->GetAppearanceElement(12));
    const CEff3DScript* skillScript =
        skill ? data.m_Eff3DScriptProp.GetScript(skill->m_nEffectScriptID) : nullptr;
    // While the weapon attack state is entered, the trail takes the tint of the current skill's
    // script, or of the weapon's basic skill when the motion is the plain attack.
    if (m_ActionState.m_nState == avatar_state::EnteredForm(avatar_state::kWeaponAttack)) {
        const CEff3DScript* tint = skillScript;
        if (m_nAniState == avatar_state::kWeaponAttack) {
            // The weapon's basic skill has the id of the animation key base.
            const int32_t basic = GetAniKeyBase();
            const CSkillTemplate* b = basic == kNoAniKey ? nullptr : data.m_SkillProp.GetSkillTemplate(basic);
            tint = b ? data.m_Eff3DScriptProp.GetScript(b->m_nEffectScriptID) : nullptr;
        }
        if (tint)
            for (int c = 0; c < 3; ++c)
                m_vTrailColour[c] = static_cast<float>(tint->m_nAttackValues[c]) / 255.0f;
    }
    // A skill that hides its user.
    if (skillScript && skillScript->m_nBodyValue == 3) return;

    const int light = host.GetLightOption();
    // Pushed after the early returns above, so each push meets its pop at the end of the method.
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_LIGHTING_BIT | GL_TEXTURE_BIT);
    // Unit 1 lays an equipment glow's animated frame over the body's texture.
    glActiveTexture(GL_TEXTURE1);
    // Decal mode blends by the glow texture's alpha, so the body shows through where the glow is
    // transparent.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL);
    glDisable(GL_TEXTURE_2D);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    if (light == 3) {
        glDisable(GL_LIGHTING);
    } else {
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
        // Highlights stay white over dark textures.
        if (light == 1) glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SEPARATE_SPECULAR_COLOR);
    }
    glEnable(GL_BLEND);
    if (additive)
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    else
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_COLOR_MATERIAL);
    // Vertex colours drive ambient and diffuse; emission stays a separate material value, which
    // the loop sets per slot.
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    AvtSetLight(GL_AMBIENT, 0.45f, 0.45f, 0.45f);
    AvtSetLight(GL_DIFFUSE, 1.5f, 1.5f, 1.5f);
    AvtSetLight(GL_SPECULAR, 0.375f, 0.375f, 0.375f);

    // Taken from red and green but not from blue, so a fading body shifts towards blue: 0 at full
    // opacity, 1.5 at an alpha of 0.5.
    const float k = 3.0f - 3.0f * m_fAlpha;
    uint32_t bound = 0xFFFFFFFFu;
    // -2 is no slot at all. Starting from -1 would match the body's slot and skip its emission and
    // glow setup.
    int32_t emissionSlot = -2;
    bool open = false;
    float glowShift = 0.0f;
    for (int32_t i = 0; i < m_nTriCount; ++i) {
        const SkinTri& t = m_Tris[static_cast<size_t>(i)];
        // A texture cannot be bound between glBegin and glEnd, so a change of texture or slot
        // closes the batch first. Triangles sorted by slot and texture therefore cost fewer
        // batches.
        if (t.m_nTexID != bound || t.m_nSlot != emissionSlot) {
            if (open) glEnd();
            open = false;
            if (t.m_nTexID != bound) {
                BindTexture(t.m_nTexID);
                bound = t.m_nTexID;
            }
            if (t.m_nSlot != emissionSlot) {
                const int32_t colourValue = AvtSlotColourValue(*this, t.m_nSlot);
                // ColourValueEmission fills three values; the fourth, alpha, stays 1.
                float e[4] = {0, 0, 0, 1};
                ColourValueEmission(colourValue, e);
                glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, e);
                emissionSlot = t.m_nSlot;
                BindBodyGlow(t.m_nSlot);
                // The glow scrolls by half a texture per second, or a quarter for colour value -8
                // on any slot but the weapon's: after 4 seconds the shift is 2.0 or 1.0.
                glowShift = m_fTexClock * (colourValue == -8 && t.m_nSlot != kWeaponSlot ? 0.25f : 0.5f);
            }
        }
        if (!open) {
            glBegin(GL_TRIANGLES);
            open = true;
        }
        for (int c = 0; c < 3; ++c) {
            glColor4f(t.m_Colour[c][0] - k, t.m_Colour[c][1] - k, t.m_Colour[c][2], m_fAlpha);
            // A corner without texture coordinates keeps the last ones sent.
            if (t.m_pUV[c]) {
                glTexCoord2f(t.m_pUV[c][0], t.m_pUV[c][1]);
                // Unit 1 uses the same coordinates moved by the shift, so the glow slides over a
                // body texture that stays still.
                glMultiTexCoord2f(GL_TEXTURE1, t.m_pUV[c][0] + glowShift, t.m_pUV[c][1] + glowShift);
            }
            glNormal3f(t.m_vNormal[c].x, t.m_vNormal[c].y, t.m_vNormal[c].z);
            glVertex3f(t.m_vPos[c].x, t.m_vPos[c].y, t.m_vPos[c].z);
        }
    }
    if (open) glEnd();
    BindBodyGlow(-1);
    const float none[4] = {0, 0, 0, 1};
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, none);
    AvtSetLight(GL_AMBIENT, 0.3f, 0.3f, 0.3f);
    AvtSetLight(GL_DIFFUSE, 1.0f, 1.0f, 1.0f);
    AvtSetLight(GL_SPECULAR, 0.25f, 0.25f, 0.25f);
    glPopAttrib();
}

// Binds textures, so it must be called outside glBegin and glEnd. It leaves unit 0 active on both
// paths, as the callers' later texture calls expect.
void CAvatarEntity::BindBodyGlow(int32_t slot) const {
    const CEff3DScript* glow = slot >= 0 && slot < static_cast<int32_t>(m_pGlow.size())
                                   ? m_pGlow[static_cast<size_t>(slot)]
                                   : nullptr;
    // A glow without a picture, or whose picture has no frames, counts as off; this also keeps the
    // modulo below from dividing by zero.
    const bool on = glow && (glow->m_nBodyValue == 2 || glow->m_nBodyValue == 4) && glow->m_pTexture &&
                    glow->m_pTexture->GetFrameCount() > 0;
    glActiveTexture(GL_TEXTURE1);
    if (on) {
        // Thirty frames a second, wrapping round: at 1.5 seconds with 8 frames, 45 % 8 picks frame
        // 5.
        const int frame = static_cast<int>(m_fTexClock * 30.0f) % glow->m_pTexture->GetFrameCount();
        BindTexture(glow->m_pTexture->GetTexID(frame));
        glEnable(GL_TEXTURE_2D);
    } else {
        glDisable(GL_TEXTURE_2D);
    }
    glActiveTexture(GL_TEXTURE0);
}

// Draws the aura of each worn slot with glow kind 1 or 3, then the weapon's aura and the swing
// trail. Kinds 2 and 4 belong to BindBodyGlow.
void CAvatarEntity::RenderEquipmentEffects() {
    if (!m_pTAvatar || m_nTriCount > kMaxTriangles) return;
    const float clock = m_fTexClock;
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_TEXTURE_BIT);
    glDisable(GL_LIGHTING);
    // The auras are still tested against depth but write none, so one translucent layer does not
    // hide the next.
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    for (int slot = 0; slot < kWornSlots; ++slot) {
        const CEff3DScript* glow = m_pGlow[static_cast<size_t>(slot)];
        if (!glow || (glow->m_nBodyValue != 1 && glow->m_nBodyValue != 3)) continue;
        glBlendFunc(GL_SRC_ALPHA, glow->m_nValue10 ? GL_ONE_MINUS_SRC_ALPHA : GL_ONE);
        float alpha = m_fAlpha;
        const float rate = static_cast<float>(glow->m_nValues7[0]);
        // Pulses the opacity between 0 and the avatar's fade; a rate of 0 keeps it steady.
        if (rate != 0.0f) alpha *= std::sin(rate * clock) * 0.5f + 0.5f;
        if (glow->m_pTexture && glow->m_pTexture->GetFrameCount() > 0) {
            glEnable(GL_TEXTURE_2D);
            const int frame = static_cast<int>(clock * 30.0f) % glow->m_pTexture->GetFrameCount();
            BindTexture(glow->m_pTexture->GetTexID(frame));
        } else {
            glDisable(GL_TEXTURE_2D);
        }
        const float speed = static_cast<float>(glow->m_nValues7[1]);
        const float amplitude = static_cast<float>(glow->m_nValues7[2]) / 10.0f;
        // How far the shell stands off the skin, in tenths of the script's values. With 20 in
        // m_nValues7[2] and 10 in m_nValue5 it swings between 1 and 5 units; with a speed of 0 it
        // rests at 3.
        const float push =
            (std::sin(speed * clock) + 1.0f) * amplitude + static_cast<float>(glow->m_nValue5) / 10.0f;
        glColor4f(1.0f, 1.0f, 1.0f, alpha);
        glBegin(GL_TRIANGLES);
        // The slot of a triangle is not compared, so one glowing item wraps the whole avatar in
        // its aura.
        for (int32_t i = 0; i < m_nTriCount; ++i) {
            const SkinTri& t = m_Tris[static_cast<size_t>(i)];
            for (int c = 0; c < 3; ++c) {
                if (t.m_pUV[c]) glTexCoord2f(t.m_pUV[c][0] + clock * 0.5f, t.m_pUV[c][1] + clock * 0.5f);
                glVertex3f(t.m_vPos[c].x + t.m_vNormal[c].x * push, t.m_vPos[c].y + t.m_vNormal[c].y * push,
                           t.m_vPos[c].z + t.m_vNormal[c].z * push);
            }
        }
        glEnd();
    }

    // Held at 2 during the attack state and then lowered by the frame time, so the trail lingers
    // for two seconds after the swing.
    if (m_ActionState.m_nState == avatar_state::EnteredForm(avatar_state::kWeaponAttack))
        m_fTrailIntensity = 2.0f;
    else if (m_fTrailIntensity > 0.0f)
        m_fTrailIntensity -= GetAvatarSceneHost().GetFrameTime();
    if (m_bTrailFound) {
        glDisable(GL_TEXTURE_2D);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        const CItemTemplate* weapon = GetGameData().m_ItemProp.GetItemTemplate(GetDrawElement(kWeaponSlot));
        if (!weapon) {
            GetAvatarSessionHost().NetTrace("ItemID : " + std::to_string(GetDrawElement(kWeaponSlot)) +
                                            "를 찾을 수 없다.");
        } else if (weapon->m_nColor != -1) {
            float c[3];
            ColourValueEmission(weapon->m_nColor, c);
            // Two colour values override one channel of their emission colour: -4 drops green, -2
            // raises red to full.
            if (weapon->m_nColor == -4) c[1] = 0.0f;
            if (weapon->m_nColor == -2) c[0] = 1.0f;
            // Mixed before the trail strip below is drawn, so the strip shows it: a weapon channel
            // of 1 over a tint of 0.5 gives 0.3 + 0.35 = 0.65.
            for (int n = 0; n < 3; ++n) m_vTrailColour[n] = 0.3f * c[n] + 0.7f * m_vTrailColour[n];
            // The sine keeps the opacity between half and full, multiplied by the avatar's fade.
            const float alpha = ((std::sin(5.0f * clock) + 1.0f) * 0.25f + 0.5f) * m_fAlpha;
            OPENGLVECTOR3 along;
            Vec3Sub(m_vBlade[1], m_vBlade[0], along);
            // Brought to unit length so that m_fTrailLength and m_fTrailWidth act as distances,
            // whatever the blade's own length.
            Vec3Normalize(along);
            OPENGLVECTOR3 a = m_vBlade[0], b = m_vBlade[1];
            OPENGLVECTOR3 ext = along;
            Vec3Scale(ext, weapon->m_fTrailLength);
            Vec3Add(b, ext, b);
            // The blade's direction turned a quarter in the horizontal plane: (1, 0, 0) gives (0,
            // 0, 1).
            OPENGLVECTOR3 side{-along.z, 0.0f, along.x};
            Vec3Scale(side, weapon->m_fTrailWidth);
            glBegin(GL_TRIANGLE_STRIP);
            glColor4f(c[0], c[1], c[2], 0.0f);
            glVertex3f(a.x - side.x, a.y - side.y, a.z - side.z);
            glColor4f(c[0], c[1], c[2], alpha);
            glVertex3f(a.x, a.y, a.z);
            glColor4f(c[0], c[1], c[2], 0.0f);
            glVertex3f(b.x - side.x, b.y - side.y, b.z - side.z);
            glColor4f(c[0], c[1], c[2], alpha);
            glVertex3f(b.x, b.y, b.z);
            glColor4f(c[0], c[1], c[2], 0.0f);
            glVertex3f(a.x + side.x, a.y + side.y, a.z + side.z);
            glVertex3f(b.x + side.x, b.y + side.y, b.z + side.z);
            glEnd();
        }
    }
    if (m_fTrailIntensity > 0.0f) {
        glDisable(GL_TEXTURE_2D);
        // The strip is a thin sheet that can face either way during a swing, so both sides are
        // drawn.
        glDisable(GL_CULL_FACE);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        glBegin(GL_TRIANGLE_STRIP);
        // The ring runs oldest first, so starting at 5 draws the newer half. Opacity grows towards
        // the newest pair: at intensity 2, entry 5 has 0 and entry 9 has 0.8.
        for (int n = 5; n < kTrailRing; ++n) {
            const TrailPair& p = m_TrailRing[static_cast<size_t>(n)];
            if (!p.m_bSet) continue;
            glColor4f(m_vTrailColour[0], m_vTrailColour[1], m_vTrailColour[2], 0.0f);
            glVertex3f(p.m_v[0].x, p.m_v[0].y, p.m_v[0].z);
            glColor4f(1.0f, 1.0f, 1.0f, static_cast<float>(n - 5) / 10.0f * m_fTrailIntensity);
            glVertex3f(p.m_v[1].x, p.m_v[1].y, p.m_v[1].z);
        }
        glEnd();
    }
    glPopAttrib();
}

// Expects the avatar's matrix to be in place, as Render sets it, since the meshes are placed
// relative to the avatar. Both the vending state and an open shop in the record are required.
void CAvatarEntity::RenderVendingSign() {
    if (!m_pTAvatar || !IsVending() || !m_pTAvatar->GetShopState()) return;
    engine::CFixManager& meshes = GetGameData().m_EffectMeshes;
    // Either mesh may be missing; each is tested on its own, so the other is still drawn.
    engine::CFixObj* sign = meshes.GetFixObj(kVendingSignMesh);
    engine::CFixObj* shine = meshes.GetFixObj(kVendingShineMesh);
    const OPENGLVECTOR3 above{0.0f, 150.0f, 0.0f};
    const float clock = m_fTexClock;
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_TEXTURE_BIT |
                 GL_LIGHTING_BIT | GL_CURRENT_BIT);
    // The stall's board turns above the avatar, then its shine pulses around it.
    if (sign) {
        if (GetAvatarSceneHost().GetLightOption() == 3) {
            glDisable(GL_LIGHTING);
        } else {
            glEnable(GL_LIGHTING);
            glEnable(GL_LIGHT0);
        }
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        sign->Render(above, {0.0f, clock * 20.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
    }
    if (shine) {
        glDisable(GL_LIGHTING);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        // Without the depth test the shine also shows through whatever stands in front of it.
        glDisable(GL_DEPTH_TEST);
        // Runs from -0.15 to 0.35; OpenGL clamps the negative part to 0, so the shine is gone for
        // part of each cycle.
        glColor4f(1.0f, 1.0f, 1.0f, std::sin(clock) * 0.25f + 0.1f);
        shine->Render(above, {clock * 10.0f, clock * 10.0f, 0.0f}, {2.0f, 2.0f, 2.0f});
    }
    glPopAttrib();
}

// Shadow, body and sign share the avatar's matrix. The shadow is drawn before RenderBody updates
// the fade, so it uses the value of the frame before.
void CAvatarEntity::Render() {
    if (!m_pTAvatar || !GetGameData().GetMapTileProp()) return;
    UpdateAreaSound();
    const CNTVector p = GetAvtPos();
    glPushMatrix();
    glTranslatef(p.x, p.y + 10.0f, p.z);
    RenderShadow();
    RenderBody();
    RenderVendingSign();
    glPopMatrix();
    // Comes after the matrix is popped because the plate is laid out in window pixels.
    if (!GetAvatarSceneHost().IsInterfaceHidden()) DrawNamePlate();
}

void CAvatarEntity::RenderEffects() {
    if (!m_pTAvatar) return;
    const float dt = GetAvatarSceneHost().GetFrameTime();
    m_fEmitTimer += dt;
    // Particles advance in fixed steps of 0.05 seconds whatever the frame rate: with 0.12 seconds
    // gathered, two updates run and 0.02 is carried over.
    while (m_fEmitTimer >= 0.05f) {
        m_Particle.Update(1.0f);
        m_fEmitTimer -= 0.05f;
    }
    const CNTVector p = GetAvtPos();
    if (const CMapTileProp* map = GetGameData().GetMapTileProp())
        StepInWater(dt, map->GetTile(engine::GetTileIndexAt(p.x, p.z)), map->m_fHeightScale);
    else
        StepInWater(dt, nullptr, 1.0f);
    glPushMatrix();
    glTranslatef(p.x, p.y + 10.0f, p.z);
    RenderEquipmentEffects();
    glPopMatrix();
    // Outside the avatar's matrix, because the pool holds world coordinates; inside it the
    // avatar's position would be added twice.
    m_Particle.Draw();
}

// Option 1 flattens the avatar's own triangles, 2 the simpler race mesh, and 3 draws a textured
// square. Other values draw no shadow.
void CAvatarEntity::RenderShadow() {
    CAvatarSceneHost& host = GetAvatarSceneHost();
    const int option = host.GetShadowOption();
    if (option < 1 || option > 3 || m_nTriCount > kMaxTriangles) return;
    CTexture* flat = nullptr;
    if (option == 3) {
        // Loaded on first use; the frame that loads it draws nothing.
        if (!m_pShadowTexture) {
            // A null answer is not remembered, so the request is repeated on the next frame.
            m_pShadowTexture = host.GetBankTexture("entity_shadow.shd");
            return;
        }
        flat = m_pShadowTexture;
    }
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glDisable(GL_LIGHTING);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    if (flat) {
        glEnable(GL_TEXTURE_2D);
        // A picture without frames binds texture 0, OpenGL's default, in place of asking for a
        // frame that does not exist.
        BindTexture(flat->GetFrameCount() > 0 ? flat->GetTexID(0) : 0);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        glBegin(GL_QUADS);
        glTexCoord2f(1, 1);
        glVertex3f(100.0f, 0.5f, 100.0f);
        glTexCoord2f(1, 0);
        glVertex3f(100.0f, 0.5f, -100.0f);
        glTexCoord2f(0, 0);
        glVertex3f(-100.0f, 0.5f, -100.0f);
        glTexCoord2f(0, 1);
        glVertex3f(-100.0f, 0.5f, 100.0f);
        glEnd();
        glPopAttrib();
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        return;
    }
    glDisable(GL_TEXTURE_2D);
    // Flattened onto the ground along the light (0.2, 0.6, 0.3), gathered first: the stencil is cleared
    // under the shadow's own bounds.
    thread_local std::vector<OPENGLVECTOR3> ground;
    // Emptied but not freed, so the buffer keeps its capacity for the next avatar drawn on this
    // thread.
    ground.clear();
    auto flatten = [](const OPENGLVECTOR3& v) {
        // Slides each point along the light until it meets the ground: (0, 60, 0) lands at x -20
        // and z -30. The height of 0.5 lifts the shadow off the avatar's ground plane.
        ground.push_back({v.x - v.y * 0.2f / 0.6f, 0.5f, v.z - v.y * 0.3f / 0.6f});
    };
    if (option == 1) {
        for (int32_t i = 0; i < m_nTriCount; ++i)
            for (const OPENGLVECTOR3& v : m_Tris[static_cast<size_t>(i)].m_vPos) flatten(v);
    } else if (const CMshMesh* mesh = RaceShadowMesh()) {
        for (const MshFace& face : mesh->m_Faces)
            for (int k = 0; k < 3; ++k) {
                const int32_t b = face.m_nBone[k];
                if (b < 0 || static_cast<size_t>(b) >= m_Poses.size()) continue;
                const BonePose& pose = m_Poses[static_cast<size_t>(b)];
                OPENGLVECTOR3 p, v;
                // The mesh corner is stored relative to its bone, so it is rotated first and then
                // moved to the joint; the other order would rotate the joint's position too.
                Vec3Transform(face.m_vPos[k], pose.m_Matrix, p);
                Vec3Add(p, pose.m_vPos, v);
                flatten(v);
            }
    }
    if (host.GetStencilOption()) {
        // Each pixel darkened once where triangles overlap.
        glEnable(GL_STENCIL_TEST);
        AvtClearStencilUnder(ground);
        // A pixel passes while its stencil is 0 and is then raised to 1, which rejects later
        // triangles there. Without this option overlapping triangles darken the same pixel
        // repeatedly.
        glStencilFunc(GL_EQUAL, 0, 0xFF);
        glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
    }
    // Half-transparent black scaled by the fade, so the shadow comes and goes with the body.
    glColor4f(0.0f, 0.0f, 0.0f, 0.5f * m_fAlpha);
    glBegin(GL_TRIANGLES);
    for (const OPENGLVECTOR3& v : ground) glVertex3f(v.x, v.y, v.z);
    glEnd();
    glPopAttrib();
    // The current colour is not among the pushed attributes, so it is set back to white by hand;
    // otherwise later drawing would inherit the shadow's black.
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

// With null, RenderShadow gathers no points and so draws nothing for that avatar under option 2.
const CMshMesh* CAvatarEntity::RaceShadowMesh() const {
    CAvatarResource& res = GetGameData().GetAvatarResource();
    switch (GetAvatarTemplateID()) {
        case 1:
            return res.FindXenaMesh("xenashadow.msh");
        case 2:
            return res.FindAericanMesh("aericanshadow.msh");
        case 3:
            return res.FindRirishaMesh("ri_shadow_001.msh");
        default:
            return nullptr;
    }
}
