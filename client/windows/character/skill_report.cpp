#include "client/windows/character/skill_report.h"

#include <algorithm>

#include "client/engine/draw_text.h"
#include "client/engine/draw_tool.h"
#include "client/gui/gui_host.h"
#include "client/gui/gui_item.h"
#include "client/session/game_client.h"
#include "client/session/session_host.h"
#include "client/world/avatar_entity.h"
#include "client/world/game_data.h"
#include "client/world/skill_prop.h"
#include "netlib/item_records.h"
#include "netlib/priv_data.h"
#include "netlib/world_records.h"
#include "platform/string_table.h"
#include "platform/text_format.h"

namespace {

constexpr Rgba kTipTitle = Rgba::kYellow;
constexpr Rgba kTipGreen = Rgba::kLightGreen;
constexpr Rgba kTipRed = Rgba::kLightRed;
constexpr Rgba kTipExp = Rgba::kSand;
constexpr Rgba kTipPrice = Rgba::kLemon;
constexpr Rgba kTipEffect = Rgba::kJade;
constexpr Rgba kTipDescription = Rgba::kSilver;
constexpr Rgba kTipBackground = Rgba::kShade;
constexpr Rgba kTipBoxOutline = Rgba::kTan;
constexpr Rgba kTipPictureOutline{195, 195, 195, 195};

constexpr int32_t kTipMargin = 10;
constexpr int32_t kTipPictureSize = 60;
// Clears the picture: it covers 20 to 80 pixels from the box's left edge, and an indented label
// starts at 68 + 15 = 83.
constexpr int32_t kTipIndent = 68;
constexpr int32_t kTipLabelOffset = 15;
constexpr int32_t kTipValueOffset = 72;
constexpr int32_t kTipValueWidth = 140;
constexpr int32_t kTipFirstRowTop = 25;
// Layout stops at this line, so whatever Next writes into the last slot, 29, is not shown.
constexpr int32_t kTipLastRow = 28;
// Tied to the test for lines up to 9 in Layout, which indents the rows beside the picture. Change
// both together.
constexpr int32_t kTipFirstEffectLine = 10;

// The experience line needs one of these kinds and a skill record as well. Kind 12 is
// kToolBarSkill; 18 and 19 are also the stand kinds below.
bool TipExperienceKind(int32_t kind) {
    return kind == 9 || kind == 12 || kind == 18 || kind == 19 || kind == 22;
}

// For these kinds MakeText takes the price from the skill record instead of the template.
bool TipStandKind(int32_t kind) {
    return kind == 18 || kind == 19;
}

std::string TipText(int32_t id) {
    return LoadTextStringCopy(id);
}

// Draws four strips one pixel thick that lie inside the rectangle: with x 20 and w 60 the right
// one is at 79, so the outline does not enlarge the box.
void TipOutline(int32_t x, int32_t y, int32_t w, int32_t h, const Rgba& c) {
    DrawSolidRect(x, y, w, 1, c[0], c[1], c[2], c[3], true);
    DrawSolidRect(x, y + h - 1, w, 1, c[0], c[1], c[2], c[3], true);
    DrawSolidRect(x, y, 1, h, c[0], c[1], c[2], c[3], true);
    DrawSolidRect(x + w - 1, y, 1, h, c[0], c[1], c[2], c[3], true);
}

}  // namespace

int32_t CRendererTextMeasure::TextWidth(std::string_view text) {
    TextSize size;
    GetDrawText().GetTextSize(text, size);
    return size.cx;
}

int32_t CRendererTextMeasure::LineHeight() {
    return static_cast<int32_t>(GetDrawText().GetLineHeight());
}

// The source is kept by reference and must outlive the report.
CSkillReport::CSkillReport(ISkillReportSource& source) : m_Source(source) {
    m_Picture.SetSize(kTipPictureSize, kTipPictureSize);
    m_Picture.EnableAlpha();
    m_Picture.SetAlpha(0.9f);
}

CSkillReport::~CSkillReport() = default;

// Also runs on Reset. Lines already built hold their own copies of the texts, so they change only
// when the next SetSkill builds them again.
void CSkillReport::LoadTexts() {
    m_Elements = {TipText(541), TipText(542), TipText(543), TipText(544), TipText(684)};
    // The position is the weapon type and the ids do not run in order: type 4 has text 470, while
    // types 1 to 3 have 471 to 473. Entry 0 is a filler, since type 0 gets a blank, and types 13
    // to 16 share text 643.
    static constexpr int32_t kWeaponTexts[13] = {0,   471, 472, 473, 470, 474, 475,
                                                 476, 477, 744, 745, 746, 747};
    m_Weapons[0] = " ";
    for (size_t i = 1; i < 13; ++i) m_Weapons[i] = TipText(kWeaponTexts[i]);
    for (size_t i = 13; i < m_Weapons.size(); ++i) m_Weapons[i] = TipText(643);
    m_strUniversal = TipText(534);
}

