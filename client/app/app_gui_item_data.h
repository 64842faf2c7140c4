#pragma once

#include "client/base/rgba.h"
#include "client/gui/gui_item.h"

class GUI_MainGame;

/// What the held item reads of the game: item and skill templates of the game data, the own items and
/// skills of the game client, the room the carry box and the skill book report through their families,
/// and the requests it sends.
class CAppGUIItemData : public IGUIItemData {
public:
    explicit CAppGUIItemData(GUI_MainGame& main) : m_Main(main) {}

    bool HasItemTemplate(int32_t id) override;
    std::string ItemName(int32_t id) override;
    std::string ItemIcon(int32_t id) override;
    int32_t ItemDefaultCount(int32_t id) override;
    std::string SkillIcon(int32_t id) override;
    bool IsTextureRegistered(const std::string& name) override;
    void GetItemSize(int32_t id, int32_t& columns, int32_t& rows) override;
    TItem* ActiveWeapon() override;
    bool IsStorePriceInputOpen() override;
    void PlaySound(const std::string& name) override;
    void AddChatLine(const std::string& text, const Rgba& rgba) override;
    int32_t FindEmptySkillCell(int32_t skillID) override;
    int32_t FindCarryBoxSpace(int32_t itemID) override;
    int32_t CanStackItem(int32_t itemID) override;
    void SendPickupItem(int32_t uid) override;
    void SendPickupSkill(int32_t uid) override;
    void ShowError(int32_t stringID) override;
    void TraceLine(const std::string& line) override;
    void AddInfoLine(int16_t type, const std::string& text, const Rgba& rgba) override;
    int32_t MyAvatarTemplate() override;
    int32_t SkillTempUUIDAt(int32_t slot) override;
    void SendReLocateSkill(int32_t tempUUID, int32_t slot) override;
    void SwapSkillSlots(int32_t a, int32_t b) override;

private:
    GUI_MainGame& m_Main;
};
