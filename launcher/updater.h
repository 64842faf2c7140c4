#pragma once

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "launcher/launcher_config.h"
#include "launcher/launcher_log.h"
#include "launcher/status_text.h"

namespace tellwyn {

/// One patch of the update list.
struct PatchEntry {
    int nVersion = 0;
    std::string fileName;
};

/// The update list's first line; the file has CR LF line ends.
inline constexpr std::string_view kUpdateListMarker = "[ORVIK]\r";
inline constexpr size_t kMaxPatchNameLength = 127;

/// Splits at line feeds, keeping carriage returns; a final line feed starts no further line.
std::vector<std::string> SplitUpdateList(std::string_view body);
/// A version, white space and a file name of at most 127 characters; anything after the name is ignored.
std::optional<PatchEntry> ParsePatchLine(std::string_view line);
/// The entries below the marker line whose version is above cver, in ascending version order (entries of
/// one version keep their list order).
std::vector<PatchEntry> PatchesAbove(const std::vector<std::string>& lines, int cver);

struct UpdateThreadParams {
    std::atomic<int>* pUpdateState = nullptr;
    CStatusText* pStatus = nullptr;
    bool bReupdate = false;
    const LauncherSettings* pSettings = nullptr;
};

/// One update run: configuration, update list, patches, data files, self-update hand-off.
class CUpdater {
public:
    explicit CUpdater(const UpdateThreadParams& params);

    /// The whole run; ends with the update state 2 unless the self-updater took over.
    int Run();

    void ReadConfig();
    void WriteDefaultConfig();
    /// False when the list could not be had or was refused; the lines are then empty.
    bool GetUpdateList();
    /// Applies the patches above CVer in version order; false when one failed (the later ones are not
    /// tried, CVer stays at the last one applied).
    bool DoUpdate();
    /// Starts the self-updater when a new launcher has arrived; ends the process when it started.
    bool RunSelfUpdate();
    bool IsClientRunning() const;

    int CVer() const { return m_nCVer; }
    int TestMode() const { return m_nTestMode; }
    const std::vector<std::string>& UpdateLines() const { return m_updateLines; }

private:
    void SetStatus(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void Pause() const;
    void WaitForClientToClose();
    bool ApplyPatch(const PatchEntry& patch);
    std::filesystem::path ScratchFolder() const;

    const LauncherSettings& m_settings;
    UpdateThreadParams m_params;
    CLauncherLog m_log;
    int m_nCVer = 0;
    int m_nTestMode = 0;
    bool m_bMoveInstructions = false;
    std::vector<std::string> m_updateLines;
};

/// The update thread's procedure.
int UpdateThreadMain(UpdateThreadParams* params);

/// Owns the update thread of the launcher window: the first run at start, and one more per Reupdate
/// click, which is ignored while a run is still going.
class CUpdateRunner {
public:
    explicit CUpdateRunner(LauncherSettings settings);
    ~CUpdateRunner();
    CUpdateRunner(const CUpdateRunner&) = delete;
    CUpdateRunner& operator=(const CUpdateRunner&) = delete;

    bool Start();
    bool Reupdate();
    /// Waits for the current run to end.
    void Wait();

    int UpdateState() const { return m_updateState.load(); }
    CStatusText& Status() { return m_status; }
    const LauncherSettings& Settings() const { return m_settings; }

private:
    bool Launch(bool reupdate);

    LauncherSettings m_settings;
    std::atomic<int> m_updateState{kUpdateNotFinished};
    std::atomic<bool> m_running{false};
    CStatusText m_status;
    std::mutex m_launchLock;
    std::thread m_thread;
    UpdateThreadParams m_params;
};

}  // namespace tellwyn
