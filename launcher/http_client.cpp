#include "launcher/http_client.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <curlpp/Easy.hpp>
#include <curlpp/Exception.hpp>
#include <curlpp/Infos.hpp>
#include <curlpp/Options.hpp>
#include <mutex>
#include <system_error>

#include "launcher/file_mode.h"
#include "platform/unique_fd.h"

namespace tellwyn {
namespace {

using ConnectTimeoutMs = curlpp::OptionTrait<long, CURLOPT_CONNECTTIMEOUT_MS>;
using TimeoutMs = curlpp::OptionTrait<long, CURLOPT_TIMEOUT_MS>;
using ProtocolsStr = curlpp::OptionTrait<std::string, CURLOPT_PROTOCOLS_STR>;

// curl_global_init is not safe against a transfer running on another thread, and an update run may start
// while an earlier one is still going: initialise once for the process and never clean up.
void EnsureCurlInitialised() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_ALL); });
}

void ApplyLimits(curlpp::Easy& easy, const std::string& url, const HttpLimits& limits) {
    easy.setOpt(curlpp::options::Url(url));
    easy.setOpt(curlpp::options::NoSignal(true));
    easy.setOpt(ProtocolsStr("http,https"));
    easy.setOpt(ConnectTimeoutMs(static_cast<long>(limits.connectTimeout.count())));
    // A silent or trickling server cannot hold the update thread: too slow over the whole window ends the
    // transfer.
    easy.setOpt(curlpp::options::LowSpeedLimit(
        static_cast<long>(std::clamp<uint64_t>(limits.lowSpeedBytesPerSecond, 1, LONG_MAX))));
    easy.setOpt(
        curlpp::options::LowSpeedTime(static_cast<long>(std::max<int64_t>(1, limits.stallTimeout.count()))));
    if (limits.deadline.count() > 0) easy.setOpt(TimeoutMs(static_cast<long>(limits.deadline.count())));
    easy.setOpt(curlpp::options::MaxFileSizeLarge(static_cast<curl_off_t>(limits.maxBytes)));
    easy.setOpt(curlpp::options::SslVerifyPeer(true));
    easy.setOpt(curlpp::options::SslVerifyHost(2L));
    easy.setOpt(curlpp::options::Verbose(limits.verbose));
}

// Runs the transfer; `sink` gets each chunk and returns false to abort it.
HttpResult Perform(const std::string& url, const HttpLimits& limits,
                   const std::function<bool(const char*, size_t)>& sink) {
    EnsureCurlInitialised();
    HttpResult result;
    try {
        curlpp::Easy easy;
        ApplyLimits(easy, url, limits);
        const auto start = std::chrono::steady_clock::now();
        if (limits.floorBytesPerSecond > 0) {
            // Called at least once a second while the transfer runs, a stalled one too.
            easy.setOpt(curlpp::options::NoProgress(false));
            easy.setOpt(curlpp::options::ProgressFunction([&](double total, double, double, double) -> int {
                const uint64_t declared = total > 0 && total < static_cast<double>(limits.maxBytes)
                                              ? static_cast<uint64_t>(total)
                                              : limits.maxBytes;
                if (std::chrono::steady_clock::now() - start <= SizeDeadline(limits, declared)) return 0;
                result.pastSizeDeadline = true;
                return 1;
            }));
        }
        easy.setOpt(curlpp::options::WriteFunction([&](char* data, size_t size, size_t count) -> size_t {
            const size_t n = size * count;
            if (result.bytes + n > limits.maxBytes) {
                result.tooLarge = true;
                return 0;
            }
            if (!sink(data, n)) return 0;
            result.bytes += n;
            return n;
        }));
        easy.perform();
        result.status = curlpp::infos::ResponseCode::get(easy);
        result.transferred = true;
    } catch (const curlpp::LibcurlRuntimeError& e) {
        // The declared length alone can exceed the cap; curl then refuses before any byte is written.
        if (e.whatCode() == CURLE_FILESIZE_EXCEEDED) result.tooLarge = true;
        result.errorKind = "curlpp::RuntimeError";
        result.error = e.what();
        if (result.pastSizeDeadline) result.error = "not complete within the time its size allows";
    } catch (const curlpp::RuntimeError& e) {
        result.errorKind = "curlpp::RuntimeError";
        result.error = e.what();
    } catch (const curlpp::LogicError& e) {
        result.errorKind = "curlpp::LogicError";
        result.error = e.what();
    } catch (const std::exception& e) {
        result.errorKind = "curlpp::RuntimeError";
        result.error = e.what();
    }
    return result;
}

