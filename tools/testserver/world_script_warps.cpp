// The demo world's warps, blows of skills, and what it refuses: the tool bar's portal into the market
// ground and back (the one warp the demo has), skill blows at monsters and at a duel's opponent, the NPC
// services its NPCs do not offer and the game-master commands of an avatar that is none.
#include <algorithm>

#include "tools/datagen/demo_ids.h"
#include "tools/testserver/client_requests.h"
#include "tools/testserver/server_messages.h"
#include "tools/testserver/world_replies.h"
#include "tools/testserver/world_script.h"

namespace testserver {

using namespace world;

bool WorldScript::OnWarpRequest(const ClientMessage& message) {
    if (CSRequest<1015> out; ReadClientRequest<1015>(message, out)) {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_bInWorld || m_nOwnWorld < 0) return true;
        // The portal's warp (flag 1) leads into the market ground, remembering where from, and out of it
        // back there, or to the start when nothing is remembered. The demo has no other warp: the avatar
        // comes back where it was.
        std::int16_t target = m_nOwnWorld;
        float x = m_fOwnX, z = m_fOwnZ;
        if (out.value && m_nOwnWorld != kPortalWorldID) {
            m_nReturnWorld = m_nOwnWorld;
            m_fReturnX = m_fOwnX;
            m_fReturnZ = m_fOwnZ;
            target = kPortalWorldID;
            x = demo::kPortalX;
            z = demo::kPortalZ;
        } else if (out.value) {
            target = m_nReturnWorld != 0 ? m_nReturnWorld : static_cast<std::int16_t>(demo::kWorldID);
            x = m_nReturnWorld != 0 ? m_fReturnX : demo::kStartX;
            z = m_nReturnWorld != 0 ? m_fReturnZ : demo::kStartZ;
            m_nReturnWorld = 0;
        }
        m_nOwnWorld = -1;
        m_nWarpTarget = target;
        m_fOwnX = x;
        m_fOwnZ = z;
        return true;
    }
    if (CSRequest<1014> ready; ReadClientRequest<1014>(message, ready)) {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_bInWorld) {
            PushError(kNotFoundPortal);
            return true;
        }
        // Arrived: what is in view there comes into scope; the market ground is empty.
        if (m_nWarpTarget >= 0) m_nOwnWorld = m_nWarpTarget;
        m_nWarpTarget = -1;
        if (InFirstWorld())
            SendScope();
        else
            SendEmptyScope();
        return true;
    }
    // The demo's map has no portal, and none of its NPCs warps.
    if (message.type == 1012) return Refuse<1012>(m_server, message, CSRequest<1012>{}, kNotFoundPortal);
    if (message.type == 1016) return Refuse<1016>(m_server, message, CSRequest<1016>{}, kNotFoundNpc);
    return false;
}

bool WorldScript::OnSkillAttackRequest(const ClientMessage& message) {
    // A skill's blow at a monster is answered as a plain blow.
    if (CSRequest<2018> skill; ReadClientRequest<2018>(message, skill)) {
        Attack(skill.targetID);
        return true;
    }
    if (CSRequest<2041> magic; ReadClientRequest<2041>(message, magic)) {
        Attack(magic.targetID);
        return true;
    }
    if (CSRequest<2042> buff; ReadClientRequest<2042>(message, buff)) {
        // The demo's skills are blows: none of them is a buff.
        PushError(kNotFoundSkill);
        return true;
    }
    std::uint32_t target = 0;
    if (CSRequest<2036> blow; ReadClientRequest<2036>(message, blow))
        target = blow.targetID;
    else if (CSRequest<2037> skillBlow; ReadClientRequest<2037>(message, skillBlow))
        target = skillBlow.targetID;
    else if (CSRequest<2040> magicBlow; ReadClientRequest<2040>(message, magicBlow))
        target = magicBlow.targetID;
    else
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    // Only the opponent of a running duel can be struck; a blow at anybody else is lost, as one at a
    // monster that is gone.
    if (target == kOtherAvatarID) StrikeOtherInDuel(kDamage);
    return true;
}

bool WorldScript::OnRefusedService(const ClientMessage& message) {
    switch (message.type) {
        case 2039:
            return Refuse<2039>(m_server, message, CSRequest<2039>{}, kNotFoundNpc);
        case 3012:
            return Refuse<3012>(m_server, message, CSRequest<3012>{}, kNotFoundNpc);
        case 3014:
            return Refuse<3014>(m_server, message, CSRequest<3014>{}, kNotFoundNpc);
        case 3017:
        case 3018:
            // No event trader and no item pack.
            PushError(kNotFoundNpc);
            return true;
        default:
            return false;
    }
}

bool WorldScript::OnGameMasterRequest(const ClientMessage& message) {
    switch (message.type) {
        case 9001:
            return Refuse<9001>(m_server, message, CSRequest<9001>{}, kNotPermitted);
        case 9002:
            return Refuse<9002>(m_server, message, CSRequest<9002>{}, kNotPermitted);
        case 9007:
            return Refuse<9007>(m_server, message, CSRequest<9007>{}, kNotPermitted);
        case 9012:
            return Refuse<9012>(m_server, message, CSRequest<9012>{}, kNotPermitted);
        default:
            break;
    }
    // The free warp of a game master's move, and every other command of one.
    if (message.type != 1013 && (message.type < 9001 || message.type > 9021)) return false;
    PushError(kNotPermitted);
    return true;
}

}  // namespace testserver
