/*
 * Turns a command line into DriverOptions and then plays one session against a game server.
 * ParseDriverArgs only fills the options; RunDriver connects, logs on, sends the chat line and
 * requests in order, and then polls for server messages until a stop condition holds. The client
 * and the stub carry the state that ends the polling: the client records that the connection has
 * ended, and the stub counts the messages handled. Output goes through the print callback, and
 * steps that fail after the logon set the exit code without ending the run.
 */
#include "tools/driver/driver.h"

#include <string.h>
#include <atomic>
#include <cstdlib>
#include <map>
#include <thread>

#include "netlib/cs_value_text.h"
#include "netlib/nt_main_client.h"
#include "netlib/nt_proxy.h"
#include "platform/cp949.h"
#include "tools/driver/printing_stub.h"
#include "tools/driver/request_args.h"

namespace driver {

// Shown by main when ParseDriverArgs fails; a new option has to be added in both places.
const char* const kDriverUsage =
    "usage: orvik-driver --port N --account NAME [--host ADDRESS] [--version N] [--chat TEXT]\n"
    "                    [--request CS_Name [ARG...]]... [--wait-for SC_Name]... [--timeout-ms N]\n"
    "                    [--listen-ms N] [--reply-timeout-ms N]\n"
    "The password is read from the environment variable ORVIK_PASSWORD, or else asked for.\n";

namespace {

// Records the end of the game as a flag that RunDriver polls, so the loop can still report what
// was missing and choose the exit code.
class DriverClient : public CNTMainClient {
public:
    // Covers the early returns of RunDriver, which leave without stopping the keep-alive. Doing
    // this here, not in the base destructor, means that an EndGame call made meanwhile still
    // reaches this override and a live m_bEnded.
    ~DriverClient() override {
        StopKeepAlive();
        Close();
    }
    void EndGame() override { m_bEnded.store(true); }
    bool HasEnded() const { return m_bEnded.load(); }

private:
    // Atomic so that EndGame may set it from a different thread than the one polling HasEnded.
    std::atomic<bool> m_bEnded{false};
};

// explicit_bzero is used because a plain memset just before the text is dropped could be optimised
// away. The bytes must be cleared before clear(), which resets the size.
void Wipe(std::string& s) {
    if (!s.empty()) explicit_bzero(s.data(), s.size());
    s.clear();
}

void Wipe(CString& s) {
    const int n = s.GetLength();
    if (n > 0) explicit_bzero(s.GetBuffer(n), static_cast<std::size_t>(n));
    s.Empty();
}

// Accepts a whole decimal number up to max and leaves out untouched on failure. strtoull wraps
// negative input, so "-18446744073709551615" would come back as 1 without the test for '-'. "80x"
// fails because end stops at the x, and errno is cleared first because strtoull sets it only on
// overflow.
bool ParseNumber(const std::string& text, unsigned long long max, unsigned long long& out) {
    char* end = nullptr;
    errno = 0;
    const unsigned long long v = std::strtoull(text.c_str(), &end, 10);
    if (text.empty() || text[0] == '-' || *end != '\0' || errno != 0 || v > max) return false;
    out = v;
    return true;
}

}  // namespace

bool ParseDriverArgs(const std::vector<std::string>& args, DriverOptions& options, std::string& error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Tested before anything else, so that the user gets this reason even when no value
        // follows.
        if (arg == "--password") {
            error =
                "the password is not taken from the command line: set ORVIK_PASSWORD or type it when asked";
            return false;
        }
        if (arg == "--request") {
            if (i + 1 >= args.size()) {
                error = "--request needs a request name";
                return false;
            }
            // Takes words up to the next one that starts with "--": "--request NAME 1 -5 --chat
            // hi" gives the arguments 1 and -5. A single dash does not end the list, so negative
            // numbers can be passed.
            NamedRequest request{args[++i], {}};
            while (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) request.args.push_back(args[++i]);
            options.requests.push_back(std::move(request));
            continue;
        }
        if (i + 1 >= args.size()) {
            error = arg + " needs a value";
            return false;
        }
        // The value is taken as it stands, even if it starts with "--", so "--chat --hello" sends
        // "--hello".
        const std::string& value = args[++i];
        unsigned long long n = 0;
        if (arg == "--host") {
            options.host = value;
        } else if (arg == "--port") {
            if (!ParseNumber(value, 65535, n) || n == 0) {
                error = "--port needs a port number";
                return false;
            }
            options.port = static_cast<std::uint16_t>(n);
        } else if (arg == "--account") {
            options.account = value;
        } else if (arg == "--version") {
            // The limit is the largest std::int32_t, so the cast below cannot change the value.
            if (!ParseNumber(value, 0x7fffffff, n)) {
                error = "--version needs a number";
                return false;
            }
            options.version = static_cast<std::int32_t>(n);
        } else if (arg == "--chat") {
            options.chat = value;
        } else if (arg == "--wait-for") {
            options.waitFor.push_back(value);
        } else if (arg == "--timeout-ms" || arg == "--listen-ms" || arg == "--reply-timeout-ms") {
            // 86'400'000 ms is one day.
            if (!ParseNumber(value, 86'400'000, n)) {
                error = arg + " needs a number of milliseconds";
                return false;
            }
            const std::chrono::milliseconds ms(n);
            (arg == "--timeout-ms"  ? options.waitTimeout
             : arg == "--listen-ms" ? options.listen
                                    : options.replyTimeout) = ms;
        } else {
            error = "unknown option " + arg;
            return false;
        }
    }
    // Checked after the loop because options may come in any order. Port 0 can only mean that none
    // was given, as "--port 0" is refused above.
    if (options.port == 0 || options.account.empty()) {
        error = "--port and --account are required";
        return false;
    }
    return true;
}

