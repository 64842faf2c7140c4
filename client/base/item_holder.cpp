/*
 * Links each holder into one intrusive list, so that freeing a record through its ItemRecordPtr
 * first walks the holders and has them drop their pointers to it.
 */
#include "client/base/item_holder.h"

#include "netlib/item_records.h"

namespace {

// The holders alive, newest first. Items are held and freed on the main thread only.
CItemHolder* g_pFirstHolder = nullptr;

}  // namespace

CItemHolder::CItemHolder() : m_pNext(g_pFirstHolder) {
    if (m_pNext) m_pNext->m_pPrev = this;
    g_pFirstHolder = this;
}

// Delegating links the copy in as the new head; copying the two links instead would leave its
// neighbours unaware of it.
CItemHolder::CItemHolder(const CItemHolder&) : CItemHolder() {}

CItemHolder::~CItemHolder() {
    if (m_pPrev)
        m_pPrev->m_pNext = m_pNext;
    else
        g_pFirstHolder = m_pNext;
    if (m_pNext) m_pNext->m_pPrev = m_pPrev;
}

void CItemHolder::ForgetEverywhere(const TItem& item) {
    for (CItemHolder* holder = g_pFirstHolder; holder; holder = holder->m_pNext) holder->ForgetItem(item);
}

void ItemRecordRelease::operator()(TItem* item) const {
    if (!item) return;
    CItemHolder::ForgetEverywhere(*item);
    delete item;
}

ItemRecordPtr NewItemRecord(const TItem& from) {
    return ItemRecordPtr(new TItem(from));
}
