#include <SDL.h>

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
    if (SDL_ShowMessageBox(&data, &pressed) != 0) {
        std::fprintf(stderr, "[MessageBox] SDL could not show the box: %s\n", SDL_GetError());
        return false;
    }
    // Closing the box by its frame presses no button.
    answer = pressed < 0 ? escape_id : pressed;
    return true;
}

}  // namespace platform
