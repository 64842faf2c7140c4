// The boxes an NPC window draws its words and its portrait in, placed on the base screen and on a wider and
// taller one: each at its corner with its own width and height, so a box laid out with the two swapped, or
// scaled by the other direction's scale, shows here.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "client/engine/draw_memory_text.h"
#include "client/windows/character/skill_upgrade.h"
#include "client/windows/community/npc_interface.h"
#include "client/windows/community/quiz.h"
#include "client/windows/items/gamble_gift_interface.h"
#include "client/windows/items/gamble_interface.h"
#include "client/windows/items/item_upgrade.h"
#include "tests/client/windows/community_fixture.h"

namespace npctextboxes {
namespace {

// The windows' word boxes opened to the test.
class Refine : public CItemUpgrade {
public:
    using CItemUpgrade::CItemUpgrade;
    using CUpgradeWindow::m_Message;
};
class SkillRefine : public CSkillUpgrade {
public:
    using CSkillUpgrade::CSkillUpgrade;
    using CUpgradeWindow::m_Message;
};
class Lottery : public CGambleInterface {
public:
    using CGambleInterface::CGambleInterface;
    using CGambleWindow::m_Speech;
};
class Gift : public CGambleGiftInterface {
public:
    using CGambleGiftInterface::CGambleGiftInterface;
    using CGambleWindow::m_Speech;
};

struct Rect {
    int32_t x, y, w, h;
};

Rect Of(const RectF& r) {
    return {static_cast<int32_t>(r.left), static_cast<int32_t>(r.top), static_cast<int32_t>(r.right - r.left),
            static_cast<int32_t>(r.bottom - r.top)};
}

/// One box of a window: where it lies from the window's corner and how big it is, at the 1360 x 768 base.
struct BoxRow {
    const char* box;
    std::function<GUIPoint()> corner;
    std::function<Rect()> placed;
    Rect base;
    bool scaled;     // grows with the screen, or keeps its pixels
    bool ownHeight;  // keeps the height it was given, or takes the height its text needs
};

class NpcTextBoxesTest : public communitytest::CommunityTest {
protected:
    /// Lays every window out again for the screen.
    void Screen(int32_t w, int32_t h) {
        gui.SetScreen(w, h);
        for (CGameWindow* window :
             std::initializer_list<CGameWindow*>{&npc, &quiz, &refine, &skill, &lottery, &gift})
            window->UpdateLayout(true);
        quiz.m_MsgBox.ResetLayout();
    }
    /// A length of the base layout on this screen: it grows by the scale of its direction, rounded up.
    int32_t Scale(int32_t v, bool horizontal, bool scaled) {
        const GUIState& s = gui.State();
        const float scale =
            horizontal ? (s.width > 1360 ? s.scaleX : 1.0f) : (s.height > 768 ? s.scaleY : 1.0f);
        return scaled ? static_cast<int32_t>(std::ceil(static_cast<float>(v) * scale)) : v;
    }

