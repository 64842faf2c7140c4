#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "client/base/rgba.h"
#include "client/gui/button.h"
#include "client/gui/game_window.h"
#include "client/gui/gui_window.h"
#include "client/gui/window_record.h"

/// The system message list (window 37): a dark strip near the top of the screen with the client's
/// refusals, results and hints, newest at the bottom, two scroll buttons and a scroll knob. Messages are
/// wrapped to its width, optionally time-stamped, and at most 100 lines are kept.
class CInfoBox {
public:
    static constexpr int32_t kWindowID = 37;
    static constexpr size_t kMaxLines = 100;

    struct Line {
        int32_t first = 0;
        std::string text;
        int16_t type = 0;
        Rgba color{};
        uint8_t highlight = 0;
        std::string text2;
        /// The whole message, on the first line only, to wrap it again.
        std::string message;
        std::string time;
    };

    virtual ~CInfoBox() = default;

    /// Types above 9 are dropped; null colour is opaque white for type 0.
    void AddMessage(int16_t type, const std::string& text, const uint8_t* rgba);
    void Show();
    bool IsOpen() const { return m_bOpen != 0; }
    void Close();
    void Create();
    void Reset();
    void Layout();
    /// Wraps every message again for the current width and time-stamp setting.
    void Rebuild();
    void OnDraw();
    bool HitTest(int32_t x, int32_t y) const;
    bool OnClick(int32_t x, int32_t y);
    void ScrollDown();
    void ScrollUp();
    /// The message cut into lines no wider than the box; a double-byte character is never split.
    std::vector<std::string> WrapText(const std::string& text, const std::string& stamp);
    /// The knob handling of a frame: a press on the knob starts dragging, the mouse row picks the view.
    void HandleKnob();

    /// The lines drawn, oldest first, as OnDraw picks them.
    std::vector<const Line*> ShownLines() const;
    size_t GetLineCount() const { return m_Lines.size(); }
    int32_t GetShownIndex() const { return m_nShown; }
    const Line& GetLine(size_t i) const { return m_Lines[i]; }

    int32_t m_nMouseX = 0, m_nMouseY = 0;
    int32_t m_nBaseWidth = 0, m_nHeight = 0;
    int32_t m_nExtraWidth = 0;
    uint8_t m_bOpen = 0;
    CGUIWindow m_KnobPiece;
    int32_t m_nX = 230, m_nY = 7;
    float m_fAlpha = 0.7f;
    int32_t m_nListHeight = 63;
    int32_t m_nVisible = 4;
    int32_t m_nLineStep = 0;
    uint8_t m_bKnobDragging = 0;
    CLogInButton m_Knob, m_Up, m_Down;

private:
    void PushLine(Line line);
    void Add(int16_t type, const std::string& text, const Rgba& color, uint8_t highlight,
             const std::string& time);

    /// 1-based index of the newest shown line; 0 while the list is empty.
    int32_t m_nShown = 0;
    std::deque<Line> m_Lines;
    uint8_t m_bRebuilding = 0;
};

/// The message list as the window manager holds it under its id: created, opened and drawn with the other
/// in-game windows. Its knob follows the mouse in the draw pass, as the list draws only while open.
class CInfoBoxWindow : public CGameWindow {
public:
    static constexpr WindowRecord kWindowRecord{.id = WINDOW_INFOBOX,
                                                .passes = gui_passes::All.NoPress().NoRightClick().NoClose()};

    CInfoBox& Box() { return m_Box; }
    void Create() override { m_Box.Create(); }
    void UpdateLayout(bool /*reset*/) override { m_Box.Layout(); }
    bool IsShow() override { return m_Box.IsOpen(); }
    void Open() override { m_Box.Show(); }
    bool Close(bool /*keep*/) override {
        m_Box.Close();
        return true;
    }
    void OnDraw() override {
        m_Box.HandleKnob();
        m_Box.OnDraw();
    }
    bool HitTest(int32_t x, int32_t y) override { return m_Box.HitTest(x, y); }
    void OnLButtonUp(int32_t x, int32_t y) override { m_Box.OnClick(x, y); }

private:
    CInfoBox m_Box;
};

/// "[hh:mm]" of the frame clock's current date.
std::string CurrentTimeStamp();
