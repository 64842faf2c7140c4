#pragma once

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "platform/process.h"

namespace testsupport {

/// The running processes a test says there are, in place of the machine's: installs itself for its
/// lifetime and puts the previous lister back afterwards. Counts how often it was read, so a test can
/// wait for the next look instead of sleeping.
class FakeProcessList : public platform::ProcessLister {
public:
    FakeProcessList();
    ~FakeProcessList() override;
    FakeProcessList(const FakeProcessList&) = delete;
    FakeProcessList& operator=(const FakeProcessList&) = delete;

    std::vector<platform::ProcessInfo> List() override;

    /// A process whose executable, argv[0] and kernel name are all `name`.
    void Add(const std::string& name);
    void Add(platform::ProcessInfo process);
    /// A process of this user running the program file (its path made absolute and its links resolved,
    /// as the kernel shows a running program's), with the file's name as its names.
    void AddProgram(const std::filesystem::path& program);
    /// Takes out every process the name matches exactly.
    void Remove(const std::string& name);

    int reads() const;
    /// True once the list has been read more than `count` times, false when the timeout passed first.
    bool WaitForReads(int count, std::chrono::milliseconds timeout) const;

private:
    mutable std::mutex m_lock;
    mutable std::condition_variable m_read;
    std::vector<platform::ProcessInfo> m_processes;
    int m_reads = 0;
    pid_t m_next_pid = 50000;
    platform::ProcessLister* m_previous;
};

}  // namespace testsupport
