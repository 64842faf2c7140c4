#include <gtest/gtest.h>

#include <string>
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

}  // namespace
