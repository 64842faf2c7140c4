#pragma once

#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>

namespace tellwyn {

/// The text with the user part (name and password) of every URL in it replaced by "***".
std::string RedactUrls(std::string_view text);

/// The launcher's text log: one file per update run, replaced by the next run. Lines begin with a bracketed
/// operation tag. When the file cannot be opened every write is skipped. URLs are written without
/// their user part, so credentials in the update address never reach the file.
class CLauncherLog {
public:
    CLauncherLog() = default;
    ~CLauncherLog();
    CLauncherLog(const CLauncherLog&) = delete;
    CLauncherLog& operator=(const CLauncherLog&) = delete;

    bool Open(const std::filesystem::path& path);
    void Close();
    bool IsOpen() const;

    void Write(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void WriteText(std::string_view text);

private:
    mutable std::mutex m_lock;
    std::FILE* m_file = nullptr;
};

}  // namespace tellwyn
