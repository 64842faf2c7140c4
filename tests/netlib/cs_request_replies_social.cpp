/*
 * Expands the shared reply checks for the SOCIAL request group.
 */
#include "tests/netlib/cs_request_reply_checks.h"

namespace cstest {

CS_REPLY_CHECKS(SOCIAL)

}  // namespace cstest
