/*
 * Lets the load manager read and set the application's load state and restart its byte counters,
 * all kept in the application object.
 */
#include "client/app/app_screen_hosts.h"
#include "client/app/corvane.h"
#include "client/base/client_log.h"
#include "client/base/single_object.h"
#include "client/session/load_manager.h"
#include "platform/string_table.h"
#include "platform/text_format.h"

namespace {

class CAppLoadHost : public CLoadHost {
public:
    int32_t GetLoadState() override { return GetApp().m_nLoadState; }
    void SetLoadState(int32_t state) override { GetApp().m_nLoadState = state; }
    // Both counters go back together, so the last drawn amount cannot stay ahead of a restarted
    // count.
    void ResetLoadedBytes() override {
        CCorvane& app = GetApp();
        app.m_nLoadedBytes = 0;
        app.m_nLastDrawnBytes = 0;
    }
};

}  // namespace

std::unique_ptr<CLoadHost> MakeAppLoadHost() {
    return std::make_unique<CAppLoadHost>();
}
