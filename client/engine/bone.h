#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "client/engine/math_lib.h"

/// One bone of a ".bon" skeleton as stored (60 bytes).
struct BoneRecord {
    char m_szName[32] = {};
    int32_t m_nParent = -1;
    /// Relative to the parent.
    OPENGLVECTOR3 m_vPos;
    /// Euler angles x, y, z in radians.
    OPENGLVECTOR3 m_vRot;
};

/// A bone's bind pose in model space: position, rotation M and its inverse M'.
struct BoneFrame {
    OPENGLVECTOR3 m_vModelPos;
    float m_Matrix[16] = {};
    float m_InvMatrix[16] = {};
};

/// The bind-pose skeleton of a player-character race (".bon").
class CBone {
public:
    CBone() = default;
    virtual ~CBone() = default;

    /// False for a missing file, records the file cannot hold or a parent outside the table; the object is
    /// then left empty.
    bool Load(const std::string& path);
    /// Fills the derived records from the bone records, bones in index order.
    void BuildMatrices();

    int32_t m_nBoneCount = 0;
    std::vector<BoneRecord> m_Bones;
    std::vector<BoneFrame> m_Frames;
};
