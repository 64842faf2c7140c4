// Receive path from socket to handler: the test server streams one million 16-byte messages; the client
// frames, queues and dispatches them on the main thread to a counting dispatch point. The same byte
// stream read by a bare recv loop is the limit of the machine; the ratio of the two is printed at the end.
//
// Requirement: at least 1,000,000 messages per second through the client.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "netlib/nt_main_client.h"
#include "tools/testserver/test_server.h"

namespace {

constexpr uint32_t kMessages = 1'000'000;
constexpr uint16_t kMessageSize = 16;

const std::vector<uint8_t>& Stream() {
    static const std::vector<uint8_t> stream = [] {
        std::vector<uint8_t> bytes;
        bytes.reserve(size_t{kMessages} * kMessageSize);
        for (uint32_t i = 0; i < kMessages; ++i) {
            const auto message = testserver::MessageBytes(testserver::BuildMessage(12003, [i](CNTPacket& p) {
                p << i << static_cast<uint32_t>(0) << static_cast<uint32_t>(0);
            }));
            bytes.insert(bytes.end(), message.begin(), message.end());
        }
        return bytes;
    }();
    return stream;
}

class CountingClient : public CNTMainClient {
public:
    void EndGame() override { m_bEnded = true; }
    uint32_t count = 0;
    bool m_bEnded = false;

protected:
    void DispatchToStub(uint16_t, CNTPacket&) override { ++count; }
};

double g_clientRate = 0;
double g_rawRate = 0;

void BM_ClientSocketToHandler(benchmark::State& state) {
    const auto& stream = Stream();
    for (auto _ : state) {
        testserver::TestServer server;
        CountingClient client;
        client.SetServerAddr("127.0.0.1");
        client.SetServerPort(server.GetPort());
        if (!client.ConnectToServer() || !server.WaitForClient(std::chrono::seconds(5))) {
            state.SkipWithError("cannot connect to the test server");
            return;
        }
        const auto start = std::chrono::steady_clock::now();
        std::thread pusher([&] { server.PushBytes(stream); });
        while (client.count < kMessages && !client.m_bEnded) {
            client.ProcessQueuedMessageFromServer();
            if (client.GetQueuedCount() == 0) std::this_thread::yield();
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        pusher.join();
        if (client.count != kMessages) {
            state.SkipWithError("the stream was not delivered whole");
            return;
        }
        state.SetIterationTime(seconds);
        g_clientRate = std::max(g_clientRate, kMessages / seconds);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kMessages);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(stream.size()));
}

void BM_RawRecvLoop(benchmark::State& state) {
    const auto& stream = Stream();
    std::vector<uint8_t> buffer(64 * 1024);
    for (auto _ : state) {
        testserver::TestServer server;
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(server.GetPort());
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            !server.WaitForClient(std::chrono::seconds(5))) {
            ::close(fd);
            state.SkipWithError("cannot connect to the test server");
            return;
        }
        const auto start = std::chrono::steady_clock::now();
        std::thread pusher([&] { server.PushBytes(stream); });
        size_t total = 0;
        while (total < stream.size()) {
            const ssize_t got = ::recv(fd, buffer.data(), buffer.size(), 0);
            if (got <= 0) break;
            total += static_cast<size_t>(got);
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        pusher.join();
        ::close(fd);
        if (total != stream.size()) {
            state.SkipWithError("the stream was not read whole");
            return;
        }
        state.SetIterationTime(seconds);
        g_rawRate = std::max(g_rawRate, kMessages / seconds);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kMessages);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(stream.size()));
}

BENCHMARK(BM_RawRecvLoop)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ClientSocketToHandler)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_clientRate > 0 && g_rawRate > 0) {
        std::printf(
            "best: client %.0f messages/s, raw recv %.0f messages/s, client/raw %.2f; requirement %s\n",
            g_clientRate, g_rawRate, g_clientRate / g_rawRate,
            g_clientRate >= 1'000'000 ? "met (>= 1,000,000/s)" : "NOT met (< 1,000,000/s)");
    }
    return 0;
}
