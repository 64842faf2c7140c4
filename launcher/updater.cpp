/*
 * Carries out an update run on a background thread: configuration, update list, newer patches in
 * version order, a check of the client files, and a possible hand-over to the self-updater.
 * CUpdater keeps the run's state between these steps, above all the list lines and the current
 * version, which each applied patch raises and saves. Progress is published through a shared
 * status text and an atomic state. CUpdateRunner owns both together with the thread, and its
 * running flag keeps two runs from overlapping.
 */
#include "launcher/updater.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <system_error>

#include "launcher/client_files.h"
#include "launcher/http_client.h"
#include "launcher/patch.h"
#include "platform/ini.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/unique_fd.h"

namespace tellwyn {
namespace fs = std::filesystem;
namespace {

// The cast is needed because isspace accepts only unsigned char values and EOF; a negative char
// from a non-ASCII byte would be undefined behaviour.
bool IsBlank(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// Names of the patch downloads in the scratch folder, and of the partial files beside them.
constexpr std::string_view kScratchPrefix = "patch-";
constexpr std::string_view kPartialScratchPrefix = ".patch-";

// One patch's download: a file of the launcher's own naming in its scratch folder, removed however the
// patch ends.
class CPatchScratch {
public:
    explicit CPatchScratch(const fs::path& folder) {
        if (!platform::paths::EnsureDirectory(folder)) {
            // EIO stands in when the failure left errno at 0, so that the user's message does not
            // show error number 0.
            m_errno = errno != 0 ? errno : EIO;
            return;
        }
        std::string pattern = (folder / (std::string(kScratchPrefix) + "XXXXXX")).string();
        // mkostemp fills in the six X in place and creates the file, so the name is already taken
        // when the download starts. Only the path is kept, not the descriptor.
        const platform::UniqueFd file(mkostemp(pattern.data(), O_CLOEXEC));
        if (!file) {
            m_errno = errno;
            return;
        }
        // Set only on success: an empty path means that nothing was made and the destructor has
        // nothing to remove.
        m_path = pattern;
    }
    ~CPatchScratch() {
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        if (!m_path.empty()) fs::remove(m_path, ec);
    }
    CPatchScratch(const CPatchScratch&) = delete;
    CPatchScratch& operator=(const CPatchScratch&) = delete;

    bool Made() const { return !m_path.empty(); }
    const fs::path& Path() const { return m_path; }
    int Errno() const { return m_errno; }

private:
    fs::path m_path;
    int m_errno = 0;
};

// What a run that was cut off (the process ended during a download) left in the scratch folder. Only the
// names the launcher gives are touched.
void RemoveLeftScratch(const fs::path& folder) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // rfind at position 0 is a starts-with test. symlink_status does not follow links, so a
        // symbolic link with a matching name is left alone.
        if ((name.rfind(kScratchPrefix, 0) == 0 || name.rfind(kPartialScratchPrefix, 0) == 0) &&
            it->symlink_status(ec).type() == fs::file_type::regular) {
            std::error_code removeError;
            fs::remove(it->path(), removeError);
        }
    }
}

}  // namespace

