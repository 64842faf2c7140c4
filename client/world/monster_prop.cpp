/*
 * Works out which monster templates a world needs, loads their meshes, animations and morphs, and
 * links them into the style list data. LoadWorld runs in a fixed order: template ids, then file
 * names taken from each id's character, then the files, then ResolveEvents. The name lists remove
 * duplicates before loading, and the maps own the loaded objects under lower-case keys. Parts and
 * events hold plain pointers into those maps, which SetMonsterModel later hands to entities.
 */
#include "client/world/monster_prop.h"

#include <algorithm>
#include <utility>

#include "client/fx/event_system.h"
#include "client/world/creature_draw.h"
#include "client/world/creature_host.h"
#include "client/world/game_data.h"
#include "client/world/monster_entity.h"
#include "netlib/world_records.h"

// Changes only the ASCII letters A to Z, independent of locale; every other byte stays as it is.
// "Wolf_Run.ABX" becomes "wolf_run.abx".
std::string LowerModelName(const std::string& name) {
    std::string out = name;
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

namespace {

// Exact, case-sensitive comparison that keeps first-seen order, so two spellings of one name are
// both listed and only meet at the lower-case map key.
void AddName(std::vector<std::string>& list, const std::string& name) {
    if (std::find(list.begin(), list.end(), name) == list.end()) list.push_back(name);
}

/// "null" and empty event names stand for no file.
bool NamesAFile(const std::string& name) {
    return !name.empty() && name != "null";
}

}  // namespace

// Destroys the loaded objects along with the lists. Pointers that ResolveEvents stored in parts
// and events are stale afterwards until it runs again.
void CMonsterProp::Clear() {
    m_MorphNames.clear();
    m_MeshNames.clear();
    m_AnimationNames.clear();
    m_TemplateIDs.clear();
    m_Animations.clear();
    m_Morphs.clear();
    m_Meshes.clear();
}

CMeshX* CMonsterProp::FindMesh(const std::string& name) const {
    const auto it = m_Meshes.find(LowerModelName(name));
    return it == m_Meshes.end() ? nullptr : it->second.get();
}

CAniX* CMonsterProp::FindAnimation(const std::string& name) const {
    const auto it = m_Animations.find(LowerModelName(name));
    return it == m_Animations.end() ? nullptr : it->second.get();
}

engine::CMorphObj* CMonsterProp::FindMorph(const std::string& name) const {
    const auto it = m_Morphs.find(LowerModelName(name));
    return it == m_Morphs.end() ? nullptr : it->second.get();
}

// A null object is ignored. For a name already present the first object stays and the new one is
// destroyed, so pointers handed out earlier remain valid.
void CMonsterProp::AddAnimation(const std::string& name, std::unique_ptr<CAniX> object) {
    if (object) m_Animations.try_emplace(LowerModelName(name), std::move(object));
}

void CMonsterProp::AddMorph(const std::string& name, std::unique_ptr<engine::CMorphObj> object) {
    if (object) m_Morphs.try_emplace(LowerModelName(name), std::move(object));
}

// Stores the key as given, while FindMesh searches in lower case, so the caller must pass a name
// already put through LowerModelName.
void CMonsterProp::AddMesh(const std::string& name, std::unique_ptr<CMeshX> object) {
    if (object) m_Meshes.try_emplace(name, std::move(object));
}

void CMonsterProp::AddMeshName(const std::string& name) {
    AddName(m_MeshNames, name);
}

void CMonsterProp::AddAnimationName(const std::string& name) {
    AddName(m_AnimationNames, name);
}

void CMonsterProp::AddMorphName(const std::string& name) {
    AddName(m_MorphNames, name);
}

// Returns true only when the id is new; AddDependants relies on this to decide whether to follow
// it.
bool CMonsterProp::AddTemplateID(int32_t id) {
    if (std::find(m_TemplateIDs.begin(), m_TemplateIDs.end(), id) != m_TemplateIDs.end()) return false;
    m_TemplateIDs.push_back(id);
    return true;
}

// The starting id is not added here, only what is reached from it. If 5 lists 7 and 9, and 7 lists
// 5, then with 5 already listed: 7 is added and followed, its 5 is skipped, 7 is popped, and 9 is
// added, giving 5, 7, 9.
void CMonsterProp::AddDependants(const CGameData& data, int32_t id) {
    // Depth first in list order, with a stack of its own: a long chain in the data cannot exhaust the
    // call stack, and an id already listed is not followed again, so cycles end.
    struct Frame {
        const CMonStateTemplate* state;
        size_t next;
    };
    std::vector<Frame> stack;
    if (const CMonStateTemplate* s = data.GetMonStateTemplate(id)) stack.push_back({s, 0});
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.next >= top.state->m_MonsterIDs.size()) {
            stack.pop_back();
            continue;
        }
        // The position is advanced before the push below, because push_back may move the frames
        // and leave top dangling.
        const int32_t child = top.state->m_MonsterIDs[top.next++];
        if (!AddTemplateID(child)) continue;
        if (const CMonStateTemplate* s = data.GetMonStateTemplate(child)) stack.push_back({s, 0});
    }
}

