/*
 * Poses and draws animated creatures with immediate-mode OpenGL, and supplies the timing and
 * screen helpers around that drawing. Time enters through AdvancePlayMode, which moves a frame
 * position, and AdvanceBlend, which moves a blend weight. BuildPose turns such a frame and weight
 * into model-space bones, and DrawParts places the meshes of a character on bones of that form.
 * Mesh vertices, the shadow quad and the particles are drawn under the caller's current modelview
 * matrix, so that must be set first. Some GL state, such as blending and lighting, is left as the
 * last call set it.
 */
#include "client/world/creature_draw.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "client/base/client_log.h"
#include "client/engine/ani.h"
#include "client/engine/draw_tool.h"
#include "client/engine/mesh_x.h"
#include "client/engine/morph_obj.h"
#include "client/engine/texture.h"
#include "client/fx/event_system.h"
#include "client/fx/particle.h"
#include "netlib/nt_vector.h"

namespace creature {

namespace {

// One matrix per bone, filled once per DrawParts call so that vertices sharing a bone don't repeat
// the quaternion conversion.
struct BoneMatrices {
    float m[kMaxBones][16];
};

// The matrices come from QuatToMatrix and hold rotation alone: callers add the bone position for
// points and leave it off for normals.
void RotateBy(const float* m, const OPENGLVECTOR3& v, OPENGLVECTOR3& out) {
    Vec3Transform(v, m, out);
}

/// Binds a texture's first frame when it differs from the last one bound in this drawing.
class TextureBinder {
public:
    /// True when the binding changed (the caller restarts its batch).
    bool Use(const CTexture* texture) {
        if (m_bAny && texture == m_pLast) return false;
        m_bAny = true;
        m_pLast = texture;
        if (!texture || texture->GetFrameCount() <= 0 || !texture->Bind(0)) glBindTexture(GL_TEXTURE_2D, 0);
        return true;
    }

private:
    const CTexture* m_pLast = nullptr;
    // Tells "nothing used yet" apart from a null last texture, so the first Use reports a change
    // even for a null texture.
    bool m_bAny = false;
};

void LogBoneMismatchOnce() {
    // Once per process, whichever creature shows the mismatch first.
    static bool logged = false;
    if (logged) return;
    logged = true;
    WriteTraceLine(
        "A creature mesh names a bone its animation does not have; it is drawn without skinning\n");
}

// Draws a mesh whose corners each follow exactly one bone: the corner is rotated by the bone's
// matrix, then moved by its position. The colour passed in tints the mesh.
void DrawTriangleMesh(const CMeshX& mesh, const BoneMatrices& rot, const CBonePose* bones, int32_t boneCount,
                      const float color[4]) {
    TextureBinder binder;
    bool open = false;
    for (const CTriangle& tri : mesh.m_Triangles) {
        bool valid = true;
        for (int k = 0; k < 3; ++k) valid = valid && tri.m_nBone[k] >= 0 && tri.m_nBone[k] < boneCount;
        // One bad bone index drops the whole triangle, since the index is used below to read both
        // the matrix and the bone position.
        if (!valid) {
            LogBoneMismatchOnce();
            continue;
        }
        if (binder.Use(tri.m_pTexture)) {
            if (open) glEnd();
            glBegin(GL_TRIANGLES);
            open = true;
        }
        for (int k = 0; k < 3; ++k) {
            const int32_t b = tri.m_nBone[k];
            // Mesh colours scale only red, green and blue; alpha comes from the tint in both
            // branches.
            if (mesh.m_bHasColours)
                glColor4f(tri.m_vColour[k].x * color[0], tri.m_vColour[k].y * color[1],
                          tri.m_vColour[k].z * color[2], color[3]);
            else
                glColor4fv(color);
            glTexCoord2f(tri.m_UV[k][0], tri.m_UV[k][1]);
            OPENGLVECTOR3 n, p;
            RotateBy(rot.m[b], tri.m_vNormal[k], n);
            RotateBy(rot.m[b], tri.m_vPos[k], p);
            glNormal3f(n.x, n.y, n.z);
            glVertex3f(p.x + bones[b].m_vPos.x, p.y + bones[b].m_vPos.y, p.z + bones[b].m_vPos.z);
        }
    }
    if (open) glEnd();
}

// Draws a mesh that stores a full set of vertex positions per frame. All vertices are placed
// first, then the faces pick them by index, so a vertex shared by several faces is transformed
// once.
void DrawFrameMesh(const CMeshX& mesh, const fx::CEventData& current, float stateTime,
                   const BoneMatrices& rot, const CBonePose* bones, int32_t boneCount, const float color[4]) {
    if (mesh.m_Frames.empty()) return;
    const int32_t frameCount = static_cast<int32_t>(mesh.m_Frames.size());
    // The frame follows from the time in the state and wraps: 2.5 seconds at speed 10 give 25,
    // which in a 20-frame mesh is frame 5. A negative result is raised to 0 below.
    const int32_t frame = static_cast<int32_t>(std::trunc(stateTime * current.m_fSpeed)) % frameCount;
    const std::vector<OPENGLVECTOR3>& positions =
        mesh.m_Frames[static_cast<size_t>(std::max(0, frame))].m_Positions;
    const bool skinned = !mesh.m_Weights.empty();
    // The buffers keep their capacity between calls, while assign resets every entry, so no bone
    // index survives from the mesh drawn before.
    thread_local std::vector<OPENGLVECTOR3> placed;
    thread_local std::vector<int32_t> boneOf;
    placed.assign(positions.size(), OPENGLVECTOR3{});
    boneOf.assign(positions.size(), -1);
    for (size_t v = 0; v < positions.size(); ++v) {
        placed[v] = positions[v];
        // A vertex without influences keeps its frame position and a boneOf of -1, which also
        // leaves its normals unrotated.
        if (!skinned || v >= mesh.m_Weights.size() || mesh.m_Weights[v].m_Influences.empty()) continue;
        // Only the first influence counts; the vertex follows that bone rigidly, with no weighted
        // mix.
        const int32_t b = mesh.m_Weights[v].m_Influences[0]->m_nBone;
        if (b < 0 || b >= boneCount) {
            LogBoneMismatchOnce();
            continue;
        }
        boneOf[v] = b;
        OPENGLVECTOR3 p;
        RotateBy(rot.m[b], positions[v], p);
        placed[v] = OPENGLVECTOR3{p.x + bones[b].m_vPos.x, p.y + bones[b].m_vPos.y, p.z + bones[b].m_vPos.z};
    }
    TextureBinder binder;
    bool open = false;
    for (const CTriInfo& face : mesh.m_Faces) {
        if (binder.Use(face.m_pTexture)) {
            if (open) glEnd();
            glBegin(GL_TRIANGLES);
            open = true;
        }
        for (int k = 0; k < 3; ++k) {
            const int32_t v = face.m_nVertex[k];
            if (v < 0 || static_cast<size_t>(v) >= placed.size()) continue;
            const int32_t c = face.m_nColour[k];
            if (!mesh.m_Colours.empty() && c >= 0 && static_cast<size_t>(c) < mesh.m_Colours.size())
                glColor4f(mesh.m_Colours[c].x * color[0], mesh.m_Colours[c].y * color[1],
                          mesh.m_Colours[c].z * color[2], color[3]);
            else
                glColor4fv(color);
            const int32_t uv = face.m_nUV[k];
            if (face.m_pTexture && uv >= 0 && static_cast<size_t>(uv) < mesh.m_UVs.size())
                glTexCoord2f(mesh.m_UVs[uv][0], mesh.m_UVs[uv][1]);
            OPENGLVECTOR3 n = face.m_vNormal[k];
            // The normal must turn with the same bone as its vertex, or the lighting would not
            // match the posed surface.
            if (boneOf[v] >= 0) RotateBy(rot.m[boneOf[v]], face.m_vNormal[k], n);
            glNormal3f(n.x, n.y, n.z);
            glVertex3f(placed[v].x, placed[v].y, placed[v].z);
        }
    }
    if (open) glEnd();
}

}  // namespace

// Returns the angle moved a third of the way to the target along the shorter turn. From 350 to 10,
// 350 first becomes -10 and the result is about -3.3, so it can leave the 0 to 360 range. Only one
// full turn is corrected, and the step is per call, not per second.
float EaseAngle(float drawAngle, float targetAngle) {
    if (drawAngle - targetAngle > 180.0f)
        drawAngle -= 360.0f;
    else if (targetAngle - drawAngle > 180.0f)
        drawAngle += 360.0f;
    return drawAngle + (targetAngle - drawAngle) / 3.0f;
}

// Null when either the style list or the character in it is missing.
fx::CCharacter* FindCharacter(int32_t styleList, int32_t id) {
    fx::CStyleListData* list = fx::GetEventSystem().GetStyleListData(styleList);
    return list ? list->GetCharacter(id) : nullptr;
}

// The model kind decides which animation source is asked. A missing source or an unknown kind
// gives 0, which AdvancePlayMode and DrawParts check before they divide by the count.
int32_t FrameCount(const fx::CEventData& event, int32_t modelKind) {
    switch (modelKind) {
        case 0:
        case 2:
            return event.m_pAni ? event.m_pAni->m_nFrameCount : 0;
        case 1:
            return event.m_pMorph ? event.m_pMorph->m_nFrameCount : 0;
        case 3:
            return event.m_nThirdFrames;
        default:
            return 0;
    }
}

// Looks at all three sources whatever the model kind, so true does not mean that FrameCount is
// above 0 for a given kind.
bool HasAnyAnimation(const fx::CEventData& event) {
    return event.m_pAni || event.m_pMorph || event.m_nThirdFrames > 0;
}

// The look is filled by position, so the member order of PartLook must agree with value slots 0 to
// 3. Only the value 1 in slot 0 turns the first member on.
PartLook LookOf(const fx::CCharItemPart& part) {
    return PartLook{part.GetInt(0) == 1, part.GetFloat(1), part.GetFloat(2), part.GetFloat(3)};
}

// Moves frame and rise by one time step and reports whether the code has ended. The end is judged
// from stateTime, not from the accumulated frame. Modes 0 to 2 advance first and set a final frame
// on ending; modes 3 to 5 test first and leave frame and rise as they were. An unknown mode
// neither advances nor ends.
PlayStep AdvancePlayMode(const fx::CEventData& e, int32_t frames, float rate, float dt, float stateTime,
                         float& frame, float& rise) {
    // The length factor is a play count, a frame count or seconds by the play mode; the hold flag keeps
    // the code playing whatever it says.
    const float length = e.m_fLengthFactor;
    const bool loops = e.m_nHold != 0;
    auto advance = [&] {
        frame += rate * dt;
        rise += e.m_fAdvancePerSecond * dt;
    };
    auto wrap = [&](int32_t n) { return frames > 0 ? static_cast<float>(n % frames) : 0.0f; };
    switch (e.m_nPlayMode) {
        case 0:
        case 1: {
            advance();
            // Mode 0 counts plays, mode 1 counts frames. With 20 frames and a length of 2, mode 0
            // gives 40, lowered to the last index 39; on ending, wrap(39) leaves frame 19, the
            // last of the animation.
            int32_t n =
                static_cast<int32_t>(e.m_nPlayMode == 0 ? static_cast<float>(frames) * length : length);
            if (n > 0) --n;
            if (rate * stateTime > static_cast<float>(n) && !loops) {
                frame = wrap(n);
                return PlayStep::Ended;
            }
            return PlayStep::Continue;
        }
        case 2: {
            advance();
            // The length is in seconds here, and the end comes one frame early: rate 10 and length
            // 2 give 20 frames, less one is 19, so 1.9 seconds. The rate check keeps a zero rate
            // from dividing.
            float end = rate * length;
            if (end > 0.0f) end -= 1.0f;
            if (rate != 0.0f) end /= rate;
            if (stateTime > end && !loops) {
                frame = wrap(static_cast<int32_t>(end * rate));
                return PlayStep::Ended;
            }
            return PlayStep::Continue;
        }
        case 3:
        case 4:
        case 5: {
            bool over = false;
            if (e.m_nPlayMode == 3)
                over = rate * stateTime >= static_cast<float>(frames) * length;
            else if (e.m_nPlayMode == 4)
                over = rate * stateTime >= length;
            else
                over = stateTime >= length;
            if (over && !loops) return PlayStep::Ended;
            advance();
            // These modes stop on the last frame instead of wrapping, so a held code goes on
            // showing it after its length has passed.
            if (frames > 0) frame = std::min(frame, static_cast<float>(frames - 1));
            return PlayStep::Continue;
        }
        default:
            return PlayStep::Continue;
    }
}

// Rotates the offset by the bone and adds the bone's position, so the point lies in the same space
// as the pose.
OPENGLVECTOR3 EmitterPoint(const CBonePose& bone, const float offset[3]) {
    float m[16];
    QuatToMatrix(bone.m_qRot, m);
    OPENGLVECTOR3 p;
    Vec3Transform(OPENGLVECTOR3{offset[0], offset[1], offset[2]}, m, p);
    return OPENGLVECTOR3{p.x + bone.m_vPos.x, p.y + bone.m_vPos.y, p.z + bone.m_vPos.z};
}

// Fills bones with a model-space pose; the array needs room for the animation's bone count. With a
// usable previous animation, blend is read as the weight from its key to the current one.
// Otherwise blend is overwritten with the fraction between two neighbouring keys. False means the
// data does not fit together, and bones is then untouched.
bool BuildPose(const CAniX& ani, const CAniX* previous, int32_t prevFrame, float frame, float& blend,
               CBonePose* bones) {
    const int32_t boneCount = ani.m_nBoneCount;
    const int32_t frames = ani.m_nFrameCount;
    if (frames <= 0 || boneCount <= 0 || boneCount > kMaxBones ||
        ani.m_Keys.size() < static_cast<size_t>(frames) ||
        ani.m_Parents.size() < static_cast<size_t>(boneCount))
        return false;
    const int32_t i = static_cast<int32_t>(std::trunc(frame)) % frames;
    const std::vector<AnimKey>* from = nullptr;
    const std::vector<AnimKey>* to = &ani.m_Keys[static_cast<size_t>(std::max(0, i))];
    float t = blend;
    // Keys are mixed bone by bone, so a previous animation with another bone count is ignored and
    // the pose comes from the current one alone.
    if (previous && previous->m_nFrameCount > 0 && previous->m_nBoneCount == boneCount &&
        previous->m_Keys.size() >= static_cast<size_t>(previous->m_nFrameCount)) {
        const int32_t pf = prevFrame % previous->m_nFrameCount;
        from = &previous->m_Keys[static_cast<size_t>(std::max(0, pf))];
    } else {
        from = to;
        // The last key leads back to the first: frame 19.25 of 20 mixes key 19 with key 0 at
        // weight 0.25.
        to = &ani.m_Keys[static_cast<size_t>((std::max(0, i) + 1) % frames)];
        t = frame - std::trunc(frame);
        blend = t;
    }
    if (from->size() < static_cast<size_t>(boneCount) || to->size() < static_cast<size_t>(boneCount))
        return false;
    thread_local std::vector<AnimKey> keys;
    // Carried from pose to pose, as the loader's chain rule expects of a parent listed after its child.
    thread_local std::vector<AnimKey> working;
    keys.resize(static_cast<size_t>(boneCount));
    working.resize(static_cast<size_t>(boneCount));
    thread_local std::vector<int32_t> parents;
    parents.assign(ani.m_Parents.begin(), ani.m_Parents.begin() + boneCount);
    for (int32_t b = 0; b < boneCount; ++b) {
        const AnimKey& a = (*from)[static_cast<size_t>(b)];
        const AnimKey& c = (*to)[static_cast<size_t>(b)];
        AnimKey& k = keys[static_cast<size_t>(b)];
        QuatSlerp(a.m_qLocalRot, c.m_qLocalRot, t, k.m_qLocalRot);
        Vec3Lerp(a.m_vLocalPos, c.m_vLocalPos, t, k.m_vLocalPos);
        // A parent index past the bone count becomes -1 in the copy, so BuildModelSpace gets no
        // index beyond the arrays; the animation's own table stays unchanged.
        if (parents[static_cast<size_t>(b)] >= boneCount) parents[static_cast<size_t>(b)] = -1;
    }
    BuildModelSpace(keys, parents, working);
    for (int32_t b = 0; b < boneCount; ++b) {
        bones[b].m_qRot = working[static_cast<size_t>(b)].m_qLocalRot;
        bones[b].m_vPos = working[static_cast<size_t>(b)].m_vModelPos;
    }
    return true;
}

// Draws every part that has a model, working out its tint from fade, pulse and flags. The color
// array is output as well: it is rewritten for each part and holds the last part's tint on return.
void DrawParts(const fx::CCharacter& character, const fx::CEventData* current, const CBonePose* bones,
               int32_t boneCount, float stateTime, float lifeTime, float color[4]) {
    // The matrix array holds kMaxBones entries, so a larger count must not reach the loop that
    // fills it.
    boneCount = std::clamp(boneCount, 0, kMaxBones);
    float fade = 1.0f;
    if (current) {
        const int32_t frames = FrameCount(*current, character.m_nModelKind);
        // Progress in plays, not wrapped: 0.5 seconds at speed 10 over 20 frames is 0.25, and with
        // a fade-in of 0.5 the fade is 0.5. Past 1 the fade stays at full, so later plays don't
        // fade again.
        const float p = frames > 0 ? stateTime * current->m_fSpeed / static_cast<float>(frames) : 0.0f;
        if (current->m_fFadeIn > 0.0f && p < current->m_fFadeIn)
            fade = p / current->m_fFadeIn;
        else if (current->m_fFadeOut > 0.0f && p > 1.0f - current->m_fFadeOut && p <= 1.0f)
            fade = (1.0f - p) / current->m_fFadeOut;
    }
    const int32_t bits = current ? current->m_nFlags : 0;
    thread_local BoneMatrices rot;
    for (int32_t b = 0; b < boneCount; ++b) QuatToMatrix(bones[b].m_qRot, rot.m[b]);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    for (const fx::CCharItemLink& link : character.m_Links) {
        if (!link.m_pItem) continue;
        for (const auto& partPtr : link.m_pItem->m_Parts) {
            const fx::CCharItemPart& part = *partPtr;
            if (!part.m_pModel) continue;
            const PartLook look = LookOf(part);
            float bright = look.highBright;
            // The sine runs from -1 to 1, so lowBright is the middle of the pulse, not its floor:
            // 0.5 and 1.0 swing between 0 and 1. Equal values skip the pulse.
            if (look.lowBright != look.highBright)
                bright =
                    look.lowBright + (look.highBright - look.lowBright) * std::sin(lifeTime * look.pulseRate);
            const float v = fade * bright;
            // Fade and brightness reach only the channels whose flag is set; with no current event
            // every channel stays at 1.
            color[0] = (bits & kFadeRed) ? v : 1.0f;
            color[1] = (bits & kFadeGreen) ? v : 1.0f;
            color[2] = (bits & kFadeBlue) ? v : 1.0f;
            color[3] = (bits & kFadeAlpha) ? v : 1.0f;
            // Additive parts add their light to the picture and write no depth, so they don't hide
            // what is drawn behind them later. Each part sets all three states, as the one before
            // may have been of the other sort.
            if (look.additive) {
                glBlendFunc(GL_SRC_ALPHA, GL_ONE);
                glDisable(GL_LIGHTING);
                glDepthMask(GL_FALSE);
            } else {
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                glEnable(GL_LIGHTING);
                glDepthMask(GL_TRUE);
            }
            if (character.m_nModelKind == 2) {
                // The event supplies the speed that selects the frame, so without one a kind 2
                // model is not drawn.
                if (current) DrawFrameMesh(*part.m_pModel, *current, stateTime, rot, bones, boneCount, color);
            } else {
                DrawTriangleMesh(*part.m_pModel, rot, bones, boneCount, color);
            }
        }
    }
    // The last part may have been additive; with depth writes left off, later drawing would store
    // no depth and glClear could not clear the depth buffer.
    glDepthMask(GL_TRUE);
}

// Draws a flat rectangle at height 0 of the current modelview space. Without a usable texture it
// becomes a plain white quad of the given alpha, and texturing stays disabled afterwards.
void DrawShadowQuad(const CTexture* texture, float minX, float minZ, float maxX, float maxZ, float alpha) {
    if (texture && texture->GetFrameCount() > 0 && texture->Bind(0))
        glEnable(GL_TEXTURE_2D);
    else
        glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // The shadow is still depth-tested but stores no depth, so it can't block things drawn later
    // at the same height.
    glDepthMask(GL_FALSE);
    glColor4f(1.0f, 1.0f, 1.0f, alpha);
    glBegin(GL_QUADS);
    glTexCoord2f(1.0f, 1.0f);
    glVertex3f(maxX, 0.0f, maxZ);
    glTexCoord2f(1.0f, 0.0f);
    glVertex3f(maxX, 0.0f, minZ);
    glTexCoord2f(0.0f, 0.0f);
    glVertex3f(minX, 0.0f, minZ);
    glTexCoord2f(0.0f, 1.0f);
    glVertex3f(minX, 0.0f, maxZ);
    glEnd();
    glDepthMask(GL_TRUE);
}

// Gives the window pixel of the current modelview's origin, with y counted from the bottom as
// OpenGL does. On false, x and y are not written.
bool ProjectOrigin(int32_t& x, int32_t& y) {
    GLdouble model[16], projection[16];
    GLint viewport[4] = {};
    glGetDoublev(GL_MODELVIEW_MATRIX, model);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    GLdouble wx = 0, wy = 0, wz = 0;
    if (gluProject(0.0, 0.0, 0.0, model, projection, viewport, &wx, &wy, &wz) != GL_TRUE) return false;
    // Depth outside 0 to 1 lies beyond the near or far plane. Written as a negated range, the test
    // also rejects a NaN.
    if (!(wz >= 0.0 && wz <= 1.0)) return false;
    // The nearest pixel: a point on a pixel's corner can come back a hair below it.
    x = static_cast<int32_t>(std::lround(wx));
    y = static_cast<int32_t>(std::lround(wy));
    return true;
}

// Draws the bar in a projection where one unit is one pixel. The matrices and the depth test are
// put back at the end, but lighting stays off.
void DrawHPBar(int32_t x, int32_t y, int32_t percent) {
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, viewport[2], 0.0, viewport[3], -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    const GLboolean depth = glIsEnabled(GL_DEPTH_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    CDrawTool tool;
    tool.FillRectPixels(x, y, 100, 12, 255, 255, 255, 255);
    // The bar is 100 pixels wide, so the percentage is the fill width itself: 40 fills 40 pixels.
    // The clamp keeps the fill inside the frame.
    tool.FillRectPixels(x, y, std::clamp(percent, 0, 100), 12, 209, 34, 0, 255);
    tool.DrawFramePixels(x, y, 100, 12, 31, 32, 45, 255, 2);
    if (depth) glEnable(GL_DEPTH_TEST);
    // Each matrix mode has its own stack, so each pop needs its mode selected first; the function
    // leaves modelview mode active.
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}

// Adds this step's share of the blend time, so 0.05 of 0.2 seconds adds a quarter. True comes once
// the blend is complete; prevCode is then -1 and blend is back at 0 for the next change.
bool AdvanceBlend(const fx::CEventData& event, int32_t& prevCode, int32_t code, float& blend, float dt) {
    const float blendTime = prevCode == code ? event.m_fBlendSame : event.m_fBlendOther;
    // A zero blend time completes at once and avoids the division.
    if (blendTime == 0.0f)
        blend = 1.0f;
    else
        blend += dt / blendTime;
    if (blend < 1.0f) return false;
    prevCode = -1;
    blend = 0.0f;
    return true;
}

// Runs the pool in fixed steps, at most one per call, and keeps the remaining time in clock; the
// drawing happens on every call. The pool is placed 10 units above pos.
void UpdateParticles(fx::CParticle& pool, float& clock, float dt, const CNTVector& pos) {
    clock += dt;
    if (clock > 0.05f) {
        pool.Update(1.0f);
        clock -= 0.05f;
    }
    glPushMatrix();
    glTranslatef(pos.x, pos.y + 10.0f, pos.z);
    pool.Draw();
    glPopMatrix();
}

}  // namespace creature
