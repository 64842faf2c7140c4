/*
 * Loads a skinned model and its animations, poses the skeleton on the CPU and draws, picks or
 * shadows the result with immediate-mode GL. The mesh and skeleton have to be loaded before
 * InitSkin, which moves the corners into bone space and sizes the pose array; SetAniCount has to
 * make the slots before LoadAni fills them. UpdateAni then turns the current key into bone poses,
 * and PoseCorner applies these to the corners for both Render and RenderShadow. Pick runs Render
 * in GL selection mode, so it tests the pose last computed.
 */
#include "client/session/select_entity.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "client/base/config_settings.h"
#include "client/engine/engine_host.h"
#include "client/engine/frame.h"

namespace {

constexpr float kPi = 3.14159265358979f;

// glMultMatrixf takes columns; the engine's matrices are rows.
void MultRowMajor(const float* m) {
    // The element at row r, column c goes to t[c * 4 + r]; m[3], the x translation, lands in
    // t[12], where GL expects it.
    float t[16];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) t[c * 4 + r] = m[r * 4 + c];
    glMultMatrixf(t);
}

// Uses the upper 3x3 part alone, so a translation has to be added separately. All three sums are
// formed before out is assigned, so v and out may be the same vector, as with the normals in
// InitSkin.
void Rotate(const float* m, const OPENGLVECTOR3& v, OPENGLVECTOR3& out) {
    out = {m[0] * v.x + m[1] * v.y + m[2] * v.z, m[4] * v.x + m[5] * v.y + m[6] * v.z,
           m[8] * v.x + m[9] * v.y + m[10] * v.z};
}

}  // namespace

bool CSelectEntity::LoadMesh(const std::string& file) {
    return m_Mesh.Load(file);
}

bool CSelectEntity::LoadBone(const std::string& file) {
    return m_Bone.Load(file);
}

// Both tables get exactly n entries, which the range checks against m_nAniCount rely on. m_nCurAni
// is not reset and may now lie past the end, so UpdateAni checks it again.
void CSelectEntity::SetAniCount(int32_t n) {
    m_pAni.clear();
    m_pAniSpeed.clear();
    if (n < 0) n = 0;
    for (int32_t i = 0; i < n; ++i) m_pAni.push_back(std::make_unique<CAni>());
    m_pAniSpeed.assign(static_cast<size_t>(n), 0.0f);
    m_nAniCount = n;
}

bool CSelectEntity::LoadAni(const std::string& file, int32_t slot, float speed) {
    if (slot < 0 || slot >= m_nAniCount) return false;
    m_pAniSpeed[static_cast<size_t>(slot)] = speed;
    return m_pAni[static_cast<size_t>(slot)]->Load(file);
}

void CSelectEntity::InitSkin() {
    const auto boneCount = static_cast<int32_t>(m_Bone.m_Frames.size());
    // A second pass would subtract the bone position from corners that are already local; m_bBound
    // prevents that, while the placement and pose below are reset on every call.
    if (boneCount > 0 && m_Mesh.m_nFaceCount > 0 && !m_Mesh.m_bBound) {
        for (MshFace& face : m_Mesh.m_Faces) {
            for (int c = 0; c < 3; ++c) {
                const int32_t b = face.m_nBone[c];
                // A corner naming a bone the skeleton lacks stays where the file put it.
                if (b < 0 || b >= boneCount) continue;
                const BoneFrame& frame = m_Bone.m_Frames[static_cast<size_t>(b)];
                OPENGLVECTOR3 local;
                // With an unrotated bone at (3, 0, 0), a corner at (5, 0, 0) becomes (2, 0, 0);
                // PoseCorner later adds it to wherever the bone has moved.
                Vec3Sub(face.m_vPos[c], frame.m_vModelPos, local);
                Rotate(frame.m_InvMatrix, local, face.m_vPos[c]);
                Rotate(frame.m_InvMatrix, face.m_vNormal[c], face.m_vNormal[c]);
            }
        }
        m_Mesh.m_bBound = true;
    }
    m_vPos = {};
    m_vRot = {};
    m_vScale = {1.0f, 1.0f, 1.0f};
    m_BonePose.assign(static_cast<size_t>(boneCount), BonePose{});
}

