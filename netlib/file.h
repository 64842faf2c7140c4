#pragma once

#include <cstdint>

#include <utility>

/// A file opened for appending; the handle is -1 while no file is open. The destructor leaves an open
/// handle to whoever took it with GetFileHandle. One handle has one holder: a copy would let two objects
/// close the same descriptor (the second close could hit a file opened since under the same number), so
/// the holder can only be moved, and the moved-from one holds -1.
class CFile {
public:
    CFile() = default;
    virtual ~CFile();
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;
    CFile(CFile&& other) noexcept : m_hFile(std::exchange(other.m_hFile, -1)) {}
    /// Takes the other's handle; one this object still held is left open, as the destructor leaves it.
    CFile& operator=(CFile&& other) noexcept {
        if (this != &other) m_hFile = std::exchange(other.m_hFile, -1);
        return *this;
    }

    /// Opens (creating when absent) for writing at the end; returns the handle, -1 when it cannot be opened
    /// or no name is given (nothing changes then).
    int Open(const char* fileName);
    /// One read of up to count bytes; returns the bytes read, 0 on failure.
    uint32_t Read(void* buffer, uint32_t count);
    /// One write; failures and short writes are not reported.
    void Write(const void* bytes, uint32_t count);
    /// Formats at most 511 characters and writes them without a terminator.
    void Write(const char* format, ...) __attribute__((format(printf, 2, 3)));
    static void Remove(const char* fileName);
    void Close();

    int GetFileHandle() const { return m_hFile; }
    void SetFileHandle(int handle) { m_hFile = handle; }

private:
    int m_hFile = -1;
};
