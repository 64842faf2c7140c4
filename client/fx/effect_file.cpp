/*
 * Loads an effector file into groups of effects and turns its stored link ids into direct
 * pointers. ReadEffectFile reads the header and hands each group to ReadGroup, which reads all
 * effect records, then one child list per effect, then the root list. One bounded reader runs
 * through all of it, and a failed read ends the load. Groups gather in a local EffectFile that
 * replaces the caller's only after the last one succeeded.
 */
#include "client/fx/effect_file.h"

#include <string>

#include "client/base/client_log.h"
#include "client/engine/data_file.h"
#include "platform/bounded_reader.h"

namespace fx {

namespace {

// The smallest group: id, empty name, no effects, no roots; an effect is followed by its child count.
constexpr size_t kGroupMinBytes = 16;
constexpr size_t kLinkBytes = 4;

struct FieldReader {
    platform::BoundedReader& r;
    void Int(int32_t& v) { r.ReadI32(v); }
    void Float(float& v) { r.ReadF32(v); }
    void Byte(uint8_t& v) { r.ReadU8(v); }
    void Text(std::string& v) { r.ReadString(v, kEffectMaxText); }
    void Range(EffectRange& v) {
        r.ReadF32(v.m_fMin);
        r.ReadF32(v.m_fMax);
    }
};

bool Refuse(const std::string& name, const std::string& why, const platform::BoundedReader& r,
            std::string* refusal) {
    const std::string line = "effect file " + name + ": " + why + " at byte " + std::to_string(r.Position());
    if (refusal) *refusal = line;
    WriteTraceLine(line.c_str());
    WriteRingLog(line);
    return false;
}

// Reads a count of link ids and returns them; false when the count does not fit the file.
bool ReadLinks(platform::BoundedReader& r, std::vector<int32_t>& links) {
    size_t n = 0;
    if (!r.ReadCount(n, kLinkBytes, SIZE_MAX)) return false;
    return r.ReadArray(links, n);
}

bool ReadGroup(platform::BoundedReader& r, CEffectInfoGroup& g, const EffectTextureLookup& textures) {
    const size_t start = r.Position();
    if (!r.ReadI32(g.m_nID) || !r.ReadString(g.m_strName, kEffectMaxText)) return false;
    size_t count = 0;
    // Bounding the count by 270 bytes per effect, 266 for the record and 4 for its child count,
    // keeps the reserve below from following a number the file cannot hold.
    if (!r.ReadCount(count, kEffectMinBytes + kLinkBytes, SIZE_MAX)) return false;
    g.m_Effects.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        auto e = std::make_unique<CEffectInfo>();
        // The visitor's reads return nothing, so a short record shows only in the Failed check
        // after all fields.
        VisitEffectFields(*e, FieldReader{r});
        if (r.Failed()) return false;
        if (textures && !e->m_strTexture.empty()) e->m_pTexture = textures(e->m_strTexture);
        g.m_Effects.push_back(std::move(e));
    }
    std::vector<int32_t> links;
    for (auto& e : g.m_Effects) {
        if (!ReadLinks(r, links)) return false;
        // A child id takes the first effect that carries it; an id without a match is dropped
        // silently. This has to wait until all records are read, since a link may name a later
        // effect.
        for (int32_t id : links)
            for (auto& other : g.m_Effects)
                if (other->m_nLinkID == id) {
                    e->m_Children.push_back(other.get());
                    break;
                }
    }
    if (!ReadLinks(r, links)) return false;
    // Unlike the children, every effect with the id becomes a root, so two effects sharing id 7
    // are both added.
    for (int32_t id : links)
        for (auto& e : g.m_Effects)
            if (e->m_nLinkID == id) g.m_Roots.push_back(e.get());
    engine::CountLoadedBytes(r.Position() - start);
    return true;
}

}  // namespace

bool ReadEffectFile(std::span<const uint8_t> bytes, EffectFile& out, const EffectTextureLookup& textures,
                    const std::string& name, std::string* refusal) {
    platform::BoundedReader r(bytes);
    int32_t ignored = 0;
    float period = 0;
    size_t groups = 0;
    if (!r.ReadI32(ignored) || !r.ReadF32(period)) return Refuse(name, "header cut short", r, refusal);
    if (!r.ReadCount(groups, kGroupMinBytes, SIZE_MAX))
        return Refuse(name, "group count refused", r, refusal);
    engine::CountLoadedBytes(12);
    EffectFile file;
    file.m_fClockPeriod = period;
    file.m_Groups.reserve(groups);
    for (size_t i = 0; i < groups; ++i) {
        auto g = std::make_unique<CEffectInfoGroup>();
        if (!ReadGroup(r, *g, textures))
            return Refuse(name, "group " + std::to_string(i) + " refused", r, refusal);
        file.m_Groups.push_back(std::move(g));
    }
    // The link pointers survive the move, because the effects sit behind unique_ptr and keep their
    // addresses.
    out = std::move(file);
    return true;
}

}  // namespace fx
