#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "client/engine/math_lib.h"
#include "client/engine/msh_mesh.h"
#include "client/engine/render_context.h"
#include "platform/bounded_reader.h"

class CTextureBank;

namespace engine {

/// A face of a scenery mesh: material (-1 none), vertex and texture-coordinate indexes, face normal.
struct CMatFace {
    virtual ~CMatFace() = default;
    int32_t m_nMaterial = -1;
    int32_t m_nVertex[3] = {};
    int32_t m_nUV[3] = {};
    int32_t m_nUnused[3] = {};
    OPENGLVECTOR3 m_vNormal;
    /// False when an index lies outside its table: such a face adds no normal, binds nothing, is not drawn.
    bool m_bValid = true;
};

/// Reads a face record (55 bytes) and marks it invalid when an index is outside the given table sizes.
bool ReadMatFace(platform::BoundedReader& r, CMatFace& face, int32_t vertices, int32_t uvs,
                 int32_t materials);
/// Reads a material record (72 bytes).
bool ReadMaterial(platform::BoundedReader& r, CMaterial& material);

/// A static scenery or prop mesh (".fix"), compiled into one display list.
class CFixObj {
public:
    static constexpr size_t kFaceBytes = 55;
    static constexpr size_t kMaterialBytes = 72;

    CFixObj() = default;
    virtual ~CFixObj();
    CFixObj(const CFixObj&) = delete;
    CFixObj& operator=(const CFixObj&) = delete;

    /// Avatar-select scene: textures from the given bank, names as stored.
    bool Load(const std::string& path, CTextureBank* bank = nullptr);
    /// Shared effect and item meshes: textures from the game data's bank, names lower-cased.
    bool LoadCommonObj(const std::string& path, CTextureBank* gameBank);
    /// A map's models: textures from the map's model store.
    bool LoadWorldObj(const std::string& path, CTextureBank* mapBank);

    /// Parses ".fix" bytes; material texture names are looked up in bank (null: every texture -1).
    bool Parse(std::span<const uint8_t> bytes, CTextureBank* bank, bool lowerCaseNames);
    /// Compiles the display list in the host's render context (replacing an earlier one).
    void CompileList();
    /// Draws the display list, compiling it first when it was not yet: lists are made only while drawing,
    /// so loading needs no GL context.
    void CallList();

    void Render(const OPENGLVECTOR3& position, const OPENGLVECTOR3& rotation, const OPENGLVECTOR3& scale);

    std::string m_strName;
    int32_t m_nVertexCount = 0, m_nUVCount = 0, m_nExtraCount = 0, m_nFaceCount = 0, m_nMaterialCount = 0;
    std::vector<int32_t> m_TexIDs;
    OPENGLVECTOR3 m_vBoxMin{99999.0f, 99999.0f, 99999.0f};
    OPENGLVECTOR3 m_vBoxMax{-99999.0f, -99999.0f, -99999.0f};
    std::vector<OPENGLVECTOR3> m_Positions;
    std::vector<OPENGLVECTOR3> m_Normals;
    std::vector<float> m_UVs;  // u, v pairs
    std::vector<OPENGLVECTOR3> m_Extras;
    std::vector<CMaterial> m_Materials;
    std::vector<CMatFace> m_Faces;
    CGLDisplayLists m_List;

private:
    bool LoadFrom(const std::string& path, CTextureBank* bank, bool lowerCaseNames);
};

}  // namespace engine
