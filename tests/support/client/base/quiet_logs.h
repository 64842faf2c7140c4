#pragma once

#include "client/base/client_log.h"
#include "client/base/single_object.h"

namespace testsupport {

/// The ring log and the trace log a program of the client keeps installed for its run, as the client's
/// globals do: the ring log's file is never opened and the trace log is off, so what is written to them is
/// dropped. A test that reads the lines installs its own for its scope.
class QuietClientLogs {
public:
    QuietClientLogs() = default;
    QuietClientLogs(const QuietClientLogs&) = delete;
    QuietClientLogs& operator=(const QuietClientLogs&) = delete;

private:
    struct Off : CClientProgile {
        Off() { SetEnabled(false); }
    };
    CClientLog m_Log;
    Off m_Profile;
    CScopedInstall<CClientLog> m_LogInstall{m_Log};
    CScopedInstall<CClientProgile> m_ProfileInstall{m_Profile};
};

}  // namespace testsupport
