#include "platform/sdl_messages.h"
#include "tests/support/patience.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// A key or button goes down and up between frames as the steps say; each frame polls the state once, as
// the client's key table and screens do after the message loop has emptied the queue.
class QuickInput : public ::testing::Test {
protected:
    QuickInput() { platform::FlushMessages(); }
    ~QuickInput() override { platform::FlushMessages(); }

    /// Empties the queue (as the main loop does before each frame), then reads the state as the frame does.
    bool Frame(int vk, std::vector<uint32_t>* messages = nullptr) {
        MSG msg{};
        while (platform::PeekMessage(msg))
            if (messages) messages->push_back(msg.message);
        return (platform::GetAsyncKeyState(vk) & 0x8000) != 0;
    }
};

struct Device {
    const char* name;
    int vk;
    std::function<void(bool)> send;
    uint32_t downMessage, upMessage;
};

// Keys: every message of a frame's keys comes in that frame. (The mouse buttons' edges, and Tab and Enter,
// each have a frame of their own: below.)
std::vector<Device> Keys() {
    return {
        {"Space", VK_SPACE, [](bool down) { platform::SynthesizeKey(VK_SPACE, down); }, WM_KEYDOWN, WM_KEYUP},
        {"Shift", VK_SHIFT, [](bool down) { platform::SynthesizeKey(VK_LSHIFT, down); }, WM_KEYDOWN,
         WM_KEYUP},
    };
}

TEST_F(QuickInput, AKeyPressIsReadByOneFrameWhateverTheFrameRate) {
    struct Case {
        const char* name;
        // Per frame: the events that arrive before it (1 down, 0 up), and whether the frame reads it down.
        std::vector<std::vector<int>> events;
        std::vector<bool> reads;
    };
    const std::vector<Case> cases = {
        {"press and release within one frame", {{1, 0}, {}, {}}, {true, false, false}},
        {"two quick presses within one frame act once", {{1, 0, 1, 0}, {}}, {true, false}},
        {"held for three frames", {{1}, {}, {}, {0}, {}}, {true, true, true, false, false}},
        {"released in the next frame", {{1}, {0}, {}}, {true, false, false}},
        {"pressed again at once", {{1, 0}, {1, 0}, {}}, {true, true, false}},
        {"nothing", {{}, {}}, {false, false}},
    };
    for (const Device& d : Keys()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(d.name) + ": " + c.name);
            platform::FlushMessages();
            int presses = 0, expectedPresses = 0;
            bool before = false, expectedBefore = false;
            for (size_t f = 0; f < c.events.size(); ++f) {
                std::vector<uint32_t> messages;
                for (int e : c.events[f]) d.send(e == 1);
                const bool down = Frame(d.vk, &messages);
                EXPECT_EQ(down, c.reads[f]) << "frame " << f;
                // Every message still arrives, in order.
                size_t downs = 0, ups = 0;
                for (uint32_t m : messages) {
                    downs += m == d.downMessage ? 1 : 0;
                    ups += m == d.upMessage ? 1 : 0;
                }
                size_t sentDowns = 0;
                for (int e : c.events[f]) sentDowns += e == 1 ? 1 : 0;
                EXPECT_EQ(downs, sentDowns) << "frame " << f;
                EXPECT_EQ(ups, c.events[f].size() - sentDowns) << "frame " << f;
                presses += down && !before ? 1 : 0;
                expectedPresses += c.reads[f] && !expectedBefore ? 1 : 0;
                before = down;
                expectedBefore = c.reads[f];
            }
            EXPECT_EQ(presses, expectedPresses);
        }
    }
}

