#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/engine/draw_memory_text.h"
#include "client/windows/items/npc_item_window.h"
#include "netlib/item_records.h"

struct CGambleTemplate;

/// The prize kind a claim asks for.
enum GambleChoice : int16_t { GAMBLE_ITEM = 1, GAMBLE_DIEN = 2, GAMBLE_EXP = 3, GAMBLE_COUPON = 4 };

/// The named fields of a gamble record, read where the file keeps them.
struct GambleRecordView {
    static int32_t OfferItemID(const CGambleTemplate& t);
    static int32_t Cost(const CGambleTemplate& t);
    static int32_t MaterialID(const CGambleTemplate& t, int32_t n);
    static int16_t MaterialCnt(const CGambleTemplate& t, int32_t n);
    static int32_t ItemPrize(const CGambleTemplate& t);
    static int32_t DienPrize(const CGambleTemplate& t);
    static int32_t ExpPrize(const CGambleTemplate& t);
    static int32_t CouponItemID(const CGambleTemplate& t);
    /// The NPC's recipe at a list index; 0 without a list or outside it.
    static int16_t GetListEntry(int16_t npcID, int32_t index);
};

/// What the lottery and the gift gamble share: an NPC with a portrait and a speech box takes a sack in
/// the offer box (locked in its bag cell under box 21), checks it against a gamble recipe and the recipe's
/// Dien cost, and claims a prize from the server, which the window hands out.
class CGambleWindow : public CNpcItemWindow {
public:
    static constexpr int32_t kBoxID = 21;

    ~CGambleWindow() override;

    /// Refused while the cursor holds something; the sack and materials go back.
    bool Close(bool keep) override;

    CItemBox& OfferBox() { return *m_pOffer; }
    std::string SpeechText() const { return m_strSpeech; }
    CLogInButton& ClaimButton() { return m_Claim; }
    CLogInButton& CloseButton() { return m_Close; }
    const CGUIWindow& Portrait() const { return m_Portrait; }

protected:
    /// What the server answers to a claim.
    struct Reply {
        uint64_t oldExp = 0;
        uint64_t oldGold = 0;
        std::vector<TItem> prizes;
        uint64_t exp = 0;
        TItem coupon;
        uint64_t gold = 0;
    };

    CGambleWindow(GUI_MainGame& main, int32_t windowID);

    /// The NPC's recipe at the recipe index; none without a list, for a negative entry or a missing record.
    const CGambleTemplate* CurrentRecord() const;
    /// The materials sent with the claim, after the sack.
    virtual void CollectMaterials(std::vector<int16_t>&) {}

    /// The parts both windows have: frames of the given textures and size, portrait, title and name
    /// colours, the close, claim and retry buttons.
    void CreateParts(const char* backTexture, const char* frameTexture, int32_t width, int32_t height);
    /// Places the shared parts at (x, y); the close button and the drag area end at closeX.
    void PlaceParts(int32_t width, int32_t height, int32_t closeX);
    /// Title, NPC name, portrait and speech box.
    void DrawNpcLines();
    void SetSpeech(const std::string& text, std::array<uint8_t, 3> color);
    void ShowNpc(const CNpcTemplate& npc) override;
    void ForgetOnClose() override;

    /// The sack is exactly the recipe's; a wrong one is named when asked.
    bool SackMatches(const CGambleTemplate& record, bool showWrongItem);
    /// The own gold covers the recipe's cost; a shortfall is named always.
    bool CoversCost(const CGambleTemplate& record);
    /// Sends the claim of the sack with the materials for a prize kind. False when its checks fail before
    /// sending (nothing visible), or when the server refuses or does not answer: then nothing is applied and
    /// the window closes, its items going back. True with the sent items gone from the bag.
    bool SendClaim(int16_t kind, Reply& reply);
    /// Each prize item with a template into the bag, announced with its text; one without an inventory
    /// index or room is reported as dropped on the ground.
    void HandOutItems(const std::vector<TItem>& prizes, const std::function<std::string(std::string)>& text);
    /// A prize text: a chat line, the speech box's thanks and the same line in the error window.
    void Announce(const std::string& text);
    /// A copy of a prize item goes to the client and into the bag at its first free place.
    void AddPrizeItem(const TItem& prize);

    std::unique_ptr<CItemBox> m_pOffer;
    CGUIWindow m_Portrait;
    CStaticText m_Title;
    CStaticText m_Name;
    /// The NPC's line, wrapped in its box.
    CDrawMemoryText m_Speech;
    std::string m_strSpeech;
    std::array<uint8_t, 3> m_SpeechColor{255, 255, 255};
    CLogInButton m_Claim;
};