// "a\r\n\r\nb" gives "a\r", "\r" and "b": lines in the middle are kept even when blank, while an
// empty body gives no lines.
std::vector<std::string> SplitUpdateList(std::string_view body) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < body.size()) {
        size_t end = body.find('\n', start);
        if (end == std::string_view::npos) end = body.size();
        lines.emplace_back(body.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// The line "  12 fix.zip\r" gives version 12 and the name fix.zip, because the carriage return
// counts as white space and so ends the name.
std::optional<PatchEntry> ParsePatchLine(std::string_view line) {
    size_t i = 0;
    while (i < line.size() && IsBlank(line[i])) ++i;
    bool negative = false;
    if (i < line.size() && (line[i] == '+' || line[i] == '-')) negative = line[i++] == '-';
    const size_t digits = i;
    long long value = 0;
    while (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i]))) {
        value = value * 10 + (line[i++] - '0');
        // Tested after each digit, so value cannot overflow however long the number is. 2147483647
        // passes and 2147483648 is refused, which also keeps the later cast to int exact.
        if (value > 0x7FFFFFFFLL) return std::nullopt;
    }
    // Nothing was read as a number, as in an empty line or a lone sign.
    if (i == digits) return std::nullopt;
    while (i < line.size() && IsBlank(line[i])) ++i;
    const size_t nameStart = i;
    while (i < line.size() && !IsBlank(line[i])) ++i;
    // A name that is too long rejects the line; cutting it would ask the server for a different
    // file.
    if (i == nameStart || i - nameStart > kMaxPatchNameLength) return std::nullopt;
    PatchEntry entry;
    entry.nVersion = static_cast<int>(negative ? -value : value);
    entry.fileName.assign(line.substr(nameStart, i - nameStart));
    return entry;
}

std::vector<PatchEntry> PatchesAbove(const std::vector<std::string>& lines, int cver) {
    std::vector<PatchEntry> patches;
    for (size_t i = 1; i < lines.size(); ++i) {
        auto entry = ParsePatchLine(lines[i]);
        if (entry && entry->nVersion > cver) patches.push_back(std::move(*entry));
    }
    // With cver 5, the listed versions 7, 4 and 6 come out as 6 and 7.
    std::stable_sort(patches.begin(), patches.end(),
                     [](const PatchEntry& a, const PatchEntry& b) { return a.nVersion < b.nVersion; });
    return patches;
}

// The parameters are copied, but m_settings refers to the caller's object, which must outlive the
// updater.
CUpdater::CUpdater(const UpdateThreadParams& params) : m_settings(*params.pSettings), m_params(params) {}

void CUpdater::SetStatus(const char* format, ...) {
    char buffer[CStatusText::kCapacity];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    // Handed on as an argument to "%s", since a percent sign in the finished text would otherwise
    // be taken for a format again.
    m_params.pStatus->Set("%s", buffer);
}

void CUpdater::Pause() const {
    std::this_thread::sleep_for(m_settings.statusPause);
}

bool CUpdater::IsClientRunning() const {
    // Only this installation's own client holds its files open: the program in the install folder, run by
    // this user. Another installation's client, or anything else of that name, leaves the update be.
    std::error_code ec;
    const fs::path installDir = m_settings.installDir.empty() ? fs::current_path(ec) : m_settings.installDir;
    return platform::IsProgramRunning(installDir / m_settings.clientProgramName, getuid());
}

void CUpdater::WaitForClientToClose() {
    // There is no limit on the rounds: the update waits as long as the client runs. The pause
    // gives a closing client time to end before it is looked for again.
    while (IsClientRunning()) {
        platform::ShowMessageBox("Can't update while client is running. Close client and press OK to resume.",
                                 "Error", MB_OK);
        std::this_thread::sleep_for(m_settings.clientWaitPause);
    }
}

bool CUpdater::GetUpdateList() {
    // Cleared first, so that each failing return below leaves no lines, which DoUpdate takes to
    // mean that there is no list.
    m_updateLines.clear();
    std::string body;
    const HttpResult result = HttpGet(m_settings.baseUrl + "update.html", body, m_settings.listLimits);
    // A transfer that failed is only logged, whereas a wrong status or a wrong body also opens a
    // message box.
    if (!result.transferred) {
        m_log.Write("{%s} %s\n", result.errorKind.c_str(), result.error.c_str());
        return false;
    }
    if (result.status != 200) {
        platform::ShowMessageBox("Update failed! Invalid URL", "Error", MB_OK);
        m_log.Write("Update failed! Invalid URL - 1\n");
        return false;
    }
    m_log.Write("[GetUpdateList] response: %d\nUpdateStrings: \n", static_cast<int>(result.status));
    std::vector<std::string> lines = SplitUpdateList(body);
    for (const std::string& line : lines) {
        m_log.WriteText("\t ");
        m_log.WriteText(line);
    }
    m_log.WriteText("\n");
    if (lines.empty()) {
        platform::ShowMessageBox("Update failed! Invalid URL", "Error", MB_OK);
        m_log.Write("Update failed! Invalid URL - 1\n");
        return false;
    }
    // The marker includes the carriage return, so a list saved with plain line feeds is refused
    // here.
    if (lines.front() != kUpdateListMarker) {
        platform::ShowMessageBox("Update failed! Invalid URL 2", "Error", MB_OK);
        m_log.Write("Update failed! Invalid URL - 2\n");
        return false;
    }
    m_updateLines = std::move(lines);
    return true;
}

