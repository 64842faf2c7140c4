/*
 * Parses a mesh file in one of three layouts picked by its first three bytes: two triangle layouts
 * with the same fields in different order, and one with vertex frames. Load reads through a
 * CModelReader, whose failures stick, so several reads may share one check. Each count is tested
 * against the bytes left before its table is sized. Tables are built as locals and moved into the
 * mesh at the end, so a refused file leaves the members as they were. A null texture does not fail
 * the load.
 */
#include "client/engine/mesh_x.h"

#include <algorithm>

#include "client/base/client_log.h"
#include "client/engine/engine_host.h"
#include "client/engine/model_reader.h"
#include "client/engine/texture_bank.h"
#include "platform/text_format.h"

namespace {

// The smallest record of each kind, names empty: counts are checked against these before any table grows.
constexpr size_t kTriangleMin = 4 + 12 + 24 + 3 * 36;
// An empty list still stores its int32 influence count.
constexpr size_t kWeightListMin = 4;
// An int32 bone index and four weight bytes.
constexpr size_t kInfluenceBytes = 8;
// Name length 4, UV indices 12, normals 36 and vertex indices 12 make 64 bytes; colour indices add
// 12 more when the file has colours.
constexpr size_t kFaceMinNoColour = 4 + 12 + 36 + 12;
// Far beyond any morph animation made for the game.
constexpr int32_t kMaxFrames = 1 << 20;

CTexture* FindTexture(const std::string& name) {
    CTextureBank* bank = GetEngineHost().GetTextureBank();
    return bank ? bank->Find(name) : nullptr;
}

bool ReadBones(CModelReader& reader, int32_t* bones) {
    return reader.I32(bones[0]) && reader.I32(bones[1]) && reader.I32(bones[2]);
}

// Grouped layout: each attribute is stored for all three corners before the next begins. Once a
// read fails, ok stays false and the remaining loops read nothing.
bool ReadUpperTriangle(CModelReader& reader, CTriangle& t, std::string& name) {
    bool ok = reader.Name(name, CMeshX::kMaxTextureName) && ReadBones(reader, t.m_nBone);
    for (int k = 0; k < 3; ++k) ok = ok && reader.UV(t.m_UV[k]);
    for (int k = 0; k < 3; ++k) ok = ok && reader.Vec3(t.m_vColour[k]);
    for (int k = 0; k < 3; ++k) ok = ok && reader.Vec3(t.m_vNormal[k]);
    for (int k = 0; k < 3; ++k) ok = ok && reader.Vec3(t.m_vPos[k]);
    return ok;
}

// Interleaved layout with the same 148-byte minimum as the grouped one. Corner 1 stores position
// before normal while corners 0 and 2 store normal first, so these reads cannot be folded into a
// loop.
bool ReadLowerTriangle(CModelReader& reader, CTriangle& t, std::string& name) {
    bool ok = true;
    for (int k = 0; k < 3; ++k) ok = ok && reader.UV(t.m_UV[k]);
    return ok && reader.Vec3(t.m_vColour[0]) && reader.Name(name, CMeshX::kMaxTextureName) &&
           reader.Vec3(t.m_vNormal[0]) && reader.Vec3(t.m_vPos[0]) && ReadBones(reader, t.m_nBone) &&
           reader.Vec3(t.m_vColour[1]) && reader.Vec3(t.m_vPos[1]) && reader.Vec3(t.m_vNormal[1]) &&
           reader.Vec3(t.m_vColour[2]) && reader.Vec3(t.m_vNormal[2]) && reader.Vec3(t.m_vPos[2]);
}

// Valid indices run from 0 to count - 1, so an empty table refuses any face that points into it.
bool InRange(const int32_t* values, int32_t count) {
    for (int k = 0; k < 3; ++k)
        if (values[k] < 0 || values[k] >= count) return false;
    return true;
}

}  // namespace

// "Face.TGA" becomes "face.tga" and then "face.shd". The last three characters are replaced
// without looking for a dot, and a name shorter than three is just lower-cased.
std::string MX2TextureKey(const std::string& name) {
    std::string key = LowerText(name);
    if (key.size() >= 3 && key.compare(key.size() - 3, 3, "shd") != 0) key.replace(key.size() - 3, 3, "shd");
    return key;
}

