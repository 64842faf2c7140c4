#pragma once

#include <algorithm>
#include <bit>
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

    /// The number of records the first block holds, when a store knows how many its first load brings
    /// (held to the usual block sizes); no effect once a record was built.
    void HintFirstBlock(size_t records) {
        if (m_Blocks.empty()) m_nFirstBlock = std::clamp(records, kFirstBlock, kLargestBlock);
    }

    /// A record built from args (a default one without) after the kept ones; the one handed out before and
    /// not kept is rebuilt.
    template <class... Args>
    T& Next(Args&&... args) {
        if (m_pPending) {
            std::destroy_at(m_pPending);
            return *std::construct_at(m_pPending, std::forward<Args>(args)...);
        }
        if (m_Blocks.empty() || m_nBuiltInLast == m_Blocks.back().size) {
            // Blocks grow with the store, so a small store wastes little and a large one needs few; they stay
            // below the size the allocator maps fresh pages for, so a store built again reuses warm memory.
            const size_t size =
                m_Blocks.empty() ? m_nFirstBlock : std::min(m_Blocks.back().size * 2, kLargestBlock);
            m_Blocks.push_back({std::allocator<T>().allocate(size), size});
            m_nBuiltInLast = 0;
        }
        m_pPending = std::construct_at(m_Blocks.back().records + m_nBuiltInLast, std::forward<Args>(args)...);
        ++m_nBuiltInLast;
        // The block's memory was last written by records freed long ago and has left the cache: the next
        // record's lines are fetched for writing while this one is read, instead of when it is built.
        if (m_nBuiltInLast < m_Blocks.back().size) {
            const char* next = reinterpret_cast<const char*>(m_pPending + 1);
            for (size_t at = 0; at < sizeof(T); at += 64) __builtin_prefetch(next + at, 1);
        }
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
    size_t m_nFirstBlock = kFirstBlock;
    // Records built in the last block, the pending one included.
    size_t m_nBuiltInLast = 0;
    T* m_pPending = nullptr;
};

/// Runs of values of one kind, each run contiguous, in blocks that live as long as the store owning them:
/// the lists and texts of thousands of records take a few blocks instead of a vector or a string each,
/// and a record holds a span of its run. Runs are only added, never freed one by one (Clear() drops them
/// all); a kept run never moves, so its span stays valid while the arena lives.
template <class T>
class CRunArena {
public:
    /// firstBlock: the values the first block holds (later blocks double, up to 64 KiB).
    explicit CRunArena(size_t firstBlock = kDefaultFirstBlock)
        : m_nFirstBlock(std::max<size_t>(firstBlock, 1)) {}
    ~CRunArena() { Clear(); }
    CRunArena(const CRunArena&) = delete;
    CRunArena& operator=(const CRunArena&) = delete;

    /// count default values in a row; the empty run needs no room. The caller checks count against the
    /// bytes its values are read from before asking.
    std::span<T> Allocate(size_t count) {
        if (count == 0) return {};
        if (count > m_nLeft) NewBlock(count);
        T* const run = m_pFree;
        // Values a room handed out and not kept hold what the parser left there: they start afresh.
        const size_t dirty = Dirty(count);
        std::fill_n(run, dirty, T{});
        std::uninitialized_value_construct_n(run + dirty, count - dirty);
        Take(count);
        return {run, count};
    }
    /// A copy of values that stays valid while the arena lives; the empty run needs no room.
    std::span<const T> Keep(std::span<const T> values) {
        const size_t count = values.size();
        if (count == 0) return {};
        if (count > m_nLeft) NewBlock(count);
        T* const run = m_pFree;
        if constexpr (std::is_trivially_copyable_v<T>) {
            // Texts and ids, the most kept: one copy, whatever the values there held.
            std::memcpy(static_cast<void*>(run), values.data(), count * sizeof(T));
        } else {
            const size_t dirty = Dirty(count);
            std::copy_n(values.begin(), dirty, run);
            std::uninitialized_copy(values.begin() + static_cast<ptrdiff_t>(dirty), values.end(),
                                    run + dirty);
        }
        Take(count);
        return {run, count};
    }
    /// Room for a run of at most n to be built in place, so a parser fills the arena instead of a copy:
    /// the room's values are default-built or hold what an earlier room left in them, and nothing of it is
    /// kept until Commit(). A later Room(), Allocate() or Keep() hands out the same room again.
    std::span<T> Room(size_t n) {
        if (n == 0) return {};
        if (n > m_nLeft) NewBlock(n);
        T* const start = std::max(m_pBuilt, m_pFree);
        if (start < m_pFree + n) {
            std::uninitialized_value_construct(start, m_pFree + n);
            m_pBuilt = m_pFree + n;
        }
        return {m_pFree, n};
    }
    /// Keeps the first n values of the room Room() handed out last (n no more than it asked for).
    std::span<const T> Commit(size_t n) {
        if (n == 0) return {};
        T* const run = m_pFree;
        Take(n);
        return {run, n};
    }
    /// Drops every run; the spans handed out before are left dangling.
    void Clear() {
        if (!m_Blocks.empty()) m_Blocks.back().built = BuiltInLast();
        for (Block& block : m_Blocks) {
            std::destroy_n(block.values, block.built);
            std::allocator<T>().deallocate(block.values, block.size);
        }
        m_Blocks.clear();
        m_pFree = m_pBuilt = nullptr;
        m_nLeft = 0;
    }

private:
    static constexpr size_t kDefaultFirstBlock = 64;
    static constexpr size_t kLargestBlock = (size_t{64} << 10) / sizeof(T);
    struct Block {
        T* values;
        size_t size;
        // Values alive in the block, kept or left by a room; up to date for all but the last block.
        size_t built;
    };

