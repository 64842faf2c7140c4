/*
 * Reads the state file from memory into style lists, characters and states, and its model items
 * into the shared item list. Loading runs from LoadStateEditor through LoadStateEditorBytes into a
 * StateFileReader, whose methods nest as the records do and take the fields in file order from one
 * bounded reader. A failed read is passed up as false, and the partly built lists are then
 * dropped. Attachment points come from separate ".mef" files, whose failure does not refuse the
 * state file. Links borrow their items, so the item list has to outlive the style lists.
 */
#include "client/fx/event_system.h"

#include <optional>

#include "client/base/client_log.h"
#include "client/engine/data_file.h"
#include "platform/bounded_reader.h"
#include "platform/paths.h"

namespace fx {

namespace {

// The smallest records the counts of the file stand for, so a count is checked against the bytes left.
constexpr size_t kItemMinBytes = 16;       // id, second value, empty name, part count
constexpr size_t kPartMinBytes = 4;        // a name length of 0
constexpr size_t kStyleListMinBytes = 12;  // id, empty name, character count
// The 56 bytes are id, name length, link count and effect name length (16), size and scale (8),
// kind (4), box (24) and state count (4). A figure above the real minimum could refuse valid
// files.
constexpr size_t kCharacterMinBytes = 56;  // id, name, links, effect name, sizes, kind, box, state count
constexpr size_t kLinkMinBytes = 8;        // empty name, item id
// 24 bytes up to the trigger after the script, 64 in the fixed fields that follow, and 8 for the
// two counts.
constexpr size_t kStateMinBytes = 96;      // every fixed field, empty texts, no sub-events or follow-ups
constexpr size_t kSubEventBytes = 8;
constexpr size_t kMefPointBytes = 16;
constexpr char kMonsterFolder[] = "monster/";

class StateFileReader {
public:
    StateFileReader(std::span<const uint8_t> bytes, CCharItemProp& items) : r(bytes), m_Items(items) {}

    bool Read(std::vector<std::unique_ptr<CStyleListData>>& lists) {
        int32_t ignored = 0;
        size_t count = 0;
        if (!r.ReadI32(ignored) || !r.ReadCount(count, kItemMinBytes, SIZE_MAX)) return false;
        std::vector<std::unique_ptr<CCharItem>> items;
        for (size_t i = 0; i < count; ++i) {
            auto item = std::make_unique<CCharItem>();
            if (!ReadItem(*item)) return false;
            items.push_back(std::move(item));
        }
        // The item list is still untouched here, so a refusal up to this point leaves it as it
        // was.
        if (!r.ReadCount(count, kStyleListMinBytes, SIZE_MAX)) return false;
        // Links name items of this file as well as of earlier loads: the items join the list first.
        m_Items.Append(std::move(items));
        for (size_t i = 0; i < count; ++i) {
            auto list = std::make_unique<CStyleListData>();
            if (!ReadStyleList(*list)) return false;
            lists.push_back(std::move(list));
        }
        Count();
        return true;
    }

    platform::BoundedReader r;

private:
    // Hands the bytes read since the last call to the loading screen.
    void Count() {
        // With the reader at 40 and then at 100, the calls report 40 and 60, so no byte is counted
        // twice.
        engine::CountLoadedBytes(r.Position() - m_nCounted);
        m_nCounted = r.Position();
    }
    bool Text(std::string& out) { return r.ReadString(out, CEventSystem::kMaxText); }
    bool Floats(float* out, size_t n) {
        for (size_t i = 0; i < n; ++i)
            if (!r.ReadF32(out[i])) return false;
        return true;
    }

