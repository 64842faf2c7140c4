#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "client/base/record_arena.h"
#include "client/engine/ani.h"
#include "client/engine/bone.h"
#include "client/engine/msh_mesh.h"

/// An animation template of CharAniTemplate.CAT as far as the model resources use it: its id and the
/// ".ani" file name. The template reader may derive a fuller record from it. The name views bytes the
/// holder of the record owns (the resources, or the template store): a table of thousands of templates
/// keeps their names in a few blocks instead of a string each.
class CCharAniTemplate {
public:
    CCharAniTemplate() = default;
    virtual ~CCharAniTemplate() = default;
    // Movable without a throw, so a table of them grows by moves.
    CCharAniTemplate(const CCharAniTemplate&) = default;
    CCharAniTemplate(CCharAniTemplate&&) noexcept = default;
    CCharAniTemplate& operator=(const CCharAniTemplate&) = default;
    CCharAniTemplate& operator=(CCharAniTemplate&&) noexcept = default;
    int32_t m_nID = 0;
    std::string_view m_strName;
};

/// What binding a skeleton needs of an avatar entity.
class CAvatarBoneTarget {
public:
    virtual ~CAvatarBoneTarget() = default;
    virtual int16_t GetAvatarTemplateID() const = 0;
    virtual CBone* SetBone(CBone* bone) = 0;
    /// Turns the bound skeleton to the entity's heading.
    virtual void UpdateBoneAngle() = 0;
    /// Binds the entity's floating-number texture.
    virtual void LoadNumberTexture() = 0;
};

/// Every model resource of the player characters: meshes per race, skeletons, bone animations, animation
/// templates and the level table. Filled from one folder per race.
class CAvatarResource {
public:
    CAvatarResource() = default;
    ~CAvatarResource();
    CAvatarResource(const CAvatarResource&) = delete;
    CAvatarResource& operator=(const CAvatarResource&) = delete;

    /// Loads one race folder (given with a trailing "/"): its skeletons, its meshes (bound to the race's
    /// bind pose), and the animations its templates name.
    void LoadFolder(const std::string& folder);

    /// Keeps a copy of the id and file name of the first record of an id; the name is copied into the
    /// resources' own bytes.
    void AddAniTemplate(int32_t id, std::unique_ptr<CCharAniTemplate> record);
    /// The same for a template being read: the name is copied, nothing else of the reader's kept.
    void AddAniTemplate(int32_t id, std::string_view name);
    /// Sizes the animation table once for more templates to come (a file's announced count, bounded by
    /// its bytes), instead of growing it step by step.
    void ReserveAniTemplates(size_t more);
    /// Keeps the record under the lower-cased name; its own name is copied into the resources' bytes.
    void AddAniTemplateByName(const std::string& name, std::unique_ptr<CCharAniTemplate> record);
    void AddLevel(int16_t level, int32_t first, int32_t second);

    const CCharAniTemplate* FindAniTemplate(int32_t id) const;
    CAni* FindAnimation(int32_t key) const;
    /// The first value in the low half and the second in the high half; -1 for a level not in the table.
    int64_t GetLevelValues(int16_t level) const;
    CMshMesh* FindXenaMesh(const std::string& name) const;
    CMshMesh* FindAericanMesh(const std::string& name) const;
    CMshMesh* FindRirishaMesh(const std::string& name) const;
    CBone* GetAvatarBone(const std::string& name) const;
    void Clear();

    std::vector<std::string> m_MeshNames;
    std::vector<std::string> m_AniNames;
    std::vector<std::string> m_BoneNames;
    std::map<std::string, std::unique_ptr<CCharAniTemplate>> m_AniTemplatesByName;

private:
    // The table's new record of an id, null when the id has one.
    CCharAniTemplate* NewAniTemplate(int32_t id, std::string_view name);

    // A template file brings thousands of keys, each added once and looked up by id: the records lie in
    // one vector in the order they came, found through a flat table of their positions, instead of a
    // tree node each.
    CFlatTable<int32_t, uint32_t> m_AniTemplateAt;
    // The names the template records view, valid until Clear().
    CTextArena m_AniTemplateNames;

public:
    /// The animation templates by id, in the order they were added. A record found by FindAniTemplate
    /// stays where it is until the next add or Clear().
    std::vector<std::pair<int32_t, CCharAniTemplate>> m_AniTemplates;
    std::map<int32_t, std::unique_ptr<CAni>> m_Animations;
    std::map<std::string, std::unique_ptr<CMshMesh>> m_XenaMeshes;
    std::map<std::string, std::unique_ptr<CMshMesh>> m_AericanMeshes;
    std::map<std::string, std::unique_ptr<CMshMesh>> m_RirishaMeshes;
    std::map<std::string, std::unique_ptr<CBone>> m_Bones;
    std::map<int16_t, std::pair<int32_t, int32_t>> m_Levels;
};

/// Moves every corner of the mesh into the frame of its bone (position relative to the bone's model
/// position, then by M'). Corners whose bone the skeleton does not have stay as they are; false then.
bool BindMeshToBone(CMshMesh& mesh, const CBone& bone);

/// Gives an avatar entity its race's skeleton (null when it was not loaded); false for an unknown
/// avatar template.
bool AttachAvatarBone(CAvatarResource& resources, CAvatarBoneTarget& entity);
