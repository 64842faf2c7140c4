#pragma once

#include "netlib/gs_result.h"
#include "netlib/nt_base.h"
#include "netlib/sc_message_table.h"

/// The handler interface of the server messages, implemented by the game client. Each handler receives
/// its message's fields in wire order; a parameter passed by reference names the dispatcher's local and is
/// valid only during the call. The order of the handlers is fixed (netlib/sc_messages.def): the game
/// client overrides them by position. SC_OtherAvatar_Die, SC_GM_Steal_Item and SC_Party_Reserved are
/// never called.
class CNTStub_GSToCL : public CNTStub {
public:
    CNTStub_GSToCL() = default;
    CNTStub_GSToCL(const CNTStub_GSToCL&) = default;
    CNTStub_GSToCL& operator=(const CNTStub_GSToCL&) = default;
    ~CNTStub_GSToCL() override = default;

#define SC_MSG(type, handler, ...) virtual GS_RESULT handler(SC_PP_MAP(SC_PARAM, __VA_ARGS__)) = 0;
#define SC_NEVER(handler, ...) virtual GS_RESULT handler(SC_PP_MAP(SC_PARAM, __VA_ARGS__)) = 0;
#include "netlib/sc_messages.def"
};
