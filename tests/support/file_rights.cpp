/*
 * Starts a worker thread, clears three capabilities on it with capget and capset, runs the body
 * there and joins before reporting whether the drop succeeded.
 */
#include "tests/support/file_rights.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <thread>

namespace testsupport {

bool RunWithoutFileRights(const std::function<void()>& body) {
    bool dropped = false;
    std::thread worker([&] {
        // The raw calls change this thread only; the C library's wrappers would change every thread.
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
        if (syscall(SYS_capget, &header, data) != 0) return;
        for (const int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER}) {
            // Both sets lose the bit, as capset refuses an effective capability that is not
            // permitted; CAP_FOWNER is 3, so mask 8 in word 0.
            data[CAP_TO_INDEX(cap)].effective &= ~CAP_TO_MASK(cap);
            data[CAP_TO_INDEX(cap)].permitted &= ~CAP_TO_MASK(cap);
        }
        if (syscall(SYS_capset, &header, data) != 0) return;
        dropped = true;
        // The body must not throw: an exception leaving a thread's function calls std::terminate.
        body();
    });
    // The worker holds references to this frame's locals, so it must end before the return reads
    // dropped.
    worker.join();
    return dropped;
}

}  // namespace testsupport
