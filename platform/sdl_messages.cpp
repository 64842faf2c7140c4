#include "platform/sdl_messages.h"

#include <SDL.h>
#include <semaphore.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <csignal>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/cp949.h"
#include "platform/sdl_window.h"
#include "platform/x11_keys.h"

namespace platform {
namespace {

struct KeyPair {
    SDL_Scancode scancode;
    int vk;
};

// Physical keys to the codes a US layout gives on Windows.
constexpr KeyPair kKeys[] = {
    {SDL_SCANCODE_BACKSPACE, VK_BACK},
    {SDL_SCANCODE_TAB, VK_TAB},
    {SDL_SCANCODE_RETURN, VK_RETURN},
    {SDL_SCANCODE_KP_ENTER, VK_RETURN},
    {SDL_SCANCODE_LSHIFT, VK_LSHIFT},
    {SDL_SCANCODE_RSHIFT, VK_RSHIFT},
    {SDL_SCANCODE_LCTRL, VK_LCONTROL},
    {SDL_SCANCODE_RCTRL, VK_RCONTROL},
    {SDL_SCANCODE_LALT, VK_LMENU},
    {SDL_SCANCODE_RALT, VK_RMENU},
    {SDL_SCANCODE_PAUSE, VK_PAUSE},
    {SDL_SCANCODE_CAPSLOCK, VK_CAPITAL},
    {SDL_SCANCODE_LANG1, VK_HANGUL},
    {SDL_SCANCODE_LANG2, VK_HANJA},
    {SDL_SCANCODE_ESCAPE, VK_ESCAPE},
    {SDL_SCANCODE_SPACE, VK_SPACE},
    {SDL_SCANCODE_PAGEUP, VK_PRIOR},
    {SDL_SCANCODE_PAGEDOWN, VK_NEXT},
    {SDL_SCANCODE_END, VK_END},
    {SDL_SCANCODE_HOME, VK_HOME},
    {SDL_SCANCODE_LEFT, VK_LEFT},
    {SDL_SCANCODE_UP, VK_UP},
    {SDL_SCANCODE_RIGHT, VK_RIGHT},
    {SDL_SCANCODE_DOWN, VK_DOWN},
    {SDL_SCANCODE_PRINTSCREEN, VK_SNAPSHOT},
    {SDL_SCANCODE_INSERT, VK_INSERT},
    {SDL_SCANCODE_DELETE, VK_DELETE},
    {SDL_SCANCODE_LGUI, VK_LWIN},
    {SDL_SCANCODE_RGUI, VK_RWIN},
    {SDL_SCANCODE_APPLICATION, VK_APPS},
    {SDL_SCANCODE_KP_MULTIPLY, VK_MULTIPLY},
    {SDL_SCANCODE_KP_PLUS, VK_ADD},
    {SDL_SCANCODE_KP_MINUS, VK_SUBTRACT},
    {SDL_SCANCODE_KP_PERIOD, VK_DECIMAL},
    {SDL_SCANCODE_KP_DIVIDE, VK_DIVIDE},
    {SDL_SCANCODE_NUMLOCKCLEAR, VK_NUMLOCK},
    {SDL_SCANCODE_SCROLLLOCK, VK_SCROLL},
    {SDL_SCANCODE_SEMICOLON, VK_OEM_1},
    {SDL_SCANCODE_EQUALS, VK_OEM_PLUS},
    {SDL_SCANCODE_COMMA, VK_OEM_COMMA},
    {SDL_SCANCODE_MINUS, VK_OEM_MINUS},
    {SDL_SCANCODE_PERIOD, VK_OEM_PERIOD},
    {SDL_SCANCODE_SLASH, VK_OEM_2},
    {SDL_SCANCODE_GRAVE, VK_OEM_3},
    {SDL_SCANCODE_LEFTBRACKET, VK_OEM_4},
    {SDL_SCANCODE_BACKSLASH, VK_OEM_5},
    {SDL_SCANCODE_RIGHTBRACKET, VK_OEM_6},
    {SDL_SCANCODE_APOSTROPHE, VK_OEM_7},
};

int VkFromScancode(SDL_Scancode sc) {
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return 'A' + (sc - SDL_SCANCODE_A);
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return '1' + (sc - SDL_SCANCODE_1);
    if (sc == SDL_SCANCODE_0) return '0';
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) return VK_F1 + (sc - SDL_SCANCODE_F1);
    if (sc >= SDL_SCANCODE_F13 && sc <= SDL_SCANCODE_F24) return VK_F1 + 12 + (sc - SDL_SCANCODE_F13);
    if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_9) return VK_NUMPAD0 + 1 + (sc - SDL_SCANCODE_KP_1);
    if (sc == SDL_SCANCODE_KP_0) return VK_NUMPAD0;
    for (const KeyPair& k : kKeys)
        if (k.scancode == sc) return k.vk;
    return 0;
}

