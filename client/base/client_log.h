#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "client/base/single_object.h"
#include "platform/unique_fd.h"

/// The ring log: the last 50 diagnostic lines in a file of 50 fixed records of 102 bytes, overwritten in a
/// ring. Each record goes to the file as it is written, so the lines before a crash are there to read; the
/// crash handler writes through it too, which is why writing allocates nothing and takes no lock.
class CClientLog {
public:
    static constexpr std::size_t kRecordSize = 102;
    static constexpr uint32_t kRecordCount = 50;
    static constexpr std::size_t kTextOffset = 12;

    CClientLog() = default;
    ~CClientLog() = default;
    CClientLog(const CClientLog&) = delete;
    CClientLog& operator=(const CClientLog&) = delete;

    /// Creates or truncates the file. False (with a line on stderr) when it cannot, or when a file is
    /// already open.
    bool Open(const std::string& fileName);
    /// One record; false when the log is not open.
    bool Write(std::string_view text);
    void Close();
    bool IsOpen() const { return m_bOpen; }

    /// The record as Write lays it out.
    static void FormatRecord(uint32_t counter, std::string_view text, char (&record)[kRecordSize]);

private:
    uint32_t m_nSlot = 0;
    uint32_t m_nCounter = 0;
    platform::UniqueFd m_File;
    bool m_bFailed = false;
    bool m_bOpen = false;
};

/// The trace log "profile.txt": numbered phase lines appended in the working folder, restarted every
/// 9,000 lines. Off unless the ORVIK_PROFILE environment variable is set to something other than 0 when
/// the object is made.
class CClientProgile {
public:
    static constexpr uint32_t kRestartLines = 9000;

    CClientProgile();
    virtual ~CClientProgile() = default;

    /// Switches the log on or off; a test's way around the environment.
    void SetEnabled(bool on) { m_nDisabled = on ? 0 : 1; }
    bool ReadyToWrite();
    void CreateFile();

    void WriteLine(const char* text);
    void WriteValue(const char* text, int value);
    void WriteValues3(const char* text, int a, int b);
    void WriteValues4(const char* text, int a, int b, int c);
    void WriteValues5(const char* text, int a, int b, int c, int d);
    void WriteTime(const char* text);
    void WriteValueTime(const char* text, int value);

    uint32_t GetLineCounter() const { return m_nLineCounter; }

private:
    template <typename... Args>
    void Append(std::size_t bufferSize, const char* format, Args... args);

    uint32_t m_nLineCounter = 0;
    int32_t m_nDisabled = 1;
    std::string m_strPath;
    bool m_bCreated = false;
};

/// The process's ring log and trace log, built by CClientGlobals (or installed by a test).
inline CClientLog& GetClientLog() {
    return CSingleObject<CClientLog>::Get();
}
inline CClientProgile& GetClientProfile() {
    return CSingleObject<CClientProgile>::Get();
}

/// Writes one ring-log record when the ring log's file is open.
void WriteRingLog(std::string_view text);
/// Writes one trace line when the trace log is enabled.
void WriteTraceLine(const char* text);
/// The line for a data file refused or read only in part, "file: why", written to the ring log (a record
/// is short, so a long path keeps its end, the file's name, there) and returned whole for the layer's own
/// trace.
std::string LogFileRefusal(std::string_view file, std::string_view why);
