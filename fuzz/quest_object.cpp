// Reads one quest object record of a kill-count message from hostile bytes, then checks that what was read
// writes, reads back and writes again to the same bytes.
//
// Input: one byte choosing the kind (its low bit: kind 0 or kind 2), then the record.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "client/windows/community/quest_object.h"
#include "platform/builtins.h"

namespace {

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The network library stamps its log lines with the time.
    static const platform::HeadlessBuiltins builtins;
    if (size < 1) return 0;
    const int32_t kind = (data[0] & 1) ? CQuestObject::kKillTally : CQuestObject::kKillCounts;
    // An exact copy, so a read past the record's end is caught.
    const std::vector<uint8_t> record(data + 1, data + size);
    const auto object = MakeQuestObject(kind, record.data(), record.size());
    if (!object) return 0;
    Check(object->GetKind() == kind);
    const std::vector<uint8_t> written = object->Serialize();
    const auto back = MakeQuestObject(kind, written.data(), written.size());
    Check(back != nullptr);
    Check(back->GetName() == object->GetName());
    Check(back->Serialize() == written);
    return 0;
}
