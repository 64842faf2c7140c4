#include "client/windows/items/item_report.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "client/base/client_log.h"
#include "client/engine/draw_text.h"
#include "client/engine/draw_tool.h"
#include "client/engine/frame.h"
#include "client/gui/gui_host.h"
#include "client/gui/gui_item.h"
#include "client/session/game_client.h"
#include "client/session/session_host.h"
#include "client/windows/gui_main_game.h"
#include "client/world/avatar_entity.h"
#include "client/world/game_data.h"
#include "client/world/item_entity.h"
#include "client/world/item_prop.h"
#include "netlib/item_records.h"
#include "netlib/priv_data.h"
#include "netlib/world_records.h"
#include "platform/string_table.h"
#include "platform/text_format.h"

namespace {

constexpr Rgba kIrName = Rgba::kYellow;
constexpr Rgba kIrGreen = Rgba::kLightGreen;
constexpr Rgba kIrRed = Rgba::kLightRed;
constexpr Rgba kIrMet{55, 255, 55, 255};
// An unmet requirement colours both its label and its value; a met one keeps a white label.
constexpr Rgba kIrUnmetLabel{255, 50, 50, 255};
constexpr Rgba kIrUnmetValue{255, 55, 55, 255};
constexpr Rgba kIrCombat = Rgba::kSand;
constexpr Rgba kIrDurability = Rgba::kJade;
constexpr Rgba kIrPrice = Rgba::kLemon;
constexpr Rgba kIrEffect{233, 175, 200, 255};
constexpr Rgba kIrDescription = Rgba::kSilver;
// The box hides what lies under it: the icons and windows behind would show through a translucent one and
// mix with its lines.
constexpr Rgba kIrBackground{0, 0, 0, 255};
constexpr Rgba kIrOutline = Rgba::kTan;
// The values' column starts this text's width from the box's origin: past the widest label.
constexpr std::string_view kIrValueColumnSample = "XReq.Strength       X";

std::string IrText(int32_t id) {
    return LoadTextStringCopy(id);
}

std::string IrNumber(int32_t value) {
    return std::to_string(value);
}

}  // namespace

CItemReport::CItemReport(GUI_MainGame& main) : m_Main(main) {}

CItemReport::~CItemReport() = default;

// Scales the authored sizes once for the current screen. OnDraw calls it on first use, because
// Layout reads these members and has no sizes of its own.
void CItemReport::Create() {
    m_nWidth = ScaleX(220);
    m_nHeight = ScaleY(150);
    m_nLineStep = FloorScaleY(20);
    m_nMargin = ScaleY(10);
    m_nWrapSpacing = ScaleY(2);
    m_nLineSpacing = ScaleY(3);
    m_nRightClamp = FloorScaleX(40);
    m_nBottomClamp = FloorScaleY(60);
    m_nFirstLine = FloorScaleY(25);
    m_nWrapRight = ScaleX(220);
    m_nWrapWidth = ScaleX(120);
    m_bCreated = true;
}

// Resets the item along with its lines, so OnDraw shows nothing until SetItem names a new one.
// m_nType is left as it was.
void CItemReport::ClearLines() {
    m_Lines.fill(ItemReportLine{});
    m_nLineCount = 0;
    m_nItemID = 0;
    m_pItem = nullptr;
    m_pItemDB = nullptr;
}

// The clearing must come first, as it also wipes m_nItemID and m_pItem. ItemText reads all three
// members, so it runs last.
void CItemReport::SetItem(int32_t itemID, int32_t kind, const TItem* item) {
    ClearLines();
    m_nItemID = itemID;
    m_nType = kind;
    m_pItem = item;
    ItemText();
}

void CItemReport::AddLine(std::string label, std::string value, const Rgba& valueColour,
                          const Rgba& labelColour) {
    // Lines beyond the fixed table are dropped silently, so the groups added last are the first to
    // be lost.
    if (m_nLineCount >= kLines) return;
    ItemReportLine& line = m_Lines[static_cast<size_t>(m_nLineCount++)];
    line.label = std::move(label);
    line.value = std::move(value);
    line.labelColour = labelColour;
    line.valueColour = valueColour;
}

// Null while there is no own avatar; the callers must cope with that.
const TPrivData* CItemReport::OwnPrivData() {
    CAvatarEntity* me = GetGameClient().GetMyAvatarEntity();
    return me ? GetSessionHost().GetAvatarPrivData(me) : nullptr;
}