int RunDriver(DriverOptions& options, const std::function<void(const std::string&)>& print) {
    DriverClient client;
    CNTProxy_CLToGS proxy;
    PrintingStub stub(print);
    proxy.SetReplyTimeout(options.replyTimeout);
    client.Attach(&proxy);
    client.Attach(&stub);
    client.SetServerAddr(options.host.c_str());
    client.SetServerPort(options.port);
    if (!client.ConnectToServer()) {
        Wipe(options.password);
        print("could not connect to " + options.host + ":" + std::to_string(options.port));
        return 1;
    }
    client.StartKeepAlive();

    CString account = platform::cp949::FromUtf8(options.account).c_str();
    CString password = platform::cp949::FromUtf8(options.password).c_str();
    // Cleared as soon as the CP949 copy exists; that copy is wiped right after the logon call.
    Wipe(options.password);
    std::uint16_t machineID = 0;
    std::vector<TAvatar> avatars;
    std::vector<TPrivData> privData;
    // Starts as a failure so that a logon without a reply cannot pass for an accepted one. The
    // call's own result tells whether a reply came, and status holds the server's answer.
    std::uint32_t status = GS_FAILURE;
    const GS_RESULT logon =
        proxy.CS_Logon(account, password, machineID, options.version, avatars, privData, status);
    Wipe(password);
    print("CS_Logon: result " + std::to_string(logon) + ", status " + std::to_string(status) +
          ", machine id " + std::to_string(machineID));
    if (logon != GS_SUCCESS || status != GS_SUCCESS) {
        print(logon != GS_SUCCESS ? "no reply to the logon" : "the server refused the logon");
        return 1;
    }
    client.SetMachineID(machineID);
    print(std::to_string(avatars.size()) + " avatar(s)");
    for (std::size_t i = 0; i < avatars.size(); ++i) {
        const TAvatar& a = avatars[i];
        std::string line = "avatar " + std::to_string(i) + ": " + cstext::Text(a.GetNickname()) + ", index " +
                           std::to_string(a.GetAvatarIndex()) + ", template " +
                           std::to_string(a.GetAvatarTemplateID()) + ", id " + std::to_string(a.GetID());
        // privData is matched to avatars by index and may be shorter; the line then ends without
        // level and gold.
        if (i < privData.size())
            line += ", level " + std::to_string(privData[i].GetLevel()) + ", gold " +
                    std::to_string(privData[i].GetGold());
        print(line);
    }

    int exitCode = 0;
    if (!options.chat.empty()) {
        std::string error;
        CQuvCharString<200> text;
        if (!ParseValue(options.chat, text, error)) {
            print("CS_Chat: " + error);
            exitCode = 1;
        } else {
            print("CS_Chat: result " + std::to_string(proxy.CS_Chat(text)));
        }
    }
    // A request that could not be sent makes the exit code 1, but the remaining ones are still
    // tried.
    for (const NamedRequest& request : options.requests) {
        const RequestOutcome outcome = SendRequestByName(proxy, request.name, request.args);
        print(outcome.text);
        if (!outcome.sent) exitCode = 1;
    }

    // How often each awaited handler is named.
    std::map<std::string, size_t> awaited;
    // "--wait-for A --wait-for A --wait-for B" becomes A: 2, B: 1. With nothing awaited the map is
    // empty and allSeen is true.
    for (const std::string& name : options.waitFor) ++awaited[name];
    const auto allSeen = [&] {
        for (const auto& [name, times] : awaited)
            if (!stub.HasSeen(name, times)) return false;
        return true;
    };
    // The time starts after the requests have been sent. With the default listen of 0 the loop
    // makes a single pass.
    const auto deadline =
        std::chrono::steady_clock::now() + (options.waitFor.empty() ? options.listen : options.waitTimeout);
    for (;;) {
        // Runs before the tests below, so a message handled in this pass still counts when the
        // connection has ended or the time is up.
        client.ProcessQueuedMessageFromServer();
        // Without the empty() test, a run that awaits nothing would stop here at once and ignore
        // --listen-ms.
        if (!options.waitFor.empty() && allSeen()) break;
        if (client.HasEnded()) {
            print("the server closed the connection");
            if (!allSeen()) exitCode = 1;
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            if (!allSeen()) {
                std::string missing;
                for (const auto& [name, times] : awaited)
                    if (!stub.HasSeen(name, times))
                        missing += " " + name + (times > 1 ? " x" + std::to_string(times) : "");
                print("timed out waiting for" + missing);
                exitCode = 1;
            }
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The client's destructor calls StopKeepAlive again, so it must tolerate a second call.
    client.StopKeepAlive();
    client.Disconnect();
    return exitCode;
}

}  // namespace driver
