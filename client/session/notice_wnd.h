#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "client/base/rgba.h"
#include "client/engine/draw_memory_text.h"
#include "client/engine/draw_text.h"
#include "client/gui/game_window.h"
#include "client/world/game_rule_data.h"

/// One queued announcement shown above the chat box, its colour pulsing between red and yellow.
struct FloatingNotice {
    std::string text;
    RectF box;
    int32_t width = 0;
    int32_t height = 0;
    std::array<double, 4> color{1, 0, 0, 1};
    std::array<double, 4> target{1, 1, 0, 1};
    bool toggle = false;
    float phase = 0.0f;
    float life = 30.0f;
};

/// The server's announcements over the game view: the notice line (one text at the bottom right, or in the
/// middle for kind 5, blinking between its kind's colour and a pale one until its time is up) and the
/// floating notices (shown one after the other above the chat box for 30 seconds each). Time passes only
/// in the frames that draw it, so hiding the interface freezes both.
class CNoticeWnd : public IFrameHook {
public:
    static constexpr int32_t kStateNone = 3;
    static constexpr uint8_t kKindFloating = 6;
    static constexpr float kFloatLife = 30.0f;
    static constexpr Rgba kPale{255, 243, 144, 255};
    static constexpr Rgba kBoxFill{0, 0, 0, 100};
    static constexpr Rgba kBoxFrame{220, 176, 138, 125};

    CNoticeWnd();
    ~CNoticeWnd() override = default;

    /// Play begins: the line is reset to the first client notice (shown by nothing until a notice comes)
    /// and the floating notices are dropped.
    void Start(const std::vector<CClientNotice>& clientNotices);
    void AddNotice(uint8_t kind, const std::string& text);
    /// Per frame, in the interface pass while the interface is shown.
    void OnDraw();
    void RunFrameHook() override { OnDraw(); }
    /// The layout values follow the display; floating notices are measured again.
    void ResetLayout();
    void SetNoticeText(const std::string& text);
    void DrawNotice();
    void PushFloatNotice(const std::string& text);
    /// Adds the frame time; true, keeping the remainder, once a period is complete.
    bool TickTimer(float period);
    void CountDown(float* value);

    /// The colour of the notice line for a state (1 to 5); the pale colour otherwise.
    static Rgba KindColour(int32_t state);

    int32_t GetState() const { return m_nState; }
    bool IsShown() const { return m_bShown; }
    const std::string& GetShownText() const { return m_strShown; }
    const std::string& GetNoticeText() const { return m_strNotice; }
    const Rgba& GetColor() const { return m_Color; }
    const RectF& GetTextRect() const { return m_rcText; }
    bool IsLineLaidOut() const { return m_MemText.IsShown(); }
    float GetTimer() const { return m_fTimer; }
    const std::deque<FloatingNotice>& GetFloatingNotices() const { return m_queFloat; }

protected:
    // The drawing steps, apart so that a test can watch them without a drawing context.
    virtual void FillBox(const RectF& box);
    virtual void DrawLineText();
    virtual void DrawFloatText(const FloatingNotice& notice, const Rgba& colour);
    /// The top of the chat box's message area: its base line less the area's height.
    virtual int32_t ChatAreaTop();

private:
    void ComputeLayout();

    float m_fTimer = 0.0f;
    float m_fBlinkCount = 0.0f;
    float m_fOnOffTime = 10.0f;
    float m_fShowTime = 60.0f;
    bool m_bShown = false;
    std::string m_strShown;
    Rgba m_Color = Rgba::kWhite;
    std::string m_strNotice;
    int32_t m_nState = 0;
    CDrawMemoryText m_MemText;
    float m_fRedrawCount = 0.0f;
    RectF m_rcText;
    bool m_bBlink = false;
    int32_t m_nBottomY = 0;
    int32_t m_nRightMargin = 0;
    int32_t m_nCenterX = 0;
    int32_t m_nCenterY = 0;
    std::deque<FloatingNotice> m_queFloat;
};
