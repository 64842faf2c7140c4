#pragma once

// The builder definitions of one group of rows of netlib/cs_requests.def. A source file defines the
// group it builds (CS_BUILD_ACCOUNT, CS_BUILD_WORLD, CS_BUILD_STATS, CS_BUILD_SOCIAL or CS_BUILD_SKILL),
// includes this header, and then netlib/cs_requests.def.

#include <memory>

#include "netlib/cs_request_table.h"
#include "netlib/nt_proxy.h"

#define CS_IGNORE(...)
#ifdef CS_BUILD_ACCOUNT
#define CS_PICK_ACCOUNT(m) m
#else
#define CS_PICK_ACCOUNT(m) CS_IGNORE
#endif
#ifdef CS_BUILD_WORLD
#define CS_PICK_WORLD(m) m
#else
#define CS_PICK_WORLD(m) CS_IGNORE
#endif
#ifdef CS_BUILD_STATS
#define CS_PICK_STATS(m) m
#else
#define CS_PICK_STATS(m) CS_IGNORE
#endif
#ifdef CS_BUILD_SOCIAL
#define CS_PICK_SOCIAL(m) m
#else
#define CS_PICK_SOCIAL(m) CS_IGNORE
#endif
#ifdef CS_BUILD_SKILL
#define CS_PICK_SKILL(m) m
#else
#define CS_PICK_SKILL(m) CS_IGNORE
#endif
#define CS_PICK(group, m) CS_PP_CAT(CS_PICK_, group)(m)

#define CS_BUILD_MESSAGE(type, body)                                               \
    csPacket << static_cast<std::uint16_t>(type) << static_cast<std::uint16_t>(0); \
    CS_EACH(CS_PUT, body)

// Asynchronous: build, send, and report what the row's kind reports (see CSAsyncResult).
#define CS_DEFINE_ASYNC(type, name, args, body, prologue)                               \
    GS_RESULT CNTProxy_CLToGS::name(CS_LIST(CS_ARG_PARAM, args)) {                      \
        CS_EACH(CS_ARG_TOUCH, args)                                                     \
        prologue CNTPacket csPacket;                                                    \
        CS_BUILD_MESSAGE(type, body)                                                    \
        const bool csSent = CSSendRequest(*this, csPacket, #name, CS_HAS_SECRET(args)); \
        CS_EACH(CS_ARG_AFTER_SEND, args)                                                \
        return CSAsyncResult(csPacket, csSent, CS_HAS_STATUS(args));                    \
    }

// Synchronous: the status is preset to "no reply"; a message that cannot fit is refused before it takes
// a request id; a send that fails fails at once; the reply fills the outputs in its wire order, and a reply
// whose numbers the boundary rule refuses fails as if none had come.
#define CS_DEFINE_SYNC(type, name, args, body, reply)                           \
    GS_RESULT CNTProxy_CLToGS::name(CS_LIST(CS_ARG_PARAM, args)) {              \
        CS_EACH(CS_ARG_PRESET, args)                                            \
        CS_EACH(CS_ARG_TOUCH, args) {                                           \
            [[maybe_unused]] const std::uint16_t id = 0;                        \
            CNTPacket csPacket;                                                 \
            CS_BUILD_MESSAGE(type, body)                                        \
            const bool csFits = CSCheckFits(csPacket, #name);                   \
            if (CS_HAS_SECRET(args)) CSWipe(csPacket);                          \
            if (!csFits) return GS_FAILURE;                                     \
        }                                                                       \
        const std::unique_ptr<CNestedReply> csRecord = PreNestedRequestReply(); \
        if (!csRecord) return GS_FAILURE;                                       \
        [[maybe_unused]] const std::uint16_t id = csRecord->GetRequestID();     \
        bool csReplied = false;                                                 \
        {                                                                       \
            CNTPacket csPacket;                                                 \
            CS_BUILD_MESSAGE(type, body)                                        \
            csReplied = SendNestedRequest(csPacket, csRecord.get());            \
            if (CS_HAS_SECRET(args)) CSWipe(csPacket);                          \
        }                                                                       \
        if (!csReplied) return GS_FAILURE;                                      \
        CNTPacket& csPacket = csRecord->GetReply();                             \
        CS_EACH(CS_GET, reply)                                                  \
        if (CS_HAS_SECRET(args)) CSWipe(csPacket);                              \
        CWireCheck csCheck;                                                     \
        CS_EACH(CS_CHECK, reply)                                                \
        if (!CSAcceptReply(*this, csPacket, #name, csCheck)) {                  \
            CS_EACH(CS_ARG_PRESET, args)                                        \
            return GS_FAILURE;                                                  \
        }                                                                       \
        return GS_SUCCESS;                                                      \
    }

#define CS_ASYNC(group, type, name, args, body) CS_PICK(group, CS_DEFINE_ASYNC)(type, name, args, body, )
#define CS_TIMED(group, type, name, args, body) \
    CS_PICK(group, CS_DEFINE_ASYNC)             \
    (type, name, args, body, const CSAttackTime attackTime = CSAttackTime::Now();)
#define CS_SYNC(group, type, name, replyType, args, body, reply) \
    CS_PICK(group, CS_DEFINE_SYNC)(type, name, args, body, reply)
#define CS_CONN(group, type, name, args, body)
