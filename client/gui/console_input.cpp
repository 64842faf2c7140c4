/*
 * Collects typed bytes and IME compositions into one zero-terminated CP949 line and passes it on
 * at Enter. OnMessage turns a window message into a ConsoleEvent, and OnEvent applies it: bytes go
 * through OnChar, which edits the line or calls OnEnter, while a composition replaces its own
 * buffer. GetInputText joins line and composition in a cached buffer, so a change to either has to
 * clear m_bCombinedValid.
 */
#include "client/gui/console_input.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "client/gui/gui_host.h"
#include "platform/cp949.h"
#include "platform/sdl_messages.h"

namespace {

// Copies at most the buffer's room minus the zero, never half a character, and terminates.
size_t CopyWhole(std::array<char, CConsoleInput::kBufferSize>& to, std::string_view from) {
    const size_t n = platform::cp949::FitLength(from, CConsoleInput::kBufferSize - 1);
    std::memcpy(to.data(), from.data(), n);
    std::fill(to.begin() + static_cast<std::ptrdiff_t>(n), to.end(), '\0');
    return n;
}

}  // namespace

void CConsoleInput::TakeMouse() {
    GetGUIHost().SetMouseMessage(SEL_TEXTINPUT);
}

void CConsoleInput::InitIME(int32_t maxLength) {
    // Later calls change nothing; from then on the limit moves only through SetInputLimit.
    if (m_bSetUp) return;
    m_nMaxLength = std::clamp(maxLength, 0, kMaxInput);
    m_bSetUp = 1;
}

void CConsoleInput::OnMessage(uint32_t message, WPARAM wParam, LPARAM lParam) {
    ConsoleEvent event;
    if (message == WM_CHAR) {
        event.kind = ConsoleEvent::kChar;
        event.ch = static_cast<uint8_t>(wParam & 0xFF);
    } else if (message == WM_IME_COMPOSITION) {
        if (!(static_cast<uint32_t>(lParam) & GCS_COMPSTR)) return;
        event.kind = ConsoleEvent::kComposition;
        event.composition = platform::GetCompositionString();
    } else if (message == WM_IME_NOTIFY && wParam == IMN_SETCONVERSIONMODE) {
        event.kind = ConsoleEvent::kConversionMode;
        event.native = platform::IsCompositionActive();
    } else {
        return;
    }
    OnEvent(event);
}

void CConsoleInput::OnEvent(const ConsoleEvent& event) {
    switch (event.kind) {
        case ConsoleEvent::kChar:
            m_bCombinedValid = 0;
            OnChar(event.ch);
            m_bChanged = 1;
            break;
        case ConsoleEvent::kComposition:
            // A new composition replaces the one before it.
            CopyWhole(m_szComposition, event.composition);
            m_bCombinedValid = 0;
            m_bChanged = 1;
            break;
        case ConsoleEvent::kConversionMode:
            m_bNativeMode = event.native ? 1 : 0;
            break;
    }
}

bool CConsoleInput::Accepts(uint8_t c) const {
    if (c >= 0x80) return true;
    const int32_t state = GetGUIHost().State().appState;
    if (state == 3) return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    return c >= 0x20 && c <= 0x7E;
}

// The caller checks the room first: m_nLength + n may not exceed 255, or the closing zero would
// land past the buffer.
void CConsoleInput::Append(const char* bytes, int32_t n) {
    std::memcpy(m_szLine.data() + m_nLength, bytes, static_cast<size_t>(n));
    m_nLength += n;
    m_szLine[static_cast<size_t>(m_nLength)] = '\0';
}

void CConsoleInput::OnChar(uint8_t c) {
    const char ch = static_cast<char>(c);
    if (ch == m_cBackspace || ch == m_cEnter || ch == m_cTab) {
        // A lead byte without its second byte is no character: it is dropped.
        m_nPendingLead = -1;
        if (ch == m_cBackspace)
            Backspace();
        else if (ch == m_cEnter)
            OnEnter();
        return;
    }
    // Tested before the ASCII rules because the second byte of a CP949 character can have the
    // value of a letter, such as 0x41; here it belongs to the pair.
    if (m_nPendingLead >= 0) {
        const char pair[2] = {static_cast<char>(m_nPendingLead), ch};
        m_nPendingLead = -1;
        if (m_bDigitsOnly) {
            ClearText();
            return;
        }
        // Both bytes must fit: with a limit of 10 a pair is added at length 8 and dropped whole at
        // 9.
        if (m_nLength < m_nMaxLength - 1) Append(pair, 2);
        return;
    }
    if (c >= 0x80) {
        m_nPendingLead = c;
        return;
    }
    if (m_nLength >= m_nMaxLength) return;
    if (m_bDigitsOnly) {
        if (c >= '0' && c <= '9')
            Append(&ch, 1);
        else
            ClearText();
        return;
    }
    if (Accepts(c)) Append(&ch, 1);
}

