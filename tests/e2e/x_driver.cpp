/*
 * Plays mouse and keyboard input into another program's X11 window and reads that window back as
 * pixels. Open connects to the display and loads the test extension, FindWindowOf then finds the
 * window by its process ID, and SetFrameWait supplies the wait that must be in place before the
 * first input. An input action brings the window to the front, sends fake events through the
 * server and ends in Sent, which blocks until the program has had frames enough to read them. Grab
 * copies the window into an RGB Picture, which the share functions measure and SavePng writes out.
 */
#include "tests/e2e/x_driver.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

namespace e2e {

namespace {

// The test extension's client library is opened at run time: only its shared object is installed here, and
// these four entry points are all the driver needs of it.
using QueryExtensionFn = Bool (*)(Display*, int*, int*, int*, int*);
using FakeMotionFn = int (*)(Display*, int, int, int, unsigned long);
using FakeButtonFn = int (*)(Display*, unsigned int, Bool, unsigned long);
using FakeKeyFn = int (*)(Display*, unsigned int, Bool, unsigned long);

// Frames after an input until one has read it: the frame under way may have taken its messages before
// the input arrived, the next one reads it.
constexpr int kInputFrames = 2;

// Windows come and go while the tree is walked (another program's, or the client's own as it starts): a
// request on one that is gone fails that request, not the test.
int IgnoreXError(Display*, XErrorEvent*) {
    // Xlib ignores this value; what counts is that the handler returns, where Xlib's default one
    // prints the error and ends the process.
    return 0;
}

// Counts the zero bits below the mask's lowest set bit: 0xFF0000 gives 16. A zero mask gives 0,
// since the loop's first test keeps it from shifting for ever.
int MaskShift(unsigned long mask) {
    int shift = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

}  // namespace

// The share of pixels that stand out from the top left one, by the sum of their three channel
// differences. Against (10, 10, 10), a pixel of (18, 18, 18) differs by 24 and still counts as the
// same, (19, 18, 18) by 25 and counts. An empty picture gives 0, as if it were one flat colour.
double NonUniformShare(const Picture& p) {
    if (p.Empty()) return 0.0;
    const uint8_t* first = p.At(0, 0);
    size_t n = 0;
    for (size_t i = 0; i < p.rgb.size(); i += 3)
        if (std::abs(p.rgb[i] - first[0]) + std::abs(p.rgb[i + 1] - first[1]) +
                std::abs(p.rgb[i + 2] - first[2]) >
            24)
            ++n;
    return static_cast<double>(n) / static_cast<double>(p.rgb.size() / 3);
}

// The share of an area's pixels whose channel differences sum to more than 48; without an area,
// the whole picture is compared. Empty pictures or unequal sizes count as wholly changed. The area
// must lie inside the picture and hold at least one pixel: it is not clipped here, and its size is
// the divisor.
double ChangedShare(const Picture& a, const Picture& b, std::optional<Area> area) {
    if (a.Empty() || b.Empty() || a.width != b.width || a.height != b.height) return 1.0;
    const Area r = area.value_or(Area{0, 0, a.width, a.height});
    size_t n = 0;
    for (int y = r.top; y < r.top + r.height; ++y)
        for (int x = r.left; x < r.left + r.width; ++x) {
            const uint8_t* p = a.At(x, y);
            const uint8_t* q = b.At(x, y);
            if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 48) ++n;
        }
    return static_cast<double>(n) / (static_cast<double>(r.width) * r.height);
}

struct XDriver::Impl {
    Display* display = nullptr;
    void* xtst = nullptr;
    FakeMotionFn fakeMotion = nullptr;
    FakeButtonFn fakeButton = nullptr;
    FakeKeyFn fakeKey = nullptr;
    Window window = 0;
    int width = 0;
    int height = 0;
    FrameWait waitFrames;

    // The sync comes before the frames are counted: Xlib buffers requests, and a frame counted
    // while they still sit there could not have seen the input.
    void Sent(int frames) {
        XSync(display, False);
        // Only a counted frame tells that the program has read the input; a pause would only guess it.
        if (!waitFrames) {
            std::fprintf(stderr, "x driver: an input was sent before a frame wait was set\n");
            std::abort();
        }
        waitFrames(frames);
    }

