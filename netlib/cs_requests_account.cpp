// The request builders of logon, avatars, session and warps (rows of netlib/cs_requests.def).
#define CS_BUILD_ACCOUNT
#include "netlib/cs_request_builder.h"
#include "netlib/cs_requests.def"
