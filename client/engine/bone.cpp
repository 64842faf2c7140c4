/*
 * Reads a skeleton file into bone records and derives each bone's bind pose in model space. Load
 * fills a local table and assigns the members only once the header, the records and the parent
 * indices have passed, then calls BuildMatrices. That walks the bones by index and chains each one
 * to its parent's frame, so a parent has to come before its children in the table for them to
 * inherit its pose.
 */
#include "client/engine/bone.h"

#include <cstring>

#include "client/base/client_log.h"
#include "client/engine/engine_host.h"
#include "client/engine/model_reader.h"
#include "platform/text_format.h"

namespace {

// 32 bytes of name, 4 of parent index and 12 each for position and rotation.
constexpr size_t kBoneRecordBytes = 60;

}  // namespace

bool CBone::Load(const std::string& path) {
    CModelReader reader;
    if (!reader.Open(path)) return false;
    int32_t count = 0;
    // The count comes from the file, so it is tested against what the file can hold before it
    // sizes the vector below.
    if (!reader.Skip(3) || !reader.I32(count) || !reader.Fits(count, kBoneRecordBytes)) {
        GetEngineHost().Trace(LogFileRefusal(
            path, platform::FormatText("%d bones do not fit the file (%s)", count, reader.Describe())));
        return false;
    }
    std::vector<BoneRecord> bones(static_cast<size_t>(count));
    for (BoneRecord& bone : bones) {
        std::string_view name;
        reader.Bytes(name, sizeof bone.m_szName);
        std::memcpy(bone.m_szName, name.data(), name.size());
        bone.m_szName[sizeof bone.m_szName - 1] = '\0';
        reader.I32(bone.m_nParent);
        reader.Vec3(bone.m_vPos);
        reader.Vec3(bone.m_vRot);
    }
    // The reads in the loop go unchecked one by one; a failure among them is picked up here,
    // before the records are used.
    if (!reader.Ok()) {
        GetEngineHost().Trace(LogFileRefusal(path, "bones cut short"));
        return false;
    }
    for (int32_t b = 0; b < count; ++b) {
        // A parent listed after its child is read from its still-zeroed derived record, as the chain is
        // built in index order; only a parent outside the table is refused.
        const int32_t parent = bones[static_cast<size_t>(b)].m_nParent;
        // -1 marks a root. In a table of 20 bones, -1 to 19 pass and 20 is refused.
        if (parent < -1 || parent >= count) {
            GetEngineHost().Trace(
                LogFileRefusal(path, platform::FormatText("bone %d has parent %d", b, parent)));
            return false;
        }
    }
    m_nBoneCount = count;
    m_Bones = std::move(bones);
    // Fresh frames on each load: the resize in BuildMatrices would keep old ones, and a child
    // listed before its parent would then read a pose from the previous skeleton.
    m_Frames.assign(static_cast<size_t>(count), BoneFrame{});
    BuildMatrices();
    return true;
}

void CBone::BuildMatrices() {
    m_Frames.resize(m_Bones.size());
    for (size_t b = 0; b < m_Bones.size(); ++b) {
        const BoneRecord& bone = m_Bones[b];
        BoneFrame& frame = m_Frames[b];
        float rotation[16], inverse[16];
        // The transpose of a rotation is its inverse, so both matrices come straight from the
        // angles and nothing has to be inverted.
        EulerToMatrixTransposed(bone.m_vRot, rotation);
        EulerToMatrix(bone.m_vRot, inverse);
        const int32_t p = bone.m_nParent;
        if (p < 0 || static_cast<size_t>(p) >= m_Frames.size()) {
            Mat4Copy(rotation, frame.m_Matrix);
            Mat4Copy(inverse, frame.m_InvMatrix);
            frame.m_vModelPos = bone.m_vPos;
        } else {
            const BoneFrame& parent = m_Frames[static_cast<size_t>(p)];
            Mat4Multiply(parent.m_Matrix, rotation, frame.m_Matrix);
            // The inverse of a product is the product of the inverses in reverse order, hence the
            // swapped operands.
            Mat4Multiply(inverse, parent.m_InvMatrix, frame.m_InvMatrix);
            OPENGLVECTOR3 offset;
            // The matrices carry rotation only, so the offset is turned by the parent and then
            // added to its position. Under an unrotated parent at (0, 10, 0), a bone at (0, 5, 0)
            // ends at (0, 15, 0).
            Vec3Transform(bone.m_vPos, parent.m_Matrix, offset);
            Vec3Add(parent.m_vModelPos, offset, frame.m_vModelPos);
        }
    }
}