void CConsoleInput::Backspace() {
    if (m_nLength <= 0) return;
    const std::string_view line(m_szLine.data(), static_cast<size_t>(m_nLength));
    // Finds the start of the last whole character: after one ASCII letter and one double-byte
    // character the length goes from 3 to 1.
    const size_t last = platform::cp949::PrevChar(line, line.size());
    std::fill(m_szLine.begin() + static_cast<std::ptrdiff_t>(last), m_szLine.end(), '\0');
    m_nLength = static_cast<int32_t>(last);
}

void CConsoleInput::OnEnter() {
    m_szLastLine = m_szLine;
    m_nLength = 0;
    m_bCombinedValid = 0;
    // A separate copy, so the text handed to the host survives a ClearText call made during the
    // routing.
    const std::string line(m_szLastLine.data());
    CGUIHost& host = GetGUIHost();
    // With the interface hidden, Enter only shows it again and the typed line goes to no window.
    if (host.State().interfaceHidden) {
        host.SetInterfaceHidden(false);
        m_szLine.fill('\0');
        return;
    }
    const bool taken = host.RouteEnteredLine(line);
    // With m_bKeepLine the text stays in the buffer, but the length is already 0, so the next
    // typed byte starts a new line at the front.
    if (!m_bKeepLine) {
        m_szLine.fill('\0');
        if (!taken) m_szComposition.fill('\0');
    }
}

const char* CConsoleInput::GetInputText() {
    if (!m_bCombinedValid) {
        std::string combined(m_szLine.data());
        combined += m_szComposition.data();
        CopyWhole(m_szCombined, combined);
        m_bCombinedValid = 1;
    }
    return m_szCombined.data();
}

// The length is a ceiling, since strnlen stops at an earlier zero, and null gives an empty line.
// The typing limit and the digit filter are not applied here.
void CConsoleInput::SetLine(const char* text, size_t length) {
    const std::string_view view(text ? text : "", text ? strnlen(text, length) : 0);
    m_nLength =
        static_cast<int32_t>(CopyWhole(m_szLine, view.substr(0, std::min<size_t>(view.size(), kMaxInput))));
    m_szComposition.fill('\0');
    m_nPendingLead = -1;
    m_bCombinedValid = 0;
}

void CConsoleInput::SetText(const char* text, int32_t length) {
    SetLine(text, static_cast<size_t>(std::clamp(length, 0, kMaxInput)));
}

void CConsoleInput::SetString(const std::string& text) {
    SetLine(text.c_str(), std::min<size_t>(text.size(), kMaxInput));
}

void CConsoleInput::SetInputLimit(int32_t maximum, bool digitsOnly) {
    m_nMaxLength = std::clamp(maximum, 0, kMaxInput);
    m_bDigitsOnly = digitsOnly ? 1 : 0;
    // The last entered line survives here, while ClearText wipes it too.
    m_nLength = 0;
    m_szLine.fill('\0');
    m_szComposition.fill('\0');
    m_nPendingLead = -1;
    m_bCombinedValid = 0;
}

void CConsoleInput::ClearText() {
    m_nLength = 0;
    m_szLine.fill('\0');
    m_szComposition.fill('\0');
    m_szLastLine.fill('\0');
    m_nPendingLead = -1;
    m_bCombinedValid = 0;
}

// Puts back the default Backspace and Enter bytes and the filter, but leaves the typing limit as
// it was.
void CConsoleInput::Reset() {
    ClearText();
    m_cBackspace = 8;
    m_cEnter = 13;
    m_bDigitsOnly = 0;
}

void CConsoleInput::SetInputRect(int32_t x, int32_t y, int32_t w, int32_t h) {
    m_nInputPos = x;
    platform::SetTextInputRect(x, y, w, h);
}

int32_t CConsoleInput::GetTextWidth(const char* text) {
    return GetGUIHost().TextWidth(text ? text : "");
}
