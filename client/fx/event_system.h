#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "client/base/single_object.h"
#include "client/fx/event_data.h"

namespace fx {

class CEffectSystem;

/// The state-event data of StateEditor.SEF: per style list and character, the states and the effects
/// they start.
class CEventSystem {
public:
    /// The longest text of the file.
    static constexpr size_t kMaxText = 99;

    CEventSystem() = default;
    virtual ~CEventSystem() = default;
    CEventSystem(const CEventSystem&) = delete;
    CEventSystem& operator=(const CEventSystem&) = delete;

    /// The model items go to this list and the effects start on this system; null: the client's own.
    void SetCharItemProp(CCharItemProp* items) { m_pItems = items; }
    void SetEffectSystem(CEffectSystem* effects) { m_pEffects = effects; }

    void Clear() { m_StyleLists.clear(); }
    /// Clears, then reads the file (a game-folder name); ".mef" files are read from the game folder's
    /// "monster" folder. False (and a log line) when the file is missing or refused: the system stays empty.
    bool LoadStateEditor(const std::string& path);
    /// The same from bytes already in memory.
    bool LoadStateEditorBytes(std::span<const uint8_t> bytes, const std::string& name);

    const CStyleListData* GetStyleListData(int32_t id) const;
    /// The entity code writes the models it loads into the records it finds here.
    CStyleListData* GetStyleListData(int32_t id);
    /// Starts the state's effect groups on an entity (style id = its kind): sub-events whose selector is
    /// the given one or 0, or all with selector -1.
    void PlayEventOnEntity(int32_t entityId, int32_t styleId, int32_t characterId, int32_t key,
                           int32_t selector);
    /// Starts them at a point: only sub-events whose selector is the given one, or all with selector -1.
    void PlayEventAtPos(float x, float y, float z, int32_t styleId, int32_t characterId, int32_t key,
                        int32_t selector);

    const std::vector<std::unique_ptr<CStyleListData>>& GetStyleLists() const { return m_StyleLists; }

private:
    CCharItemProp& Items();
    CEffectSystem& Effects();
    const CEventData* FindState(int32_t styleId, int32_t characterId, int32_t key) const;

    std::vector<std::unique_ptr<CStyleListData>> m_StyleLists;
    CCharItemProp* m_pItems = nullptr;
    CEffectSystem* m_pEffects = nullptr;
};

/// The client's event system and model-item list, installed by the application's single objects.
inline CEventSystem& GetEventSystem() {
    return CSingleObject<CEventSystem>::Get();
}
inline CCharItemProp& GetCharItemProp() {
    return CSingleObject<CCharItemProp>::Get();
}

/// Reads a ".mef" file's points: an int count, then 16 bytes a point. False when the count does not fit
/// the bytes.
bool ReadMefPoints(std::span<const uint8_t> bytes, std::vector<MefPoint>& points);

}  // namespace fx
