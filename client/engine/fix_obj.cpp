/*
 * Reads a mesh file into arrays and draws it from a GL display list. The public loaders differ
 * only in how texture names are spelled; they share one path that confines the file name to the
 * data root, parses the bytes and reports the size read. Parsing marks faces with bad indices
 * instead of refusing the file, and both the normals and the list skip them. The list is compiled
 * on the first draw, which therefore needs a current GL context, and is reused afterwards.
 */
#include "client/engine/fix_obj.h"

#include <GL/gl.h>

#include <algorithm>

#include "client/base/client_log.h"
#include "client/engine/engine_host.h"
#include "client/engine/model_reader.h"
#include "client/engine/texture_bank.h"
#include "platform/bounded_reader.h"
#include "platform/paths.h"

namespace engine {

namespace {

bool ReadVec3(platform::BoundedReader& r, OPENGLVECTOR3& v) {
    return r.ReadF32(v.x) && r.ReadF32(v.y) && r.ReadF32(v.z);
}

}  // namespace

// Returns false only when the record cannot be read. Bad indices merely clear m_bValid, so one
// broken face costs itself and not the mesh.
bool ReadMatFace(platform::BoundedReader& r, CMatFace& face, int32_t vertices, int32_t uvs,
                 int32_t materials) {
    if (!r.ReadI32(face.m_nMaterial)) return false;
    for (int32_t& v : face.m_nVertex) r.ReadI32(v);
    for (int32_t& t : face.m_nUV) r.ReadI32(t);
    for (int32_t& u : face.m_nUnused) r.ReadI32(u);
    ReadVec3(r, face.m_vNormal);
    if (!r.Skip(3)) return false;
    // Only the upper bound is tested: a negative material is allowed, and CompileList then draws
    // the face with the texture already bound.
    face.m_bValid = face.m_nMaterial < materials;
    for (int k = 0; k < 3; ++k) {
        if (face.m_nVertex[k] < 0 || face.m_nVertex[k] >= vertices) face.m_bValid = false;
        if (face.m_nUV[k] < 0 || face.m_nUV[k] >= uvs) face.m_bValid = false;
    }
    return true;
}

bool ReadMaterial(platform::BoundedReader& r, CMaterial& material) {
    std::string name;
    if (!ReadVec3(r, material.m_vColour1) || !ReadVec3(r, material.m_vColour2) ||
        !ReadVec3(r, material.m_vColour3) || !r.ReadF32(material.m_fParam) || !r.ReadFixedString(name, 32))
        return false;
    // Clearing first keeps a shorter name from leaving old characters behind it.
    std::fill(std::begin(material.m_szName), std::end(material.m_szName), '\0');
    std::copy_n(name.begin(), std::min<size_t>(name.size(), 32), material.m_szName);
    return true;
}

CFixObj::~CFixObj() = default;

bool CFixObj::Load(const std::string& path, CTextureBank* bank) {
    return LoadFrom(path, bank, false);
}

// Texture names are looked up in lower case here; the other two loaders use them as spelled in the
// file.
bool CFixObj::LoadCommonObj(const std::string& path, CTextureBank* gameBank) {
    return LoadFrom(path, gameBank, true);
}

bool CFixObj::LoadWorldObj(const std::string& path, CTextureBank* mapBank) {
    return LoadFrom(path, mapBank, false);
}

// A path outside the data root or an unreadable file fails without a trace line; only a refused
// parse is traced.
bool CFixObj::LoadFrom(const std::string& path, CTextureBank* bank, bool lowerCaseNames) {
    const auto resolved = platform::paths::ResolveConfined(platform::paths::DataRoot(), path);
    platform::FileBytes file;
    if (!resolved || !file.Load(*resolved)) return false;
    if (!Parse(file.Bytes(), bank, lowerCaseNames)) {
        GetEngineHost().Trace(LogFileRefusal(path, "scenery model refused: bad header, counts or records"));
        return false;
    }
    GetEngineHost().AddLoadedBytes(static_cast<int32_t>(std::min<size_t>(file.Bytes().size(), INT32_MAX)));
    return true;
}

// Refusals up to the size check leave the object as it was. A failure in the face or material
// records comes later and leaves it partly filled, so a mesh whose load failed must not be drawn.
bool CFixObj::Parse(std::span<const uint8_t> bytes, CTextureBank* bank, bool lowerCaseNames) {
    platform::BoundedReader r(bytes);
    OPENGLVECTOR3 boxMax, boxMin;
    int32_t v = 0, f = 0, x = 0, u = 0, m = 0;
    if (!r.Expect("FIX") || !ReadVec3(r, boxMax) || !ReadVec3(r, boxMin) || !r.ReadI32(v) || !r.ReadI32(f) ||
        !r.ReadI32(x) || !r.ReadI32(u) || !r.ReadI32(m))
        return false;
    // A mesh without materials cannot be drawn: it is refused, the program goes on.
    if (m <= 0 || v < 0 || f < 0 || x < 0 || u < 0) return false;
    if (!r.CheckCount(static_cast<uint64_t>(v), 24, SIZE_MAX) ||
        !r.CheckCount(static_cast<uint64_t>(u), 8, SIZE_MAX) ||
        !r.CheckCount(static_cast<uint64_t>(x), 12, SIZE_MAX) ||
        !r.CheckCount(static_cast<uint64_t>(f), kFaceBytes, SIZE_MAX) ||
        !r.CheckCount(static_cast<uint64_t>(m), kMaterialBytes, SIZE_MAX))
        return false;
    // Each count may fit alone while all together do not, so the sum is checked before anything is
    // allocated, in 64 bits to avoid overflow. A vertex takes 24 bytes, position and normal: 8
    // vertices and 4 UV pairs already need 192 + 32 = 224.
    const uint64_t total = uint64_t{24} * v + uint64_t{8} * u + uint64_t{12} * x + uint64_t{kFaceBytes} * f +
                           uint64_t{kMaterialBytes} * m;
    if (total > r.Left()) return r.Fail(platform::ReadError::Truncated, total);

    m_nVertexCount = v;
    m_nFaceCount = f;
    m_nExtraCount = x;
    m_nUVCount = u;
    m_nMaterialCount = m;
    m_vBoxMin = boxMin;
    m_vBoxMax = boxMax;
    m_Positions.assign(static_cast<size_t>(v), {});
    m_Normals.assign(static_cast<size_t>(v), {});
    m_UVs.assign(static_cast<size_t>(u) * 2, 0.0f);
    m_Extras.assign(static_cast<size_t>(x), {});
    for (auto& p : m_Positions) ReadVec3(r, p);
    // The stored normals are read only to move past them; they are zeroed below and rebuilt from
    // the face normals.
    for (auto& n : m_Normals) ReadVec3(r, n);
    r.ReadArray(m_UVs.data(), m_UVs.size());
    std::vector<int32_t> uses(static_cast<size_t>(v), 0);
    for (auto& n : m_Normals) n = {};
    // The box starts from the one in the file and can only grow, so that it holds every vertex.
    for (const auto& p : m_Positions) {
        m_vBoxMin.x = std::min(m_vBoxMin.x, p.x);
        m_vBoxMin.y = std::min(m_vBoxMin.y, p.y);
        m_vBoxMin.z = std::min(m_vBoxMin.z, p.z);
        m_vBoxMax.x = std::max(m_vBoxMax.x, p.x);
        m_vBoxMax.y = std::max(m_vBoxMax.y, p.y);
        m_vBoxMax.z = std::max(m_vBoxMax.z, p.z);
    }
    for (auto& e : m_Extras) ReadVec3(r, e);
    m_Faces.assign(static_cast<size_t>(f), {});
    for (auto& face : m_Faces) {
        if (!ReadMatFace(r, face, v, u, m)) return false;
        if (!face.m_bValid) continue;
        for (int32_t k : face.m_nVertex) {
            auto& n = m_Normals[static_cast<size_t>(k)];
            n.x += face.m_vNormal.x;
            n.y += face.m_vNormal.y;
            n.z += face.m_vNormal.z;
            ++uses[static_cast<size_t>(k)];
        }
    }
    // Plain average, not brought back to unit length: (0, 0, 1) and (1, 0, 0) give (0.5, 0, 0.5).
    // Vertices without a valid face keep a zero normal and avoid a division by zero.
    for (size_t i = 0; i < m_Normals.size(); ++i) {
        if (!uses[i]) continue;
        const float c = static_cast<float>(uses[i]);
        m_Normals[i] = {m_Normals[i].x / c, m_Normals[i].y / c, m_Normals[i].z / c};
    }
    m_Materials.assign(static_cast<size_t>(m), {});
    // Runs parallel to m_Materials, so a face's material index serves both; -1 stands for no
    // texture.
    m_TexIDs.assign(static_cast<size_t>(m), -1);
    for (size_t i = 0; i < m_Materials.size(); ++i) {
        if (!ReadMaterial(r, m_Materials[i])) return false;
        std::string name = std::string(m_Materials[i].m_szName) + ".shd";
        if (lowerCaseNames) name = LowerText(name);
        m_TexIDs[i] = bank ? bank->GetTexID(name) : -1;
    }
    return r.Ok();
}

void CFixObj::CompileList() {
    m_List = GetEngineHost().GetRenderContext().GenDisplayLists(1);
    if (!m_List) return;
    // A list records binds, not image builds: every texture it binds has its image before compiling.
    for (const int32_t name : m_TexIDs)
        if (name > 0) BindTexture(static_cast<uint32_t>(name));
    glNewList(m_List.Name(), GL_COMPILE);
    // Opened before the loop so that each texture change can close and reopen it: glBindTexture is
    // not allowed between glBegin and glEnd. The empty pair this may leave draws nothing.
    glBegin(GL_TRIANGLES);
    bool bound = false;
    int32_t last = 0;
    for (const CMatFace& face : m_Faces) {
        if (!face.m_bValid) continue;
        if (face.m_nMaterial >= 0) {
            // A missing texture (-1) draws untextured: texture 0, never the name -1.
            const int32_t name = std::max(m_TexIDs[static_cast<size_t>(face.m_nMaterial)], 0);
            // Binds only on a change: names 5, 5, 7 give two binds. The bound flag makes the first
            // face bind even when its name is 0, the starting value of last.
            if (!bound || name != last) {
                glEnd();
                glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(name));
                glBegin(GL_TRIANGLES);
                bound = true;
                last = name;
            }
        }
        for (int k = 0; k < 3; ++k) {
            const size_t uv = static_cast<size_t>(face.m_nUV[k]) * 2;
            const auto& n = m_Normals[static_cast<size_t>(face.m_nVertex[k])];
            const auto& p = m_Positions[static_cast<size_t>(face.m_nVertex[k])];
            glTexCoord2f(m_UVs[uv], m_UVs[uv + 1]);
            glNormal3f(n.x, n.y, n.z);
            glVertex3f(p.x, p.y, p.z);
        }
    }
    glEnd();
    glEndList();
    // Comes after glEndList, so it is not part of the list; the glPopAttrib in CallList restores
    // the caller's blending.
    glDisable(GL_BLEND);
}

// GL applies the last transform first: a vertex is scaled, turned about z, y and x in that order,
// then moved. Angles are in degrees. Texturing stays on afterwards, as glPopMatrix restores only
// the matrix.
void CFixObj::Render(const OPENGLVECTOR3& position, const OPENGLVECTOR3& rotation,
                     const OPENGLVECTOR3& scale) {
    glPushMatrix();
    glTranslatef(position.x, position.y, position.z);
    glRotatef(rotation.x, 1.0f, 0.0f, 0.0f);
    glRotatef(rotation.y, 0.0f, 1.0f, 0.0f);
    glRotatef(rotation.z, 0.0f, 0.0f, 1.0f);
    glScalef(scale.x, scale.y, scale.z);
    glEnable(GL_TEXTURE_2D);
    CallList();
    glPopMatrix();
}

void CFixObj::CallList() {
    if (!m_List) {
        // The first draw compiles in the middle of its caller's state set-up, which the compile must not
        // disturb (the driver does not keep all of it across a list's compilation): saved around it.
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        CompileList();
        glPopAttrib();
    }
    // Without a list name nothing is drawn, and the next call tries to compile again.
    if (m_List) glCallList(m_List.Name());
}

}  // namespace engine
