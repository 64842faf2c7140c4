// orvik-driver: logs on to a game server, prints the avatars and every server message, and sends a chat
// line and any request by name. See kDriverUsage.
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "netlib/debug.h"
#include "platform/builtins.h"
#include "platform/paths.h"
#include "tools/driver/driver.h"

namespace {

/// The password from ORVIK_PASSWORD, or typed at the terminal without echo, or one line of standard input.
bool ReadPassword(std::string& password) {
    if (const char* env = std::getenv("ORVIK_PASSWORD")) {
        password = env;
        unsetenv("ORVIK_PASSWORD");
        return true;
    }
    termios saved{};
    const bool tty = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved) == 0;
    if (tty) {
        std::fputs("Password: ", stderr);
        std::fflush(stderr);
        termios quiet = saved;
        quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    const bool got = static_cast<bool>(std::getline(std::cin, password));
    if (tty) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        std::fputs("\n", stderr);
    }
    return got;
}

}  // namespace

int main(int argc, char** argv) {
    platform::ProgramBuiltins builtins;
    driver::DriverOptions options;
    std::string error;
    if (!driver::ParseDriverArgs(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
        std::fprintf(stderr, "orvik-driver: %s\n%s", error.c_str(), driver::kDriverUsage);
        return 2;
    }
    if (!ReadPassword(options.password)) {
        std::fprintf(stderr, "orvik-driver: no password given\n");
        return 2;
    }
    // The day log goes where the client's logs go, not into whatever folder the driver was started from.
    std::error_code ec;
    const std::filesystem::path logBase = platform::paths::StateDir();
    std::filesystem::create_directories(logBase, ec);
    if (!ec) CDebug::SetLogBase(logBase);
    return driver::RunDriver(options, [](const std::string& line) {
        std::fputs(line.c_str(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    });
}
