/*
 * Checks a fixed-size cache that owns its objects and finds them by name. The tests hand in
 * Tracked objects, whose destructors write to a log, so that refusal and clearing show up as log
 * entries in order. Lookup is tried with exact matching and with case ignored, and with two
 * entries whose names differ only in case.
 */
#include "client/engine/name_cache.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

/// Notes its own destruction, so the tests see what the cache releases and in which order.
struct Tracked {
    // The log is borrowed, not owned, and is written to in the destructor, so it must outlive the
    // object. That is why the tests declare the vector before the cache.
    Tracked(std::string n, std::vector<std::string>* log) : name(std::move(n)), released(log) {}
    ~Tracked() { released->push_back(name); }
    std::string name;
    std::vector<std::string>* released;
};

TEST(NameCache, FillsItsSlotsThenRefusesWithoutTouchingWhatItHolds) {
    std::vector<std::string> released;
    CNameCache<Tracked, 3> cache;
    for (const char* name : {"a", "b", "c"}) {
        Tracked* kept = cache.Add(name, std::make_unique<Tracked>(name, &released));
        ASSERT_NE(kept, nullptr) << name;
        EXPECT_EQ(cache.Find(name), kept);
    }
    EXPECT_TRUE(cache.Full());
    // The fourth is refused: the object handed in is dropped, the three held stay.
    EXPECT_EQ(cache.Add("d", std::make_unique<Tracked>("d", &released)), nullptr);
    EXPECT_EQ(released, std::vector<std::string>{"d"});
    EXPECT_EQ(cache.Count(), 3);
    EXPECT_EQ(cache.Find("d"), nullptr);
    EXPECT_EQ(cache.Find("c")->name, "c");
    EXPECT_EQ(cache.Add("e", nullptr), nullptr);

    cache.Clear();
    // Clear releases the newest entry first: c, b, a. The leading d is from the refused Add above.
    EXPECT_EQ(released, (std::vector<std::string>{"d", "c", "b", "a"}));
    EXPECT_EQ(cache.Count(), 0);
    EXPECT_EQ(cache.Find("a"), nullptr);
    EXPECT_NE(cache.Add("a", std::make_unique<Tracked>("a2", &released)), nullptr);  // slots free again
}

TEST(NameCache, LookupByExactNameOrWithoutCase) {
    struct Case {
        const char* stored;
        const char* asked;
        bool exact, ignoringCase;
    };
    // In the double-byte row \xA1 and \xC1 lie 0x20 apart, the same distance as 'A' and 'a', so a
    // fold that reached past ASCII could wrongly join them.
    const Case cases[] = {
        {"Tree.fix", "Tree.fix", true, true},
        {"Tree.fix", "TREE.FIX", false, true},
        {"Tree.fix", "tree.fix", false, true},
        {"Tree.fix", "Tree.fi", false, false},
        {"Tree.fix", "Tree.fix ", false, false},
        {"a\\b.shd", "A\\B.SHD", false, true},
        // Only ASCII letters fold: the bytes of a double-byte name must match.
        {"\xB0\xA1.shd", "\xB0\xC1.shd", false, false},
        {"", "", true, true},
    };
    for (const Case& c : cases) {
        std::vector<std::string> released;
        CNameCache<Tracked, 4> exact;
        CNameCache<Tracked, 4, NameMatch::IgnoreCase> folding;
        // Both caches hold the same stored name, so a differing answer can come only from the
        // match mode.
        exact.Add(c.stored, std::make_unique<Tracked>(c.stored, &released));
        folding.Add(c.stored, std::make_unique<Tracked>(c.stored, &released));
        EXPECT_EQ(exact.Find(c.asked) != nullptr, c.exact) << c.stored << " / " << c.asked;
        EXPECT_EQ(folding.Find(c.asked) != nullptr, c.ignoringCase) << c.stored << " / " << c.asked;
    }
}

TEST(NameCache, AFirstEntryWinsOverALaterOneOfTheSameName) {
    std::vector<std::string> released;
    CNameCache<Tracked, 4, NameMatch::IgnoreCase> cache;
    Tracked* first = cache.Add("Rock", std::make_unique<Tracked>("first", &released));
    cache.Add("ROCK", std::make_unique<Tracked>("second", &released));
    EXPECT_EQ(cache.Find("rock"), first);
}

}  // namespace