// Returns 0 without an own avatar or record, so an item bound to a tribe then shows its tribe in
// red.
int32_t CItemReport::OwnTemplate() {
    CAvatarEntity* me = GetGameClient().GetMyAvatarEntity();
    const TAvatar* record = me ? GetSessionHost().GetAvatarRecord(me) : nullptr;
    return record ? record->GetAvatarTemplateID() : 0;
}

// Adds the lines from top to bottom in display order. Weapon lists leave out tribe, attribute,
// requirements and description; buffs leave out the first three and the price.
void CItemReport::ItemText() {
    if (m_nItemID < 1) return;
    m_pItemDB = GetGameData().m_ItemProp.GetItemTemplate(m_nItemID);
    // An unknown id is logged and leaves no lines, so OnDraw draws no empty box.
    if (!m_pItemDB) {
        WriteTraceLine(
            platform::FormatText("Error!! void CItemReport::ItemText(int nType)  m_pItemDB == NULL .. %d\n",
                                 m_nItemID)
                .c_str());
        return;
    }
    const CItemTemplate& t = *m_pItemDB;
    // The name has to be the first line: Layout and OnDraw take the title from index 0 and start
    // the rows at 1.
    AddLine("", std::string(t.m_strName), kIrName);
    if (m_nType != kWeaponList && m_nType != kItemBuff) {
        // Tribe 0 on an item suits every tribe.
        const bool ownTribe = t.m_nTribe == 0 || t.m_nTribe == OwnTemplate();
        AddLine(IrText(370), GUIItem::GetTribeName(t.m_nTribe), ownTribe ? kIrGreen : kIrRed);
        if (t.m_nAttribute != 0) {
            static constexpr int32_t kElements[] = {541, 542, 543, 544, 684};
            // An attribute of 2 picks text 543. One outside the table shows NULL instead of
            // reading past its end.
            const bool known = t.m_nAttribute >= 0 && t.m_nAttribute < 5;
            AddLine(IrText(692), known ? IrText(kElements[t.m_nAttribute]) : std::string("NULL"), kIrGreen);
        }
        AddRequirementLines(t);
    }
    if (t.m_nAttackMin != 0 || t.m_nAttackMax != 0)
        AddLine(IrText(388), platform::FormatText("%d ~ %d", t.m_nAttackMin, t.m_nAttackMax), kIrCombat);
    if (t.m_nDefence != 0) AddLine(IrText(389), IrNumber(t.m_nDefence), kIrCombat);
    if (t.m_nCritical != 0) AddLine(IrText(390), IrNumber(t.m_nCritical), kIrCombat);
    // Shown in tenths with the rest cut off: 35 reads +3.
    if (t.m_nOverpower != 0) AddLine(IrText(748), "+" + IrNumber(t.m_nOverpower / 10), kIrCombat);
    AddDurabilityLines(t);
    if (m_nType != kItemBuff) AddPriceLines(t);
    AddEffectLine(t);
    if (m_nType != kWeaponList) AddDescription();
}

// Adds one line for each requirement that is not 0, coloured by whether the own avatar meets it.
void CItemReport::AddRequirementLines(const CItemTemplate& t) {
    const TPrivData* own = OwnPrivData();
    const auto add = [&](int32_t textID, float required, float have) {
        if (required == 0.0f) return;
        // Having exactly the required value is enough. The comparison uses the full floats, while
        // the number shown is cut to an integer.
        const bool met = required <= have;
        AddLine(IrText(textID), IrNumber(static_cast<int32_t>(required)), met ? kIrMet : kIrUnmetValue,
                met ? Rgba::kWhite : kIrUnmetLabel);
    };
    // Without own data each value counts as 0, so requirements above 0 show as unmet.
    add(508, static_cast<float>(t.m_nReqLevel), own ? static_cast<float>(own->GetLevel()) : 0.0f);
    add(509, t.m_fReqStr, own ? own->GetPower() : 0.0f);
    add(510, t.m_fReqDex, own ? own->GetDexterity() : 0.0f);
    add(511, t.m_fReqInt, own ? own->GetIntellect() : 0.0f);
    add(512, t.m_fReqStamina, own ? own->GetStaminar() : 0.0f);
    add(513, t.m_fReqSense, own ? own->GetPlyometric() : 0.0f);
    add(514, t.m_fReqKi, own ? own->GetKI() : 0.0f);
}