fs::path CUpdater::ScratchFolder() const {
    return m_settings.scratchDir.empty() ? m_settings.logPath.parent_path() / "patches"
                                         : m_settings.scratchDir;
}

// Downloads the archive, extracts it, carries out its move orders and only then records the
// version. Each failure returns before CVer changes, so CVer stays below a patch that is not fully
// in place.
bool CUpdater::ApplyPatch(const PatchEntry& patch) {
    const char* name = patch.fileName.c_str();
    m_log.Write("[DoUpdate] updVer: %d patchFile: %s\n", patch.nVersion, name);
    SetStatus("Downloading %s", name);
    Pause();
    // The list's name only makes the address: the archive goes to a file of the launcher's own outside the
    // installation, so no installed file is written or removed under that name.
    CPatchScratch scratch(ScratchFolder());
    DownloadResult download;
    if (scratch.Made()) {
        download =
            DownloadToFile(m_settings.baseUrl + patch.fileName, scratch.Path(), m_settings.patchLimits);
    } else {
        // Turns a scratch file that could not be made into a download result, so that both
        // failures share the message below.
        download.status = DownloadStatus::CannotCreate;
        download.openErrno = scratch.Errno();
    }
    if (download.status == DownloadStatus::CannotCreate) {
        char text[512];
        std::snprintf(text, sizeof text, "Could not save the patch file %s (errno: %d). The patch failed.",
                      name, download.openErrno);
        platform::ShowMessageBox(text, "Fatal Error", MB_OK);
        m_log.Write("{fopen} %s ERROR!\n", name);
        return false;
    }
    // The log line depends on how far the download came: without a completed transfer the HTTP
    // error gives the reason, otherwise the download status and the HTTP code do.
    if (download.status != DownloadStatus::Written) {
        if (!download.http.transferred)
            m_log.Write("[DoUpdate] %s {%s} %s\n", name, download.http.errorKind.c_str(),
                        download.http.error.c_str());
        else
            m_log.Write("[DoUpdate] %s not saved: %s (HTTP %ld)\n", name, DownloadStatusText(download.status),
                        download.http.status);
        platform::ShowMessageBox("Update failed! Could not extract patch", "Error", MB_OK);
        m_log.Write("[DoUpdate] ExtractPatch failed! (%s)\n", name);
        return false;
    }

    PatchContext context;
    context.installDir = m_settings.installDir;
    context.limits = m_settings.patch;
    context.log = &m_log;
    context.programNames = {m_settings.clientProgramName, m_settings.selfUpdaterName,
                            m_settings.nextLauncherName};
    // The flag goes into the extraction and is read back after it, so it carries over from one
    // patch of the run to the next.
    context.moveInstructions = m_bMoveInstructions;
    const bool extracted = ExtractPatch(scratch.Path(), context);
    m_bMoveInstructions = context.moveInstructions;
    m_log.Write("ExtractPatch: %d\n", extracted ? 1 : 0);
    if (!extracted) {
        platform::ShowMessageBox("Update failed! Could not extract patch", "Error", MB_OK);
        m_log.Write("[DoUpdate] ExtractPatch failed! (%s)\n", name);
        return false;
    }
    if (m_bMoveInstructions) {
        const MoveOrders orders =
            ApplyMoveInstructions(m_settings.installDir / "movefile", m_settings.installDir, &m_log);
        // The extraction has succeeded by now, but a single refused order still makes the patch
        // count as failed, and CVer does not move to this version.
        if (orders.refused > 0) {
            platform::ShowMessageBox("Update failed! Could not extract patch", "Error", MB_OK);
            m_log.Write("[DoUpdate] %s failed: %zu of its move orders refused\n", name, orders.refused);
            return false;
        }
    }
    // Saved after each patch and not at the end of the run, so a run that is cut off keeps the
    // versions it completed. A failed write is only logged, and the run goes on with the new
    // version in memory.
    m_nCVer = patch.nVersion;
    if (!platform::WritePrivateProfileString("UPDATER", "CVer", std::to_string(m_nCVer),
                                             m_settings.configPath))
        m_log.Write("[DoUpdate] CVer %d could not be written\n", m_nCVer);
    return true;
}

