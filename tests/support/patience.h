#pragma once

#include <chrono>
#include <thread>

namespace testsupport {

/// How long a test waits for what a correct program does soon: a reply, a request, a connection, a frame,
/// a child's end. A minute, so that no load on the machine fails a step; a wait whose condition comes
/// ends at once, so the length costs a correct run nothing. (A wait that proves something does not come
/// looks for a later thing that comes after it instead.)
inline constexpr std::chrono::seconds kPatience{60};

/// Polls `done` until it holds or `patience` has passed; whether it held.
template <class Done>
bool WaitUntil(Done done, std::chrono::milliseconds patience = kPatience,
               std::chrono::milliseconds poll = std::chrono::milliseconds(1)) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(poll);
    }
    return true;
}

}  // namespace testsupport
