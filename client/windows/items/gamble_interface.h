#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "client/gui/button.h"
#include "client/gui/static_text.h"
#include "client/gui/window_record.h"
#include "client/windows/items/gamble_window.h"

/// The lottery (30): the player hands over a sack and the materials an NPC's recipe asks for, picks a kind
/// of prize and claims it. The items stay locked in their bag cells under box 21 until they are consumed or
/// go back. Laid out in plain pixels.
class CGambleInterface : public CGambleWindow, public IBagQuickMove {
public:
    static constexpr WindowRecord kWindowRecord{
        .id = WINDOW_GAMBLE, .passes = gui_passes::All, .heldItemSource = kBoxID, .avatarStart = true};
    static constexpr int32_t kWidth = 254;
    static constexpr int32_t kHeight = 492;
    static constexpr int32_t kPages = 2;
    static constexpr int32_t kChoices = 4;
    static constexpr int32_t kOfferGrid = 1;
    static constexpr int32_t kMaterialGrid = 2;

    explicit CGambleInterface(GUI_MainGame& main);
    ~CGambleInterface() override;

    // CGameWindow.
    void Create() override;
    void OnDraw() override;

    // IHeldItemReturn: a cancelled drag goes back into the grid it was lifted from.
    void ReturnHeldItem(int32_t id, TItem* item, TSkill* skill) override;
    // IBagQuickMove: a Ctrl-click in the bag puts the item among the materials.
    void TakeQuickMovedItem() override { PutInventoryItem(-1, -1); }

    int32_t LButtonUp(int32_t x, int32_t y) override;
    bool PutInventoryItem(int32_t x, int32_t y);
    void RequestGamble();

    CItemBox& RequiredView() { return *m_pRequired; }
    CItemBox& Material(int32_t page) { return m_Pages.Placed(page); }
    CItemBox& View(int32_t page) { return m_Pages.View(page); }
    int32_t GetPage() const { return m_Pages.Page(); }
    int32_t ViewPageCount() const { return m_Pages.ViewPages(); }
    int32_t ChosenChoice() const { return m_nChosen; }
    /// The prize kinds of the shown choice buttons, in their order.
    std::vector<int16_t> ShownChoices() const;
    CLogInButton& ChoiceButton(int32_t n) { return m_Choices[static_cast<size_t>(n)]; }
    std::string ChoiceLabel(int32_t n) const { return m_ChoiceLabels[static_cast<size_t>(n)]; }
    std::string PageText() const { return m_Pages.Text(); }
    std::string CostText() const { return m_strCost; }
    bool HasCost() const { return m_bCost != 0; }
    std::array<uint8_t, 3> SpeechColor() const { return m_SpeechColor; }
    CLogInButton& NextRecipeButton() { return m_Pages.NextRecipe(); }
    CLogInButton& PrevRecipeButton() { return m_Pages.PrevRecipe(); }
    CLogInButton& NextPageButton() { return m_Pages.NextPage(); }
    bool IsOnOfferArea(int32_t x, int32_t y) const;
    bool IsOnMaterialArea(int32_t x, int32_t y) const;

private:
    void CollectMaterials(std::vector<int16_t>& materials) override;
    int32_t PlacedWidth() const override { return kWidth; }
    void RefreshView() override;
    void ReturnOfferedItems() override;
    void ClearGrids() override;
    void ForgetOnClose() override;
    void DropFromBag(int32_t x, int32_t y) override;
    void DropOwnItem(int32_t x, int32_t y) override;
    void LayoutParts() override;
    void BuildChoices(const CGambleTemplate& record);
    bool IsOfferComplete(bool showWrongItem) override;
    void Act() override { RequestGamble(); }
    bool OfferInventoryItem(int32_t x, int32_t y);
    bool PutOwnItem(CItemBox& grid, int32_t cell);
    void ResetWindow() override;
    void MoveRecipe(int32_t step);
    void HandOutPrize(int16_t kind, const Reply& reply);

    int32_t m_nChosen = -1;
    uint8_t m_bCost = 0;
    std::unique_ptr<CItemBox> m_pRequired;
    CRecipePages m_Pages;
    CGUIWindow m_CostBar;
    CStaticText m_CostLabel;
    std::string m_strCost;
    std::array<CLogInButton, kChoices> m_Choices;
    std::array<int16_t, kChoices> m_ChoiceKinds{};
    std::array<std::string, kChoices> m_ChoiceLabels;
    int32_t m_nShownChoices = 0;
};