    bool ReadItem(CCharItem& item) {
        size_t parts = 0;
        if (!r.ReadI32(item.m_nID) || !r.ReadI32(item.m_nValue2) || !Text(item.m_strName) ||
            !r.ReadCount(parts, kPartMinBytes, SIZE_MAX))
            return false;
        for (size_t i = 0; i < parts; ++i) {
            auto part = std::make_unique<CCharItemPart>();
            // The length is read by hand because zero ends the record here. A named part takes 4
            // bytes of length, the name and 24 bytes of values.
            int32_t length = 0;
            if (!r.ReadI32(length)) return false;
            // A part without a name has nothing more in the file and keeps its defaults.
            if (length != 0) {
                if (length < 0 || static_cast<size_t>(length) > CEventSystem::kMaxText) return r.Fail();
                std::string_view name;
                if (!r.ReadView(name, static_cast<size_t>(length))) return false;
                part->m_strMesh.assign(name);
                for (uint32_t& v : part->m_nValues)
                    if (!r.ReadU32(v)) return false;
            }
            // Unnamed parts are added too, so a part's index matches its place in the file.
            item.m_Parts.push_back(std::move(part));
        }
        Count();
        return true;
    }

    bool ReadStyleList(CStyleListData& list) {
        size_t characters = 0;
        if (!r.ReadI32(list.m_nID) || !Text(list.m_strName) ||
            !r.ReadCount(characters, kCharacterMinBytes, SIZE_MAX))
            return false;
        for (size_t i = 0; i < characters; ++i) {
            auto c = std::make_unique<CCharacter>();
            if (!ReadCharacter(*c)) return false;
            list.m_Characters.push_back(std::move(c));
        }
        return true;
    }

    bool ReadCharacter(CCharacter& c) {
        size_t links = 0;
        if (!r.ReadI32(c.m_nID) || !Text(c.m_strName) || !r.ReadCount(links, kLinkMinBytes, SIZE_MAX))
            return false;
        for (size_t i = 0; i < links; ++i) {
            CCharItemLink link;
            int32_t item = 0;
            if (!Text(link.m_strName) || !r.ReadI32(item)) return false;
            // An id with no item gives null and the link is still kept, so link indices follow the
            // file. When two loads share an id, the item of the earlier load is linked.
            link.m_pItem = m_Items.GetCharItem(item);
            c.m_Links.push_back(std::move(link));
        }
        float size = 0;
        size_t states = 0;
        if (!Text(c.m_strEffectFile) || !r.ReadF32(size) || !r.ReadF32(c.m_fScale) ||
            !r.ReadI32(c.m_nModelKind) || !Floats(c.m_fBoxMin, 3) || !Floats(c.m_fBoxMax, 3) ||
            !r.ReadCount(states, kStateMinBytes, SIZE_MAX))
            return false;
        // The size in the file is unscaled: 2.0 with a scale of 1.5 is stored as 3.0.
        c.m_fSize = size * c.m_fScale;
        if (NamesMefFile(c.m_strEffectFile)) ReadMefFile(c);
        for (size_t i = 0; i < states; ++i) {
            auto e = std::make_unique<CEventData>();
            if (!ReadState(*e)) return false;
            c.m_Events.push_back(std::move(e));
        }
        Count();
        return true;
    }

