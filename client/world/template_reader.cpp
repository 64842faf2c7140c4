#include "client/world/template_reader.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "client/world/load_progress.h"
#include "platform/paths.h"
#include "platform/text_format.h"

namespace {

// No template file of the game comes near this; a larger one is refused rather than read.
constexpr size_t kMaxTemplateFileBytes = size_t{64} << 20;
// A pooled buffer grown past this by an unusually large file is freed rather than kept for the run.
constexpr size_t kMaxPooledBytes = size_t{8} << 20;
// Readers are nested at most a few deep (a list file read while its index file is open).
constexpr size_t kMaxPooledFiles = 4;

// Set when this thread's pool is gone: a store that outlives it (one destroyed at exit) frees its buffer.
thread_local bool t_bPoolGone = false;

struct Pool {
    ~Pool() { t_bPoolGone = true; }
    std::vector<std::unique_ptr<platform::FileBytes>> files;
};

std::vector<std::unique_ptr<platform::FileBytes>>& FilePool() {
    thread_local Pool pool;
    return pool.files;
}

bool SmallerBuffer(const std::unique_ptr<platform::FileBytes>& a,
                   const std::unique_ptr<platform::FileBytes>& b) {
    return a->Capacity() < b->Capacity();
}

// The largest buffer pooled: the next file, whatever its size, is then read into memory already grown (and
// mapped) by an earlier one; a small file touches only the start of it.
platform::FileBytes* TakeFile() {
    auto& pool = FilePool();
    if (pool.empty()) return new platform::FileBytes;
    const auto largest = std::max_element(pool.begin(), pool.end(), SmallerBuffer);
    platform::FileBytes* file = largest->release();
    pool.erase(largest);
    return file;
}

// Pools a buffer no longer read, in place of the smallest pooled when the pool is full and it is larger.
void ReturnFile(std::unique_ptr<platform::FileBytes> file) {
    if (!file || file->Capacity() > kMaxPooledBytes || t_bPoolGone) return;
    auto& pool = FilePool();
    if (pool.size() < kMaxPooledFiles) {
        pool.push_back(std::move(file));
        return;
    }
    const auto smallest = std::min_element(pool.begin(), pool.end(), SmallerBuffer);
    if ((*smallest)->Capacity() < file->Capacity()) *smallest = std::move(file);
}

}  // namespace

void CTemplateReader::FileReturn::operator()(platform::FileBytes* file) const {
    ReturnFile(std::unique_ptr<platform::FileBytes>(file));
}

CTemplateBytes::CTemplateBytes(std::unique_ptr<platform::FileBytes> file) : m_pFile(std::move(file)) {}
CTemplateBytes::CTemplateBytes(CTemplateBytes&&) noexcept = default;
CTemplateBytes& CTemplateBytes::operator=(CTemplateBytes&& other) noexcept {
    if (this != &other) {
        ReturnFile(std::move(m_pFile));
        m_pFile = std::move(other.m_pFile);
        m_pCopy = std::move(other.m_pCopy);
    }
    return *this;
}
// A store replaced by a reload hands its file back: the next load of that file reads into the same warm
// memory instead of a fresh buffer whose pages the kernel must first map and clear.
CTemplateBytes::~CTemplateBytes() {
    ReturnFile(std::move(m_pFile));
}

CTemplateReader::CTemplateReader(std::string_view fileName)
    : m_pFile(TakeFile()), m_pProgress(nullptr), m_strName(fileName) {
    if (!m_pFile->Load(platform::paths::ResolveData(fileName), kMaxTemplateFileBytes)) {
        m_bMissing = true;
        return;
    }
    m_Reader = m_pFile->Reader();
}

CTemplateReader::CTemplateReader(std::string_view untrustedName, FromData)
    : m_pFile(TakeFile()), m_pProgress(nullptr), m_strName(untrustedName) {
    const auto path = platform::paths::ResolveConfined(platform::paths::DataRoot(), untrustedName);
    if (!path) {
        m_bMissing = true;
        m_strError = "the name leaves the game folder";
        return;
    }
    if (!m_pFile->Load(*path, kMaxTemplateFileBytes)) {
        m_bMissing = true;
        return;
    }
    m_Reader = m_pFile->Reader();
}

CTemplateReader::CTemplateReader(std::span<const uint8_t> bytes, std::string_view name)
    : m_pFile(TakeFile()), m_pProgress(nullptr), m_Reader(bytes), m_strName(name) {}

CTemplateReader::~CTemplateReader() {
    ReportProgress();
}

bool CTemplateReader::ReadCount(size_t& count) {
    int32_t raw = 0;
    if (!m_Reader.Read(raw)) return false;
    count = raw > 0 ? static_cast<size_t>(raw) : 0;
    // Read as none, but a count below zero is a damaged file, not an empty one.
    if (raw < 0 && !m_bCountRefused) {
        m_bCountRefused = true;
        GetLoadProgress().Log(platform::FormatText("%s: count %d refused, nothing read", m_strName, raw));
    }
    return true;
}

bool CTemplateReader::ReadListCount(size_t& count, size_t minElementBytes) {
    size_t n = 0;
    if (!ReadCount(n)) return false;
    if (!m_Reader.CheckCount(n, std::max<size_t>(minElementBytes, 1), SIZE_MAX)) return false;
    count = n;
    return true;
}

CTemplateBytes CTemplateReader::KeepBytes() {
    if (!Ok()) return {};
    const size_t size = m_Reader.Size();
    const uint8_t* const begin = m_Reader.Current() - m_Reader.Position();
    // A pooled buffer much larger than this file (grown by an earlier one) would be kept whole: copy then.
    if (m_pFile && m_pFile->Bytes().data() == begin && m_pFile->Capacity() <= 2 * size + 4096)
        return CTemplateBytes(std::unique_ptr<platform::FileBytes>(m_pFile.release()));
    auto copy = std::make_unique_for_overwrite<uint8_t[]>(std::max<size_t>(size, 1));
    if (size) std::memcpy(copy.get(), begin, size);
    const size_t position = m_Reader.Position();
    m_Reader = platform::BoundedReader(copy.get(), size);
    m_Reader.Skip(position);
    return CTemplateBytes(std::move(copy));
}

void CTemplateReader::ReportProgressInSteps() {
    const size_t position = m_Reader.Position();
    if (position <= m_nReported) return;
    size_t delta = position - m_nReported;
    m_nReported = position;
    if (!m_pProgress) m_pProgress = &GetLoadProgress();
    while (delta > 0) {
        const auto step = static_cast<int32_t>(std::min<size_t>(delta, std::numeric_limits<int32_t>::max()));
        m_pProgress->AddLoadedBytes(step);
        delta -= static_cast<size_t>(step);
    }
}

bool CTemplateReader::Finish(size_t recordsKept) {
    ReportProgress();
    if (m_bMissing) {
        if (!m_bFinished)
            GetLoadProgress().Log(platform::FormatText("%s: not loaded, %s", m_strName,
                                                       m_strError.empty() ? m_pFile->Error() : m_strError));
        m_bFinished = true;
        return false;
    }
    if (m_Reader.Ok()) return true;
    if (!m_bFinished) {
        GetLoadProgress().Log(platform::FormatText("%s: load stopped, %s; %d records kept", m_strName,
                                                   m_Reader.Describe(), static_cast<int>(recordsKept)));
    }
    m_bFinished = true;
    return false;
}
