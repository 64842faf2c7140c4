/*
 * Keeps one intrusive doubly linked list per record kind and uses it to clear borrowed pointers
 * before a record dies. Constructing a holder links it at the head, and destroying it unlinks it.
 * When a RecordPtr frees its record, RecordRelease first walks that list through ForgetEverywhere
 * and only then deletes.
 */
#include "client/base/record_holder.h"

#include "netlib/item_records.h"

namespace {

// The holders alive of each kind, newest first. Records are held and freed on the main thread only.
template <class Record>
CRecordHolder<Record>*& FirstHolder() {
    static CRecordHolder<Record>* first = nullptr;
    return first;
}

}  // namespace

template <class Record>
CRecordHolder<Record>::CRecordHolder() : m_pNext(FirstHolder<Record>()) {
    if (m_pNext) m_pNext->m_pPrev = this;
    FirstHolder<Record>() = this;
}

// Delegates to the default constructor so the copy gets links of its own; copying the source's
// links would corrupt the list.
template <class Record>
CRecordHolder<Record>::CRecordHolder(const CRecordHolder&) : CRecordHolder() {}

template <class Record>
CRecordHolder<Record>::~CRecordHolder() {
    if (m_pPrev)
        m_pPrev->m_pNext = m_pNext;
    else
        FirstHolder<Record>() = m_pNext;
    if (m_pNext) m_pNext->m_pPrev = m_pPrev;
}

template <class Record>
void CRecordHolder<Record>::ForgetEverywhere(const Record& record) {
    for (CRecordHolder* holder = FirstHolder<Record>(); holder; holder = holder->m_pNext)
        holder->Forget(record);
}

template <class Record>
void RecordRelease<Record>::operator()(Record* record) const {
    if (!record) return;
    CRecordHolder<Record>::ForgetEverywhere(*record);
    delete record;
}

// The member bodies are visible only here, so another record kind needs its own instantiations
// here.
template class CRecordHolder<TItem>;
template class CRecordHolder<TSkill>;
template struct RecordRelease<TItem>;
template struct RecordRelease<TSkill>;

ItemRecordPtr NewItemRecord(const TItem& from) {
    return ItemRecordPtr(new TItem(from));
}

SkillRecordPtr NewSkillRecord(const TSkill& from) {
    return SkillRecordPtr(new TSkill(from));
}