SDL_Scancode ScancodeFromVk(int vk) {
    if (vk >= 'A' && vk <= 'Z') return static_cast<SDL_Scancode>(SDL_SCANCODE_A + (vk - 'A'));
    if (vk >= '1' && vk <= '9') return static_cast<SDL_Scancode>(SDL_SCANCODE_1 + (vk - '1'));
    if (vk == '0') return SDL_SCANCODE_0;
    if (vk >= VK_F1 && vk < VK_F1 + 12) return static_cast<SDL_Scancode>(SDL_SCANCODE_F1 + (vk - VK_F1));
    if (vk >= VK_NUMPAD0 + 1 && vk <= VK_NUMPAD0 + 9)
        return static_cast<SDL_Scancode>(SDL_SCANCODE_KP_1 + (vk - VK_NUMPAD0 - 1));
    if (vk == VK_NUMPAD0) return SDL_SCANCODE_KP_0;
    // The generic modifier codes stand for the left key.
    if (vk == VK_SHIFT) vk = VK_LSHIFT;
    if (vk == VK_CONTROL) vk = VK_LCONTROL;
    if (vk == VK_MENU) vk = VK_LMENU;
    for (const KeyPair& k : kKeys)
        if (k.vk == vk) return k.scancode;
    return SDL_SCANCODE_UNKNOWN;
}

// Key messages carry the generic modifier code, as Windows sends them.
int MessageVk(int vk) {
    if (vk == VK_LSHIFT || vk == VK_RSHIFT) return VK_SHIFT;
    if (vk == VK_LCONTROL || vk == VK_RCONTROL) return VK_CONTROL;
    if (vk == VK_LMENU || vk == VK_RMENU) return VK_MENU;
    return vk;
}

/// A message with the change it makes to the key and button state once it is taken off the queue.
struct Queued {
    MSG msg;
    int vk = 0;  ///< the key or button whose state the message changes (0: none)
    bool down = false;
    /// A frame runs with this message before the next one is taken.
    bool ownFrame = false;
    /// The key whose press or release made the message, its character's too (0: typed text, and every
    /// other message).
    int key = 0;
};

using KeyTable = std::array<bool, 256>;

struct Queue {
    std::deque<Queued> messages;
    /// The keys and buttons as translation has met them: the messages' own flags are built from it.
    KeyTable translated{};
    /// The keys and buttons as the messages taken off the queue so far left them: what a frame reads.
    KeyTable down{};
    /// A press is latched until a frame has run with it (kFresh: not yet, kSeen: one has), so a key that
    /// goes down and up between two frames still reads as down in one of them.
    std::array<uint8_t, 256> latch{};
    /// A button edge, or a press of Tab or Enter or its character, went out: a frame runs with it before the
    /// next message is taken.
    bool frameDue = false;
    /// A pointer move went out since the last frame began.
    bool movedSinceFrame = false;
    int lastX = 0;
    int lastY = 0;
    std::string composition;
    bool quitPosted = false;
    int quitCode = 0;
    /// A Tab or Enter went down and is not let go yet (0: none): what is typed meanwhile waits for its
    /// release in `afterRelease`.
    int heldMover = 0;
    std::deque<Queued> afterRelease;
};

// Process state by nature: the one window-message queue of the process, fed by SDL's one event queue.
Queue& Q() {
    static Queue q;
    return q;
}

// Process state by nature: set from the close signals' handler, which can touch nothing but atomics and the
// semaphore.
std::atomic<bool> g_closeSignalled{false};
// The signal whose deadline runs (0: none), and whether the queue has taken its close since.
std::atomic<int> g_closeSignal{0};
std::atomic<bool> g_closeTaken{false};
sem_t g_closeWake;

