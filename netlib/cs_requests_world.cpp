// The request builders of chat, movement, attacks, items and shops (rows of netlib/cs_requests.def).
#define CS_BUILD_WORLD
#include "netlib/cs_request_builder.h"
#include "netlib/cs_requests.def"
