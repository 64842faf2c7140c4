#include "tests/support/client/base/quiet_logs.h"

namespace {

// A program of the client that is no test program and makes no client globals (a fuzz target, a
// benchmark) keeps the two logs installed from before main to its end; a benchmark that makes the globals
// has theirs for their lifetime.
const testsupport::QuietClientLogs kQuietLogs;

}  // namespace