void CMonsterProp::LoadWorld(const CGameData& data, int32_t worldID, fx::CEventSystem& events,
                             const std::string& folder,
                             const std::function<int32_t(const std::string&)>& findSound,
                             CTextureBank* mapBank, CTextureBank* gameBank) {
    if (const CWorldData* world = data.GetWorldData(worldID)) {
        for (const int32_t id : world->m_MonsterIDs) {
            AddTemplateID(id);
            AddDependants(data, id);
        }
        // The common range includes both ends and is added only when the world's data exists.
        for (int32_t id = kCommonFirst; id <= kCommonLast; ++id) {
            AddTemplateID(id);
            AddDependants(data, id);
        }
    }
    // The loop body adds names but no template ids, so the list being walked does not change.
    for (const int32_t id : m_TemplateIDs) {
        const fx::CStyleListData* list = events.GetStyleListData(creature::kMonsterStyleList);
        const fx::CCharacter* character = list ? list->GetCharacter(id) : nullptr;
        if (!character) continue;
        const int32_t kind = character->m_nModelKind;
        // Kinds 0 and 2 use part meshes with animation files, kinds 1 and 3 use morph files; any
        // other kind contributes no names.
        if (kind == 0 || kind == 2)
            for (const fx::CCharItemLink& link : character->m_Links)
                if (link.m_pItem)
                    for (const auto& part : link.m_pItem->m_Parts) AddMeshName(part->m_strMesh);
        for (const auto& event : character->m_Events) {
            if (kind == 1 || kind == 3)
                AddMorphName(event->m_strAnimation);
            else if (kind == 0 || kind == 2)
                AddAnimationName(event->m_strAnimation);
        }
    }
    // A file that fails to load is left out of the map, so its later lookup gives null rather than
    // stopping the world load.
    for (const std::string& name : m_MorphNames) {
        if (!NamesAFile(name)) continue;
        auto morph = std::make_unique<engine::CMorphObj>();
        if (morph->Load(folder + name, mapBank, gameBank)) AddMorph(name, std::move(morph));
    }
    for (const std::string& name : m_MeshNames) {
        const std::string key = LowerModelName(name);
        // Checking the lower-case key first avoids reading a mesh again when it is already held or
        // listed in another spelling.
        if (!NamesAFile(name) || HasMesh(key)) continue;
        auto mesh = std::make_unique<CMeshX>();
        if (mesh->Load(folder + name)) AddMesh(key, std::move(mesh));
    }
    for (const std::string& name : m_AnimationNames) {
        if (!NamesAFile(name)) continue;
        auto ani = std::make_unique<CAniX>();
        if (ani->Load(folder + name)) AddAnimation(name, std::move(ani));
    }
    // Has to come last, since it looks up pointers in the maps filled above.
    ResolveEvents(events, findSound);
}

void CMonsterProp::ResolveEvents(fx::CEventSystem& events,
                                 const std::function<int32_t(const std::string&)>& findSound) const {
    fx::CStyleListData* list = events.GetStyleListData(creature::kMonsterStyleList);
    if (!list) return;
    // Covers every character in the list, not just this world's, so those without loaded files get
    // null pointers.
    for (const auto& character : list->m_Characters) {
        for (const fx::CCharItemLink& link : character->m_Links)
            if (link.m_pItem)
                for (const auto& part : link.m_pItem->m_Parts) part->m_pModel = FindMesh(part->m_strMesh);
        for (const auto& eventPtr : character->m_Events) {
            fx::CEventData& event = *eventPtr;
            // Lower-casing comes first because the "null" and extension tests below are
            // case-sensitive.
            event.m_strAnimation = LowerModelName(event.m_strAnimation);
            // Nothing of a previous world stays referenced.
            event.m_pAni = nullptr;
            event.m_pMorph = nullptr;
            if (NamesAFile(event.m_strAnimation)) {
                if (event.m_strAnimation.find(".abx") != std::string::npos)
                    event.m_pAni = FindAnimation(event.m_strAnimation);
                else if (event.m_strAnimation.find(".mor") != std::string::npos)
                    event.m_pMorph = FindMorph(event.m_strAnimation);
            }
            // Without a lookup function every event gets sound index -1.
            event.m_nSoundIndex = findSound ? findSound(event.m_strSound) : -1;
        }
    }
}

// Depends on ResolveEvents having filled the part meshes. The number texture is loaded before any
// early return, so an entity with no record or a morph character still receives it.
void CMonsterProp::SetMonsterModel(CMonsterEntity& entity, const fx::CEventSystem& events) const {
    entity.m_Particle.LoadNumberTexture(
        [](const std::string& name) { return GetCreatureHost().FindEffectTexture(name.c_str()); });
    const TMonster* record = entity.GetTMonster();
    if (!record) return;
    const fx::CStyleListData* list = events.GetStyleListData(creature::kMonsterStyleList);
    const fx::CCharacter* character = list ? list->GetCharacter(record->GetMonsterTemplateID()) : nullptr;
    if (!character || (character->m_nModelKind != 0 && character->m_nModelKind != 2)) return;
    // SetModel is called for each part that has a mesh, so the last such part decides the model.
    // The mesh stays owned by this object and must outlive the entity's use of it.
    for (const fx::CCharItemLink& link : character->m_Links)
        if (link.m_pItem)
            for (const auto& part : link.m_pItem->m_Parts)
                if (part->m_pModel) entity.SetModel(part->m_pModel);
}
