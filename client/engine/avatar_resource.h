#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <memory_resource>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "client/engine/ani.h"
#include "client/engine/bone.h"
#include "client/engine/msh_mesh.h"

/// An animation template of CharAniTemplate.CAT as far as the model resources use it: its id and the
/// ".ani" file name. The template reader may derive a fuller record from it.
class CCharAniTemplate {
public:
    virtual ~CCharAniTemplate() = default;
    int32_t m_nID = 0;
    std::string m_strName;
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

    /// Keeps a copy of the id and file name of the first record of an id.
    void AddAniTemplate(int32_t id, std::unique_ptr<CCharAniTemplate> record);
    /// The same for a template being read: the name is copied, nothing else of the reader's kept.
    void AddAniTemplate(int32_t id, std::string_view name);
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

    // The animation table only grows until Clear(), and a template file brings thousands of keys: its
    // nodes (each holding its record) come from one growing buffer instead of one heap block each.
    // Declared before the table, so it outlives it.
    std::pmr::monotonic_buffer_resource m_AniTemplateNodes;

public:
    std::pmr::map<int32_t, CCharAniTemplate> m_AniTemplates{&m_AniTemplateNodes};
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
