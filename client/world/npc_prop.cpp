/*
 * Keeps the NPC templates under two indexes, by id and by lower-cased name, together with the
 * meshes and animations of the NPC folder. A template is filled in a pending record and kept when
 * at least one index takes it; its texts and lists live in the store's arenas. LoadFolder lists
 * the files, loads them and then writes raw model pointers into the state-event data, from where
 * SetNpcModel hands a mesh to an entity. An entity can therefore get its mesh only after that
 * resolving step.
 */
#include "client/world/npc_prop.h"

#include "client/engine/ani.h"
#include "client/engine/mesh_x.h"
#include "client/fx/event_system.h"
#include "client/world/creature_draw.h"
#include "client/world/monster_prop.h"
#include "client/world/npc_entity.h"
#include "netlib/world_records.h"
#include "platform/file_enum.h"

const CNpcTemplate* CNPCProp::GetNpcTemplate(int16_t npcID) const {
    return m_ByID.Find(npcID);
}

CNpcTemplate* CNPCProp::GetNpcTemplate(int16_t npcID) {
    return m_ByID.Find(npcID);
}

const CNpcTemplate* CNPCProp::GetNpcTemplate(const std::string& name) const {
    return m_ByName.Find(LowerModelName(name));
}

// The plain assignment copies views that still point at the caller's texts and lists, so each is
// then replaced by a view of the store's own memory. The name is a string and is copied by the
// assignment itself.
bool CNPCProp::AddNpcTemplate(std::unique_ptr<CNpcTemplate> record) {
    if (!record) return false;
    const auto copy = [](auto list, auto run) {
        std::copy(list.begin(), list.end(), run.begin());
        return run;
    };
    CNpcTemplate& t = NextNpcTemplate();
    t = *record;
    t.m_strText1 = KeepText(record->m_strText1);
    t.m_strText3 = KeepText(record->m_strText3);
    t.m_strText4 = KeepText(record->m_strText4);
    const std::span<CNpcTemplate::Pair> pairs = copy(record->m_Pairs, NewPairs(record->m_Pairs.size()));
    for (CNpcTemplate::Pair& pair : pairs) pair.first = KeepText(pair.first);
    t.m_Pairs = pairs;
    t.m_SellItems = copy(record->m_SellItems, NewIDs(record->m_SellItems.size()));
    t.m_SecondIDs = copy(record->m_SecondIDs, NewIDs(record->m_SecondIDs.size()));
    t.m_QuizList = copy(record->m_QuizList, NewShorts(record->m_QuizList.size()));
    const std::span<CNpcWarpEntry> warps = copy(record->m_Warps, NewWarps(record->m_Warps.size()));
    for (CNpcWarpEntry& warp : warps) warp.m_strText = KeepText(warp.m_strText);
    t.m_Warps = warps;
    return KeepNpcTemplate();
}

// One new key is enough. After id 5 named Bob, id 6 named BOB is stored under its id, while the
// name bob still finds 5; a further record with id 6 and a new name is found by that name alone.
bool CNPCProp::KeepNpcTemplate() {
    CNpcTemplate* record = m_Records.Pending();
    if (!record) return false;
    const bool byID = m_ByID.Insert(record->m_nNpcID, record);
    // Names are matched whatever their case: the key is a lower-cased copy kept with the store's texts.
    const std::string lower = LowerModelName(std::string(record->m_strName));
    // Looking first avoids keeping a text for a name already present. The key must be the kept
    // copy, because the index holds a view and the local string ends with this call.
    const bool byName = !m_ByName.Find(lower) && m_ByName.Insert(KeepText(lower), record);
    if (!byID && !byName) return false;
    m_Records.Keep();
    return true;
}

// Defined here, where the mesh and animation classes are complete, as destroying the maps of
// unique pointers requires.
CNPCProp::CNPCProp() = default;
CNPCProp::~CNPCProp() = default;

const CNpcTemplate* CNPCProp::FindNpcByName(const std::string& name) const {
    // The index keeps no order: of the matching names the first in name order is taken.
    const std::string wanted = LowerModelName(name);
    const CNpcTemplate* found = nullptr;
    std::string_view foundKey;
    m_ByName.ForEach([&](std::string_view key, const CNpcTemplate* record) {
        if ((!found || key < foundKey) && LowerModelName(std::string(record->m_strName)) == wanted) {
            found = record;
            foundKey = key;
        }
    });
    return found;
}

