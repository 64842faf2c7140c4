#pragma once

#include <array>
#include <cstdint>
#include <string>

/// The small hover box with a text that windows and buttons embed (black at 75 % with a thin frame), also
/// usable as a notice centred on the screen for some seconds. The owner advances and compares the timers.
class HelpMsg {
public:
    static constexpr int32_t kWrapWidth = 225;
    static constexpr int32_t kWrapLine = 17;

    virtual ~HelpMsg() = default;

    void SetText(const std::string& text, bool box);
    /// The string-table text; a text wider than 225 pixels wraps into a 225-pixel box of 17-pixel lines.
    void SetTextID(int32_t stringID, bool box);
    void SetTextAt(const std::string& text, bool box, int32_t x, int32_t y);
    void SetNoticeID(int32_t stringID, int32_t seconds);
    void SetNotice(const std::string& text, int32_t seconds);
    void SetSize(int32_t w, int32_t h) {
        m_nBoxW = w;
        m_nBoxH = h;
    }
    std::array<int32_t, 2> GetSize() const { return {m_nBoxW, m_nBoxH}; }
    void SetPos(int32_t x, int32_t y) {
        m_nX = x;
        m_nY = y;
    }
    void SetHotRect(int32_t x, int32_t y, int32_t w, int32_t h) { m_HotRect = {x, y, x + w, y + h}; }
    /// Half-open, as a point in a rectangle is tested everywhere.
    bool IsInHotRect(int32_t x, int32_t y) const {
        return x >= m_HotRect[0] && x < m_HotRect[2] && y >= m_HotRect[1] && y < m_HotRect[3];
    }
    void ResetDelay() { m_fHoverTimer = 0.0f; }
    /// The box (when its flag is set), then the text in it with the renderer's flags and colour: a tooltip is
    /// never drawn without its text.
    void Draw(uint32_t textFlags, const uint8_t* rgba);

    std::string m_strText;
    int32_t m_nTextW = 0;
    int32_t m_nTextH = 0;
    int32_t m_nX = 0;
    int32_t m_nY = 0;
    int32_t m_nBoxW = 0;
    int32_t m_nBoxH = 0;
    std::array<int32_t, 4> m_HotRect{0, 0, 0, 0};
    int32_t m_nNoticeTime = 0;
    uint8_t m_bNotice = 0;
    uint8_t m_bBox = 1;
    float m_fNoticeTimer = 0.0f;
    float m_fHoverTimer = 0.0f;
    float m_fDisplayTime = 3.0f;

private:
    void DrawBox();
    void Measure();
    void Centre();
};