    bool ReadState(CEventData& e) {
        if (!r.ReadI32(e.m_nKey) || !Text(e.m_strName) || !Text(e.m_strAnimation) || !Text(e.m_strSound) ||
            !Text(e.m_strScript) || !r.ReadF32(e.m_fSecondTrigger))
            return false;
        e.ParseEventScript(e.m_strScript);
        size_t subEvents = 0, nextStates = 0;
        // The || chain runs left to right and stops at the first failure, so its order is the file
        // layout. That differs from the member order of CEventData: m_nFlag, for one, comes before
        // the blend values here. Swapping two terms would fill both from the wrong bytes.
        if (!r.ReadI32(e.m_nPlayMode) || !r.ReadF32(e.m_fLengthFactor) || !r.ReadF32(e.m_fSpeed) ||
            !r.ReadF32(e.m_fFrameTimeFactor) || !r.ReadF32(e.m_fAdvancePerSecond) || !r.ReadI32(e.m_nFlag) ||
            !r.ReadF32(e.m_fBlendOther) || !r.ReadF32(e.m_fBlendSame) || !r.ReadI32(e.m_nValues3[0]) ||
            !r.ReadI32(e.m_nValues3[1]) || !r.ReadI32(e.m_nValues3[2]) || !r.ReadI32(e.m_nHold) ||
            !r.ReadF32(e.m_fEffectTrigger) || !r.ReadF32(e.m_fFadeIn) || !r.ReadF32(e.m_fFadeOut) ||
            !r.ReadI32(e.m_nFlags) || !r.ReadCount(subEvents, kSubEventBytes, SIZE_MAX))
            return false;
        // The count has been checked against the bytes left at 8 each, so a corrupt one cannot ask
        // for a huge allocation.
        e.m_SubEvents.resize(subEvents);
        for (CSubEvent& s : e.m_SubEvents)
            if (!r.ReadI32(s.m_nSelector) || !r.ReadI32(s.m_nEffectGroupID)) return false;
        return r.ReadCount(nextStates, sizeof(int32_t), SIZE_MAX) && r.ReadArray(e.m_NextStates, nextStates);
    }

    // A ".mef" name leads only into the game folder's monster folder; a file that is missing, refused or
    // whose count does not fit leaves the character without points.
    void ReadMefFile(CCharacter& c) {
        const std::optional<std::string> name = platform::paths::ConfineName(c.m_strEffectFile);
        platform::FileBytes file;
        if (!name || !engine::LoadDataFile(kMonsterFolder + *name, file)) return;
        if (!ReadMefPoints(file.Bytes(), c.m_MefPoints)) {
            const std::string line = "effect points " + c.m_strEffectFile + ": count does not fit the file";
            WriteTraceLine(line.c_str());
            return;
        }
        engine::CountLoadedBytes(file.Bytes().size());
    }

    CCharItemProp& m_Items;
    size_t m_nCounted = 0;
};

}  // namespace

bool ReadMefPoints(std::span<const uint8_t> bytes, std::vector<MefPoint>& points) {
    platform::BoundedReader r(bytes);
    size_t count = 0;
    if (!r.ReadCount(count, kMefPointBytes, SIZE_MAX)) return false;
    // A count of 2 needs 32 bytes after the count itself. The points go into a local vector first,
    // so a failed read leaves the caller's points as they were; bytes after the last point are
    // ignored.
    std::vector<MefPoint> read(count);
    for (MefPoint& p : read)
        if (!r.ReadI32(p.m_nBone) || !r.ReadF32(p.x) || !r.ReadF32(p.y) || !r.ReadF32(p.z)) return false;
    points = std::move(read);
    return true;
}

CCharItemProp& CEventSystem::Items() {
    return m_pItems ? *m_pItems : GetCharItemProp();
}

bool CEventSystem::LoadStateEditor(const std::string& path) {
    // Cleared before the file is opened, so an unreadable file leaves no states of an earlier load
    // behind. The model items are not cleared with them.
    Clear();
    platform::FileBytes file;
    if (!engine::LoadDataFile(path, file)) {
        const std::string line = "state file " + path + ": cannot be read";
        WriteTraceLine(line.c_str());
        return false;
    }
    return LoadStateEditorBytes(file.Bytes(), path);
}

bool CEventSystem::LoadStateEditorBytes(std::span<const uint8_t> bytes, const std::string& name) {
    Clear();
    StateFileReader reader(bytes, Items());
    // Built aside and moved in only after a full read, so a refused file never shows up half
    // loaded.
    std::vector<std::unique_ptr<CStyleListData>> lists;
    if (!reader.Read(lists)) {
        const std::string line =
            "state file " + name + ": refused at byte " + std::to_string(reader.r.Position());
        WriteTraceLine(line.c_str());
        WriteRingLog(line);
        return false;
    }
    m_StyleLists = std::move(lists);
    return true;
}

}  // namespace fx
