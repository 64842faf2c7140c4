#include "client/session/session_host.h"

#include "client/gui/gui_main_game.h"

CSessionHost& GetSessionHost() {
    return CSingleObject<CSessionHost>::Get();
}

CWindowFamilies* GetWindowFamilies() {
    GUI_MainGame* windows = GetSessionHost().GetWindows();
    return windows ? &windows->Families() : nullptr;
}
