#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

namespace launchertest {

/// The top-level windows of $DISPLAY, and input sent straight to one of them as events of its own: a click
/// or a key reaches that window whatever lies over it, and the display's one pointer stays where it is, so
/// the windows other tests open beside it never take the input.
class XWindows {
public:
    using WindowId = unsigned long;

    /// Null, with the reason, when the display cannot be opened.
    static std::unique_ptr<XWindows> Open(std::string* error);
    ~XWindows();
    XWindows(const XWindows&) = delete;
    XWindows& operator=(const XWindows&) = delete;

    /// A shown top-level window of the process (its _NET_WM_PID, or none: SDL's message boxes name no
    /// process), whose title is `title` unless that is empty; 0 when there is none.
    WindowId Find(pid_t pid, const std::string& title = {});
    /// Moves the window's pointer to (x, y) in the window, presses the left button there and lets go.
    void Click(WindowId window, int x, int y);
    /// Asks the window to close, as a window manager does for its frame's close button.
    void Close(WindowId window);

private:
    struct Impl;
    explicit XWindows(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

}  // namespace launchertest
