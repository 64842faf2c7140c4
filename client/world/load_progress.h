#pragma once

#include <cstdint>
#include <string_view>

/// What the template loaders hand the application while they read: the bytes each read asked for (the
/// application adds them to its loaded-byte counter and calls UpdateLoadingScreen), and the one log line of a
/// file that failed to load. Nothing installed: progress is dropped and log lines go to stderr.
class CLoadProgress {
public:
    virtual ~CLoadProgress() = default;
    virtual void AddLoadedBytes(int32_t /*bytes*/) {}
    virtual void Log(std::string_view line);
};

CLoadProgress& GetLoadProgress();
/// Null puts the do-nothing sink back. The sink must outlive its installation.
void SetLoadProgress(CLoadProgress* sink);

/// Installs a sink for a scope and puts the previous one back.
class ScopedLoadProgress {
public:
    explicit ScopedLoadProgress(CLoadProgress& sink);
    ~ScopedLoadProgress();
    ScopedLoadProgress(const ScopedLoadProgress&) = delete;
    ScopedLoadProgress& operator=(const ScopedLoadProgress&) = delete;

private:
    CLoadProgress* m_pPrevious;
};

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
