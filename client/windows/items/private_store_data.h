#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "client/base/record_holder.h"
#include "client/session/item_windows.h"
#include "netlib/item_records.h"

/// One goods of the own stand: the server's record and its view as an item or a skill record, whose user
/// index carries the price, so grids, tooltips and the cursor show goods as they show items and skills.
class CGoodsEntity {
public:
    CGoodsEntity() = default;
    virtual ~CGoodsEntity() = default;
    CGoodsEntity(const CGoodsEntity&) = delete;
    CGoodsEntity& operator=(const CGoodsEntity&) = delete;

    /// Takes the record and builds its view.
    void SetGoods(std::unique_ptr<TGoods> goods);
    TGoods* GetGoods() const { return m_pGoods.get(); }
    TItem* GetItem() const { return m_pItem.get(); }
    TSkill* GetSkill() const { return m_pSkill.get(); }
    /// The item view for an item id, the skill view for a skill id, none for any other id.
    void RefreshView();
    /// Frees the record and both views.
    void Release();

    /// The view of a goods record as the stands show it; null for an id that is neither item nor skill.
    static ItemRecordPtr MakeItemView(const TGoods& goods);
    static SkillRecordPtr MakeSkillView(const TGoods& goods);

private:
    ItemRecordPtr m_pItem;
    SkillRecordPtr m_pSkill;
    std::unique_ptr<TGoods> m_pGoods;
};

/// The own stand's goods by temp id, filled from the goods list of the entry and changed by the own stand
/// as goods are put up, moved, taken back or sold.
class PrivateStoreData : public IPrivateStoreData {
public:
    using ProfileWriter = std::function<void(const std::string&)>;

    PrivateStoreData() = default;
    ~PrivateStoreData() override { Clear(); }
    PrivateStoreData(const PrivateStoreData&) = delete;
    PrivateStoreData& operator=(const PrivateStoreData&) = delete;

    void SetProfileWriter(ProfileWriter writer) { m_Profile = std::move(writer); }

    // IPrivateStoreData.
    /// A copy of the record in a new entity; a temp id already held keeps its entity and the copy is freed.
    void AddGoods(const TGoods& goods) override { AddGoodsRecord(std::make_unique<TGoods>(goods)); }
    void Clear() override;

    bool AddGoodsRecord(std::unique_ptr<TGoods> goods);
    /// Null or a temp id already held is refused; the entity is freed then.
    bool InsertGoodsIntoMap(std::unique_ptr<CGoodsEntity> entity, int16_t tempID);
    CGoodsEntity* FindGoodsEntity(int16_t tempID);
    /// Out of the map and into the caller's hands; null when absent.
    std::unique_ptr<CGoodsEntity> PopGoodsEntity(int16_t tempID);
    int32_t GetCount() const { return m_nCount; }
    const std::map<int16_t, std::unique_ptr<CGoodsEntity>>& Goods() const { return m_Goods; }

private:
    void Profile(const std::string& line) {
        if (m_Profile) m_Profile(line);
    }

    int32_t m_nCount = 0;
    std::map<int16_t, std::unique_ptr<CGoodsEntity>> m_Goods;
    ProfileWriter m_Profile;
};
