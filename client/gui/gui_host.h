#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "client/engine/draw_text.h"

class CConsoleInput;
class CTextureBank;

/// What the toolkit reads of the application each time it asks: the screen, the UI scales, the mouse, the
/// game state and the settings the widgets follow. The application's host answers from its own members;
/// tests set these fields.
struct GUIState {
    int32_t width = 1360;
    int32_t height = 768;
    /// width / 1360 and height / 768, as the application keeps them on every resize.
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    int32_t viewportLeft = 0;
    int32_t viewportTop = 0;
    int32_t mouseX = 0;
    int32_t mouseY = 0;
    bool leftButtonDown = false;
    /// A key-down of Esc (27) came this frame and nothing took it yet.
    bool escape = false;
    /// The type of the mouse message record (3 a left press, 6 taken by a dragged window, 7 none).
    int32_t mouseMessage = 7;
    /// The window id the mouse routing found under the mouse; -1 for none.
    int32_t hoverWindowID = -1;
    bool itemHeld = false;
    int32_t mainToolBarHeight = 0;
    int32_t appState = 6;
    bool interfaceHidden = false;
    /// The chat time-stamp option of the options window's copy of the settings.
    bool timestamp = false;
    /// The name of the channel in use; empty before one was connected.
    std::string serverName;
    /// The chat box's input width in pixels while the chat box (window 23) is shown, else -1.
    int32_t chatInputWidth = -1;
};

/// Mouse message types the toolkit writes or compares.
inline constexpr int32_t SEL_LEFTMOUSEDOWN = 3;
inline constexpr int32_t SEL_DRAGWINDOW = 6;
inline constexpr int32_t SEL_TEXTINPUT = 9;

/// The toolkit's way to the application and to the windows above it (window manager, barter, guild,
/// friend list, chat box, game client). The application implements every method.
class CGUIHost {
public:
    virtual ~CGUIHost() = default;

    virtual const GUIState& State() = 0;
    /// Rewrites the mouse message record (type, position -1, -1; click flags kept).
    virtual void SetMouseMessage(int32_t type) = 0;
    virtual void SetInterfaceHidden(bool hidden) = 0;

    // Texture banks: the front-end screens' and the game data's; null while they do not exist.
    virtual CTextureBank* FrontEndTextureBank() = 0;
    virtual CTextureBank* GameTextureBank() = 0;

    /// The client's text-input line; null before the main window exists.
    virtual CConsoleInput* GetConsoleInput() = 0;

    // Text measuring in the renderer's memory-bitmap font.
    /// The extent of "X" + text + "X": the size the widgets lay a text out with.
    virtual TextSize MeasureText(std::string_view text) = 0;
    virtual int32_t LineHeight() = 0;
    /// The plain width of a text, without the padding MeasureText adds.
    virtual int32_t TextWidth(std::string_view text) = 0;

    // The window manager: z-order and which windows are shown.
    virtual void PushMenu(int32_t windowID) = 0;
    virtual void PopMenu(int32_t windowID) = 0;
    virtual bool IsWindowShown(int32_t windowID) = 0;

    // What the answers of the question box do.
    virtual void ResponseBarter(bool accept) = 0;
    virtual void CancelBarter() = 0;
    /// Purposes 1000 and 1001: the party cleared, the world data dropped, return to server select.
    virtual void LeaveWorldAfterDisconnect() = 0;
    /// Purposes 2000 to 2004 with the first button; 2002 with the second (accept false).
    virtual void AnswerGuildQuestion(int32_t purpose, bool accept) = 0;

    /// Enter in the text-input line, after the interface-hidden check: the windows waiting for a line take
    /// it in their order. Returns true when one of them finished the input (the line is then kept as it is).
    virtual bool RouteEnteredLine(const std::string& line) = 0;

    /// A widget failed to draw: the application ends after this frame with an error code.
    virtual void EndOnDrawError() = 0;
};

/// The host the application's globals built, or the one a test or tool installed.
CGUIHost& GetGUIHost();

/// Installs a host for a scope and puts the previous one back.
using ScopedGUIHost = CScopedInstall<CGUIHost>;

// The UI scale rule: windows are authored for 1360 x 768; a length grows by the scale only on a wider or
// taller screen. Halves used for centring are floored.
int32_t ScaleX(float v);
int32_t ScaleY(float v);
int32_t FloorScaleX(float v);
int32_t FloorScaleY(float v);