void OnCloseSignal(int signal) {
    // The first signal starts the deadline; sem_post is safe in a handler.
    int none = 0;
    if (g_closeSignal.compare_exchange_strong(none, signal)) {
        g_closeTaken.store(false);
        g_closeSignalled.store(true);
        sem_post(&g_closeWake);
    } else {
        g_closeSignalled.store(true);
    }
}

// The close goes through the queue, so the program ends in order between two frames. A frame that runs
// long (a flood of entities, a stalled call) must not hold the quit: when the queue has not taken the close
// by the deadline, the process ends at once, as the signal would have ended it.
void CloseDeadline(std::chrono::milliseconds deadline) {
    for (;;) {
        while (sem_wait(&g_closeWake) != 0) {
        }
        std::this_thread::sleep_for(deadline);
        if (!g_closeTaken.load()) {
            static constexpr char kLine[] = "quit request not answered in time: ending now\n";
            [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, kLine, sizeof kLine - 1);
            ::_exit(128 + g_closeSignal.load());
        }
        g_closeSignal.store(0);
    }
}

bool MovesTyping(int vk) {
    return vk == VK_TAB || vk == VK_RETURN;
}

bool IsTyping(uint32_t message) {
    switch (message) {
        case WM_KEYDOWN:
        case WM_KEYUP:
        case WM_SYSKEYDOWN:
        case WM_SYSKEYUP:
        case WM_CHAR:
        case WM_IME_COMPOSITION:
            return true;
        default:
            return false;
    }
}

void Emit(const Queued& item);

// The held Tab or Enter was let go: what was typed meanwhile follows its release, in order.
void EndHeldMover() {
    Queue& q = Q();
    q.heldMover = 0;
    std::deque<Queued> waiting;
    waiting.swap(q.afterRelease);
    for (const Queued& w : waiting) Emit(w);
}

// A fast typist presses the next key before letting go of Tab or Enter. The windows that read the key at its
// release (the key messages) would then see the letters typed after it before it, and take them into the box
// it leaves: while Tab or Enter is held, the keys and text that come wait for its release.
void Emit(const Queued& item) {
    Queue& q = Q();
    const uint32_t message = item.msg.message;
    if (q.heldMover != 0 && IsTyping(message) && item.key != q.heldMover) {
        q.afterRelease.push_back(item);
        return;
    }
    q.messages.push_back(item);
    if (q.heldMover == 0 && message == WM_KEYDOWN && MovesTyping(item.key))
        q.heldMover = item.key;
    else if (q.heldMover != 0 && item.key == q.heldMover && (message == WM_KEYUP || message == WM_SYSKEYUP))
        EndHeldMover();
}

void Post(uint32_t message, WPARAM w, LPARAM l, int vk = 0, bool down = false, bool ownFrame = false,
          int key = 0) {
    Emit(Queued{MSG{message, w, l, SDL_GetTicks()}, vk, down, ownFrame, key});
}

constexpr uint8_t kFresh = 1;
constexpr uint8_t kSeen = 2;

/// Sets a key in a table; `latch` (when given) marks a new press as fresh.
void SetDown(KeyTable& table, std::array<uint8_t, 256>* latch, int vk, bool down) {
    if (vk <= 0 || vk > 255) return;
    const auto set = [&](int code, bool now) {
        const size_t i = static_cast<size_t>(code);
        if (latch && now && !table[i]) (*latch)[i] = kFresh;
        table[i] = now;
    };
    set(vk, down);
    // The generic modifier is down while either side is.
    const auto generic = [&](int g, int l, int r) {
        set(g, table[static_cast<size_t>(l)] || table[static_cast<size_t>(r)]);
    };
    generic(VK_SHIFT, VK_LSHIFT, VK_RSHIFT);
    generic(VK_CONTROL, VK_LCONTROL, VK_RCONTROL);
    generic(VK_MENU, VK_LMENU, VK_RMENU);
}