class TempFile {
public:
    explicit TempFile(const std::filesystem::path& target) {
        std::string name(1, '.');
        name.append(target.filename().string()).append(".part-XXXXXX");
        std::string pattern = (target.parent_path() / name).string();
        m_File.Reset(mkostemp(pattern.data(), O_CLOEXEC));
        if (!m_File) {
            m_errno = errno;
            return;
        }
        m_path = pattern;
        // The download takes the place of the target: it keeps its permissions (a program stays
        // executable).
        ::fchmod(m_File.Get(), ModeForReplacement(std::nullopt, RegularFileMode(target), ProcessUmask()));
    }
    ~TempFile() {
        Close();
        if (!m_path.empty()) {
            std::error_code ec;
            std::filesystem::remove(m_path, ec);
        }
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    bool Open() const { return static_cast<bool>(m_File); }
    int Errno() const { return m_errno; }
    const std::filesystem::path& path() const { return m_path; }

    bool Write(const char* data, size_t size) {
        while (size > 0) {
            const ssize_t n = ::write(m_File.Get(), data, size);
            if (n < 0) {
                if (errno == EINTR) continue;
                return false;
            }
            data += n;
            size -= static_cast<size_t>(n);
        }
        return true;
    }
    bool Close() { return m_File.Close(); }
    /// Moves the file over the target; afterwards nothing is left to remove.
    bool CommitTo(const std::filesystem::path& target) {
        std::error_code ec;
        std::filesystem::rename(m_path, target, ec);
        if (ec) return false;
        m_path.clear();
        return true;
    }

private:
    platform::UniqueFd m_File;
    int m_errno = 0;
    std::filesystem::path m_path;
};

}  // namespace

std::chrono::milliseconds SizeDeadline(const HttpLimits& limits, uint64_t bytes) {
    if (limits.floorBytesPerSecond == 0) return std::chrono::milliseconds(0);
    // Whole seconds first, so no size a server can declare overflows the product.
    const uint64_t floor = limits.floorBytesPerSecond;
    const uint64_t ms = bytes / floor * 1000 + bytes % floor * 1000 / floor;
    return limits.floorAllowance + std::chrono::milliseconds(std::min<uint64_t>(ms, INT64_MAX / 2));
}

HttpResult HttpGet(const std::string& url, std::string& body, const HttpLimits& limits) {
    body.clear();
    return Perform(url, limits, [&](const char* data, size_t n) {
        body.append(data, n);
        return true;
    });
}

DownloadResult DownloadToFile(const std::string& url, const std::filesystem::path& target,
                              const HttpLimits& limits, const DownloadCheck& check) {
    DownloadResult out;
    TempFile temp(target);
    if (!temp.Open()) {
        out.status = DownloadStatus::CannotCreate;
        out.openErrno = temp.Errno();
        return out;
    }
    bool writeFailed = false;
    out.http = Perform(url, limits, [&](const char* data, size_t n) {
        if (!temp.Write(data, n)) writeFailed = true;
        return !writeFailed;
    });
    if (!temp.Close()) writeFailed = true;
    if (out.http.tooLarge) {
        out.status = DownloadStatus::TooLarge;
    } else if (writeFailed) {
        out.status = DownloadStatus::WriteFailed;
    } else if (!out.http.transferred) {
        out.status = DownloadStatus::TransferFailed;
    } else if (out.http.status != 200) {
        out.status = DownloadStatus::BadStatus;
    } else if (check && !check(temp.path(), out.http.bytes)) {
        out.status = DownloadStatus::Rejected;
    } else if (!temp.CommitTo(target)) {
        out.status = DownloadStatus::RenameFailed;
    } else {
        out.status = DownloadStatus::Written;
    }
    return out;
}

const char* DownloadStatusText(DownloadStatus status) {
    switch (status) {
        case DownloadStatus::Written:
            return "written";
        case DownloadStatus::TransferFailed:
            return "transfer failed";
        case DownloadStatus::BadStatus:
            return "bad HTTP status";
        case DownloadStatus::TooLarge:
            return "over the size cap";
        case DownloadStatus::CannotCreate:
            return "cannot create the file";
        case DownloadStatus::WriteFailed:
            return "write failed";
        case DownloadStatus::Rejected:
            return "check failed";
        case DownloadStatus::RenameFailed:
            return "rename failed";
    }
    return "?";
}

}  // namespace tellwyn