    // Values of the last block alive: the kept ones, and after them those a room built and left.
    size_t BuiltInLast() const {
        return static_cast<size_t>(std::max(m_pBuilt, m_pFree) - m_Blocks.back().values);
    }
    // How many of the count values from the first free one a room built and left.
    size_t Dirty(size_t count) const {
        return m_pBuilt > m_pFree ? std::min(count, static_cast<size_t>(m_pBuilt - m_pFree)) : 0;
    }
    void Take(size_t count) {
        m_pFree += count;
        m_nLeft -= count;
    }
    // A block with room for n values after the last one, which keeps what it holds. Out of line: it runs
    // once a block, and inlined it would make every Keep() save and restore registers for it.
    [[gnu::noinline]] void NewBlock(size_t n) {
        size_t grown = m_nFirstBlock;
        if (!m_Blocks.empty()) {
            m_Blocks.back().built = BuiltInLast();
            grown = std::min(m_Blocks.back().size * 2, std::max(kLargestBlock, m_nFirstBlock));
        }
        const size_t size = std::max(n, grown);
        m_Blocks.push_back({std::allocator<T>().allocate(size), size, 0});
        m_pFree = m_pBuilt = m_Blocks.back().values;
        m_nLeft = size;
    }

    size_t m_nFirstBlock;
    std::vector<Block> m_Blocks;
    // The last block's first value not kept, the end of the values built in it, and the room left.
    T* m_pFree = nullptr;
    T* m_pBuilt = nullptr;
    size_t m_nLeft = 0;
};

/// The texts of a store's records, copied into blocks that live as long as the store: a record holds a view
/// of its text instead of a heap string of its own. Texts are only added, never changed or freed one by one.
class CTextArena {
public:
    /// firstBlock: the bytes of the first block, for a store that keeps little text.
    explicit CTextArena(size_t firstBlock = kFirstBlock) : m_Chars(firstBlock) {}

    /// A copy of text that stays valid while the arena lives; the empty text needs no room.
    std::string_view Keep(std::string_view text) {
        const std::span<const char> kept = m_Chars.Keep(std::span<const char>(text.data(), text.size()));
        return {kept.data(), kept.size()};
    }
    /// Room for this many bytes of text in one block, so the texts of one file take one allocation.
    void Reserve(size_t bytes) { m_Chars.Room(bytes); }
    /// Drops every text; the views handed out before are left dangling.
    void Clear() { m_Chars.Clear(); }

private:
    static constexpr size_t kFirstBlock = size_t{16} << 10;
    CRunArena<char> m_Chars;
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

/// Values by key in one flat array (open addressing, linear probing, at most three quarters full): a store of
/// thousands of records grows one array a few times instead of allocating a node per key, and a look-up
/// touches one or two neighbouring slots. Keys are integers (Fibonacci hashing: the runs of near ids data
/// files bring land in evenly spread slots) or views of text the store owns (the text must not change
/// while indexed). Keys are only added, never removed. Values stay where they are until the table grows
/// (Reserve() first when the count is known), so callers keep keys, not references, across additions.
template <class Key, class V>
class CFlatTable {
public:
    CFlatTable() = default;
    CFlatTable(const CFlatTable&) = delete;
    CFlatTable& operator=(const CFlatTable&) = delete;

    size_t Size() const { return m_nUsed; }

    /// The value of key; null when key was never added.
    V* Find(const Key& key) {
        if (m_nUsed == 0) return nullptr;
        Slot& slot = Probe(key);
        return slot.used ? &slot.value : nullptr;
    }
    const V* Find(const Key& key) const { return const_cast<CFlatTable*>(this)->Find(key); }

    /// Starts fetching the slot where a look-up or addition of key begins, so a loader can ask for it before
    /// the rest of a record's work and find it in the cache when it stores the record.
    void Prefetch(const Key& key) const {
        if (!m_Slots.empty()) __builtin_prefetch(&m_Slots[Home(key)], 1);
    }

