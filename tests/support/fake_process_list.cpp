/*
 * Replaces the installed process lister with a list the test edits, and puts the earlier one back
 * on destruction. The mutex lets one thread read the list while another changes it or waits for
 * reads.
 */
#include "tests/support/fake_process_list.h"

#include <unistd.h>

#include <algorithm>

#include "platform/single_object.h"

namespace testsupport {

FakeProcessList::FakeProcessList() : m_previous(CSingleObject<platform::ProcessLister>::Installed()) {
    CSingleObject<platform::ProcessLister>::Install(this);
}

FakeProcessList::~FakeProcessList() {
    CSingleObject<platform::ProcessLister>::Install(m_previous);
}

std::vector<platform::ProcessInfo> FakeProcessList::List() {
    std::lock_guard lock(m_lock);
    ++m_reads;
    // Wakes WaitForReads, which checks the new count once this lock is released.
    m_read.notify_all();
    return m_processes;
}

void FakeProcessList::Add(const std::string& name) {
    platform::ProcessInfo process;
    process.exe_name = name;
    process.cmd_name = name;
    // Linux keeps at most 15 characters in comm, so "longprogramname.exe" becomes
    // "longprogramname".
    process.comm = name.substr(0, 15);
    Add(std::move(process));
}

void FakeProcessList::AddProgram(const std::filesystem::path& program) {
    const std::string name = program.filename().string();
    platform::ProcessInfo process;
    process.exe_name = name;
    process.cmd_name = name;
    process.comm = name.substr(0, 15);
    // The weak form also accepts a program path that does not exist.
    process.exe_path = std::filesystem::weakly_canonical(std::filesystem::absolute(program)).string();
    process.uid = getuid();
    Add(std::move(process));
}

void FakeProcessList::Add(platform::ProcessInfo process) {
    std::lock_guard lock(m_lock);
    // A pid of 0 asks for the next free number from the counter; a pid set by the caller is kept.
    if (process.pid == 0) process.pid = m_next_pid++;
    m_processes.push_back(std::move(process));
}

void FakeProcessList::Remove(const std::string& name) {
    std::lock_guard lock(m_lock);
    std::erase_if(m_processes, [&](const platform::ProcessInfo& process) {
        return platform::ProcessNameMatches(process, name, platform::NameMatch::kExact);
    });
}

int FakeProcessList::reads() const {
    std::lock_guard lock(m_lock);
    return m_reads;
}

bool FakeProcessList::WaitForReads(int count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(m_lock);
    // Needs more reads than count, so pass an earlier reads() value to wait for a fresh one.
    // Returns false on timeout.
    return m_read.wait_for(lock, timeout, [&] { return m_reads > count; });
}

}  // namespace testsupport