// A template's index can be anything the data file holds: both ends are checked before the tables are read.
std::string CSkillReport::GetElementName(int32_t i) const {
    if (i < 0 || i >= static_cast<int32_t>(m_Elements.size())) return "NULL";
    return m_Elements[static_cast<size_t>(i)];
}

std::string CSkillReport::GetWeaponName(int32_t i) const {
    if (i < 0 || i >= static_cast<int32_t>(m_Weapons.size())) return m_strUniversal;
    return m_Weapons[static_cast<size_t>(i)];
}

void CSkillReport::SetSkill(int32_t skillID, int32_t kind, const TSkill* skill) {
    // An empty m_strUniversal is the sign that the text tables have not been loaded yet.
    if (m_strUniversal.empty()) LoadTexts();
    // MakeText can return without writing a line, and a new skill may need fewer lines than the
    // last one. Without the clearing, text of the former skill would stay in the box.
    m_Lines.fill(ReportLine{});
    m_strPicture.clear();
    m_nSkillID = skillID;
    m_nKind = kind;
    m_pSkill = skill;
    MakeText();
}

// Writes at m_nLine and moves on. The index stops at the last slot, so surplus lines overwrite one
// another there instead of running past the array. Setting used is what makes Layout give the line
// a row.
ReportLine& CSkillReport::Next(std::string label, std::string value, const Rgba& colour) {
    ReportLine& line = m_Lines[static_cast<size_t>(std::min(m_nLine, kLines - 1))];
    line = {std::move(label), std::move(value), colour, true};
    if (m_nLine < kLines - 1) ++m_nLine;
    return line;
}

void CSkillReport::MakeText() {
    m_nLine = 0;
    if (m_nSkillID <= 0) return;
    const CSkillTemplate* t = m_Source.FindSkillTemplate(m_nSkillID);
    if (!t) return;
    const std::string name(t->m_strName);
    const bool own = m_Source.OwnTribe() == t->m_nTribe;
    // On the toolbar the box is shorter: tribe, weapon, element, required level and price are left
    // out for both toolbar kinds.
    const bool slot = m_nKind == kToolBarSkill || m_nKind == kToolBarBuff;

    Next("", platform::FormatText("%s   [ Level %d ]", name, t->m_nSkillLevel), kTipTitle);
    if (!slot) {
        Next(TipText(545), GUIItem::GetTribeName(t->m_nTribe), own ? kTipGreen : kTipRed);
        Next(" ", platform::FormatText("(%s)", GetWeaponName(t->m_nWeaponType)), own ? kTipGreen : kTipRed);
        // Properties outside 1 to 4 get no line at all, so the name for index 0 is not asked for
        // here.
        if (t->m_nProperty >= 1 && t->m_nProperty <= 4)
            Next(TipText(535), GetElementName(t->m_nProperty), kTipGreen);
        Next(TipText(508), std::to_string(t->m_nReqLevel),
             m_Source.OwnLevel() < t->m_nReqLevel ? kTipRed : kTipGreen);
    }
    if (TipExperienceKind(m_nKind) && m_pSkill)
        Next(TipText(536), platform::FormatText("%d / %d", m_pSkill->GetSkillExp(), t->m_nExpGoal), kTipExp);
    if (m_nKind == kToolBarBuff) {
        Next(TipText(893),
             platform::FormatText(" : (%d / %d Min)", m_Source.BuffMinutesLeft(m_nSkillID),
                                  t->m_nBuffDuration),
             kTipRed);
        Next("  ", " ", Rgba::kWhite);
        Next("  ", " ", Rgba::kWhite);
    }
    if (!slot) {
        int32_t price = t->m_nPrice;
        // The stand kinds show the record's user index as the price, and 0 when there is no
        // record.
        if (TipStandKind(m_nKind)) price = m_pSkill ? m_pSkill->GetUserIndex() : 0;
        Next(TipText(546), platform::FormatText("%s %s", platform::FormatNumber(price), TipText(394)),
             kTipPrice);
    }
    // The large picture when the template names one, else the icon.
    const bool large = !t->m_strIcon2.empty() && t->m_strIcon2 != "NULL";
    m_strPicture = std::string(large ? t->m_strIcon2 : t->m_strIcon);
    m_nLine = kTipFirstEffectLine;

    std::vector<std::string> parts;
    const std::pair<int32_t, float> bonuses[] = {
        {388, t->m_fAttack}, {389, t->m_fDefence}, {390, t->m_fCritical}};
    // Bonuses of zero or less are left out, and the fraction is cut off: 12.7 is shown as +12.
    for (const auto& [text, value] : bonuses)
        if (value > 0.0f)
            parts.push_back(platform::FormatText("%s +%d", TipText(text), static_cast<int32_t>(value)));
    if (t->m_nHPRecoveryMin >= 1 && t->m_nHPRecoveryMax > 0)
        parts.push_back(
            platform::FormatText("%s   +%d ~ +%d", TipText(703), t->m_nHPRecoveryMin, t->m_nHPRecoveryMax));
    // The effects share one line behind a single label, joined by commas; a long result is wrapped
    // by Layout.
    if (!parts.empty()) {
        std::string joined = parts.front();
        for (size_t i = 1; i < parts.size(); ++i) joined += ", " + parts[i];
        Next(TipText(547), joined, kTipEffect);
    }
    // The toolbar skill box goes without the description, the toolbar buff box keeps it. An empty
    // text and the word NULL both count as none.
    if (m_nKind != kToolBarSkill && !t->m_strUpgradeText.empty() && t->m_strUpgradeText != "NULL")
        Next(TipText(533), std::string(t->m_strUpgradeText), kTipDescription);
}