bool CUpdater::DoUpdate() {
    SetStatus("Checking for updates....");
    Pause();
    // Run makes the same selection to decide whether the client must be closed first; neither the
    // lines nor CVer change in between, so the two agree.
    const std::vector<PatchEntry> patches = PatchesAbove(m_updateLines, m_nCVer);
    if (patches.empty()) {
        // Without a list nothing is known to be current; the run reports the failure at its end.
        if (m_updateLines.empty()) {
            m_log.Write("[DoUpdate] No update list, nothing applied [%d]\n", m_nCVer);
            return true;
        }
        SetStatus(m_nTestMode != 0 ? "TEST MODE Client is up to date!" : "Client is up to date!");
        Pause();
        m_log.Write("Client is up to date! [%d]\n", m_nCVer);
        return true;
    }
    // The state keeps this value through the check of the client files as well, even after a
    // failed patch, until Run stores the finished state.
    m_params.pUpdateState->store(kUpdateApplying);
    // Ascending order: a failed patch stops the run, so CVer never passes a version that is missing.
    for (const PatchEntry& patch : patches) {
        if (!ApplyPatch(patch)) return false;
    }
    return true;
}

bool CUpdater::RunSelfUpdate() {
    const fs::path updater = m_settings.installDir / m_settings.selfUpdaterName;
    const fs::path next = m_settings.installDir / m_settings.nextLauncherName;
    std::error_code ec;
    // Both the updater and the new launcher must be there. Without them there is nothing to hand
    // over, so this return writes no log line.
    if (!fs::is_regular_file(updater, ec) || !fs::is_regular_file(next, ec)) return false;
    SetStatus("Running launcher self update.");
    platform::SpawnOptions options;
    options.working_directory =
        m_settings.installDir.empty() ? std::string() : m_settings.installDir.string();
    platform::ProcessSpawner& spawner = platform::GetProcessSpawner();
    // Made absolute because the options also set a working directory, against which a relative
    // path could be resolved instead.
    const platform::SpawnResult started = spawner.Spawn(fs::absolute(updater, ec).string(), {}, options);
    if (!started.ok()) {
        m_log.Write("[RunSelfUpdate] %s could not be started (errno: %d)\n", updater.c_str(), started.error);
        return false;
    }
    spawner.Detach(started.pid);
    // Closed by hand, since _exit runs no destructors and does not flush stdio buffers.
    m_log.Close();
    // If exitProcess is set and returns, control goes on to the return below, and Run still stores
    // the finished state.
    if (m_settings.exitProcess)
        m_settings.exitProcess(0);
    else
        _exit(0);
    return true;
}

