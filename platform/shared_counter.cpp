#include "platform/shared_counter.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include <cerrno>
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

void SharedCounter::Store(uint64_t value) {
    __atomic_store_n(m_pValue, value, __ATOMIC_RELEASE);
}

}  // namespace platform
