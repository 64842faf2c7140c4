// The demo account's avatar creation as a real server answers it: a free slot, a tribe of the three and a
// plain name no one bears make the avatar, every other request is refused with its check's code; the
// account's later logons list the new avatar, and it enters the world owning nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "tests/tools/driver/driver_lines.h"
#include "tests/tools/driver/world_script_fixture.h"
#include "tools/driver/driver.h"
#include "tools/testserver/world_script.h"

namespace {

using namespace drivertest;

driver::NamedRequest Create(int tribe, const std::string& name, int slot) {
    return {"CS_CreateAvatar", {std::to_string(tribe), name, std::to_string(slot)}};
}

TEST_F(WorldScriptTest, ACreatedAvatarTakesAFreeSlotUnderAFreshNameAndTheNextLogonListsIt) {
    struct Case {
        driver::NamedRequest request;
        int status;
    } cases[] = {
        {Create(4, "Brannoc", 3), 43},  // no such tribe
        {Create(3, "Brannoc", 0), 17},  // no such slot
        {Create(3, "Brannoc", 4), 17},
        {Create(3, "Brannoc", 2), 14},  // Sefa's
        {Create(3, "aldric", 3), 15},   // the own avatar's name, in any case
        {Create(3, "Tamsin", 3), 15},
        {Create(3, "Bro", 3), 18},  // the creation screen's own rules: 4 to 12 letters and digits
        {Create(3, "Bran noc", 3), 18},
        {Create(3, "Brannocsonofbran", 3), 18},
        {Create(3, "Brannocofwens", 3), 18},  // 13
        {Create(3, "sefa", 3), 15},           // 4 pass the rules, and the name is Sefa's
        {Create(3, "Brannocofwen", 3), 0},    // 12
        {Create(1, "Corwen", 3), 16},         // the account is full
    };
    std::vector<driver::NamedRequest> requests;
    for (const Case& c : cases) requests.push_back(c.request);
    auto options = Options(requests);
    std::vector<std::string> lines;
    ASSERT_EQ(0, Run(options, lines)) << Joined(lines);
    std::vector<std::string> expected;
    for (const Case& c : cases)
        expected.push_back("CS_CreateAvatar: result 0 (status=" + std::to_string(c.status) + ")");
    EXPECT_EQ(expected, LinesOf(lines, "CS_CreateAvatar")) << Joined(lines);
    EXPECT_EQ(m_world->CreatedAvatars(),
              (std::vector<std::pair<std::int16_t, std::string>>{{3, "Brannocofwen"}}));

    auto again = Options();
    lines.clear();
    ASSERT_EQ(0, Run(again, lines)) << Joined(lines);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "3 avatar(s)"), lines.end()) << Joined(lines);
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "avatar 2: \"Brannocofwen\", index 3, template 3, id 1, level 1, gold 0"),
              lines.end())
        << Joined(lines);
}

// The slot the entry names is the avatar that plays: the new one comes in with an empty bag, the first
// avatar with its own things.
TEST_F(WorldScriptTest, TheCreatedAvatarEntersOwningNothingAndTheFirstWithItsOwnItems) {
    auto options = Options({Create(1, "Brannoc", 3), {"CS_TryOnSession", {"0", "3"}}, kEnter, kLast});
    std::vector<std::string> lines;
    ASSERT_EQ(0, Run(options, lines)) << Joined(lines);
    EXPECT_EQ(m_world->EnteredSlot(), 3);
    EXPECT_EQ(LinesOf(lines, "SC_Load_Items"), (std::vector<std::string>{"SC_Load_Items(items=[], value=0)"}))
        << Joined(lines);

    auto first = Options({{"CS_TryOnSession", {"0", "1"}}, kEnter, kLast});
    lines.clear();
    ASSERT_EQ(0, Run(first, lines)) << Joined(lines);
    EXPECT_EQ(m_world->EnteredSlot(), 1);
    const std::vector<std::string> items = LinesOf(lines, "SC_Load_Items");
    ASSERT_EQ(items.size(), 1u) << Joined(lines);
    EXPECT_NE(items[0].find("{0, 1000, 10001, 0, 1, 1}"), std::string::npos) << items[0];
}

// Each avatar of the account keeps its own HP and MP: the created one enters whole, as the client made it,
// and what it loses stays its own through the first avatar's entry and new logons, while the first avatar
// enters with its own.
TEST_F(WorldScriptTest, EachAvatarKeepsItsOwnHPAndMPAcrossEntriesAndLogons) {
    const driver::NamedRequest enterNew{"CS_TryOnSession", {kWorld, "3"}};
    const driver::NamedRequest enterFirst{"CS_TryOnSession", {kWorld, "1"}};
    auto made = Options({Create(2, "Brannoc", 3), enterNew, kEnter, kLast});
    std::vector<std::string> lines;
    ASSERT_EQ(0, Run(made, lines)) << Joined(lines);
    // A Kanhoa of level 1 with no base values: HP 60 + 6 + the defence share 3, MP 40 + 4.
    EXPECT_EQ(m_world->OwnHP(), 69.0f);
    EXPECT_EQ(m_world->OwnMP(), 44.0f);
    m_world->WoundOwnAvatar(30.0f);

    struct Step {
        driver::NamedRequest entry;
        float hp, mp;
    } steps[] = {
        {enterFirst, WorldScript::kEntryHP, WorldScript::kEntryMP},
        {enterNew, 30.0f, 44.0f},
    };
    for (const Step& step : steps) {
        auto options = Options({step.entry, kEnter, kLast});
        lines.clear();
        ASSERT_EQ(0, Run(options, lines)) << Joined(lines);
        EXPECT_EQ(m_world->EnteredSlot(), std::stoi(step.entry.args[1]));
        EXPECT_EQ(m_world->OwnHP(), step.hp);
        EXPECT_EQ(m_world->OwnMP(), step.mp);
    }
}

}  // namespace
