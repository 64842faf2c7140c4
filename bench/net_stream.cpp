// Receive path from socket to handler: the test server streams one million 28-byte movement messages
// (12003); the client frames, queues, decodes and dispatches them on the main thread to the handler of an
// attached stub that counts them and sums a field, so decoding and the handler call are measured too. The
// same byte stream read by a bare recv loop is the limit of the machine; the ratio of the medians of the
// two is printed at the end. The first run of each side is a warm-up and is not counted.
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
#include <tuple>
#include <type_traits>
#include <vector>

#include "bench/bench_ratio.h"
#include "netlib/nt_main_client.h"
#include "netlib/nt_stub_gstocl.h"
#include "tools/testserver/server_messages.h"
#include "tools/testserver/test_server.h"

namespace {

constexpr uint32_t kMessages = 1'000'000;

template <class... T>
void Ignore(const T&...) {}

// Every message of the stream is the same movement but for its machine id, which the handler sums.
const std::vector<uint8_t>& Stream() {
    static const std::vector<uint8_t> stream = [] {
        testserver::SampleMaker maker(1);
        auto args = maker.Args<SCMessage<12003>>();
        std::vector<uint8_t> bytes;
        for (uint32_t i = 0; i < kMessages; ++i) {
            std::get<0>(args) = static_cast<std::uint16_t>(i);
            const auto message = testserver::WireBytes(testserver::BuildServerMessage<12003>(args));
            bytes.insert(bytes.end(), message.begin(), message.end());
        }
        return bytes;
    }();
    return stream;
}

uint64_t ExpectedSum() {
    uint64_t sum = 0;
    for (uint32_t i = 0; i < kMessages; ++i) sum += static_cast<std::uint16_t>(i);
    return sum;
}

class CountingStub : public CNTStub_GSToCL {
public:
    uint32_t count = 0;
    uint64_t sum = 0;

    // Sums a leading machine id, so the decoded values are checked and not only the calls counted.
    void Note() { ++count; }
    template <class First, class... Rest>
    void Note(const First& first, const Rest&... rest) {
        ++count;
        if constexpr (std::is_same_v<First, std::uint16_t>) sum += first;
        Ignore(rest...);
    }

#define SC_MSG(type, handler, ...)                                 \
    GS_RESULT handler(SC_PP_MAP(SC_PARAM, __VA_ARGS__)) override { \
        Note(SC_PP_MAP(SC_NAME, __VA_ARGS__));                     \
        return 0;                                                  \
    }
#define SC_NEVER(handler, ...) SC_MSG(0, handler, __VA_ARGS__)
#include "netlib/sc_messages.def"
};

class CountingClient : public CNTMainClient {
public:
    void EndGame() override { m_bEnded = true; }
    bool m_bEnded = false;
};

void BM_ClientSocketToHandler(benchmark::State& state) {
    const auto& stream = Stream();
    const uint64_t expected = ExpectedSum();
    bool warm = false;
    for (auto _ : state) {
        testserver::TestServer server;
        CountingClient client;
        CountingStub stub;
        client.Attach(&stub);
        client.SetServerAddr("127.0.0.1");
        client.SetServerPort(server.GetPort());
        if (!client.ConnectToServer() || !server.WaitForClient(std::chrono::seconds(5))) {
            state.SkipWithError("cannot connect to the test server");
            return;
        }
        const auto start = std::chrono::steady_clock::now();
        std::thread pusher([&] { server.PushBytes(stream); });
        while (stub.count < kMessages && !client.m_bEnded) {
            client.ProcessQueuedMessageFromServer();
            if (client.GetQueuedCount() == 0) std::this_thread::yield();
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        pusher.join();
        if (stub.count != kMessages || stub.sum != expected) {
            state.SkipWithError("the stream did not reach the handler whole");
            return;
        }
        state.SetIterationTime(seconds);
        if (warm) benchratio::Recorded().Add("client", seconds);
        warm = true;
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kMessages);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(stream.size()));
}

void BM_RawRecvLoop(benchmark::State& state) {
    const auto& stream = Stream();
    std::vector<uint8_t> buffer(64 * 1024);
    bool warm = false;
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
        if (warm) benchratio::Recorded().Add("raw", seconds);
        warm = true;
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kMessages);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(stream.size()));
}

BENCHMARK(BM_RawRecvLoop)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(6);
BENCHMARK(BM_ClientSocketToHandler)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(6);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const benchratio::Runs& runs = benchratio::Recorded();
    const double client = runs.Median("client"), raw = runs.Median("raw");
    if (client > 0 && raw > 0) {
        const double clientRate = kMessages / client, rawRate = kMessages / raw;
        std::printf(
            "median of %zu runs: client %.0f messages/s, raw recv %.0f messages/s, client time / raw time "
            "%.2f; "
            "requirement %s\n",
            runs.Count("client"), clientRate, rawRate, client / raw,
            clientRate >= 1'000'000 ? "met (>= 1,000,000/s)" : "NOT met (< 1,000,000/s)");
    }
    return 0;
}
