/*
 * Formats printf-style messages, stamps each with the local time and appends it to a file chosen
 * by month and day, below a base folder guarded by a mutex. Each entry opens and closes the file
 * itself, so a change of day or base takes effect with the next entry.
 */
#include "netlib/debug.h"

#include <cstdarg>
#include <cstring>
#include <mutex>
#include <string>
#include <system_error>

#include "platform/clock.h"

// Process state: every connection's log lines go to the one day file of the process.
std::atomic<FILE*> CDebug::DiskFile{nullptr};

namespace {

constexpr char kFolderName[] = "ORVIK_NETWORK_LOG";
constexpr size_t kLineBuffer = 1024;
// Room kept for "  on 12/31 23:59:59\n" and the terminator.
constexpr size_t kSuffixRoom = 32;

// Process state: the log folder every connection writes below, set once and read from any thread.
std::mutex g_baseMutex;
std::filesystem::path g_base;

// The length of text without a last character that the cut left incomplete.
size_t Utf8Fit(const char* text, size_t len) {
    // Steps back over trailing 10xxxxxx bytes to the lead byte, whose high bits give the
    // character's length. For the bytes 61 EC 9B (len 3), EC expects 3 bytes but only 2 are there,
    // so the result is 1.
    size_t start = len;
    while (start > 0 && len - start < 4 && (static_cast<unsigned char>(text[start - 1]) & 0xC0) == 0x80)
        --start;
    if (start == 0) return len;
    unsigned char lead = static_cast<unsigned char>(text[start - 1]);
    size_t expected = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return (len - (start - 1) < expected) ? start - 1 : len;
}

}  // namespace

CDebug::~CDebug() = default;

void CDebug::InitDebugMsg() {}

void CDebug::SetLogBase(const std::filesystem::path& base) {
    std::lock_guard<std::mutex> guard(g_baseMutex);
    g_base = base;
}

std::filesystem::path CDebug::GetLogBase() {
    std::lock_guard<std::mutex> guard(g_baseMutex);
    return g_base;
}

std::filesystem::path CDebug::GetLogFolder() {
    std::filesystem::path base = GetLogBase();
    return base.empty() ? std::filesystem::path(kFolderName) : base / kFolderName;
}

std::filesystem::path CDebug::GetLogFile(int month, int day) {
    char name[256];
    // No year and no zero padding: 7 March gives "3월7일.log", and the same date a year later
    // appends to the same file.
    std::snprintf(name, sizeof name, "%d월%d일.log", month, day);
    return GetLogFolder() / name;
}

void CDebug::AppendDebugMsg(const char* format, ...) {
    char line[kLineBuffer] = {};
    if (format != nullptr) {
        va_list args;
        va_start(args, format);
        int n = std::vsnprintf(line, kLineBuffer - kSuffixRoom, format, args);
        va_end(args);
        if (n < 0) line[0] = '\0';
    }
    size_t used = std::strlen(line);
    // vsnprintf stores at most 991 bytes here, so exactly 991 means the text may have been cut,
    // perhaps inside a character.
    if (used == kLineBuffer - kSuffixRoom - 1) {
        used = Utf8Fit(line, used);
        line[used] = '\0';
    }

    platform::SystemTime now = platform::GetLocalTime();
    std::snprintf(line + used, kLineBuffer - used, "  on %d/%d %d:%d:%d\n", now.wMonth, now.wDay, now.wHour,
                  now.wMinute, now.wSecond);

    std::error_code ec;
    std::filesystem::path folder = GetLogFolder();
    if (!std::filesystem::is_directory(folder, ec)) std::filesystem::create_directories(folder, ec);

    std::filesystem::path file = GetLogFile(now.wMonth, now.wDay);
    FILE* stream = std::fopen(file.c_str(), "a");
    if (stream == nullptr) return;
    DiskFile.store(stream);
    std::fprintf(stream, "%s\n", line);
    // Clears the pointer only if it still holds this stream, as another thread may have stored its
    // own meanwhile. Done before fclose, so that a closed stream does not stay published.
    FILE* expected = stream;
    DiskFile.compare_exchange_strong(expected, nullptr);
    std::fclose(stream);
}

void TRACE(const char*, ...) {}
