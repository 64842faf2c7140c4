// The quest messages through the application's own wiring: the game client hands them to the quest engine
// the client globals installed, which fills the real quest window and tracker; both drawn by the window
// manager's interface pass and read back.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "client/app/corvane.h"
#include "client/app/simple_engine.h"
#include "client/engine/gl_overlay.h"
#include "client/gui/gui_host.h"
#include "client/session/game_client.h"
#include "client/windows/community/quest_tracker_wnd.h"
#include "client/windows/community/quest_wnd.h"
#include "client/world/game_data.h"
#include "client/world/monster_template.h"
#include "platform/string_table.h"
#include "tests/client/app/app_fixture.h"
#include "tests/client/app/interface_readback.h"
#include "tests/support/gl_readback.h"

namespace {

// The id ties three things together: the quest's monster list, the template registered in the test
// and, through that template, the name in the expected lines.
constexpr int16_t kWolf = 1000;

// Appends the value low byte first, so 1000 becomes E8 03 00 00. The cast to unsigned makes the
// shift bring in zero bits for a negative value too.
void PutI32(std::vector<uint8_t>& out, int32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
}

// Builds a 24-byte record: a zero, the name's length, six name bytes, two zero bytes, a 1 and the
// kills. The length is written by hand, so another name needs another 6; the two zero bytes bring
// the name to eight, which puts the next integer at offset 16.
std::vector<uint8_t> WolfRecord(int32_t kills) {
    std::vector<uint8_t> out;
    PutI32(out, 0);
    PutI32(out, 6);
    for (char c : std::string("Q_WOLF")) out.push_back(static_cast<uint8_t>(c));
    out.push_back(0);
    out.push_back(0);
    PutI32(out, 1);
    PutI32(out, kills);
    return out;
}

// One quest whose monster, kill and party vectors run in parallel: index 0 asks for three wolves.
// The definitions take 36 bytes (8 zero, a 1, the 24-byte record with no kills), the progress 12.
struct_SC_Quest_Data WolfQuestData() {
    stQuestData q;
    q.m_strName = "Q_WOLF";
    q.m_strTitle = "Wolf Hunt";
    // The doubled backslash leaves a backslash and an n in the text, not a line break. F5E342 is
    // 245, 227, 66, which passes IsYellow; 00FF00 passes IsGreen.
    q.m_strText = "F5E342Thin out the wolves.\\n00FF00<monsters>\\n";
    q.m_vecMonsterID = {kWolf};
    q.m_vecKillCount = {3};
    q.m_vecPartyFlag = {0};
    struct_SC_Quest_Data data;
    data.m_vecQuest = {q};
    data.m_vecDefinitions.assign(8, 0);
    PutI32(data.m_vecDefinitions, 1);
    const std::vector<uint8_t> record = WolfRecord(0);
    data.m_vecDefinitions.insert(data.m_vecDefinitions.end(), record.begin(), record.end());
    data.m_vecProgress.assign(8, 0);
    PutI32(data.m_vecProgress, 0);
    return data;
}

class QuestReadbackTest : public clienttest::AppTest {
protected:
    // Count reads the pixels and size stored here, so each change to the windows needs a new Draw
    // before it is counted.
    void Draw() {
        m_px = clienttest::DrawInterfaceOverBlack(m_app->GameScreen().GetMainGame());
        const GUIState& s = GetGUIHost().State();
        m_w = s.width;
        m_h = s.height;
    }
    /// Pixels of a colour inside the rectangle, top row counted from the top.
    template <typename Pred>
    int Count(int left, int top, int right, int bottom, Pred is) const {
        int count = 0;
        // Clipping to the frame keeps the index below within the buffer; an empty rectangle, or
        // one wholly outside, counts 0.
        for (int y = std::max(top, 0); y < std::min(bottom, m_h); ++y)
            for (int x = std::max(left, 0); x < std::min(right, m_w); ++x) {
                // Four bytes a pixel, row by row: at width 800 the pixel (10, 2) starts at byte (2
                // * 800 + 10) * 4 = 6440.
                const uint8_t* c = &m_px[(static_cast<size_t>(y) * m_w + x) * 4];
                if (is(c[0], c[1], c[2])) ++count;
            }
        return count;
    }

