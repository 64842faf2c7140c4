#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace driver {

/// One request to send by name after logging on.
struct NamedRequest {
    std::string name;
    std::vector<std::string> args;
};

struct DriverOptions {
    std::string host = "127.0.0.1";
    std::uint16_t port = 0;
    std::string account;
    /// UTF-8; wiped by RunDriver once the logon request is built.
    std::string password;
    std::int32_t version = 0;
    /// UTF-8; no chat line when empty.
    std::string chat;
    std::vector<NamedRequest> requests;
    /// Handlers whose message must arrive before the driver ends, a handler named n times n times; it fails
    /// when one does not in time.
    std::vector<std::string> waitFor;
    std::chrono::milliseconds waitTimeout{10000};
    /// How long to keep printing server messages after the last step when nothing is awaited.
    std::chrono::milliseconds listen{0};
    /// How long a synchronous request waits for its reply.
    std::chrono::milliseconds replyTimeout{20000};
};

/// Connects, logs on, prints the avatars, sends the chat line and the named requests, and prints every
/// server message by name with its fields until the awaited ones have come. Returns the exit code: 0 when
/// every step succeeded.
int RunDriver(DriverOptions& options, const std::function<void(const std::string&)>& print);

/// Parses the command line (the password is never among it). False, with the reason, for a bad one.
bool ParseDriverArgs(const std::vector<std::string>& args, DriverOptions& options, std::string& error);

extern const char* const kDriverUsage;

}  // namespace driver
