/*
 * Loads a skinned mesh in one of two layouts that hold the same fields in different order, and
 * looks up and binds its textures. Load checks the counts, reads materials and faces into local
 * tables, validates the face indices, then resolves textures and computes the bounding box. The
 * members are assigned after the last check, so a refused file leaves them unchanged. Drawing code
 * reaches the textures through the two functions at the end, which accept a null texture.
 */
#include "client/engine/msh_mesh.h"

#include <GL/gl.h>

#include <cstring>

#include "client/base/client_log.h"
#include "client/engine/engine_host.h"
#include "client/engine/model_reader.h"
#include "client/engine/texture.h"
#include "client/engine/texture_bank.h"
#include "platform/text_format.h"

namespace {

// 3 skipped bytes, 4 for the material, 12 for bones, 24 for UVs and 108 for nine vectors. Records
// have a fixed size, so this is exact and must change together with both face readers.
constexpr size_t kFaceBytes = 151;
// 32 name bytes, 36 for three colours and 4 for the parameter.
constexpr size_t kMaterialBytes = 72;

// The 32 stored bytes may fill the field without a terminator; the 33rd byte of m_szName is there
// to end the text.
bool ReadMaterialName(CModelReader& reader, CMaterial& material) {
    std::string_view name;
    if (!reader.Bytes(name, 32)) return false;
    std::memcpy(material.m_szName, name.data(), 32);
    material.m_szName[32] = '\0';
    return true;
}

// Colour 2 comes before colour 1 in this layout, and the name comes first rather than last.
bool ReadUpperMaterial(CModelReader& reader, CMaterial& m) {
    return ReadMaterialName(reader, m) && reader.Vec3(m.m_vColour2) && reader.Vec3(m.m_vColour1) &&
           reader.F32(m.m_fParam) && reader.Vec3(m.m_vColour3);
}

bool ReadLowerMaterial(CModelReader& reader, CMaterial& m) {
    return reader.Vec3(m.m_vColour1) && reader.Vec3(m.m_vColour2) && reader.Vec3(m.m_vColour3) &&
           reader.F32(m.m_fParam) && ReadMaterialName(reader, m);
}

// Corners and attributes are mixed: normals arrive as 2, 1, 0 and colours as 1, 0, 2. The order of
// the calls is the file format, so none may be moved.
bool ReadUpperFace(CModelReader& reader, MshFace& f) {
    return reader.Skip(3) && reader.Vec3(f.m_vPos[0]) && reader.Vec3(f.m_vNormal[2]) &&
           reader.I32(f.m_nMaterial) && reader.I32(f.m_nBone[0]) && reader.I32(f.m_nBone[1]) &&
           reader.I32(f.m_nBone[2]) && reader.Vec3(f.m_vColour[1]) && reader.Vec3(f.m_vPos[1]) &&
           reader.Vec3(f.m_vNormal[1]) && reader.Vec3(f.m_vColour[0]) && reader.Vec3(f.m_vPos[2]) &&
           reader.Vec3(f.m_vColour[2]) && reader.UV(f.m_UV[0]) && reader.UV(f.m_UV[1]) &&
           reader.UV(f.m_UV[2]) && reader.Vec3(f.m_vNormal[0]);
}

bool ReadLowerFace(CModelReader& reader, MshFace& f) {
    bool ok = reader.I32(f.m_nMaterial);
    for (int k = 0; k < 3; ++k) ok = ok && reader.I32(f.m_nBone[k]);
    for (int k = 0; k < 3; ++k) ok = ok && reader.Vec3(f.m_vPos[k]);
    for (int k = 0; k < 3; ++k) ok = ok && reader.UV(f.m_UV[k]);
    for (int k = 0; k < 3; ++k) ok = ok && reader.Vec3(f.m_vNormal[k]);
    for (int k = 0; k < 3; ++k) ok = ok && reader.Vec3(f.m_vColour[k]);
    return ok && reader.Skip(3);
}

// Both ends are tested independently, without else, because the first point has to set min and max
// at once.
void Widen(OPENGLVECTOR3& min, OPENGLVECTOR3& max, const OPENGLVECTOR3& p) {
    if (p.x < min.x) min.x = p.x;
    if (p.y < min.y) min.y = p.y;
    if (p.z < min.z) min.z = p.z;
    if (p.x > max.x) max.x = p.x;
    if (p.y > max.y) max.y = p.y;
    if (p.z > max.z) max.z = p.z;
}

}  // namespace

