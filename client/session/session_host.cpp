#include "client/session/session_host.h"

#include "client/session/window_families.h"

CSessionHost& GetSessionHost() {
    return CSingleObject<CSessionHost>::Get();
}

CWindowFamilies* GetWindowFamilies() {
    ISessionWindows* windows = GetSessionHost().GetWindows();
    return windows ? &windows->Families() : nullptr;
}
