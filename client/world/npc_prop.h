#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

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
    std::string m_strText;
};

/// One non-player character: the texts of NpcItemData.NIF / .NNF, completed by NpcItemTemplate.NIT.
class CNpcTemplate {
public:
    static constexpr int kServiceFlags = 15;

    virtual ~CNpcTemplate() = default;

    int16_t m_nNpcID = 0;
    std::string m_strText1;
    std::string m_strName;
    std::string m_strText3;
    std::string m_strText4;
    /// Used when the NPC is clicked.
    int16_t m_nClickValue = 0;
    /// (text, value) in file order.
    std::vector<std::pair<std::string, int16_t>> m_Pairs;

    /// The service flag word and its bits 0 to 14, one flag each.
    int16_t m_nServiceFlags = 0;
    bool m_bServices[kServiceFlags] = {};
    /// Item ids in shelf order; 0 is an empty place.
    std::vector<int32_t> m_SellItems;
    std::vector<int32_t> m_SecondIDs;
    std::vector<int16_t> m_QuizList;
    std::vector<CNpcWarpEntry> m_Warps;
    /// The id the client session gave this NPC's entity when the map placed it; -1 before.
    int32_t m_nEntityID = -1;
};

/// The NPC templates, found by NPC id and by name (exact); each map keeps the first record of its key. And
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
    /// Stores the record under its id and its name; false (the record freed) when both were present.
    bool AddNpcTemplate(std::unique_ptr<CNpcTemplate> record);
    size_t GetNpcCount() const { return m_ByID.size(); }
    size_t GetNameCount() const { return m_ByName.size(); }
    /// The first record in name order whose name, lower-cased, equals the lower-cased name; null.
    const CNpcTemplate* FindNpcByName(const std::string& name) const;

    /// Scans the folder ("NPC/"): meshes and animations are loaded (each registered under its lower-cased
    /// name whether or not its file loads), morph and bone names only collected; then the NPC list of the
    /// state-event data is resolved.
    void LoadFolder(const std::string& folder, fx::CEventSystem* events,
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
    std::vector<std::unique_ptr<CNpcTemplate>> m_Records;
    std::map<int16_t, CNpcTemplate*> m_ByID;
    std::map<std::string, CNpcTemplate*> m_ByName;
    std::map<std::string, std::unique_ptr<CMeshX>> m_Meshes;
    std::map<std::string, std::unique_ptr<CAniX>> m_Animations;
};
