#pragma once

#include <any>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "netlib/nt_stub_gstocl.h"
#include "netlib/sc_message_table.h"
#include "tools/testserver/server_messages.h"

namespace testsupport {

/// One handler call as the stub received it.
struct RecordedCall {
    SCHandler handler = SCHandler::kCount;
    /// The message type of the handler's row; 0 for a handler that no message reaches.
    std::uint16_t type = 0;
    /// The arguments written back as the message they were decoded from (the test server's codec).
    std::vector<std::uint8_t> wire;
    /// A copy of the arguments: SCHandlerRow<handler>::Args.
    std::any args;
};

/// A handler object that records every call with copies of its arguments. Comparing what arrived with
/// what was sent goes through the test server's codec: the arguments, written back as a message, must
/// give the very bytes the server sent.
class RecordingStub : public CNTStub_GSToCL {
public:
// Defined in recording_stub.cpp, each row's recording in recording_stub_rows_*.cpp: every includer
// expanding all rows would take the compiler minutes.
#define SC_MSG(type, handler, ...) GS_RESULT handler(SC_PP_MAP(SC_PARAM, __VA_ARGS__)) override;
#define SC_NEVER(handler, ...) SC_MSG(0, handler, __VA_ARGS__)
#include "netlib/sc_messages.def"

    std::vector<RecordedCall> Calls() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_calls;
    }
    std::size_t Count() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_calls.size();
    }
    void Clear() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_calls.clear();
    }

    /// The arguments of call i, which must be a call of the handler of Type.
    template <std::uint16_t Type>
    typename SCMessage<Type>::Args ArgsOf(std::size_t i) const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return std::any_cast<typename SCMessage<Type>::Args>(m_calls.at(i).args);
    }

    /// Empty when call i is a call of the sent message's handler with every field as sent; otherwise
    /// what differs.
    std::string Compare(std::size_t i, const CNTPacket& sent) const {
        const std::vector<std::uint8_t> sentBytes = testserver::WireBytes(sent);
        const std::vector<RecordedCall> calls = Calls();
        if (i >= calls.size())
            return "no call " + std::to_string(i) + ", got " + std::to_string(calls.size());
        const RecordedCall& call = calls[i];
        const std::string name = kSCHandlerNames[static_cast<std::size_t>(call.handler)];
        if (call.handler != SCHandlerOfMessage(sent.GetType()))
            return "type " + std::to_string(sent.GetType()) + " reached " + name;
        if (call.wire != sentBytes) return name + " received other field values than were sent";
        return {};
    }

    /// Records one call of handler H with a copy of its arguments.
    template <SCHandler H>
    GS_RESULT Record(typename SCHandlerRow<H>::Args args) {
        using Row = SCHandlerRow<H>;
        RecordedCall call;
        call.handler = H;
        call.type = Row::kType;
        call.wire = testserver::WireBytes(testserver::BuildRowMessage<Row>(args));
        call.args = std::move(args);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_calls.push_back(std::move(call));
        return 0;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<RecordedCall> m_calls;
};

}  // namespace testsupport