    /// The value of key and true when key is new (its value V{} then), false when it was there.
    std::pair<V*, bool> TryAdd(const Key& key) {
        if (m_nUsed + 1 > m_nLimit) Grow(m_nUsed + 1);
        Slot& slot = Probe(key);
        if (slot.used) return {&slot.value, false};
        slot.key = key;
        if constexpr (kTextKeys) slot.check = CheckOf(HashOf(key));
        slot.used = true;
        ++m_nUsed;
        return {&slot.value, true};
    }
    /// The value of key, added as V{} when absent.
    V& operator[](const Key& key) { return *TryAdd(key).first; }

    /// Room for this many keys in all without growing.
    void Reserve(size_t keys) {
        if (keys > m_nLimit) Grow(keys);
    }
    /// Drops every key.
    void Clear() {
        m_Slots.clear();
        m_nUsed = 0;
        m_nLimit = 0;
    }

    /// fn(key, value) for every key, in no particular order.
    template <class Fn>
    void ForEach(Fn&& fn) const {
        for (const Slot& slot : m_Slots)
            if (slot.used) fn(slot.key, slot.value);
    }

private:
    static constexpr size_t kFirstSize = 16;
    static constexpr bool kTextKeys = !std::is_integral_v<Key>;
    struct NoCheck {};
    struct Slot {
        Key key{};
        bool used = false;
        // A text key's hash (its upper half) beside it, compared before the text: a probe passing other
        // keys then reads none of their texts, which lie all over the store's memory.
        [[no_unique_address]] std::conditional_t<kTextKeys, uint32_t, NoCheck> check{};
        V value{};
    };

    static size_t HashOf(const Key& key) {
        if constexpr (kTextKeys)
            return HashShortText(key);
        else
            return static_cast<size_t>(static_cast<uint64_t>(key) * 0x9E3779B97F4A7C15ull);
    }
    size_t Home(size_t hash) const {
        // Integer keys take the high bits of the product: consecutive keys land a golden-ratio step apart.
        if constexpr (kTextKeys)
            return hash & (m_Slots.size() - 1);
        else
            return hash >> m_nShift;
    }
    size_t Home(const Key& key) const { return Home(HashOf(key)); }
    static uint32_t CheckOf(size_t hash) { return static_cast<uint32_t>(hash >> 32); }
    // The slot holding key, or the empty one where it belongs; the table has at least one empty slot.
    Slot& Probe(const Key& key) {
        const size_t hash = HashOf(key);
        const size_t mask = m_Slots.size() - 1;
        for (size_t i = Home(hash);; i = (i + 1) & mask) {
            Slot& slot = m_Slots[i];
            if constexpr (kTextKeys) {
                if (!slot.used || (slot.check == CheckOf(hash) && slot.key == key)) return slot;
            } else {
                if (!slot.used || slot.key == key) return slot;
            }
        }
    }
    void Grow(size_t keys) {
        // At most three quarters full keeps the probe runs short.
        size_t size = std::max(kFirstSize, m_Slots.size());
        while (size - size / 4 < keys) size *= 2;
        if (size == m_Slots.size()) return;
        std::vector<Slot> old = std::exchange(m_Slots, std::vector<Slot>(size));
        m_nShift = 64 - std::countr_zero(size);
        m_nLimit = size - size / 4;
        for (Slot& slot : old)
            if (slot.used) Probe(slot.key) = std::move(slot);
    }

    std::vector<Slot> m_Slots;
    int m_nShift = 64;
    size_t m_nUsed = 0;
    // The keys the slots take before the table grows.
    size_t m_nLimit = 0;
};

/// Stored records by key: a CFlatTable of pointers, for stores whose records live in their own blocks.
/// The first record of a key is kept.
template <class Key, class T>
class CFlatIndex {
public:
    /// Indexes record under key; false (nothing changed) when the key is there or record is null.
    bool Insert(const Key& key, T* record) {
        if (!record) return false;
        const auto [slot, added] = m_Table.TryAdd(key);
        if (added) *slot = record;
        return added;
    }
    /// The record indexed under key, or null.
    T* Find(const Key& key) const {
        T* const* slot = m_Table.Find(key);
        return slot ? *slot : nullptr;
    }
    size_t size() const { return m_Table.Size(); }
    /// See CFlatTable::Prefetch.
    void Prefetch(const Key& key) const { m_Table.Prefetch(key); }
    /// Room for this many records in all without growing.
    void Reserve(size_t records) { m_Table.Reserve(records); }
    /// fn(key, record) for every record, in no particular order.
    template <class Fn>
    void ForEach(Fn&& fn) const {
        m_Table.ForEach([&](const Key& key, T* record) { fn(key, record); });
    }

private:
    CFlatTable<Key, T*> m_Table;
};
