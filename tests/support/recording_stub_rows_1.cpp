/*
 * Instantiates the recording functions and table for the second quarter of handlers.
 */
#include "tests/support/recording_stub_rows.h"

namespace testsupport {
RECORDING_STUB_PART(1)
}  // namespace testsupport
