#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/message_box.h"

extern char** environ;

namespace platform {
namespace {

constexpr const char* kRunParent = "ORVIK_BOX_RUN_PARENT";
constexpr const char* kRunType = "ORVIK_BOX_RUN_TYPE";
constexpr const char* kRunCaption = "ORVIK_BOX_RUN_CAPTION";
constexpr const char* kRunText = "ORVIK_BOX_RUN_TEXT";
// The run's exit code carries the answer above this, so that no other end of the run (a crash, a
// sanitizer's report) reads as an answer.
constexpr int kAnswerBase = 100;

// Set by main's thread at start-up, before any other thread shows a box.
std::atomic<bool> g_answersRuns{false};

bool IsRunVariable(const char* entry) {
    for (const char* name : {kRunParent, kRunType, kRunCaption, kRunText}) {
        const size_t length = std::strlen(name);
        if (std::strncmp(entry, name, length) == 0 && entry[length] == '=') return true;
    }
    return false;
}

const char* EnvOrEmpty(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

}  // namespace

void AnswerMessageBoxRunIfAsked() {
    const char* parent = std::getenv(kRunParent);
    if (!parent || !*parent) {
        g_answersRuns = true;
        return;
    }
    // The run ends with the thread that waits for its answer, and shows nothing for a parent that has gone.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (std::strtol(parent, nullptr, 10) != getppid()) std::_Exit(1);
    int answer = 0;
    const bool shown =
        ShowSdlMessageBox(EnvOrEmpty(kRunText), EnvOrEmpty(kRunCaption),
                          static_cast<unsigned int>(std::strtoul(EnvOrEmpty(kRunType), nullptr, 10)), answer);
    std::_Exit(shown ? kAnswerBase + answer : 1);
}

bool ShowMessageBoxInOwnRun(const std::string& text, const std::string& caption, unsigned int type,
                            int& answer) {
    if (!g_answersRuns) return false;
    std::vector<std::string> vars;
    for (char** e = environ; *e; ++e)
        if (!IsRunVariable(*e)) vars.emplace_back(*e);
    vars.push_back(std::string(kRunParent) + "=" + std::to_string(getpid()));
    vars.push_back(std::string(kRunType) + "=" + std::to_string(type));
    vars.push_back(std::string(kRunCaption) + "=" + caption);
    vars.push_back(std::string(kRunText) + "=" + text);
    std::vector<char*> envp;
    for (std::string& var : vars) envp.push_back(var.data());
    envp.push_back(nullptr);

    // The run gets default signal handling and none of this program's descriptors, as every program
    // started does.
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_t actions;
    if (posix_spawnattr_init(&attributes) != 0) return false;
    if (posix_spawn_file_actions_init(&actions) != 0) {
        posix_spawnattr_destroy(&attributes);
        return false;
    }
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    sigdelset(&all, SIGKILL);
    sigdelset(&all, SIGSTOP);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    // The program's own file, by its name so the run shows under it; through the kernel's link when the
    // file has been replaced since the program started.
    std::string program = "/proc/self/exe";
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length > 0 && !std::string_view(path, static_cast<size_t>(length)).ends_with(" (deleted)"))
        program.assign(path, static_cast<size_t>(length));
    char* argv[] = {program.data(), nullptr};
    pid_t pid = -1;
    const int error = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (error != 0) return false;

    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) <= kAnswerBase) return false;
    answer = WEXITSTATUS(status) - kAnswerBase;
    return true;
}

}  // namespace platform
