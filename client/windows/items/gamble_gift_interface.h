#pragma once

#include <cstdint>

#include "client/gui/window_record.h"
#include "client/windows/items/gamble_window.h"

/// The gift gamble (36): one event NPC's reduced lottery. The sack's item id picks the recipe, the claim
/// always asks for an item. The sack stays locked in its bag cell under box 21, which it shares with the
/// lottery. Laid out in plain pixels.
class CGambleGiftInterface : public CGambleWindow {
public:
    static constexpr WindowRecord kWindowRecord{
        .id = WINDOW_GAMBLEGIFT, .passes = gui_passes::All, .heldItemSource = kBoxID, .avatarStart = true};
    static constexpr int32_t kWidth = 253;
    static constexpr int32_t kHeight = 491;
    static constexpr int32_t kOfferGrid = 1;

    explicit CGambleGiftInterface(GUI_MainGame& main);
    ~CGambleGiftInterface() override;

    // CGameWindow.
    void Create() override;
    void OnDraw() override;

    // IHeldItemReturn: a cancelled drag lifted from the offer box goes back into it.
    void ReturnHeldItem(int32_t id, TItem* item, TSkill* skill) override;

    int32_t LButtonUp(int32_t x, int32_t y) override;
    void RequestGamble();

    bool IsOnOfferArea(int32_t x, int32_t y) const;

private:
    int32_t PlacedWidth() const override { return kWidth; }
    void RefreshView() override;
    void ReturnOfferedItems() override;
    void ClearGrids() override;
    void DropFromBag(int32_t x, int32_t y) override { OfferInventoryItem(x, y); }
    void DropOwnItem(int32_t x, int32_t y) override { OfferHeldItem(x, y); }
    void LayoutParts() override;
    bool IsOfferComplete(bool showWrongItem) override;
    void Act() override { RequestGamble(); }
    bool OfferInventoryItem(int32_t x, int32_t y);
    bool OfferHeldItem(int32_t x, int32_t y);

    std::unique_ptr<CItemBox> m_pView;
};
