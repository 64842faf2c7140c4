#pragma once

#include <cstdint>

#include "client/gui/button.h"
#include "client/gui/edit_box.h"
#include "client/gui/frame_pair.h"
#include "client/gui/gui_window.h"
#include "client/gui/static_text.h"
#include "client/gui/window_base.h"

class IChatActions;

/// What tells one number entry box from another: its size, pictures, the edit box's place, and the number
/// it takes.
struct NumberEntryLook {
    float width = 0;
    float height = 0;
    /// The frame (also the action buttons' picture) and the background drawn under it.
    const char* frameTexture = "";
    const char* backTexture = "";
    /// Width of both pictures' area; they are 392 high.
    int32_t textureWidth = 0;
    float editLeft = 0;
    /// The longest number the edit box and the text-input line take.
    int32_t digits = 0;
    /// Digit groups shown with commas.
    bool grouped = false;
    /// What the edit box shows each time it takes the keyboard.
    const char* startText = "";
    /// One or two action buttons along the bottom, each with its label.
    int32_t actions = 1;
};

/// The small box in which the player types a number: a title, a close button, a digits-only edit box fed by
/// the text-input line, and one or two action buttons. The box owns its parts, their layout, their drawing,
/// the keyboard steps and which part a click lands on; the window built on it decides what a click does.
class CNumberEntryBox : public CWindowBase {
public:
    static constexpr int32_t kMaxActions = 2;

    /// The part a click landed on, tested in this order: close, actions left to right, edit box.
    enum Part { kNoPart, kClosePart, kEditPart, kFirstAction, kSecondAction };

    explicit CNumberEntryBox(const NumberEntryLook& look);

    /// With x and y both at least 1 the box moves there; otherwise it follows a drag, false without one.
    bool UpdateLayout(int32_t x, int32_t y);

    GUIEditBox& EditBox() { return m_Edit; }
    const GUIEditBox& EditBox() const { return m_Edit; }
    CLogInButton& CloseButton() { return m_Close; }
    CLogInButton& ActionButton(int32_t i) { return m_ActionButtons[i]; }
    const CStaticText& TitleText() const { return m_Title; }
    const CStaticText& ActionLabel(int32_t i) const { return m_ActionLabels[i]; }
    FramePairDraw DrawnFrames() const { return m_DrawnFrames; }

protected:
    /// Pictures, buttons and a fresh edit box, laid out at this corner; the texts are the window's own.
    void BuildAt(int32_t x, int32_t y);
    /// Shows the box with the keyboard in its edit box.
    void ShowEntry();
    /// Hides the box; the edit box lets the keyboard go.
    void HideEntry();
    /// The edit box takes the keyboard from the chat line (when one is given) and starts from its start text.
    void FocusEntry(IChatActions* chat);
    /// Frames, title, buttons, and the edit box showing what the text-input line holds while it has the
    /// keyboard.
    void DrawEntry();
    Part HitPart(int32_t x, int32_t y);

    CStaticText m_Title;
    CStaticText m_ActionLabels[kMaxActions];

private:
    void Layout();
    void TakeKeyboard();

    NumberEntryLook m_Look;
    float m_fAlpha = 0.7f;
    CLogInButton m_Close;
    CLogInButton m_ActionButtons[kMaxActions];
    GUIEditBox m_Edit;
    CGUIWindow m_Frame;
    CGUIWindow m_BackFrame;
    FramePairDraw m_DrawnFrames;
};