bool CSelectEntity::SetCurAni(int32_t slot) {
    if (slot < 0 || slot >= m_nAniCount) return false;
    m_nCurAni = slot;
    m_fAniTime = 0.0f;
    return true;
}

bool CSelectEntity::UpdateAni() {
    if (m_nCurAni < 0 || m_nCurAni >= m_nAniCount) return true;
    const CAni& ani = *m_pAni[static_cast<size_t>(m_nCurAni)];
    // With m_fAniFPS 10, speed 1 and a step of 0.05 the time grows by 0.5, so a key is used for
    // two calls.
    m_fAniTime += m_fAniFPS * GetFrame().m_fFrameStep * m_pAniSpeed[static_cast<size_t>(m_nCurAni)];
    if (m_fAniTime >= static_cast<float>(ani.m_nFrameCount)) {
        m_fAniTime = 0.0f;
        return false;
    }
    const auto frame = static_cast<size_t>(static_cast<int32_t>(m_fAniTime));
    OPENGLQUATERNION turn;
    // A half turn about y, applied directly to roots alone; children inherit it through their
    // parent's rotation and position.
    EulerToQuat({0.0f, kPi, 0.0f}, turn);
    float turnMatrix[16];
    QuatToMatrix(turn, turnMatrix);
    const size_t bones = std::min(m_BonePose.size(), m_Bone.m_Bones.size());
    for (size_t i = 0; i < bones; ++i) {
        BonePose& pose = m_BonePose[i];
        pose.m_nParent = m_Bone.m_Bones[i].m_nParent;
        // A bone the animation has no track for keeps its bind-free identity key.
        OPENGLVECTOR3 p;
        OPENGLQUATERNION q;
        if (i < ani.m_Tracks.size() && frame < ani.m_Tracks[i].m_Positions.size() &&
            frame < ani.m_Tracks[i].m_Rotations.size()) {
            p = ani.m_Tracks[i].m_Positions[frame];
            q = ani.m_Tracks[i].m_Rotations[frame];
        }
        const int32_t parent = pose.m_nParent;
        // A parent must be posed before its children; one that is not is treated as a root.
        if (parent < 0 || static_cast<size_t>(parent) >= i) {
            QuatMultiply(q, turn, pose.m_qRot);
            QuatToMatrix(pose.m_qRot, pose.m_Matrix);
            Rotate(turnMatrix, p, pose.m_vPos);
        } else {
            const BonePose& up = m_BonePose[static_cast<size_t>(parent)];
            QuatMultiply(q, up.m_qRot, pose.m_qRot);
            QuatToMatrix(pose.m_qRot, pose.m_Matrix);
            OPENGLVECTOR3 offset;
            // The key position is relative to the parent, so the parent's finished matrix turns it
            // before the parent's position is added.
            Rotate(up.m_Matrix, p, offset);
            Vec3Add(offset, up.m_vPos, pose.m_vPos);
        }
    }
    return true;
}

// GL applies the last call to a vertex first: scale, then the turns about z, y and x in degrees,
// then the move.
void CSelectEntity::PlaceModel() const {
    glTranslatef(m_vPos.x, m_vPos.y, m_vPos.z);
    glRotatef(m_vRot.x, 1.0f, 0.0f, 0.0f);
    glRotatef(m_vRot.y, 0.0f, 1.0f, 0.0f);
    glRotatef(m_vRot.z, 0.0f, 0.0f, 1.0f);
    glScalef(m_vScale.x, m_vScale.y, m_vScale.z);
}

void CSelectEntity::PoseCorner(const MshFace& face, int corner, OPENGLVECTOR3& pos,
                               OPENGLVECTOR3& normal) const {
    const int32_t b = face.m_nBone[corner];
    pos = face.m_vPos[corner];
    normal = face.m_vNormal[corner];
    if (b < 0 || static_cast<size_t>(b) >= m_BonePose.size()) return;
    const BonePose& pose = m_BonePose[static_cast<size_t>(b)];
    Rotate(pose.m_Matrix, face.m_vNormal[corner], normal);
    Rotate(pose.m_Matrix, face.m_vPos[corner], pos);
    Vec3Add(pos, pose.m_vPos, pos);
}

