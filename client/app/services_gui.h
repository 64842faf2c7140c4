#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The widget-toolkit, overlay and community pieces the application calls, as minimal stand-ins until their
// subsystems replace them. Each keeps what it is told so tests can look.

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
