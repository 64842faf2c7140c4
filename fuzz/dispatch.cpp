// Random byte streams through the connection's framing and the server-message dispatcher into the
// recording handler object, as the receive thread and the main loop would take them. The same bytes also go
// to the dispatcher as one message, whatever their header says, so every decoder meets every cut.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <span>

#include "netlib/debug.h"
#include "netlib/nt_main_client.h"
#include "netlib/nt_proxy.h"
#include "netlib/sc_message_table.h"
#include "tests/support/recording_stub.h"

namespace {

class FuzzClient : public CNTMainClient {
public:
    FuzzClient() {
        Attach(&stub);
        Attach(&proxy);
    }
    void EndGame() override {}

    testsupport::RecordingStub stub;
    CNTProxy proxy;
};

void KeepLogsAside() {
    char dir[] = "/tmp/orvik-fuzz-dispatch-XXXXXX";
    if (mkdtemp(dir)) CDebug::SetLogBase(dir);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool once = (KeepLogsAside(), true);
    (void)once;

    FuzzClient client;
    client.FeedReceived(data, static_cast<uint32_t>(size));
    client.ProcessQueuedMessageFromServer();

    client.stub.Clear();
    client.ProcessMessageBytes(std::span<const uint8_t>(data, size));
    // A whole header reaches exactly one handler when its type has one, and none otherwise.
    if (size >= 4) {
        const auto type = static_cast<uint16_t>(data[0] | data[1] << 8);
        if (client.stub.Count() != (SCIsHandlerMessage(type) ? 1u : 0u)) __builtin_trap();
    }
    return 0;
}
