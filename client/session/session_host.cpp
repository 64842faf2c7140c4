#include "client/session/session_host.h"

#include <cstdio>
#include <cstdlib>

#include "client/session/window_families.h"

CSessionHost& GetSessionHost() {
    return CSingleObject<CSessionHost>::Get();
}

ISessionWindows& CSessionHost::Windows() {
    ISessionWindows* windows = FindWindows();
    if (!windows) {
        // No window manager behind the host is a fault of the start-up order, as for any single object.
        std::fprintf(stderr, "the game windows were asked for before a window manager was installed\n");
        std::abort();
    }
    return *windows;
}

CWindowFamilies& GetWindowFamilies() {
    return GetSessionHost().Windows().Families();
}
