#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "client/engine/math_lib.h"

/// One bone track of a ".ani" animation: a position and a rotation per frame.
struct AniTrack {
    std::vector<OPENGLVECTOR3> m_Positions;
    std::vector<OPENGLQUATERNION> m_Rotations;
};

/// A bone animation of the player characters (".ani"): per track and frame a position and a quaternion.
class CAni {
public:
    CAni() = default;
    virtual ~CAni() = default;

    /// False for a missing file, a zero track or frame count, or tables the file cannot hold; the object
    /// is then left empty.
    bool Load(const std::string& path);

    int32_t m_nTrackCount = 0;
    int32_t m_nFrameCount = 0;
    std::vector<AniTrack> m_Tracks;
};

/// One bone in one frame of an AX animation: the local key from the file and its model-space form.
struct AnimKey {
    OPENGLVECTOR3 m_vLocalPos;
    OPENGLQUATERNION m_qLocalRot;
    OPENGLVECTOR3 m_vModelPos;
    /// Row-major rotation, translation zero, last element 1.
    float m_Matrix[16] = {};
};

/// A skeletal animation of monsters and NPCs ("AX1", "AX2" or "ax1"), converted to model space at load.
class CAniX {
public:
    /// The longest animation name the files carry.
    static constexpr size_t kMaxNameLength = 100;

    CAniX() = default;
    virtual ~CAniX() = default;

    /// False for a missing file, an unknown magic, counts or parents the file or its tables cannot hold;
    /// the object is then left empty.
    bool Load(const std::string& path);

    const AnimKey& GetKey(int32_t frame, int32_t bone) const { return m_Keys[frame][bone]; }

    int32_t m_nFrameCount = 0;
    int32_t m_nBoneCount = 0;
    /// One array of bone-count keys per frame.
    std::vector<std::vector<AnimKey>> m_Keys;
    /// Per bone, -1 for a root.
    std::vector<int32_t> m_Parents;
};

/// Rebuilds the model-space chain of one frame from its local keys (the loader's rule; the monster and NPC
/// entities use it for interpolated poses). working holds one key per bone carried from frame to frame:
/// a parent with a higher index than its child contributes its previous frame's values.
void BuildModelSpace(std::vector<AnimKey>& frame, const std::vector<int32_t>& parents,
                     std::vector<AnimKey>& working);
