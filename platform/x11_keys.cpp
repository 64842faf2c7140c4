#include "platform/x11_keys.h"

#include <SDL.h>
#include <SDL_syswm.h>

#ifdef SDL_VIDEO_DRIVER_X11
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#endif

namespace platform::x11 {

#ifdef SDL_VIDEO_DRIVER_X11
namespace {

struct StandIn {
    KeySym keysym;
    SDL_Scancode scancode;
};

constexpr StandIn kStandIns[] = {
    // The line end that pasted text and typing tools send for a newline: the player ends the line as with
    // Return.
    {XK_Linefeed, SDL_SCANCODE_RETURN},
};

}  // namespace

std::optional<KeyStandIn> StandInFor(const SDL_SysWMmsg& msg) {
    if (msg.subsystem != SDL_SYSWM_X11) return std::nullopt;
    const XEvent& event = msg.msg.x11.event;
    if (event.type != KeyPress && event.type != KeyRelease) return std::nullopt;
    // The keysym as the keyboard's mapping and the modifiers give it, as SDL reads its other keys' text.
    XKeyEvent key = event.xkey;
    KeySym keysym = NoSymbol;
    char text[8];
    XLookupString(&key, text, sizeof text, &keysym, nullptr);
    for (const StandIn& s : kStandIns)
        if (s.keysym == keysym) return KeyStandIn{s.scancode, event.type == KeyPress};
    return std::nullopt;
}

bool PushKeySym(uint32_t keysym, bool down) {
    // Process state by nature: a connection of its own to the display, kept for the process, through which
    // the key's code is found and the event's keysym looked up again when it is translated.
    static Display* const display = XOpenDisplay(nullptr);
    if (!display) return false;
    const KeyCode code = XKeysymToKeycode(display, keysym);
    if (code == 0) return false;
    SDL_SysWMmsg msg;
    SDL_zero(msg);
    SDL_VERSION(&msg.version);
    msg.subsystem = SDL_SYSWM_X11;
    XKeyEvent& key = msg.msg.x11.event.xkey;
    key.type = down ? KeyPress : KeyRelease;
    key.display = display;
    key.keycode = code;
    key.time = CurrentTime;
    key.same_screen = True;
    SDL_Event e{};
    e.type = SDL_SYSWMEVENT;
    // The queue keeps a copy of the message.
    e.syswm.msg = &msg;
    return SDL_PushEvent(&e) == 1;
}

#else

std::optional<KeyStandIn> StandInFor(const SDL_SysWMmsg&) {
    return std::nullopt;
}

bool PushKeySym(uint32_t, bool) {
    return false;
}

#endif

}  // namespace platform::x11
