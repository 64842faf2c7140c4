#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

/// Records of one kind built in place, in blocks that live as long as the store owning them: a load of
/// thousands of records allocates a few blocks instead of one heap block per record. A store hands out
/// the next record with Next(), the loader reads into it, and the store either keeps it (Keep()) or
/// leaves it, in which case the next Next() starts it afresh. Kept records never move.
template <class T>
class CRecordArena {
public:
    CRecordArena() = default;
    ~CRecordArena() {
        for (size_t b = 0; b < m_Blocks.size(); ++b) {
            const size_t built = b + 1 < m_Blocks.size() ? m_Blocks[b].size : m_nBuiltInLast;
            std::destroy_n(m_Blocks[b].records, built);
            std::allocator<T>().deallocate(m_Blocks[b].records, m_Blocks[b].size);
        }
    }
    CRecordArena(const CRecordArena&) = delete;
    CRecordArena& operator=(const CRecordArena&) = delete;

    /// A default record after the kept ones; the one handed out before and not kept is rebuilt.
    T& Next() {
        if (m_pPending) {
            std::destroy_at(m_pPending);
            return *std::construct_at(m_pPending);
        }
        if (m_Blocks.empty() || m_nBuiltInLast == m_Blocks.back().size) {
            // Blocks grow with the store, so a small store wastes little and a large one needs few; they stay
            // below the size the allocator maps fresh pages for, so a store built again reuses warm memory.
            const size_t size =
                m_Blocks.empty() ? kFirstBlock : std::min(m_Blocks.back().size * 2, kLargestBlock);
            m_Blocks.push_back({std::allocator<T>().allocate(size), size});
            m_nBuiltInLast = 0;
        }
        m_pPending = std::construct_at(m_Blocks.back().records + m_nBuiltInLast);
        ++m_nBuiltInLast;
        return *m_pPending;
    }
    /// The record Next() handed out last and not yet kept; null when there is none.
    T* Pending() const { return m_pPending; }
    /// Keeps the record Next() handed out last; null when there is none.
    T* Keep() { return std::exchange(m_pPending, nullptr); }

private:
    static constexpr size_t kFirstBlock = 8;
    static constexpr size_t kLargestBlock = std::max<size_t>(kFirstBlock, (size_t{64} << 10) / sizeof(T));
    struct Block {
        T* records;
        size_t size;
    };
    std::vector<Block> m_Blocks;
    // Records built in the last block, the pending one included.
    size_t m_nBuiltInLast = 0;
    T* m_pPending = nullptr;
};

/// The texts of a store's records, copied into blocks that live as long as the store: a record holds a view
/// of its text instead of a heap string of its own. Texts are only added, never changed or freed one by one.
class CTextArena {
public:
    CTextArena() = default;
    CTextArena(const CTextArena&) = delete;
    CTextArena& operator=(const CTextArena&) = delete;

    /// A copy of text that stays valid while the arena lives; the empty text needs no room.
    std::string_view Keep(std::string_view text) {
        if (text.empty()) return {};
        if (text.size() > m_nLeft) {
            const size_t size = std::max(text.size(), kBlock);
            m_Blocks.push_back(std::make_unique_for_overwrite<char[]>(size));
            m_pFree = m_Blocks.back().get();
            m_nLeft = size;
        }
        char* const kept = m_pFree;
        std::memcpy(kept, text.data(), text.size());
        m_pFree += text.size();
        m_nLeft -= text.size();
        return {kept, text.size()};
    }

private:
    static constexpr size_t kBlock = size_t{16} << 10;
    std::vector<std::unique_ptr<char[]>> m_Blocks;
    char* m_pFree = nullptr;
    size_t m_nLeft = 0;
};

/// Lists of a store's records (a record's effect entries, its ids), each copied into blocks that live as
/// long as the store: a record holds a span of its list instead of a vector of its own. A list is kept
/// whole in one block, so it stays contiguous, and kept lists never move when the store grows.
template <class T>
class CListArena {
public:
    CListArena() = default;
    CListArena(const CListArena&) = delete;
    CListArena& operator=(const CListArena&) = delete;

    /// A copy of list that stays valid while the arena lives; the empty list needs no room.
    std::span<const T> Keep(std::span<const T> list) {
        if (list.empty()) return {};
        std::copy(list.begin(), list.end(), Room(list.size()).begin());
        return Commit(list.size());
    }
    /// Room for a list of at most n to be built in place, so a parser fills the arena instead of a copy:
    /// the room's elements hold what they held (the arena's blocks start value-initialised), and nothing
    /// of it is kept until Commit(). A later Room() or Keep() hands out the same room again.
    std::span<T> Room(size_t n) {
        if (n > m_nLeft) {
            const size_t size = std::max(n, kBlock);
            m_Blocks.push_back(std::make_unique<T[]>(size));
            m_pFree = m_Blocks.back().get();
            m_nLeft = size;
        }
        return {m_pFree, n};
    }
    /// Keeps the first n elements of the room Room() handed out last (n no more than it asked for).
    std::span<const T> Commit(size_t n) {
        if (n == 0) return {};
        T* const kept = m_pFree;
        m_pFree += n;
        m_nLeft -= n;
        return {kept, n};
    }

private:
    static constexpr size_t kBlock = std::max<size_t>(16, (size_t{16} << 10) / sizeof(T));
    std::vector<std::unique_ptr<T[]>> m_Blocks;
    T* m_pFree = nullptr;
    size_t m_nLeft = 0;
};