// Tab and Enter move the typing between boxes or end it: the press, its character and the release each end
// the frame's messages, so the text typed before and after the key reaches the frames apart from it, in
// order, whether a window reads the press or the release. The line end comes as the Return key, or as the
// Linefeed key that pasted text and typing tools send for a newline, for which SDL gives no key event. A
// fast typist's next keys go down before the key is let go: they come after its release all the same.
TEST_F(QuickInput, TabAndEnterTheirCharactersAndTheirReleasesEachEndTheFramesMessages) {
    const auto key = [](int vk, bool down) {
        platform::SynthesizeKey(vk, down);
        return true;
    };
    const auto text = [](const char* typed) {
        platform::SynthesizeTextInput(typed);
        return true;
    };
    const auto linefeed = [](bool down) { return platform::SynthesizeXKey(platform::kXKeyLinefeed, down); };
    struct Case {
        const char* name;
        std::function<bool()> type;
    };
    const Case cases[] = {
        {"each key let go at once",
         [&] {
             return text("ab") && key(VK_TAB, true) && key(VK_TAB, false) && text("cd") &&
                    key(VK_RETURN, true) && key(VK_RETURN, false) && text("e");
         }},
        {"the line ended with the Linefeed key",
         [&] {
             return text("ab") && key(VK_TAB, true) && key(VK_TAB, false) && text("cd") && linefeed(true) &&
                    linefeed(false) && text("e");
         }},
        {"the next letter typed while the key is held",
         [&] {
             return text("ab") && key(VK_TAB, true) && text("c") && key(VK_TAB, false) && text("d") &&
                    key(VK_RETURN, true) && text("e") && key(VK_RETURN, false);
         }},
        {"the next letters typed while the Linefeed key is held",
         [&] {
             return text("ab") && key(VK_TAB, true) && key(VK_TAB, false) && text("cd") && linefeed(true) &&
                    text("e") && linefeed(false);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::FlushMessages();
        ASSERT_TRUE(c.type()) << "no X display with the key";
        std::vector<std::string> frames;
        for (int f = 0; f < 8; ++f) {
            MSG msg{};
            std::string line;
            while (platform::PeekMessage(msg)) {
                if (msg.message == WM_CHAR)
                    line += msg.wParam >= 32 ? std::string(1, static_cast<char>(msg.wParam))
                                             : "#" + std::to_string(msg.wParam);
                if (msg.message == WM_KEYDOWN) line += "[down " + std::to_string(msg.wParam) + "]";
                if (msg.message == WM_KEYUP) line += "[up " + std::to_string(msg.wParam) + "]";
            }
            frames.push_back(line);
        }
        EXPECT_EQ(frames, (std::vector<std::string>{"ab[down 9]", "#9", "[up 9]", "cd[down 13]", "#13",
                                                    "[up 13]", "e", ""}));
    }
}

// A window that loses the focus while Tab or Enter is held never hears its release: what was typed after
// the press still comes, and what is typed later is not held back.
TEST_F(QuickInput, TextTypedBehindAHeldTabComesWhenTheFocusGoes) {
    for (int vk : {VK_TAB, VK_RETURN}) {
        SCOPED_TRACE(vk);
        platform::FlushMessages();
        platform::SynthesizeTextInput("ab");
        platform::SynthesizeKey(vk, true);
        platform::SynthesizeTextInput("c");
        platform::SynthesizeFocus(false);
        platform::SynthesizeFocus(true);
        platform::SynthesizeTextInput("d");
        std::string typed;
        for (int f = 0; f < 8; ++f) {
            MSG msg{};
            while (platform::PeekMessage(msg))
                if (msg.message == WM_CHAR && msg.wParam >= 32) typed += static_cast<char>(msg.wParam);
        }
        EXPECT_EQ(typed, "abcd");
    }
}

/// What a frame was handed and read, as one line: the messages in order ("move x,y", "press x,y", "release
/// x,y", "right press x,y", "double x,y", "shift down"; "+shift" on a button edge that carries Shift), then
/// after " | " what the frame reads held ("left", "right", "shift").
std::string RunFrame() {
    std::string line;
    MSG msg{};
    while (platform::PeekMessage(msg)) {
        const int x = GET_X_LPARAM(msg.lParam), y = GET_Y_LPARAM(msg.lParam);
        const std::string at = " " + std::to_string(x) + "," + std::to_string(y);
        std::string name;
        switch (msg.message) {
            case WM_MOUSEMOVE:
                name = "move" + at;
                break;
            case WM_LBUTTONDOWN:
                name = "press" + at;
                break;
            case WM_LBUTTONUP:
                name = "release" + at;
                break;
            case WM_LBUTTONDBLCLK:
                name = "double" + at;
                break;
            case WM_RBUTTONDOWN:
                name = "right press" + at;
                break;
            case WM_RBUTTONUP:
                name = "right release" + at;
                break;
            case WM_KEYDOWN:
            case WM_KEYUP:
                if (msg.wParam == VK_SHIFT) name = msg.message == WM_KEYDOWN ? "shift down" : "shift up";
                break;
            default:
                break;
        }
        if (name.empty()) continue;
        if (msg.message != WM_MOUSEMOVE && msg.message != WM_KEYDOWN && msg.message != WM_KEYUP &&
            (msg.wParam & MK_SHIFT))
            name += "+shift";
        line += (line.empty() ? "" : ", ") + name;
    }
    std::string held;
    for (const auto& [vk, word] : {std::pair{VK_LBUTTON, "left"}, {VK_RBUTTON, "right"}, {VK_SHIFT, "shift"}})
        if (platform::GetAsyncKeyState(vk) & 0x8000) held += std::string(held.empty() ? "" : " ") + word;
    if (held.empty()) return line;
    return (line.empty() ? "" : line + " ") + "| " + held;
}

// The mouse as a slow frame rate meets it: each press and release, with the pointer's place and the
// modifiers, is handed to a frame of its own, after one that saw the pointer where it went, so the frames
// see what quicker ones would have seen.
TEST_F(QuickInput, EveryButtonEdgeIsReadByAFrameOfItsOwnWhereItWasMade) {
    using Input = std::function<void()>;
    const auto move = [](int x, int y) -> Input { return [=] { platform::SynthesizeMouseMove(x, y); }; };
    const auto button = [](int b, bool down, int x, int y, int clicks = 1) -> Input {
        return [=] { platform::SynthesizeMouseButton(b, down, x, y, clicks); };
    };
    const auto shift = [](bool down) -> Input { return [=] { platform::SynthesizeKey(VK_LSHIFT, down); }; };
    struct Case {
        const char* name;
        // The input that arrives before each frame (frames past the list get none), and what each frame
        // was handed and read.
        std::vector<std::vector<Input>> input;
        std::vector<std::string> frames;
    };
    const Case cases[] = {
        {"a press and release within one frame make one click where the press was",
         {{move(40, 30), button(1, true, 40, 30), button(1, false, 40, 30)}},
         {"move 40,30", "press 40,30 | left", "release 40,30", ""}},
        {"two clicks within one frame make two",
         {{move(40, 30), button(1, true, 40, 30), button(1, false, 40, 30), button(1, true, 40, 30),
           button(1, false, 40, 30)}},
         {"move 40,30", "press 40,30 | left", "release 40,30", "press 40,30 | left", "release 40,30", ""}},
        {"a press away from the pointer is made where the button went down",
         {{move(5, 5), button(1, true, 40, 30), button(1, false, 40, 30)}},
         {"move 5,5, move 40,30", "press 40,30 | left", "release 40,30", ""}},
        {"a drag whose release comes between frames ends at the release position",
         {{move(40, 30), button(1, true, 40, 30)}, {move(60, 40), move(80, 50), button(1, false, 100, 60)}},
         {"move 40,30", "press 40,30 | left", "move 60,40, move 80,50, move 100,60 | left", "release 100,60",
          ""}},
        {"a drag made whole within one frame",
         {{move(40, 30), button(1, true, 40, 30), move(70, 30), button(1, false, 70, 30)}},
         {"move 40,30", "press 40,30 | left", "move 70,30 | left", "release 70,30", ""}},
        {"a drag held over frames",
         {{move(40, 30), button(1, true, 40, 30)}, {move(50, 30)}, {}, {button(1, false, 50, 30)}},
         {"move 40,30", "press 40,30 | left", "move 50,30 | left", "release 50,30", ""}},
        {"a Shift+click within one frame carries Shift with both edges",
         {{shift(true), move(40, 30), button(1, true, 40, 30), button(1, false, 40, 30), shift(false)}},
         {"shift down, move 40,30 | shift", "press 40,30+shift | left shift", "release 40,30+shift | shift",
          "shift up", ""}},
        {"a right click within one frame",
         {{move(40, 30), button(3, true, 40, 30), button(3, false, 40, 30), move(90, 90)}},
         {"move 40,30", "right press 40,30 | right", "right release 40,30", "move 90,90", ""}},
        {"a double click within one frame",
         {{move(40, 30), button(1, true, 40, 30), button(1, false, 40, 30), button(1, true, 40, 30, 2),
           button(1, false, 40, 30)}},
         {"move 40,30", "press 40,30 | left", "release 40,30", "double 40,30 | left", "release 40,30", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::FlushMessages();
        std::vector<std::string> seen;
        for (size_t f = 0; f < c.frames.size(); ++f) {
            if (f < c.input.size())
                for (const Input& in : c.input[f]) in();
            seen.push_back(RunFrame());
        }
        EXPECT_EQ(seen, c.frames);
    }
}

TEST_F(QuickInput, AFlushForgetsALatchedPress) {
    const Device left{"left click", VK_LBUTTON,
                      [](bool down) { platform::SynthesizeMouseButton(1, down, 40, 30); }, WM_LBUTTONDOWN,
                      WM_LBUTTONUP};
    std::vector<Device> devices = Keys();
    devices.push_back(left);
    for (const Device& d : devices) {
        SCOPED_TRACE(d.name);
        d.send(true);
        d.send(false);
        MSG msg{};
        while (platform::PeekMessage(msg)) {
        }
        platform::FlushMessages();
        EXPECT_FALSE(Frame(d.vk));
    }
}

// A child that installs the close signals, says it is ready and then spends `frame` in one frame before it
// would end on its own with code 0; the parent asks it to quit at once. Its exit code and how long it took.
std::pair<int, std::chrono::milliseconds> QuitDuringAFrame(std::chrono::milliseconds frame,
                                                           std::chrono::milliseconds deadline) {
    int ready[2];
    if (::pipe(ready) != 0) return {-1, {}};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(ready[0]);
        platform::InstallCloseSignals(deadline);
        [[maybe_unused]] const ssize_t n = ::write(ready[1], "r", 1);
        std::this_thread::sleep_for(frame);
        ::_exit(0);
    }
    ::close(ready[1]);
    char c = 0;
    [[maybe_unused]] const ssize_t n = ::read(ready[0], &c, 1);
    ::close(ready[0]);
    const auto start = std::chrono::steady_clock::now();
    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
    const auto took =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, took};
}

TEST(CloseSignals, AQuitIsAnsweredWithinASecondHoweverLongTheFrameTakes) {
    using std::chrono::milliseconds;
    struct Case {
        const char* name;
        milliseconds frame, deadline;
        int code;
        milliseconds atLeast;
    };
    // Each end comes long before the other could, however slowly a loaded machine runs the child.
    constexpr milliseconds kLong = 2 * testsupport::kPatience;
    const Case cases[] = {
        // The frame would take minutes: the deadline ends the process as the signal would have.
        {"a frame that runs long", kLong, milliseconds(300), 128 + SIGTERM, milliseconds(250)},
        // A program that ends in order before the deadline keeps its own exit.
        {"an orderly end first", milliseconds(100), kLong, 0, milliseconds(0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [code, took] = QuitDuringAFrame(c.frame, c.deadline);
        EXPECT_EQ(code, c.code);
        EXPECT_GE(took, c.atLeast);
        EXPECT_LT(took, testsupport::kPatience);
    }
}

}  // namespace
