#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "client/base/record_arena.h"

/// One world of WorldDataPath.WPF: its paths, and the lists of its preload list file, each holding distinct
/// values in the order of first occurrence. The texts are names as the data holds them; they become paths
/// only through the path module, confined to the game folder. The names of the lists view text this world
/// owns: they stay valid as long as the world, and a world is not copied.
class CWorldData {
public:
    CWorldData() = default;
    virtual ~CWorldData() = default;
    CWorldData(const CWorldData&) = delete;
    CWorldData& operator=(const CWorldData&) = delete;

    void AddMonsterID(int32_t id);
    void AddFixName(std::string_view name);
    void AddList3Name(std::string_view name);
    void AddList4Value(int32_t value);
    void AddTextureName(std::string_view name);
    void AddMorName(std::string_view name);
    void AddList7Name(std::string_view name);

    /// A copy of text owned by this world.
    std::string_view KeepText(std::string_view text) { return m_Texts.Keep(text); }
    /// Makes room for this many bytes of text in one block, so the names of a list file take one allocation.
    void ReserveText(size_t bytes) { m_Texts.Reserve(bytes); }

    int32_t m_nWorldID = 0;
    std::string m_strPath1;
    /// Every texture container of this folder is loaded for the terrain.
    std::string m_strTerrainTexPath;
    std::string m_strMapFile;
    std::string m_strPath4;
    std::string m_strPreloadList;
    /// The rain picture.
    std::string m_strWeatherTexture;

    std::vector<int32_t> m_MonsterIDs;
    std::vector<std::string_view> m_FixNames;
    std::vector<std::string_view> m_List3Names;
    std::vector<int32_t> m_List4Values;
    std::vector<std::string_view> m_TextureNames;
    std::vector<std::string_view> m_MorNames;
    std::vector<std::string_view> m_List7Names;

private:
    // Appends a copy of name unless the list holds it.
    void AddDistinctText(std::vector<std::string_view>& list, std::string_view name);

    // A world keeps the few names of its preload list.
    CTextArena m_Texts{256};
};

/// The two map-name tables and the world table of the game data; the first record of a world id is kept.
class CWorldLists {
public:
    /// The fixed width of a name in the map-name tables.
    static constexpr size_t kMapNameBytes = 30;
    /// The weather texture of a world without record.
    static constexpr const char* kDefaultWeatherTexture = "rain.shd";

    CWorldLists() = default;
    virtual ~CWorldLists() = default;
    CWorldLists(const CWorldLists&) = delete;
    CWorldLists& operator=(const CWorldLists&) = delete;

    /// ClientMapList.mmn: the world titles the minimap shows; empty for a world without entry.
    const std::string& GetMapTitle(int32_t worldID) const { return Find(m_MapTitles, worldID); }
    /// ClientMapList.mif: the names looked up when a world loads; empty for a world without entry.
    const std::string& GetMapName(int32_t worldID) const { return Find(m_MapNames, worldID); }
    const CWorldData* GetWorldData(int32_t worldID) const;
    CWorldData* GetWorldData(int32_t worldID);
    const std::string& GetWeatherTexture(int32_t worldID) const;

    bool AddMapTitle(int32_t worldID, std::string name) {
        return m_MapTitles.try_emplace(worldID, std::move(name)).second;
    }
    bool AddMapName(int32_t worldID, std::string name) {
        return m_MapNames.try_emplace(worldID, std::move(name)).second;
    }
    bool AddWorldData(std::unique_ptr<CWorldData> record);

    std::map<int32_t, std::string> m_MapTitles;
    std::map<int32_t, std::string> m_MapNames;
    std::map<int32_t, std::unique_ptr<CWorldData>> m_Worlds;

private:
    static const std::string& Find(const std::map<int32_t, std::string>& table, int32_t worldID);
};
