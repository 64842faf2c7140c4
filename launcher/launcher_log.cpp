#include "launcher/launcher_log.h"

#include <cstdarg>

namespace tellwyn {

CLauncherLog::~CLauncherLog() {
    Close();
}

bool CLauncherLog::Open(const std::filesystem::path& path) {
    std::lock_guard lock(m_lock);
    if (m_file) std::fclose(m_file);
    m_file = std::fopen(path.c_str(), "w");
    return m_file != nullptr;
}

void CLauncherLog::Close() {
    std::lock_guard lock(m_lock);
    if (m_file) std::fclose(m_file);
    m_file = nullptr;
}

bool CLauncherLog::IsOpen() const {
    std::lock_guard lock(m_lock);
    return m_file != nullptr;
}

void CLauncherLog::Write(const char* format, ...) {
    std::lock_guard lock(m_lock);
    if (!m_file) return;
    va_list args;
    va_start(args, format);
    std::vfprintf(m_file, format, args);
    va_end(args);
    std::fflush(m_file);
}

void CLauncherLog::WriteText(std::string_view text) {
    std::lock_guard lock(m_lock);
    if (!m_file) return;
    std::fwrite(text.data(), 1, text.size(), m_file);
    std::fflush(m_file);
}

}  // namespace tellwyn
