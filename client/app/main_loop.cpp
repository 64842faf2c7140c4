/*
 * Pumps platform messages and runs frames between them: each pass handles one message, and a frame
 * runs only when no message is waiting.
 */
#include "client/app/corvane.h"
#include "client/app/frame_pacer.h"
#include "platform/sdl_messages.h"

void RunMessageLoop(const LoopSettings& settings) {
    CCorvane* app = &GetApp();
    app->InitGL();
    if (!HasInstanceHandle() || !app->GetWindow()) return;
    CFramePacer pacer(settings);
    MSG msg{};
    for (;;) {
        // A quit message read below is not dispatched; it ends the loop here on the next pass.
        if (msg.message == WM_QUIT) return;
        if (platform::PeekMessage(msg)) {
            if (msg.message != WM_QUIT) StaticWndProc(msg.message, msg.wParam, msg.lParam);
            continue;
        }
        pacer.BeginFrame();
        app->Frame();
        pacer.EndFrame();
        if (app->m_bExit) app->Exit();
    }
}

void RunMessageLoop() {
    RunMessageLoop(LoopSettings{});
}
