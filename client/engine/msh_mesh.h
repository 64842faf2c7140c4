#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "client/engine/math_lib.h"

class CTexture;

/// One triangle of a player-character mesh; every corner follows one bone of the race's skeleton.
struct MshFace {
    int32_t m_nMaterial = 0;
    int32_t m_nBone[3] = {};
    float m_UV[3][2] = {};
    OPENGLVECTOR3 m_vColour[3];
    OPENGLVECTOR3 m_vPos[3];
    OPENGLVECTOR3 m_vNormal[3];
};

class CMaterial {
public:
    virtual ~CMaterial() = default;
    OPENGLVECTOR3 m_vColour1;
    OPENGLVECTOR3 m_vColour2;
    OPENGLVECTOR3 m_vColour3;
    float m_fParam = 0.0f;
    char m_szName[33] = {};
};

/// A body or equipment mesh of the player characters ("MSH" or "msh").
struct CMshMesh {
    /// False for a missing file, an unknown magic, a mesh without materials, or counts and indices that
    /// the file or its tables cannot hold; the mesh is then left empty.
    bool Load(const std::string& path);
    void Release();

    /// Texture per material, null when the registry has none; the registry owns them.
    std::vector<CTexture*> m_Textures;
    OPENGLVECTOR3 m_vMin{100000.0f, 100000.0f, 100000.0f};
    OPENGLVECTOR3 m_vMax{-100000.0f, -100000.0f, -100000.0f};
    int32_t m_nFaceCount = 0;
    int32_t m_nMaterialCount = 0;
    std::vector<MshFace> m_Faces;
    std::vector<CMaterial> m_Materials;
    uint8_t m_nFlag = 0;
    /// Set once the corners were moved into their bones' frames.
    bool m_bBound = false;
};

/// The GL texture name a mesh draws a material with: frame 0 of its texture, 0 (no texture) when the
/// material has none.
uint32_t GetMeshTexID(const CTexture* texture);
/// Binds that texture name to GL_TEXTURE_2D.
void BindMeshTexture(const CTexture* texture);
