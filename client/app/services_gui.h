#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "client/app/back_ground.h"
#include "client/engine/draw_tool.h"
#include "client/gui/console_input.h"
#include "client/gui/quest_dlg_box.h"
#include "client/gui/text_render.h"
#include "platform/win_messages.h"

// The widget-toolkit, overlay and community pieces the application calls, as minimal stand-ins until their
// subsystems replace them. Each keeps what it is told so tests can look.

/// The mouse message record: the last mouse message the window procedure recorded.
class CMessage {
public:
    static constexpr int kLeftRelease = 0;
    static constexpr int kRightRelease = 1;
    static constexpr int kLeftPress = 3;
    static constexpr int kRightPress = 4;
    static constexpr int kNone = 7;
    static constexpr int kDoubleClick = 8;

    virtual ~CMessage() = default;
    /// Records a message of this type at (x, y); a press also raises its click-pending flag.
    virtual void SetMessage(int type, int x, int y);
    /// No message; the left click-pending flag is cleared.
    void Clear() {
        m_nType = kNone;
        m_bLClick = false;
    }
    virtual void CheckChatFocus(int /*appState*/) {}
    virtual void OnLButtonDown(int /*x*/, int /*y*/) {}
    virtual void OnRButtonDown(int /*x*/, int /*y*/) {}

    int m_nType = kNone;
    int m_nX = 0;
    int m_nY = 0;
    bool m_bLClick = false;
    bool m_bRClick = false;
};
CMessage* GetMouseMessage();
void SetMouseMessage(CMessage* message);

/// The client's own mouse cursor.
class CMouse {
public:
    virtual ~CMouse() = default;
    virtual void SetCursorType(int type) { m_nCursorType = type; }
    virtual void LoadIcons() {}
    virtual void Draw(int /*x*/, int /*y*/) {}
    int m_nCursorType = 0;
};

class CChatBox {
public:
    struct Line {
        int type = 0;
        std::string text;
        uint32_t colour = 0;
        std::string speaker;
    };
    virtual ~CChatBox() = default;
    virtual void AddChatMessage(int type, const std::string& text, uint32_t colour,
                                const std::string& speaker) {
        m_Lines.push_back({type, text, colour, speaker});
    }
    static uint32_t MakeColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
        return static_cast<uint32_t>(r) | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b) << 16 |
               static_cast<uint32_t>(a) << 24;
    }
    std::vector<Line> m_Lines;
};
