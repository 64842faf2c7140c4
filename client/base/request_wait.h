#pragma once

#include <chrono>
#include <cstdint>

#include "netlib/nt_proxy.h"
#include "platform/clock.h"

/// A request whose answer a window waits for before it sends the next of its kind. The wait ends with the
/// answer (End) or, when none comes, once as long has passed as a synchronous request waits for its reply:
/// a lost answer keeps the window from its requests no longer than a lost reply would.
class CRequestWait {
public:
    void Start() {
        m_nSince = platform::GetTickCount();
        m_bWaiting = true;
    }
    void End() { m_bWaiting = false; }
    /// How long an answer is waited for: as long as the library waits for a synchronous request's reply.
    static constexpr std::chrono::milliseconds kPatience{CNTProxy::kReplyTimeoutMs};

    /// Whether the request still waits for its answer.
    bool IsWaiting() const {
        if (!m_bWaiting) return false;
        // The tick count wraps: the time gone by is the unsigned difference.
        const uint32_t gone = platform::GetTickCount() - m_nSince;
        return static_cast<int64_t>(gone) < kPatience.count();
    }

private:
    bool m_bWaiting = false;
    uint32_t m_nSince = 0;
};
