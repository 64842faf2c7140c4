/*
 * Checks three sides of a trigger: how its definition text becomes fields, when a point counts as
 * inside its tile rectangle, and which in-portal a character's level opens. The parse table needs
 * map services installed, because a SOUND definition looks its file name up there. The inside and
 * portal tests need a current map, since the cell size that turns world coordinates into tiles
 * comes from it. Both are installed through scope objects and last until the end of that scope.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "client/base/single_object.h"
#include "client/world/map_services.h"
#include "client/world/map_tile_prop.h"
#include "client/world/trigger.h"
#include "tests/support/neutral_hosts.h"

namespace {

class SoundServices : public testsupport::NeutralMapServices {
public:
    // The name is noted before the lookup, so unknown sounds are recorded too, and -1 stands for
    // not found. The key is compared exactly, so "Water01.WAV" finds index 4 only if the parser
    // lowers its case first.
    int FindEffectSound(const std::string& name) override {
        asked.push_back(name);
        const auto it = sounds.find(name);
        return it == sounds.end() ? -1 : it->second;
    }
    std::map<std::string, int> sounds{{"water01.wav", 4}};
    std::vector<std::string> asked;
};

struct ParseCase {
    const char* definition;
    int32_t kind;
    const char* name;
    int32_t params[4];
    int32_t water;
    const char* waterText;
    // The two numbers after a sound name arrive in reverse order: "80 0" puts 80 in sound2 and 0
    // in sound1. Without numbers the constructed values 1 and 50 remain.
    int32_t sound, sound1, sound2;
};

TEST(TriggerParse, DefinitionsTable) {
    SoundServices services;
    CScopedInstall<CMapServices> install(services);
    const ParseCase cases[] = {
        {"INPORTAL 3, 12, 0, 20", 3, "INPORTAL", {3, 12, 0, 20}, 0, "", -1, 1, 50},
        {"OUTPORTAL 7", 4, "OUTPORTAL", {7, 0, 0, 0}, 0, "", -1, 1, 50},
        {"OUTPORTAL=8=99=98", 4, "OUTPORTAL", {8, 0, 0, 0}, 0, "", -1, 1, 50},
        {"WATER 30 deep", 5, "WATER", {0, 0, 0, 0}, 30, "deep", -1, 1, 50},
        {"SOUND Water01.WAV 80 0", 1, "area", {0, 0, 0, 0}, 0, "", 4, 0, 80},
        {"SOUND rain.wav", 1, "area", {0, 0, 0, 0}, 0, "", -1, 1, 50},
        // Kind words are matched whole and with their case; anything before a kind word is ignored.
        {"inportal 3 12 0 20", -1, "area", {0, 0, 0, 0}, 0, "", -1, 1, 50},
        {"INPORTALS 3", -1, "area", {0, 0, 0, 0}, 0, "", -1, 1, 50},
        {"", -1, "area", {0, 0, 0, 0}, 0, "", -1, 1, 50},
        {"5 6 INPORTAL\t1\r\n2", 3, "INPORTAL", {1, 2, 0, 0}, 0, "", -1, 1, 50},
        // A comment token is dropped alone; the words after it still count.
        {"INPORTAL 4 //gate 9 1 2", 3, "INPORTAL", {4, 9, 1, 2}, 0, "", -1, 1, 50},
        // Short definitions leave the rest as constructed; numbers read like atoi.
        {"INPORTAL 2", 3, "INPORTAL", {2, 0, 0, 0}, 0, "", -1, 1, 50},
        {"INPORTAL -3 +4 12abc x", 3, "INPORTAL", {-3, 4, 12, 0}, 0, "", -1, 1, 50},
        // One counter for the definition: after a second kind word the count goes on, past WATER's fields.
        {"INPORTAL 1 2 WATER 5 text", 5, "WATER", {1, 2, 0, 0}, 0, "", -1, 1, 50},
        {"WATER 1 OUTPORTAL 6", 4, "OUTPORTAL", {0, 0, 0, 0}, 1, "", -1, 1, 50},
    };
    for (const ParseCase& c : cases) {
        // A new trigger for each row, so fields the definition doesn't set show their constructed
        // values. The name is set first because portal and water kinds replace it with the kind
        // word, while the other rows keep "area".
        CTrigger t;
        t.m_strName = "area";
        t.m_strDefinition = c.definition;
        t.Parse();
        EXPECT_EQ(t.m_nKind, c.kind) << c.definition;
        EXPECT_EQ(t.m_strName, c.name) << c.definition;
        for (int i = 0; i < 4; ++i) EXPECT_EQ(t.m_nParam[i], c.params[i]) << c.definition << " " << i;
        EXPECT_EQ(t.m_nWaterValue, c.water) << c.definition;
        EXPECT_EQ(t.m_strWaterText, c.waterText) << c.definition;
        EXPECT_EQ(t.m_nSoundIndex, c.sound) << c.definition;
        EXPECT_EQ(t.m_nSoundValue1, c.sound1) << c.definition;
        EXPECT_EQ(t.m_nSoundValue2, c.sound2) << c.definition;
        EXPECT_EQ(t.m_nFurtherValue, 1) << c.definition;
    }
    // One lookup for each SOUND row, in table order and in lower case; the other kinds ask for
    // nothing.
    EXPECT_EQ(services.asked, (std::vector<std::string>{"water01.wav", "rain.wav"}));
}

TEST(TriggerParse, ALongDefinitionIsCutAtTheWorkingBuffer) {
    CTrigger t;
    // The fourth number starts at byte 1,022: only its first digit fits in the 1,023 bytes.
    std::string text = "INPORTAL 1 2 3";
    // The text so far is 14 characters, and the blanks bring it to one below the limit. The 4 is
    // then the last character kept and the 5 is cut, so the parameter reads 4 and not 45.
    text.append(CTrigger::kMaxDefinition - 1 - text.size(), ' ');
    text += "45";
    t.m_strDefinition = text;
    t.Parse();
    EXPECT_EQ(t.m_nParam[3], 4);
    // The kind word now lies far behind the cut. The trigger still holds the result of the parse
    // above, so -1 also shows that a new parse resets the kind.
    t.m_strDefinition.assign(5000, 'x');
    t.m_strDefinition += " INPORTAL 9";
    t.Parse();
    EXPECT_EQ(t.m_nKind, -1);
}

TEST(TriggerInside, TileRectangleOfTheCurrentMap) {
    CTrigger t;
    t.m_nMinCol = 0;
    t.m_nMaxCol = 2;
    t.m_nMinRow = 1;
    t.m_nMaxRow = 3;
    CMapTileProp noWorld{CMapTileProp::NoWorld{}};
    CScopedCurrentMap before(noWorld);
    EXPECT_FALSE(t.IsInside(50, -150)) << "no world";
    CMapTileProp map;
    map.m_nCellSize = 100;
    // Optional so that this map's scope can end in the middle of the test, before the last check.
    std::optional<CScopedCurrentMap> current;
    current.emplace(map);
    // With cells of 100 the column is x / 100 and the row is -z / 100, and both limits of the
    // rectangle belong to it. So (299, -399) is tile (2, 3) and inside, while x = 300 gives column
    // 3 and falls outside.
    struct Case {
        float x, z;
        bool inside;
    } cases[] = {
        {50, -150, true},    {0, -100, true},   {299, -399, true},
        {300, -150, false},  {-10, -150, true},  // column 0 by truncation toward zero, not -1
        {-100, -150, false}, {50, -99, false},   // row 0
        {50, -400, false},   {50, 150, false},  {3.0e9f, -150, false},
    };
    for (const Case& c : cases) EXPECT_EQ(t.IsInside(c.x, c.z), c.inside) << c.x << " " << c.z;
    current.reset();
    EXPECT_FALSE(t.IsInside(50, -150)) << "the world left";
}

TEST(PortalLevelRule, TheFirstPortalTheLevelReachesIsEnteredAndTheOnesBeforeItAreRefused) {
    CMapTileProp map;
    map.m_nCellSize = 100;
    CScopedCurrentMap current(map);
    // Portals 1 and 3 share tile (0, 1); portal 2 lies elsewhere; 4 is a number without a portal.
    auto portal = [&](int32_t id, int32_t col, int32_t minLevel) {
        auto t = std::make_unique<CTrigger>();
        t->m_nMinCol = t->m_nMaxCol = col;
        t->m_nMinRow = t->m_nMaxRow = 1;
        // Parameter 0 is the number GetPortalID returns and parameter 3 the minimum level.
        t->m_nParam[0] = id;
        t->m_nParam[3] = minLevel;
        map.AddInPortal(id, std::move(t));
    };
    portal(1, 0, 30);
    portal(2, 5, 0);
    portal(3, 0, 10);
    map.m_nTriggerCount = 4;
    struct Case {
        std::optional<int32_t> level;
        int32_t entered;  // portal id, 0 none
        // Portals that contain the point but ask for a higher level, in the order checked up to
        // the one entered. At level 20 portal 1 (30) is refused and portal 3 (10) entered; at 40
        // portal 1 is entered at once and portal 3 isn't listed. Having no level counts as
        // reaching none.
        std::vector<int32_t> refused;
    } cases[] = {
        {40, 1, {}},
        {30, 1, {}},
        {20, 3, {1}},
        {5, 0, {1, 3}},
        {std::nullopt, 0, {1, 3}},
        // One below, at and one above each minimum level.
        {29, 3, {1}},
        {31, 1, {}},
        {9, 0, {1, 3}},
        {10, 3, {1}},
        {11, 3, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level ? std::to_string(*c.level) : std::string("no level"));
        // The point (50, -150) is tile (0, 1). Portal 2 has minimum level 0 but sits in column 5,
        // so it must appear neither as entered nor as refused.
        const CMapTileProp::PortalCheck check = map.CheckInPortals(50, -150, c.level);
        EXPECT_EQ(check.enter ? check.enter->GetPortalID() : 0, c.entered);
        EXPECT_EQ(check.refused, c.refused);
    }
    EXPECT_EQ(map.CheckInPortals(950, -950, 99).enter, nullptr) << "standing in none";
}

}  // namespace