    int m_w = 0, m_h = 0;
    std::vector<uint8_t> m_px;
};

// The three colour tests exclude each other: green needs red under 80, yellow needs it over 190
// with blue under 120, and white needs blue over 200.
bool IsGreen(int r, int g, int b) {
    return r < 80 && g > 180 && b < 80;
}
bool IsYellow(int r, int g, int b) {
    return r > 190 && g > 170 && b < 120;
}
bool IsWhite(int r, int g, int b) {
    return r > 200 && g > 200 && b > 200;
}

TEST_F(QuestReadbackTest, QuestMessagesReachTheWindowAndTrackerWhichDrawTheirColouredLines) {
    platform::InstallEmbeddedStringTable();
    ASSERT_NE(EnterPlayingWorld(1), nullptr);
    auto wolf = std::make_unique<CMonsterTemplate>();
    wolf->m_nTemplateID = kWolf;
    wolf->m_strName = "Grey Wolf";
    // Registered before the messages go out, because they carry the monster's id and not its name.
    GetGameData().m_MonsterTemplates.AddMonsterTemplate(std::move(wolf));
    CSimpleEngine& engine = m_app->GameScreen();
    // The qualified call runs this class's own scene start, past any override; it builds the
    // windows used below.
    engine.CSimpleEngine::StartScene();
    GUI_MainGame& main = engine.GetMainGame();
    CQuestWnd& window = *main.WindowOf<CQuestWnd>();
    CQuestTrackerWnd& tracker = *main.WindowOf<CQuestTrackerWnd>();
    // Were these two different engines, the messages would fill one that the scene does not hold.
    ASSERT_EQ(&GetGameClient().GetQuestEngine(), &engine.m_QuestEngine);

    struct_SC_Quest_Data data = WolfQuestData();
    GetGameClient().SC_Quest_Data(data);
    std::vector<uint8_t> kill = WolfRecord(1);
    // One kill against the three asked for gives the 1/3 expected below.
    GetGameClient().SC_Quest_Kill_Count(0, kill);
    ASSERT_EQ(window.TabList(0).size(), 1u);
    EXPECT_EQ(window.TabList(0)[0].lines,
              (std::vector<std::string>{"Thin out the wolves.", "", "", "Grey Wolf: 1/3"}));
    ASSERT_EQ(tracker.Entries().size(), 1u);
    EXPECT_EQ(tracker.Entries()[0].lines, (std::vector<std::string>{"- Grey Wolf: 1/3"}));

    // The '5' key's window, its first row selected: a yellow line over green ones in the description.
    main.OpenWindow(WINDOW_QUEST);
    ASSERT_TRUE(window.IsShow());
    const GUIPoint row = window.m_RowButtons[0].GetRectPos();
    window.LButtonUp(row.x + 2, row.y + 2);
    ASSERT_EQ(window.SelectedRow(), 0);
    Draw();
    const int left = window.X() + ScaleX(170), top = window.Y() + ScaleY(62);
    const int right = left + ScaleX(235), line = ScaleY(12);
    EXPECT_GT(Count(left, top - 2, right, top + line, IsYellow), 15) << "the first line is not yellow";
    EXPECT_EQ(Count(left, top - 2, right, top + line, IsGreen), 0);
    // The kill line is entry 3 of the lines checked above, hence the band three line heights down;
    // with a line of 12 it covers rows 34 to 47 from the top.
    EXPECT_GT(Count(left, top + 3 * line - 2, right, top + 4 * line, IsGreen), 15) << "no green kill line";
    EXPECT_EQ(Count(left, top + 4 * line, right, top + 20 * line, IsGreen), 0) << "nothing below it";

    // "Open Tracker": the tracker opens over the quest window's click, its title yellow and its line white.
    const GUIPoint open = window.m_TrackerButton.GetRectPos();
    window.LButtonUp(open.x + 2, open.y + 2);
    ASSERT_TRUE(tracker.IsShow());
    // Closing the quest window keeps its yellow text out of the frame in which the tracker's title
    // is counted.
    window.Close(false);
    Draw();
    const int tx = tracker.X() + ScaleX(10), ty = tracker.Y() + ScaleY(23);
    EXPECT_GT(Count(tx, ty - 2, tx + ScaleX(200), ty + ScaleY(12), IsYellow), 15) << "no yellow title";
    EXPECT_GT(Count(tx, ty + ScaleY(12), tx + ScaleX(200), ty + ScaleY(24), IsWhite), 15) << "no white line";
    ASSERT_GE(tracker.DrawnLines().size(), 2u);
    EXPECT_EQ(tracker.DrawnLines()[1].text, "- Grey Wolf: 1/3");
}

}  // namespace
