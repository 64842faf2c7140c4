/*
 * Finds, clicks and closes another process's X11 windows over one display connection. Open makes
 * that connection and installs the error handler; Find then yields a window id that Click and
 * Close take. Both deliver synthetic events through Impl::Send straight to that window, so the
 * real pointer never moves, and finish with XSync so the server has processed the requests before
 * they return.
 */
#include "tests/launcher/x_windows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>

namespace launchertest {

struct XWindows::Impl {
    Display* display = nullptr;
    Window root = 0;
    // Open drops an Impl whose display is still null when connecting fails, hence the check before
    // closing.
    ~Impl() {
        if (display) XCloseDisplay(display);
    }

    long PidOf(Window window) const {
        // True means look up only: if the atom was never interned on this server, no window can
        // carry the property, and the result is -1.
        const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
        if (pidAtom == None) return -1;
        Atom type = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        long pid = -1;
        if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items,
                               &after, &data) == Success &&
            data && format == 32 && items == 1)
            pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
        if (data) XFree(data);
        return pid;
    }

    // WM_NAME as it is stored, in whatever encoding (SDL's boxes store UTF-8, which XFetchName refuses).
    std::string TitleOf(Window window) const {
        Atom type = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        std::string title;
        // The length counts 32-bit units, so 1024 reads at most 4096 bytes of title.
        if (XGetWindowProperty(display, window, XA_WM_NAME, 0, 1024, False, AnyPropertyType, &type, &format,
                               &items, &after, &data) == Success &&
            data && format == 8)
            title.assign(reinterpret_cast<const char*>(data), items);
        if (data) XFree(data);
        return title;
    }

    void Send(Window window, long mask, XEvent& event) {
        event.xany.display = display;
        event.xany.window = window;
        XSendEvent(display, window, False, mask, &event);
    }
};

std::unique_ptr<XWindows> XWindows::Open(std::string* error) {
    const char* name = std::getenv("DISPLAY");
    auto impl = std::make_unique<Impl>();
    impl->display = name && *name ? XOpenDisplay(name) : nullptr;
    if (!impl->display) {
        if (error) *error = std::string("cannot open the display ") + (name ? name : "(DISPLAY unset)");
        return nullptr;
    }
    // A window may go between listing it and asking about it: that request fails, and the test goes on.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    impl->root = DefaultRootWindow(impl->display);
    return std::unique_ptr<XWindows>(new XWindows(std::move(impl)));
}

XWindows::XWindows(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
XWindows::~XWindows() = default;

XWindows::WindowId XWindows::Find(pid_t pid, const std::string& title) {
    Window rootReturn = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    WindowId found = 0;
    if (!XQueryTree(m_impl->display, m_impl->root, &rootReturn, &parent, &children, &count)) return 0;
    // XQueryTree lists children bottom to top, so counting down returns the topmost match; with
    // count 3 the order is 2, 1, 0.
    for (unsigned int i = count; i-- > 0 && found == 0;) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(m_impl->display, children[i], &attributes) ||
            attributes.map_state != IsViewable)
            continue;
        const long owner = m_impl->PidOf(children[i]);
        // A window without a readable pid (-1) stays a candidate, leaving the title to decide.
        if (owner != pid && owner != -1) continue;
        if (!title.empty() && m_impl->TitleOf(children[i]) != title) continue;
        found = children[i];
    }
    if (children) XFree(children);
    return found;
}

void XWindows::Click(WindowId window, int x, int y) {
    XEvent motion{};
    motion.xmotion.type = MotionNotify;
    motion.xmotion.root = m_impl->root;
    motion.xmotion.x = x;
    motion.xmotion.y = y;
    motion.xmotion.same_screen = True;
    m_impl->Send(window, PointerMotionMask, motion);
    for (const bool press : {true, false}) {
        XEvent button{};
        button.xbutton.type = press ? ButtonPress : ButtonRelease;
        button.xbutton.root = m_impl->root;
        button.xbutton.x = x;
        button.xbutton.y = y;
        button.xbutton.button = Button1;
        // The state field holds the buttons down just before the event: none for the press, button
        // 1 for the release.
        button.xbutton.state = press ? 0 : Button1Mask;
        button.xbutton.same_screen = True;
        m_impl->Send(window, press ? ButtonPressMask : ButtonReleaseMask, button);
    }
    XSync(m_impl->display, False);
}

// Asks the window to close through the WM_DELETE_WINDOW protocol; its client decides how to
// respond, and the window may still exist on return.
void XWindows::Close(WindowId window) {
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.message_type = XInternAtom(m_impl->display, "WM_PROTOCOLS", False);
    message.xclient.format = 32;
    message.xclient.data.l[0] = static_cast<long>(XInternAtom(m_impl->display, "WM_DELETE_WINDOW", False));
    message.xclient.data.l[1] = CurrentTime;
    // With an empty mask, XSendEvent delivers to the client that created the window.
    m_impl->Send(window, NoEventMask, message);
    XSync(m_impl->display, False);
}

}  // namespace launchertest
