#pragma once

#include "client/windows/items/item_box.h"

class GUI_MainGame;

/// The grids' view of the running game: templates of the game data, the own entities of the game client,
/// the manager's error window, the profile log and the own tribe.
class CGameItemBoxWorld : public IItemBoxWorld {
public:
    explicit CGameItemBoxWorld(GUI_MainGame& main) : m_Main(main) {}

    const CItemTemplate* FindItemTemplate(int32_t itemID) override;
    const CSkillTemplate* FindSkillTemplate(int32_t skillID) override;
    CItemEntity* FindItemEntity(int16_t tempUUID) override;
    CSkillEntity* FindSkillEntity(int16_t tempUUID) override;
    void ShowMessage(const std::string& text) override;
    void ProfileLine(const std::string& line) override;
    void ProfileTimeLine(const std::string& line) override;
    int32_t OwnTribe() override;

private:
    GUI_MainGame& m_Main;
};
