#pragma once

#include <cstdint>
#include <string>

#include "client/gui/button.h"

/// A one-line text field. It does not read the keyboard: the owning window copies the text-input line
/// into it while it has the focus. It shows the tail of its text and a blinking caret while focused.
class GUIEditBox : public CButton {
public:
    explicit GUIEditBox(int32_t maxLength = 255) : m_nMaxLength(maxLength) {}

    void Update(int32_t x, int32_t y) override;
    virtual void OnEditEvent(int32_t, int32_t) {}

    void SetText(const char* text) { m_strText = text ? text : ""; }
    void SetTextString(const std::string& text) { m_strText = text; }
    const std::string& GetText() const { return m_strText; }
    int32_t GetInt() const;
    int64_t GetInt64() const;
    void SetNumberOnly(bool on) { m_bNumeric = on ? 1 : 0; }
    void SetNumberFormat(bool on) { m_bGrouping = on ? 1 : 0; }

    /// What the next draw shows and where, computed as Update does; the caret phase flips as in a draw.
    struct Shown {
        std::string text;
        int32_t left = 0, top = 0, right = 0, bottom = 0;
    };
    Shown Layout(int32_t x, int32_t y);

    uint8_t m_bNumeric = 0;
    uint8_t m_bGrouping = 0;
    std::string m_strText2;
    int32_t m_nReserved2 = 0;
    int32_t m_nMaxLength;
    uint8_t m_bCaret = 0;
    std::string m_strText;
};

/// The tail of text narrower than width pixels, dropped from the front a whole character at a time.
std::string TailThatFits(const std::string& text, int32_t width);
