// The request builders of statistics, warehouse, quick slots and quests (rows of netlib/cs_requests.def).
#define CS_BUILD_STATS
#include "netlib/cs_request_builder.h"
#include "netlib/cs_requests.def"