WPARAM MouseFlags() {
    const KeyTable& t = Q().translated;
    WPARAM w = 0;
    if (t[VK_LBUTTON]) w |= MK_LBUTTON;
    if (t[VK_RBUTTON]) w |= MK_RBUTTON;
    if (t[VK_MBUTTON]) w |= MK_MBUTTON;
    if (t[VK_SHIFT]) w |= MK_SHIFT;
    if (t[VK_CONTROL]) w |= MK_CONTROL;
    return w;
}

bool IsButtonEdge(uint32_t message) {
    switch (message) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_RBUTTONDBLCLK:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP:
        case WM_MBUTTONDBLCLK:
            return true;
        default:
            return false;
    }
}

void TranslateKey(const SDL_KeyboardEvent& e) {
    const int vk = VkFromScancode(e.keysym.scancode);
    if (vk == 0) return;
    KeyTable& t = Q().translated;
    const bool down = e.type == SDL_KEYDOWN;
    const bool wasDown = t[static_cast<size_t>(vk)];
    const bool sys = t[VK_MENU] || vk == VK_LMENU || vk == VK_RMENU || vk == VK_F1 + 9;
    SetDown(t, nullptr, vk, down);
    uint32_t l = 1u | (static_cast<uint32_t>(e.keysym.scancode & 0xFF) << 16);
    if (t[VK_MENU] || (!down && sys)) l |= 1u << 29;
    if (wasDown) l |= 1u << 30;
    if (!down) l |= 1u << 31;
    const uint32_t message = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    // Tab and Enter move the typing to another box or end it, and the frames read them a frame after their
    // messages (the keyboard is polled at a frame's end) or at their release (the key messages): the press,
    // its character and the release each go out with a frame of their own. So the box the key leaves has
    // taken every character typed before it, the key is read before its character empties the line, and
    // nothing typed after it goes to the box it left, however quickly the keys came and whichever way a
    // window reads the key.
    const bool movesTyping = MovesTyping(vk);
    Post(message, static_cast<WPARAM>(MessageVk(vk)), static_cast<LPARAM>(l), vk, down, movesTyping, vk);
    // SDL gives no text event for these keys; the text-input line expects their characters.
    if (down && !sys) {
        if (vk == VK_BACK) Post(WM_CHAR, 8, 1, 0, false, false, vk);
        if (vk == VK_RETURN) Post(WM_CHAR, 13, 1, 0, false, true, vk);
        if (vk == VK_TAB) Post(WM_CHAR, 9, 1, 0, false, true, vk);
    }
}

void TranslateButton(const SDL_MouseButtonEvent& e) {
    Queue& q = Q();
    int vk = 0;
    uint32_t downMsg = 0, upMsg = 0, dblMsg = 0;
    switch (e.button) {
        case SDL_BUTTON_LEFT:
            vk = VK_LBUTTON, downMsg = WM_LBUTTONDOWN, upMsg = WM_LBUTTONUP, dblMsg = WM_LBUTTONDBLCLK;
            break;
        case SDL_BUTTON_RIGHT:
            vk = VK_RBUTTON, downMsg = WM_RBUTTONDOWN, upMsg = WM_RBUTTONUP, dblMsg = WM_RBUTTONDBLCLK;
            break;
        case SDL_BUTTON_MIDDLE:
            vk = VK_MBUTTON, downMsg = WM_MBUTTONDOWN, upMsg = WM_MBUTTONUP, dblMsg = WM_MBUTTONDBLCLK;
            break;
        default:
            return;
    }
    const bool down = e.type == SDL_MOUSEBUTTONDOWN;
    // An edge away from the last pointer position is preceded by the move there, so whatever follows the
    // pointer (a window drag) follows it to where the button went down or up.
    if (e.x != q.lastX || e.y != q.lastY) {
        q.lastX = e.x;
        q.lastY = e.y;
        Post(WM_MOUSEMOVE, MouseFlags(), MAKELPARAM(e.x, e.y));
    }
    SetDown(q.translated, nullptr, vk, down);
    // The second press of a double click comes as the DBLCLK message, a third press as a plain one.
    const uint32_t message = !down ? upMsg : (e.clicks >= 2 && e.clicks % 2 == 0 ? dblMsg : downMsg);
    Post(message, MouseFlags(), MAKELPARAM(e.x, e.y), vk, down);
}

