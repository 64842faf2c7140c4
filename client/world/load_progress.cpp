#include "client/world/load_progress.h"

#include <algorithm>
#include <limits>

bool CLoadedByteCounter::Add(int32_t bytes) {
    // The counter is 32-bit like the application's; it stops at its maximum instead of wrapping.
    const int64_t sum = int64_t{m_nLoadedBytes} + bytes;
    m_nLoadedBytes = static_cast<int32_t>(std::min<int64_t>(sum, std::numeric_limits<int32_t>::max()));
    if (int64_t{m_nLoadedBytes} < int64_t{m_nLastDrawnBytes} + kRedrawStep) return false;
    m_nLastDrawnBytes = m_nLoadedBytes;
    return true;
}
