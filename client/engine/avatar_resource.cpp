/*
 * Loads the player characters' models from race folders and answers lookups for them. LoadFolder
 * collects the file names, then loads skeletons, meshes and the animations that known templates
 * name, and finally binds the new meshes to the race's skeleton. Templates must therefore be added
 * before the folder whose animations they name. File-name keys are lower-cased on storing and on
 * lookup, and the first entry under a key stays. The maps own what they hold, so pointers handed
 * out by the lookups end with Clear or the object.
 */
#include "client/engine/avatar_resource.h"

#include <algorithm>
#include <tuple>

#include "client/engine/engine_host.h"
#include "client/engine/model_reader.h"
#include "platform/file_enum.h"
#include "platform/text_format.h"

namespace {

CMshMesh* FindIn(const std::map<std::string, std::unique_ptr<CMshMesh>>& meshes, const std::string& name) {
    auto it = meshes.find(LowerText(name));
    return it == meshes.end() ? nullptr : it->second.get();
}

}  // namespace

CAvatarResource::~CAvatarResource() {
    Clear();
}

void CAvatarResource::LoadFolder(const std::string& folder) {
    platform::CFileEnum files;
    platform::FindData entry;
    for (bool more = files.FindFirst(folder + "*.*", &entry); more; more = files.FindNext(&entry)) {
        if (entry.name == "." || entry.name == ".." || (entry.attrib & platform::kFileAttrSubdir)) continue;
        const std::string lower = LowerText(entry.name);
        if (lower.find(".msh") != std::string::npos) m_MeshNames.push_back(entry.name);
        if (lower.find(".ani") != std::string::npos)
            m_AniNames.push_back(entry.name);
        else if (lower.find(".bon") != std::string::npos)
            m_BoneNames.push_back(entry.name);
    }

    // Skeletons come first because the binding at the end looks one up in m_Bones.
    for (const std::string& name : m_BoneNames) {
        auto bone = std::make_unique<CBone>();
        bone->Load(folder + name);
        m_Bones.emplace(LowerText(name), std::move(bone));
    }

    // The race is told by a word in the folder path, so a path with "Xena" in it fills
    // m_XenaMeshes and uses avatar template 1. A path with none of the three words still brings
    // its skeletons and animations, but no meshes.
    const std::string lowerFolder = LowerText(folder);
    std::map<std::string, std::unique_ptr<CMshMesh>>* raceMeshes = nullptr;
    int16_t raceTemplate = 0;
    if (lowerFolder.find("aerican") != std::string::npos) {
        raceMeshes = &m_AericanMeshes;
        raceTemplate = 2;
    } else if (lowerFolder.find("xena") != std::string::npos) {
        raceMeshes = &m_XenaMeshes;
        raceTemplate = 1;
    } else if (lowerFolder.find("ririsha") != std::string::npos) {
        raceMeshes = &m_RirishaMeshes;
        raceTemplate = 3;
    }
    // Only the meshes this load brings are bound: a mesh is moved into its bones' frames exactly once.
    std::vector<CMshMesh*> loaded;
    if (raceMeshes) {
        for (const std::string& name : m_MeshNames) {
            auto mesh = std::make_unique<CMshMesh>();
            mesh->Load(folder + name);
            CMshMesh* raw = mesh.get();
            // When the name is already taken, emplace stores nothing and the new mesh is
            // destroyed, so raw may be used only after a successful insert.
            if (raceMeshes->emplace(LowerText(name), std::move(mesh)).second) loaded.push_back(raw);
        }
    }

    // Animations are stored by template id, not by file name: two templates naming the same file
    // each get their own CAni. The whole name must match, ignoring case, and an id that already
    // has an animation from an earlier folder keeps it.
    for (const auto& [id, record] : m_AniTemplates) {
        const std::string templateName = LowerText(std::string(record.m_strName));
        for (const std::string& name : m_AniNames) {
            if (templateName != LowerText(name)) continue;
            if (!m_Animations.contains(id)) {
                auto ani = std::make_unique<CAni>();
                ani->Load(folder + name);
                m_Animations.emplace(id, std::move(ani));
            }
            break;
        }
    }

    if (raceMeshes) {
        std::string skeletonName;
        CBone* skeleton = nullptr;
        if (GetEngineHost().GetAvatarSkeletonName(raceTemplate, skeletonName))
            skeleton = GetAvatarBone(skeletonName + ".bon");
        if (!skeleton) {
            if (!loaded.empty())
                GetEngineHost().Trace(
                    platform::FormatText("%s: no skeleton for avatar template %d; meshes left unbound",
                                         folder, static_cast<int32_t>(raceTemplate)));
        } else {
            for (CMshMesh* mesh : loaded) {
                if (!BindMeshToBone(*mesh, *skeleton))
                    GetEngineHost().Trace(
                        platform::FormatText("%s: a mesh names bones the skeleton lacks", folder));
            }
        }
    }

    // The lists serve one call only. Names left in them would be looked for in the next folder as
    // well.
    m_MeshNames.clear();
    m_AniNames.clear();
    m_BoneNames.clear();
}

