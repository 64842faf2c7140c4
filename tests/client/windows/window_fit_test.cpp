// Where the character and community windows land on the screens the demo plays on: every window at its
// default place, with its buttons, lies inside the screen, wider than the base layout (1366 x 768, scaled)
// and smaller than it (1280 x 720, a desktop with a title bar; not scaled).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "client/gui/gui_host.h"
#include "client/windows/character/pk_interface.h"
#include "client/windows/character/pk_timer.h"
#include "client/windows/character/public_pk_interface.h"
#include "client/windows/character/skill_inventory.h"
#include "client/windows/community/friend_list.h"
#include "client/windows/community/party.h"
#include "tests/client/windows/community_fixture.h"

namespace communitytest {
namespace {

// One rectangle to check, in screen pixels; the text identifies it in a failure trace.
struct Box {
    std::string what;
    int left, top, width, height;
};

Box ButtonBox(const std::string& what, const CLogInButton& button) {
    const GUIPoint at = button.GetRectPos(), size = button.GetRectSize();
    return {what, at.x, at.y, size.x, size.y};
}

Box WindowBox(const std::string& what, const CGameWindowBase& window) {
    return {what, window.Origin().x, window.Origin().y, window.Size().x, window.Size().y};
}

class WindowFitTest : public CommunityTest {};

// The table stores functions rather than boxes, so each window is created and measured again after
// the screen size changes. Boxes computed once up front would all belong to a single screen.
TEST_F(WindowFitTest, EveryWindowAndItsButtonsLieInsideTheScreen) {
    struct Screen {
        int w, h;
    };
    // Each window laid out for the screen at its default place, shown as the player meets it.
    const std::vector<std::pair<std::string, std::function<std::vector<Box>()>>> windows = {
        {"party of six",
         [&] {
             CParty& party = *main.WindowOf<CParty>();
             party.Create();
             std::vector<CPartyMember> members;
             for (uint32_t id = 1; id <= 6; ++id) members.push_back(Member(id, "Member"));
             // This function runs once for each screen, so the six members from the earlier run
             // are cleared before the list is set again. The boxes are read last, once the window
             // has its full party.
             party.ClearParty();
             party.SetMemberList(members);
             return std::vector<Box>{WindowBox("window", party), ButtonBox("close", party.m_CloseButton),
                                     ButtonBox("leave", party.m_LeaveButton)};
         }},
        {"friend list",
         [&] {
             CFriendlist& list = *main.WindowOf<CFriendlist>();
             list.Create();
             return std::vector<Box>{WindowBox("window", list), ButtonBox("close", list.m_CloseButton),
                                     ButtonBox("previous page", list.m_PrevButton),
                                     ButtonBox("next page", list.m_NextButton)};
         }},
        {"skill book",
         [&] {
             SkillInventory& book = *main.WindowOf<SkillInventory>();
             book.Create();
             return std::vector<Box>{WindowBox("window", book)};
         }},
        {"duel window",
         [&] {
             CPkInterface& duel = *main.WindowOf<CPkInterface>();
             duel.Create();
             // The size comes from the base constants passed through the scale of the current
             // screen, so this must run after SetScreen. The timer below uses its constants
             // unscaled.
             return std::vector<Box>{
                 {"window", duel.X(), duel.Y(), ScaleX(CPkInterface::kWidth), ScaleY(CPkInterface::kHeight)},
                 ButtonBox("close", duel.CloseButton())};
         }},
        {"duel timer",
         [&] {
             CPk_Timer& timer = *main.WindowOf<CPk_Timer>();
             timer.Create();
             return std::vector<Box>{
                 {"hourglass", timer.X(), timer.Y(), CPk_Timer::kWidth, CPk_Timer::kHeight}};
         }},
        {"duel panel",
         [&] {
             CPublicPkInterface& panel = main.WindowOf<CPkInterface>()->Public();
             panel.Init();
             // Only the horizontal place comes from the panel; the top of 0 and the height of 22
             // are set here, so this entry is about the left and right edges.
             return std::vector<Box>{{"rows", panel.X(), 0, CPublicPkInterface::kWidth, 22}};
         }},
    };
    for (const Screen screen : {Screen{1366, 768}, Screen{1280, 720}}) {
        // Has to come before any open() call, because the windows take their places from the
        // screen size during that call.
        gui.SetScreen(screen.w, screen.h);
        for (const auto& [name, open] : windows) {
            for (const Box& box : open()) {
                SCOPED_TRACE(name + " " + box.what + " at " + std::to_string(screen.w) + " x " +
                             std::to_string(screen.h));
                // An empty box could pass all the edge checks below, so a window that never got a
                // size is caught here.
                EXPECT_GT(box.width, 0);
                EXPECT_GE(box.left, 0);
                EXPECT_GE(box.top, 0);
                // The sum is one past the last column, so touching the edge is allowed: on the
                // 1280 screen a box 100 wide may start at 1180 but not at 1181.
                EXPECT_LE(box.left + box.width, screen.w);
                EXPECT_LE(box.top + box.height, screen.h);
            }
        }
    }
}

}  // namespace
}  // namespace communitytest