CAniX* CNPCProp::FindAnimation(const std::string& name) const {
    const auto it = m_Animations.find(name);
    return it == m_Animations.end() ? nullptr : it->second.get();
}

CMeshX* CNPCProp::FindMesh(const std::string& name) const {
    const auto it = m_Meshes.find(name);
    return it == m_Meshes.end() ? nullptr : it->second.get();
}

// The folder must end with its separator, as file names are joined straight to it. The name lists
// are not emptied, so a second call goes through the earlier names too, and the key checks skip
// what is already registered.
void CNPCProp::LoadFolder(const std::string& folder, fx::CEventSystem& events,
                          const std::function<int32_t(const std::string&)>& findSound) {
    platform::CFileEnum search;
    platform::FindData entry;
    for (bool more = search.FindFirst(folder + "*.*", &entry); more; more = search.FindNext(&entry)) {
        if (entry.name == "." || entry.name == ".." || (entry.attrib & platform::kFileAttrSubdir)) continue;
        // The extension is looked for anywhere in the name, as the folder scan always did.
        const std::string lower = LowerModelName(entry.name);
        // The first match decides: a.mbx.abx counts as a mesh.
        if (lower.find(".mbx") != std::string::npos)
            m_MeshFiles.push_back(entry.name);
        else if (lower.find(".abx") != std::string::npos)
            m_AnimationFiles.push_back(entry.name);
        else if (lower.find(".bon") != std::string::npos)
            m_BoneFiles.push_back(entry.name);
        else if (lower.find(".mor") != std::string::npos)
            m_MorphFiles.push_back(entry.name);
    }
    for (const std::string& name : m_MeshFiles) {
        const std::string key = LowerModelName(name);
        // Names that differ only in case share one key, and the first one listed is loaded. The
        // file is opened by its original spelling, since a file system may tell cases apart.
        if (m_Meshes.count(key)) continue;
        auto mesh = std::make_unique<CMeshX>();
        mesh->Load(folder + name);
        m_Meshes.emplace(key, std::move(mesh));
    }
    for (const std::string& name : m_AnimationFiles) {
        const std::string key = LowerModelName(name);
        if (m_Animations.count(key)) continue;
        auto ani = std::make_unique<CAniX>();
        ani->Load(folder + name);
        m_Animations.emplace(key, std::move(ani));
    }
    ResolveEvents(events, findSound);
}

void CNPCProp::ResolveEvents(fx::CEventSystem& events,
                             const std::function<int32_t(const std::string&)>& findSound) const {
    fx::CStyleListData* list = events.GetStyleListData(creature::kNpcStyleList);
    if (!list) return;
    for (const auto& character : list->m_Characters) {
        for (const fx::CCharItemLink& link : character->m_Links)
            if (link.m_pItem)
                for (const auto& part : link.m_pItem->m_Parts)
                    part->m_pModel = FindMesh(LowerModelName(part->m_strMesh));
        for (const auto& eventPtr : character->m_Events) {
            fx::CEventData& event = *eventPtr;
            event.m_strAnimation = LowerModelName(event.m_strAnimation);
            // Cleared first, so that an event whose name is empty, null or without .abx keeps no
            // pointer from an earlier run. The name is lower-cased by now, so NULL is caught as
            // well.
            event.m_pAni = nullptr;
            if (!event.m_strAnimation.empty() && event.m_strAnimation != "null" &&
                event.m_strAnimation.find(".abx") != std::string::npos)
                event.m_pAni = FindAnimation(event.m_strAnimation);
            event.m_nSoundIndex = findSound ? findSound(event.m_strSound) : -1;
        }
    }
}

// Each part overwrites the one before: with two parts the second one's mesh stays, even if it is
// null. The entity needs its record beforehand, or its model is left as it was.
void CNPCProp::SetNpcModel(CNPCEntity& entity, const fx::CEventSystem& events) const {
    const TNPC* record = entity.GetTNPC();
    if (!record) return;
    const fx::CStyleListData* list = events.GetStyleListData(creature::kNpcStyleList);
    const fx::CCharacter* character = list ? list->GetCharacter(record->GetNpcTemplateID()) : nullptr;
    if (!character) return;
    for (const fx::CCharItemLink& link : character->m_Links)
        if (link.m_pItem)
            for (const auto& part : link.m_pItem->m_Parts) entity.SetModel(part->m_pModel);
}
