#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "client/base/record_arena.h"

class CAniX;
class CMeshX;
class CNPCEntity;
namespace fx {
class CEventSystem;
}

/// A warp entry of an NPC (NpcItemTemplate.NIT); the NPC service window interprets the fields.
struct CNpcWarpEntry {
    int16_t m_nValue = 0;
    int32_t m_nValue2 = 0;
    int32_t m_nValue3 = 0;
    std::string_view m_strText;
};

/// One non-player character: the texts of NpcItemData.NIF / .NNF, completed by NpcItemTemplate.NIT. The
/// texts other than the name and the lists view what the store (CNPCProp) owns: they stay valid while it
/// lives.
class CNpcTemplate {
public:
    static constexpr int kServiceFlags = 15;
    using Pair = std::pair<std::string_view, int16_t>;

    CNpcTemplate() = default;
    virtual ~CNpcTemplate() = default;
    CNpcTemplate(const CNpcTemplate&) = default;
    CNpcTemplate& operator=(const CNpcTemplate&) = default;

    int16_t m_nNpcID = 0;
    std::string_view m_strText1;
    /// A key of the store: not changed once the template is stored.
    std::string m_strName;
    std::string_view m_strText3;
    std::string_view m_strText4;
    /// Used when the NPC is clicked.
    int16_t m_nClickValue = 0;
    /// (text, value) in file order.
    std::span<const Pair> m_Pairs;

    /// The service flag word and its bits 0 to 14, one flag each.
    int16_t m_nServiceFlags = 0;
    bool m_bServices[kServiceFlags] = {};
    /// Item ids in shelf order; 0 is an empty place.
    std::span<const int32_t> m_SellItems;
    std::span<const int32_t> m_SecondIDs;
    std::span<const int16_t> m_QuizList;
    std::span<const CNpcWarpEntry> m_Warps;
    /// The id the client session gave this NPC's entity when the map placed it; -1 before.
    int32_t m_nEntityID = -1;
};

/// The NPC templates, found by NPC id and by name (whatever its case); each map keeps the first record of
/// its key. And
/// the models of every NPC, loaded from the NPC folder and written back into the state-event data; entities
/// borrow them.
class CNPCProp {
public:
    CNPCProp();
    virtual ~CNPCProp();
    CNPCProp(const CNPCProp&) = delete;
    CNPCProp& operator=(const CNPCProp&) = delete;

    const CNpcTemplate* GetNpcTemplate(int16_t npcID) const;
    CNpcTemplate* GetNpcTemplate(int16_t npcID);
    const CNpcTemplate* GetNpcTemplate(const std::string& name) const;
    /// Stores a copy of the record (its texts and lists copied into the store) under its id and its name;
    /// false when both were present.
    bool AddNpcTemplate(std::unique_ptr<CNpcTemplate> record);
    /// Loading: a template built in the store to read into; the one handed out before and not kept is
    /// started afresh.
    CNpcTemplate& NextNpcTemplate() { return m_Records.Next(); }
    /// Stores the template NextNpcTemplate() handed out last under its id and its name; false (the template
    /// left to the next NextNpcTemplate()) when both were present.
    bool KeepNpcTemplate();
    /// Room for lists and a copy of a text, owned by the store.
    std::span<int32_t> NewIDs(size_t count) { return m_IDRuns.Allocate(count); }
    std::span<int16_t> NewShorts(size_t count) { return m_ShortRuns.Allocate(count); }
    std::span<CNpcTemplate::Pair> NewPairs(size_t count) { return m_PairRuns.Allocate(count); }
    std::span<CNpcWarpEntry> NewWarps(size_t count) { return m_WarpRuns.Allocate(count); }
    std::string_view KeepText(std::string_view text) { return m_Texts.Keep(text); }
    size_t GetNpcCount() const { return m_ByID.size(); }
    size_t GetNameCount() const { return m_ByName.size(); }
    /// The first record in name order whose name, lower-cased, equals the lower-cased name; null.
    const CNpcTemplate* FindNpcByName(const std::string& name) const;

    /// Scans the folder ("NPC/"): meshes and animations are loaded (each registered under its lower-cased
    /// name whether or not its file loads), morph and bone names only collected; then the NPC list of the
    /// state-event data is resolved.
    void LoadFolder(const std::string& folder, fx::CEventSystem& events,
                    const std::function<int32_t(const std::string&)>& findSound);
    /// Exact keys: the caller passes the name lower-cased.
    CAniX* FindAnimation(const std::string& name) const;
    CMeshX* FindMesh(const std::string& name) const;
    void ResolveEvents(fx::CEventSystem& events,
                       const std::function<int32_t(const std::string&)>& findSound) const;
    /// Gives a new NPC its mesh: the last part of the character of its template, whatever the model kind.
    void SetNpcModel(CNPCEntity& entity, const fx::CEventSystem& events) const;

    std::vector<std::string> m_MorphFiles;
    std::vector<std::string> m_MeshFiles;
    std::vector<std::string> m_AnimationFiles;
    std::vector<std::string> m_BoneFiles;

private:
    CRecordArena<CNpcTemplate> m_Records;
    CRunArena<int32_t> m_IDRuns;
    CRunArena<int16_t> m_ShortRuns;
    CRunArena<CNpcTemplate::Pair> m_PairRuns;
    CRunArena<CNpcWarpEntry> m_WarpRuns;
    CTextArena m_Texts;
    CFlatIndex<int16_t, CNpcTemplate> m_ByID;
    // Keyed by a lower-cased copy of the template's name, kept in the store's texts.
    CFlatIndex<std::string_view, CNpcTemplate> m_ByName;
    std::map<std::string, std::unique_ptr<CMeshX>> m_Meshes;
    std::map<std::string, std::unique_ptr<CAniX>> m_Animations;
};