ReportLayout CSkillReport::Layout(int32_t x, int32_t y, ITextMeasure& measure, int32_t screenW,
                                  int32_t screenH) const {
    ReportLayout out;
    // A font that reports no height would put the rows on top of one another, hence at least 1.
    const int32_t lineHeight = std::max(1, measure.LineHeight());
    const auto width = [&](std::string_view text) { return measure.TextWidth(text); };
    // The rows first, from the box's own top: wrapped values push the rows below them down.
    int32_t extra = 0;
    int32_t bottom = 0;
    int32_t rowTop = kTipFirstRowTop;
    for (int32_t line = 1; line <= kTipLastRow; ++line, rowTop += lineHeight) {
        const ReportLine& l = m_Lines[static_cast<size_t>(line)];
        if (!l.used) continue;
        ReportLayout::Row row;
        row.line = line;
        // The toolbar skill box shows no picture, so its rows need no indent.
        const int32_t indent = (m_nKind != kToolBarSkill && line <= 9) ? kTipIndent : 0;
        row.labelX = indent + kTipLabelOffset;
        row.valueX = indent + kTipValueOffset;
        row.y = rowTop;
        // The value is tried beside its label first, in 140 pixels. If it needs two lines or more
        // there, it goes below the label over 240 - 20 = 220 pixels and is counted again. A value
        // 180 pixels wide thus ends with wrappedLines 1: too wide for the side, but a single line
        // below.
        if (CDrawTool::GetLineCount(l.value, kTipValueWidth, width) >= 2) {
            row.wrappedLines = CDrawTool::GetLineCount(l.value, kWidth - 2 * kTipMargin, width);
            row.valueX = kTipMargin;
            rowTop += row.wrappedLines * lineHeight;
            extra += row.wrappedLines * lineHeight;
        }
        bottom = rowTop + lineHeight;
        out.rows.push_back(row);
    }
    out.width = kWidth;
    // A taller font than the box was drawn for still keeps the last row inside it.
    out.height = std::max(kHeight + extra, bottom + kTipMargin);
    // The box is pulled back from the right and lower edges first, then held at 0, so a box larger
    // than the screen shows its upper left part. On a width of 1024 a pointer at 900 gives 1024 -
    // 240 = 784.
    out.left = std::max(0, std::min(x, screenW - out.width));
    out.top = std::max(0, std::min(y, screenH - out.height));
    // The rows were laid out from the box's own corner, because the corner is known only after the
    // height, and the height only after all rows.
    for (ReportLayout::Row& row : out.rows) {
        row.labelX += out.left;
        row.valueX += out.left;
        row.y += out.top;
    }
    // The width is measured with an X on either side, which starts the title a little left of true
    // centre. A measured width of 100 puts it 120 - 50 = 70 pixels into the box.
    const int32_t titleWidth = width(platform::FormatText("X%sX", m_Lines[0].value));
    out.titleX = out.left + kWidth / 2 - titleWidth / 2;
    out.picture = m_nKind != kToolBarSkill && !m_strPicture.empty();
    out.pictureX = out.left + 20;
    out.pictureY = out.top + (m_pSkill ? 45 : 38);
    return out;
}

