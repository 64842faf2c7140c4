#include "platform/message_box.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <span>

#include "platform/single_object.h"

namespace platform {
namespace {

std::span<const int> Buttons(unsigned int type) {
    static constexpr int kOk[] = {IDOK};
    static constexpr int kOkCancel[] = {IDOK, IDCANCEL};
    static constexpr int kAbortRetryIgnore[] = {IDABORT, IDRETRY, IDIGNORE};
    static constexpr int kYesNoCancel[] = {IDYES, IDNO, IDCANCEL};
    static constexpr int kYesNo[] = {IDYES, IDNO};
    static constexpr int kRetryCancel[] = {IDRETRY, IDCANCEL};
    switch (type & MB_TYPEMASK) {
        case MB_OKCANCEL:
            return kOkCancel;
        case MB_ABORTRETRYIGNORE:
            return kAbortRetryIgnore;
        case MB_YESNOCANCEL:
            return kYesNoCancel;
        case MB_YESNO:
            return kYesNo;
        case MB_RETRYCANCEL:
            return kRetryCancel;
        default:
            return kOk;
    }
}

bool EnvSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

// Process state by nature: guards the one stderr that every thread may report on.
std::mutex g_stderr_lock;

}  // namespace

int DesktopMessageBox::Show(std::string_view text, std::string_view caption, unsigned int type) {
    if (CanShowModalBox()) {
        int answer = 0;
        const std::string textCopy(text), captionCopy(caption);
        // SDL acts on the program's window from the thread that shows a box: a thread beside the main one
        // has its box shown by a run of its own where the program answers such runs.
        if (gettid() != getpid() && ShowMessageBoxInOwnRun(textCopy, captionCopy, type, answer))
            return answer;
        if (ShowSdlMessageBox(textCopy, captionCopy, type, answer)) return answer;
    }
    return m_log.Show(text, caption, type);
}

MessageBox& GetMessageBox() {
    return CSingleObject<MessageBox>::Get();
}

int ShowMessageBox(std::string_view text, std::string_view caption, unsigned int type) {
    return GetMessageBox().Show(text, caption, type);
}

int DefaultButton(unsigned int type) {
    std::span<const int> buttons = Buttons(type);
    size_t index = (type & MB_DEFMASK) >> 8;
    return index < buttons.size() ? buttons[index] : buttons[0];
}

int EscapeButton(unsigned int type) {
    std::span<const int> buttons = Buttons(type);
    for (int id : buttons)
        if (id == IDCANCEL) return IDCANCEL;
    // Windows offers no way to dismiss these; the answer that does nothing is the one to assume.
    if ((type & MB_TYPEMASK) == MB_YESNO) return IDNO;
    return buttons[0];
}

bool CanShowModalBox() {
    if (EnvSet("CI") || EnvSet("ORVIK_NO_MODAL")) return false;
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && (std::string_view(driver) == "dummy" || std::string_view(driver) == "offscreen"))
        return false;
    return EnvSet("DISPLAY") || EnvSet("WAYLAND_DISPLAY");
}

int LoggingMessageBox::Show(std::string_view text, std::string_view caption, unsigned int type) {
    int answer = DefaultButton(type);
    std::lock_guard lock(g_stderr_lock);
    std::fprintf(stderr, "[MessageBox] %.*s: %.*s (answered %d)\n", static_cast<int>(caption.size()),
                 caption.data(), static_cast<int>(text.size()), text.data(), answer);
    return answer;
}

}  // namespace platform