bool CMeshX::Load(const std::string& path) {
    CModelReader reader;
    if (!reader.Open(path)) return false;
    std::string_view magic;
    if (!reader.Bytes(magic, 3)) {
        GetEngineHost().Trace(LogFileRefusal(path, "mesh header cut short"));
        return false;
    }
    // Adds the reader's own description of its state to the reason; returning false lets each
    // check refuse in one statement.
    auto fail = [&](const char* what) {
        GetEngineHost().Trace(LogFileRefusal(path, platform::FormatText("%s (%s)", what, reader.Describe())));
        return false;
    };

    if (magic == "MX1" || magic == "mx1") {
        const bool upper = magic == "MX1";
        int32_t header = 0, count = 0;
        uint8_t hasColours = 0;
        // The results of these header reads are dropped on purpose: a failure sticks and the Ok()
        // test below catches it. The 20 skipped bytes are not kept.
        reader.I32(header) && reader.Skip(5 * 4);
        // The two triangle layouts store the colour flag and the count in opposite order.
        if (upper)
            reader.U8(hasColours) && reader.I32(count);
        else
            reader.I32(count) && reader.U8(hasColours);
        // Ok() comes first so that a count from a failed read is never used. 10 triangles need at
        // least 1480 bytes left; the count is refused before the vector allocates.
        if (!reader.Ok() || !reader.Fits(count, kTriangleMin)) return fail("triangles do not fit the file");
        std::vector<CTriangle> triangles(static_cast<size_t>(count));
        std::string name;
        for (CTriangle& t : triangles) {
            if (!(upper ? ReadUpperTriangle(reader, t, name) : ReadLowerTriangle(reader, t, name)))
                return fail("triangle cut short or texture name too long");
            // Just the sign is checked, as nothing kept from this file gives a number of bones to
            // compare with.
            if (t.m_nBone[0] < 0 || t.m_nBone[1] < 0 || t.m_nBone[2] < 0) return fail("negative bone index");
            t.m_pTexture = FindTexture(name);
        }
        m_nHeader = header;
        m_bHasColours = hasColours;
        m_nTriangleCount = count;
        m_Triangles = std::move(triangles);
        return true;
    }
    if (magic != "MX2") {
        GetEngineHost().Trace(LogFileRefusal(path, "not an MX mesh"));
        return false;
    }

    int32_t frames = 0, vertices = 0;
    uint8_t hasWeights = 0;
    if (!(reader.I32(frames) && reader.I32(vertices) && reader.U8(hasWeights)))
        return fail("header cut short");
    if (frames < 0 || vertices < 0) return fail("negative frame or vertex count");
    std::vector<CWeightBone> weights;
    if (hasWeights) {
        // Checked before the resize: 1000 vertices need at least 4000 bytes left for their list
        // counts alone.
        if (!reader.Fits(vertices, kWeightListMin)) return fail("weight lists do not fit the file");
        weights.resize(static_cast<size_t>(vertices));
        for (CWeightBone& w : weights) {
            int32_t k = 0;
            // Fits also refuses a negative k, which would turn into a huge size in the reserve
            // below.
            if (!reader.I32(k) || !reader.Fits(k, kInfluenceBytes)) return fail("weight list does not fit");
            w.m_Influences.reserve(static_cast<size_t>(k));
            for (int32_t i = 0; i < k; ++i) {
                auto info = std::make_unique<CBoneInfo>();
                std::string_view weight;
                // The view is exactly four bytes long on success, matching m_Weight; Ok() must be
                // tested before it is copied.
                reader.I32(info->m_nBone) && reader.Bytes(weight, 4);
                if (!reader.Ok()) return fail("weight cut short");
                if (info->m_nBone < 0) return fail("negative bone index");
                std::copy(weight.begin(), weight.end(), info->m_Weight);
                w.m_Influences.push_back(std::move(info));
            }
        }
    }
    // Frames of no vertices still cost a table row each: their count is bounded by the bytes left too.
    if (!reader.FitsTable(frames, vertices, 12, kMaxFrames)) return fail("frames do not fit the file");
    // The check above covers the whole table, 10 frames of 200 vertices needing 24000 bytes, so
    // the position reads below need no test of their own.
    std::vector<CFrameVertex> frameTable(static_cast<size_t>(frames));
    for (CFrameVertex& frame : frameTable) {
        frame.m_Positions.resize(static_cast<size_t>(vertices));
        for (OPENGLVECTOR3& p : frame.m_Positions) reader.Vec3(p);
    }
    int32_t colours = 0;
    if (!reader.I32(colours) || !reader.Fits(colours, 12)) return fail("colours do not fit the file");
    std::vector<OPENGLVECTOR3> colourTable(static_cast<size_t>(colours));
    for (OPENGLVECTOR3& c : colourTable) reader.Vec3(c);
    int32_t uvs = 0;
    if (!reader.I32(uvs) || !reader.Fits(uvs, 8)) return fail("UV pairs do not fit the file");
    std::vector<std::array<float, 2>> uvTable(static_cast<size_t>(uvs));
    for (auto& uv : uvTable) reader.UV(uv.data());
    int32_t faces = 0;
    // Colour indices are present in a face just when the colour table is not empty, so the minimum
    // is 64 or 76 bytes.
    const size_t faceMin = kFaceMinNoColour + (colours ? 12 : 0);
    if (!reader.I32(faces) || !reader.Fits(faces, faceMin)) return fail("faces do not fit the file");
    std::vector<CTriInfo> faceTable(static_cast<size_t>(faces));
    std::string name;
    for (CTriInfo& f : faceTable) {
        bool ok = reader.Name(name, kMaxTextureName);
        for (int k = 0; k < 3; ++k) ok = ok && reader.I32(f.m_nUV[k]);
        if (colours)
            for (int k = 0; k < 3; ++k) ok = ok && reader.I32(f.m_nColour[k]);
        for (int k = 0; k < 3; ++k) ok = ok && reader.Vec3(f.m_vNormal[k]);
        for (int k = 0; k < 3; ++k) ok = ok && reader.I32(f.m_nVertex[k]);
        if (!ok) return fail("face cut short or texture name too long");
        // Indices are checked here once, against the tables of this same file. Without colours
        // m_nColour keeps its zeros and is not checked, so it must not be used to index m_Colours
        // then.
        if (!InRange(f.m_nVertex, vertices) || !InRange(f.m_nUV, uvs) ||
            (colours && !InRange(f.m_nColour, colours)))
            return fail("face index outside its table");
        f.m_pTexture = FindTexture(MX2TextureKey(name));
    }
    // Nothing can be refused from here on. m_Weights ends up with one entry per vertex, or empty
    // when the file has no weights.
    m_nFrameCount = frames;
    m_nVertexCount = vertices;
    m_nColourCount = colours;
    m_nUVCount = uvs;
    m_nFaceCount = faces;
    m_Weights = std::move(weights);
    m_Frames = std::move(frameTable);
    m_Colours = std::move(colourTable);
    m_UVs = std::move(uvTable);
    m_Faces = std::move(faceTable);
    return true;
}
