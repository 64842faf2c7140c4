#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "client/base/record_arena.h"

namespace {

// Counts the records alive, so the test sees every built record destroyed exactly once.
struct Probe {
    static inline int live = 0;
    Probe() { ++live; }
    Probe(const Probe& other) : value(other.value), text(other.text) { ++live; }
    Probe& operator=(const Probe&) = default;
    ~Probe() { --live; }
    int value = 0;
    std::string text;
};

TEST(RecordArena, KeptRecordsStayWhereTheyWereBuiltAndALeftOneStartsAfresh) {
    {
        CRecordArena<Probe> arena;
        std::vector<std::pair<const Probe*, int>> kept;
        bool leftOne = false;
        // Enough records for several blocks; every third one is left, as a loader leaves a repeated key.
        for (int i = 0; i < 3000; ++i) {
            Probe& record = arena.Next();
            if (leftOne) {
                EXPECT_EQ(0, record.value) << i;
                EXPECT_TRUE(record.text.empty()) << i;
            }
            record.value = i;
            record.text = "a record text long enough for the heap " + std::to_string(i);
            leftOne = i % 3 == 0;
            if (leftOne) continue;
            EXPECT_EQ(&record, arena.Pending());
            EXPECT_EQ(&record, arena.Keep());
            EXPECT_EQ(nullptr, arena.Pending());
            kept.emplace_back(&record, i);
        }
        for (const auto& [record, value] : kept) {
            ASSERT_EQ(value, record->value);
            ASSERT_EQ("a record text long enough for the heap " + std::to_string(value), record->text);
        }
        // The left records were built again in their place, not beside it.
        EXPECT_EQ(static_cast<int>(kept.size()), Probe::live);
    }
    EXPECT_EQ(0, Probe::live);
}

// Runs of many sizes, the empty one and ones larger than a block among them: every run keeps its values
// while later runs are added, and every record built is destroyed once.
TEST(RunArena, RunsStayWhereTheyWereBuiltAcrossBlocks) {
    {
        CRunArena<Probe> arena;
        std::vector<std::span<Probe>> runs;
        const size_t sizes[] = {0, 1, 63, 64, 65, 1000, 0, 5, 4000, 7, 2};
        for (size_t round = 0; round < 20; ++round)
            for (size_t size : sizes) {
                const std::span<Probe> run = arena.Allocate(size);
                ASSERT_EQ(size, run.size());
                for (size_t i = 0; i < size; ++i) {
                    EXPECT_EQ(0, run[i].value);
                    run[i].value = static_cast<int>(runs.size() * 10000 + i);
                }
                runs.push_back(run);
            }
        int total = 0;
        for (size_t r = 0; r < runs.size(); ++r)
            for (size_t i = 0; i < runs[r].size(); ++i, ++total)
                ASSERT_EQ(static_cast<int>(r * 10000 + i), runs[r][i].value);
        EXPECT_EQ(total, Probe::live);
    }
    EXPECT_EQ(0, Probe::live);
}

// Keys of both kinds through several growths of the table: negative and colliding integers, texts that
// differ only in the middle or only in length; the first record of a key stays.
TEST(FlatIndex, FindsEveryKeyAfterGrowingAndKeepsTheFirstOfAKey) {
    std::vector<int> records(5000);
    CFlatIndex<int16_t, int> byNumber;
    CFlatIndex<std::string_view, int> byText;
    std::vector<std::string> texts;
    for (int i = 0; i < 2000; ++i)
        texts.push_back("prefix of some length " + std::to_string(i) + " and a common end.dds");
    texts.push_back("");
    texts.push_back("a");
    texts.push_back("ab");
    for (size_t i = 0; i < texts.size(); ++i) {
        const auto key = static_cast<int16_t>(i % 2 ? -static_cast<int>(i) : static_cast<int>(i) * 16);
        EXPECT_TRUE(byNumber.Insert(key, &records[i])) << i;
        EXPECT_TRUE(byText.Insert(texts[i], &records[i])) << i;
    }
    EXPECT_FALSE(byNumber.Insert(int16_t{64}, &records[4999]));
    EXPECT_FALSE(byText.Insert(std::string("a"), &records[4999]));
    EXPECT_FALSE(byNumber.Insert(int16_t{12345}, nullptr));
    ASSERT_EQ(texts.size(), byNumber.size());
    ASSERT_EQ(texts.size(), byText.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        const auto key = static_cast<int16_t>(i % 2 ? -static_cast<int>(i) : static_cast<int>(i) * 16);
        EXPECT_EQ(&records[i], byNumber.Find(key)) << i;
        EXPECT_EQ(&records[i], byText.Find(std::string(texts[i]))) << i;
    }
    EXPECT_EQ(nullptr, byNumber.Find(int16_t{3}));
    EXPECT_EQ(nullptr, byText.Find("prefix of some length 2000 and a common end.dds"));
    const CFlatIndex<int32_t, int> empty;
    EXPECT_EQ(nullptr, empty.Find(0));
    size_t visited = 0;
    byText.ForEach([&](std::string_view key, const int* record) {
        EXPECT_EQ(texts[static_cast<size_t>(record - records.data())], key);
        ++visited;
    });
    EXPECT_EQ(texts.size(), visited);
}

// A first-block hint puts the records a store announces in one block, one after the other; a hint given
// after the first record changes nothing, and records past the hint go on in new blocks.
TEST(RecordArena, FirstBlockHintHoldsTheAnnouncedRecordsTogether) {
    struct Case {
        size_t hint;
        bool hintAfterFirst;
        size_t together;
    };
    const Case cases[] = {
        {100, false, 100}, {3, false, 8}, {100, true, 8}, {1 << 20, false, (64 << 10) / sizeof(Probe)}};
    for (const Case& c : cases) {
        CRecordArena<Probe> arena;
        if (!c.hintAfterFirst) arena.HintFirstBlock(c.hint);
        const Probe* first = &arena.Next();
        arena.Keep();
        if (c.hintAfterFirst) arena.HintFirstBlock(c.hint);
        for (size_t i = 1; i < c.together + 50; ++i) {
            const Probe* record = &arena.Next();
            arena.Keep();
            if (i < c.together) {
                ASSERT_EQ(first + i, record) << c.hint << " " << i;
            }
            if (i == c.together) {
                EXPECT_NE(first + i, record) << c.hint;
            }
        }
    }
    EXPECT_EQ(0, Probe::live);
}

// Rooms filled in place and left, kept in part, and runs copied or value-built after them: a kept run
// holds what was put in it, a value-built run starts from default values even where a left room wrote,
// and every value built is destroyed once, Clear() included.
TEST(RunArena, RoomsCopiesAndValueBuiltRunsShareBlocksWithoutMixingUp) {
    {
        CRunArena<Probe> arena(4);
        std::vector<std::pair<std::span<const Probe>, std::vector<int>>> kept;
        const auto fill = [](std::span<Probe> run, int base) {
            for (size_t i = 0; i < run.size(); ++i) {
                run[i].value = base + static_cast<int>(i);
                run[i].text = "text of a value long enough for the heap " + std::to_string(base);
            }
        };
        const auto values = [](std::span<const Probe> run) {
            std::vector<int> out;
            for (const Probe& p : run) out.push_back(p.value);
            return out;
        };
        std::vector<Probe> source(9);
        fill(source, 900);
        for (int round = 0; round < 40; ++round) {
            // A room written and left whole, then one written and kept in part.
            fill(arena.Room(6), -1);
            const std::span<Probe> room = arena.Room(5);
            fill(room, round * 100);
            const std::span<const Probe> part = arena.Commit(static_cast<size_t>(round % 4));
            ASSERT_EQ(static_cast<size_t>(round % 4), part.size());
            kept.emplace_back(part, values(part));
            fill(arena.Room(7), -2);
            // Over the left room: the value-built run starts afresh, the copy holds the source's values.
            const std::span<Probe> built = arena.Allocate(3 + static_cast<size_t>(round % 3));
            for (const Probe& p : built) {
                ASSERT_EQ(0, p.value) << round;
                ASSERT_TRUE(p.text.empty()) << round;
            }
            fill(built, round * 100 + 50);
            kept.emplace_back(built, values(built));
            fill(arena.Room(2), -3);
            const std::span<const Probe> copy =
                arena.Keep(std::span<const Probe>(source).first(static_cast<size_t>(round % 10)));
            kept.emplace_back(copy, values(std::span<const Probe>(source).first(copy.size())));
        }
        EXPECT_TRUE(arena.Room(0).empty());
        EXPECT_TRUE(arena.Commit(0).empty());
        EXPECT_TRUE(arena.Allocate(0).empty());
        EXPECT_TRUE(arena.Keep({}).empty());
        for (const auto& [run, expected] : kept) ASSERT_EQ(expected, values(run));
        arena.Clear();
        EXPECT_EQ(static_cast<int>(source.size()), Probe::live);
        // The arena is usable again after Clear().
        const std::span<Probe> again = arena.Allocate(100);
        ASSERT_EQ(100u, again.size());
        EXPECT_EQ(0, again[99].value);
    }
    EXPECT_EQ(0, Probe::live);
}

// Texts of every length, the empty one and ones longer than a block among them, keep their bytes while
// thousands more are added, and do not view the caller's bytes.
TEST(TextArena, KeptTextsStayIntactAcrossBlocks) {
    CTextArena arena;
    std::vector<std::pair<std::string_view, std::string>> kept;
    for (int i = 0; i < 3000; ++i) {
        std::string text(static_cast<size_t>(i % 7 == 0 ? 0 : i % 500 == 1 ? 40000 : i % 97), 'a' + i % 26);
        if (!text.empty()) text.back() = static_cast<char>('0' + i % 10);
        const std::string_view view = arena.Keep(text);
        ASSERT_EQ(text, view);
        if (!text.empty()) {
            ASSERT_NE(text.data(), view.data());
        }
        text.assign(text.size(), '#');
        kept.emplace_back(view, std::string(view));
    }
    for (const auto& [view, expected] : kept) ASSERT_EQ(expected, view);
    arena.Clear();
    EXPECT_EQ("again", arena.Keep("again"));
}

// Value slots by id through growths from a size reserved too small: get-or-add hands out V{} once and the
// same value after, the keys at the ends of the key types' ranges are keys like any other, and values
// survive the growths.
TEST(FlatTable, ValueSlotsByIdKeepTheirValuesPastReserveAndAtTheIntLimits) {
    struct Entry {
        int32_t first = -1;
        std::string text;
    };
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min(), kMax = std::numeric_limits<int32_t>::max();
    std::vector<int32_t> keys = {0, -1, 1, kMin, kMax, kMin + 1, kMax - 1};
    for (int32_t i = 2; i < 3000; ++i) keys.push_back(i % 2 ? i * 65536 : 100000 + i);
    CFlatTable<int32_t, Entry> table;
    table.Reserve(10);
    EXPECT_EQ(nullptr, table.Find(0));
    for (size_t i = 0; i < keys.size(); ++i) {
        const auto [entry, added] = table.TryAdd(keys[i]);
        ASSERT_TRUE(added) << keys[i];
        ASSERT_EQ(-1, entry->first) << keys[i];
        entry->first = static_cast<int32_t>(i);
        entry->text = "a value long enough for the heap " + std::to_string(i);
        // Get-or-add of a key there hands out its value and adds nothing.
        ASSERT_EQ(static_cast<int32_t>(i), table[keys[i]].first);
        ASSERT_FALSE(table.TryAdd(keys[i]).second);
    }
    ASSERT_EQ(keys.size(), table.Size());
    for (size_t i = 0; i < keys.size(); ++i) {
        const Entry* entry = std::as_const(table).Find(keys[i]);
        ASSERT_NE(nullptr, entry) << keys[i];
        EXPECT_EQ(static_cast<int32_t>(i), entry->first);
        EXPECT_EQ("a value long enough for the heap " + std::to_string(i), entry->text);
    }
    for (int32_t absent : {2, 65535, -65536, kMin + 2, kMax - 2})
        EXPECT_EQ(nullptr, table.Find(absent)) << absent;
    // Get-or-add of a new key adds V{}.
    EXPECT_EQ(-1, table[7].first);
    EXPECT_EQ(keys.size() + 1, table.Size());

    CFlatIndex<int16_t, int> shorts;
    int records[4] = {};
    const int16_t shortKeys[] = {std::numeric_limits<int16_t>::min(), -1, 0,
                                 std::numeric_limits<int16_t>::max()};
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(shorts.Insert(shortKeys[i], &records[i]));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(&records[i], shorts.Find(shortKeys[i]));
    EXPECT_EQ(nullptr, shorts.Find(int16_t{1}));

    table.Clear();
    EXPECT_EQ(0u, table.Size());
    EXPECT_EQ(nullptr, table.Find(kMin));
    table[kMin].first = 5;
    EXPECT_EQ(5, table.Find(kMin)->first);
}

// A pointer index reserved for fewer records than come keeps finding every one, a reserve below its size
// changes nothing, and keys that view text are compared by their bytes, not by where they lie.
TEST(FlatIndex, GrowsPastReserveAndFindsViewKeysByTheirBytes) {
    CFlatIndex<std::string_view, const std::string> byName;
    byName.Reserve(4);
    std::vector<std::string> names;
    for (int i = 0; i < 1000; ++i) names.push_back("name_" + std::to_string(i * 7919) + ".ani");
    for (const std::string& name : names) ASSERT_TRUE(byName.Insert(name, &name));
    byName.Reserve(1);
    ASSERT_EQ(names.size(), byName.size());
    for (const std::string& name : names) {
        const std::string copy = name;
        ASSERT_EQ(&name, byName.Find(copy));
    }
    EXPECT_EQ(nullptr, byName.Find("name_7919.an"));
    EXPECT_EQ(nullptr, byName.Find("name_7919.ani "));
}

}  // namespace
