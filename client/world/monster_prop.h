#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "client/engine/ani.h"
#include "client/engine/mesh_x.h"
#include "client/engine/morph_obj.h"

class CGameData;
class CMonsterEntity;
namespace fx {
class CEventSystem;
}
class CTextureBank;

/// The models of the monsters that can appear in the current world: skinned meshes, skeletal animations and
/// morph objects from the monster folder, by the file names the state-event data gives for each monster
/// template. Loading writes the models back into the state-event data; entities borrow them until the
/// store is cleared.
class CMonsterProp {
public:
    /// The templates whose models every world loads.
    static constexpr int32_t kCommonFirst = 1000;
    static constexpr int32_t kCommonLast = 1012;

    CMonsterProp() = default;
    virtual ~CMonsterProp() = default;
    CMonsterProp(const CMonsterProp&) = delete;
    CMonsterProp& operator=(const CMonsterProp&) = delete;

    void Clear();
    /// Collects the templates of the world and their dependants, loads their files from folder and resolves
    /// the monster list of the state-event data. findSound gives an effect sound's index (-1 when none).
    /// Morph models take their material textures from the map's bank, then the game's, as map objects do.
    void LoadWorld(const CGameData& data, int32_t worldID, fx::CEventSystem& events,
                   const std::string& folder, const std::function<int32_t(const std::string&)>& findSound,
                   CTextureBank* mapBank = nullptr, CTextureBank* gameBank = nullptr);

    CMeshX* FindMesh(const std::string& name) const;
    CAniX* FindAnimation(const std::string& name) const;
    engine::CMorphObj* FindMorph(const std::string& name) const;
    /// Exact key: the caller passes the name lower-cased.
    bool HasMesh(const std::string& name) const { return m_Meshes.count(name) != 0; }
    /// Keep the first object of a lower-cased name; a null object is not stored.
    void AddAnimation(const std::string& name, std::unique_ptr<CAniX> object);
    void AddMorph(const std::string& name, std::unique_ptr<engine::CMorphObj> object);
    /// Stores under the name as given (the caller lower-cases it).
    void AddMesh(const std::string& name, std::unique_ptr<CMeshX> object);
    void AddMeshName(const std::string& name);
    void AddAnimationName(const std::string& name);
    void AddMorphName(const std::string& name);
    /// True when the id was appended (it was not yet listed).
    bool AddTemplateID(int32_t id);
    /// Gives a new monster its mesh: the last loaded part of the character of its template.
    void SetMonsterModel(CMonsterEntity& entity, const fx::CEventSystem& events) const;

    const std::vector<int32_t>& GetTemplateIDs() const { return m_TemplateIDs; }
    const std::vector<std::string>& GetMeshNames() const { return m_MeshNames; }
    const std::vector<std::string>& GetAnimationNames() const { return m_AnimationNames; }
    const std::vector<std::string>& GetMorphNames() const { return m_MorphNames; }
    size_t GetMeshCount() const { return m_Meshes.size(); }
    size_t GetAnimationCount() const { return m_Animations.size(); }
    size_t GetMorphCount() const { return m_Morphs.size(); }

    /// Resolves the monster list: parts to meshes, event names (lower-cased in place) to animations and
    /// morph objects, sound names to sound indices. Characters whose files are not loaded get nulls.
    void ResolveEvents(fx::CEventSystem& events,
                       const std::function<int32_t(const std::string&)>& findSound) const;

private:
    void AddDependants(const CGameData& data, int32_t id);

    std::vector<int32_t> m_TemplateIDs;
    std::vector<std::string> m_MorphNames;
    std::vector<std::string> m_MeshNames;
    std::vector<std::string> m_AnimationNames;
    std::map<std::string, std::unique_ptr<CMeshX>> m_Meshes;
    std::map<std::string, std::unique_ptr<CAniX>> m_Animations;
    std::map<std::string, std::unique_ptr<engine::CMorphObj>> m_Morphs;
};

/// A name lower-cased byte by byte (ASCII letters only), as the model keys are.
std::string LowerModelName(const std::string& name);
