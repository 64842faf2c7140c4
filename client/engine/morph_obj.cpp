/*
 * Loads a morph-animated mesh and draws it from display lists, one per frame. Load brings the file
 * into memory and Parse checks its size, fills the tables and resolves a texture for each
 * material. AdvanceClock then turns elapsed time into a frame number for CallFrameList, which has
 * CompileLists build the lists on the first draw. Compiling and drawing need a current GL context;
 * parsing does not.
 */
#include "client/engine/morph_obj.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "client/base/client_log.h"
#include "client/engine/engine_host.h"
#include "client/engine/model_reader.h"
#include "client/engine/texture_bank.h"
#include "platform/bounded_reader.h"
#include "platform/paths.h"

namespace engine {

namespace {

// Works on the bare reader and so reports no progress; Load adds the size of the whole file in one
// go.
bool ReadVec3(platform::BoundedReader& r, OPENGLVECTOR3& v) {
    return r.ReadF32(v.x) && r.ReadF32(v.y) && r.ReadF32(v.z);
}

}  // namespace

CMorphObj::~CMorphObj() = default;

bool CMorphObj::Load(const std::string& path, CTextureBank* mapBank, CTextureBank* fallbackBank) {
    const auto resolved = platform::paths::ResolveConfined(platform::paths::DataRoot(), path);
    platform::FileBytes file;
    if (!resolved || !file.Load(*resolved)) return false;
    if (!Parse(file.Bytes(), mapBank, fallbackBank)) {
        GetEngineHost().Trace(LogFileRefusal(path, "morph model refused: bad header, counts or records"));
        return false;
    }
    // Reached after a successful parse, so a refused file adds nothing to the progress.
    GetEngineHost().AddLoadedBytes(static_cast<int32_t>(std::min<size_t>(file.Bytes().size(), INT32_MAX)));
    return true;
}

bool CMorphObj::Parse(std::span<const uint8_t> bytes, CTextureBank* mapBank, CTextureBank* fallbackBank) {
    platform::BoundedReader r(bytes);
    int32_t fr = 0, vf = 0, f = 0, x = 0, u = 0, m = 0;
    if (!r.Expect("MOP") || !r.ReadI32(fr) || !r.ReadI32(vf) || !r.ReadI32(f) || !r.ReadI32(x) ||
        !r.ReadI32(u) || !r.ReadI32(m))
        return false;
    // No materials or no frames: nothing to draw; refused, the program goes on.
    if (m <= 0 || fr <= 0 || vf < 0 || f < 0 || x < 0 || u < 0) return false;
    // Both factors are non-negative int32 values, so the 64-bit product cannot overflow.
    const uint64_t vertices = uint64_t(fr) * uint64_t(vf);
    // Bytes the rest of the file must hold: 24 per frame for its box, 24 per vertex for position
    // and normal, 8 per UV pair, 12 per extra record, then faces and materials. 10 frames of 100
    // vertices take 240 + 24000 bytes before the other tables.
    const uint64_t total = uint64_t{24} * fr + uint64_t{24} * vertices + uint64_t{8} * u + uint64_t{12} * x +
                           uint64_t{CFixObj::kFaceBytes} * f + uint64_t{CFixObj::kMaterialBytes} * m;
    // The vertex count is compared by itself because 24 times a huge one could wrap and make total
    // look small.
    if (vertices > r.Left() || total > r.Left()) return r.Fail(platform::ReadError::Truncated, total);
    m_nFrameCount = fr;
    m_nVertsPerFrame = vf;
    m_nFaceCount = f;
    m_nExtraCount = x;
    m_nUVCount = u;
    m_nMaterialCount = m;
    if (!r.Skip(size_t{24} * static_cast<size_t>(fr))) return false;  // stored boxes, recomputed below
    // Inverted start values, so the first vertex of a frame replaces both corners. With no
    // vertices per frame the boxes stay inverted.
    m_BoxMin.assign(static_cast<size_t>(fr), {99999.0f, 99999.0f, 99999.0f});
    m_BoxMax.assign(static_cast<size_t>(fr), {-99999.0f, -99999.0f, -99999.0f});
    m_Positions.assign(static_cast<size_t>(vertices), {});
    m_Normals.assign(static_cast<size_t>(vertices), {});
    m_UVs.assign(static_cast<size_t>(u) * 2, 0.0f);
    for (size_t i = 0; i < m_Positions.size(); ++i) {
        OPENGLVECTOR3& p = m_Positions[i];
        ReadVec3(r, p);
        // Positions are stored frame after frame: with 100 per frame, vertex 250 belongs to frame
        // 2. A vf of zero gives an empty loop, so the division is never reached.
        const size_t frame = i / static_cast<size_t>(vf);
        m_BoxMin[frame] = {std::min(m_BoxMin[frame].x, p.x), std::min(m_BoxMin[frame].y, p.y),
                           std::min(m_BoxMin[frame].z, p.z)};
        m_BoxMax[frame] = {std::max(m_BoxMax[frame].x, p.x), std::max(m_BoxMax[frame].y, p.y),
                           std::max(m_BoxMax[frame].z, p.z)};
    }
    for (auto& n : m_Normals) ReadVec3(r, n);
    // Results of these bulk reads are not tested one by one: total has already been checked, and
    // the final Ok() covers them.
    r.ReadArray(m_UVs.data(), m_UVs.size());
    if (x) r.Skip(size_t{12} * static_cast<size_t>(x));
    m_Faces.assign(static_cast<size_t>(f), {});
    for (auto& face : m_Faces)
        if (!ReadMatFace(r, face, vf, u, m)) return false;
    m_Materials.assign(static_cast<size_t>(m), {});
    // -1 stands for no texture, and CompileLists skips the bind for it.
    m_TexIDs.assign(static_cast<size_t>(m), -1);
    for (size_t i = 0; i < m_Materials.size(); ++i) {
        if (!ReadMaterial(r, m_Materials[i])) return false;
        const std::string name = LowerText(std::string(m_Materials[i].m_szName) + ".shd");
        int32_t id = mapBank ? mapBank->GetTexID(name) : -1;
        // The second bank is asked just for names the first did not supply; a missing first bank
        // counts as not found.
        if (id == -1 && fallbackBank) id = fallbackBank->GetTexID(name);
        m_TexIDs[i] = id;
    }
    return r.Ok();
}

void CMorphObj::CompileLists() {
    m_Lists = GetEngineHost().GetRenderContext().GenDisplayLists(m_nFrameCount);
    if (!m_Lists) return;
    // A list records binds, not image builds: every texture it binds has its image before compiling.
    for (const int32_t name : m_TexIDs)
        if (name > 0) BindTexture(static_cast<uint32_t>(name));
    const size_t vf = static_cast<size_t>(m_nVertsPerFrame);
    for (int32_t j = 0; j < m_nFrameCount; ++j) {
        glNewList(m_Lists.Name() + static_cast<uint32_t>(j), GL_COMPILE);
        glBegin(GL_TRIANGLES);
        // Forces a bind for the first face with a material, even if its texture name equals the 0
        // that last starts with.
        bool bound = false;
        int32_t last = 0;
        for (const CMatFace& face : m_Faces) {
            if (!face.m_bValid) continue;
            if (face.m_nMaterial >= 0) {
                const int32_t name = m_TexIDs[static_cast<size_t>(face.m_nMaterial)];
                if (!bound || name != last) {
                    // GL does not allow a texture bind between glBegin and glEnd, so the batch is
                    // closed and reopened. Faces in a row with the same texture share one batch.
                    glEnd();
                    if (name >= 0) glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(name));
                    glBegin(GL_TRIANGLES);
                    bound = true;
                    last = name;
                }
            }
            for (int k = 0; k < 3; ++k) {
                const size_t v = static_cast<size_t>(face.m_nVertex[k]);
                const size_t uv = static_cast<size_t>(face.m_nUV[k]) * 2;
                const auto& n = m_Normals[v];
                // Face indices count within one frame; with 100 vertices per frame, index 7 of
                // frame 2 is position 207.
                const auto& p = m_Positions[static_cast<size_t>(j) * vf + v];
                glTexCoord2f(m_UVs[uv], m_UVs[uv + 1]);
                glNormal3f(n.x, n.y, n.z);
                glVertex3f(p.x, p.y, p.z);
            }
        }
        glEnd();
        glEndList();
    }
}

int32_t CMorphObj::AdvanceClock(float animSpeed, float frameStep) {
    m_fClock += animSpeed * frameStep;
    int32_t frame = static_cast<int32_t>(std::floor(m_fClock));
    // Running off either end restarts at 0 and drops the remainder: with 10 frames, a clock of 9.8
    // advanced by 0.5 gives 10.3, frame 10, which becomes frame 0 with a clock of 0.
    if (frame > m_nFrameCount - 1 || frame < 0) {
        m_fClock = 0.0f;
        frame = 0;
    }
    return frame;
}

void CMorphObj::CallFrameList(int32_t frame) {
    if (!m_Lists) {
        // The first draw compiles in the middle of its caller's state set-up, which the compile must not
        // disturb (the driver does not keep all of it across a list's compilation): saved around it.
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        CompileLists();
        glPopAttrib();
    }
    // Lists that could not be created leave m_Lists false, so nothing is drawn and the next call
    // tries to compile again. A frame outside the range draws nothing.
    if (m_Lists && frame >= 0 && frame < m_Lists.Count())
        glCallList(m_Lists.Name() + static_cast<uint32_t>(frame));
}

}  // namespace engine
