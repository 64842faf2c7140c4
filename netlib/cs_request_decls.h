// The request builders of CNTProxy_CLToGS, one per row of netlib/cs_requests.def; included inside the
// class. The heartbeat and the time answer are built by the connection.
#define CS_ASYNC(group, type, name, args, body) GS_RESULT name(CS_LIST(CS_ARG_PARAM, args));
#define CS_TIMED(group, type, name, args, body) GS_RESULT name(CS_LIST(CS_ARG_PARAM, args));
#define CS_SYNC(group, type, name, replyType, args, body, reply) GS_RESULT name(CS_LIST(CS_ARG_PARAM, args));
#define CS_CONN(group, type, name, args, body)
#include "netlib/cs_requests.def"
