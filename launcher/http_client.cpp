/*
 * Fetches URLs over HTTP with libcurl, either into memory or into a file that is replaced only
 * once the download is complete and accepted. HttpGet and DownloadToFile both go through Perform,
 * handing it a sink for the body. While data flows, Perform enforces the size cap and asks
 * CTransferPace whether the transfer is still fast enough. DownloadToFile collects the body in a
 * TempFile beside the target, checks it, and then renames it into place.
 */
#include "launcher/http_client.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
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
    // Keeps libcurl from using signals for its timeouts, which is unsuitable in a program with
    // several threads.
    easy.setOpt(curlpp::options::NoSignal(true));
    easy.setOpt(ProtocolsStr("http,https"));
    easy.setOpt(ConnectTimeoutMs(static_cast<long>(limits.connectTimeout.count())));
    // A deadline of 0 sets no limit on the total time; the pace check still applies.
    if (limits.deadline.count() > 0) easy.setOpt(TimeoutMs(static_cast<long>(limits.deadline.count())));
    // A declared length above the cap is refused with the header, before any of the body is read.
    easy.setOpt(curlpp::options::MaxFileSizeLarge(static_cast<curl_off_t>(limits.maxBytes)));
    easy.setOpt(curlpp::options::SslVerifyPeer(true));
    // The value 2 requires the certificate to match the host name, in addition to the chain check
    // above.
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
        CTransferPace pace(limits, CTransferPace::Clock::now());
        // Called at least once a second while the transfer runs, a stalled one too.
        easy.setOpt(curlpp::options::NoProgress(false));
        // A non-zero return makes libcurl abort. The reason is stored in result first, because the
        // exception that follows carries only a general message.
        easy.setOpt(curlpp::options::ProgressFunction([&](double, double, double, double) -> int {
            std::string why = pace.Check(CTransferPace::Clock::now(), result.bytes);
            if (why.empty()) return 0;
            result.tooSlow = true;
            result.error = std::move(why);
            return 1;
        }));
        easy.setOpt(curlpp::options::WriteFunction([&](char* data, size_t size, size_t count) -> size_t {
            const size_t n = size * count;
            // Covers bodies whose length was not declared. With a cap of 1000 and 900 bytes
            // received, a chunk of 100 passes and one of 101 aborts; returning 0 for a non-empty
            // chunk is a write error to libcurl.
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
        // Reached for any HTTP status, 404 included: transferred means the exchange finished, so
        // callers must test status as well.
        result.transferred = true;
    } catch (const curlpp::LibcurlRuntimeError& e) {
        result.errorKind = "curlpp::RuntimeError";
        const auto cap = static_cast<unsigned long long>(limits.maxBytes);
        if (e.whatCode() == CURLE_FILESIZE_EXCEEDED) {
            result.tooLarge = true;
            result.error = "declares more than the cap of " + std::to_string(cap) + " bytes";
        } else if (result.tooLarge) {
            result.error = "more than the cap of " + std::to_string(cap) + " bytes";
        } else if (!result.tooSlow) {
            // Skipped for a slow transfer, so the text set by the progress callback survives.
            result.error = e.what();
        }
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

// Owns a partly written file and deletes it on destruction unless CommitTo succeeded. An empty
// m_path means there is nothing to delete, either because creation failed or because the file was
// moved.
class TempFile {
public:
    // For a target "map.dat" the pattern is ".map.dat.part-XXXXXX", whose last six characters
    // mkostemp replaces in place. The file sits in the target's folder so that the rename stays
    // within one file system. mkostemp creates it readable and writable by the owner only, hence
    // the change of mode at the end.
    explicit TempFile(const std::filesystem::path& target) {
        std::string name(1, '.');
        name.append(target.filename().string()).append(".part-XXXXXX");
        std::string pattern = (target.parent_path() / name).string();
        m_File.Reset(mkostemp(pattern.data(), O_CLOEXEC));
        if (!m_File) {
            // Saved at once, before another call can overwrite errno.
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
            // write may take only part of the data: if 4096 of 16384 bytes go out, the loop
            // continues with the remaining 12288.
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
        // On failure m_path stays set, so the destructor still removes the temporary file.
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

// The window is at least one second; with a window of zero, the stall test in Check would be true
// on its first call. A floor of 0 turns the rate test off.
CTransferPace::CTransferPace(const HttpLimits& limits, Clock::time_point start)
    : m_window(std::max<std::chrono::milliseconds>(limits.stallTimeout, std::chrono::seconds(1))),
      m_floor(limits.lowSpeedBytesPerSecond),
      m_lastGrowth(start) {}

// Returns an empty string while the pace is acceptable, otherwise the reason to abort. bytes is
// the running total, not the size of the latest chunk.
std::string CTransferPace::Check(Clock::time_point now, uint64_t bytes) {
    if (bytes > m_bytes) {
        m_bytes = bytes;
        m_lastGrowth = now;
        // The time until the body starts is the server's to take, up to the stall timeout; the rate is
        // judged from the first byte.
        if (!m_flowing) {
            m_flowing = true;
            m_windowStart = now;
        }
    }
    const long long seconds = static_cast<long long>(m_window.count() / 1000);
    // Before the first byte this measures from the start of the transfer, afterwards from the last
    // growth.
    if (now - m_lastGrowth >= m_window) return "too slow: no data for " + std::to_string(seconds) + " s";
    if (!m_flowing || m_floor == 0 || now - m_windowStart < m_window) return {};
    // The time the window's bytes are worth at the floor rate, against the time they took.
    const double earned =
        static_cast<double>(m_bytes - m_windowBytes) * 1000.0 / static_cast<double>(m_floor);
    // With a floor of 1000 bytes a second and a window of 30 s, 60000 bytes earn 60000 ms and
    // pass, while 15000 earn 15000 ms and fail. The real elapsed time is used because a call may
    // come some time after the window is full.
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(now - m_windowStart);
    if (earned < static_cast<double>(took.count()))
        return "too slow: less than " + std::to_string(static_cast<unsigned long long>(m_floor)) +
               " bytes a second over " + std::to_string(seconds) + " s";
    // Each window is judged on its own bytes, so a fast beginning cannot make up for a slow
    // stretch later.
    m_windowStart = now;
    m_windowBytes = m_bytes;
    return {};
}

// After a failed transfer body may hold the part that arrived, and for an error status it holds
// the server's error page.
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
    // Closed before the check opens the file by its path; a failure reported here counts as a
    // failed write.
    if (!temp.Close()) writeFailed = true;
    // The order matters: exceeding the cap or failing to write also aborts the transfer, so those
    // causes are tested before the general transfer failure. The check runs only for a complete
    // body with status 200, and the rename only after it passes.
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
    // Reached only for a value outside the listed statuses.
    return "?";
}

}  // namespace tellwyn