    // Open's early returns also end here with only part of this set, hence the two tests. The
    // display closes first because the extension library hooks into the connection, and its code
    // must still be loaded when that hook runs.
    ~Impl() {
        if (display) XCloseDisplay(display);
        if (xtst) dlclose(xtst);
    }

    // Tells whether a window is viewable, at least 2 pixels wide and marked with this process ID.
    // A match also records the window's size, which Width, Height and Grab use from then on.
    bool IsWindowOf(Window w, pid_t pid) {
        XWindowAttributes a{};
        if (!XGetWindowAttributes(display, w, &a) || a.map_state != IsViewable || a.width < 2) return false;
        // True asks for an existing atom only: None means that no program on this display has
        // named the property yet, so no window can carry it.
        const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
        if (pidAtom == None) return false;
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        bool match = false;
        // Xlib hands over 32-bit property items as an array of longs, 8 bytes each on 64-bit
        // Linux, so the value is read as an unsigned long and then narrowed.
        if (XGetWindowProperty(display, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                               &data) == Success &&
            data && format == 32 && count == 1)
            match = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == pid;
        if (data) XFree(data);
        if (match) {
            width = a.width;
            height = a.height;
        }
        return match;
    }

    // Walks the tree depth first and returns the first match, or 0. A depth of 2 covers three
    // levels below the start: the children, theirs and theirs again. That reaches a client window
    // which a window manager has put inside a frame of its own.
    Window Search(Window under, pid_t pid, int depth) {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int n = 0;
        if (!XQueryTree(display, under, &root, &parent, &children, &n)) return 0;
        Window found = 0;
        for (unsigned int i = 0; i < n && !found; ++i) {
            if (IsWindowOf(children[i], pid))
                found = children[i];
            else if (depth > 0)
                found = Search(children[i], pid, depth - 1);
        }
        if (children) XFree(children);
        return found;
    }

    // Other programs on the display (tests running beside this one) must not take the input: the window
    // comes to the top and takes the keyboard before each action.
    // Only when another window took them: each change of focus is an event the program reacts to.
    void Front() {
        // With the focus already here nothing is sent and no frame is waited for. Otherwise the
        // wait at the end lets the program read the focus change before the input that follows.
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(display, &focus, &revert);
        if (focus == window) return;
        XRaiseWindow(display, window);
        XSetInputFocus(display, window, RevertToParent, CurrentTime);
        Sent(kInputFrames);
    }

