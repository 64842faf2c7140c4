#pragma once

#include <cstdint>
#include <span>

class GUI_MainGame;
class CGameWindow;
class CItemEntity;
class CSkillEntity;
class GUIEditBox;

/// The rules between the item windows: which may open together, what a held item may be released on, where
/// a cancelled drag goes and which windows close as a group. It keeps no state; it reads the windows the
/// manager holds and closes them through their own close.
/// Whether the player has left the NPC a window serves: more than 500 units away on the ground, or its
/// entity (the one its template names) gone from the scene. An NPC without a template (a scroll's -1, the
/// inventory's 0) is never out of reach. The NPC service window and the repair, refine, treasure and gamble
/// windows close on it.
bool IsServedNpcOutOfReach(int16_t npcID);

/// The windows' text fields that take the keyboard away from the hot keys or from the chat line, each
/// named once; the questions below each count their own choice of them.
enum class TextField : uint8_t {
    DuelGold,
    BarterGold,
    BarterLune,
    WareHouseMoney,
    CharacterPoints,
    UnstackCount,
    StorePrice,
    /// Both boxes of the guild creation window: its password is typed in digits too.
    GuildCreation,
    NameChange,
    StoreName,
    GuildNotice,
    ChatLine,
};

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
    /// One of the windows' amount, count or name boxes has the keyboard: digits are typed, not hot keys.
    bool IsEditInputActive();
    /// Those boxes, the own stand's name box or the chat line has the keyboard: letters are typed too.
    bool IsTextInputActive();
    /// A text field other than the chat box's own has the keyboard: the chat line keeps out of it.
    bool IsOtherInputActive();
    /// Whether the field is shown and has the keyboard.
    bool HasKeyboard(TextField field);
    /// Takes the keyboard from the windows' edit boxes.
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
    bool AnyHasKeyboard(std::span<const TextField> fields);
    /// The text field of the window of the id has the keyboard.
    bool OwnerHasKeyboard(int32_t id);
    /// The edit box of the window of the id that gives the keyboard up; null for none.
    GUIEditBox* OwnerBox(int32_t id);
    /// Closes the window when it is shown.
    void CloseShown(int32_t id, bool keep);
    void CloseDuel();
    void Refuse(int32_t textID);
    /// While a duel runs the toolbar tells so (630) and the gate refuses.
    bool RefusesForDuel();

    GUI_MainGame& m_Main;
};
