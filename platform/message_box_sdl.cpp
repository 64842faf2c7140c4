#include <SDL.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "platform/message_box.h"

namespace platform {
namespace {

struct ButtonSpec {
    int id;
    const char* label;
};

std::vector<ButtonSpec> ButtonsOf(unsigned int type) {
    switch (type & MB_TYPEMASK) {
        case MB_OKCANCEL:
            return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
        case MB_ABORTRETRYIGNORE:
            return {{IDABORT, "Abort"}, {IDRETRY, "Retry"}, {IDIGNORE, "Ignore"}};
        case MB_YESNOCANCEL:
            return {{IDYES, "Yes"}, {IDNO, "No"}, {IDCANCEL, "Cancel"}};
        case MB_YESNO:
            return {{IDYES, "Yes"}, {IDNO, "No"}};
        case MB_RETRYCANCEL:
            return {{IDRETRY, "Retry"}, {IDCANCEL, "Cancel"}};
        default:
            return {{IDOK, "OK"}};
    }
}

Uint32 IconFlag(unsigned int type) {
    switch (type & MB_ICONMASK) {
        case MB_ICONERROR:
            return SDL_MESSAGEBOX_ERROR;
        case MB_ICONWARNING:
            return SDL_MESSAGEBOX_WARNING;
        case MB_ICONQUESTION:
        case MB_ICONINFORMATION:
            return SDL_MESSAGEBOX_INFORMATION;
        default:
            return 0;
    }
}

// SDL shows an X11 box in a child process, a fork of the caller that keeps the caller's signal handling:
// a program that ended while its box was up (closed, or stopped by a signal) would leave the box behind,
// deaf to the stop signals. A fork made while this thread shows a box is that child: the kernel ends it
// when the thread that waits for it ends, which is at the latest when the program does, and it takes the
// stop signals as any program does.
thread_local bool t_showingBox = false;
thread_local pid_t t_boxParent = 0;

// Runs in the child, between fork and the box: only calls that are safe there.
void TieBoxChildToItsParent() {
    if (!t_showingBox) return;
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // A parent that ended before the tie was made has left this child to another one.
    if (getppid() != t_boxParent) _exit(1);
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigset_t stop;
    sigemptyset(&stop);
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        sigaction(signal, &fallback, nullptr);
        sigaddset(&stop, signal);
    }
    sigprocmask(SIG_UNBLOCK, &stop, nullptr);
}

class ShowingBox {
public:
    ShowingBox() {
        static const int registered = pthread_atfork(nullptr, nullptr, TieBoxChildToItsParent);
        (void)registered;
        t_boxParent = getpid();
        t_showingBox = true;
    }
    ~ShowingBox() { t_showingBox = false; }
    ShowingBox(const ShowingBox&) = delete;
    ShowingBox& operator=(const ShowingBox&) = delete;
};

}  // namespace

bool ShowSdlMessageBox(const std::string& text, const std::string& caption, unsigned int type, int& answer) {
    const std::vector<ButtonSpec> specs = ButtonsOf(type);
    const int default_id = DefaultButton(type);
    const int escape_id = EscapeButton(type);

    std::vector<SDL_MessageBoxButtonData> buttons;
    for (const ButtonSpec& spec : specs) {
        Uint32 flags = 0;
        if (spec.id == default_id) flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        if (spec.id == escape_id) flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        buttons.push_back({flags, spec.id, spec.label});
    }

    SDL_MessageBoxData data{};
    data.flags = IconFlag(type) | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    data.window = nullptr;
    data.title = caption.c_str();
    data.message = text.c_str();
    data.numbuttons = static_cast<int>(buttons.size());
    data.buttons = buttons.data();

    int pressed = -1;
    int shown = -1;
    {
        ShowingBox showing;
        shown = SDL_ShowMessageBox(&data, &pressed);
    }
    if (shown != 0) {
        std::fprintf(stderr, "[MessageBox] SDL could not show the box: %s\n", SDL_GetError());
        return false;
    }
    // Closing the box by its frame presses no button.
    answer = pressed < 0 ? escape_id : pressed;
    return true;
}

}  // namespace platform
