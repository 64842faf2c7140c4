#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "client/world/record_arena.h"

namespace {

// Counts the records alive, so the test sees every built record destroyed exactly once.
struct Probe {
    static inline int live = 0;
    Probe() { ++live; }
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

}  // namespace
