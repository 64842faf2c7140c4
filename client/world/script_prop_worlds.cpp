#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "client/base/record_arena.h"
#include "client/world/load_progress.h"
#include "client/world/script_prop.h"
#include "client/world/template_fields.h"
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
        if (!templatefields::Read(reader, templatefields::Begin{}
#define TF_NUM(type, record, spec) , templatefields::Number<type>(record)
#define TF_FIXED_TEXT(bytes, record, spec)                                                          \
    , templatefields::Custom([&](CTemplateReader& s) {                                              \
        static_assert((bytes) == CWorldLists::kMapNameBytes, "the map name field's width changed"); \
        return s.Reader().ReadFixedString(record, bytes);                                           \
    })
#include "client/base/formats/map_name.def"
                                  ))
            return RecordResult::Failed;
        return add(worldID, std::move(name)) ? RecordResult::Stored : RecordResult::Refused;
    });
}

// The values of one preload list, hashed, so each value read is checked against the list once instead of
// against every entry (a long list would otherwise cost its length squared). One table per thread serves
// every list: emptying it is a new stamp, not a pass over its slots.
// Preload names are short: the short-text hash costs less than the rest of reading one.
struct NameHash {
    size_t operator()(std::string_view text) const { return HashShortText(text); }
    size_t operator()(int32_t value) const { return std::hash<int32_t>{}(value); }
};

template <class Key>
class DistinctValues {
public:
    static DistinctValues& Emptied() {
        thread_local DistinctValues table;
        table.Clear();
        return table;
    }

    /// True when the value was not there yet.
    bool Insert(Key key) {
        if ((m_nUsed + 1) * 2 > m_Slots.size()) Grow();
        const size_t mask = m_Slots.size() - 1;
        for (size_t i = NameHash{}(key)&mask;; i = (i + 1) & mask) {
            Slot& slot = m_Slots[i];
            if (slot.stamp != m_nStamp) {
                slot = {key, m_nStamp};
                ++m_nUsed;
                return true;
            }
            if (slot.key == key) return false;
        }
    }

    /// Room for this many more values without growing.
    void Reserve(size_t more) {
        if (more == 0) return;
        size_t size = std::max<size_t>(kFirstSize, m_Slots.size());
        while ((m_nUsed + more) * 2 > size) size *= 2;
        if (size > m_Slots.size()) Rehash(size);
    }

private:
    static constexpr size_t kFirstSize = 16;
    // A table grown past this for one long list is not kept for the next.
    static constexpr size_t kKeptSlots = size_t{1} << 14;
    struct Slot {
        Key key{};
        uint32_t stamp = 0;
    };
    void Clear() {
        m_nUsed = 0;
        if (m_Slots.size() > kKeptSlots) m_Slots = {};
        if (++m_nStamp == 0) {
            for (Slot& slot : m_Slots) slot.stamp = 0;
            m_nStamp = 1;
        }
    }
    void Grow() { Rehash(std::max<size_t>(kFirstSize, m_Slots.size() * 2)); }
    void Rehash(size_t size) {
        std::vector<Slot> old = std::exchange(m_Slots, std::vector<Slot>(size));
        const uint32_t stamp = std::exchange(m_nStamp, 1);
        m_nUsed = 0;
        for (const Slot& slot : old)
            if (slot.stamp == stamp) Insert(slot.key);
    }
    std::vector<Slot> m_Slots;
    size_t m_nUsed = 0;
    uint32_t m_nStamp = 1;
};

// A list longer than this grows as it is read.
constexpr size_t kMaxPreloadReserve = 4096;

// One section of a preload list: a count and that many values, each appended unless the list holds it.
// Texts are checked as views into the file's bytes and copied into the world only when appended. A value
// is a few bytes, not a record: the bytes read are reported once per section.
template <class T>
bool ReadPreloadSection(CTemplateReader& reader, size_t& kept, CWorldData& world, std::vector<T>& list) {
    constexpr bool kText = std::is_same_v<T, std::string_view>;
    size_t count = 0;
    if (!reader.ReadCount(count)) return false;
    DistinctValues<T>& seen = DistinctValues<T>::Emptied();
    // Room for what the bytes left can hold (a value takes four bytes or more), within reason.
    const size_t room = std::min({count, reader.Reader().Left() / 4, kMaxPreloadReserve});
    list.reserve(list.size() + room);
    // A list read before (the same world listed twice) keeps its entries first.
    seen.Reserve(list.size() + room);
    for (const T& value : list) seen.Insert(value);
    bool whole = true;
    for (size_t i = 0; i < count; ++i) {
        T value{};
        if constexpr (kText)
            whole = reader.ReadText(value);
        else
            whole = reader.Read(value);
        if (!whole) break;
        ++kept;
        if (seen.Insert(value)) {
            if constexpr (kText)
                list.push_back(world.KeepText(value));
            else
                list.push_back(value);
        }
    }
    reader.ReportProgress();
    return whole;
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
    // A world's fields as the file has them, the texts viewing its bytes, before the record takes them.
    struct WorldPathRow {
        int32_t m_nWorldID = 0;
        std::string_view m_strPath1, m_strTerrainTexPath, m_strMapFile, m_strPath4, m_strPreloadList,
            m_strWeatherTexture;
    };
    return LoadOneSection(reader, [&] {
        WorldPathRow row;
        if (!templatefields::Read(reader, templatefields::Begin{}
#define TF_NUM(type, record, spec) , templatefields::Number<type>(row.record)
#define TF_TEXT(record, spec) , templatefields::Text(row.record)
#include "client/base/formats/world_path.def"
                                  ))
            return RecordResult::Failed;
        auto record = std::make_unique<CWorldData>();
        CWorldData& w = *record;
        w.m_nWorldID = row.m_nWorldID;
        w.m_strPath1 = row.m_strPath1;
        w.m_strTerrainTexPath = row.m_strTerrainTexPath;
        w.m_strMapFile = row.m_strMapFile;
        w.m_strPath4 = row.m_strPath4;
        w.m_strPreloadList = row.m_strPreloadList;
        w.m_strWeatherTexture = row.m_strWeatherTexture;
        return store.AddWorldData(std::move(record)) ? RecordResult::Stored : RecordResult::Refused;
    });
}

bool CScriptProp::LoadPreloadList(CTemplateReader& reader, CWorldData& w) {
    size_t kept = 0;
    if (!reader.Missing()) {
        // The names of the file fit in its bytes: one block holds them all.
        w.ReserveText(reader.Reader().Left());
        // Each section is read only once the one before it was read whole.
        (void)(ReadPreloadSection(reader, kept, w, w.m_MonsterIDs) &&
               ReadPreloadSection(reader, kept, w, w.m_FixNames) &&
               ReadPreloadSection(reader, kept, w, w.m_List3Names) &&
               ReadPreloadSection(reader, kept, w, w.m_List4Values) &&
               ReadPreloadSection(reader, kept, w, w.m_TextureNames) &&
               ReadPreloadSection(reader, kept, w, w.m_MorNames) &&
               ReadPreloadSection(reader, kept, w, w.m_List7Names));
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
