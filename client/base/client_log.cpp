/*
 * Writes the client's two diagnostic logs. The ring log keeps its file open and overwrites
 * fixed-size records in place, so it stays small and its writing needs no heap. The trace log is
 * text: every WriteXxx method goes through Append, which opens the file, adds one numbered line
 * and closes it again. The free functions at the top are the short way in for other code.
 */
#include "client/base/client_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

// A line written before the ring log's file is open is dropped: the crash banner and the start-up report
// must not depend on how far the start-up got.
void WriteRingLog(std::string_view text) {
    GetClientLog().Write(text);
}

void WriteTraceLine(const char* text) {
    GetClientProfile().WriteLine(text);
}

std::string LogFileRefusal(std::string_view file, std::string_view why) {
    std::string line;
    line.reserve(file.size() + why.size() + 2);
    line.append(file).append(": ").append(why);
    constexpr size_t kRoom = 80;  // of the 88 characters a record holds
    // The 5 are the three dots and the ": ". With a reason of 20 characters the last 55 of the
    // path stay, and 3 + 55 + 2 + 20 makes 80. A reason of 75 or more leaves no room for the path.
    const size_t keep = kRoom > why.size() + 5 ? kRoom - why.size() - 5 : 0;
    if (line.size() > kRoom && file.size() > keep) {
        std::string shortened("...");
        shortened.append(file.substr(file.size() - keep)).append(": ").append(why);
        WriteRingLog(shortened);
    } else {
        WriteRingLog(line);
    }
    return line;
}

bool CClientLog::Open(const std::string& fileName) {
    if (m_File) {
        m_bFailed = true;
        return false;
    }
    m_File.Reset(::open(fileName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (!m_File) {
        std::fprintf(stderr, "can't open file %s\n", fileName.c_str());
        return false;
    }
    m_bOpen = true;
    return true;
}

void CClientLog::FormatRecord(uint32_t counter, std::string_view text, char (&record)[kRecordSize]) {
    std::memset(record, 0, kRecordSize);
    record[100] = '\r';
    record[101] = '\n';
    // The text fills bytes 12 to 99 at most, just short of the line end at 100. Byte 99 is then
    // zeroed, so of 88 characters 87 remain and the text is always terminated.
    const std::size_t n = text.size() < 88 ? text.size() : 88;
    std::memcpy(record + kTextOffset, text.data(), n);
    record[99] = 0;
    for (std::size_t i = kTextOffset; i <= 97; ++i) {
        if (record[i] == '\n') {
            record[i] = 0;
            break;
        }
    }
    // "%u) " by hand (the crash handler comes through here), at most 10 characters as snprintf with an
    // 11-byte buffer would leave them.
    char digits[10];
    // The digits come out lowest first and are turned round below: 123 is stored as 3, 2, 1 and
    // becomes "123) ". A ten-digit counter fills all 10 characters and loses its bracket.
    int nd = 0;
    do {
        digits[nd++] = static_cast<char>('0' + counter % 10);
        counter /= 10;
    } while (counter != 0);
    char text10[12];
    int len = 0;
    while (nd > 0) text10[len++] = digits[--nd];
    text10[len++] = ')';
    text10[len++] = ' ';
    std::memcpy(record, text10, static_cast<std::size_t>(len < 10 ? len : 10));
}

bool CClientLog::Write(std::string_view text) {
    if (!m_bOpen) return false;
    char record[kRecordSize];
    FormatRecord(m_nCounter, text, record);
    const off_t at = static_cast<off_t>(m_nSlot) * static_cast<off_t>(kRecordSize);
    std::size_t done = 0;
    while (done < kRecordSize) {
        const ssize_t n =
            ::pwrite(m_File.Get(), record + done, kRecordSize - done, at + static_cast<off_t>(done));
        // pwrite may take only part of a record, hence the loop. A failure is kept in m_bFailed,
        // and the ring moves on to the next slot all the same.
        if (n <= 0) {
            m_bFailed = true;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    ++m_nCounter;
    // Slot 49 starts at byte 4998 and is followed by slot 0, so the file never grows past 5100
    // bytes. The counter does not wrap with it, and so shows which record is newest.
    m_nSlot = (m_nSlot + 1) % kRecordCount;
    return true;
}

void CClientLog::Close() {
    if (!m_File.Close()) m_bFailed = true;
    m_bOpen = false;
}

CClientProgile::CClientProgile() {
    const char* on = std::getenv("ORVIK_PROFILE");
    // Unset, empty and exactly "0" leave the log off; any other value, even "00", turns it on.
    if (on && *on && std::strcmp(on, "0") != 0) m_nDisabled = 0;
}

void CClientProgile::CreateFile() {
    if (m_nDisabled) return;
    m_strPath = "profile.txt";
    if (std::FILE* f = std::fopen(m_strPath.c_str(), "wb")) {
        std::fclose(f);
        m_bCreated = true;
        m_nLineCounter = 0;
    }
}

bool CClientProgile::ReadyToWrite() {
    if (m_nDisabled) return false;
    if (!m_bCreated) CreateFile();
    // The test is for more than 9000, so a file holds the lines numbered 0 to 9000 before the next
    // one empties it and starts again at 0.
    if (m_nLineCounter > kRestartLines) {
        m_nLineCounter = 0;
        CreateFile();
    }
    return true;
}

// Each format must begin with %d, which takes the line number ahead of the caller's arguments.
// Text beyond bufferSize - 1 characters is cut, the closing newline with it. Closing the file
// after every line hands the line to the system before the program goes on.
template <typename... Args>
void CClientProgile::Append(std::size_t bufferSize, const char* format, Args... args) {
    if (!ReadyToWrite()) return;
    if (m_strPath.empty()) m_strPath = "profile.txt";
    std::FILE* f = std::fopen(m_strPath.c_str(), "a+");
    if (!f) return;
    std::vector<char> line(bufferSize);
    std::snprintf(line.data(), line.size(), format, m_nLineCounter, args...);
    ++m_nLineCounter;
    std::fseek(f, 0, SEEK_END);
    std::fputs(line.data(), f);
    std::fclose(f);
}

namespace {

std::string NowText() {
    const std::time_t now = std::time(nullptr);
    char buffer[64] = {};
    ctime_r(&now, buffer);
    return buffer;
}

}  // namespace

void CClientProgile::WriteLine(const char* text) {
    Append(1024, "[%d] %s\n", text);
}
void CClientProgile::WriteValue(const char* text, int value) {
    Append(512, "[%d] %s : %d \n", text, value);
}
void CClientProgile::WriteValues3(const char* text, int a, int b) {
    Append(512, "[%d] %s : %d %d \n", text, a, b);
}
void CClientProgile::WriteValues4(const char* text, int a, int b, int c) {
    Append(512, "[%d] %s : %d : %d : %d  \n", text, a, b, c);
}
void CClientProgile::WriteValues5(const char* text, int a, int b, int c, int d) {
    Append(512, "[%d] %s : %d : %d : %d : %d \n", text, a, b, c, d);
}
void CClientProgile::WriteTime(const char* text) {
    Append(512, "[%d] %s : %-30s \n", text, NowText().c_str());
}
void CClientProgile::WriteValueTime(const char* text, int value) {
    Append(512, "[%d] %s : %d    %-30s \n", text, value, NowText().c_str());
}
