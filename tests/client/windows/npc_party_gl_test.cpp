#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "client/engine/draw_text.h"
#include "client/engine/gl_overlay.h"
#include "client/engine/texture.h"
#include "client/engine/texture_bank.h"
#include "client/windows/community/npc_interface.h"
#include "client/windows/community/npc_msg_box.h"
#include "client/windows/community/party.h"
#include "client/windows/community/quiz.h"
#include "client/world/game_data.h"
#include "client/world/npc_entity.h"
#include "client/world/npc_prop.h"
#include "netlib/world_records.h"
#include "tests/client/engine/texture_test_support.h"
#include "tests/client/windows/community_gl_fixture.h"
#include "tests/support/gl_readback.h"

namespace communitytest {
namespace {

using Colour = std::function<bool(const uint8_t*)>;

// The NPC service window and the party window drawn into a real GL context at the base size and read back.
class CommunityWindowsGL : public CommunityGLTest {
protected:
    std::vector<uint8_t> DrawAndRead(const std::function<void()>& draw) {
        glClearColor(0.0f, 0.0f, 0.0f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        GetOverlay2D().BeginOrtho2D(false);
        draw();
        GetOverlay2D().EndOrtho2D();
        return testsupport::ReadPixelsTopRowFirst(kW, kH);
    }
    /// Pixels of a colour in a rectangle of the picture.
    static int Count(const std::vector<uint8_t>& px, int left, int top, int width, int height,
                     const Colour& is) {
        int n = 0;
        for (int y = std::max(top, 0); y < std::min(top + height, kH); ++y)
            for (int x = std::max(left, 0); x < std::min(left + width, kW); ++x)
                n += is(&px[(static_cast<size_t>(y) * kW + static_cast<size_t>(x)) * 4]) ? 1 : 0;
        return n;
    }
    /// The brightest grey level in a rectangle. The small font's strokes stay below their colour (white
    /// reaches about 230, the labels' grey 155 about 140), so white and grey are told apart by ranges.
    static int Brightest(const std::vector<uint8_t>& px, int left, int top, int width, int height) {
        int most = 0;
        for (int y = std::max(top, 0); y < std::min(top + height, kH); ++y)
            for (int x = std::max(left, 0); x < std::min(left + width, kW); ++x) {
                const uint8_t* p = &px[(static_cast<size_t>(y) * kW + static_cast<size_t>(x)) * 4];
                most = std::max(most, static_cast<int>(std::min({p[0], p[1], p[2]})));
            }
        return most;
    }
    static bool Yellow(const uint8_t* p) { return p[0] > 150 && p[1] > 150 && p[2] * 2 < p[0]; }
    static bool Lit(const uint8_t* p) { return p[0] > 60 || p[1] > 60 || p[2] > 60; }
};

TEST_F(CommunityWindowsGL, TheNpcWindowNamesItsNpcAndLightsTheServiceUnderTheMouse) {
    constexpr int16_t kNpc = 1001;
    constexpr uint32_t kEntity = 3;
    auto t = std::make_unique<CNpcTemplate>();
    t->m_nNpcID = kNpc;
    t->m_strName = "Mirelle";
    t->m_bServices[0] = true;  // "Trade goods"
    t->m_bServices[2] = true;  // "Repair items"
    t->m_nEntityID = kEntity;
    ASSERT_TRUE(data.data.m_NPCProp.AddNpcTemplate(std::move(t)));
    auto* entity = new CNPCEntity();
    auto* record = new TNPC();
    record->SetID(kEntity);
    record->SetNpcTemplateID(kNpc);
    entity->SetTNPC(record);
    Client().GetClientSession()->AddNPCEntity(entity);

    CNpcInterface& npc = *main.WindowOf<CNpcInterface>();
    npc.Create();
    npc.Open(kNpc);
    ASSERT_TRUE(npc.IsShow());
    ASSERT_EQ(npc.Labels().size(), 3u);
    const auto rect = [&](size_t i) {
        const auto& r = npc.m_Buttons[i].m_Rect;
        return std::array<int, 4>{static_cast<int>(r.left), static_cast<int>(r.top),
                                  static_cast<int>(r.right - r.left), static_cast<int>(r.bottom - r.top)};
    };
    const auto brightest = [&](const std::vector<uint8_t>& px, size_t i) {
        const auto [x, y, w, h] = rect(i);
        return Brightest(px, x, y, w, h);
    };
    const auto lit = [&](const std::vector<uint8_t>& px, size_t i) {
        const auto [x, y, w, h] = rect(i);
        return Count(px, x, y, w, h, Lit);
    };
    // The mouse on the second service ("Repair items").
    const auto [mx, my, mw, mh] = rect(1);
    gui.m_State.mouseX = mx + mw / 2;
    gui.m_State.mouseY = my + mh / 2;
    const std::vector<uint8_t> px = DrawAndRead([&] { npc.OnDraw(); });
    ASSERT_TRUE(npc.IsShow()) << "the NPC stands beside the player";
    EXPECT_GE(brightest(px, 1), 200) << "the label under the mouse is white";
    for (size_t i : {size_t{0}, size_t{2}}) {
        EXPECT_GT(lit(px, i), 20) << "a label: " << i;
        EXPECT_GE(brightest(px, i), 110) << "the other labels are grey: " << i;
        EXPECT_LE(brightest(px, i), 170) << i;
    }
    EXPECT_EQ(lit(px, 3), 0) << "nothing below Cancel.";
    // The name in yellow above the picture, in the window's top quarter.
    const auto [bx, by, bw, bh] = rect(0);
    EXPECT_GT(Count(px, bx, by - 150, bw, 40, Yellow), 20) << "the NPC's name";
    npc.Close(false);
}

// What an NPC says is written in lines inside its windows: the talk line beside the picture, broken at the
// width of its box, and the message box's text in its text area, whatever their length.
TEST_F(CommunityWindowsGL, AnNpcsWordsStayInsideTheirWindows) {
    constexpr int16_t kNpc = 1002;
    constexpr uint32_t kEntity = 4;
    static const CNpcTemplate::Pair kLines[] = {
        {"Keep to the road after dark, traveller, and mind the wolves by the lake.", 3}};
    auto t = std::make_unique<CNpcTemplate>();
    t->m_nNpcID = kNpc;
    t->m_strName = "Bram";
    t->m_Pairs = kLines;
    t->m_nEntityID = kEntity;
    ASSERT_TRUE(data.data.m_NPCProp.AddNpcTemplate(std::move(t)));
    auto* entity = new CNPCEntity();
    auto* record = new TNPC();
    record->SetID(kEntity);
    record->SetNpcTemplateID(kNpc);
    entity->SetTNPC(record);
    Client().GetClientSession()->AddNPCEntity(entity);
    CNpcInterface& npc = *main.WindowOf<CNpcInterface>();
    npc.Create();
    npc.Open(kNpc);
    ASSERT_TRUE(npc.IsShow());
    const GUIPoint corner = npc.Origin();
    const std::vector<uint8_t> talk = DrawAndRead([&] { npc.OnDraw(); });
    // The talk box is 136 wide from 94 in the window; the window is 254 wide.
    EXPECT_GT(Count(talk, corner.x + 94, corner.y + 62, 136, 72, Lit), 50) << "no talk line";
    EXPECT_EQ(Count(talk, corner.x + 94 + 136 + 2, corner.y + 40, kW, 110, Lit), 0)
        << "the talk line runs out of its box";
    npc.Close(false);

    CNpcMsgBox box;
    box.Create();
    box.SetMessage("Right, the wolf. Take this for your wits, and come back when the moon is full.", 1);
    const std::vector<uint8_t> reply = DrawAndRead([&] { box.OnDraw(); });
    const auto& frame = box.m_Frame;
    EXPECT_GT(Count(reply, 0, 0, kW, kH, Lit), 50) << "no message";
    EXPECT_EQ(Count(reply, frame.m_nLeft + frame.m_nWidth + 2, 0, kW, kH, Lit), 0)
        << "the message runs out of its box";
}

// The NPC window and the quiz show the top-left 1016 x 1472 of their backs' sheets, four times their size:
// the sheets' lower part, where the buttons' looks are cut from, shows nowhere in the window.
TEST_F(CommunityWindowsGL, TheBacksShowTheirWindowsPartOfTheSheetNotTheButtonLooks) {
    constexpr int16_t kNpc = 1003;
    constexpr uint32_t kEntity = 5;
    auto t = std::make_unique<CNpcTemplate>();
    t->m_nNpcID = kNpc;
    t->m_strName = "Orlan";
    t->m_nEntityID = kEntity;
    ASSERT_TRUE(data.data.m_NPCProp.AddNpcTemplate(std::move(t)));
    auto* entity = new CNPCEntity();
    auto* record = new TNPC();
    record->SetID(kEntity);
    record->SetNpcTemplateID(kNpc);
    entity->SetTNPC(record);
    Client().GetClientSession()->AddNPCEntity(entity);
    CTextureBank bank;
    gui.gameBank = &bank;
    // A 4 x 4 picture of a 1024 x 2048 sheet: its lowest row (the sheet's last 512 rows) in the looks' red.
    std::vector<uint8_t> px;
    for (int i = 0; i < 16; ++i)
        px.insert(px.end(), i < 4 ? std::initializer_list<uint8_t>{230, 20, 20, 255}
                                  : std::initializer_list<uint8_t>{20, 20, 120, 255});
    for (const char* sheet : {"npc_back1.shd", "npc_back2.shd", "npc_talk_01.shd", "npc_talk_02.shd"}) {
        bank.m_Textures[sheet] = texturetest::MakeTexture4x4(px);
        bank.m_Textures[sheet]->m_nWidth = 1024;
        bank.m_Textures[sheet]->m_nHeight = 2048;
    }
    const auto red = [](const uint8_t* p) { return p[0] > 120 && p[2] < 80; };
    // Below the one button ("Cancel." in the service window, none in the quiz without a question), only
    // the backs cover the window.
    const auto check = [&](const char* what, const GUIPoint o, const std::function<void()>& draw) {
        const std::vector<uint8_t> drawn = DrawAndRead(draw);
        EXPECT_GT(Count(drawn, o.x, o.y + 200, 254, 168, Lit), 254 * 168 / 2) << what << ": no back drawn";
        EXPECT_EQ(Count(drawn, o.x, o.y + 200, 254, 168, red), 0)
            << what << ": the sheet's button looks show";
    };
    CNpcInterface& npc = *main.WindowOf<CNpcInterface>();
    npc.Create();
    npc.Open(kNpc);
    ASSERT_TRUE(npc.IsShow());
    check("the NPC window", npc.Origin(), [&] { npc.OnDraw(); });
    npc.Close(false);
    CQuiz& quiz = *main.WindowOf<CQuiz>();
    quiz.Create();
    quiz.SetActiveNpcID(kNpc);
    quiz.Open();
    check("the quiz", quiz.Origin(), [&] { quiz.OnDraw(); });
    quiz.Close(false);
    gui.gameBank = nullptr;
}

TEST_F(CommunityWindowsGL, APartyOfThreeDrawsThreeLinesAtTheRightEdge) {
    CParty& party = *main.WindowOf<CParty>();
    std::vector<CPartyMember> members{Member(15, "Bram"), Member(16, "Cade"), Member(17, "Dun")};
    party.SetMemberList(members);
    ASSERT_TRUE(party.IsShow());
    const std::vector<uint8_t> px = DrawAndRead([&] { party.OnDraw(); });
    // One member line 23 pixels high under the title strip each, the name from 48 pixels in; the leave
    // button follows the last.
    const int nameLeft = party.X() + 48;
    for (int line = 1; line <= 3; ++line)
        EXPECT_GT(Count(px, nameLeft, party.Y() + 23 * line, kW - nameLeft, 22, Lit), 20) << line;
    party.Close(false);
}

}  // namespace
}  // namespace communitytest