void CItemReport::AddDurabilityLines(const CItemTemplate& t) {
    const TItem* item = m_pItem;
    // An item on sale has not been used, so the store shows the template's full values: a usage
    // time of 30 reads 30 / 30. The return keeps the lines for owned items out.
    if (m_nType == kStore) {
        if (t.m_nDurabilityFlag) AddLine(IrText(391), IrNumber(t.m_nMaxDurability), kIrDurability);
        if (t.m_nUsageTime > 0)
            AddLine(IrText(893), platform::FormatText("%d / %d", t.m_nUsageTime, t.m_nUsageTime),
                    kIrDurability);
        return;
    }
    if (item && t.m_nDurabilityFlag) {
        AddLine(IrText(391), platform::FormatText("%d / %d", item->GetItemCount(), t.m_nMaxDurability),
                kIrDurability);
        // Items of the warehouse, a stand or a barter partner have no entity of their own: no cost to show.
        if (m_Main.RepairTool().IsRepairing()) {
            if (const CItemEntity* entity = GetGameClient().FindItemEntity(item->GetTempUUID()))
                AddLine(IrText(393), IrNumber(entity->GetRepairCost()), kIrDurability);
        }
    }
    // For items with a usage time, the item's count is what remains of it.
    if (item && t.m_nUsageTime > 0)
        AddLine(IrText(893), platform::FormatText("%d / %d", item->GetItemCount(), t.m_nUsageTime),
                kIrDurability);
    if (m_nType != kItemBuff) return;
    // Items with a usage time are left out because the line above already shows their count.
    if (item && t.m_nMaxDurability > 0 && t.m_nUsageTime <= 0)
        AddLine("Count", platform::FormatText("%d / %d", item->GetItemCount(), t.m_nMaxDurability),
                kIrDurability);
    if (t.m_nItemID == kPremiumItem) {
        const COLEDateTime& end = GetGameClient().GetPremiumEndDate();
        // An invalid date, or the zero date of a status without one, gives no line rather than a broken one.
        const bool dated = end.GetStatus() == COLEDateTime::valid && end.GetYear() >= 1900;
        // A month without a name gives null, and the line is then left out.
        const char* month = dated ? GetMonthName(end.GetMonth()) : nullptr;
        if (month)
            AddLine("Expiry date:",
                    platform::FormatText("%02d %s %04d %02d:%02d:%02d", end.GetDay(), std::string(month),
                                         end.GetYear(), end.GetHour(), end.GetMinute(), end.GetSecond()),
                    kIrDurability);
    }
}

// A stand shows the price asked for the item, the store the template's price, and other kinds a
// share of it. Both currencies can appear, each on its own line.
void CItemReport::AddPriceLines(const CItemTemplate& t) {
    const bool priced = m_nType == kStore || m_nType == kOwnStand || m_nType == kOtherStand;
    // The asked price lives in the item, so a stand entry without one falls back to the template's
    // price.
    const bool stand = (m_nType == kOwnStand || m_nType == kOtherStand) && m_pItem;
    const std::string label = IrText(priced ? 515 : 892);
    if (t.m_nPrice > 0) {
        // Outside the store and the stands the amount is 15 percent of the price: 1000 shows 150.
        // The two tests below replace it for the other kinds.
        int32_t amount = static_cast<int32_t>(static_cast<double>(t.m_nPrice) * 0.15);
        if (m_nType == kStore) amount = t.m_nPrice;
        if (m_nType == kOwnStand || m_nType == kOtherStand)
            amount = stand ? m_pItem->GetUserIndex() : t.m_nPrice;
        AddLine(label, platform::FormatText("%s %s", platform::FormatNumber(amount), IrText(394)), kIrPrice);
    }
    if (t.m_nLunePrice > 0) {
        // This price is not cut to 15 percent for any kind, unlike the one above.
        const int32_t amount = stand ? m_pItem->GetUserIndex() : t.m_nLunePrice;
        const std::string unit = m_nType == kStore ? std::string("Lune") : IrText(394);
        AddLine(label, platform::FormatText("%s %s", platform::FormatNumber(amount), unit), kIrPrice);
    }
}

