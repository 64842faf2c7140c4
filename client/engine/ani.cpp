/*
 * Reads two families of bone animation from disk and turns the second into model space. Both
 * loaders check the announced counts against the bytes left before they size any table, fill local
 * tables, and assign the members only once everything has passed. CAni keeps its keys as read,
 * track by track. CAniX picks a layout by its three-letter magic, checks the parent table and then
 * runs BuildModelSpace over the frames in order, with one set of working keys carried through them
 * all.
 */
#include "client/engine/ani.h"

#include "client/base/client_log.h"
#include "client/engine/engine_host.h"
#include "client/engine/model_reader.h"
#include "platform/text_format.h"

namespace {

constexpr size_t kAniKeyBytes = 28;
// Far beyond any animation made for the game (minutes of keys at 30 frames a second).
constexpr int32_t kMaxFrames = 1 << 20;

void TraceLoadFailure(const std::string& path, const char* what, const CModelReader& reader) {
    GetEngineHost().Trace(LogFileRefusal(path, platform::FormatText("%s (%s)", what, reader.Describe())));
}

}  // namespace

bool CAni::Load(const std::string& path) {
    CModelReader reader;
    if (!reader.Open(path)) return false;
    int32_t tracks = 0, frames = 0;
    // The first three bytes are passed over without being compared; the two counts follow them.
    if (!reader.Skip(3) || !reader.I32(tracks) || !reader.I32(frames)) {
        TraceLoadFailure(path, "header cut short", reader);
        return false;
    }
    if (tracks <= 0 || frames <= 0) {
        GetEngineHost().Trace(
            LogFileRefusal(path, platform::FormatText("%d tracks of %d frames", tracks, frames)));
        return false;
    }
    // This has to come before the vectors are sized, so that a damaged count cannot ask for a huge
    // allocation. For example, 50 tracks of 100 frames need 50 * 100 * 28 = 140000 bytes.
    if (!reader.FitsTable(tracks, frames, kAniKeyBytes, kMaxFrames) || frames > kMaxFrames) {
        TraceLoadFailure(path, "keys do not fit the file", reader);
        return false;
    }
    std::vector<AniTrack> table(static_cast<size_t>(tracks));
    for (AniTrack& track : table) {
        track.m_Positions.resize(static_cast<size_t>(frames));
        track.m_Rotations.resize(static_cast<size_t>(frames));
        // The keys of one track lie together, frame after frame; the AX files below are ordered
        // the other way, all bones of one frame together.
        for (int32_t f = 0; f < frames; ++f) {
            reader.Vec3(track.m_Positions[f]);
            reader.Quat(track.m_Rotations[f]);
        }
    }
    if (!reader.Ok()) return false;
    m_nTrackCount = tracks;
    m_nFrameCount = frames;
    m_Tracks = std::move(table);
    return true;
}

// Walks the bones in index order and chains each onto its parent's entry in working. There
// m_qLocalRot holds the accumulated model-space rotation, not a local one. With an unrotated
// parent at (0, 10, 0), a child whose local position is (0, 5, 0) ends at (0, 15, 0). Both parents
// and working need an entry for each bone, and a parent index must be below the bone count, as
// nothing is checked here.
void BuildModelSpace(std::vector<AnimKey>& frame, const std::vector<int32_t>& parents,
                     std::vector<AnimKey>& working) {
    const size_t bones = frame.size();
    for (size_t b = 0; b < bones; ++b) {
        AnimKey& w = working[b];
        const int32_t p = parents[b];
        if (p < 0) {
            w.m_qLocalRot = frame[b].m_qLocalRot;
            QuatToMatrix(w.m_qLocalRot, w.m_Matrix);
            w.m_vModelPos = frame[b].m_vLocalPos;
        } else {
            const AnimKey& parent = working[static_cast<size_t>(p)];
            OPENGLQUATERNION rotation;
            QuatMultiply(frame[b].m_qLocalRot, parent.m_qLocalRot, rotation);
            OPENGLVECTOR3 offset;
            Vec3Transform(frame[b].m_vLocalPos, parent.m_Matrix, offset);
            OPENGLVECTOR3 position;
            Vec3Add(parent.m_vModelPos, offset, position);
            w.m_qLocalRot = rotation;
            QuatToMatrix(rotation, w.m_Matrix);
            w.m_vModelPos = position;
        }
    }
    // Only the matrix and the model position go back. The frame's own rotation and position stay
    // local, so the same frame can be rebuilt from them later.
    for (size_t b = 0; b < bones; ++b) {
        Mat4Copy(working[b].m_Matrix, frame[b].m_Matrix);
        frame[b].m_vModelPos = working[b].m_vModelPos;
    }
}

