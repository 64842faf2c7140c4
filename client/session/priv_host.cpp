#include "client/session/priv_host.h"

#include "client/gui/gui_main_game.h"
#include "client/session/session_host.h"

namespace {

CPrivHost g_WindowlessPrivHost;
CPrivHost* g_pPrivHost = &g_WindowlessPrivHost;

}  // namespace

CWindowFamilies* GetWindowFamilies() {
    GUI_MainGame* windows = GetSessionHost().GetWindows();
    return windows ? &windows->Families() : nullptr;
}

CPrivHost& GetPrivHost() {
    return *g_pPrivHost;
}

void SetPrivHost(CPrivHost* host) {
    g_pPrivHost = host ? host : &g_WindowlessPrivHost;
}