// Rewrites the corners in place, so a second call would subtract the bone's position again. A
// corner at (3, 12, 0) on a bone at (0, 10, 0) becomes (3, 2, 0) before m_InvMatrix turns it.
// Normals are directions and get the turn without the subtraction. The mesh is marked bound even
// when some corners were skipped.
bool BindMeshToBone(CMshMesh& mesh, const CBone& bone) {
    bool all = true;
    for (MshFace& face : mesh.m_Faces) {
        for (int k = 0; k < 3; ++k) {
            const int32_t b = face.m_nBone[k];
            if (b < 0 || static_cast<size_t>(b) >= bone.m_Frames.size()) {
                all = false;
                continue;
            }
            const BoneFrame& frame = bone.m_Frames[static_cast<size_t>(b)];
            OPENGLVECTOR3 v;
            Vec3Sub(face.m_vPos[k], frame.m_vModelPos, v);
            Vec3Transform(v, frame.m_InvMatrix, face.m_vPos[k]);
            Vec3Transform(face.m_vNormal[k], frame.m_InvMatrix, face.m_vNormal[k]);
        }
    }
    mesh.m_bBound = true;
    return all;
}

// The table is keyed by the id argument, while the kept record carries the m_nID of the one passed
// in. That record is freed on return, after its name has been copied.
void CAvatarResource::AddAniTemplate(int32_t id, std::unique_ptr<CCharAniTemplate> record) {
    if (!record) return;
    if (CCharAniTemplate* kept = NewAniTemplate(id, record->m_strName)) kept->m_nID = record->m_nID;
}

void CAvatarResource::AddAniTemplate(int32_t id, std::string_view name) {
    if (CCharAniTemplate* kept = NewAniTemplate(id, name)) kept->m_nID = id;
}

// Both containers get the same total, since each template takes one place in each: with 200
// present and 300 to come, room for 500.
void CAvatarResource::ReserveAniTemplates(size_t more) {
    m_AniTemplates.reserve(m_AniTemplates.size() + more);
    m_AniTemplateAt.Reserve(m_AniTemplates.size() + more);
}

CCharAniTemplate* CAvatarResource::NewAniTemplate(int32_t id, std::string_view name) {
    // The index stores a position, not a pointer, because the vector may move its records as it
    // grows. The size before the append is the new record's position, so the third template gets
    // 2. A repeated id returns before its name is copied.
    const auto [at, added] = m_AniTemplateAt.TryAdd(id);
    if (!added) return nullptr;
    *at = static_cast<uint32_t>(m_AniTemplates.size());
    CCharAniTemplate& record =
        m_AniTemplates.emplace_back(std::piecewise_construct, std::forward_as_tuple(id), std::tuple<>())
            .second;
    record.m_strName = m_AniTemplateNames.Keep(name);
    return &record;
}

// The record's name is pointed at the resources' own copy, so it no longer depends on the bytes it
// viewed before. A null record is stored as null.
void CAvatarResource::AddAniTemplateByName(const std::string& name,
                                           std::unique_ptr<CCharAniTemplate> record) {
    if (record) record->m_strName = m_AniTemplateNames.Keep(record->m_strName);
    m_AniTemplatesByName.emplace(LowerText(name), std::move(record));
}

void CAvatarResource::AddLevel(int16_t level, int32_t first, int32_t second) {
    m_Levels.emplace(level, std::make_pair(first, second));
}

const CCharAniTemplate* CAvatarResource::FindAniTemplate(int32_t id) const {
    const uint32_t* at = m_AniTemplateAt.Find(id);
    return at ? &m_AniTemplates[*at].second : nullptr;
}

CAni* CAvatarResource::FindAnimation(int32_t key) const {
    auto it = m_Animations.find(key);
    return it == m_Animations.end() ? nullptr : it->second.get();
}

// Going through uint32_t keeps a negative first value from spreading its sign into the upper half.
// The pair 5 and 2 gives 2 * 4294967296 + 5 = 8589934597.
int64_t CAvatarResource::GetLevelValues(int16_t level) const {
    auto it = m_Levels.find(level);
    if (it == m_Levels.end()) return -1;
    const uint64_t low = static_cast<uint32_t>(it->second.first);
    const uint64_t high = static_cast<uint32_t>(it->second.second);
    return static_cast<int64_t>(high << 32 | low);
}

CMshMesh* CAvatarResource::FindXenaMesh(const std::string& name) const {
    return FindIn(m_XenaMeshes, name);
}
CMshMesh* CAvatarResource::FindAericanMesh(const std::string& name) const {
    return FindIn(m_AericanMeshes, name);
}
CMshMesh* CAvatarResource::FindRirishaMesh(const std::string& name) const {
    return FindIn(m_RirishaMeshes, name);
}

CBone* CAvatarResource::GetAvatarBone(const std::string& name) const {
    GetEngineHost().Trace("아바타 본 얻어온다\n");
    auto it = m_Bones.find(LowerText(name));
    return it == m_Bones.end() ? nullptr : it->second.get();
}

// The template records view bytes in m_AniTemplateNames, and m_AniTemplateAt holds positions in
// m_AniTemplates, so these have to be emptied together.
void CAvatarResource::Clear() {
    m_MeshNames.clear();
    m_AniNames.clear();
    m_BoneNames.clear();
    m_AniTemplatesByName.clear();
    m_AniTemplates.clear();
    m_AniTemplateAt.Clear();
    m_AniTemplateNames.Clear();
    m_Animations.clear();
    m_XenaMeshes.clear();
    m_AericanMeshes.clear();
    m_RirishaMeshes.clear();
    m_Bones.clear();
    m_Levels.clear();
}

// SetBone has to precede UpdateBoneAngle, which turns the skeleton bound by then. An unknown
// avatar template returns before the entity is touched.
bool AttachAvatarBone(CAvatarResource& resources, CAvatarBoneTarget& entity) {
    std::string skeletonName;
    if (!GetEngineHost().GetAvatarSkeletonName(entity.GetAvatarTemplateID(), skeletonName)) return false;
    entity.SetBone(resources.GetAvatarBone(skeletonName + ".bon"));
    entity.UpdateBoneAngle();
    entity.LoadNumberTexture();
    return true;
}
