#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "netlib/debug.h"
#include "netlib/nt_main_client.h"
#include "tests/support/patience.h"
#include "tests/support/temp_dir.h"

namespace testsupport {

/// Sends the network day log to a private folder for the life of the object.
class NetLogCapture {
public:
    NetLogCapture() { CDebug::SetLogBase(m_dir.path()); }
    ~NetLogCapture() { CDebug::SetLogBase({}); }
    NetLogCapture(const NetLogCapture&) = delete;
    NetLogCapture& operator=(const NetLogCapture&) = delete;

    /// Every entry written so far, all day files together.
    std::string Text() const {
        std::string text;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(CDebug::GetLogFolder(), ec)) {
            std::ifstream in(entry.path(), std::ios::binary);
            text.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        return text;
    }
    int Count(const std::string& needle) const {
        const std::string text = Text();
        int n = 0;
        for (size_t at = text.find(needle); at != std::string::npos;
             at = text.find(needle, at + needle.size()))
            ++n;
        return n;
    }
    bool Contains(const std::string& needle) const { return Count(needle) > 0; }

private:
    TempDir m_dir;
};

/// One thing the connection did on the dispatching side, in order.
struct DispatchEvent {
    uint16_t type = 0;  // 0: EndGame
    std::thread::id thread;
    std::vector<uint8_t> bytes;  // the whole message
};

/// A connection whose dispatch point records what reaches it, on which thread, and when it ended.
class RecordingClient : public CNTMainClient {
public:
    ~RecordingClient() override {
        StopKeepAlive();
        Close();
    }

    void EndGame() override {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_events.push_back({0, std::this_thread::get_id(), {}});
    }

    /// Runs inside the dispatch pass for every handler message, after it was recorded.
    void SetOnMessage(std::function<void(uint16_t, CNTPacket&)> callback) {
        m_onMessage = std::move(callback);
    }

    std::vector<DispatchEvent> Events() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_events;
    }
    std::vector<uint16_t> Types() {
        std::vector<uint16_t> types;
        for (const auto& e : Events())
            if (e.type != 0) types.push_back(e.type);
        return types;
    }
    /// How many handler messages arrived, without copying them.
    size_t MessageCount() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return static_cast<size_t>(std::count_if(m_events.begin(), m_events.end(),
                                                 [](const DispatchEvent& e) { return e.type != 0; }));
    }
    int EndGameCount() {
        int n = 0;
        for (const auto& e : Events()) n += e.type == 0;
        return n;
    }

    /// Dispatches on the calling thread, as the main loop does, until the condition holds.
    bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = kPatience) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            ProcessQueuedMessageFromServer();
            if (done()) return true;
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    bool ConnectTo(uint16_t port) {
        SetServerAddr("127.0.0.1");
        SetServerPort(port);
        return ConnectToServer();
    }

protected:
    void DispatchToStub(uint16_t type, CNTPacket& packet) override {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            const auto* bytes = reinterpret_cast<const uint8_t*>(packet.GetBuf());
            m_events.push_back({type, std::this_thread::get_id(), {bytes, bytes + packet.GetBufSize()}});
        }
        if (m_onMessage) m_onMessage(type, packet);
    }

private:
    std::mutex m_mutex;
    std::vector<DispatchEvent> m_events;
    std::function<void(uint16_t, CNTPacket&)> m_onMessage;
};

}  // namespace testsupport