void CSkillReport::OnDraw(int32_t x, int32_t y) {
    // Ids up to and including 1000000 draw nothing, not even the background.
    if (m_nSkillID <= 1000000) return;
    CRendererTextMeasure measure;
    const GUIState& screen = GetGUIHost().State();
    const ReportLayout box = Layout(x, y, measure, screen.width, screen.height);
    DrawSolidRect(box.left, box.top, box.width, box.height, kTipBackground[0], kTipBackground[1],
                  kTipBackground[2], kTipBackground[3], true);
    gDrawText& text = GetDrawText();
    // One line per row in mode 0; a wrapped value as a block of lines broken at its box's width (mode 3).
    const auto draw = [&](const std::string& s, int32_t left, int32_t top, int32_t right, int32_t bottom,
                          const Rgba& c, int32_t mode = 0) {
        text.DrawStringInRect(s, static_cast<float>(left), static_cast<float>(top), static_cast<float>(right),
                              static_cast<float>(bottom), c.data(), nullptr, nullptr, mode);
    };
    // The same lower bound as in Layout; the rows would drift apart from their positions if the
    // two differed.
    const int32_t lineHeight = std::max(1, measure.LineHeight());
    draw(m_Lines[0].value, box.titleX, box.top + 5, box.left + box.width, box.top + 5 + lineHeight,
         m_Lines[0].colour);
    for (const ReportLayout::Row& row : box.rows) {
        const ReportLine& l = m_Lines[static_cast<size_t>(row.line)];
        draw(l.label, row.labelX, row.y, row.valueX + kTipValueWidth, row.y + lineHeight, Rgba::kWhite);
        if (row.wrappedLines > 0) {
            // The break width must equal the one Layout counted with, or the text would need more
            // or fewer lines than the room kept for it. The block starts one line below the label:
            // three lines at height 14 fill 14 to 56 from the row's top.
            std::string wrapped = text.InsertBreakSpaces(l.value, box.width - 2 * kTipMargin);
            draw(wrapped, row.valueX, row.y + lineHeight, box.left + box.width - kTipMargin,
                 row.y + lineHeight * (row.wrappedLines + 1), l.colour, 3);
        } else {
            draw(l.value, row.valueX, row.y, box.left + box.width - kTipMargin, row.y + lineHeight, l.colour);
        }
    }
    if (box.picture) {
        m_Picture.SetTexID(m_strPicture);
        m_Picture.SetPos(box.pictureX, box.pictureY);
        m_Picture.SetSize(kTipPictureSize, kTipPictureSize);
        m_Picture.DrawAlpha();
        TipOutline(box.pictureX, box.pictureY, kTipPictureSize, kTipPictureSize, kTipPictureOutline);
    }
    // Drawn last, so the outline lies over the background and whatever reaches the edge.
    TipOutline(box.left, box.top, box.width, box.height, kTipBoxOutline);
}

const CSkillTemplate* CGameSkillReportSource::FindSkillTemplate(int32_t skillID) {
    return GetGameData().m_SkillProp.GetSkillTemplate(skillID);
}

// The avatar's template id is the value MakeText compares with a skill template's tribe.
int32_t CGameSkillReportSource::OwnTribe() {
    CAvatarEntity* me = GetGameClient().GetMyAvatarEntity();
    const TAvatar* record = me ? GetSessionHost().GetAvatarRecord(me) : nullptr;
    return record ? record->GetAvatarTemplateID() : 0;
}

// Without an own avatar the level is 0, which colours any required level above 0 red.
int32_t CGameSkillReportSource::OwnLevel() {
    CAvatarEntity* me = GetGameClient().GetMyAvatarEntity();
    const TPrivData* own = me ? GetSessionHost().GetAvatarPrivData(me) : nullptr;
    return own ? own->GetLevel() : 0;
}

int32_t CGameSkillReportSource::BuffMinutesLeft(int32_t skillID) {
    CAvatarEntity* me = GetGameClient().GetMyAvatarEntity();
    const TAvatar* record = me ? GetSessionHost().GetAvatarRecord(me) : nullptr;
    if (!record) return 0;
    for (int i = 0; i < record->GetBuffCount(); ++i) {
        // The first buff with this skill id decides; a second one of the same skill is not looked
        // at.
        const _BUFF_DATA buff = record->GetBuff(i);
        if (buff.m_nSkillID == skillID) return buff.m_nCount;
    }
    return 0;
}