    // Fake motion on a given screen takes root coordinates, while the driver's callers count from
    // the window's corner. Translating anew for each event keeps the aim right when the window has
    // moved.
    void ToRoot(int x, int y, int& rx, int& ry) {
        Window child = 0;
        XTranslateCoordinates(display, window, DefaultRootWindow(display), x, y, &rx, &ry, &child);
    }
};

XDriver::XDriver(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
// Defaulted here, where Impl is complete: the unique_ptr needs its full type to delete it.
XDriver::~XDriver() = default;

// Each failure returns null with the reason in *error, so error must not be null.
std::unique_ptr<XDriver> XDriver::Open(std::string* error) {
    auto impl = std::make_unique<Impl>();
    // The handler holds for the whole process, not just for this connection.
    XSetErrorHandler(IgnoreXError);
    impl->display = XOpenDisplay(nullptr);
    if (!impl->display) {
        *error = "no X display";
        return nullptr;
    }
    impl->xtst = dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!impl->xtst) {
        *error = "the X test extension library (libXtst.so.6) is not installed";
        return nullptr;
    }
    auto query = reinterpret_cast<QueryExtensionFn>(dlsym(impl->xtst, "XTestQueryExtension"));
    impl->fakeMotion = reinterpret_cast<FakeMotionFn>(dlsym(impl->xtst, "XTestFakeMotionEvent"));
    impl->fakeButton = reinterpret_cast<FakeButtonFn>(dlsym(impl->xtst, "XTestFakeButtonEvent"));
    impl->fakeKey = reinterpret_cast<FakeKeyFn>(dlsym(impl->xtst, "XTestFakeKeyEvent"));
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    // The library being installed does not mean that the server supports the extension, so the
    // server is asked too. The pointer tests come first, as query is called through one of them.
    if (!query || !impl->fakeMotion || !impl->fakeButton || !impl->fakeKey ||
        !query(impl->display, &eventBase, &errorBase, &major, &minor)) {
        *error = "the X server has no test extension";
        return nullptr;
    }
    return std::unique_ptr<XDriver>(new XDriver(std::move(impl)));
}

// Searches every 50 ms until the window turns up or the time is over, as a program just started
// may not have mapped it yet. With a timeout of zero it returns false without searching.
bool XDriver::FindWindowOf(pid_t pid, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        m_impl->window = m_impl->Search(DefaultRootWindow(m_impl->display), pid, 2);
        if (m_impl->window) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

void XDriver::SetFrameWait(FrameWait wait) {
    m_impl->waitFrames = std::move(wait);
}

void XDriver::Sent(int frames) {
    m_impl->Sent(frames);
}

int XDriver::Width() const {
    return m_impl->width;
}

int XDriver::Height() const {
    return m_impl->height;
}

void XDriver::MoveTo(int x, int y) {
    m_impl->Front();
    int rx = 0, ry = 0;
    m_impl->ToRoot(x, y, rx, ry);
    // The last argument of the fake calls is a delay in milliseconds; CurrentTime is 0, so the
    // event happens at once.
    m_impl->fakeMotion(m_impl->display, DefaultScreen(m_impl->display), rx, ry, CurrentTime);
    Sent(kInputFrames);
}

void XDriver::Click(int x, int y) {
    ClickButton(1, x, y);
}

void XDriver::RightClick(int x, int y) {
    ClickButton(3, x, y);
}

// Button 1 is the left one, 3 the right. MoveTo has waited its own frames by the time the button
// goes down, so the program already knows the pointer's place.
void XDriver::ClickButton(unsigned button, int x, int y) {
    MoveTo(x, y);
    // As quick as a player's: both edges can reach the program between two of its frames, and each one
    // is read by a frame of its own.
    m_impl->fakeButton(m_impl->display, button, True, CurrentTime);
    m_impl->fakeButton(m_impl->display, button, False, CurrentTime);
    // Three frames: one that may already be under way, one for the press and one for the release.
    Sent(kInputFrames + 1);
}

// The press gets frames of its own before the pointer moves, so that the program sees it at the
// starting point.
void XDriver::Drag(int fromX, int fromY, int toX, int toY) {
    MoveTo(fromX, fromY);
    m_impl->fakeButton(m_impl->display, 1, True, CurrentTime);
    Sent(kInputFrames);
    // The way there and the release come at once: the drag follows the pointer to where it was let go.
    constexpr int kSteps = 8;
    // Multiplying before dividing makes the last step land exactly on the target: from 100 to 133
    // the steps go 104, 108, 112, 116 and so on, ending at 133.
    for (int i = 1; i <= kSteps; ++i) {
        int rx = 0, ry = 0;
        m_impl->ToRoot(fromX + (toX - fromX) * i / kSteps, fromY + (toY - fromY) * i / kSteps, rx, ry);
        m_impl->fakeMotion(m_impl->display, DefaultScreen(m_impl->display), rx, ry, CurrentTime);
    }
    m_impl->fakeButton(m_impl->display, 1, False, CurrentTime);
    Sent(kInputFrames + 1);
}

namespace {

// Gives 0, which is no valid key code, for an unknown name or one the keyboard lacks. The callers
// then send nothing for it, and the line on stderr is the only sign.
KeyCode CodeOf(Display* display, const std::string& keysym) {
    const KeySym sym = XStringToKeysym(keysym.c_str());
    const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(display, sym);
    if (!code) std::fprintf(stderr, "x driver: no key for \"%s\"\n", keysym.c_str());
    return code;
}

}  // namespace

void XDriver::Key(const std::string& keysym) {
    const KeyCode code = CodeOf(m_impl->display, keysym);
    if (!code) return;
    m_impl->Front();
    m_impl->fakeKey(m_impl->display, code, True, CurrentTime);
    m_impl->fakeKey(m_impl->display, code, False, CurrentTime);
    Sent(kInputFrames);
}

void XDriver::ClickHolding(const std::string& keysym, int x, int y) {
    const KeyCode code = CodeOf(m_impl->display, keysym);
    if (!code) return;
    m_impl->Front();
    m_impl->fakeKey(m_impl->display, code, True, CurrentTime);
    // Click returns after its frames have passed, so the key is still down when the program reads
    // both the press and the release.
    Click(x, y);
    m_impl->fakeKey(m_impl->display, code, False, CurrentTime);
    Sent(kInputFrames);
}

// Sends the whole text in one go and waits once at the end. Letters and digits are their own
// keysym names; a character that is not, such as a full stop, is skipped with CodeOf's message.
void XDriver::Type(const std::string& text) {
    const KeyCode shift = XKeysymToKeycode(m_impl->display, XK_Shift_L);
    m_impl->Front();
    for (const char c : text) {
        // A capital is its letter's key with Shift held.
        const bool capital = c >= 'A' && c <= 'Z';
        // A newline is the Linefeed key, as pasted text and typing tools send it.
        const std::string name = c == ' '    ? std::string("space")
                                 : c == '\t' ? std::string("Tab")
                                 : c == '\n' ? std::string("Linefeed")
                                             : std::string(1, capital ? static_cast<char>(c - 'A' + 'a') : c);
        const KeyCode code = CodeOf(m_impl->display, name);
        if (!code) continue;
        if (capital && shift) m_impl->fakeKey(m_impl->display, shift, True, CurrentTime);
        m_impl->fakeKey(m_impl->display, code, True, CurrentTime);
        m_impl->fakeKey(m_impl->display, code, False, CurrentTime);
        if (capital && shift) m_impl->fakeKey(m_impl->display, shift, False, CurrentTime);
    }
    Sent(kInputFrames);
}

// Returns an empty picture when the server refuses the image, for instance because the window is
// gone; SavePng and the share functions accept that.
Picture XDriver::Grab() {
    Picture picture;
    XImage* image = XGetImage(m_impl->display, m_impl->window, 0, 0, static_cast<unsigned>(m_impl->width),
                              static_cast<unsigned>(m_impl->height), AllPlanes, ZPixmap);
    if (!image) return picture;
    picture.width = image->width;
    picture.height = image->height;
    picture.rgb.resize(static_cast<size_t>(picture.width) * picture.height * 3);
    const int rs = MaskShift(image->red_mask), gs = MaskShift(image->green_mask),
              bs = MaskShift(image->blue_mask);
    uint8_t* out = picture.rgb.data();
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            // The masks tell where each channel sits in the pixel: with a red mask of 0xFF0000,
            // 0xAABBCC gives 0xAA. The cast to a byte expects channels of 8 bits.
            const unsigned long p = XGetPixel(image, x, y);
            *out++ = static_cast<uint8_t>((p & image->red_mask) >> rs);
            *out++ = static_cast<uint8_t>((p & image->green_mask) >> gs);
            *out++ = static_cast<uint8_t>((p & image->blue_mask) >> bs);
        }
    XDestroyImage(image);
    return picture;
}

bool SavePng(const Picture& picture, const std::filesystem::path& file) {
    if (picture.Empty()) return false;
    FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = false;
    // libpng reports an error by jumping back to this setjmp, which then returns non-zero: the
    // block is skipped, ok stays false and the cleanup below still runs.
    if (png && info && !setjmp(png_jmpbuf(png))) {
        png_init_io(png, f);
        png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width),
                     static_cast<png_uint_32>(picture.height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < picture.height; ++y) png_write_row(png, const_cast<png_bytep>(picture.At(0, y)));
        png_write_end(png, nullptr);
        ok = true;
    }
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    // The close comes first in the condition so that it happens after a failed write too. Its
    // result counts, because buffered data may reach the disk only now.
    return std::fclose(f) == 0 && ok;
}

}  // namespace e2e