void TranslateEditing(const char* utf8) {
    Queue& q = Q();
    q.composition = cp949::FromUtf8(utf8);
    Post(WM_IME_COMPOSITION, 0, GCS_COMPSTR);
}

void TranslateText(const char* utf8) {
    // Committing ends the composition, so the line never shows the text twice.
    if (!Q().composition.empty()) TranslateEditing("");
    const std::string bytes = cp949::FromUtf8(utf8);
    for (unsigned char c : bytes) Post(WM_CHAR, c, 1);
}

void TranslateWindow(const SDL_WindowEvent& e) {
    switch (e.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            Post(WM_SETFOCUS, 0, 0);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            Post(WM_KILLFOCUS, 0, 0);
            // No release may come now: what waits for the held key goes on.
            if (Q().heldMover != 0) EndHeldMover();
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            Post(WM_SIZE, 0, MAKELPARAM(e.data1, e.data2));
            break;
        case SDL_WINDOWEVENT_CLOSE:
            // The frame's close button is a close from the system menu, not WM_CLOSE itself.
            Post(WM_SYSCOMMAND, SC_CLOSE, 0);
            break;
        default:
            break;
    }
}

void Translate(const SDL_Event& e) {
    Queue& q = Q();
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            TranslateKey(e.key);
            break;
        case SDL_MOUSEMOTION:
            q.lastX = e.motion.x;
            q.lastY = e.motion.y;
            Post(WM_MOUSEMOVE, MouseFlags(), MAKELPARAM(e.motion.x, e.motion.y));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            TranslateButton(e.button);
            break;
        case SDL_MOUSEWHEEL: {
            int notches = e.wheel.y;
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
            if (notches == 0) break;
            Post(WM_MOUSEWHEEL, MAKEWPARAM(static_cast<int>(MouseFlags()), notches * WHEEL_DELTA),
                 MAKELPARAM(q.lastX, q.lastY));
            break;
        }
        case SDL_TEXTINPUT:
            TranslateText(e.text.text);
            break;
        case SDL_TEXTEDITING:
            TranslateEditing(e.edit.text);
            break;
        case SDL_WINDOWEVENT:
            TranslateWindow(e.window);
            break;
        case SDL_QUIT:
            // The desktop asks the program to end (its last window closed, the session ending): a close.
            Post(WM_CLOSE, 0, 0);
            break;
        case SDL_SYSWMEVENT:
            // A key SDL drops (the line end a paste types) goes on as the key the player means by it.
            if (e.syswm.msg) {
                if (const std::optional<x11::KeyStandIn> key = x11::StandInFor(*e.syswm.msg)) {
                    SDL_KeyboardEvent k{};
                    k.type = key->down ? SDL_KEYDOWN : SDL_KEYUP;
                    k.state = key->down ? SDL_PRESSED : SDL_RELEASED;
                    k.keysym.scancode = static_cast<SDL_Scancode>(key->scancode);
                    TranslateKey(k);
                }
            }
            break;
        default:
            break;
    }
}

// Without a display the queue still carries synthetic events.
bool EnsureEvents() {
    if (!InitVideo() && SDL_WasInit(SDL_INIT_EVENTS) == 0 && SDL_InitSubSystem(SDL_INIT_EVENTS) != 0)
        return false;
    // The keys SDL gives no key event for come only with the window system's own events.
    if (SDL_EventState(SDL_SYSWMEVENT, SDL_QUERY) != SDL_ENABLE) SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    return true;
}

void Pump() {
    if (g_closeSignalled.exchange(false)) {
        Post(WM_CLOSE, 0, 0);
        g_closeTaken.store(true);
    }
    if (!EnsureEvents()) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) Translate(e);
}

void Push(SDL_Event& e) {
    if (!EnsureEvents()) return;
    SDL_PushEvent(&e);
}

// The frame that comes next is about to run: presses a frame has run with are let go; those that came
// since are kept for this one.
void StartFrame(Queue& q) {
    for (uint8_t& l : q.latch) l = l == kFresh ? kSeen : 0;
    q.frameDue = false;
    q.movedSinceFrame = false;
}

}  // namespace

