#pragma once

// One of the project's programs run to its end from a test, with what it wrote.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace testsupport {

struct ProgramRun {
    /// The exit code, or -1 when the program did not end by exiting.
    int exitCode = -1;
    std::string output;
};

/// Runs the built program `name` (a path below ORVIK_BINARY_DIR) with the arguments, its input empty and
/// the environment this process has plus `extraEnv` ("NAME=value"), and reads its standard output (and its
/// error output too when asked) until it ends. Everything the child needs is made before the fork: the
/// test's own threads may hold the allocator's lock when it forks.
inline ProgramRun RunProgram(const std::string& name, const std::vector<std::string>& args,
                             const std::vector<std::string>& extraEnv = {}, bool withErrors = false) {
    ProgramRun run;
    const char* binaryDir = std::getenv("ORVIK_BINARY_DIR");
    if (!binaryDir) {
        run.output = "ORVIK_BINARY_DIR is not set";
        return run;
    }
    const std::string program = std::string(binaryDir) + "/" + name;
    if (access(program.c_str(), X_OK) != 0) {
        run.output = "no program at " + program;
        return run;
    }
    // A name given anew replaces the one inherited: the first of two would be the one read.
    std::vector<std::string> env = extraEnv;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string key = entry.substr(0, entry.find('=') + 1);
        bool replaced = false;
        for (const std::string& extra : extraEnv) replaced = replaced || extra.starts_with(key);
        if (!replaced) env.push_back(entry);
    }
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    int out[2];
    if (pipe(out) != 0) return run;
    const int devnull = open("/dev/null", O_RDONLY | O_CLOEXEC);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        if (withErrors) dup2(out[1], STDERR_FILENO);
        dup2(devnull, STDIN_FILENO);
        close(out[0]);
        close(out[1]);
        execve(program.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    close(out[1]);
    if (devnull >= 0) close(devnull);
    if (pid < 0) {
        close(out[0]);
        return run;
    }
    char buf[4096];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) run.output.append(buf, static_cast<size_t>(n));
    close(out[0]);
    int status = 0;
    if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    return run;
}

}  // namespace testsupport
