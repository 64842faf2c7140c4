#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "client/engine/fix_obj.h"

namespace engine {

/// An animated scenery mesh (".mor"): one full vertex set per frame, one display list per frame.
class CMorphObj {
public:
    CMorphObj() = default;
    virtual ~CMorphObj();
    CMorphObj(const CMorphObj&) = delete;
    CMorphObj& operator=(const CMorphObj&) = delete;

    /// Reads the file below the data folder; textures from mapBank, then fallbackBank (either may be null).
    bool Load(const std::string& path, CTextureBank* mapBank, CTextureBank* fallbackBank);
    /// Parses ".mor" bytes; textures from mapBank, then fallbackBank (either may be null).
    bool Parse(std::span<const uint8_t> bytes, CTextureBank* mapBank, CTextureBank* fallbackBank);
    /// Compiles one display list per frame in the host's render context (replacing earlier ones).
    void CompileLists();
    /// Draws the frame's display list, compiling the lists first when they were not yet.
    void CallFrameList(int32_t frame);
    /// Advances the mesh's frame clock by the object's animation speed; returns the frame to draw.
    int32_t AdvanceClock(float animSpeed, float frameStep);

    std::string m_strName;
    std::vector<int32_t> m_TexIDs;
    int32_t m_nFrameCount = 0, m_nVertsPerFrame = 0, m_nUVCount = 0, m_nExtraCount = 0, m_nFaceCount = 0,
            m_nMaterialCount = 0;
    std::vector<OPENGLVECTOR3> m_BoxMin, m_BoxMax;
    std::vector<OPENGLVECTOR3> m_Positions;  // frame after frame
    std::vector<OPENGLVECTOR3> m_Normals;
    std::vector<float> m_UVs;
    std::vector<CMaterial> m_Materials;
    std::vector<CMatFace> m_Faces;
    float m_fClock = 0.0f;
    CGLDisplayLists m_Lists;
};

}  // namespace engine
