#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/win_messages.h"

/// One input event of the text-input line, as the platform's window messages carry it: a typed byte
/// (Backspace 8, Enter 13 and Tab 9 included), a new IME composition string (CP949), or a change of the
/// IME's conversion mode.
struct ConsoleEvent {
    enum Kind : int32_t { kChar, kComposition, kConversionMode };
    Kind kind = kChar;
    uint8_t ch = 0;
    std::string composition;
    bool native = false;
};

/// The client's one place where typed text is collected: the line being typed with the IME composition
/// still being edited after it, the length limit and character filter of the window typing, Backspace
/// over double-byte characters, and Enter handing the line to the window waiting for it.
class CConsoleInput {
public:
    /// Room of each buffer, the terminating zero included.
    static constexpr size_t kBufferSize = 256;
    static constexpr int32_t kMaxInput = static_cast<int32_t>(kBufferSize) - 1;

    virtual ~CConsoleInput() = default;

    virtual void TakeMouse();
    /// The window procedure's messages: WM_CHAR, WM_IME_COMPOSITION (the platform's current composition
    /// string) and WM_IME_NOTIFY with IMN_SETCONVERSIONMODE; others are ignored.
    virtual void OnMessage(uint32_t message, WPARAM wParam, LPARAM lParam);

    /// Once, when the main window exists; the limit is clamped to 255.
    void InitIME(int32_t maxLength);
    void OnEvent(const ConsoleEvent& event);

    /// The line followed by the composition, cut to 255 bytes at a character boundary.
    const char* GetInputText();
    const char* GetLastText() const { return m_szLastLine.data(); }
    const char* GetLine() const { return m_szLine.data(); }
    const char* GetComposition() const { return m_szComposition.data(); }
    int32_t GetLength() const { return m_nLength; }
    /// Replace the line (composition cleared); at most 255 bytes, never half a character.
    void SetText(const char* text, int32_t length);
    void SetString(const std::string& text);
    /// Sets the limit (clamped to 0..255) and the filter, and empties the line and the composition.
    void SetInputLimit(int32_t maximum, bool digitsOnly);
    void SetNumberOnly(bool on) { m_bDigitsOnly = on ? 1 : 0; }
    void ClearText();
    void Reset();
    /// The place the IME shows its candidates; handed to the platform.
    void SetInputRect(int32_t x, int32_t y, int32_t w, int32_t h);
    int32_t GetTextWidth(const char* text);
    int32_t GetMaxLength() const { return m_nMaxLength; }
    bool IsChanged() const { return m_bChanged != 0; }
    void ClearChanged() { m_bChanged = 0; }

    int32_t m_nInputPos = 176;
    uint8_t m_bKeepLine = 0;
    uint8_t m_bNativeMode = 0;
    uint8_t m_bSetUp = 0;
    char m_cBackspace = 8;
    char m_cEnter = 13;
    char m_cTab = 9;
    uint8_t m_bDigitsOnly = 0;

private:
    void OnChar(uint8_t c);
    void Backspace();
    void OnEnter();
    void Append(const char* bytes, int32_t n);
    void SetLine(const char* text, size_t length);
    bool Accepts(uint8_t c) const;

    int32_t m_nLength = 0;
    std::array<char, kBufferSize> m_szLine{};
    std::array<char, kBufferSize> m_szComposition{};
    std::array<char, kBufferSize> m_szLastLine{};
    std::array<char, kBufferSize> m_szCombined{};
    uint8_t m_bCombinedValid = 0;
    uint8_t m_bChanged = 0;
    int32_t m_nMaxLength = kMaxInput;
    /// A lead byte waiting for its second byte: a double-byte character is taken whole or not at all.
    int32_t m_nPendingLead = -1;
};
