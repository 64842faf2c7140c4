#pragma once

#include <memory>
#include <type_traits>

class TItem;
class TSkill;

// Who may keep a record the player can place somewhere else: an item (TItem) or a skill (TSkill), the
// avatar's own, a stored one, a stand's goods shown as one, or a copy a window shows. Each record has one
// owner, which holds it in a RecordPtr: the game client's item and skill entities own the avatar's items
// and skills (client/session/game_client.h), the warehouse's entities the stored items, the goods entities
// the views of the own stand's goods, and a window that makes records of its own (the visited stand's
// goods, the strip's copies, the other side's offer, a harmonised skill before the game client takes it)
// owns those. Anything else that keeps a record past the call that handed it over is a holder: a
// CRecordHolder of the record's kind, or a CRecordRef within one. A RecordPtr tells every holder of its
// kind alive before it frees its record, so none is left pointing at a freed record. The entity the grids
// bind to a record goes with it: an entity frees its record when it goes, and a cell that shows the record
// lets go of both.

/// Something that keeps pointers to records of one kind it does not own: an item grid, the equipment
/// cells, the cursor, a tooltip. A holder is on its kind's list from its construction to its destruction;
/// ForgetEverywhere walks it.
template <class Record>
class CRecordHolder {
public:
    /// Every holder of the kind alive lets go of the record, which is still whole while they do. Its owner
    /// calls this right before it frees the record.
    static void ForgetEverywhere(const Record& record);

protected:
    CRecordHolder();
    /// A copy is a holder of its own, on the list for as long as it lives.
    CRecordHolder(const CRecordHolder& other);
    CRecordHolder& operator=(const CRecordHolder&) { return *this; }
    virtual ~CRecordHolder();

    /// Drops everything the holder keeps of the record: the cells that show it empty, the hand lets go of
    /// it, a pointer to it becomes null. It frees no record and makes or ends no holder.
    virtual void Forget(const Record& record) = 0;

private:
    CRecordHolder* m_pPrev = nullptr;
    CRecordHolder* m_pNext = nullptr;
};
extern template class CRecordHolder<TItem>;
extern template class CRecordHolder<TSkill>;
using CItemHolder = CRecordHolder<TItem>;
using CSkillHolder = CRecordHolder<TSkill>;

/// One pointer to a record that someone else owns; it becomes null when the record goes.
template <class Held>
class CRecordRef final : public CRecordHolder<std::remove_const_t<Held>> {
    using Record = std::remove_const_t<Held>;

public:
    CRecordRef() = default;
    // Implicit: a holder's pointer member becomes a reference without its users changing.
    CRecordRef(Held* record) : m_pRecord(record) {}  // NOLINT(google-explicit-constructor)
    CRecordRef(const CRecordRef& other) : CRecordHolder<Record>(other), m_pRecord(other.m_pRecord) {}
    CRecordRef& operator=(const CRecordRef& other) {
        m_pRecord = other.m_pRecord;
        return *this;
    }
    CRecordRef& operator=(Held* record) {
        m_pRecord = record;
        return *this;
    }
    ~CRecordRef() override = default;

    Held* get() const { return m_pRecord; }
    operator Held*() const { return m_pRecord; }  // NOLINT(google-explicit-constructor)
    Held* operator->() const { return m_pRecord; }

private:
    void Forget(const Record& record) override {
        if (m_pRecord == &record) m_pRecord = nullptr;
    }

    Held* m_pRecord = nullptr;
};
using CItemRef = CRecordRef<TItem>;
using CConstItemRef = CRecordRef<const TItem>;
using CSkillRef = CRecordRef<TSkill>;
using CConstSkillRef = CRecordRef<const TSkill>;

/// The owner's way to free a record: every holder of its kind lets go of it first.
template <class Record>
struct RecordRelease {
    void operator()(Record* record) const;
};
extern template struct RecordRelease<TItem>;
extern template struct RecordRelease<TSkill>;
template <class Record>
using RecordPtr = std::unique_ptr<Record, RecordRelease<Record>>;
using ItemRecordPtr = RecordPtr<TItem>;
using SkillRecordPtr = RecordPtr<TSkill>;

/// A record of its own for an owner, a copy of the given one.
ItemRecordPtr NewItemRecord(const TItem& from);
SkillRecordPtr NewSkillRecord(const TSkill& from);
