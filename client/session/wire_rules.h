#pragma once

// The boundary rule's second half, where a handler first reads a number whose bound only the session
// knows (netlib/wire_values.h holds the first, applied to every decoded float): a monster's HP against its
// template, a party or duel member's value against the maximum the message carries, and the floats that
// travel as the bits of an i32. What a rule refuses or clamps is noted in the connection's log under the
// message's type, once per type written out.

#include <cstdint>

#include "client/session/game_client.h"
#include "netlib/sc_message_table.h"
#include "netlib/wire_values.h"

class CMonsterEntity;

namespace wirerules {

/// A gauge into 0 .. maximum; a maximum not known yet (0 or less) bounds nothing above.
void Gauge(CWireCheck& check, float& value, float maximum);
/// A monster's HP into 0 .. its template's maximum (only the floor without a template maximum).
float MonsterHP(CWireCheck& check, const CMonsterEntity& monster, float hp);
/// A float sent as the four bytes of an i32, under the rule every wire float passes.
float FloatFromBits(CWireCheck& check, std::int32_t bits);

/// Notes a handler's own check in the connection's log under its message's type.
template <SCHandler H>
void Note(CGameClient& client, const CWireCheck& check) {
    client.GetMessageValueLog().Note(SCHandlerRow<H>::kType, SCHandlerRow<H>::kName, check);
}

}  // namespace wirerules
