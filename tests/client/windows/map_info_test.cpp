#include "client/windows/character/map_info_wnd.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <vector>

#include "client/engine/draw_text.h"
#include "client/engine/gl_overlay.h"
#include "client/windows/character/pk_interface.h"
#include "client/windows/community/party.h"
#include "tests/client/engine/texture_test_support.h"
#include "tests/client/windows/community_fixture.h"
#include "tests/support/gl_readback.h"

namespace communitytest {
namespace {

class MapInfoTest : public CommunityTest {
protected:
    void SetUp() override {
        CommunityTest::SetUp();
        map.Create();
    }
    /// A block pair through the grid.
    std::pair<int, int> Lookup(int x, int z) const {
        map.LookupTileGrid(x, z);
        return {x, z};
    }

    CMapInfoWnd& map = *main.WindowOf<CMapInfoWnd>();
};

TEST_F(MapInfoTest, NamesFollowTheWorldAndTheDesertTownsBlocks) {
    struct Case {
        int16_t world;
        int32_t x, z;
        std::string name;
    };
    const Case cases[] = {
        {31, 150, 200, "Dadavu "},
        {31, 100, 200, "Kine Desert"},
        {31, 0, 0, "Dadavu "},
        {31, 233, 221, "Dadavu "},
        {31, 234, 221, "Kine Desert"},
        {16, 5, 5, "Rerivuvu"},
        {24, 5, 5, "Rerivuvu"},
        {32, 0, 0, "Vunello"},
        {103, 1, 1, "Duel"},
        {999, 0, 0, ""},
        {-5, 0, 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MapPlaceName(c.world, c.x, c.z), c.name) << c.world << " " << c.x << " " << c.z;
}

TEST_F(MapInfoTest, BlocksAreHundredsWithTheMagnitudeOfZ) {
    EXPECT_EQ(BlockOf(0.0f, -12345.0f).z, 123);
    EXPECT_EQ(BlockOf(0.0f, -12345.0f).x, 0);
    EXPECT_EQ(BlockOf(15099.0f, -20000.0f).x, 150);
    EXPECT_EQ(BlockOf(15099.0f, -20000.0f).z, 200);
    // A hostile position has no block.
    EXPECT_EQ(BlockOf(std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()).x, 0);
    EXPECT_EQ(BlockOf(std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()).z, 0);
}

TEST_F(MapInfoTest, TheTurnedGridGivesTheColumnAndRowItCameFrom) {
    // Ten tiles: sources (6, 5) and (7, 5) both turn onto (6, 6); the later one in row order stays. The
    // centre turns onto itself.
    map.SetMapSize(1, 10, 10);
    ASSERT_EQ(map.Grid().size(), 100u);
    EXPECT_EQ(Lookup(5, 5), std::make_pair(5, 5));
    EXPECT_EQ(Lookup(6, 6), std::make_pair(7, 5)) << "column first, as the lookup takes them";
    EXPECT_EQ(Lookup(-1, 4), std::make_pair(-1, 4));
    EXPECT_EQ(Lookup(3, 10), std::make_pair(3, 10));
    // A filled cell's row neighbours: every value is a cell of the map.
    for (int32_t v : map.Grid()) {
        EXPECT_GE(v, 0);
        EXPECT_LT(v, 100);
    }

    // Three hundred tiles: the cells hold whole indices, far past a byte.
    map.SetMapSize(1, 300, 300);
    EXPECT_EQ(Lookup(150, 150), std::make_pair(150, 150));
    EXPECT_EQ(Lookup(151, 151), std::make_pair(152, 150));
    EXPECT_EQ(Lookup(300, 0), std::make_pair(300, 0));
}

TEST_F(MapInfoTest, HostileMapSizesBuildNoGridAndDrawNoMarks) {
    struct Case {
        const char* what;
        int16_t world;
        int32_t tiles, rows;
        bool grid;
        size_t marks;
    };
    const Case cases[] = {
        {"0 x 0", 102, 0, 0, false, 0},
        {"no rows", 102, 256, 0, true, 0},
        {"5,000 tiles", 102, 5000, 5000, false, 2},
        {"negative", 101, -3, -3, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        map.SetMapSize(1, 10, 10);
        map.SetMapSize(c.world, c.tiles, c.rows);
        EXPECT_EQ(!map.Grid().empty(), c.grid);
        if (!c.grid) {
            EXPECT_EQ(Lookup(3, 4), std::make_pair(3, 4));
        }
        EXPECT_EQ(map.SpecialMarkPoints().size(), c.marks);
        // Drawing without a GL context only must not divide by the missing sizes.
        map.DrawSpecialMarks();
        map.DrawDot(3, 4);
    }
}

TEST_F(MapInfoTest, SpecialMarksDotAndMemberMarksFollowTheirOwnRules) {
    map.SetMapSize(102, 256, 256);
    const std::vector<GUIPoint> marks = map.SpecialMarkPoints();
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_EQ(marks[0].x, 96);
    EXPECT_EQ(marks[0].y, 82);
    EXPECT_EQ(marks[1].x, 63);
    EXPECT_EQ(marks[1].y, 102);
    map.SetMapSize(11, 256, 256);
    EXPECT_TRUE(map.SpecialMarkPoints().empty());

    // The dot divides by one more than the size, the member mark by the size itself.
    map.SetMapSize(1, 255, 255);
    EXPECT_EQ(map.DotPoint(128, 128).x, 64);
    EXPECT_EQ(map.DotPoint(128, 128).y, 64);
    EXPECT_EQ(map.MarkPoint(12800.0f, -12800.0f).x, 64);
    EXPECT_EQ(map.MarkPoint(12800.0f, -12800.0f).y, 63);
    map.SetMapSize(1, 0, 0);
    EXPECT_EQ(map.MarkPoint(12800.0f, -12800.0f).x, 0);
    EXPECT_EQ(map.MarkPoint(12800.0f, -12800.0f).y, 128);
}

TEST_F(MapInfoTest, TheDiamondAndTheCloseButtonTakeClicksTheCornerSquareDoesNot) {
    main.Log().clear();
    map.Show();
    ASSERT_TRUE(map.IsShow());
    const GUIPoint centre = map.FrameToScreen(64.0f, 64.0f);
    EXPECT_TRUE(map.HitTest(centre.x, centre.y));
    EXPECT_FALSE(map.HitTest(10, 10)) << "the frame's untouched place in the top-left corner";
    const GUIPoint below = map.FrameToScreen(130.0f, 130.0f);
    EXPECT_FALSE(map.HitTest(below.x, below.y));
    EXPECT_FALSE(map.LButtonUp(centre.x, centre.y));
    EXPECT_TRUE(map.IsShow());
    const RectF& close = map.m_CloseButton.m_Rect;
    const auto cx = static_cast<int32_t>((close.left + close.right) / 2);
    const auto cy = static_cast<int32_t>((close.top + close.bottom) / 2);
    EXPECT_TRUE(map.HitTest(cx, cy));
    EXPECT_TRUE(map.LButtonUp(cx, cy));
    EXPECT_FALSE(map.IsShow());
    EXPECT_FALSE(map.HitTest(centre.x, centre.y));
}

// The minimap drawn into a real GL context at the base size and read back.
class MapInfoGL : public MapInfoTest {
protected:
    static constexpr int kW = 1360, kH = 768;

    void SetUp() override {
        m_window = texturetest::MakeGLWindow(kW, kH);
        if (!m_window) GTEST_SKIP() << "no display for a GL context";
        MapInfoTest::SetUp();
        glViewport(0, 0, kW, kH);
        gui.SetScreen(kW, kH);
        glyphs.Init(TextScale{});
        map.Create();
    }
    std::vector<uint8_t> DrawAndRead() {
        glClearColor(0.1f, 0.1f, 0.1f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        GetOverlay2D().BeginOrtho2D(false);
        map.OnDraw();
        GetOverlay2D().EndOrtho2D();
        return testsupport::ReadPixelsTopRowFirst(kW, kH);
    }
    /// Pixels of a colour within a few pixels of a point.
    static int Near(const std::vector<uint8_t>& px, GUIPoint p, int r, int g, int b, int radius = 3) {
        int n = 0;
        for (int y = p.y - radius; y <= p.y + radius; ++y)
            for (int x = p.x - radius; x <= p.x + radius; ++x) {
                if (x < 0 || y < 0 || x >= kW || y >= kH) continue;
                const uint8_t* q = &px[(static_cast<size_t>(y) * kW + static_cast<size_t>(x)) * 4];
                if (std::abs(q[0] - r) < 12 && std::abs(q[1] - g) < 12 && std::abs(q[2] - b) < 12) ++n;
            }
        return n;
    }

    texturetest::GLWindow m_window;
    gDrawText glyphs;
    CScopedInstall<gDrawText> glyphsScope{glyphs};
};

TEST_F(MapInfoGL, TheOwnDotSpecialMarksAndAPartyMarkLandOnTheDiamond) {
    // World 102, 256 tiles: the own avatar at block (64, 192), a party member far off at block (200, 40).
    map.SetMapSize(102, 256, 256);
    me->SetAvtPos(6400.0f, 0.0f, -19200.0f);
    CParty& party = *main.WindowOf<CParty>();
    std::vector<CPartyMember> members{Member(42, "Orla"), Member(15, "Bram")};
    for (CPartyMember& m : members) m.m_nZoneID = 102;
    members[1].m_vPos = CNTVector{20000.0f, 0.0f, -4000.0f};
    party.SetMemberList(members);
    map.Show();
    std::vector<uint8_t> px = DrawAndRead();

    const auto onScreen = [&](GUIPoint p) { return map.FrameToScreen(p.x - 2.0f, p.y - 2.0f); };
    EXPECT_GT(Near(px, onScreen(map.DotPoint(64, 192)), 255, 40, 79, 2), 4) << "the own dot";
    for (const GUIPoint& p : map.SpecialMarkPoints())
        EXPECT_GT(Near(px, onScreen(p), 255, 225, 0, 2), 4) << "a special mark at " << p.x << "," << p.y;
    // The far member is grey at alpha 155 over the dark picture-less map.
    const GUIPoint mark = onScreen(map.MarkPoint(20000.0f, -4000.0f));
    int grey = 0;
    for (int y = mark.y - 4; y <= mark.y + 4; ++y)
        for (int x = mark.x - 4; x <= mark.x + 4; ++x) {
            const uint8_t* q = &px[(static_cast<size_t>(y) * kW + static_cast<size_t>(x)) * 4];
            if (q[0] > 80 && q[0] == q[1] && q[1] == q[2]) ++grey;
        }
    EXPECT_GT(grey, 8) << "the member's mark";
    EXPECT_EQ(map.CoordText(), "[ 64,192]");
    EXPECT_EQ(map.NameText(), "Kamshakata ");

    // Off another world the member has no mark; with the window closed nothing is drawn.
    party.SetMemberZone(15, 101);
    px = DrawAndRead();
    int left = 0;
    for (int y = mark.y - 4; y <= mark.y + 4; ++y)
        for (int x = mark.x - 4; x <= mark.x + 4; ++x) {
            const uint8_t* q = &px[(static_cast<size_t>(y) * kW + static_cast<size_t>(x)) * 4];
            if (q[0] > 80 && q[0] == q[1] && q[1] == q[2]) ++left;
        }
    EXPECT_EQ(left, 0);
    map.Close(false);
    px = DrawAndRead();
    EXPECT_EQ(Near(px, onScreen(map.DotPoint(64, 192)), 255, 40, 79, 2), 0);
}

TEST_F(MapInfoGL, ADuelOpponentHasARedNumberedMarkOnlyWhileTheDuelRunsAndInTheShownWorld) {
    map.SetMapSize(102, 256, 256);
    me->SetAvtPos(6400.0f, 0.0f, -19200.0f);
    CPkInterface& duel = *main.WindowOf<CPkInterface>();
    struct_PK_Member sides;
    CPKMember rival;
    rival.m_nID = 77;
    rival.m_strName = "Brin";
    sides.m_vecTeamB.push_back(rival);
    duel.OnPkMembers(sides);
    // Out of view: the mark stands where the server last put the opponent.
    std::vector<CPKMemberData> fighters(1);
    fighters[0].m_nID = 77;
    fighters[0].m_fHP = fighters[0].m_fMaxHP = 100.0f;
    fighters[0].m_nZoneID = 102;
    fighters[0].m_vPos = CNTVector{20000.0f, 0.0f, -4000.0f};
    map.Show();
    const auto onScreen = [&](GUIPoint p) { return map.FrameToScreen(p.x - 2.0f, p.y - 2.0f); };
    const GUIPoint mark = onScreen(map.MarkPoint(20000.0f, -4000.0f));
    // The black square and the red of the number over it.
    const auto marked = [&](const std::vector<uint8_t>& px) {
        int red = 0;
        for (int y = mark.y - 8; y <= mark.y + 8; ++y)
            for (int x = mark.x - 8; x <= mark.x + 8; ++x) {
                const uint8_t* q = &px[(static_cast<size_t>(y) * kW + static_cast<size_t>(x)) * 4];
                if (q[0] > 90 && q[1] < 40 && q[2] < 40) ++red;
            }
        return Near(px, mark, 0, 0, 0, 4) > 10 && red > 0;
    };
    EXPECT_FALSE(marked(DrawAndRead())) << "a mark before the duel started";

    duel.OnDuelStart(fighters);
    ASSERT_EQ(duel.GetPkState(), 1);
    EXPECT_TRUE(marked(DrawAndRead())) << "no opponent mark";

    duel.OpponentSlot(0).data.m_nZoneID = 101;
    EXPECT_FALSE(marked(DrawAndRead())) << "a mark for an opponent in another world";
    duel.OnResult(0);
    duel.OpponentSlot(0).data.m_nZoneID = 102;
    EXPECT_FALSE(marked(DrawAndRead())) << "a mark after the duel";
}

}  // namespace
}  // namespace communitytest
