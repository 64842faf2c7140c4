#include "client/world/load_progress.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace {

CLoadProgress g_silentProgress;
CLoadProgress* g_pProgress = &g_silentProgress;

}  // namespace

void CLoadProgress::Log(std::string_view line) {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

CLoadProgress& GetLoadProgress() {
    return *g_pProgress;
}

void SetLoadProgress(CLoadProgress* sink) {
    g_pProgress = sink ? sink : &g_silentProgress;
}

ScopedLoadProgress::ScopedLoadProgress(CLoadProgress& sink) : m_pPrevious(g_pProgress) {
    g_pProgress = &sink;
}

ScopedLoadProgress::~ScopedLoadProgress() {
    g_pProgress = m_pPrevious;
}

bool CLoadedByteCounter::Add(int32_t bytes) {
    // The counter is 32-bit like the application's; it stops at its maximum instead of wrapping.
    const int64_t sum = int64_t{m_nLoadedBytes} + bytes;
    m_nLoadedBytes = static_cast<int32_t>(std::min<int64_t>(sum, std::numeric_limits<int32_t>::max()));
    if (int64_t{m_nLoadedBytes} < int64_t{m_nLastDrawnBytes} + kRedrawStep) return false;
    m_nLastDrawnBytes = m_nLoadedBytes;
    return true;
}
