/*
 * Drives the mouse message record, the cursor picture and the help box directly, without a window
 * or GL, and compares their fields and results with tables of cases. The record is fed through
 * SetMessage and its button handlers, and a small host stub logs what it passes on to the world
 * and the chat. The cursor and help tests build on the shared GUI fixture, whose fake host
 * supplies the frame time, screen size and text measure. Host state has to be set before the call
 * under test, since the result depends on it at that moment.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/engine/texture.h"
#include "client/gui/help_msg.h"
#include "client/gui/mouse_cursor.h"
#include "client/gui/mouse_message.h"
#include "gui_fixture.h"
#include "platform/string_table.h"
#include "tests/support/recording_engine_host.h"

namespace guitest {
namespace {

// The table separates what one message touches from what it must leave alone. A release clears
// only its own button and keeps the pending click with its press position. A press takes each
// coordinate separately: (-1, 60) over an old (1, 2) leaves (1, 60). The clear flags act on kNone
// but are ignored by kDrag, where both clicks stay pending.
TEST(MouseMessageTest, EachTypeAppliesItsEffect) {
    struct Case {
        const char* name;
        int32_t type, x, y;
        bool clearLeft, clearRight;
        uint8_t lDown, rDown, lClick, rClick;
        int32_t lx, ly, rx, ry;
    };
    // Each case starts from both buttons down with both clicks pending at (1, 2) and (3, 4).
    const Case cases[] = {
        {"left up", CMessage::kLeftRelease, 9, 9, false, false, 0, 1, 1, 1, 1, 2, 3, 4},
        {"right up", CMessage::kRightRelease, 9, 9, false, false, 1, 0, 1, 1, 1, 2, 3, 4},
        {"left down", CMessage::kLeftPress, 50, 60, false, false, 1, 1, 1, 1, 50, 60, 3, 4},
        {"left down keeps a negative coordinate out", CMessage::kLeftPress, -1, 60, false, false, 1, 1, 1, 1,
         1, 60, 3, 4},
        {"right down", CMessage::kRightPress, 70, 80, false, false, 1, 1, 1, 1, 1, 2, 70, 80},
        {"move clearing the left click", CMessage::kNone, 9, 9, true, false, 1, 1, 0, 1, 1, 2, 3, 4},
        {"move clearing the right click", CMessage::kNone, 9, 9, false, true, 1, 1, 1, 0, 1, 2, 3, 4},
        {"drag is the type only", CMessage::kDrag, 9, 9, true, true, 1, 1, 1, 1, 1, 2, 3, 4},
    };
    // A new record for each case keeps one row's buttons and clicks out of the next; the two
    // presses before the tested message give every field a known value other than zero.
    for (const Case& c : cases) {
        CMessage m;
        m.SetMessage(CMessage::kLeftPress, 1, 2);
        m.SetMessage(CMessage::kRightPress, 3, 4);
        m.SetMessage(c.type, c.x, c.y, c.clearLeft, c.clearRight);
        EXPECT_EQ(m.m_nType, c.type) << c.name;
        EXPECT_EQ(m.m_bLDown, c.lDown) << c.name;
        // The held flag has no column of its own: in each of these cases it has to equal the down
        // flag.
        EXPECT_EQ(m.m_bLHeld, c.lDown) << c.name;
        EXPECT_EQ(m.m_bRDown, c.rDown) << c.name;
        EXPECT_EQ(m.IsLClick(), c.lClick != 0) << c.name;
        EXPECT_EQ(m.IsRClick(), c.rClick != 0) << c.name;
        EXPECT_EQ(m.m_LDownX, c.lx) << c.name;
        EXPECT_EQ(m.m_LDownY, c.ly) << c.name;
        EXPECT_EQ(m.m_RDownX, c.rx) << c.name;
        EXPECT_EQ(m.m_RDownY, c.ry) << c.name;
    }
    CMessage m;
    m.SetMessage(CMessage::kLeftPress, 5, 6);
    EXPECT_EQ(m.GetLClickX(), 5);
    // Once the left click is taken back its position reads as -1 on both axes, so a caller can't
    // use the stale (5, 6).
    m.SetLClick(false);
    EXPECT_EQ(m.GetLClickX(), -1);
    EXPECT_EQ(m.GetLClickY(), -1);
}

// Logs calls as text in the order they arrive, so a test compares both which calls were made and
// their sequence. AvatarState and the chat box answer are plain fields for the test to set.
class Host : public IMouseMessageHost {
public:
    int32_t AvatarState() override { return state; }
    void SetWorldPress(bool right) override { calls.push_back(right ? "world right" : "world left"); }
    bool IsMouseOverChatBox() override { return overChat; }
    void SetChatInputOff() override { calls.push_back("chat off"); }
    int32_t state = 0;
    bool overChat = false;
    std::vector<std::string> calls;
};

// States 0 and 2000 pass presses on to the world, while 5000 and 6000 hold them back. The click
// itself is recorded in all four, so the interface still sees a press that the world does not.
TEST(MouseMessageTest, PressesReachTheWorldAndTheChatFocusByState) {
    struct Case {
        int32_t avatarState;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {0, {"world left", "world right"}}, {6000, {}}, {5000, {}}, {2000, {"world left", "world right"}}};
    for (const Case& c : cases) {
        Host host;
        host.state = c.avatarState;
        CMessage m;
        m.SetHost(&host);
        m.OnLButtonDown(10, 20);
        m.OnRButtonDown(30, 40);
        EXPECT_EQ(host.calls, c.calls) << c.avatarState;
        EXPECT_TRUE(m.IsLClick());
        EXPECT_TRUE(m.IsRClick());
        EXPECT_EQ(m.m_RDownX, 30);
    }
    Host host;
    CMessage m;
    m.SetHost(&host);
    // State 2 leaves the chat input on although the mouse is not over the chat box; in state 6 the
    // input goes off only when the press is beside the box.
    m.CheckChatFocus(2);
    host.overChat = true;
    m.CheckChatFocus(6);
    EXPECT_TRUE(host.calls.empty()) << "server select and a press on the chat box keep its input";
    host.overChat = false;
    m.CheckChatFocus(6);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"chat off"}));
}

class CursorTest : public GuiTest {};

// Icon and frame are checked separately because every texture made here numbers its frames from
// 100: name 101 alone could belong to the base or the catch icon.
TEST_F(CursorTest, PicturesFramesAndTheFallBackToTheBaseCursor) {
    // Texture names without GL: the recording uploader's context owns them.
    testsupport::RecordingUploader uploader;
    auto make = [&uploader](int frames) {
        auto t = std::make_unique<CTexture>();
        t->m_Frames.resize(static_cast<size_t>(frames));
        for (int i = 0; i < frames; ++i)
            t->m_Frames[static_cast<size_t>(i)].m_Texture =
                uploader.Context().AdoptTexture(static_cast<uint32_t>(100 + i));
        t->m_nFrameCount = frames;
        return t;
    };
    // The attack icon has no frames on purpose, and the last two slots are null; both cases have
    // to give texture 0 instead of an index or a remainder by zero. The mouse receives raw
    // pointers, so these owners are declared before it and outlive it.
    auto base = make(3), catchIcon = make(4), attack = make(0);
    CMouse mouse;
    mouse.m_pIcons = {base.get(), catchIcon.get(), attack.get(), nullptr, nullptr};
    host.m_State.width = 0;  // nothing to draw into; the clocks still advance
    struct Case {
        int32_t type;
        float clock;
        int32_t icon, frame;
        uint32_t texID;
    };
    const Case cases[] = {
        {CMouse::kBase, 7.5f, 0, 0, 100},          // not animated
        {CMouse::kBaseAnimated, 7.5f, 0, 1, 101},  // trunc(7.5) mod 3
        {CMouse::kCatch, 5.9f, 1, 1, 101},         // trunc(5.9) mod 4
        {CMouse::kAttack, 3.0f, 2, 0, 0},          // no frames: nothing bound, no division
        {CMouse::kAttackAvatar, 3.0f, 3, 0, 0},    // not loaded
        {CMouse::kNone, 3.0f, -1, -1, 0},
    };
    for (const Case& c : cases) {
        mouse.SetCursorType(c.type);
        // The clock is set after the type, so the frame is worked out from the value in the table
        // whatever SetCursorType does to the clock.
        mouse.m_fAnimClock = c.clock;
        const CMouse::Picture p = mouse.CurrentPicture();
        EXPECT_EQ(p.icon, c.icon) << c.type;
        EXPECT_EQ(p.frame, c.frame) << c.type;
        EXPECT_EQ(p.texID, c.texID) << c.type;
    }

    // A type set once falls back to the base cursor after 0.5 s; the server list always shows the base.
    mouse.SetCursorType(CMouse::kCatch);
    // One Step sets the frame time that each following Draw uses. Two draws of 0.3 s add up to 0.6
    // s, yet the type still stands after the second; the change to the base cursor comes in the
    // third.
    Step(0.3f);
    mouse.Draw(0, 0);
    mouse.Draw(0, 0);
    EXPECT_EQ(mouse.GetCursorType(), CMouse::kCatch);
    mouse.Draw(0, 0);
    EXPECT_EQ(mouse.GetCursorType(), CMouse::kBase);
    mouse.SetCursorType(CMouse::kAttack);
    host.m_State.appState = 2;
    mouse.Draw(0, 0);
    EXPECT_EQ(mouse.GetCursorType(), CMouse::kBase);
}

}  // namespace
}  // namespace guitest

namespace guitest {
namespace {

class HelpMsgTest : public GuiTest {};

// Text up to 32 letters stays on one line, with the box as wide as the text and its padding; from
// 33 letters on it wraps into a box of fixed width.
TEST_F(HelpMsgTest, BoxSizesWrappingAndTheCentredNotice) {
    platform::InstallStringTable("10\tshort\n11\t" + std::string(71, 'w') + "\n12\t" + std::string(33, 'w') +
                                 "\n13\t" + std::string(32, 'w') + "\n");
    struct Case {
        int32_t id;
        int32_t w, h;
    };
    // The fake host measures 7 pixels a byte, 12 high, the X padding included in the box.
    const Case cases[] = {{10, 7 * 7, 12}, {11, 225, 2 * 17 + 17}, {12, 225, 17 + 17}, {13, 34 * 7, 12}};
    // "short" is 5 letters and 2 of padding, so 7 x 7 = 49 pixels. 32 letters give 34 x 7 = 238 on
    // one line, which is wider than the 225 of a wrapped box. 33 letters take two lines of 17
    // pixels and 71 letters take three, 51 in all.
    for (const Case& c : cases) {
        HelpMsg help;
        help.SetTextID(c.id, true);
        EXPECT_EQ(help.GetSize(), (std::array<int32_t, 2>{c.w, c.h})) << c.id;
        EXPECT_EQ(help.m_bNotice, 0);
    }
    // The screen comes first because the notice is centred on it: a 49 x 12 box on 1024 x 768
    // lands at (487, 378).
    host.SetScreen(1024, 768);
    HelpMsg notice;
    notice.SetNotice("hello", 4);
    EXPECT_EQ(notice.m_bNotice, 1);
    EXPECT_EQ(notice.m_nNoticeTime, 4);
    EXPECT_EQ(notice.m_nX, (1024 - 49) / 2);
    EXPECT_EQ(notice.m_nY, (768 - 12) / 2);
    // The hot rectangle is a position and a size, not two corners: 10 + 30 and 20 + 40 make x 10
    // to 39 and y 20 to 59 inside, with the right and bottom edges outside.
    notice.SetHotRect(10, 20, 30, 40);
    EXPECT_TRUE(notice.IsInHotRect(10, 20));
    EXPECT_TRUE(notice.IsInHotRect(39, 59));
    EXPECT_FALSE(notice.IsInHotRect(40, 59));
    EXPECT_FALSE(notice.IsInHotRect(39, 60));
    // Takes the test's texts out again so that they don't remain installed for the tests that
    // follow.
    platform::UninstallStringTable();
}

}  // namespace
}  // namespace guitest
