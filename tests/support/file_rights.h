#pragma once

#include <functional>

namespace testsupport {

/// Runs `body` on a thread of its own that lacks the rights by which root reads, writes and changes any
/// file (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER), so a permission-denied path is taken whoever
/// runs the test. Capabilities belong to a thread, so the rest of the process keeps its own. False when
/// the rights could not be dropped (the body has then not run).
bool RunWithoutFileRights(const std::function<void()>& body);

}  // namespace testsupport