int CUpdater::Run() {
    m_log.Open(m_settings.logPath);
    // Done before this run makes a scratch file of its own, because leftovers are recognised by
    // their prefix alone.
    RemoveLeftScratch(ScratchFolder());
    // Written ahead of ReadConfig, so that the configuration read next already holds the reset
    // value.
    if (m_params.bReupdate)
        platform::WritePrivateProfileString("UPDATER", "TestMode", "0", m_settings.configPath);
    SetStatus("Checking for updates..");
    ReadConfig();
    // Set after ReadConfig so that it replaces the version found there. With patches 1001 and 1002
    // in the list, a reupdate applies both again even if 1002 was already installed.
    if (m_params.bReupdate) m_nCVer = 1000;

    const bool listOk = GetUpdateList();
    SetStatus("Checking for updates....");
    Pause();
    // A failed list leaves no lines, so updateDue is then false and neither branch below runs.
    const bool updateDue = !PatchesAbove(m_updateLines, m_nCVer).empty();
    if (listOk && !updateDue) {
        SetStatus("Client is up to date!");
        Pause();
    } else if (updateDue) {
        WaitForClientToClose();
    }
    // Without a list this applies nothing and returns true, which is why listOk is tested
    // separately below. The client files are checked whether or not the patches succeeded.
    const bool patchesOk = DoUpdate();
    const bool filesOk = CheckClientFiles(m_settings, m_log, *m_params.pStatus);

    if (!listOk || !patchesOk || !filesOk)
        SetStatus("Update failed! - Version %d", m_nCVer);
    else if (m_nTestMode != 0)
        SetStatus("TEST MODE Client! - Version %d", m_nCVer);
    else
        SetStatus("Client is up to date! - Version %d", m_nCVer);

    // A new launcher is only handed over when every patch of the run is in place.
    if (listOk && patchesOk) RunSelfUpdate();
    // Reupdate refuses to start another run until it sees this value.
    m_params.pUpdateState->store(kUpdateFinished);
    m_log.Close();
    return 0;
}

int UpdateThreadMain(UpdateThreadParams* params) {
    CUpdater updater(*params);
    return updater.Run();
}

// m_params points at members of this object, so the object must stay where it is while a run uses
// them.
CUpdateRunner::CUpdateRunner(LauncherSettings settings) : m_settings(std::move(settings)) {
    m_params.pUpdateState = &m_updateState;
    m_params.pStatus = &m_status;
    m_params.pSettings = &m_settings;
}

CUpdateRunner::~CUpdateRunner() {
    // The run works on this object's members, and destroying a std::thread that is still joinable
    // would terminate the program.
    Wait();
}

bool CUpdateRunner::Launch(bool reupdate) {
    // exchange sets the flag and reports its old value in one step, so a call during a run leaves
    // here without touching the thread.
    if (m_running.exchange(true)) return false;
    // A finished run leaves its thread joinable, and assigning a new thread over it would
    // terminate the program. The wait is short, because clearing m_running is the last thing the
    // old thread does.
    if (m_thread.joinable()) m_thread.join();
    m_updateState.store(kUpdateNotFinished);
    m_params.bReupdate = reupdate;
    // The thread takes the parameters by value; the state, status and settings behind the pointers
    // remain shared with this object.
    m_thread = std::thread([this, params = m_params] {
        // Named, so that the run shows in the process's thread list (and a test can see it end).
        pthread_setname_np(pthread_self(), "tellwyn-update");
        UpdateThreadParams copy = params;
        UpdateThreadMain(&copy);
        m_running.store(false);
    });
    return true;
}

bool CUpdateRunner::Start() {
    std::lock_guard lock(m_launchLock);
    return Launch(false);
}

bool CUpdateRunner::Reupdate() {
    std::lock_guard lock(m_launchLock);
    // Both tests are needed. Run stores the finished state a little before the thread clears
    // m_running, and before the first run the flag is clear while the state is still unfinished.
    if (m_running.load() || m_updateState.load() != kUpdateFinished) return false;
    // Set before the thread starts, so it cannot overwrite a status of the new run.
    m_status.Set("Reupdating!");
    return Launch(true);
}

void CUpdateRunner::Wait() {
    // The lock is held during the join, so Start and Reupdate block until the current run has
    // ended.
    std::lock_guard lock(m_launchLock);
    if (m_thread.joinable()) m_thread.join();
}

}  // namespace tellwyn
