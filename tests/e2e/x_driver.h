#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

/// An RGB picture of a window, rows top to bottom.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;

    bool Empty() const { return rgb.empty(); }
    const uint8_t* At(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

/// A rectangle of a picture, in pixels from its top left.
struct Area {
    int left, top, width, height;
};

/// Share of pixels that differ clearly from the picture's first pixel; a blank (one-colour) screen gives 0.
double NonUniformShare(const Picture& p);

/// Share of pixels of the area (the whole picture when none is given) that differ clearly between two
/// pictures of one size; 1 when they cannot be compared.
double ChangedShare(const Picture& a, const Picture& b, std::optional<Area> area = std::nullopt);

/// Writes the picture as a PNG; false when the file cannot be written.
bool SavePng(const Picture& picture, const std::filesystem::path& file);

/// Drives a program's window on the X display the way a player would: the pointer and the keys go through
/// the X server's test extension, so they arrive as real device input, and pictures are read back from the
/// window's own contents. A click is a player's quick one, its press and release back to back.
class XDriver {
public:
    /// Waits until the program has drawn `frames` more frames than it had when called.
    using FrameWait = std::function<void(int frames)>;

    /// The display of $DISPLAY with its test extension; null with the reason when either is missing.
    static std::unique_ptr<XDriver> Open(std::string* error);
    ~XDriver();
    XDriver(const XDriver&) = delete;
    XDriver& operator=(const XDriver&) = delete;

    /// Waits until a mapped top-level window of the process shows; false when none did in time.
    bool FindWindowOf(pid_t pid, std::chrono::milliseconds timeout);
    /// After each input the driver waits through `wait` until the program has drawn a frame that read it
    /// (and, for a click, one for each edge). An input sent before a wait is set ends the test program.
    void SetFrameWait(FrameWait wait);
    int Width() const;
    int Height() const;

    /// Pointer positions are in the window's own pixels.
    void MoveTo(int x, int y);
    void Click(int x, int y);
    /// The same with the right button.
    void RightClick(int x, int y);
    /// Presses the left button at the first point, moves to the second in steps while holding it, and lets
    /// go there.
    void Drag(int fromX, int fromY, int toX, int toY);
    /// An X key symbol name: "Return", "Tab", "Escape", "0", "a", ...
    void Key(const std::string& keysym);
    /// A click while the key (a modifier such as "Control_L") is held down.
    void ClickHolding(const std::string& keysym, int x, int y);
    /// Letters, digits, spaces, tabs and newlines, one key each (a capital with Shift, a newline the
    /// Linefeed key, as a paste types it); the text is one input, read in order from the program's queue.
    void Type(const std::string& text);

    Picture Grab();

private:
    struct Impl;
    explicit XDriver(std::unique_ptr<Impl> impl);
    /// X button numbers: 1 left, 3 right.
    void ClickButton(unsigned button, int x, int y);
    /// Sends what was queued to the server and waits until the program drew `frames` frames after it.
    void Sent(int frames);
    std::unique_ptr<Impl> m_impl;
};

}  // namespace e2e
