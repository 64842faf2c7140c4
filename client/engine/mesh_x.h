#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/engine/math_lib.h"

class CTexture;

/// A triangle of an "MX1" or "mx1" mesh; every corner follows one bone of the AX animation.
class CTriangle {
public:
    virtual ~CTriangle() = default;
    CTexture* m_pTexture = nullptr;
    int32_t m_nBone[3] = {};
    OPENGLVECTOR3 m_vPos[3];
    OPENGLVECTOR3 m_vNormal[3];
    OPENGLVECTOR3 m_vColour[3];
    float m_UV[3][2] = {};
};

/// A face of an "MX2" mesh: indices into the mesh's vertex, colour and UV arrays.
class CTriInfo {
public:
    virtual ~CTriInfo() = default;
    CTexture* m_pTexture = nullptr;
    OPENGLVECTOR3 m_vNormal[3];
    int32_t m_nVertex[3] = {};
    int32_t m_nColour[3] = {};
    int32_t m_nUV[3] = {};
};

class CFrameVertex {
public:
    virtual ~CFrameVertex() = default;
    std::vector<OPENGLVECTOR3> m_Positions;
};

class CBoneInfo {
public:
    virtual ~CBoneInfo() = default;
    /// Kept as stored; the drawing uses the first influence only.
    uint8_t m_Weight[4] = {};
    int32_t m_nBone = 0;
};

class CWeightBone {
public:
    CWeightBone() = default;
    virtual ~CWeightBone() = default;
    CWeightBone(CWeightBone&&) = default;
    CWeightBone& operator=(CWeightBone&&) = default;
    std::vector<std::unique_ptr<CBoneInfo>> m_Influences;
    /// Written by the drawing each frame.
    OPENGLVECTOR3 m_vSkinned;
};

/// A monster or NPC mesh: bone-following triangles ("MX1", "mx1") or vertex-animated frames with optional
/// bone weights ("MX2").
class CMeshX {
public:
    /// Texture names are kept as zero-terminated text of at most this many bytes.
    static constexpr size_t kMaxTextureName = 99;

    CMeshX() = default;
    virtual ~CMeshX() = default;

    /// False for a missing file, an unknown magic, names too long, or counts and indices that the file or
    /// its tables cannot hold; the mesh is then left empty.
    bool Load(const std::string& path);

    int32_t m_nHeader = 0;
    uint8_t m_bHasColours = 0;
    int32_t m_nTriangleCount = 0;
    std::vector<CTriangle> m_Triangles;
    std::vector<CWeightBone> m_Weights;
    std::vector<CFrameVertex> m_Frames;
    std::vector<CTriInfo> m_Faces;
    std::vector<OPENGLVECTOR3> m_Colours;
    std::vector<std::array<float, 2>> m_UVs;
    int32_t m_nFrameCount = 0;
    int32_t m_nVertexCount = 0;
    int32_t m_nFaceCount = 0;
    int32_t m_nColourCount = 0;
    int32_t m_nUVCount = 0;
};

/// The name an "MX2" face texture is looked up by: lower-cased, ending in "shd".
std::string MX2TextureKey(const std::string& name);
