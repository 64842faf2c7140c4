#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "client/windows/character/main_tool_bar.h"
#include "platform/win_messages.h"
#include "window_manager_fixture.h"

namespace guitest {
namespace {

using Calls_ = std::vector<std::string>;

// Adds a one-frame driver and a log filter to the manager fixture. Both work on the fixture's own
// main and keys, so state carries over from one Frame to the next; the table tests build a new
// main game for each row instead.
class HotKeyTest : public ManagerTest {
protected:
    /// The keys arrive as key-down messages of the last frame, then one pass of the hot keys runs.
    void Frame(const std::vector<int32_t>& messages) {
        for (int32_t key : messages) keys.OnKeyDown(key);
        // Has to come between the messages and the pass: it makes the keys just received those of
        // the last frame. It also runs for an empty list, which lets held or waiting keys be
        // served.
        keys.NextFrame();
        main.Keyboard().Process();
    }
    /// The calls that open or close windows or act, without the draw and hover noise.
    Calls_ Actions() {
        // Drops each log line containing " draw" and keeps the rest in order, so tests can compare
        // whole sequences.
        Calls_ out;
        for (const std::string& c : main.Log())
            if (c.find(" draw") == std::string::npos) out.push_back(c);
        return out;
    }
};

enum class Focus { None, Chat, TextField, EditBox };

TEST_F(HotKeyTest, KeysOpenWindowsOrActAsTheTableSays) {
    // One row: the keys of a single frame, the input that has the keyboard, a setup step on the
    // new main game, and the exact calls expected. An empty list means that the keys must cause no
    // logged call.
    struct Case {
        const char* name;
        std::vector<int32_t> keys;
        Focus focus;
        std::function<void(StandInMainGame&)> setup;
        Calls_ calls;
    };
    auto none = [](StandInMainGame&) {};
    // Raises the shown flag directly instead of opening the window, so a barter or an open
    // relation window is simulated without the manager's own opening steps.
    auto barter = [](StandInMainGame& m) { m.StandIn(6)->m_bShow = true; };
    auto relation = [](StandInMainGame& m) { m.StandIn(10)->m_bShow = true; };
    // Windows virtual-key codes of digits and capital letters equal their character codes, so '1'
    // and 'B' serve as keys. The rows often come in pairs, one where the key acts and one where a
    // single changed state refuses or redirects it.
    const Case cases[] = {
        {"1 character window", {'1'}, Focus::None, none, {"5 open"}},
        {"1 during a barter is dropped", {'1'}, Focus::None, barter, {}},
        {"2 skill book also during a barter", {'2'}, Focus::None, barter, {"11 open"}},
        {"3 inventory", {'3'}, Focus::None, none, {"8 open"}},
        {"4 party", {'4'}, Focus::None, none, {"24 open"}},
        {"4 outside a party",
         {'4'},
         Focus::None,
         [](StandInMainGame& m) { m.Services().m_bInParty = false; },
         {"notice 649 35"}},
        {"5 quest window during a barter", {'5'}, Focus::None, barter, {"39 open"}},
        {"6 minimap", {'6'}, Focus::None, none, {"9 open"}},
        {"7 chat box", {'7'}, Focus::None, none, {"23 open"}},
        {"8 options", {'8'}, Focus::None, none, {"1 open"}},
        {"9 guild", {'9'}, Focus::None, none, {"3 open"}},
        {"9 without a guild",
         {'9'},
         Focus::None,
         [](StandInMainGame& m) { m.Services().m_bHasGuild = false; },
         {"notice 804 35"}},
        {"0 menu closes the windows and opens the exit window",
         {'0'},
         Focus::None,
         [](StandInMainGame& m) { m.StandIn(5)->m_bShow = true; },
         {"close for menu", "5 close", "17 open"}},
        {"0 during a duel",
         {'0'},
         Focus::None,
         [](StandInMainGame& m) { m.Services().m_nPkState = 1; },
         {"notice 630 35"}},
        {"0 refused by the item windows",
         {'0'},
         Focus::None,
         [](StandInMainGame& m) { m.Services().m_bCloseForMenu = false; },
         {"close for menu"}},
        {"B friend list", {'B'}, Focus::None, none, {"2 open"}},
        {"B whispers while the relation window is open", {'B'}, Focus::None, relation, {"relation B"}},
        {"N trade request to the relation window's avatar", {'N'}, Focus::None, relation, {"relation N"}},
        {"N alone does nothing", {'N'}, Focus::None, none, {}},
        {"Tab skill pop-up list", {VK_TAB}, Focus::None, none, {"12 open"}},
        {"F11 help", {VK_F1 + 10}, Focus::None, none, {"16 open"}},
        {"A with that weapon in hand",
         {'A'},
         Focus::None,
         none,
         {"sound error.wav", "system You already have Sword equipped. 255,0,255"}},
        {"S changes the weapon", {'S'}, Focus::None, none, {"concept 15000"}},
        {"F not for template 1", {'F'}, Focus::None, none, {}},
        {"F for template 3",
         {'F'},
         Focus::None,
         [](StandInMainGame& m) { m.Services().m_nTemplate = 3; },
         {"concept 15000"}},
        {"/ starts a chat command", {VK_OEM_2}, Focus::None, none, {"chat start /"}},
        {"M own stand", {'M'}, Focus::None, none, {"25 open"}},
        {"M below level 5",
         {'M'},
         Focus::None,
         [](StandInMainGame& m) { m.Services().m_nLevel = 4; },
         {"error show 359 box 0"}},
        {"M during a barter", {'M'}, Focus::None, barter, {}},
        {"C walks", {'C'}, Focus::None, none, {"run button walk_bt.shd", "move state 2001"}},
        {"C without SP", {'C'}, Focus::None, [](StandInMainGame& m) { m.Services().m_nSP = 0; }, {}},
        {"V below level 5",
         {'V'},
         Focus::None,
         [](StandInMainGame& m) { m.Services().m_nLevel = 4; },
         {"error show 219 box 0"}},
        // The stand's sign follows its goods before the avatar sits or stands.
        {"V sits down at a stand",
         {'V'},
         Focus::None,
         none,
         {"CPrivateStore::UpdateShopState", "concept 12000"}},
        {"V outside the market of world 200",
         {'V'},
         Focus::None,
         [](StandInMainGame& m) { m.Services().m_nWorldID = 200; },
         {"CPrivateStore::UpdateShopState", "error show 82 box 0"}},
        {"V stands up from a stand",
         {'V'},
         Focus::None,
         [](StandInMainGame& m) { m.Services().m_nAction = 113001; },
         {"CPrivateStore::UpdateShopState", "concept 14000", "close stores"}},
        {"P sends the ki", {'P'}, Focus::None, none, {"ki apply"}},
        {"Left Shift blocks the letters", {VK_LSHIFT, 'B'}, Focus::None, none, {}},
        {"Alt toggles the item names", {VK_MENU}, Focus::None, none, {}},
        {"Esc with only minimap and chat box closes nothing",
         {VK_ESCAPE},
         Focus::None,
         [](StandInMainGame& m) {
             // Both windows are open, yet Esc must pass over them: neither 9 nor 23 may log a
             // close.
             m.OpenWindow(9);
             m.OpenWindow(23);
             m.Log().clear();
         },
         {}},
        {"Esc closes the front window",
         {VK_ESCAPE},
         Focus::None,
         [](StandInMainGame& m) {
             // Window 23 is opened last, but Esc skips it and closes 11, the one opened before it.
             // Window 5 stays open, as one press closes one window.
             m.OpenWindow(5);
             m.OpenWindow(11);
             m.OpenWindow(23);
             m.Log().clear();
         },
         {"11 close"}},
        {"Esc on a window without a close entry",
         {VK_ESCAPE},
         Focus::None,
         [](StandInMainGame& m) {
             // Window 37 is opened last and has no close entry. Esc must not fall through to
             // window 5 behind it, so no call is expected.
             m.OpenWindow(5);
             m.OpenWindow(37);
             m.Log().clear();
         },
         {}},
        {"Esc ends repair mode first",
         {VK_ESCAPE},
         Focus::None,
         [](StandInMainGame& m) {
             // Ending repair mode uses up the key press, so window 5 gets no close. That the mode
             // has really ended is checked after the pass, in the loop below.
             m.OpenWindow(5);
             m.RepairTool().SetRepairMode(true);
             m.Log().clear();
         },
         {}},
        {"Esc gives a held item back",
         {VK_ESCAPE},
         Focus::None,
         [](StandInMainGame& m) { m.Item().HoldItem(9, 0, 1000001, nullptr, nullptr); },
         {"cancel held"}},
        {"Esc closes the error box",
         {VK_ESCAPE},
         Focus::None,
         [](StandInMainGame& m) { static_cast<CStandInErrorBox&>(m.ErrorBox()).m_bShow = true; },
         {"error close"}},
        // The chat line has the keyboard: letters and digits are text; function keys, Alt and Esc act.
        {"chat: 1 is text", {'1'}, Focus::Chat, none, {}},
        {"chat: B is text", {'B'}, Focus::Chat, none, {}},
        {"chat: F11 still opens help", {VK_F1 + 10}, Focus::Chat, none, {"16 open"}},
        {"chat: Esc ends the chat input", {VK_ESCAPE}, Focus::Chat, none, {"chat end"}},
        {"text field: M is text", {'M'}, Focus::TextField, none, {}},
        {"text field: / is text", {VK_OEM_2}, Focus::TextField, none, {}},
        {"edit box: digits are text", {'3'}, Focus::EditBox, none, {}},
        {"edit box: letters still act", {'B'}, Focus::EditBox, none, {"2 open"}},
    };
    for (const Case& c : cases) {
        // A new main game and key state for each row, so windows, held items or flags from one row
        // can't change the next.
        StandInMainGame m{StandInsOnly()};
        CKeyState k;
        m.SetKeyState(&k);
        CStandInServices& s = m.Services();
        // At most one of the three flags is true; for Focus::None they are all false.
        s.m_bChatInput = c.focus == Focus::Chat;
        s.m_bTextInput = c.focus == Focus::TextField;
        s.m_bEditInput = c.focus == Focus::EditBox;
        c.setup(m);
        // Clears what the setup itself logged, such as opened windows, so that the comparison
        // starts at the key press.
        m.Log().clear();
        // All keys of a row go into the same frame; the Left Shift row depends on this, because
        // Shift must be down when B is looked at.
        for (int32_t key : c.keys) k.OnKeyDown(key);
        k.NextFrame();
        m.Keyboard().Process();
        // Holds in each row, but matters for the one that turned repair mode on: its call list is
        // empty, so this check shows that Esc did something.
        EXPECT_FALSE(m.RepairTool().IsRepairing()) << c.name;
        // Requests raised this frame (store, run, potions) are served in the same pass.
        Calls_ calls;
        for (const std::string& call : m.Log())
            if (call.find(" draw") == std::string::npos) calls.push_back(call);
        // Compares the whole list, so an extra call or a different order fails just as a missing
        // call does.
        EXPECT_EQ(calls, c.calls) << c.name;
    }
}

TEST_F(HotKeyTest, TheToolBarsSlotsAndButtonsActAsTheirKeysInTheNextPass) {
    // One tool bar button and the calls its click must lead to. The flag small tells whether the
    // index belongs to the small buttons or to the window buttons.
    struct Case {
        const char* name;
        bool small;
        int32_t button;
        Calls_ calls;
    };
    const Case cases[] = {
        {"HP potion slot (Z)", true, CMainToolBar::kHPSlot, {"hp potion"}},
        {"MP potion slot (X)", true, CMainToolBar::kMPSlot, {"mp potion"}},
        {"weapon slot", true, CMainToolBar::kWeaponSlot, {"13 open"}},
        {"skill slot (Tab)", true, CMainToolBar::kSkillSlot, {"12 open"}},
        {"run / walk (C)", false, CMainToolBar::kRunButton, {"move state 2001"}},
        {"vend (M)", false, CMainToolBar::kStoreButton, {"25 open"}},
    };
    host.SetScreen(1360, 768);
    for (const Case& c : cases) {
        StandInMainGame m{StandInsOnly()};
        CKeyState k;
        m.SetKeyState(&k);
        CMainToolBar bar{m};
        // The main game now has a real bar. The run row therefore expects just the move state,
        // without the "run button" line that the C key gives in the table above.
        m.SetToolBar(&bar);
        bar.Create();
        const CLogInButton& b = c.small ? bar.SmallButton(c.button) : bar.WindowButton(c.button);
        // The click goes to the middle of the button, taken from its current place, so the test
        // doesn't depend on fixed bar coordinates.
        const GUIPoint pos = b.GetRectPos(), size = b.GetRectSize();
        m.Log().clear();
        ASSERT_TRUE(bar.LButtonUp(pos.x + size.x / 2, pos.y + size.y / 2)) << c.name;
        EXPECT_TRUE(m.Log().empty()) << c.name << ": the bar only raises the flag";
        // No key was pressed; the flag raised by the click is all this pass has to act on.
        k.NextFrame();
        m.Keyboard().Process();
        Calls_ calls;
        for (const std::string& call : m.Log())
            if (call.find(" draw") == std::string::npos) calls.push_back(call);
        EXPECT_EQ(calls, c.calls) << c.name;
        // The bar itself shows the mode the run button switched to.
        if (!c.small && c.button == CMainToolBar::kRunButton) {
            EXPECT_EQ(bar.RunButtonImage(), "walk_bt.shd");
        }
    }
}

TEST_F(HotKeyTest, MenuKeyClosesEveryListedWindowThroughItsOwnClose) {
    // The windows to open, whether repair mode is on, the close calls in their expected order, and
    // the ids that must still be shown afterwards.
    struct Case {
        const char* name;
        std::vector<int32_t> open;
        bool repairing;
        Calls_ calls;
        std::vector<int32_t> left;
    };
    // The menu key runs this before it opens the exit window (the key itself is dropped during a barter).
    const Case cases[] = {
        {"every window of the list, the name-change window included",
         {41, 39, 38, 2, 4, 3, 28, 16, 27, 36, 30, 22, 15, 18, 8, 7, 10, 6, 11, 5, 14, 1, 9, 23, 24},
         true,
         {"1 close",  "14 close", "5 close",  "11 close", "6 close",  "10 close", "8 close",
          "18 close", "15 close", "22 close", "30 close", "36 close", "27 close", "16 close",
          "28 close", "3 close",  "4 close",  "2 close",  "38 close", "39 close", "41 close"},
         {9, 23, 24}},
        {"only the name-change window", {41}, false, {"41 close"}, {}},
        {"windows off the list stay open", {9, 23, 29, 37}, false, {}, {9, 23, 29, 37}},
    };
    for (const Case& c : cases) {
        StandInMainGame m{ManagerTest::StandInsOnly()};
        // The question box (7) is the manager's own; the others are stand-ins.
        for (int32_t id : c.open)
            if (id == 7)
                m.QuestDlgBox().OpenDlg("q", 1, 5);
            else
                m.OpenWindow(id);
        if (c.repairing) m.RepairTool().SetRepairMode(true);
        m.Log().clear();
        m.Keyboard().CloseAllWindows();
        // The log is compared unfiltered here, so a draw line would fail the test too.
        EXPECT_EQ(m.Log(), c.calls) << c.name;
        EXPECT_FALSE(m.RepairTool().IsRepairing()) << c.name;
        EXPECT_FALSE(m.QuestDlgBox().IsShow()) << c.name;
        std::vector<int32_t> left;
        // Goes through all ids, not just the opened ones, so a window that was opened by mistake
        // would show up as well.
        for (int32_t id = 1; id <= kMaxWindowID; ++id)
            if (m.IsShown(id)) left.push_back(id);
        std::vector<int32_t> expected = c.left;
        // The sweep above collects ids in rising order, so the expected list is put in the same
        // order before the comparison.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(left, expected) << c.name;
    }
}

TEST_F(HotKeyTest, DigitsAreServedOnePerFrameAndHeldKeysActEveryFrame) {
    // Both digits arrive in one frame, but just window 8 opens. The 5 isn't lost: the next, empty
    // frame serves it and opens window 39.
    Frame({'3', '5'});
    EXPECT_TRUE(main.IsShown(8));
    EXPECT_FALSE(main.IsShown(39));
    Frame({});
    EXPECT_TRUE(main.IsShown(39));

    // Ten frames of U held move ten points to attack; nothing is sent until P.
    main.Log().clear();
    // SetDown marks the key as held until it is cleared, so each of the ten frames acts without a
    // new key-down message.
    keys.SetDown('U', true);
    for (int i = 0; i < 10; ++i) Frame({});
    keys.SetDown('U', false);
    EXPECT_EQ(Actions(), Calls_(10, "ki attack"));

    // The camera turn wraps to 0 at 360; the distance stays within 680 to 1400.
    CStandInServices& s = main.Services();
    // One frame of Left takes -359 to 0, so the angle never stays at a full turn.
    s.m_nCameraAngle = -359;
    keys.SetDown(VK_LEFT, true);
    Frame({});
    EXPECT_EQ(s.m_nCameraAngle, 0);
    keys.SetDown(VK_LEFT, false);
    // Starts 20 short of the upper limit, so one step reaches it; the second frame shows that the
    // value then stays at 1400.
    s.m_fCameraDistance = 1380.0f;
    keys.SetDown(VK_UP, true);
    Frame({});
    EXPECT_EQ(s.m_fCameraDistance, 1400.0f);
    Frame({});
    EXPECT_EQ(s.m_fCameraDistance, 1400.0f);
    keys.SetDown(VK_UP, false);
    // The same at the other end: from 700, one frame of Down stops at 680.
    s.m_fCameraDistance = 700.0f;
    keys.SetDown(VK_DOWN, true);
    Frame({});
    EXPECT_EQ(s.m_fCameraDistance, 680.0f);
    keys.SetDown(VK_DOWN, false);
    // Typing in the chat line, Up recalls the history and the camera stays.
    s.m_bChatInput = true;
    keys.SetDown(VK_UP, true);
    Frame({});
    keys.SetDown(VK_UP, false);
    s.m_bChatInput = false;
    EXPECT_EQ(s.m_fCameraDistance, 680.0f);

    // Ctrl with Q held picks the normal chat mode; Z released drinks an HP potion unless an item is held.
    main.Log().clear();
    s.m_bCtrl = true;
    // With Ctrl down, holding W gives the call "chat mode 1".
    keys.SetDown('W', true);
    Frame({});
    keys.SetDown('W', false);
    s.m_bCtrl = false;
    keys.SetReleased('Z');
    Frame({});
    // With an item held, releasing X must not drink, so no "mp potion" follows the "hp potion" in
    // the list below.
    main.Item().HoldItem(9, 0, 1000001, nullptr, nullptr);
    keys.SetReleased('X');
    Frame({});
    EXPECT_EQ(Actions(), (Calls_{"chat mode 1", "hp potion"}));

    // The disconnect notice stops every hot key.
    main.Item().ResetItem();
    main.QuestDlgBox().OpenDlg("lost", 1, CQuestDlgBox::kDisconnect);
    main.Log().clear();
    // F11 and B each open a window in the table above; under the notice neither may.
    Frame({VK_F1 + 10, 'B'});
    EXPECT_TRUE(Actions().empty());
}

}  // namespace
}  // namespace guitest
