#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/engine/ani.h"
#include "client/engine/bone.h"
#include "client/engine/math_lib.h"
#include "client/engine/msh_mesh.h"

/// The perspective a pick rebuilds around the mouse: the application's field of view, aspect ratio and
/// near and far distances.
struct SelectProjection {
    float m_fFovY = 30.0f;
    float m_fAspect = 1360.0f / 768.0f;
    float m_fNear = 1.0f;
    float m_fFar = 10000.0f;
};

/// A small skinned model of the avatar screen's creation mode: one mesh, one skeleton and whole-file
/// animations, posed on the CPU each frame without interpolation and drawn with fixed-function GL.
class CSelectEntity {
public:
    /// One bone of the current frame's pose, in the skeleton's order.
    struct BonePose {
        int32_t m_nParent = -1;
        OPENGLVECTOR3 m_vPos;
        float m_Matrix[16] = {};
        OPENGLQUATERNION m_qRot;
    };

    static constexpr float kAniFPS = 10.0f;

    CSelectEntity() = default;
    virtual ~CSelectEntity() = default;
    CSelectEntity(const CSelectEntity&) = delete;
    CSelectEntity& operator=(const CSelectEntity&) = delete;

    bool LoadMesh(const std::string& file);
    bool LoadBone(const std::string& file);
    /// Frees any animations and speeds and makes n empty slots.
    void SetAniCount(int32_t n);
    /// False for a slot outside the table or a file that did not load (the slot stays empty).
    bool LoadAni(const std::string& file, int32_t slot, float speed);
    /// Moves every corner into its bone's bind frame (once per loaded mesh: the mesh changes in place),
    /// resets the placement and makes the pose array for the skeleton.
    void InitSkin();
    /// False (nothing changes) for a slot at or above the slot count.
    bool SetCurAni(int32_t slot);
    int32_t GetCurAni() const { return m_nCurAni; }
    /// Advances by the frame time and poses; false on the frame the animation wrapped (the pose then stays).
    bool UpdateAni();
    void Render(bool withColours);
    /// True when the model covers the pixel under the mouse (window pixels, origin top left). The caller
    /// sets the camera; m_Projection gives the perspective.
    bool Pick(int32_t mouseX, int32_t mouseY);
    /// The model flattened onto the ground plane toward the light; the caller sets colour and blending.
    void RenderShadow(float lightX, float lightY, float lightZ);

    const std::vector<BonePose>& GetPose() const { return m_BonePose; }
    const CMshMesh& GetMesh() const { return m_Mesh; }
    int32_t GetAniCount() const { return m_nAniCount; }
    float GetAniTime() const { return m_fAniTime; }

    CMshMesh m_Mesh;
    CBone m_Bone;
    std::vector<std::unique_ptr<CAni>> m_pAni;
    std::vector<float> m_pAniSpeed;
    int32_t m_nAniCount = 0;
    std::vector<BonePose> m_BonePose;
    int32_t m_nCurAni = 0;
    float m_fAniTime = 0.0f;
    float m_fAniFPS = kAniFPS;
    OPENGLVECTOR3 m_vPos;
    OPENGLVECTOR3 m_vRot;
    OPENGLVECTOR3 m_vScale{1.0f, 1.0f, 1.0f};
    SelectProjection m_Projection;

private:
    void PlaceModel() const;
    /// The corner's posed position and normal; a bone outside the pose leaves the bind values.
    void PoseCorner(const MshFace& face, int corner, OPENGLVECTOR3& pos, OPENGLVECTOR3& normal) const;
};
