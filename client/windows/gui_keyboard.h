#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "client/gui/gui_window_id.h"

class CKeyState;
class GUI_MainGame;

/// A digit hot key: the window it opens or closes, and whether an open barter window drops it.
struct DigitHotKey {
    int32_t key;
    int32_t windowID;
    bool barterDrops;
};

/// '1' to '9' then '0', the order the raised flags are served in.
inline constexpr std::array<DigitHotKey, 10> kDigitHotKeys{{
    {'1', WINDOW_AVATARINFO, true},
    {'2', WINDOW_SKILLINVENTORY, false},
    {'3', WINDOW_INVENTORY, true},
    {'4', WINDOW_PARTY, true},
    {'5', WINDOW_QUEST, false},
    {'6', WINDOW_MAPINFO, true},
    {'7', WINDOW_CHATBOX, true},
    {'8', WINDOW_OPTION, true},
    {'9', WINDOW_GUILD, true},
    {'0', WINDOW_EXIT, true},
}};

/// The weapon keys: the weapon kind each asks for. F only for avatar template 3.
struct WeaponHotKey {
    int32_t key;
    int32_t kind;
};
inline constexpr std::array<WeaponHotKey, 4> kWeaponHotKeys{{{'A', 11}, {'S', 12}, {'D', 13}, {'F', 14}}};

/// Stands for the repair mode in the close-all order.
inline constexpr int32_t kCloseRepairMode = -1;

/// The order the menu key closes windows in before the exit window opens, each only when open and
/// through its own close.
inline constexpr std::array<int32_t, 24> kCloseAllOrder{
    WINDOW_OPTION,         WINDOW_ITEMUPGRADE, WINDOW_AVATARINFO,  WINDOW_SKILLINVENTORY, WINDOW_BARTER,
    WINDOW_AVATARRELATION, WINDOW_QUESTDLGBOX, WINDOW_INVENTORY,   WINDOW_STORE,          WINDOW_NPCINTERFACE,
    kCloseRepairMode,      WINDOW_ITEMUPGRADE, WINDOW_TREASURE,    WINDOW_GAMBLE,         WINDOW_GAMBLEGIFT,
    WINDOW_QUIZ,           WINDOW_HELPMSG,     WINDOW_PKINTERFACE, WINDOW_GUILD,          WINDOW_GUILDCREATE,
    WINDOW_FRIENDLIST,     WINDOW_DPSMETER,    WINDOW_QUEST,       WINDOW_NAMECHANGE};

/// The hot keys of the game scene: reads the key-state tables once a frame and turns keys into windows
/// opened or closed and actions.
class GUI_Keyboard {
public:
    explicit GUI_Keyboard(GUI_MainGame& main) : m_Main(main) {}
    virtual ~GUI_Keyboard() = default;

    void SetKeyState(CKeyState* keys) { m_pKeys = keys; }
    CKeyState* KeyState() { return m_pKeys; }

    void Process();
    void Init();
    void Reset();
    int32_t ChangeWeapon(int32_t kind);
    bool CheckWeaponKind(int32_t kind);
    void ClearWeaponChange() { m_nPendingWeapon = -1; }
    bool IsAttackState();
    /// Closes an open window through its own close routine; false when it is not open or has no close.
    bool CloseWindow(int32_t id);
    void CloseAllWindows();
    void RequestWeaponList() { m_bWeaponListRequest = 1; }
    void RequestSkillList() { m_bSkillListRequest = 1; }
    /// The toolbar's buttons raise the flags their keys raise; index in the order of kDigitHotKeys.
    void RaiseDigit(int32_t index) { m_bDigit[static_cast<std::size_t>(index)] = 1; }
    void RequestRun() { m_bRunRequest = 1; }
    void RequestStore() { m_bStoreRequest = 1; }
    void RequestHPPotion() { m_bHPRequest = 1; }
    void RequestMPPotion() { m_bMPRequest = 1; }

    bool DigitFlag(int32_t index) const { return m_bDigit[static_cast<std::size_t>(index)] != 0; }
    bool IsRunMode() const { return m_bRunMode != 0; }
    bool IsVendingPosture() const { return m_bVending != 0; }
    int32_t PendingWeapon() const { return m_nPendingWeapon; }

    /// The camera distance keys' limits and step.
    static constexpr float kMinDistance = 680.0f;
    static constexpr float kMaxDistance = 1400.0f;
    static constexpr float kDistanceStep = 40.0f;

private:
    bool Message(int32_t key);
    void ChatModeKeys();
    void DigitKeys();
    void LetterKeys();
    void SlashKey();
    void Escape();
    bool ServeDigit();
    void ServeDigitKey(int32_t index);
    void Toggle(int32_t id);
    void ServeRequests();
    void ServeRun();
    void ServeStore();
    void Vending();

    GUI_MainGame& m_Main;
    CKeyState* m_pKeys = nullptr;
    std::array<uint8_t, 10> m_bDigit{};
    uint8_t m_bRunRequest = 0;
    uint8_t m_bStoreRequest = 0;
    uint8_t m_bHPRequest = 0;
    uint8_t m_bMPRequest = 0;
    uint8_t m_bWeaponListRequest = 0;
    uint8_t m_bSkillListRequest = 0;
    uint8_t m_bStoreButtonRequest = 0;
    uint8_t m_bRunMode = 1;
    uint8_t m_bVending = 0;
    int32_t m_nPendingWeapon = -1;
};
