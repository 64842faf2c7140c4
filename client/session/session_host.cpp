#include "client/session/session_host.h"

CSessionHost& GetSessionHost() {
    return CSingleObject<CSessionHost>::Get();
}
