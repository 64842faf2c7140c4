// orvik-testserver: the scripted game server as a program, for trying the client against by hand.
//
//   orvik-testserver [--port N] [--reply REQUEST:REPLY[:DELAY_MS]]... [--time-sync MS]
//                    [--demo | --world [--account NAME] [--step MS]]
//
// --demo answers as a small world: the logon (with any password) with the avatars of the --world's account,
// a chat line with its result and another avatar's line, every other synchronous request with status 0
// (tools/testserver/client_requests.h).
// --world plays the demo world (tools/testserver/world_script.h) for the account NAME (default "demo"),
// whose password is taken from ORVIK_WORLD_PASSWORD (default "demo"), so it shows in no process list;
// monsters and the other avatar move every MS milliseconds (default 1000).
// Every --reply answers the synchronous request type REQUEST with a message of type REPLY carrying the
// request's id and a status of 0. --time-sync sends the time synchronisation every MS milliseconds.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/builtins.h"
#include "platform/clock.h"
#include "tools/testserver/client_requests.h"
#include "tools/testserver/test_server.h"
#include "tools/testserver/world_script.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;

void OnSignal(int) {
    g_stop = 1;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: orvik-testserver [--port N] [--reply REQUEST:REPLY[:DELAY_MS]]... [--time-sync MS]\n"
                 "                        [--demo | --world [--account NAME] [--step MS]]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    platform::ProgramBuiltins builtins;
    unsigned long port = 0;
    unsigned long timeSyncMs = 0;
    struct Reply {
        unsigned long request, reply, delay;
    };
    std::vector<Reply> replies;
    bool demo = false;
    bool worldMode = false;
    testserver::WorldSettings worldSettings;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--demo") {
            demo = true;
            continue;
        }
        if (arg == "--world") {
            worldMode = true;
            continue;
        }
        if (i + 1 >= argc) return Usage();
        const char* value = argv[++i];
        if (arg == "--port") {
            port = std::strtoul(value, nullptr, 10);
        } else if (arg == "--time-sync") {
            timeSyncMs = std::strtoul(value, nullptr, 10);
        } else if (arg == "--account") {
            worldSettings.account = value;
        } else if (arg == "--step") {
            worldSettings.step = std::chrono::milliseconds(std::strtoul(value, nullptr, 10));
        } else if (arg == "--reply") {
            Reply r{0, 0, 0};
            if (std::sscanf(value, "%lu:%lu:%lu", &r.request, &r.reply, &r.delay) < 2) return Usage();
            replies.push_back(r);
        } else {
            return Usage();
        }
    }
    if (port > 65535 || (demo && worldMode)) return Usage();
    if (const char* password = std::getenv("ORVIK_WORLD_PASSWORD"); password && *password)
        worldSettings.password = password;

    std::optional<testserver::TestServer> listening;
    try {
        listening.emplace(static_cast<uint16_t>(port));
    } catch (const std::exception& e) {
        // Most often another demo world still holds the port.
        std::fprintf(stderr, "orvik-testserver: %s\n", e.what());
        return 1;
    }
    testserver::TestServer& server = *listening;
    std::optional<testserver::DemoWorld> world;
    if (demo) world.emplace(server);
    std::optional<testserver::WorldScript> worldScript;
    if (worldMode) worldScript.emplace(server, worldSettings);
    for (const Reply& r : replies) {
        testserver::ReplyScript script;
        script.replyType = static_cast<uint16_t>(r.reply);
        script.body = [](CNTPacket& p) { p << static_cast<uint32_t>(0); };
        script.delay = std::chrono::milliseconds(r.delay);
        server.ScriptReply(static_cast<uint16_t>(r.request), script);
    }
    server.SetOnMessage([&world, &worldScript](const testserver::ClientMessage& m) {
        const testserver::DecodedRequest request = testserver::DecodeClientRequest(m);
        std::printf("received type %u, %zu bytes: %s\n", static_cast<unsigned>(m.type), m.bytes.size(),
                    request.name.empty() ? "(no request)" : request.text.c_str());
        std::fflush(stdout);
        if (world) world->OnRequest(m);
        if (worldScript) worldScript->OnRequest(m);
    });
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::printf("orvik-testserver listening on 127.0.0.1:%u\n", static_cast<unsigned>(server.GetPort()));
    std::fflush(stdout);

    auto nextSync = std::chrono::steady_clock::now();
    while (!g_stop) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (timeSyncMs == 0 || std::chrono::steady_clock::now() < nextSync) continue;
        nextSync += std::chrono::milliseconds(timeSyncMs);
        const uint32_t now = platform::GetTickCount();
        server.Push(
            testserver::BuildMessage(10005, [now](CNTPacket& p) { p << now << static_cast<uint32_t>(0); }));
    }
    // No message may reach the scripts while they are taken down.
    server.SetOnMessage({});
    return 0;
}
