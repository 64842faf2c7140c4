#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace tellwyn {

/// Bounds of one HTTP transfer. A server that connects and then sends less than lowSpeedBytesPerSecond on
/// average over the stall window (silent or trickling) is dropped, one that never connects after the
/// connect timeout; a body above maxBytes aborts the transfer, and a transfer still running at the deadline
/// (zero: none) is ended. With a floor rate, a transfer also ends once it has run longer than its body takes
/// at that rate plus the allowance: the body's declared length, or maxBytes while none is declared. A
/// server that keeps just above the speed limit then cannot hold a large download for hours.
struct HttpLimits {
    std::chrono::milliseconds connectTimeout{15000};
    std::chrono::seconds stallTimeout{30};
    uint64_t maxBytes = 64ull << 20;
    bool verbose = false;
    uint64_t lowSpeedBytesPerSecond = 1024;
    std::chrono::milliseconds deadline{0};
    uint64_t floorBytesPerSecond = 0;  ///< zero: no deadline from the size
    std::chrono::milliseconds floorAllowance{0};
};

/// How long a body of `bytes` may take at the floor rate, the allowance included; zero without a floor.
std::chrono::milliseconds SizeDeadline(const HttpLimits& limits, uint64_t bytes);

struct HttpResult {
    /// The transfer ran to its end (any status). When false, errorKind and error say why.
    bool transferred = false;
    long status = 0;
    uint64_t bytes = 0;
    bool tooLarge = false;
    /// Ended by the deadline its size and the floor rate gave it.
    bool pastSizeDeadline = false;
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
