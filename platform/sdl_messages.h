#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "platform/win_messages.h"

// The message queue of the main window. SDL's events are translated into the Windows messages the window
// procedure was written for: mouse messages with client coordinates in lParam (double clicks as the
// DBLCLK messages of a window class with CS_DBLCLKS), key messages with VK codes (WM_SYSKEY* while Alt is
// held, and for F10), WM_CHAR with the CP949 bytes of typed text (and 8, 13 and 9 for Backspace, Enter,
// keypad Enter and Tab, as the keyboard translation of Windows gives them; an X keyboard's Linefeed, the
// line end pasted text and typing tools send, which SDL drops, is Enter), WM_IME_COMPOSITION (GCS_COMPSTR)
// whenever the input method's composition string changes, focus and size messages, and the window
// manager's close button as WM_SYSCOMMAND SC_CLOSE. SDL's quit request, SIGTERM and SIGINT post WM_CLOSE.
namespace platform {

/// Takes the next message off the queue, first translating what SDL has waiting when the queue is empty.
/// False when the caller is to run a frame now: there is nothing, or a frame is owed first. A mouse
/// button's press or release is handed out with a frame of its own after it (a release also waits for a
/// frame when the pointer moved since the last one), so each edge is read by a frame, in order, however
/// many came between two frames. A press of Tab or Enter, its character and its release each go out with a
/// frame of their own after them as well, so the boxes the keys move the typing between take the text typed
/// before and after the key in order; keys and text typed while Tab or Enter is still held come after its
/// release. After PostQuitMessage the next message taken is WM_QUIT (wParam: the exit code).
bool PeekMessage(MSG& msg);
void PostMessage(uint32_t message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
/// Drops everything queued (translated or still waiting in SDL) and forgets the async key state.
void FlushMessages();

/// As Windows' GetAsyncKeyState: the high bit (0x8000) while the key or mouse button is down, as the
/// messages taken off the queue so far left it (not as the device is now): a frame reads the buttons and
/// the modifiers that went with the edges handed to it. A press is latched besides: the key reads as down
/// until a frame has run with it (PeekMessage answering false marks the start of one), so a press and
/// release between two frames is read once.
int16_t GetAsyncKeyState(int vk);

/// The input method's composition string in CP949, as the last WM_IME_COMPOSITION left it; empty once the
/// text was committed.
std::string GetCompositionString();
/// True while a composition is open.
bool IsCompositionActive();
/// Where the input method places its candidate list (window coordinates).
void SetTextInputRect(int x, int y, int w, int h);

/// SIGTERM and SIGINT post WM_CLOSE to the queue instead of ending the process at once. Should the queue
/// not have taken that close `deadline` after the signal (a frame that does not end), the process is ended
/// then with the exit code of the signal (128 + its number): a quit request is answered however long a
/// frame takes.
void InstallCloseSignals(std::chrono::milliseconds deadline = std::chrono::milliseconds(900));

// Synthetic input for tests: each pushes the SDL event a real device would send, so it goes through the
// same translation.
void SynthesizeKey(int vk, bool down);
void SynthesizeMouseMove(int x, int y);
/// button: 1 left, 2 middle, 3 right; clicks 2 is the second press of a double click.
void SynthesizeMouseButton(int button, bool down, int x, int y, int clicks = 1);
void SynthesizeMouseWheel(int notches);
void SynthesizeWindowClose();
/// The desktop's request that the program end (SDL's quit event).
void SynthesizeQuit();
void SynthesizeFocus(bool gained);
/// Committed text and an input method's composition string, both UTF-8.
void SynthesizeTextInput(const char* utf8);
/// A key of the X display's keyboard given by its keysym, sent as the X server sends it (for the keys SDL
/// gives no event for); false without an X display or when no key of its keyboard carries the keysym.
bool SynthesizeXKey(uint32_t keysym, bool down);
/// The X keysym of the Linefeed key.
inline constexpr uint32_t kXKeyLinefeed = 0xFF0A;
void SynthesizeTextEditing(const char* utf8);

}  // namespace platform
