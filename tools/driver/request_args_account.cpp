/*
 * Explicitly instantiates the send and usage templates for group ACCOUNT; the empty prefix makes
 * these definitions.
 */
#include "tools/driver/request_rows.h"

namespace driver {
DRIVER_REQUEST_GROUP(, ACCOUNT)
}  // namespace driver
