#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "client/base/rgba.h"
#include "client/session/community_windows.h"
#include "client/windows/community/quest_object.h"
#include "client/windows/community/quest_text.h"

class GUI_MainGame;

/// The player's quest state as the server reports it: the quest objects of the last quest data message,
/// merged with each kill-count update, and every listed quest's text already cut into coloured lines. It
/// hands the kill quest to the quest window's first tab and the tracker, the score to the fourth tab.
class CQuestEngine : public IQuestEngine {
public:
    /// The completion line's colour, packed r, g, b, a from the low byte up.
    static constexpr Rgba kCompletedColour{165, 224, 175, 255};

    explicit CQuestEngine(GUI_MainGame& main) : m_Main(main) {}
    CQuestEngine(const CQuestEngine&) = delete;
    CQuestEngine& operator=(const CQuestEngine&) = delete;

    void ClearObjects() override { m_Objects.clear(); }
    void Load(int32_t kind, std::vector<stQuestData> quests, std::vector<uint8_t> blob) override;
    std::shared_ptr<CQuestObject> CreateQuestObject(int32_t kind, const std::vector<uint8_t>& bytes) override;
    void Update(std::shared_ptr<CQuestObject> object) override;

    /// Where monster, item and map names come from; null goes back to the game data.
    void SetNames(IQuestNames* names) { m_pNames = names ? names : &GameDataQuestNames(); }
    const std::vector<std::shared_ptr<CQuestObject>>& Objects() const { return m_Objects; }
    const std::map<std::string, QuestTextEntry>& TextEntries() const { return m_TextEntries; }

private:
    void StoreText(const stQuestData& quest, const std::shared_ptr<CQuestObject>& object);
    void ReportCompletion(const CQuestObject& old, const CQuestObject& object);
    void ShowKillCounts(const DQuest_KillMonsters& object);
    void ShowScore(const SCQuest_KilledMonsters& object);

    GUI_MainGame& m_Main;
    IQuestNames* m_pNames = &GameDataQuestNames();
    std::vector<std::shared_ptr<CQuestObject>> m_Objects;
    std::map<std::string, QuestTextEntry> m_TextEntries;
};
