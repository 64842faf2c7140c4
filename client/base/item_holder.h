#pragma once

#include <memory>

class TItem;

// Who may keep an item record. Each record has one owner, which holds it in an ItemRecordPtr: the game
// client's item entities own the avatar's items (client/session/game_client.h), the warehouse's entities
// the stored ones, and a window that makes records of its own (a stand's goods, the strip's copies, the
// partner's offer) owns those. Anything else that keeps a record past the call that handed it over is a
// holder: a CItemHolder, or a CItemRef within one. An ItemRecordPtr tells every holder alive before it
// frees its record, so none is left pointing at a freed item.

/// Something that keeps pointers to item records it does not own: an item grid, the equipment cells, the
/// cursor. A holder is on one list from its construction to its destruction; ForgetEverywhere walks it.
class CItemHolder {
public:
    /// Every holder alive lets go of the record, which is still whole while they do. Its owner calls this
    /// right before it frees the record.
    static void ForgetEverywhere(const TItem& item);

protected:
    CItemHolder();
    /// A copy is a holder of its own, on the list for as long as it lives.
    CItemHolder(const CItemHolder& other);
    CItemHolder& operator=(const CItemHolder&) { return *this; }
    virtual ~CItemHolder();

    /// Drops everything the holder keeps of the record: the cells that show it empty, the hand lets go of
    /// it, a pointer to it becomes null. It frees no record and makes or ends no holder.
    virtual void ForgetItem(const TItem& item) = 0;

private:
    CItemHolder* m_pPrev = nullptr;
    CItemHolder* m_pNext = nullptr;
};

/// One pointer to an item record that someone else owns; it becomes null when the record goes.
template <class Item>
class CItemRefTo final : public CItemHolder {
public:
    CItemRefTo() = default;
    // Implicit: a holder's pointer member becomes a reference without its users changing.
    CItemRefTo(Item* item) : m_pItem(item) {}  // NOLINT(google-explicit-constructor)
    CItemRefTo(const CItemRefTo& other) : CItemHolder(other), m_pItem(other.m_pItem) {}
    CItemRefTo& operator=(const CItemRefTo& other) {
        m_pItem = other.m_pItem;
        return *this;
    }
    CItemRefTo& operator=(Item* item) {
        m_pItem = item;
        return *this;
    }
    ~CItemRefTo() override = default;

    Item* get() const { return m_pItem; }
    operator Item*() const { return m_pItem; }  // NOLINT(google-explicit-constructor)
    Item* operator->() const { return m_pItem; }

private:
    void ForgetItem(const TItem& item) override {
        if (m_pItem == &item) m_pItem = nullptr;
    }

    Item* m_pItem = nullptr;
};
using CItemRef = CItemRefTo<TItem>;
using CConstItemRef = CItemRefTo<const TItem>;

/// The owner's way to free a record: every holder lets go of it first.
struct ItemRecordRelease {
    void operator()(TItem* item) const;
};
using ItemRecordPtr = std::unique_ptr<TItem, ItemRecordRelease>;

/// A record of its own for an owner, a copy of the given one.
ItemRecordPtr NewItemRecord(const TItem& from);