bool CMshMesh::Load(const std::string& path) {
    CModelReader reader;
    if (!reader.Open(path)) return false;
    std::string_view magic;
    if (!reader.Bytes(magic, 3)) {
        GetEngineHost().Trace(LogFileRefusal(path, "mesh header cut short"));
        return false;
    }
    const bool upper = magic == "MSH";
    if (!upper && magic != "msh") {
        GetEngineHost().Trace(LogFileRefusal(path, "not a mesh"));
        return false;
    }
    uint8_t flag = 0;
    int32_t materials = 0, faces = 0;
    // The header fields run in opposite order in the two layouts. Failed reads are caught by the
    // Ok() test below.
    if (upper)
        reader.U8(flag) && reader.I32(materials) && reader.I32(faces);
    else
        reader.I32(faces) && reader.I32(materials) && reader.U8(flag);
    if (!reader.Ok()) {
        GetEngineHost().Trace(LogFileRefusal(path, "mesh header cut short"));
        return false;
    }
    // Written before the counts are checked, so the face count in the log can be one that is
    // refused next.
    GetEngineHost().Trace(platform::FormatText(
        "MeshName : %s Face Count : %d--------------------------------------\n", path, faces));
    if (materials == 0) {
        // The mesh cannot be drawn without materials; the load fails instead of ending the program.
        GetEngineHost().Trace(platform::FormatText("MATERIAL 정보가 없습니다. %s", path));
        GetEngineHost().Trace(LogFileRefusal(path, "mesh without MATERIAL records"));
        return false;
    }
    // Each table may fit alone while both together do not: 2 materials and 100 faces need 144 +
    // 15100 = 15244 bytes. Fits runs first and refuses negative counts, so the unsigned casts keep
    // the values, and the 64-bit sum cannot overflow.
    if (!reader.Fits(materials, kMaterialBytes) || !reader.Fits(faces, kFaceBytes) ||
        uint64_t{static_cast<uint32_t>(materials)} * kMaterialBytes +
                uint64_t{static_cast<uint32_t>(faces)} * kFaceBytes >
            reader.Left()) {
        GetEngineHost().Trace(LogFileRefusal(
            path, platform::FormatText("%d materials and %d faces do not fit the file", materials, faces)));
        return false;
    }

    std::vector<CMaterial> materialTable(static_cast<size_t>(materials));
    std::vector<MshFace> faceTable(static_cast<size_t>(faces));
    std::vector<CTexture*> textures(static_cast<size_t>(materials), nullptr);
    auto readMaterials = [&] {
        for (CMaterial& m : materialTable)
            if (!(upper ? ReadUpperMaterial(reader, m) : ReadLowerMaterial(reader, m))) return false;
        return true;
    };
    auto readFaces = [&] {
        for (MshFace& f : faceTable)
            if (!(upper ? ReadUpperFace(reader, f) : ReadLowerFace(reader, f))) return false;
        return true;
    };
    // The upper-case layout stores materials before faces, the lower-case one the reverse; &&
    // stops at the first table that fails.
    const bool read = upper ? readMaterials() && readFaces() : readFaces() && readMaterials();
    if (!read) {
        GetEngineHost().Trace(LogFileRefusal(path, "mesh cut short (" + reader.Describe() + ")"));
        return false;
    }
    for (const MshFace& f : faceTable) {
        // The material must index the tables of this file. For bones just the sign is checked,
        // since no bone count is read here.
        bool good = f.m_nMaterial >= 0 && f.m_nMaterial < materials;
        for (int k = 0; k < 3; ++k) good = good && f.m_nBone[k] >= 0;
        if (!good) {
            GetEngineHost().Trace(LogFileRefusal(
                path, platform::FormatText("face with material %d or a negative bone", f.m_nMaterial)));
            return false;
        }
    }

    CTextureBank* bank = GetEngineHost().GetTextureBank();
    for (size_t m = 0; m < materialTable.size(); ++m) {
        // A material named "Body01" is looked up as "body01.shd".
        const std::string name =
            LowerText(platform::FormatText("%s.shd", std::string(materialTable[m].m_szName)));
        textures[m] = bank ? bank->Find(name) : nullptr;
    }
    // Inverted start values that the first corner replaces.
    OPENGLVECTOR3 min{100000.0f, 100000.0f, 100000.0f};
    OPENGLVECTOR3 max{-100000.0f, -100000.0f, -100000.0f};
    for (const MshFace& f : faceTable)
        for (const OPENGLVECTOR3& p : f.m_vPos) Widen(min, max, p);
    // The box gets a margin of 5 on each side: corners from -10 to 20 in x give -15 to 25. A mesh
    // without faces keeps an inverted box.
    m_vMin = {min.x - 5.0f, min.y - 5.0f, min.z - 5.0f};
    m_vMax = {max.x + 5.0f, max.y + 5.0f, max.z + 5.0f};

    m_nFlag = flag;
    m_nMaterialCount = materials;
    m_nFaceCount = faces;
    m_Materials = std::move(materialTable);
    m_Faces = std::move(faceTable);
    m_Textures = std::move(textures);
    // The new corners are as the file stores them, so the move into the bones' frames has to be
    // done again after each load.
    m_bBound = false;
    return true;
}

// Drops the texture pointers without deleting the textures, which the registry owns. The box,
// m_nFlag and m_bBound keep their values until the next successful Load.
void CMshMesh::Release() {
    m_Textures.clear();
    m_Faces.clear();
    m_Materials.clear();
    m_nFaceCount = 0;
    m_nMaterialCount = 0;
}

uint32_t GetMeshTexID(const CTexture* texture) {
    if (!texture) return 0;
    return texture->GetTexID(0);
}

void BindMeshTexture(const CTexture* texture) {
    BindTexture(GetMeshTexID(texture));
}
