/*
 * Keeps one line of text under a mutex, with writers formatting before they take the lock and
 * readers either waiting for it or giving up at once.
 */
#include "launcher/status_text.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace tellwyn {

void CStatusText::Set(const char* format, ...) {
    char buffer[kCapacity];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    std::lock_guard lock(m_lock);
    std::memcpy(m_text, buffer, sizeof buffer);
}

bool CStatusText::TryCopy(std::string& out) const {
    std::unique_lock lock(m_lock, std::try_to_lock);
    if (!lock.owns_lock()) return false;
    // The buffer's last byte is kept for the terminator, so at most 511 characters are read.
    out.assign(m_text, strnlen(m_text, kCapacity - 1));
    return true;
}

std::string CStatusText::Get() const {
    std::lock_guard lock(m_lock);
    return std::string(m_text, strnlen(m_text, kCapacity - 1));
}

}  // namespace tellwyn