/// Runs of records of one kind, each run contiguous, in blocks that live as long as the store owning them:
/// the lists of thousands of records take a few blocks instead of a vector each, and a record holds a span
/// of its run. Runs are only added; a run never moves, so its span stays valid while the arena lives.
template <class T>
class CRunArena {
public:
    CRunArena() = default;
    ~CRunArena() {
        for (Block& block : m_Blocks) {
            std::destroy_n(block.records, block.used);
            std::allocator<T>().deallocate(block.records, block.size);
        }
    }
    CRunArena(const CRunArena&) = delete;
    CRunArena& operator=(const CRunArena&) = delete;

    /// count default records in a row; the empty run needs no room. The caller checks count against the
    /// bytes its records are read from before asking.
    std::span<T> Allocate(size_t count) {
        if (count == 0) return {};
        if (m_Blocks.empty() || m_Blocks.back().size - m_Blocks.back().used < count) {
            const size_t grown =
                m_Blocks.empty() ? kFirstBlock : std::min(m_Blocks.back().size * 2, kLargestBlock);
            const size_t size = std::max(count, grown);
            m_Blocks.push_back({std::allocator<T>().allocate(size), size, 0});
        }
        Block& block = m_Blocks.back();
        T* const run = block.records + block.used;
        std::uninitialized_value_construct_n(run, count);
        block.used += count;
        return {run, count};
    }

private:
    static constexpr size_t kFirstBlock = 64;
    static constexpr size_t kLargestBlock = std::max<size_t>(kFirstBlock, (size_t{64} << 10) / sizeof(T));
    struct Block {
        T* records;
        size_t size;
        size_t used;
    };
    std::vector<Block> m_Blocks;
};

/// A hash of a short text taken eight bytes at a time: names and ids of template files are short, and the
/// general string hash costs more than the rest of indexing one.
inline size_t HashShortText(std::string_view text) {
    constexpr uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
    uint64_t hash = text.size() * kMultiplier;
    const char* at = text.data();
    size_t left = text.size();
    for (; left >= 8; left -= 8, at += 8) {
        uint64_t word = 0;
        std::memcpy(&word, at, 8);
        hash = (hash ^ word) * kMultiplier;
        hash ^= hash >> 29;
    }
    // The last bytes: the last eight of the text, overlapping words already taken, or a short text's.
    uint64_t tail = 0;
    if (text.size() >= 8)
        std::memcpy(&tail, text.data() + text.size() - 8, 8);
    else
        for (size_t i = 0; i < left; ++i) tail = (tail << 8) | static_cast<uint8_t>(at[i]);
    hash = (hash ^ tail) * kMultiplier;
    return static_cast<size_t>(hash ^ (hash >> 32));
}

/// Stored records by key in an open-addressing table: a store of thousands of records grows one array a
/// few times instead of allocating a node per record. Keys are integers, or views of text the records own
/// (the text must not change while indexed). The first record of a key is kept.
template <class Key, class T>
class CFlatIndex {
public:
    /// Indexes record under key; false (nothing changed) when the key is there or record is null.
    bool Insert(const Key& key, T* record) {
        if (!record) return false;
        if ((m_nUsed + 1) * 4 > m_Slots.size() * 3) Rehash(m_Slots.empty() ? kFirstSize : m_Slots.size() * 2);
        Slot& slot = Probe(key);
        if (slot.record) return false;
        slot = {key, record};
        ++m_nUsed;
        return true;
    }
    /// The record indexed under key, or null.
    T* Find(const Key& key) const {
        if (m_Slots.empty()) return nullptr;
        return const_cast<CFlatIndex*>(this)->Probe(key).record;
    }
    size_t size() const { return m_nUsed; }
    /// fn(key, record) for every record, in no particular order.
    template <class Fn>
    void ForEach(Fn&& fn) const {
        for (const Slot& slot : m_Slots)
            if (slot.record) fn(slot.key, slot.record);
    }

private:
    static constexpr size_t kFirstSize = 16;
    struct Slot {
        Key key{};
        T* record = nullptr;
    };
    static size_t Hash(const Key& key) {
        if constexpr (std::is_integral_v<Key>) {
            const uint64_t hash = static_cast<uint64_t>(key) * 0x9E3779B97F4A7C15ull;
            return static_cast<size_t>(hash ^ (hash >> 32));
        } else {
            return HashShortText(key);
        }
    }
    Slot& Probe(const Key& key) {
        const size_t mask = m_Slots.size() - 1;
        for (size_t i = Hash(key) & mask;; i = (i + 1) & mask) {
            Slot& slot = m_Slots[i];
            if (!slot.record || slot.key == key) return slot;
        }
    }
    void Rehash(size_t size) {
        std::vector<Slot> old = std::exchange(m_Slots, std::vector<Slot>(size));
        for (const Slot& slot : old)
            if (slot.record) Probe(slot.key) = slot;
    }
    std::vector<Slot> m_Slots;
    size_t m_nUsed = 0;
};
