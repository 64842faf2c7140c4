// Reads the objects of a quest data blob from hostile bytes: every record must be read within the blob,
// and each object read must write a record that reads back to itself.
//
// Input: one byte choosing the kind (its low bit: kind 0 or kind 2), then the blob.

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
    const std::vector<uint8_t> blob(data + 1, data + size);
    const auto objects = ReadQuestBlob(kind, blob);
    // Each record takes at least its type id and name length.
    Check(objects.size() <= blob.size() / 8);
    std::vector<uint8_t> rewritten(12, 0);
    rewritten[8] = static_cast<uint8_t>(objects.size());
    rewritten[9] = static_cast<uint8_t>(objects.size() >> 8);
    rewritten[10] = static_cast<uint8_t>(objects.size() >> 16);
    for (const auto& object : objects) {
        Check(object->GetKind() == kind);
        object->AppendTo(rewritten);
    }
    const auto again = ReadQuestBlob(kind, rewritten);
    Check(again.size() == objects.size());
    for (size_t i = 0; i < again.size(); ++i) Check(again[i]->Serialize() == objects[i]->Serialize());
    return 0;
}
