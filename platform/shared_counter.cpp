#include "platform/shared_counter.h"

#include <fcntl.h>
#include <linux/futex.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "platform/unique_fd.h"

namespace platform {

std::unique_ptr<SharedCounter> SharedCounter::Map(const std::filesystem::path& file, std::string* error) {
    const auto fail = [&](const char* step) -> std::unique_ptr<SharedCounter> {
        if (error) *error = std::string(step) + " " + file.string() + ": " + std::strerror(errno);
        return nullptr;
    };
    UniqueFd fd(::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    if (!fd) return fail("cannot open");
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0) return fail("cannot read the size of");
    // A shorter file is lengthened with zeros: the count a new file starts from.
    if (st.st_size < static_cast<off_t>(sizeof(uint64_t)) && ::ftruncate(fd.Get(), sizeof(uint64_t)) != 0)
        return fail("cannot size");
    void* p = ::mmap(nullptr, sizeof(uint64_t), PROT_READ | PROT_WRITE, MAP_SHARED, fd.Get(), 0);
    if (p == MAP_FAILED) return fail("cannot map");
    return std::unique_ptr<SharedCounter>(new SharedCounter(static_cast<uint64_t*>(p)));
}

SharedCounter::~SharedCounter() {
    ::munmap(m_pValue, sizeof(uint64_t));
}

uint64_t SharedCounter::Load() const {
    return __atomic_load_n(m_pValue, __ATOMIC_ACQUIRE);
}

namespace {

// The futex is the count's low word (the file is little-endian); not private, as the mapping is shared
// between processes.
long Futex(uint64_t* value, int op, uint32_t word, const timespec* timeout) {
    return ::syscall(SYS_futex, reinterpret_cast<uint32_t*>(value), op, word, timeout, nullptr, 0);
}

}  // namespace

void SharedCounter::Store(uint64_t value) {
    __atomic_store_n(m_pValue, value, __ATOMIC_RELEASE);
    Futex(m_pValue, FUTEX_WAKE, INT_MAX, nullptr);
}

bool SharedCounter::WaitFor(uint64_t count, std::chrono::steady_clock::time_point deadline) const {
    for (;;) {
        const uint64_t now = Load();
        if (now >= count) return true;
        const auto left = deadline - std::chrono::steady_clock::now();
        if (left <= std::chrono::steady_clock::duration::zero()) return false;
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
        const timespec timeout{static_cast<time_t>(ns / 1'000'000'000),
                               static_cast<long>(ns % 1'000'000'000)};
        // A store between the load and the wait changes the word, and the wait returns at once.
        Futex(m_pValue, FUTEX_WAIT, static_cast<uint32_t>(now), &timeout);
    }
}

}  // namespace platform
