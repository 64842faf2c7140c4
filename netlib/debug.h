#pragma once

#include <atomic>
#include <cstdio>
#include <filesystem>

/// The library's day log: one time-stamped entry per call, appended to the file of the current local
/// day in the folder "ORVIK_NETWORK_LOG" below the log base (the current directory unless set).
class CDebug {
public:
    virtual ~CDebug();

    /// Appends one entry; a folder or file that cannot be made only loses the entry.
    static void AppendDebugMsg(const char* format, ...) __attribute__((format(printf, 1, 2)));
    /// Does nothing.
    static void InitDebugMsg();

    /// Sets the folder that holds "ORVIK_NETWORK_LOG"; an empty path means the current directory.
    static void SetLogBase(const std::filesystem::path& base);
    static std::filesystem::path GetLogBase();
    /// The folder the day files go to.
    static std::filesystem::path GetLogFolder();
    /// The file of the given month (1-12) and day (1-31): "<month>월<day>일.log" in the log folder.
    static std::filesystem::path GetLogFile(int month, int day);

    /// The stream most recently opened for an entry, while that entry is being written.
    static std::atomic<FILE*> DiskFile;
};

/// Takes its arguments and writes nothing.
void TRACE(const char* format, ...) __attribute__((format(printf, 1, 2)));
