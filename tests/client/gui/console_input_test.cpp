#include <gtest/gtest.h>

#include <string>

#include "client/gui/console_input.h"
#include "tests/client/gui/gui_fixture.h"

namespace {

using guitest::GuiTest;

// "가" and "각" in CP949.
const std::string kGa = "\xB0\xA1";
const std::string kGak = "\xB0\xA2";

class ConsoleInput : public GuiTest {
protected:
    ConsoleInput() {
        input.InitIME(200);
        host.input = &input;
    }
    void Type(const std::string& bytes) {
        for (unsigned char c : bytes) input.OnEvent({ConsoleEvent::kChar, c, {}, false});
    }
    void Compose(const std::string& text) { input.OnEvent({ConsoleEvent::kComposition, 0, text, false}); }
    std::string Shown() { return input.GetInputText(); }

    CConsoleInput input;
};

TEST_F(ConsoleInput, CompositionShowsAfterTheLineUntilItIsCommitted) {
    Type("hi ");
    Compose("\xA4\xA1");  // a lone jamo while composing
    EXPECT_EQ(Shown(), "hi \xA4\xA1");
    Compose(kGa);  // a new composition replaces the one before
    EXPECT_EQ(Shown(), "hi " + kGa);
    Compose("");
    Type(kGa);  // committed
    EXPECT_EQ(Shown(), "hi " + kGa);
    EXPECT_EQ(std::string(input.GetLine()), "hi " + kGa);
    EXPECT_TRUE(input.IsChanged());
}

TEST_F(ConsoleInput, BackspaceRemovesWholeCharacters) {
    struct Case {
        std::string typed;
        std::string left;
    } cases[] = {
        {"a" + kGa, "a"},
        {kGa + kGak, kGa},
        {kGa + "b", kGa},
        {"ab", "a"},
        {"", ""},
        // A trail byte that looks like a lead byte: the walk from the start keeps the pair together.
        {"\xB0\xB0\xB0\xA1", "\xB0\xB0"},
    };
    for (const Case& c : cases) {
        input.ClearText();
        Type(c.typed);
        Type("\b");
        EXPECT_EQ(std::string(input.GetLine()), c.left);
        EXPECT_EQ(input.GetLength(), static_cast<int32_t>(c.left.size()));
    }
}

TEST_F(ConsoleInput, TheLimitDropsWhatDoesNotFitAndNeverHalfACharacter) {
    input.SetInputLimit(13, false);
    Type("abcdefghijklmn");
    EXPECT_EQ(std::string(input.GetLine()), "abcdefghijklm");
    input.SetInputLimit(13, false);
    Type("abcdefghijkl");  // 12 bytes: one free, no room for a double-byte character
    Type(kGa);
    EXPECT_EQ(input.GetLength(), 12);
    Type("z");
    EXPECT_EQ(std::string(input.GetLine()), "abcdefghijklz");
    input.SetInputLimit(13, false);
    Type("abcdefghijk" + kGa);
    EXPECT_EQ(input.GetLength(), 13);
}

TEST_F(ConsoleInput, LineAndCompositionTogetherStayWithinTheBuffer) {
    input.SetInputLimit(1000, false);
    EXPECT_EQ(input.GetMaxLength(), 255);
    Type(std::string(254, 'a'));
    Type(kGa);  // one byte free: refused whole
    Type("b");
    EXPECT_EQ(input.GetLength(), 255);
    Compose(std::string(300, '\xB0'));
    const std::string shown = Shown();
    EXPECT_EQ(shown.size(), 255u);
    EXPECT_EQ(shown, std::string(input.GetLine()));
    input.ClearText();
    Type(std::string(10, 'a'));
    Compose(std::string(400, 'c'));  // cut to the buffer's room
    EXPECT_EQ(std::string(input.GetComposition()).size(), 255u);
    EXPECT_EQ(Shown().size(), 255u);
    // A composition that would end in half a character loses the whole character.
    input.ClearText();
    Type("ab");
    std::string pairs;
    for (int i = 0; i < 127; ++i) pairs += kGa;
    Compose(pairs);
    EXPECT_EQ(Shown().size(), 254u);
    EXPECT_EQ(Shown().substr(252), kGa);
}

TEST_F(ConsoleInput, SetTextAndSetStringClampAndKeepCharactersWhole) {
    const std::string longText(300, 'x');
    input.SetText(longText.c_str(), 300);
    EXPECT_EQ(input.GetLength(), 255);
    input.SetText("short", 200);  // a length past the text reads only the text
    EXPECT_EQ(std::string(input.GetLine()), "short");
    input.SetString(std::string(254, 'x') + kGa);
    EXPECT_EQ(input.GetLength(), 254);
    input.SetText(nullptr, 5);
    EXPECT_EQ(input.GetLength(), 0);
}

TEST_F(ConsoleInput, FiltersFollowTheFieldAndTheGameState) {
    input.SetInputLimit(20, true);
    Type("12");
    EXPECT_EQ(std::string(input.GetLine()), "12");
    Type("x");
    EXPECT_EQ(std::string(input.GetLine()), "");
    Type("3" + kGa);
    EXPECT_EQ(std::string(input.GetLine()), "");

    input.SetInputLimit(20, false);
    host.m_State.appState = 3;  // avatar creation: letters, digits and Hangul only
    Type("Ab 1.-" + kGa);
    EXPECT_EQ(std::string(input.GetLine()), "Ab1" + kGa);
    host.m_State.appState = 6;
    input.ClearText();
    Type("a b~\x01\x7f");
    EXPECT_EQ(std::string(input.GetLine()), "a b~");
}

TEST_F(ConsoleInput, EnterHandsOnTheLineAndTabIsIgnored) {
    Type("hello\t");
    EXPECT_EQ(std::string(input.GetLine()), "hello");
    Type("\r");
    EXPECT_EQ(host.entered, (std::vector<std::string>{"hello"}));
    EXPECT_EQ(std::string(input.GetLastText()), "hello");
    EXPECT_EQ(Shown(), "");
    EXPECT_EQ(input.GetLength(), 0);

    // The interface hidden: Enter only shows it again.
    host.m_State.interfaceHidden = true;
    Type("x\r");
    EXPECT_FALSE(host.m_State.interfaceHidden);
    EXPECT_EQ(host.entered.size(), 1u);
    EXPECT_EQ(Shown(), "");
}

TEST_F(ConsoleInput, ResetRestoresTheKeysAndSetUpHappensOnce) {
    input.SetNumberOnly(true);
    input.m_cEnter = 'q';
    input.Reset();
    EXPECT_EQ(input.m_cEnter, 13);
    EXPECT_EQ(input.m_bDigitsOnly, 0);
    input.InitIME(5);  // already set up
    EXPECT_EQ(input.GetMaxLength(), 200);
}

TEST_F(ConsoleInput, WindowMessagesBecomeEvents) {
    input.OnMessage(WM_CHAR, 'a', 1);
    input.OnMessage(WM_CHAR, 0x100 | 'b', 1);  // only the low byte is the character
    input.OnMessage(WM_KEYDOWN, 'C', 1);
    EXPECT_EQ(std::string(input.GetLine()), "ab");
    input.OnMessage(WM_CHAR, 8, 1);
    EXPECT_EQ(std::string(input.GetLine()), "a");
    input.TakeMouse();
    EXPECT_EQ(host.m_State.mouseMessage, SEL_TEXTINPUT);
}

}  // namespace
