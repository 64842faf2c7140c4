#pragma once

#include <cstdint>

class GUI_MainGame;
class CGameWindow;
class CItemEntity;
class CSkillEntity;

/// The rules between the item windows: which may open together, what a held item may be released on, where
/// a cancelled drag goes and which windows close as a group. It keeps no state; it reads the windows the
/// manager holds and closes them through their own close.
/// Whether the player has left the NPC a window serves: more than 500 units away on the ground, or its
/// entity (the one its template names) gone from the scene. An NPC without a template (a scroll's -1, the
/// inventory's 0) is never out of reach. The NPC service window and the repair, refine, treasure and gamble
/// windows close on it.
bool IsServedNpcOutOfReach(int16_t npcID);

class CItemWindowProc {
public:
    explicit CItemWindowProc(GUI_MainGame& main) : m_Main(main) {}
    virtual ~CItemWindowProc() = default;

    // Questions.
    bool IsPointFree(int32_t x, int32_t y);
    bool IsTradeFree();
    bool CanRequestBarter();
    bool CanOpenNpcWindow();
    bool CanOpenStore();
    bool CanDropOnInventory();
    bool CanDropHeldItem();
    /// A movement scroll or the portal may take the avatar away now; the refusals show their notices.
    bool CheckTeleport();
    bool IsTradableItem(int32_t itemID);
    bool IsRequestPending();
    bool IsShopOpen();
    /// The own stand is shown with its price box open.
    bool IsStorePriceInputOpen();
    bool IsBarterActive() { return Shown(kBarter); }
    /// An item window's edit box has the keyboard: of the built ones, the split box's count.
    bool IsEditInputActive();
    /// A count box or the own stand's name or price box has the keyboard.
    bool IsTextInputActive();
    /// Takes the keyboard from the item windows' edit boxes.
    void ReleaseInputBoxes();
    static bool IsGoodsBox(int32_t boxID);
    bool IsItemInTradeWindow(const CItemEntity& entity);
    bool IsSkillInTradeBox(const CSkillEntity& skill);
    bool CheckReady() { return true; }

    // Actions.
    /// The held item back to the box it came from; false always.
    bool CancelHeldItem();
    bool CloseForBarter();
    bool CloseNpcWindows();
    bool CloseWithInventory();
    bool ClosePrivateStores();
    bool CloseForMenu();

private:
    static constexpr int32_t kBarter = 6;

    bool Shown(int32_t id);
    /// Closes the window when it is shown.
    void CloseShown(int32_t id, bool keep);
    void CloseDuel();
    void Refuse(int32_t textID);

    GUI_MainGame& m_Main;
};
