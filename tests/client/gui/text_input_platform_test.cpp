/*
 * Drives a console input line with the messages the platform layer queues for text, compositions
 * and keys, and checks the line that results. A test synthesizes input, then Pump moves it from
 * the queue into the input line and returns what passed, so the message stream and the resulting
 * text can be judged together. The queue is shared by the process, which is why the fixture
 * flushes it before and after each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/gui/console_input.h"
#include "platform/sdl_messages.h"
#include "tests/client/gui/gui_fixture.h"

namespace {

using guitest::GuiTest;

// Typed text and input-method compositions arrive through the platform's message queue, as the window
// procedure hands them to the text-input line.
class PlatformTextInput : public GuiTest {
protected:
    PlatformTextInput() {
        platform::FlushMessages();
        input.InitIME(200);
    }
    ~PlatformTextInput() override { platform::FlushMessages(); }

    /// Everything queued, over as many frames' passes as it takes (Tab and Enter end a pass).
    std::vector<MSG> Pump() {
        std::vector<MSG> seen;
        MSG msg{};
        // A false PeekMessage may mean only that a pass ended, so an empty result cannot serve as
        // the stop condition; a fixed number of passes does.
        for (int pass = 0; pass < 8; ++pass) {
            while (platform::PeekMessage(msg)) {
                seen.push_back(msg);
                input.OnMessage(msg.message, msg.wParam, msg.lParam);
            }
        }
        return seen;
    }
    static std::vector<WPARAM> Chars(const std::vector<MSG>& seen) {
        std::vector<WPARAM> out;
        for (const MSG& m : seen)
            if (m.message == WM_CHAR) out.push_back(m.wParam);
        return out;
    }

    CConsoleInput input;
};

TEST_F(PlatformTextInput, CompositionThenCommitShowsTheCharacterOnce) {
    platform::SynthesizeTextInput("ab");
    Pump();
    platform::SynthesizeTextEditing("\xE3\x84\xB1");  // a lone jamo
    Pump();
    // The composing character already shows behind the committed text, converted from UTF-8 to its
    // two CP949 bytes A4 A1.
    EXPECT_EQ(std::string(input.GetInputText()), "ab\xA4\xA1");
    platform::SynthesizeTextEditing("\xEA\xB0\x80");  // U+AC00, CP949 B0 A1
    std::vector<MSG> seen = Pump();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back().message, WM_IME_COMPOSITION);
    EXPECT_EQ(platform::GetCompositionString(), "\xB0\xA1");
    EXPECT_TRUE(platform::IsCompositionActive());
    EXPECT_EQ(std::string(input.GetInputText()), "ab\xB0\xA1");

    platform::SynthesizeTextInput("\xEA\xB0\x80");
    seen = Pump();
    // A committed two-byte character arrives as two WM_CHAR messages, lead byte first.
    EXPECT_EQ(Chars(seen), (std::vector<WPARAM>{0xB0, 0xA1}));
    EXPECT_FALSE(platform::IsCompositionActive());
    EXPECT_EQ(std::string(input.GetInputText()), "ab\xB0\xA1");
}

TEST_F(PlatformTextInput, EditingKeysArriveAsTheirCharacters) {
    struct Case {
        int vk;
        // Zero marks a key that must yield no WM_CHAR.
        WPARAM ch;
    } cases[] = {{VK_BACK, 8}, {VK_RETURN, 13}, {VK_TAB, 9}, {VK_NUMPAD0 + 1, 0}};
    for (const Case& c : cases) {
        platform::SynthesizeKey(c.vk, true);
        platform::SynthesizeKey(c.vk, false);
        const std::vector<WPARAM> chars = Chars(Pump());
        if (c.ch)
            EXPECT_EQ(chars, (std::vector<WPARAM>{c.ch})) << c.vk;
        else
            EXPECT_TRUE(chars.empty()) << c.vk;
    }
    platform::SynthesizeTextInput("x\xEA\xB0\x80");
    Pump();
    platform::SynthesizeKey(VK_BACK, true);
    platform::SynthesizeKey(VK_BACK, false);
    Pump();
    // One Backspace takes both bytes of the character: x B0 A1 becomes x, not x B0.
    EXPECT_EQ(std::string(input.GetLine()), "x");
}

}  // namespace
