#pragma once

// The golden rows of the client's requests: each builder of the proxy, the call that drives it and the bytes
// it must send. One compile unit per request group keeps the many lambdas of the rows apart.

#include <functional>
#include <vector>

#include "netlib/nt_main_client.h"
#include "tests/netlib/cs_request_support.h"

namespace cstest {

struct GoldenRow {
    const char* name;
    std::function<void(RecordingProxy&)> call;
    W expected;
};

inline TItem Item(std::int16_t index, std::int32_t itemID, std::int16_t tempUUID, std::int32_t count) {
    TItem item;
    item.SetItemIndex(index);
    item.SetItemID(itemID);
    item.SetTempUUID(tempUUID);
    item.SetItemCount(count);
    return item;
}

inline TSkill Skill(std::int16_t index, std::int32_t skillID, std::int32_t exp, std::int16_t tempUUID) {
    TSkill skill;
    skill.SetSkillIndex(index);
    skill.SetSkillID(skillID);
    skill.SetSkillExp(exp);
    skill.SetTempUUID(tempUUID);
    return skill;
}

inline CDRVector Movement() {
    CDRVector v;
    v.SetPos(CNTVector(1.5f, 9.0f, 2.5f));
    v.SetAY(0.25f);
    v.SetSpeed(3.0f);
    return v;
}

// The attack requests read the clock: tick 1,000,000 and 12:00:05.250 UTC in every row.
inline W Attack(std::uint16_t type, std::uint32_t target) {
    W w(type);
    w.U32(target).U32(1'000'000).U16(5).U16(250);
    return w;
}

std::vector<GoldenRow> ProxyRowsAccount();
std::vector<GoldenRow> ProxyRowsWorld();
std::vector<GoldenRow> ProxyRowsStats();
std::vector<GoldenRow> ProxyRowsSocial();
std::vector<GoldenRow> ProxyRowsSkill();

}  // namespace cstest
