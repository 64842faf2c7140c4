#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "client/fx/particle.h"
#include "client/world/entity_base.h"
#include "netlib/nt_vector.h"

class TWorldItem;
class CItemProp;
class CSkillProp;

/// What the draw of a world item takes from the scene.
struct CWorldItemDrawView {
    /// The camera's side vector (unit length).
    float m_vSide[3] = {1.0f, 0.0f, 0.0f};
    /// Every label is shown (the interface's item-name switch, toggled by the Alt key).
    bool m_bShowAll = false;
    /// The own avatar's hovered item and the item it walks to pick up (object ids, -1 none): their labels
    /// show whatever the switch says.
    int32_t m_nHoverItemID = -1;
    int32_t m_nPickItemID = -1;
    /// The application's lighting mode; 3 keeps lighting off.
    int32_t m_nLightMode = 2;

    bool ShowsLabel(int32_t objectID) const {
        return m_bShowAll || (objectID != -1 && (objectID == m_nHoverItemID || objectID == m_nPickItemID));
    }
};

/// An item, a sum of money or a skill lying on the ground (entity kind 4). Its record is owned; the marker
/// particle is reached by a handle into the world's particle pool, so ending the entity ends the marker,
/// and a marker that already ended (its slot perhaps reused) is left alone.
class CWorldItemEntity : public CEntityBase {
public:
    enum ContentKind : int32_t { CONTENT_ITEM = 0, CONTENT_MONEY = 1, CONTENT_SKILL = 2 };

    CWorldItemEntity(const CItemProp& items, const CSkillProp& skills);
    ~CWorldItemEntity() override;
    CWorldItemEntity(const CWorldItemEntity&) = delete;
    CWorldItemEntity& operator=(const CWorldItemEntity&) = delete;

    static bool IsMoneyID(int32_t id) { return id >= 10 && id <= 80 && id % 10 == 0; }
    static bool IsItemID(int32_t id) { return id >= 10000 && id <= 999999; }
    static bool IsSkillID(int32_t id) { return id > 999999; }

    /// Takes ownership of the record and derives id, content kind, size, picture and label.
    void SetWorldItem(TWorldItem* record);
    TWorldItem* GetWorldItem() const { return m_pWorldItem.get(); }
    /// The template id of what lies there; -1 without a template or for an id of no class.
    int32_t GetItemID() const;
    CNTVector GetPos() const;
    void SetPos(float x, float y, float z);
    /// Ends the marker held so far, if it still lives, and keeps the new one.
    void SetEffectFlag(fx::CParticleHandle marker);
    const fx::CParticleHandle& GetEffectFlag() const { return m_Marker; }
    void Draw(const CWorldItemDrawView& view) const;

    float m_fWidth = 0.0f;
    float m_fHeight = 0.0f;
    int32_t m_nItemID = -1;
    std::string m_strLabel;
    /// -1 draws nothing; also for an id without template.
    int32_t m_nTexID = -1;
    int32_t m_nContentKind = CONTENT_ITEM;

private:
    void EndMarker();

    const CItemProp& m_Items;
    const CSkillProp& m_Skills;
    std::unique_ptr<TWorldItem> m_pWorldItem;
    fx::CParticleHandle m_Marker;
};
