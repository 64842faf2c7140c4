#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "netlib/small_records.h"

/// One quest object as the server keeps it: a small record of the program's own binary format, read from
/// the quest messages' blobs. All integers are little-endian, nothing is padded:
///   type id i32 | name length L i32 | L bytes of name | body of the kind.
/// Kind 0 (`DQuest_KillMonsters`): done u8 | claimed u8 | n i32 | n kill counts i32.
/// Kind 2 (`SCQuest_KilledMonsters`): n i32 | n pairs of monster template id i32 and kills i32.
class CQuestObject {
public:
    static constexpr int32_t kKillCounts = 0;
    static constexpr int32_t kKillTally = 2;
    /// The only type id known: kill monsters.
    static constexpr int32_t kKillMonsters = 0;

    explicit CQuestObject(int32_t kind) : m_nKind(kind) {}
    virtual ~CQuestObject() = default;
    CQuestObject(const CQuestObject&) = delete;
    CQuestObject& operator=(const CQuestObject&) = delete;

    int32_t GetKind() const { return m_nKind; }
    std::string GetName() const { return m_strName; }
    void SetName(std::string name) { m_strName = std::move(name); }
    void SetLink(std::shared_ptr<const stQuestData> link) { m_pLink = std::move(link); }
    std::shared_ptr<const stQuestData> GetLink() const { return m_pLink; }
    void SetDone(bool done) { m_bDone = done; }
    bool IsDone() const { return m_bDone; }
    void SetClaimed(bool claimed) { m_bClaimed = claimed; }
    bool IsClaimed() const { return m_bClaimed; }
    int32_t AddFlags(int32_t bits) {
        m_nFlags |= bits;
        return bits;
    }
    int32_t GetFlags() const { return m_nFlags; }
    int32_t GetTypeID() const { return m_nTypeID; }

    /// Reads the record after its type id, within length bytes of the buffer; position starts after the
    /// type id and is left after the last byte read. A failed read keeps what was read until then.
    bool Deserialize(const uint8_t* buffer, size_t length, size_t& position);
    /// The whole record, type id first.
    std::vector<uint8_t> Serialize() const;
    void AppendTo(std::vector<uint8_t>& bytes) const;
    /// Type id 0, done and claimed false, flags 1, the name and the contents emptied.
    void Reset();

protected:
    virtual void ResetBody() = 0;
    virtual bool ReadBody(const uint8_t* buffer, size_t length, size_t& position) = 0;
    virtual void WriteBody(std::vector<uint8_t>& out) const = 0;

private:
    int32_t m_nKind;
    int32_t m_nTypeID = kKillMonsters;
    std::string m_strName;
    bool m_bDone = false;
    bool m_bClaimed = false;
    int32_t m_nFlags = 1;
    std::shared_ptr<const stQuestData> m_pLink;
};

/// Kind 0: the kills so far of each objective of its quest, in the order of the quest's monster ids.
class DQuest_KillMonsters : public CQuestObject {
public:
    DQuest_KillMonsters() : CQuestObject(kKillCounts) {}
    std::vector<int32_t> m_vecKillCount;

protected:
    void ResetBody() override { m_vecKillCount.clear(); }
    bool ReadBody(const uint8_t* buffer, size_t length, size_t& position) override;
    void WriteBody(std::vector<uint8_t>& out) const override;
};

/// Kind 2: kills per monster template id; a later pair of the same id overwrites the earlier one.
class SCQuest_KilledMonsters : public CQuestObject {
public:
    SCQuest_KilledMonsters() : CQuestObject(kKillTally) {}
    /// The pair count as the record announced it.
    int32_t m_nCount = 0;
    std::map<int32_t, int32_t> m_mapKills;

protected:
    void ResetBody() override {
        m_nCount = 0;
        m_mapKills.clear();
    }
    bool ReadBody(const uint8_t* buffer, size_t length, size_t& position) override;
    void WriteBody(std::vector<uint8_t>& out) const override;
};

/// One object from a record of the kind (the blob of a kill-count message); null for fewer than 4 bytes,
/// an unknown kind or a type id other than kill monsters.
std::shared_ptr<CQuestObject> MakeQuestObject(int32_t kind, const uint8_t* bytes, size_t length);

/// The objects of a quest data blob: an 8-byte date, a record count and the records back to back. Every
/// record is read within the blob; the reading stops at a record that runs past the end (kept as far as
/// it was read) or one of an unknown type id, whose length cannot be known. Of a score blob (kind 2) only
/// the first record is read.
std::vector<std::shared_ptr<CQuestObject>> ReadQuestBlob(int32_t kind, const std::vector<uint8_t>& blob);
