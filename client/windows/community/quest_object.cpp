/*
 * Converts quest objects to and from the server's binary records. The read helpers share one
 * position that advances only on success, so each reader continues where the last one stopped.
 * MakeQuestObject reads a single record and ReadQuestBlob a series; both consume the type id
 * themselves and then call Deserialize, which reads the name and leaves the rest to the kind's
 * ReadBody. Serialize writes the same layout back through WriteBody.
 */
#include "client/windows/community/quest_object.h"

namespace {

bool ReadI32Qo(const uint8_t* buffer, size_t length, size_t& position, int32_t& value) {
    // Testing position first keeps the unsigned subtraction from wrapping around. On failure
    // neither position nor value changes.
    if (position > length || length - position < 4) return false;
    uint32_t v = 0;
    // Assembling single bytes works for any alignment and host byte order: 2C 01 00 00 gives
    // 0x12C, which is 300.
    for (size_t i = 0; i < 4; ++i) v |= static_cast<uint32_t>(buffer[position + i]) << (8 * i);
    value = static_cast<int32_t>(v);
    position += 4;
    return true;
}

bool ReadByteQo(const uint8_t* buffer, size_t length, size_t& position, uint8_t& value) {
    if (position >= length) return false;
    value = buffer[position++];
    return true;
}

void WriteI32Qo(std::vector<uint8_t>& out, int32_t value) {
    // Shifting the unsigned form writes negative numbers in two's complement: -1 becomes four
    // bytes of FF.
    const auto v = static_cast<uint32_t>(value);
    for (size_t i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Null marks an unknown kind, which ReadQuestBlob also uses as its test of the kind.
std::shared_ptr<CQuestObject> NewObjectQo(int32_t kind) {
    if (kind == CQuestObject::kKillCounts) return std::make_shared<DQuest_KillMonsters>();
    if (kind == CQuestObject::kKillTally) return std::make_shared<SCQuest_KilledMonsters>();
    return nullptr;
}

// The 8 bytes skipped at the start plus the 4 of the record count.
constexpr size_t kBlobHeaderQo = 12;

}  // namespace

// The kind and the link to the quest description are left as they are.
void CQuestObject::Reset() {
    m_nTypeID = kKillMonsters;
    m_bDone = false;
    m_bClaimed = false;
    AddFlags(1);
    m_strName.clear();
    ResetBody();
}

bool CQuestObject::Deserialize(const uint8_t* buffer, size_t length, size_t& position) {
    // Clears first, so that reading into a used object can't mix old counts with new ones.
    Reset();
    int32_t nameLength = 0;
    if (!ReadI32Qo(buffer, length, position, nameLength)) return false;
    // A zero or negative length leaves the name empty and consumes no bytes.
    if (nameLength > 0) {
        const auto n = static_cast<size_t>(nameLength);
        if (position > length || length - position < n) return false;
        m_strName.assign(reinterpret_cast<const char*>(buffer + position), n);
        position += n;
    }
    return ReadBody(buffer, length, position);
}

// The output begins with the type id, which Deserialize expects to be already consumed;
// MakeQuestObject takes it whole.
std::vector<uint8_t> CQuestObject::Serialize() const {
    std::vector<uint8_t> out;
    WriteI32Qo(out, m_nTypeID);
    WriteI32Qo(out, static_cast<int32_t>(m_strName.size()));
    out.insert(out.end(), m_strName.begin(), m_strName.end());
    WriteBody(out);
    return out;
}

void CQuestObject::AppendTo(std::vector<uint8_t>& bytes) const {
    const std::vector<uint8_t> record = Serialize();
    bytes.insert(bytes.end(), record.begin(), record.end());
}

// Each field is stored as soon as it is read, so a record cut short keeps its beginning. If 3
// counts are announced but 8 bytes remain, two are kept and the result is false. A negative count
// reads as none and succeeds.
bool DQuest_KillMonsters::ReadBody(const uint8_t* buffer, size_t length, size_t& position) {
    uint8_t done = 0, claimed = 0;
    if (!ReadByteQo(buffer, length, position, done)) return false;
    SetDone(done != 0);
    if (!ReadByteQo(buffer, length, position, claimed)) return false;
    SetClaimed(claimed != 0);
    int32_t n = 0;
    if (!ReadI32Qo(buffer, length, position, n)) return false;
    // The count is checked against the bytes as they are read, never trusted for an allocation.
    for (int32_t i = 0; i < n; ++i) {
        int32_t kills = 0;
        if (!ReadI32Qo(buffer, length, position, kills)) return false;
        m_vecKillCount.push_back(kills);
    }
    return true;
}

void DQuest_KillMonsters::WriteBody(std::vector<uint8_t>& out) const {
    out.push_back(IsDone() ? 1 : 0);
    out.push_back(IsClaimed() ? 1 : 0);
    WriteI32Qo(out, static_cast<int32_t>(m_vecKillCount.size()));
    for (int32_t kills : m_vecKillCount) WriteI32Qo(out, kills);
}

bool SCQuest_KilledMonsters::ReadBody(const uint8_t* buffer, size_t length, size_t& position) {
    int32_t n = 0;
    if (!ReadI32Qo(buffer, length, position, n)) return false;
    m_nCount = n;
    for (int32_t i = 0; i < n; ++i) {
        int32_t id = 0, kills = 0;
        // Checks for the whole pair at once, so an id without its kills is not entered and the two
        // reads below can't fail.
        if (position > length || length - position < 8) return false;
        ReadI32Qo(buffer, length, position, id);
        ReadI32Qo(buffer, length, position, kills);
        m_mapKills[id] = kills;
    }
    return true;
}

void SCQuest_KilledMonsters::WriteBody(std::vector<uint8_t>& out) const {
    // Writes the number of pairs held, not m_nCount, because the two can differ: 3 announced pairs
    // with one id repeated leave 2 in the map, and the count must match the pairs that follow.
    WriteI32Qo(out, static_cast<int32_t>(m_mapKills.size()));
    for (const auto& [id, kills] : m_mapKills) {
        WriteI32Qo(out, id);
        WriteI32Qo(out, kills);
    }
}

std::shared_ptr<CQuestObject> MakeQuestObject(int32_t kind, const uint8_t* bytes, size_t length) {
    size_t position = 0;
    int32_t typeID = 0;
    if (!ReadI32Qo(bytes, length, position, typeID)) return nullptr;
    if (typeID != CQuestObject::kKillMonsters) return nullptr;
    std::shared_ptr<CQuestObject> object = NewObjectQo(kind);
    // The result is ignored on purpose of the format: a truncated record still yields an object
    // holding what could be read.
    if (object) object->Deserialize(bytes, length, position);
    return object;
}

std::vector<std::shared_ptr<CQuestObject>> ReadQuestBlob(int32_t kind, const std::vector<uint8_t>& blob) {
    std::vector<std::shared_ptr<CQuestObject>> objects;
    // Builds a throwaway object just to test the kind. The size check guarantees that the count
    // below can be read.
    if (!NewObjectQo(kind) || blob.size() < kBlobHeaderQo) return objects;
    size_t position = 8;
    int32_t count = 0;
    ReadI32Qo(blob.data(), blob.size(), position, count);
    // position carries over from record to record. A count larger than the blob holds ends at the
    // first failed read, and a negative one gives an empty list.
    for (int32_t i = 0; i < count; ++i) {
        int32_t typeID = 0;
        if (!ReadI32Qo(blob.data(), blob.size(), position, typeID)) break;
        // A record of another type has a body of unknown length: nothing after it can be placed.
        if (typeID != CQuestObject::kKillMonsters) break;
        std::shared_ptr<CQuestObject> object = NewObjectQo(kind);
        const bool whole = object->Deserialize(blob.data(), blob.size(), position);
        // Added before the test for completeness, so a truncated last record is still returned.
        objects.push_back(std::move(object));
        // The score blob carries its one tally first; what follows it is not read.
        if (!whole || kind == CQuestObject::kKillTally) break;
    }
    return objects;
}
