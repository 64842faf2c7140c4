#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <vector>

#include "client/base/key_state.h"
#include "client/gui/mouse_message.h"
#include "client/windows/gui_main_game.h"
#include "client/windows/window_list.h"
#include "platform/string_table.h"
#include "tests/client/gui/gui_fixture.h"
#include "tests/support/client/windows/stand_in_main_game.h"
#include "tests/support/neutral_hosts.h"

namespace guitest {

/// The built windows with the bag's and the split box's parts answered by their recording stand-ins: the
/// manager's routing of those parts is tested over windows whose rectangles and answers the test sets.
/// A window manager whose windows are all recording stand-ins, with its own mouse record, key-state
/// tables and the few string-table texts the manager formats.
class ManagerTest : public GuiTest {
public:
    /// The game windows without their makers: the manager puts a stand-in in each one's place.
    static std::vector<BuiltWindow> StandInsOnly() {
        std::vector<BuiltWindow> list;
        for (const BuiltWindow& window : BuiltWindowList()) list.push_back({.record = window.record});
        return list;
    }

    ManagerTest() {
        main.SetKeyState(&keys);
        platform::InstallStringTable(
            "82\tnot now\n219\tlevel 5 for that\n303\t%d skills hidden\n304\t%d items hidden\n318\tinventory "
            "hidden\n359\tlevel 5 store\n369\tchieftain\n392\tThe remaining durability on %s is now "
            "%s.\n427\tYou "
            "already have %s equipped.\n464\tAll tribes \n465\tRian\n466\tKanhoa\n691\tOn-du Sham \n");
    }
    ~ManagerTest() override { platform::UninstallStringTable(); }

    CStandInWindow& W(int32_t id) { return *main.StandIn(id); }
    /// Opens a stand-in on a rectangle; later opens lie in front.
    void Open(int32_t id, int32_t x, int32_t y, int32_t w, int32_t h) {
        W(id).SetRect(x, y, w, h);
        main.OpenWindow(id);
    }
    /// A left press and its release at the point: the click waits for the click pass.
    void Click(int32_t x, int32_t y) {
        record.OnLButtonDown(x, y);
        record.SetMessage(CMessage::kLeftRelease, x, y);
    }
    void RightClick(int32_t x, int32_t y) {
        record.SetMessage(CMessage::kRightPress, x, y);
        record.SetMessage(CMessage::kRightRelease, x, y);
    }
    /// The recorded calls that start with a prefix, in order.
    std::vector<std::string> Calls(const std::string& prefix = "") {
        std::vector<std::string> out;
        for (const std::string& c : main.Log())
            if (c.rfind(prefix, 0) == 0) out.push_back(c);
        return out;
    }
    bool Called(const std::string& call) {
        const auto& log = main.Log();
        return std::find(log.begin(), log.end(), call) != log.end();
    }
    void ClearLog() { main.Log().clear(); }
    std::vector<int32_t> Order() { return main.MenuProc().Order(); }

    CMessage record;
    CKeyState keys;
    /// The held item's tooltip looks its template up in the game data: none is found.
    testsupport::ScopedGameData data;
    StandInMainGame main{StandInsOnly()};

private:
    CScopedInstall<CMessage> m_recordScope{record};
};

}  // namespace guitest
