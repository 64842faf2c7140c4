#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "client/windows/items/item_box.h"
#include "client/world/item_entity.h"
#include "client/world/item_prop.h"
#include "client/world/skill_entity.h"
#include "client/world/skill_prop.h"
#include "netlib/item_records.h"
#include "tests/client/gui/gui_fixture.h"

namespace itemtest {

/// Item and skill templates, the own entities by TempUUID and what the grid shows or logs.
class FakeItemBoxWorld : public IItemBoxWorld {
public:
    const CItemTemplate* FindItemTemplate(int32_t id) override {
        auto it = items.find(id);
        return it == items.end() ? nullptr : it->second.get();
    }
    const CSkillTemplate* FindSkillTemplate(int32_t id) override { return skills.GetSkillTemplate(id); }
    CItemEntity* FindItemEntity(int16_t uuid) override {
        auto it = itemEntities.find(uuid);
        return it == itemEntities.end() ? nullptr : it->second.get();
    }
    CSkillEntity* FindSkillEntity(int16_t uuid) override {
        auto it = skillEntities.find(uuid);
        return it == skillEntities.end() ? nullptr : it->second.get();
    }
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    void ProfileLine(const std::string& line) override { profile.push_back(line); }
    void ProfileTimeLine(const std::string& line) override { profile.push_back(line + " at the time"); }
    int32_t OwnTribe() override { return tribe; }

    /// An item template of a size code; stackable count value, warning flag and label as given.
    CItemTemplate& AddItem(int32_t id, int32_t sizeCode, const std::string& icon = "icon.shd") {
        auto t = std::make_unique<CItemTemplate>();
        t->m_nItemID = id;
        t->m_nKind = id / 10000;
        t->m_nSize = sizeCode;
        iconNames.push_back(std::make_unique<std::string>(icon));
        t->m_strIcon = *iconNames.back();
        CItemTemplate& ref = *t;
        items[id] = std::move(t);
        return ref;
    }
    CSkillTemplate& AddSkill(int32_t id) {
        auto t = std::make_unique<CSkillTemplate>();
        t->m_nSkillID = id;
        CSkillTemplate& ref = *t;
        skills.AddSkillTemplate(id, std::move(t));
        return ref;
    }
    /// An owned item entity with a record (TempUUID, id, count); the grid finds it by the TempUUID.
    CItemEntity& AddItemEntity(int16_t uuid, int32_t id, int32_t count = 1, int16_t index = 0) {
        auto* item = new TItem();
        item->SetTempUUID(uuid);
        item->SetItemID(id);
        item->SetItemCount(count);
        item->SetItemIndex(index);
        auto entity = std::make_unique<CItemEntity>();
        entity->SetItem(item, FindItemTemplate(id));
        CItemEntity& ref = *entity;
        itemEntities[uuid] = std::move(entity);
        return ref;
    }
    CSkillEntity& AddSkillEntity(int16_t uuid, int32_t id) {
        auto* skill = new TSkill();
        skill->SetTempUUID(uuid);
        skill->SetSkillID(id);
        auto entity = std::make_unique<CSkillEntity>(skills);
        entity->SetSkill(skill);
        CSkillEntity& ref = *entity;
        skillEntities[uuid] = std::move(entity);
        return ref;
    }

    std::map<int32_t, std::unique_ptr<CItemTemplate>> items;
    CSkillProp skills;
    std::map<int16_t, std::unique_ptr<CItemEntity>> itemEntities;
    std::map<int16_t, std::unique_ptr<CSkillEntity>> skillEntities;
    std::vector<std::unique_ptr<std::string>> iconNames;
    std::vector<std::string> messages;
    std::vector<std::string> profile;
    int32_t tribe = 1;
};

/// Keeps every drawing call as a line of text, in order.
class RecordingDrawer : public IItemBoxDrawer {
public:
    void DrawIcon(CGUIWindow& icon, bool blended) override {
        calls.push_back("icon " + Rect(icon.m_nX, icon.m_nY, icon.m_nX + icon.m_nW, icon.m_nY + icon.m_nH) +
                        (blended ? " blended " + std::to_string(icon.m_fAlpha).substr(0, 3) : " opaque"));
    }
    void FillRect(int32_t l, int32_t t, int32_t r, int32_t b, const Rgba& c) override {
        calls.push_back("fill " + Rect(l, t, r, b) + " " + Colour(c));
    }
    void CooldownMask(int32_t x, int32_t y, int32_t w, int32_t h, float fraction,
                      const uint8_t* rgba) override {
        calls.push_back("mask " + Rect(x, y, x + w, y + h) + " " + std::to_string(fraction).substr(0, 4) +
                        (rgba ? " " + Colour({rgba[0], rgba[1], rgba[2], rgba[3]}) : " default"));
    }
    void DrawSmallText(std::string_view text, int32_t l, int32_t t, int32_t r, int32_t b,
                       const Rgba& c) override {
        calls.push_back("text '" + std::string(text) + "' " + Rect(l, t, r, b) + " " + Colour(c));
    }
    int32_t DigitHeight() override { return 10; }

    std::vector<std::string> Starting(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const std::string& c : calls)
            if (c.rfind(prefix, 0) == 0) out.push_back(c);
        return out;
    }

    std::vector<std::string> calls;

private:
    static std::string Rect(int32_t l, int32_t t, int32_t r, int32_t b) {
        return std::to_string(l) + "," + std::to_string(t) + "-" + std::to_string(r) + "," +
               std::to_string(b);
    }
    static std::string Colour(const Rgba& c) {
        return std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]) + "," +
               std::to_string(c[3]);
    }
};

/// The cursor's view of the same templates: the held item asks them through its data interface.
class WorldItemData : public guitest::FakeItemData {
public:
    explicit WorldItemData(FakeItemBoxWorld& world) : m_World(world) {}
    bool HasItemTemplate(int32_t id) override { return m_World.FindItemTemplate(id) != nullptr; }
    void GetItemSize(int32_t id, int32_t& c, int32_t& r) override {
        const CItemTemplate* t = m_World.FindItemTemplate(id);
        const CellSize size = t ? CItemBox::SizeFromCode(t->m_nSize) : CellSize{};
        c = size.w;
        r = size.h;
    }

private:
    FakeItemBoxWorld& m_World;
};

/// A grid on the fake world and its own cursor holder; the toolkit host of the gui tests is installed.
class ItemBoxTest : public guitest::GuiTest {
protected:
    ItemBoxTest() : data(world), box(world, cursor) { cursor.SetData(&data); }

    /// A 6 x 10 grid of 33-pixel cells at (100, 50), as the carry box lays a page out.
    void CreateBag(int32_t boxID = 1, int16_t base = 1000) {
        box.Create(33, 6, 10, 33.0f, 33.0f, 100, 50, base, boxID);
    }
    /// The screen point inside a cell.
    GUIPoint PointOf(int32_t n) {
        const GUIPoint at = box.GetCellPos(n);
        return {at.x + 5, at.y + 5};
    }
    /// The ids of every cell, to compare a grid before and after a refused change.
    std::vector<int32_t> Ids() {
        std::vector<int32_t> ids;
        for (int32_t n = 0; n < box.GetCellCount(); ++n) ids.push_back(box.GetCellID(n));
        return ids;
    }

    FakeItemBoxWorld world;
    GUIItem cursor;
    WorldItemData data;
    CItemBox box;
};

}  // namespace itemtest
