// A file server for trying the launcher on one machine. Serves on 127.0.0.1 only; prints its base address
// on the first line of standard output and, with --port-file, writes the port there.
#include <httplib.h>

#include <pthread.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include "tools/demo_fileserver/demo_content.h"

namespace {

int Usage() {
    std::fprintf(stderr, "usage: orvik-demo-fileserver [--port N] [--port-file FILE]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    int port = 0;
    std::string portFile;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--port") == 0 && i + 1 < argc) {
            port = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--port-file") == 0 && i + 1 < argc) {
            portFile = argv[++i];
        } else {
            return Usage();
        }
    }
    // INT and TERM are taken by a thread of their own, which stops the server outside any signal handler.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    httplib::Server server;
    const char* host = "127.0.0.1";
    const int bound =
        port > 0 ? (server.bind_to_port(host, port) ? port : -1) : server.bind_to_any_port(host);
    if (bound <= 0) {
        std::fprintf(stderr, "orvik-demo-fileserver: cannot listen on %s:%d\n", host, port);
        return 1;
    }
    const std::string base = "http://127.0.0.1:" + std::to_string(bound) + "/";
    const auto site = demo::BuildSite(base);
    server.Get(".*", [&site](const httplib::Request& request, httplib::Response& response) {
        const auto it = site.find(request.path);
        std::fprintf(stderr, "[demo] GET %s %d\n", request.path.c_str(), it == site.end() ? 404 : 200);
        if (it == site.end()) {
            response.status = 404;
            response.set_content("<html><body>404 - File or directory not found.</body></html>", "text/html");
            return;
        }
        response.set_content(it->second.body, it->second.contentType.c_str());
    });
    std::printf("%s\n", base.c_str());
    std::fflush(stdout);
    if (!portFile.empty()) std::ofstream(portFile) << bound << "\n";
    std::thread stopper([&] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        server.stop();
    });
    stopper.detach();
    server.listen_after_bind();
    return 0;
}
