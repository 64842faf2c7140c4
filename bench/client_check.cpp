// Times the launcher's data-file check (listing from a loopback server, then the MD5 of every installed
// file, all current so nothing is downloaded) against md5sum over the same 1 GB of files, both read from
// the page cache, in turns. Prints the median wall-time ratio ours / md5sum; it has to stay at or below 1.2.
// Arguments: file count (64), megabytes per file (16).
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_ratio.h"
#include "launcher/client_files.h"
#include "launcher/launcher_config.h"
#include "launcher/launcher_log.h"
#include "launcher/status_text.h"
#include "platform/builtins.h"
#include "platform/md5.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
constexpr double kLimit = 1.2;

// Answers every request with one listing page (the root) or 404, one connection at a time.
class ListingServer {
public:
    explicit ListingServer(std::string page) : m_page(std::move(page)) {
        m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(m_listen, 16);
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { Loop(); });
    }
    ~ListingServer() {
        m_stop = true;
        m_thread.join();
        ::close(m_listen);
    }
    std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/"; }

private:
    void Loop() {
        while (!m_stop) {
            pollfd p{m_listen, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            const int fd = ::accept(m_listen, nullptr, nullptr);
            if (fd < 0) continue;
            std::string request;
            char buffer[4096];
            while (request.find("\r\n\r\n") == std::string::npos) {
                const ssize_t n = ::read(fd, buffer, sizeof buffer);
                if (n <= 0) break;
                request.append(buffer, static_cast<size_t>(n));
            }
            const bool root = request.rfind("GET /ClientFiles/ ", 0) == 0;
            const std::string body = root ? m_page : std::string("not found");
            const std::string reply = std::string(root ? "HTTP/1.1 200 OK" : "HTTP/1.1 404 Not Found") +
                                      "\r\nContent-Length: " + std::to_string(body.size()) +
                                      "\r\nConnection: close\r\n\r\n" + body;
            (void)!::write(fd, reply.data(), reply.size());
            ::close(fd);
        }
    }

    std::string m_page;
    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

bool RunMd5sum(const std::vector<std::string>& files, const fs::path& output) {
    std::vector<std::string> args = {"md5sum"};
    args.insert(args.end(), files.begin(), files.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, "/usr/bin/md5sum", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    return rc == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    platform::ProgramBuiltins builtins;
    const int fileCount = argc > 1 ? std::atoi(argv[1]) : 64;
    const size_t fileBytes = (argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 16) << 20;
    benchratio::TempDir dir("orvik-bench-files");
    const fs::path root = dir.Path();
    fs::create_directories(root / "install/data");

    std::string page = "<pre><A HREF=\"/\">[To Parent Directory]</A><br><br>\r\n";
    std::vector<std::string> files;
    // What md5sum must print: a digest and a name a line, in the order of the files.
    std::string sums;
    std::mt19937 random(1315);
    std::string contents(fileBytes, '\0');
    for (int i = 0; i < fileCount; ++i) {
        for (size_t j = 0; j + 4 <= contents.size(); j += 4) {
            const uint32_t r = random();
            contents.replace(j, 4, reinterpret_cast<const char*>(&r), 4);
        }
        const std::string name = "data/file" + std::to_string(i) + ".dat";
        std::ofstream(root / "install" / name, std::ios::binary).write(contents.data(), contents.size());
        files.push_back((root / "install" / name).string());
        const std::string digest = platform::Md5::HexOf(contents);
        sums += digest + "  " + files.back() + "\n";
        const std::string target = "/ClientFiles/" + name + "-" + digest + ".gz";
        page += "<A HREF=\"" + target + "\">" + name + "</A><br>\r\n";
    }
    ListingServer server(page);

    tellwyn::LauncherSettings settings;
    settings.baseUrl = server.BaseUrl();
    settings.installDir = root / "install";
    settings.statusPause = std::chrono::milliseconds(0);
    tellwyn::CLauncherLog log;
    log.Open(root / "Tellwyn.log");
    tellwyn::CStatusText status;

    bool checked = false, summed = false;
    benchratio::Options options;
    options.what = std::to_string(fileCount) + " files of " + std::to_string(fileBytes >> 20) + " MiB";
    options.limit = kLimit;
    options.warmups = 2;  // the first brings every file into the page cache
    options.turns = 9;
    // The same work: every file read and digested, the check finding all of them current (nothing
    // downloaded, nothing logged) and md5sum reading all of them.
    benchratio::InTurns<bool>(
        options,
        {"CheckClientFiles", [&] { checked = tellwyn::CheckClientFiles(settings, log, status); },
         [&] { return checked && fs::file_size(root / "Tellwyn.log") == 0; }, [&] { checked = false; }},
        {"md5sum", [&] { summed = RunMd5sum(files, root / "sums.txt"); }, [&] { return summed; },
         [&] { fs::remove(root / "sums.txt"); },
         [&](const bool&) {
             std::ifstream in(root / "sums.txt", std::ios::binary);
             const std::string printed{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
             return printed == sums ? std::string()
                                    : std::string("md5sum printed other digests than the listing's");
         }});
    log.Close();
    benchratio::PrintLoad();
    return benchratio::ExitCode();
}
