#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace tellwyn {

/// The pace every download of the launcher keeps, whatever it fetches: a byte at least once a minute, and
/// once the body flows at least 8 KiB a second over each minute. A line slower than that could not play.
inline constexpr std::chrono::seconds kDownloadWindow{60};
inline constexpr uint64_t kDownloadFloorBytesPerSecond = 8192;

/// Bounds of one HTTP transfer. One that never connects ends after the connect timeout. A transfer that
/// receives nothing for the stall timeout ends, and so does one whose body, once it flows, comes at less
/// than lowSpeedBytesPerSecond on average over a window of the stall timeout: every window is judged
/// whole, so bursts between long pauses keep no crawl alive. A declared length above maxBytes is refused
/// before the body is read, and a body that grows past it aborts the transfer. A transfer still running at
/// the deadline (zero: none) is ended.
struct HttpLimits {
    std::chrono::milliseconds connectTimeout{15000};
    std::chrono::seconds stallTimeout{30};
    uint64_t maxBytes = 64ull << 20;
    bool verbose = false;
    uint64_t lowSpeedBytesPerSecond = 1024;  ///< zero: only the stall timeout
    std::chrono::milliseconds deadline{0};
};

/// Judges the pace of one transfer from the bytes it has received at a time.
class CTransferPace {
public:
    using Clock = std::chrono::steady_clock;

    CTransferPace(const HttpLimits& limits, Clock::time_point start);
    /// Empty while the transfer may go on; otherwise why it has to end.
    std::string Check(Clock::time_point now, uint64_t bytes);

private:
    std::chrono::milliseconds m_window;
    uint64_t m_floor;
    Clock::time_point m_lastGrowth;
    uint64_t m_bytes = 0;
    bool m_flowing = false;
    Clock::time_point m_windowStart;
    uint64_t m_windowBytes = 0;
};

struct HttpResult {
    /// The transfer ran to its end (any status). When false, errorKind and error say why.
    bool transferred = false;
    long status = 0;
    uint64_t bytes = 0;
    bool tooLarge = false;
    /// Ended for coming too slowly (error says how).
    bool tooSlow = false;
    /// "curlpp::RuntimeError" or "curlpp::LogicError" when the transfer failed.
    std::string errorKind;
    std::string error;

    bool Ok() const { return transferred && status == 200 && !tooLarge; }
};

/// GET of a URL into memory. Never throws; transfer errors come back in the result.
HttpResult HttpGet(const std::string& url, std::string& body, const HttpLimits& limits);

enum class DownloadStatus {
    Written,
    TransferFailed,  ///< no complete transfer (no connection, timeout, aborted)
    BadStatus,       ///< the server answered with something else than 200
    TooLarge,
    CannotCreate,  ///< the temporary file could not be created; openErrno holds why
    WriteFailed,
    Rejected,  ///< the check refused the body
    RenameFailed,
};

struct DownloadResult {
    DownloadStatus status = DownloadStatus::TransferFailed;
    HttpResult http;
    int openErrno = 0;
};

/// Looks at the complete body in its temporary file before it replaces the target; false refuses it.
using DownloadCheck = std::function<bool(const std::filesystem::path& tempFile, uint64_t size)>;

/// GET of a URL into a temporary file beside the target; only a complete 200 answer within the size cap
/// that the check accepts is renamed over the target. Anything else leaves the target as it was.
DownloadResult DownloadToFile(const std::string& url, const std::filesystem::path& target,
                              const HttpLimits& limits, const DownloadCheck& check = {});

const char* DownloadStatusText(DownloadStatus status);

}  // namespace tellwyn
