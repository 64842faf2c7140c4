#include "client/app/corvane.h"
#include "platform/sdl_messages.h"

void RunMessageLoop() {
    CCorvane* app = &GetApp();
    app->InitGL();
    if (!HasInstanceHandle() || !app->GetWindow()) return;
    MSG msg{};
    for (;;) {
        if (msg.message == WM_QUIT) return;
        if (platform::PeekMessage(msg)) {
            if (msg.message != WM_QUIT) StaticWndProc(msg.message, msg.wParam, msg.lParam);
            continue;
        }
        app->Frame();
        if (app->m_bExit) app->Exit();
    }
}
