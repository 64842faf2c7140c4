/*
 * Explicitly instantiates the test server's request templates for group WORLD, matching the extern
 * declarations.
 */
#include "tools/testserver/client_request_rows.h"

namespace testserver {
TESTSERVER_CLIENT_REQUEST_GROUP(, WORLD)
}  // namespace testserver