// Gathers the option's stats and the template's percent bonuses into one line, so they take a
// single place in the line table. Layout wraps it if it is too long.
void CItemReport::AddEffectLine(const CItemTemplate& t) {
    int32_t optionID = t.m_nOptionID;
    // The template's option comes first; the item's own one is used when the template has none.
    if (optionID <= 0 && m_pItem) optionID = m_pItem->GetItemOptionID();
    std::vector<std::string> entries;
    if (const CItemOptionTemplate* option = GetGameData().m_ItemProp.GetItemOptionTemplate(optionID)) {
        const std::pair<int32_t, float> stats[] = {{516, option->m_fStr},     {517, option->m_fInt},
                                                   {518, option->m_fStamina}, {519, option->m_fDex},
                                                   {520, option->m_fSense},   {521, option->m_fKi}};
        for (const auto& [textID, value] : stats)
            if (value != 0.0f)
                entries.push_back(
                    platform::FormatText("%s +%d", IrText(textID), static_cast<int32_t>(value)));
    }
    // Runs parallel to m_fBonus, so the order of the two must match. A bonus of 0.25 reads +25%.
    static constexpr int32_t kPercentTexts[5] = {388, 389, 32, 34, 390};
    for (int i = 0; i < 5; ++i)
        if (t.m_fBonus[i] > 0.0f)
            entries.push_back(platform::FormatText("%s +%d%%", IrText(kPercentTexts[i]),
                                                   static_cast<int32_t>(t.m_fBonus[i] * 100.0f)));
    // Without this an item with no effects would use up a line that Layout skips anyway.
    if (entries.empty()) return;
    std::string joined;
    for (const std::string& e : entries) joined += (joined.empty() ? "" : ", ") + e;
    AddLine(IrText(522), joined, kIrEffect);
}

void CItemReport::AddDescription() {
    const CItemTemplate* t = GetGameData().m_ItemProp.GetItemTemplate(m_nItemID);
    if (!t) {
        WriteTraceLine("if(pItemClient == NULL)\n");
        return;
    }
    // The premium item has fixed lines in place of its template's text. The first carries the
    // label, and the others leave it empty to read as one block.
    if (t->m_nItemID == kPremiumItem) {
        AddLine(IrText(523), "+ 10% Experience bonus", kIrDescription);
        for (const char* line :
             {"+ 10 Warehouse tabs", "+ Warehouse access anywhere", "+ VIP Crown next to name"})
            AddLine("", line, kIrDescription);
        return;
    }
    // The data writes the word NULL for no description. An empty text does take a line, but Layout
    // gives it no row.
    if (t->m_strDesc != "NULL") AddLine(IrText(523), std::string(t->m_strDesc), kIrDescription);
}

// Drawing.

ItemReportLayout CItemReport::Layout(int32_t x, int32_t y, ITextMeasure& measure, int32_t screenW,
                                     int32_t screenH) const {
    // Works in two passes: the first adds up the height so the box can be moved onto the screen,
    // the second gives each row its place. Both skip empty values and wrap at the same room, and
    // must stay in step or the rows would not fit the box.
    ItemReportLayout out;
    const auto width = [&](std::string_view text) { return measure.TextWidth(text); };
    const std::string name = "X" + m_Lines[0].value + "X";
    // A height of at least 1 keeps wrapped rows from falling on top of each other.
    const int32_t h = std::max(1, measure.LineHeight());
    const int32_t nameWidth = measure.TextWidth(name);
    // The box starts 10 pixels right of and below the given point. OnDraw takes the 10 off again
    // to find the labels' origin.
    const int32_t left = 10, top = 10, right = 10 + m_nWidth;
    // The values start after the widest label; a value wider than the room left up to the wrap edge is
    // wrapped to that room, so none runs past the box with a wide font.
    const int32_t valueX = measure.TextWidth(kIrValueColumnSample);
    // With a wrap width of 120, a wrap edge of 220 and values starting at 130, the room is 90. The
    // lower limit of 1 holds when the sample text is wider than the edge.
    const int32_t room = std::max(1, std::min(m_nWrapWidth, m_nWrapRight - valueX));
    int32_t sum = 0;
    for (int32_t n = 0; n < m_nLineCount; ++n) {
        const std::string& value = m_Lines[static_cast<size_t>(n)].value;
        if (value.empty()) continue;
        const int32_t lines = CDrawTool::GetLineCount(value, room, width);
        // At authored sizes a plain line adds 3 + 20 = 23; a value of three lines of height 12
        // adds 36 + 2 + 10 = 48. The title is counted too, as the loop starts at 0.
        sum += lines < 2 ? m_nLineSpacing + m_nLineStep : lines * h + m_nWrapSpacing + m_nMargin;
    }
    const int32_t bottom = m_nLineSpacing + sum + m_nMargin + m_nLineStep;
    // Moves the box back when it would cross the right edge. At authored sizes on a 1360-wide
    // screen, x becomes 1360 - 40 - 220 = 1100 and the box ends at 1330. This has to precede the
    // output fields, which are all built from the moved x and y.
    if (x + right > screenW) x = screenW - m_nRightClamp - (right - left);
    if (y + bottom > screenH) y = screenH - m_nBottomClamp - (bottom - top);
    out.left = x + left;
    out.top = y + top;
    out.width = right - left;
    out.height = bottom - top;
    out.nameX = x + (m_nWidth - nameWidth) / 2;
    out.nameY = y + m_nLineStep;
    out.valueX = x + valueX;
    out.valueRight = out.valueX + room;
    // Each row sits one line step below offset, so the first is at 25 + 20 = 45 in authored sizes.
    // If it is plain, the next is at 65; if that one has three lines of height 12, offset grows by
    // 46 and the row after it is at 111.
    int32_t offset = m_nFirstLine;
    for (int32_t n = 1; n < m_nLineCount; ++n) {
        const std::string& value = m_Lines[static_cast<size_t>(n)].value;
        if (value.empty()) continue;
        ItemReportLayout::Row row;
        // Skipped lines make row numbers and line numbers differ, so the row remembers its index
        // in m_Lines.
        row.line = n;
        const int32_t lineY = offset + m_nLineStep;
        row.y = y + lineY;
        row.lines = std::max(1, CDrawTool::GetLineCount(value, room, width));
        if (row.lines < 2)
            offset = lineY;
        else
            offset += row.lines * h + m_nMargin;
        out.rows.push_back(row);
    }
    return out;
}

