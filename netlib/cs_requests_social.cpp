// The request builders of barter, party, duel and guild (rows of netlib/cs_requests.def).
#define CS_BUILD_SOCIAL
#include "netlib/cs_request_builder.h"
#include "netlib/cs_requests.def"
