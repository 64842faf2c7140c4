/*
 * Keeps a stdio log file behind one mutex and replaces the credentials in URLs before text reaches
 * the disk. Write formats its message first while WriteText takes it as given; both then pass it
 * through RedactUrls and flush before the lock is released. Both return at once while m_file is
 * null, so Open has to succeed before anything is recorded.
 */
#include "launcher/launcher_log.h"

#include <cstdarg>
#include <vector>

namespace tellwyn {

std::string RedactUrls(std::string_view text) {
    std::string out;
    size_t done = 0;
    for (size_t scheme = text.find("://"); scheme != std::string_view::npos;
         scheme = text.find("://", scheme + 3)) {
        const size_t authority = scheme + 3;
        if (authority < done) continue;
        // The authority ends at the path, query, fragment or the end of the word.
        size_t end = authority;
        while (end < text.size() && text[end] != '/' && text[end] != '?' && text[end] != '#' &&
               text[end] != ' ' && text[end] != '\t' && text[end] != '\r' && text[end] != '\n' &&
               text[end] != '"' && text[end] != '\'')
            ++end;
        // The last '@' counts, so a password that itself holds an '@' is covered whole.
        const size_t at = text.substr(authority, end - authority).rfind('@');
        if (at == std::string_view::npos) continue;
        out.append(text.substr(done, authority - done)).append("***");
        done = authority + at;
        scheme = done;
    }
    out.append(text.substr(done));
    return out;
}

CLauncherLog::~CLauncherLog() {
    Close();
}

bool CLauncherLog::Open(const std::filesystem::path& path) {
    std::lock_guard lock(m_lock);
    // On a reopen the earlier log is closed first, so a failing fopen leaves no log at all.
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
    va_list again;
    // The measuring pass below uses up args, so the formatting pass needs its own copy.
    va_copy(again, args);
    const int size = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    if (size > 0) {
        // One more than the measured size, for the terminator vsnprintf adds; it is not written to
        // the file.
        std::vector<char> text(static_cast<size_t>(size) + 1);
        std::vsnprintf(text.data(), text.size(), format, again);
        const std::string clean = RedactUrls(std::string_view(text.data(), static_cast<size_t>(size)));
        std::fwrite(clean.data(), 1, clean.size(), m_file);
    }
    va_end(again);
    std::fflush(m_file);
}

void CLauncherLog::WriteText(std::string_view text) {
    std::lock_guard lock(m_lock);
    if (!m_file) return;
    const std::string clean = RedactUrls(text);
    std::fwrite(clean.data(), 1, clean.size(), m_file);
    std::fflush(m_file);
}

}  // namespace tellwyn