bool PeekMessage(MSG& msg) {
    Queue& q = Q();
    // Each button edge has a frame of its own, however quickly the next one follows: what the frame reads
    // once (the press a window takes, the held button a drag follows, the release that ends it) is then
    // that edge's, and a press and release between two frames still make one click.
    if (q.frameDue) {
        StartFrame(q);
        return false;
    }
    if (q.messages.empty()) {
        if (q.quitPosted) {
            q.quitPosted = false;
            msg = MSG{WM_QUIT, static_cast<WPARAM>(q.quitCode), 0, SDL_GetTicks()};
            return true;
        }
        Pump();
    }
    // A button edge waits for a frame that saw the pointer where it went: the world under the pointer is
    // picked with the ray the last frame drew, so a press made as the pointer arrived takes what it was
    // made on, and a drag, the button still down, ends where it was let go.
    if (q.messages.empty() || (IsButtonEdge(q.messages.front().msg.message) && q.movedSinceFrame)) {
        StartFrame(q);
        return false;
    }
    const Queued next = q.messages.front();
    q.messages.pop_front();
    if (next.vk != 0) SetDown(q.down, &q.latch, next.vk, next.down);
    if (next.msg.message == WM_MOUSEMOVE) q.movedSinceFrame = true;
    if (IsButtonEdge(next.msg.message) || next.ownFrame) q.frameDue = true;
    msg = next.msg;
    return true;
}

void PostMessage(uint32_t message, WPARAM wParam, LPARAM lParam) {
    Post(message, wParam, lParam);
}

void PostQuitMessage(int exitCode) {
    Q().quitPosted = true;
    Q().quitCode = exitCode;
}

void FlushMessages() {
    Pump();
    Queue& q = Q();
    q.messages.clear();
    q.translated.fill(false);
    q.down.fill(false);
    q.latch.fill(0);
    q.frameDue = false;
    q.movedSinceFrame = false;
    q.quitPosted = false;
    q.composition.clear();
    q.heldMover = 0;
    q.afterRelease.clear();
    g_closeSignalled.store(false);
}

int16_t GetAsyncKeyState(int vk) {
    if (vk <= 0 || vk > 255) return 0;
    const Queue& q = Q();
    const size_t i = static_cast<size_t>(vk);
    return q.down[i] || q.latch[i] != 0 ? static_cast<int16_t>(0x8000) : 0;
}

std::string GetCompositionString() {
    return Q().composition;
}

bool IsCompositionActive() {
    return !Q().composition.empty();
}

void SetTextInputRect(int x, int y, int w, int h) {
    SDL_Rect rect{x, y, w, h};
    SDL_SetTextInputRect(&rect);
}

void InstallCloseSignals(std::chrono::milliseconds deadline) {
    static std::once_flag once;
    std::call_once(once, [deadline] {
        sem_init(&g_closeWake, 0, 0);
        std::thread(CloseDeadline, deadline).detach();
    });
    struct sigaction sa {};
    sa.sa_handler = OnCloseSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
}

void SynthesizeKey(int vk, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = ScancodeFromVk(vk);
    e.key.keysym.sym = SDL_GetKeyFromScancode(e.key.keysym.scancode);
    Push(e);
}

void SynthesizeMouseMove(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    Push(e);
}

void SynthesizeMouseButton(int button, bool down, int x, int y, int clicks) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = static_cast<Uint8>(button);
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = static_cast<Uint8>(clicks);
    e.button.x = x;
    e.button.y = y;
    Push(e);
}

void SynthesizeMouseWheel(int notches) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = notches;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    Push(e);
}

void SynthesizeWindowClose() {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    Push(e);
}

void SynthesizeQuit() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    Push(e);
}

void SynthesizeFocus(bool gained) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
    Push(e);
}

}  // namespace platform

namespace platform {

void SynthesizeTextInput(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, utf8, sizeof(e.text.text));
    Push(e);
}

bool SynthesizeXKey(uint32_t keysym, bool down) {
    return EnsureEvents() && x11::PushKeySym(keysym, down);
}

void SynthesizeTextEditing(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTEDITING;
    SDL_strlcpy(e.edit.text, utf8, sizeof(e.edit.text));
    e.edit.length = static_cast<Sint32>(SDL_strlen(e.edit.text));
    Push(e);
}

}  // namespace platform
