#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "client/base/record_holder.h"
#include "client/gui/game_window.h"
#include "client/windows/character/skill_report.h"
#include "client/windows/items/item_box.h"

class GUI_MainGame;
class CItemTemplate;
class TItem;
class TPrivData;

/// One line of the item tooltip: a label and a value, each in its own colour.
struct ItemReportLine {
    std::string label;
    std::string value;
    Rgba labelColour = Rgba::kWhite;
    Rgba valueColour = Rgba::kWhite;
};

/// Where the item tooltip's parts go for a pointer position: the box (moved inside the screen), the name,
/// the column of the values (every value, one line or wrapped, stays between its left and right edge, inside
/// the box) and each line with a value, the wrapped ones with their line count.
struct ItemReportLayout {
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t nameX = 0;
    int32_t nameY = 0;
    int32_t valueX = 0;
    int32_t valueRight = 0;
    struct Row {
        int32_t line = 0;
        int32_t y = 0;
        int32_t lines = 1;
    };
    std::vector<Row> rows;
};

/// The item tooltip: the item's name and up to 29 lines of requirements, combat values, durability, price,
/// option bonuses and description, chosen by the kind of window the item is shown in and coloured by
/// whether the own avatar meets each requirement. The lines are built apart from drawing.
class CItemReport : public ITooltipReport {
public:
    static constexpr int32_t kLines = 30;
    // The window kinds that change the lines.
    static constexpr int32_t kStore = 6;
    static constexpr int32_t kWeaponList = 13;
    static constexpr int32_t kItemBuff = 14;
    static constexpr int32_t kOwnStand = 18;
    static constexpr int32_t kOtherStand = 19;
    static constexpr int32_t kPremiumItem = 332005;

    explicit CItemReport(GUI_MainGame& main);
    ~CItemReport() override;

    // ITooltipReport: the count of an item target is the window kind.
    void SetTarget(int32_t id, int32_t kind, TItem* item, TSkill*) override { SetItem(id, kind, item); }
    void Draw(int32_t x, int32_t y) override { OnDraw(x, y); }
    void Reset() override { ClearLines(); }

    /// Recomputes the layout values for the screen's scale.
    void Create();
    void SetItem(int32_t itemID, int32_t kind, const TItem* item);
    /// The record the tooltip describes; null for an id alone.
    const TItem* Item() const { return m_pItem; }
    void ClearLines();
    /// Builds the lines for the target and its kind.
    void ItemText();
    void OnDraw(int32_t x, int32_t y);
    /// The box and its rows for the pointer on a screen of that size, as OnDraw places them.
    ItemReportLayout Layout(int32_t x, int32_t y, ITextMeasure& measure, int32_t screenW,
                            int32_t screenH) const;

    int32_t GetItemID() const { return m_nItemID; }
    int32_t LineCount() const { return m_nLineCount; }
    const ItemReportLine& Line(int32_t n) const { return m_Lines[static_cast<size_t>(n)]; }

private:
    void AddLine(std::string label, std::string value, const Rgba& valueColour,
                 const Rgba& labelColour = Rgba::kWhite);
    void AddRequirementLines(const CItemTemplate& t);
    void AddDurabilityLines(const CItemTemplate& t);
    void AddPriceLines(const CItemTemplate& t);
    void AddEffectLine(const CItemTemplate& t);
    void AddDescription();
    const TPrivData* OwnPrivData();
    int32_t OwnTemplate();

    GUI_MainGame& m_Main;
    int32_t m_nType = 0;
    int32_t m_nItemID = 0;
    CConstItemRef m_pItem;
    const CItemTemplate* m_pItemDB = nullptr;
    int32_t m_nLineCount = 0;
    std::array<ItemReportLine, kLines> m_Lines{};

    // The layout values, in the 1360 x 768 layout until Create scales them.
    int32_t m_nWidth = 220;
    int32_t m_nHeight = 200;
    int32_t m_nLineStep = 20;
    int32_t m_nMargin = 10;
    int32_t m_nWrapSpacing = 2;
    int32_t m_nLineSpacing = 1;
    int32_t m_nRightClamp = 40;
    int32_t m_nBottomClamp = 60;
    int32_t m_nFirstLine = 25;
    int32_t m_nLabelX = 15;
    int32_t m_nWrapRight = 220;
    int32_t m_nWrapWidth = 120;
    bool m_bCreated = false;
};
