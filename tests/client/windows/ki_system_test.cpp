#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "client/windows/character/ki_system.h"
#include "client/windows/character/main_tool_bar.h"
#include "platform/string_table.h"
#include "tests/client/windows/inventory_fixture.h"
#include "tests/support/patience.h"

namespace {

using privtest::Msg;

TEST(KiGaugeTest, SharesOfThirtyStayWithinTheGaugeWhateverTheServerSends) {
    struct Case {
        const char* why;
        int16_t attack, defence, soul;
        float total;
        std::array<int16_t, 3> heights;
    };
    const Case cases[] = {
        {"even", 10, 10, 10, 30, {10, 10, 10}},
        {"rounded down", 1, 1, 1, 3, {10, 10, 10}},
        {"thirds of seven", 5, 1, 1, 7, {21, 4, 4}},
        {"a total of 0", 0, 0, 0, 0, {0, 0, 0}},
        {"a negative total", -5, 2, 1, -2, {0, 0, 0}},
        {"a negative value", -5, 20, 15, 30, {0, 20, 15}},
        {"a value above the total", 40, -20, 10, 30, {30, 0, 10}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CalcKiGauges(c.attack, c.defence, c.soul, c.total), c.heights) << c.why;
}

/// The ki window of a real window manager over the game client connected to the loopback server.
class KiSystemTest : public invtest::InventoryTest {
protected:
    void SetUp() override {
        InventoryTest::SetUp();
        ASSERT_TRUE(platform::InstallEmbeddedStringTable());
        SetSplit(10, 5, 0);
        ki.Create();
        main.OpenWindow(WINDOW_KISYSTEM);
        ASSERT_TRUE(ki.IsShow());
        Mark();
    }
    void TearDown() override {
        platform::UninstallStringTable();
        InventoryTest::TearDown();
    }
    void SetSplit(int16_t attack, int16_t defence, int16_t soul) {
        Own().SetAtkReDivision(attack);
        Own().SetDefReDivision(defence);
        Own().SetIntellectReDivision(soul);
    }
    std::array<int16_t, 3> Values() const { return {ki.Value(0), ki.Value(1), ki.Value(2)}; }
    /// The three values of every split sent since the mark.
    std::vector<std::array<int16_t, 3>> Splits() {
        std::vector<std::array<int16_t, 3>> out;
        const std::vector<testserver::ClientMessage> all = server.GetReceived();
        for (size_t i = m_nMark; i < all.size(); ++i) {
            if (all[i].type != 3002) continue;
            CNTPacket p = all[i].ToPacket();
            uint16_t t = 0, size = 0;
            std::array<int16_t, 3> v{};
            p >> t >> size >> v[0] >> v[1] >> v[2];
            out.push_back(v);
        }
        return out;
    }

    CKiSystem& ki = *main.WindowOf<CKiSystem>();
};

TEST_F(KiSystemTest, PointsMoveFromTheirOrderedSourcesAndAnUnchangedSplitSendsNothing) {
    ASSERT_EQ(&main.Families().KiSystem(), static_cast<IKiSystem*>(&ki));
    EXPECT_EQ(Values(), (std::array<int16_t, 3>{10, 5, 0}));
    EXPECT_EQ(ki.GaugeHeight(0), 20);
    ki.AddIntellect();  // from attack first
    EXPECT_EQ(Values(), (std::array<int16_t, 3>{9, 5, 1}));
    ki.AddAttack();  // from defence first
    EXPECT_EQ(Values(), (std::array<int16_t, 3>{10, 4, 1}));
    ki.AddDefence();  // from attack first
    ki.AddIntellect();
    EXPECT_EQ(Values(), (std::array<int16_t, 3>{8, 5, 2}));
    EXPECT_EQ(ki.GaugeHeight(2), 4);
    // A point from defence to attack and back: the saved split, nothing to apply, nothing blinks.
    ki.LoadReDivision();
    ki.AddAttack();
    EXPECT_TRUE(ki.IsChanged());
    ki.AddDefence();
    ASSERT_EQ(Values(), (std::array<int16_t, 3>{10, 5, 0}));
    EXPECT_FALSE(ki.IsChanged());
    ki.AdvanceBlink(1.0f);
    EXPECT_FALSE(ki.IsBlinkOn());
    EXPECT_FALSE(ki.Apply());

    // With defence and soul empty nothing moves to attack.
    SetSplit(7, 0, 0);
    ki.LoadReDivision();
    ki.AddAttack();
    EXPECT_EQ(Values(), (std::array<int16_t, 3>{7, 0, 0}));
    ki.AddDefence();
    ki.AdvanceBlink(0.5f);
    EXPECT_FALSE(ki.IsBlinkOn());
    ki.AdvanceBlink(0.4f);
    EXPECT_TRUE(ki.IsBlinkOn()) << "0.8 s passed with the split not applied";
    EXPECT_TRUE(ki.Apply());
    EXPECT_FALSE(ki.IsChanged());
    EXPECT_FALSE(ki.Apply()) << "sent once";
    EXPECT_TRUE(AllSentArrived());
    EXPECT_EQ(Splits(), (std::vector<std::array<int16_t, 3>>{{6, 1, 0}}));
}

TEST_F(KiSystemTest, ButtonsTheToolBarsApplyClickAndTheServersAnswerReachTheWindow) {
    CMainToolBar bar{main};
    main.SetToolBar(&bar);
    bar.Create();
    const GUIPoint soul = ki.Button(CKiSystem::kSoul).GetRectPos();
    EXPECT_TRUE(main.Passes(WINDOW_KISYSTEM).press);
    EXPECT_FALSE(main.Passes(WINDOW_KISYSTEM).click);
    EXPECT_TRUE(ki.OnLButtonDown(soul.x + 2, soul.y + 2));
    EXPECT_EQ(Values(), (std::array<int16_t, 3>{9, 5, 1}));
    // The panel takes no click of its own: the tool bar offers it the apply button's.
    const GUIPoint apply = ki.Button(CKiSystem::kApply).GetRectPos();
    EXPECT_TRUE(bar.LButtonUp(apply.x + 2, apply.y + 2));
    EXPECT_TRUE(AllSentArrived());
    EXPECT_EQ(Splits(), (std::vector<std::array<int16_t, 3>>{{9, 5, 1}}));
    EXPECT_FALSE(bar.LButtonUp(apply.x + 2, apply.y - 30));

    // The answer reloads the panel, also with values the server made negative.
    Apply({Msg(17002, int16_t{-10}, int16_t{30}, int16_t{5}, 70.0f, 80.0f, 90.0f)});
    EXPECT_EQ(Values(), (std::array<int16_t, 3>{-10, 30, 5}));
    EXPECT_EQ(ki.GaugeHeight(0), 0);
    EXPECT_EQ(ki.GaugeHeight(1), 30) << "36 of 30";
    EXPECT_EQ(ki.GaugeHeight(2), 6);
    // It has no close: the close-all path leaves it shown.
    EXPECT_FALSE(ki.Close(false));
    EXPECT_TRUE(ki.IsShow());
    main.SetToolBar(&main.ToolBarStandIn());
}

}  // namespace
