#include <memory>
#include <string>
#include <type_traits>

#include "client/world/load_progress.h"
#include "client/world/script_prop.h"
#include "client/world/template_section.h"
#include "client/world/world_data.h"
#include "platform/text_format.h"

namespace {

template <class Add>
bool LoadMapNameTable(CTemplateReader& reader, Add&& add) {
    return LoadOneSection(reader, [&] {
        int32_t worldID = 0;
        std::string name;
        // The text ends at the field's end when all 30 bytes are used.
        if (!(reader.Read(worldID) && reader.Reader().ReadFixedString(name, CWorldLists::kMapNameBytes)))
            return RecordResult::Failed;
        return add(worldID, std::move(name)) ? RecordResult::Stored : RecordResult::Refused;
    });
}

// One section of a preload list: a count and that many values, each appended unless present.
template <class T, class Add>
bool ReadPreloadSection(CTemplateReader& reader, size_t& kept, Add&& add) {
    return ReadSection(reader, kept, [&] {
        T value{};
        bool read = false;
        if constexpr (std::is_same_v<T, std::string>)
            read = reader.ReadString(value);
        else
            read = reader.Read(value);
        if (!read) return RecordResult::Failed;
        add(value);
        return RecordResult::Stored;
    });
}

}  // namespace

bool CScriptProp::LoadMapListMmn(std::string_view fileName, CWorldLists& store) {
    CTemplateReader reader(fileName);
    return LoadMapListMmn(reader, store);
}

bool CScriptProp::LoadMapListMmn(CTemplateReader& reader, CWorldLists& store) {
    return LoadMapNameTable(reader,
                            [&](int32_t id, std::string name) { return store.AddMapTitle(id, name); });
}

bool CScriptProp::LoadMapListMif(std::string_view fileName, CWorldLists& store) {
    CTemplateReader reader(fileName);
    return LoadMapListMif(reader, store);
}

bool CScriptProp::LoadMapListMif(CTemplateReader& reader, CWorldLists& store) {
    return LoadMapNameTable(reader, [&](int32_t id, std::string name) { return store.AddMapName(id, name); });
}

bool CScriptProp::LoadWorldDataPath(std::string_view fileName, CWorldLists& store) {
    CTemplateReader reader(fileName);
    return LoadWorldDataPath(reader, store);
}

bool CScriptProp::LoadWorldDataPath(CTemplateReader& reader, CWorldLists& store) {
    return LoadOneSection(reader, [&] {
        auto record = std::make_unique<CWorldData>();
        CWorldData& w = *record;
        if (!(reader.Read(w.m_nWorldID) && reader.ReadString(w.m_strPath1) &&
              reader.ReadString(w.m_strTerrainTexPath) && reader.ReadString(w.m_strMapFile) &&
              reader.ReadString(w.m_strPath4) && reader.ReadString(w.m_strPreloadList) &&
              reader.ReadString(w.m_strWeatherTexture)))
            return RecordResult::Failed;
        return store.AddWorldData(std::move(record)) ? RecordResult::Stored : RecordResult::Refused;
    });
}

bool CScriptProp::LoadPreloadList(CTemplateReader& reader, CWorldData& w) {
    size_t kept = 0;
    if (!reader.Missing()) {
        using S = std::string;
        // Each section is read only once the one before it was read whole.
        (void)(ReadPreloadSection<int32_t>(reader, kept, [&](int32_t v) { w.AddMonsterID(v); }) &&
               ReadPreloadSection<S>(reader, kept, [&](const S& v) { w.AddFixName(v); }) &&
               ReadPreloadSection<S>(reader, kept, [&](const S& v) { w.AddList3Name(v); }) &&
               ReadPreloadSection<int32_t>(reader, kept, [&](int32_t v) { w.AddList4Value(v); }) &&
               ReadPreloadSection<S>(reader, kept, [&](const S& v) { w.AddTextureName(v); }) &&
               ReadPreloadSection<S>(reader, kept, [&](const S& v) { w.AddMorName(v); }) &&
               ReadPreloadSection<S>(reader, kept, [&](const S& v) { w.AddList7Name(v); }));
    }
    return reader.Finish(kept);
}

bool CScriptProp::LoadWorldList(CWorldLists& store) {
    bool all = true;
    for (auto& [worldID, world] : store.m_Worlds) {
        // A world whose list is missing keeps empty lists; the worlds after it still load theirs.
        CTemplateReader reader(world->m_strPreloadList, CTemplateReader::FromData{});
        all = LoadPreloadList(reader, *world) && all;
    }
    return all;
}
