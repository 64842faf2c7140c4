#pragma once

#include <string>
#include <vector>

#include "client/session/window_families.h"
#include "tests/support/client/session/stand_in_families.h"

/// The window manager as the session sees it: every family a recording stand-in, one log, and the
/// clearing of the requests in flight recorded as one line (the manager's own order is the windows
/// layer's to test).
class SessionWindows : public ISessionWindows {
public:
    SessionWindows() { m_StandIns.InstallAll(m_Families); }
    CWindowFamilies& Families() override { return m_Families; }
    void ClearPendingRequests() override { m_Log.push_back("clear pending requests"); }
    void ClearRepairPending() override { m_Log.push_back("clear repair pending"); }
    StandInLog& Log() { return m_Log; }
    /// The recording stand-ins, for tests that set what they answer.
    CStandInFamilies& StandIns() { return m_StandIns; }
    /// The results reported to the windows, in order: each reaches the other player's stand.
    std::vector<GS_RESULT> ReportedResults() const {
        static const std::string kPrefix = "COtherPrivateStore::OnResultError ";
        std::vector<GS_RESULT> codes;
        for (const std::string& line : m_Log)
            if (line.rfind(kPrefix, 0) == 0)
                codes.push_back(static_cast<GS_RESULT>(std::stoul(line.substr(kPrefix.size()))));
        return codes;
    }

private:
    StandInLog m_Log;
    CWindowFamilies m_Families;
    CStandInFamilies m_StandIns{m_Log};
};
