#pragma once

#include <cstdint>
#include <string_view>

#include "client/base/single_object.h"

/// What the template loaders hand the application while they read: the bytes each read asked for (the
/// application adds them to its loaded-byte counter and calls UpdateLoadingScreen), and the one log line of a
/// file that failed to load. The application installs its own; tests and tools install theirs for a scope.
class CLoadProgress {
public:
    virtual ~CLoadProgress() = default;
    virtual void AddLoadedBytes(int32_t bytes) = 0;
    virtual void Log(std::string_view line) = 0;
};

/// The installed sink; loading templates before one was installed is a fault of the start-up order.
inline CLoadProgress& GetLoadProgress() {
    return CSingleObject<CLoadProgress>::Get();
}

/// Installs a sink for a scope and puts the previous one back.
using ScopedLoadProgress = CScopedInstall<CLoadProgress>;

/// The loaded-byte counter with its redraw mark: the loading picture is due again once the counter has
/// grown by 20,000 bytes or more since the last redraw.
class CLoadedByteCounter {
public:
    static constexpr int32_t kRedrawStep = 20000;

    /// Adds the bytes; true when a redraw is due (the mark then moves to the counter).
    bool Add(int32_t bytes);
    int32_t Loaded() const { return m_nLoadedBytes; }
    void Reset() { m_nLoadedBytes = m_nLastDrawnBytes = 0; }

private:
    int32_t m_nLoadedBytes = 0;
    int32_t m_nLastDrawnBytes = 0;
};
