// The request builders of skills, money, friends and game-master commands (rows of netlib/cs_requests.def).
#define CS_BUILD_SKILL
#include "netlib/cs_request_builder.h"
#include "netlib/cs_requests.def"
