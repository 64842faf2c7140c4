/*
 * Moves the application's load stage forward and starts the game client's network.
 */
#include "client/app/corvane.h"
#include "client/app/services_engine.h"
#include "client/app/services_gui.h"
#include "client/app/services_session.h"
#include "client/app/services_world.h"
#include "client/base/client_log.h"
#include "client/base/single_object.h"
#include "platform/string_table.h"
#include "platform/text_format.h"

void CLoadManager::ProcessStartup() {
    CCorvane& app = GetApp();
    // Does not step past LOAD_STARTWORLDDATA, however often it is called.
    if (app.m_nLoadState < LOAD_STARTWORLDDATA) ++app.m_nLoadState;
}

void CLoadManager::Process() {
    CCorvane& app = GetApp();
    // Both selection stages jump straight to LOAD_STARTWORLDDATA; other stages advance by one and
    // stop at LOAD_COMPLETE.
    if (app.m_nLoadState == LOAD_SERVER_SELECT || app.m_nLoadState == LOAD_AVATAR_SELECT)
        app.m_nLoadState = LOAD_STARTWORLDDATA;
    else if (app.m_nLoadState < LOAD_COMPLETE)
        ++app.m_nLoadState;
}

void CSELSERVER::InitNetwork() {
    GetGameClient().Startup();
}