bool CAniX::Load(const std::string& path) {
    CModelReader reader;
    if (!reader.Open(path)) return false;
    std::string_view magic;
    if (!reader.Bytes(magic, 3)) return false;
    enum class Kind { AX1, AX2, ax1 } kind;
    if (magic == "AX1") {
        kind = Kind::AX1;
    } else if (magic == "AX2") {
        kind = Kind::AX2;
    } else if (magic == "ax1") {
        kind = Kind::ax1;
    } else {
        GetEngineHost().Trace(platform::FormatText("%s: not an AX animation", path));
        return false;
    }

    int32_t frames = 0, bones = 0;
    std::string name;
    // The three kinds order their header fields differently. Each chain stops at the first failed
    // read, and the outcome is picked up from reader.Ok() below.
    switch (kind) {
        case Kind::AX1:
            reader.Name(name, kMaxNameLength) && reader.I32(frames) && reader.I32(bones);
            break;
        case Kind::AX2:
            reader.I32(frames) && reader.I32(bones);
            break;
        case Kind::ax1:
            reader.I32(bones) && reader.Name(name, kMaxNameLength) && reader.I32(frames);
            break;
    }
    if (!reader.Ok()) {
        TraceLoadFailure(path, "header cut short or name too long", reader);
        return false;
    }
    // Keys (28 bytes each) and the parent table (4 bytes a bone) must both fit what is left; so must the
    // frame count when there are no bones.
    const bool fits =
        frames >= 0 && bones >= 0 && reader.FitsTable(frames, bones, kAniKeyBytes, kMaxFrames) &&
        uint64_t{static_cast<uint32_t>(bones)} * 4 <=
            reader.Left() - uint64_t{static_cast<uint32_t>(frames)} * static_cast<uint32_t>(bones) * 28;
    // The order inside the test matters: the subtraction runs only after FitsTable has accepted
    // the keys. For 10 frames of 20 bones the keys take 5600 bytes and the parents 80, so 5680
    // must be left.
    if (!fits) {
        GetEngineHost().Trace(platform::FormatText("%s: %d frames of %d bones do not fit the file (%s)", path,
                                                   frames, bones, reader.Describe()));
        return false;
    }

    std::vector<std::vector<AnimKey>> keys(static_cast<size_t>(frames));
    for (auto& frame : keys) {
        frame.resize(static_cast<size_t>(bones));
        for (AnimKey& key : frame) {
            // An ax1 key stores its rotation before its position, the other two kinds the reverse.
            if (kind == Kind::ax1) {
                reader.Quat(key.m_qLocalRot);
                reader.Vec3(key.m_vLocalPos);
            } else {
                reader.Vec3(key.m_vLocalPos);
                reader.Quat(key.m_qLocalRot);
            }
        }
    }
    std::vector<int32_t> parents(static_cast<size_t>(bones));
    for (int32_t& parent : parents) reader.I32(parent);
    // The int32 that ends AX1 and ax1 files means nothing to the client: a file without it has every table.
    if (kind != Kind::AX2 && reader.Left() >= sizeof(int32_t)) {
        int32_t ignored = 0;
        reader.I32(ignored);
    }
    if (!reader.Ok()) {
        TraceLoadFailure(path, "cut short", reader);
        return false;
    }
    // BuildModelSpace indexes working with these values unchecked, so an index outside the table
    // must be refused here. A parent listed after its child is allowed.
    for (size_t b = 0; b < parents.size(); ++b) {
        if (parents[b] < -1 || parents[b] >= bones) {
            GetEngineHost().Trace(platform::FormatText("%s: bone %d has parent %d of %d bones", path,
                                                       static_cast<int32_t>(b), parents[b], bones));
            return false;
        }
    }

    // The working keys start zeroed, rotation included: a parent listed after its child gives zeros in frame
    // 0.
    std::vector<AnimKey> working(static_cast<size_t>(bones));
    for (AnimKey& w : working) w.m_qLocalRot = {0.0f, 0.0f, 0.0f, 0.0f};
    // The frames must run in ascending order: if bone 0 has parent 1, its pose in frame 5 is built
    // on bone 1's pose from frame 4.
    for (auto& frame : keys) BuildModelSpace(frame, parents, working);

    m_nFrameCount = frames;
    m_nBoneCount = bones;
    m_Keys = std::move(keys);
    m_Parents = std::move(parents);
    return true;
}
