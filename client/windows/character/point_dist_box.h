#pragma once

#include <cstdint>

#include "client/gui/button.h"
#include "client/gui/edit_box.h"
#include "client/gui/frame_pair.h"
#include "client/gui/gui_window.h"
#include "client/gui/static_text.h"
#include "client/gui/window_base.h"

class GUI_MainGame;

/// The "Distribute Points" box of the character page: how many free points go into the stat whose "+" was
/// pressed. It writes the number into its owner's pending stat and points; the owner sends the raise.
class CPointDistBox : public CWindowBase {
public:
    static constexpr int32_t kWidth = 176;
    static constexpr int32_t kHeight = 98;
    static constexpr int32_t kMaxDigits = 6;

    enum class Hit { None, Cancel, Confirm, Field };

    CPointDistBox() : CWindowBase({.width = kWidth, .height = kHeight}) {}

    /// The chat line is switched off through the manager when the field takes the focus.
    void Create(GUI_MainGame& main);
    /// Places the box; with x or y below 1 it follows its drag handle.
    void SetPosition(int32_t x, int32_t y);
    void SetTarget(int16_t* pendingStat, int16_t* pendingPoints) {
        m_pStat = pendingStat;
        m_pPoints = pendingPoints;
    }
    void Show();
    void Close();
    void Cancel();
    /// The pending points become the field's number, cut to what an i16 holds: the owner compares it
    /// with the free points before it sends anything.
    void Confirm();
    void FocusEdit();
    Hit OnLButtonUp(int32_t x, int32_t y);
    void OnDraw();
    GUIEditBox& Field() { return m_Field; }
    CLogInButton& CancelButton() { return m_Cancel; }
    CLogInButton& ConfirmButton() { return m_Confirm; }
    FramePairDraw DrawnFrames() const { return m_DrawnFrames; }

private:
    void Layout();
    void TakeInput();

    GUI_MainGame* m_pMain = nullptr;
    float m_fAlpha = 0.7f;
    CLogInButton m_Cancel;
    CLogInButton m_Confirm;
    GUIEditBox m_Field{100};
    CGUIWindow m_Back;
    CGUIWindow m_Front;
    FramePairDraw m_DrawnFrames;
    int16_t* m_pStat = nullptr;
    int16_t* m_pPoints = nullptr;
    CStaticText m_Title;
    CStaticText m_ConfirmLabel;
};
