/*
 * Wraps one POSIX descriptor with plain read, write and close calls; the formatted write builds
 * its text in a local buffer and hands it to the raw one.
 */
#include "netlib/file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>

CFile::~CFile() = default;

int CFile::Open(const char* fileName) {
    if (fileName == nullptr || *fileName == '\0') return -1;
    int fd = ::open(fileName, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    // The position moves to the end once, at opening; later writes continue from there.
    if (fd >= 0) ::lseek(fd, 0, SEEK_END);
    m_hFile = fd;
    return fd;
}

uint32_t CFile::Read(void* buffer, uint32_t count) {
    if (count == 0) return 0;
    ssize_t n = ::read(m_hFile, buffer, count);
    return n < 0 ? 0 : static_cast<uint32_t>(n);
}

void CFile::Write(const void* bytes, uint32_t count) {
    if (count == 0) return;
    ssize_t n = ::write(m_hFile, bytes, count);
    (void)n;
}

void CFile::Write(const char* format, ...) {
    char text[512] = {};
    va_list args;
    va_start(args, format);
    int n = format != nullptr ? std::vsnprintf(text, sizeof text, format, args) : 0;
    va_end(args);
    if (n <= 0) return;
    // vsnprintf returns the length the whole text needed: 600 is reduced to the 511 characters
    // stored.
    uint32_t len = static_cast<uint32_t>(n) < sizeof text ? static_cast<uint32_t>(n) : sizeof text - 1;
    Write(static_cast<const void*>(text), len);
}

void CFile::Remove(const char* fileName) {
    if (fileName != nullptr) ::unlink(fileName);
}

void CFile::Close() {
    if (m_hFile != -1) {
        ::close(m_hFile);
        // Makes a second Close do nothing instead of closing a number reused since.
        m_hFile = -1;
    }
}