void CSelectEntity::Render(bool withColours) {
    glPushMatrix();
    PlaceModel();
    int64_t bound = -1;
    for (const MshFace& face : m_Mesh.m_Faces) {
        const int32_t m = face.m_nMaterial;
        if (m != -1 && m >= 0 && static_cast<size_t>(m) < m_Mesh.m_Textures.size()) {
            const uint32_t name = GetMeshTexID(m_Mesh.m_Textures[static_cast<size_t>(m)]);
            if (static_cast<int64_t>(name) != bound) {
                BindTexture(name);
                bound = name;
            }
        }
        // Each face has its own block because a texture cannot be bound between glBegin and glEnd.
        // A face without a valid material keeps the texture bound before it.
        glBegin(GL_TRIANGLES);
        for (int c = 0; c < 3; ++c) {
            OPENGLVECTOR3 pos, normal;
            PoseCorner(face, c, pos, normal);
            if (withColours) glColor4f(face.m_vColour[c].x, face.m_vColour[c].y, face.m_vColour[c].z, 1.0f);
            glTexCoord2f(face.m_UV[c][0], face.m_UV[c][1]);
            glNormal3f(normal.x, normal.y, normal.z);
            glVertex3f(pos.x, pos.y, pos.z);
        }
        glEnd();
    }
    glPopMatrix();
}

bool CSelectEntity::Pick(int32_t mouseX, int32_t mouseY) {
    std::array<GLuint, 256> buffer{};
    GLint viewport[4];
    glSelectBuffer(static_cast<GLsizei>(buffer.size()), buffer.data());
    glGetIntegerv(GL_VIEWPORT, viewport);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glRenderMode(GL_SELECT);
    glLoadIdentity();
    // The pick region has to be multiplied in before the perspective. GL counts y from the bottom,
    // so in a viewport 768 high mouse row 100 becomes 668.
    gluPickMatrix(static_cast<GLdouble>(mouseX), static_cast<GLdouble>(viewport[3] - mouseY), 2.0, 2.0,
                  viewport);
    gluPerspective(m_Projection.m_fFovY, m_Projection.m_fAspect, m_Projection.m_fNear, m_Projection.m_fFar);
    glMatrixMode(GL_MODELVIEW);
    glInitNames();
    glPushName(0);
    Render(true);
    // Leaving selection mode returns the hit count, or a negative number if the buffer overflowed,
    // which gives false.
    const GLint hits = glRenderMode(GL_RENDER);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    return hits > 0;
}

void CSelectEntity::RenderShadow(float lightX, float lightY, float lightZ) {
    if (GetConfigSettings().m_bStencil) {
        // Each shadow pixel is blended once, however many triangles cover it.
        glEnable(GL_STENCIL_TEST);
        glClear(GL_STENCIL_BUFFER_BIT);
        glStencilMask(1);
        glStencilFunc(GL_EQUAL, 0, 1);
        glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
    } else {
        glDisable(GL_STENCIL_TEST);
    }
    glPushMatrix();
    PlaceModel();
    float shadow[16];
    // Each point moves along the light onto the plane y = 0.
    BuildShadowMatrix(shadow, {0.0f, 1.0f, 0.0f}, {lightX, lightY, lightZ});
    // Multiplied in after the placement, so GL applies it to a vertex first: the light and the
    // plane y = 0 are in the model's own space, and the placement then moves the flattened shape.
    MultRowMajor(shadow);
    glBegin(GL_TRIANGLES);
    for (const MshFace& face : m_Mesh.m_Faces) {
        for (int c = 0; c < 3; ++c) {
            OPENGLVECTOR3 pos, normal;
            PoseCorner(face, c, pos, normal);
            glVertex3f(pos.x, pos.y, pos.z);
        }
    }
    glEnd();
    glPopMatrix();
    glDisable(GL_STENCIL_TEST);
}
