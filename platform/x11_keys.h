#pragma once

#include <cstdint>
#include <optional>

struct SDL_SysWMmsg;

// Keys of an X keyboard that SDL's X11 backend gives no key event for: it knows no scancode of theirs and
// drops their control character as text, so they reach the program only as the window system's own events.
// Kept apart from the message queue because the X headers' macros must not meet the rest of the platform.
namespace platform::x11 {

/// The key a player means by such a key: an SDL scancode, and whether it went down or up.
struct KeyStandIn {
    int scancode = 0;
    bool down = false;
};

/// The stand-in of an X key press or release SDL drops; none for any other event.
std::optional<KeyStandIn> StandInFor(const SDL_SysWMmsg& msg);

/// Pushes the window-system event of the key that carries `keysym` on the X display, as the X server
/// delivers it; false without an X display or when no key of its keyboard carries the keysym.
bool PushKeySym(uint32_t keysym, bool down);

}  // namespace platform::x11