// Draws the box for the given point. The layout is worked out anew on each call, so a moved mouse
// or changed screen size needs no extra step.
void CItemReport::OnDraw(int32_t x, int32_t y) {
    if (m_nItemID < 1 || m_nLineCount < 1) return;
    if (!m_bCreated) Create();
    CRendererTextMeasure measure;
    const GUIState& screen = GetGUIHost().State();
    const ItemReportLayout box = Layout(x, y, measure, screen.width, screen.height);
    DrawSolidRect(box.left, box.top, box.width, box.height, kIrBackground[0], kIrBackground[1],
                  kIrBackground[2], kIrBackground[3], true);
    gDrawText& text = GetDrawText();
    const int32_t h = std::max(1, measure.LineHeight());
    // One line per row in mode 0; a wrapped value as a block of lines broken at its box's width (mode 3).
    const auto draw = [&](const std::string& s, int32_t l, int32_t t, int32_t r, int32_t b, const Rgba& c,
                          int32_t mode = 0) {
        text.DrawStringInRect(s, static_cast<float>(l), static_cast<float>(t), static_cast<float>(r),
                              static_cast<float>(b), c.data(), nullptr, nullptr, mode);
    };
    const int32_t originX = box.left - 10;
    draw(m_Lines[0].value, box.nameX, box.nameY, box.left + box.width, box.nameY + h, m_Lines[0].valueColour);
    for (const ItemReportLayout::Row& row : box.rows) {
        const ItemReportLine& line = m_Lines[static_cast<size_t>(row.line)];
        // Lines that continue the one above have no label.
        if (!line.label.empty())
            draw(line.label, originX + m_nLabelX, row.y, box.valueX, row.y + h, line.labelColour);
        if (row.lines < 2) {
            draw(line.value, box.valueX, row.y, box.valueRight, row.y + h, line.valueColour);
        } else {
            // Broken at the same width Layout used to count the lines, so the text fits the height
            // kept for it.
            const std::string wrapped = text.InsertBreakSpaces(line.value, box.valueRight - box.valueX);
            // The text box gets one line height more than the counted lines.
            draw(wrapped, box.valueX, row.y, box.valueRight, row.y + (row.lines + 1) * h, line.valueColour,
                 3);
        }
    }
    // The outline is drawn inside the box, two or three pixels from its edges.
    const int32_t l = box.left + 2, t = box.top + 3, r = box.left + box.width - 3,
                  b = box.top + box.height - 2;
    // The right edge is one pixel longer than the left because the bottom line stops just short of
    // r; this fills the corner.
    for (const auto& [rx, ry, rw, rh] :
         {std::array<int32_t, 4>{l, t, r - l, 1}, {l, b, r - l, 1}, {l, t, 1, b - t}, {r, t, 1, b - t + 1}})
        DrawSolidRect(rx, ry, rw, rh, kIrOutline[0], kIrOutline[1], kIrOutline[2], kIrOutline[3], true);
}
