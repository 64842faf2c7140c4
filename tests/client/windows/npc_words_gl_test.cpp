// The words an NPC says beside its portrait in the refine window, the lottery and the gift gamble, drawn
// into a GL context and read back: every text the window can show there stays inside its box, and so inside
// the window, whatever its length.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "client/base/rgba.h"
#include "client/windows/items/gamble_gift_interface.h"
#include "client/windows/items/gamble_interface.h"
#include "client/windows/items/item_upgrade.h"
#include "platform/string_table.h"
#include "platform/text_format.h"
#include "tests/client/windows/item_window_gl_fixture.h"

namespace npcwordsgltest {
namespace {

using itemwindowgl::Colour;

constexpr int16_t kSmith = 71, kChief = 73;
constexpr Colour kFrame{0, 0, 200};
constexpr Colour kPortrait{0, 150, 0};

// The windows with the setter of their NPC's words open to the test.
class RefineWords : public CItemUpgrade {
public:
    using CItemUpgrade::CItemUpgrade;
    using CUpgradeWindow::SetMessage;
};
class LotteryWords : public CGambleInterface {
public:
    using CGambleInterface::CGambleInterface;
    using CGambleWindow::SetSpeech;
};
class GiftWords : public CGambleGiftInterface {
public:
    using CGambleGiftInterface::CGambleGiftInterface;
    using CGambleWindow::SetSpeech;
};

/// Where a window's words may be drawn: its box (x + 94, y + 65, 136 wide), in the rows from under the NPC's
/// name down to the first part below the box.
struct WordsArea {
    int x = 0, y = 0, width = 0, below = 0;
};

class NpcWordsGL : public itemwindowgl::ItemWindowGL {
protected:
    void SetUp() override {
        ItemWindowGL::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(platform::InstallEmbeddedStringTable());
        PlaceServedNpc(kSmith, "Smith", 0);
        PlaceServedNpc(kChief, "Chieftain", 1);
    }
    void TearDown() override {
        platform::UninstallStringTable();
        ItemWindowGL::TearDown();
    }
    /// The pictures: every frame the windows bind in the frame's colour, the portrait in its own; the
    /// backs drawn alone, as they are.
    bool Open() {
        if (!Screen()) return false;
        settings.m_bInterfaceBlend = false;
        for (const char* frame : {"itemupgrade01.shd", "itemupgrade01_a.shd", "gamble1.shd", "gamble1a.shd"})
            Picture(frame, kFrame);
        Picture("npc1000.shd", kPortrait);
        return true;
    }
    /// Every pixel drawn in the words' rows that is neither the screen's black, the frame nor the portrait
    /// lies in the words' box.
    template <class Window>
    void ExpectWordsInTheirBox(Window& window, const WordsArea& a, const std::string& text) {
        SCOPED_TRACE(text);
        Draw(window);
        const auto ground = [](const Colour& c) {
            return itemwindowgl::Looks(c, {0, 0, 0}) || itemwindowgl::Looks(c, kFrame) ||
                   itemwindowgl::Looks(c, kPortrait);
        };
        std::array<int, 4> ink{kW, kH, -1, -1};
        for (int y = a.y + 58; y < a.y + a.below; ++y)
            for (int x = a.x + 89; x < kW; ++x) {
                if (ground(At(x, y))) continue;
                ink = {std::min(ink[0], x), std::min(ink[1], y), std::max(ink[2], x), std::max(ink[3], y)};
            }
        ASSERT_GE(ink[2], 0) << "no words drawn";
        EXPECT_GE(ink[0], a.x + 94);
        EXPECT_LE(ink[2], a.x + 94 + 136) << "the words run out of their box";
        EXPECT_LE(ink[2], a.x + a.width);
    }
};

std::string Text(int32_t id) {
    return LoadTextStringCopy(id);
}

TEST_F(NpcWordsGL, TheRefineWindowsWordsStayInTheirBox) {
    if (!Open()) GTEST_SKIP() << "no display for a GL context";
    RefineWords refine(main);
    refine.Create();
    refine.SetActiveNpcID(kSmith);
    refine.Show(1);
    ASSERT_TRUE(refine.IsShow());
    const WordsArea area{refine.X(), refine.Y(), 254, 172};
    const std::string kept = platform::FormatText(Text(678), std::string("Tempered Ceremonial Halberd"));
    for (const std::string& text : {Text(269), std::string("I wish you luck in your refining!"), Text(270),
                                    Text(271), Text(272), kept}) {
        refine.SetMessage(text, text == kept ? Rgba::kRed : Rgba::kWhite);
        ExpectWordsInTheirBox(refine, area, text);
    }
    refine.Close(false);
}

TEST_F(NpcWordsGL, TheLotteryAndTheGiftGamblesWordsStayInTheirBox) {
    if (!Open()) GTEST_SKIP() << "no display for a GL context";
    LotteryWords lottery(main);
    lottery.Create();
    lottery.SetActiveNpcID(kChief);
    lottery.Show();
    ASSERT_TRUE(lottery.IsShow());
    const WordsArea lotteryArea{lottery.Origin().x, lottery.Origin().y, 254, 155};
    for (const int32_t id : {656, 663, 666, 667}) {
        lottery.SetSpeech(Text(id), {0, 255, 0});
        ExpectWordsInTheirBox(lottery, lotteryArea, Text(id));
    }
    lottery.Close(false);

    GiftWords gift(main);
    gift.Create();
    gift.SetActiveNpcID(kChief);
    gift.Show();
    ASSERT_TRUE(gift.IsShow());
    const WordsArea giftArea{gift.Origin().x, gift.Origin().y, 253, 240};
    for (const std::string& text : {std::string("Have a Good Luck!"), Text(656), Text(667)}) {
        gift.SetSpeech(text, {255, 255, 255});
        ExpectWordsInTheirBox(gift, giftArea, text);
    }
    gift.Close(false);
}

}  // namespace
}  // namespace npcwordsgltest
