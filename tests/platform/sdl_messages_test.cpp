#include "platform/sdl_messages.h"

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

std::vector<Device> Devices() {
    return {
        {"Return", VK_RETURN, [](bool down) { platform::SynthesizeKey(VK_RETURN, down); }, WM_KEYDOWN,
         WM_KEYUP},
        {"left click", VK_LBUTTON, [](bool down) { platform::SynthesizeMouseButton(1, down, 40, 30); },
         WM_LBUTTONDOWN, WM_LBUTTONUP},
        {"right click", VK_RBUTTON, [](bool down) { platform::SynthesizeMouseButton(3, down, 40, 30); },
         WM_RBUTTONDOWN, WM_RBUTTONUP},
    };
}

TEST_F(QuickInput, APressIsReadByOneFrameWhateverTheFrameRate) {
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
    for (const Device& d : Devices()) {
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

TEST_F(QuickInput, AFlushForgetsALatchedPress) {
    for (const Device& d : Devices()) {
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
        milliseconds frame;
        int code;
        milliseconds atLeast, below;
    };
    const Case cases[] = {
        // The frame would take ten seconds: the deadline ends the process as the signal would have.
        {"a frame that runs long", milliseconds(10000), 128 + SIGTERM, milliseconds(250), milliseconds(1000)},
        // A program that ends in order before the deadline keeps its own exit.
        {"an orderly end first", milliseconds(100), 0, milliseconds(0), milliseconds(300)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [code, took] = QuitDuringAFrame(c.frame, milliseconds(300));
        EXPECT_EQ(code, c.code);
        EXPECT_GE(took, c.atLeast);
        EXPECT_LT(took, c.below);
    }
}

}  // namespace
