#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "client/base/record_holder.h"
#include "client/gui/game_window.h"
#include "client/gui/gui_window.h"
#include "client/windows/items/item_box.h"

class CSkillTemplate;
class TSkill;

/// What the skill tooltip reads of the game: the templates, the own avatar's tribe and level, and the time
/// left of its buffs.
class ISkillReportSource {
public:
    virtual ~ISkillReportSource() = default;
    virtual const CSkillTemplate* FindSkillTemplate(int32_t skillID) = 0;
    /// The own avatar template id; 0 without an own avatar.
    virtual int32_t OwnTribe() = 0;
    virtual int32_t OwnLevel() = 0;
    /// The minutes left of the first own buff the skill gave; 0 when none.
    virtual int32_t BuffMinutesLeft(int32_t skillID) = 0;
};

/// How wide a text draws and how high a line is; the GL one asks the text renderer, tests count letters.
class ITextMeasure {
public:
    virtual ~ITextMeasure() = default;
    virtual int32_t TextWidth(std::string_view text) = 0;
    virtual int32_t LineHeight() = 0;
};

/// The text renderer's measure of the normal font, as the tooltips draw it.
class CRendererTextMeasure : public ITextMeasure {
public:
    int32_t TextWidth(std::string_view text) override;
    int32_t LineHeight() override;
};

/// One line of the tooltip: a white label and a value in its own colour.
struct ReportLine {
    std::string label;
    std::string value;
    Rgba colour = Rgba::kWhite;
    bool used = false;
};

/// Where the tooltip's parts go for a pointer position.
struct ReportLayout {
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t titleX = 0;
    struct Row {
        int32_t line = 0;
        int32_t labelX = 0;
        int32_t valueX = 0;
        int32_t y = 0;
        /// The value needs more than one line: it is drawn over the box's width below its label.
        int32_t wrappedLines = 0;
    };
    std::vector<Row> rows;
    int32_t pictureX = 0;
    int32_t pictureY = 0;
    bool picture = false;
};

/// The hover box that describes one skill: title, tribe and weapon, element, required level, experience,
/// buff time, price, effects and description, with the skill's picture.
class CSkillReport : public ITooltipReport {
public:
    static constexpr int32_t kLines = 30;
    static constexpr int32_t kWidth = 240;
    static constexpr int32_t kHeight = 200;
    /// The kinds of place a skill is shown from that change the box.
    static constexpr int32_t kToolBarSkill = 12;
    static constexpr int32_t kToolBarBuff = 14;

    explicit CSkillReport(ISkillReportSource& source);
    ~CSkillReport() override;

    // ITooltipReport: the count of a skill target is the tooltip kind.
    void SetTarget(int32_t id, int32_t kind, TItem*, TSkill* skill) override { SetSkill(id, kind, skill); }
    void Draw(int32_t x, int32_t y) override { OnDraw(x, y); }
    void Reset() override { LoadTexts(); }

    void SetSkill(int32_t skillID, int32_t kind, const TSkill* skill);
    void MakeText();
    void OnDraw(int32_t x, int32_t y);
    void LoadTexts();
    std::string GetElementName(int32_t i) const;
    std::string GetWeaponName(int32_t i) const;

    /// The box for the pointer on a screen of that size, as OnDraw places it.
    ReportLayout Layout(int32_t x, int32_t y, ITextMeasure& measure, int32_t screenW, int32_t screenH) const;
    const std::array<ReportLine, kLines>& Lines() const { return m_Lines; }
    int32_t GetSkillID() const { return m_nSkillID; }
    /// The record the tooltip describes; null for an id alone.
    const TSkill* Skill() const { return m_pSkill; }
    const std::string& PictureName() const { return m_strPicture; }

private:
    ReportLine& Next(std::string label, std::string value, const Rgba& colour);

    ISkillReportSource& m_Source;
    int32_t m_nSkillID = -1;
    int32_t m_nKind = 0;
    CConstSkillRef m_pSkill;
    int32_t m_nLine = 0;
    std::array<ReportLine, kLines> m_Lines{};
    std::string m_strPicture;
    CGUIWindow m_Picture;
    std::array<std::string, 5> m_Elements{};
    std::array<std::string, 17> m_Weapons{};
    std::string m_strUniversal;
};

/// The tooltip's view of the running game: the game data's templates, the own avatar of the game client.
class CGameSkillReportSource : public ISkillReportSource {
public:
    const CSkillTemplate* FindSkillTemplate(int32_t skillID) override;
    int32_t OwnTribe() override;
    int32_t OwnLevel() override;
    int32_t BuffMinutesLeft(int32_t skillID) override;
};
