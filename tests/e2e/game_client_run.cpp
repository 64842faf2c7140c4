#include "tests/e2e/game_client_run.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

extern char** environ;

namespace e2e {

GameClientRun::~GameClientRun() {
    if (m_pid > 0) WaitForExit(std::chrono::milliseconds(0));
}

bool GameClientRun::Start(const std::filesystem::path& program, const std::filesystem::path& gameFolder,
                          const std::map<std::string, std::string>& env,
                          const std::filesystem::path& outputFile) {
    std::vector<std::string> vars;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        if (!env.count(name)) vars.push_back(entry);
    }
    for (const auto& [name, value] : env) vars.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (std::string& v : vars) envp.push_back(v.data());
    envp.push_back(nullptr);
    const std::string path = program.string();
    const std::string folder = gameFolder.string();
    const std::string output = outputFile.string();
    char* argv[] = {const_cast<char*>(path.c_str()), nullptr};

    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        // Only async-signal-safe calls between fork and exec. The program dies with the one that started
        // it, however that ends (an abort or a signal runs no destructor that would end the program);
        // a parent gone before the request took effect is seen as a changed parent.
        if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent) _exit(125);
        const int fd = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            dup2(fd, 1);
            dup2(fd, 2);
            close(fd);
        }
        if (chdir(folder.c_str()) != 0) _exit(126);
        execve(path.c_str(), argv, envp.data());
        _exit(127);
    }
    m_pid = pid;
    return true;
}

bool GameClientRun::Running() const {
    if (m_pid <= 0) return false;
    // An ended child that was not waited for stays as a zombie: its state in /proc says so.
    const std::string stat = ReadWholeFile("/proc/" + std::to_string(m_pid) + "/stat");
    const size_t close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z';
}

int GameClientRun::WaitForExit(std::chrono::milliseconds timeout) {
    if (m_pid <= 0) return -1;
    const auto end = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    for (;;) {
        const pid_t done = waitpid(m_pid, &status, WNOHANG);
        if (done == m_pid) break;
        if (std::chrono::steady_clock::now() >= end) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, &status, 0);
            m_pid = -1;
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    m_pid = -1;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

std::string ReadWholeFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace e2e
