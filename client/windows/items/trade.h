#pragma once

#include <cstdint>
#include <string>

#include "client/base/request_wait.h"
#include "client/windows/items/item_box.h"
#include "netlib/gs_result.h"

class GUI_MainGame;
class CItemTemplate;
class TPrivData;
class TSkill;

/// Buying and selling at an NPC store: each purchase is checked before its request leaves (a request in
/// flight, the template, Lune, Dien, a free place), and the server's four answers are applied (new entity,
/// new gold, the message line). One buy and one sell may be in flight at the same time; the server's gold
/// is always the one kept.
class CTrade {
public:
    explicit CTrade(GUI_MainGame& main);
    virtual ~CTrade();
    CTrade(const CTrade&) = delete;
    CTrade& operator=(const CTrade&) = delete;

    void SetActiveNpcID(int16_t npc) { m_ActiveNpcID = npc; }
    int16_t GetActiveNpcID() const { return m_ActiveNpcID; }
    void ClearRequestFlag() {
        m_BuyWait.End();
        m_SellWait.End();
    }
    void ClearBuyRequest() { m_BuyWait.End(); }
    bool IsBuyRequest() const { return m_BuyWait.IsWaiting(); }
    bool IsSellRequest() const { return m_SellWait.IsWaiting(); }

    /// The own avatar's gold; 0 without one.
    uint64_t GetGold();
    int32_t GetLune();
    /// The price widened with its sign and compared unsigned: a negative price is never affordable.
    bool HasGold(int32_t price);
    bool HasLune(int32_t price);

    /// The purchase goes to the free place under the mouse, else the first one on a usable bag page.
    bool BuyItem(int32_t itemID);
    bool BuyItemAt(int32_t itemID, int32_t x, int32_t y);
    bool BuySkill(int32_t skillID);
    bool BuySkillAt(int32_t skillID, int32_t x, int32_t y);
    /// Sells the item held on the cursor, whose template this is.
    bool SellItem(const CItemTemplate& itemTemplate);
    bool SellSkill(int32_t skillIndex);

    GS_RESULT OnBuyItem(int32_t itemID, int16_t tempUUID, int16_t itemIndex, uint64_t gold);
    GS_RESULT OnBuySkill(const TSkill& skill, uint64_t gold);
    GS_RESULT OnSellItem(int16_t tempUUID, uint64_t gold);
    GS_RESULT OnSellSkill(int16_t tempUUID, uint64_t gold);

    /// The amount shown for selling an item: 15 % of its Dien price, or its Lune price when it has one.
    static int32_t SaleAmount(const CItemTemplate& itemTemplate);

private:
    TPrivData* OwnPrivData();
    void SetOwnGold(uint64_t gold);
    void InfoLine(int32_t textID, const Rgba& rgba, const std::string& arg1 = {},
                  const std::string& arg2 = {});
    /// The bag or the skill book has no room: the full-inventory result told as a red line.
    void NoRoom();
    void Profile(const std::string& line);

    // A purchase or a sale whose answer is lost holds up the next one no longer than a lost reply would.
    CRequestWait m_BuyWait;
    CRequestWait m_SellWait;
    int16_t m_ActiveNpcID = -1;
    GUI_MainGame& m_Main;
};
