#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/base/text_ids.h"
#include "client/gui/button.h"
#include "client/gui/gui_window.h"
#include "client/gui/static_text.h"
#include "client/gui/window_record.h"
#include "client/windows/items/npc_item_window.h"

struct CTreasureTemplate;

/// The "Door of the Treasure" (22): an NPC's exchanges of one item for materials and Dien. The view pages
/// show what the exchange asks for (a hidden material as a question mark), the offer pages what the player
/// laid over them; the items stay locked in their bag cells under box 16 until they are traded or go back.
class CTreasure : public CNpcItemWindow, public IReturnCheck, public IBagQuickMove {
public:
    static constexpr int32_t kBoxID = 16;
    static constexpr WindowRecord kWindowRecord{
        .id = WINDOW_TREASURE,
        .passes = gui_passes::All.HitTestBeforeClick(),
        .heldItemSource = kBoxID,
        .worldClick = {.holdsItems = true, .refusedText = kTextTreasureOpen},
        .avatarStart = true};
    static constexpr int32_t kWidth = 254;
    static constexpr int32_t kHeight = 507;
    static constexpr int32_t kPages = 3;
    static constexpr int32_t kCellsPerPage = 24;
    static constexpr int16_t kHiddenTag = 200;
    static constexpr int16_t kShownTag = 100;

    explicit CTreasure(GUI_MainGame& main);
    ~CTreasure() override;

    /// The exchange's material counts and hidden flags, in the order the file keeps its shorts.
    static int16_t MaterialCount(const CTreasureTemplate& t, int32_t n);
    static int16_t MaterialHidden(const CTreasureTemplate& t, int32_t n);

    // CGameWindow.
    void Create() override;
    bool Close(bool keep) override;
    void OnDraw() override;

    // IReturnCheck: every placed item finds a free place of its own in the bag, besides the locked cell
    // it still holds; true with nothing placed.
    bool CanReturnItems() override;
    // IHeldItemReturn: a cancelled drag of box 16 goes back into the offer pages.
    void ReturnHeldItem(int32_t, TItem*, TSkill*) override { OfferHeldItem(-1, -1); }
    // IBagQuickMove: a Ctrl-click in the bag offers the item.
    void TakeQuickMovedItem() override { PutHeldItemAt(-1, -1); }

    int16_t NpcID() const { return m_nNpcID; }
    int32_t LButtonUp(int32_t x, int32_t y) override;
    bool PutHeldItemAt(int32_t x, int32_t y);
    bool OfferHeldItem(int32_t x, int32_t y);
    /// CanReturnItems, with text 319 when the bag lacks the room.
    bool CheckRoom();
    void RequestExchange();

    CItemBox& Offer(int32_t page) { return m_Pages.Placed(page); }
    CItemBox& View(int32_t page) { return m_Pages.View(page); }
    CItemBox& ResultBox() { return *m_pResult; }
    int32_t GetPage() const { return m_Pages.Page(); }
    int32_t ViewPageCount() const { return m_Pages.ViewPages(); }
    std::string PageText() const { return m_Pages.Text(); }
    std::string CostText() const { return m_strCost; }
    std::string ResultName() const { return m_strResultName; }
    std::string PictureName() const { return m_strPicture; }
    /// What the result name and page labels draw.
    std::string DrawnResultName() { return m_ResultLabel.GetText(); }
    std::string DrawnPageText() { return m_Pages.Label().GetText(); }
    CLogInButton& TradeButton() { return m_Trade; }
    CLogInButton& NextRecipeButton() { return m_Pages.NextRecipe(); }
    CLogInButton& NextPageButton() { return m_Pages.NextPage(); }
    bool IsOnOfferArea(int32_t x, int32_t y) const;
    bool IsOnPictureArea(int32_t x, int32_t y) const;
    /// The view cells drawn with the hidden mark in the last draw.
    const std::vector<int32_t>& HiddenMarks() const { return m_HiddenMarks; }

private:
    const CTreasureTemplate* CurrentRecord() const;
    int32_t PlacedWidth() const override;
    void RefreshView() override;
    bool SetViewList(int32_t id, int32_t count, int16_t hidden);
    void SetResultName(const std::string& name);
    bool IsOfferComplete(bool show) override;
    void Act() override { RequestExchange(); }
    bool HasRoomBack() override { return CheckRoom(); }
    void CloseOutOfReach() override;
    void DropFromBag(int32_t x, int32_t y) override { PutHeldItemAt(x, y); }
    void DropOwnItem(int32_t x, int32_t y) override { OfferHeldItem(x, y); }
    void ReturnOfferedItems() override;
    void ClearGrids() override;
    void MoveRecipe(int32_t step);
    void LayoutParts() override;

    std::unique_ptr<CItemBox> m_pResult;
    CRecipePages m_Pages;
    CGUIWindow m_Picture;
    CGUIWindow m_HiddenMark;
    CStaticText m_Title;
    CStaticText m_ResultLabel;
    CStaticText m_CostLabel;
    std::string m_strCost;
    std::string m_strResultName;
    std::string m_strPicture;
    CLogInButton m_Trade;
    std::vector<int32_t> m_HiddenMarks;
};