    CNpcInterface& npc = *main.WindowOf<CNpcInterface>();
    CQuiz& quiz = *main.WindowOf<CQuiz>();
    Refine refine{main};
    SkillRefine skill{main};
    Lottery lottery{main};
    Gift gift{main};
};

TEST_F(NpcTextBoxesTest, EveryNpcWindowPlacesItsBoxesWithTheirOwnWidthAndHeight) {
    for (CGameWindow* window :
         std::initializer_list<CGameWindow*>{&npc, &quiz, &refine, &skill, &lottery, &gift})
        window->Create();
    CNpcMsgBox& box = quiz.m_MsgBox;
    const auto rectOf = [](const CGUIWindow& w) { return [&w] { return Of(w.m_Rect); }; };
    const auto textOf = [](const CDrawMemoryText& t) { return [&t] { return Of(t.GetRect()); }; };
    const auto cornerOf = [](const CWindowBase& w) { return [&w] { return w.Origin(); }; };
    const std::vector<BoxRow> rows = {
        {"NPC service: description",
         cornerOf(npc),
         rectOf(npc.DescriptionBox()),
         {94, 62, 136, 72},
         true,
         true},
        {"NPC service: picture", cornerOf(npc), rectOf(npc.Picture()), {19, 66, 69, 72}, true, true},
        {"NPC message box: picture",
         [&box] {
             return GUIPoint{box.m_Frame.m_nLeft, box.m_Frame.m_nTop};
         },
         rectOf(box.m_Picture),
         {19, 20, 69, 72},
         true,
         true},
        {"refine: words",
         [this] {
             return GUIPoint{refine.X(), refine.Y()};
         },
         textOf(refine.m_Message),
         {94, 65, 136, 72},
         true,
         false},
        {"refine: portrait",
         [this] {
             return GUIPoint{refine.X(), refine.Y()};
         },
         rectOf(refine.Portrait()),
         {19, 66, 69, 72},
         true,
         true},
        {"skill upgrade: words",
         [this] {
             return GUIPoint{skill.X(), skill.Y()};
         },
         textOf(skill.m_Message),
         {94, 65, 136, 72},
         true,
         false},
        {"lottery: words", cornerOf(lottery), textOf(lottery.m_Speech), {94, 65, 136, 72}, false, false},
        {"lottery: portrait", cornerOf(lottery), rectOf(lottery.Portrait()), {19, 66, 69, 72}, false, true},
        {"gift gamble: words", cornerOf(gift), textOf(gift.m_Speech), {94, 65, 136, 72}, false, false},
    };
    for (const auto& [w, h] : {std::pair{1360, 768}, {1600, 1000}}) {
        Screen(w, h);
        for (const BoxRow& r : rows) {
            SCOPED_TRACE(testing::Message() << r.box << " on " << w << " x " << h);
            const GUIPoint corner = r.corner();
            const Rect got = r.placed();
            EXPECT_EQ(got.x, corner.x + Scale(r.base.x, true, r.scaled));
            EXPECT_EQ(got.y, corner.y + Scale(r.base.y, false, r.scaled));
            EXPECT_EQ(got.w, Scale(r.base.w, true, r.scaled));
            if (r.ownHeight) {
                EXPECT_EQ(got.h, Scale(r.base.h, false, r.scaled));
            }
        }
    }
}

// The message box sizes its text to the words: the text is the area's width wide whatever its length, and
// a text shorter than the area stands inside it.
TEST_F(NpcTextBoxesTest, TheNpcMessageBoxesTextIsTheWidthOfItsAreaAndAShortOneStaysInIt) {
    quiz.Create();
    CNpcMsgBox& box = quiz.m_MsgBox;
    for (const auto& [w, h] : {std::pair{1360, 768}, {1600, 1000}}) {
        Screen(w, h);
        for (const std::string& text : {std::string("Welcome."), std::string(400, 'w')}) {
            SCOPED_TRACE(testing::Message() << text.size() << " letters on " << w << " x " << h);
            box.SetMessage(text, 1);
            const Rect got = Of(box.m_Text.m_Rect);
            const int32_t left = box.m_Frame.m_nLeft, top = box.m_Frame.m_nTop;
            EXPECT_EQ(got.x, left + Scale(94, true, true));
            EXPECT_EQ(got.w, Scale(143, true, true));
            EXPECT_GE(got.y, top + Scale(27, false, true));
            if (text.size() < 10) {
                EXPECT_LE(got.y + got.h, top + Scale(27 + 75, false, true));
            }
            box.Close();
        }
    }
}

// However long the NPC's words, they stand inside the frame and above the answer buttons the mode shows: the
// frame grows for a long text rather than letting it run over the buttons or the bottom edge.
TEST_F(NpcTextBoxesTest, TheNpcMessageBoxesWordsStayInsideTheFrameAndAboveItsButtons) {
    quiz.Create();
    CNpcMsgBox& box = quiz.m_MsgBox;
    std::string speech;
    for (int i = 0; i < 30; ++i) speech += "Bring me the herbs. ";
    const struct {
        const char* what;
        std::string text;
        int32_t mode;
    } cases[] = {
        {"a short question", "Will you help me?", 2}, {"a long question", speech, 2},
        {"a long notice with OK", speech, 1},         {"a long notice with the second button", speech, 3},
        {"a long notice alone", speech, 0},
    };
    for (const auto& [w, h] : {std::pair{1360, 768}, {1600, 1000}}) {
        Screen(w, h);
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << " on " << w << " x " << h);
            box.SetMessage(c.text, c.mode);
            const RectF& text = box.m_Text.m_Rect;
            const CMsgBox& frame = box.m_Frame;
            EXPECT_GE(text.top, static_cast<float>(frame.m_Frame[0].m_nY + frame.m_Frame[0].m_nH));
            EXPECT_LE(text.bottom, static_cast<float>(frame.m_Frame[2].m_nY)) << "over the bottom edge";
            for (size_t i = 0; i < 2; ++i) {
                const bool shown = c.mode == 2 || (c.mode == 1 && i == 0) || (c.mode == 3 && i == 1);
                if (shown) {
                    EXPECT_LE(text.bottom, frame.m_Button[i].m_Rect.top) << "over button " << i;
                }
            }
            box.Close();
        }
    }
}

}  // namespace
}  // namespace npctextboxes
