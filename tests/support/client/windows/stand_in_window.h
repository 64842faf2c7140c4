#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "client/base/rgba.h"
#include "client/gui/game_window.h"
#include "client/gui/window_record.h"
#include "client/windows/hot_key_actions.h"
#include "client/windows/window_registration.h"
#include "client/windows/window_roles.h"
#include "tests/support/client/session/stand_in_log.h"

class GUI_MenuProc;
class GUIItem;
class CMessage;

// Recording stand-ins of the windows layer for tests: each writes its calls into a log and answers from
// plain fields the test sets. They hold no rules of what they stand for.

/// A window of any id: it keeps the window contract, the roles a record names and the text field the
/// keyboard pass asks of every window that has one, shows as a plain rectangle and records every call, so
/// the window manager's routing is tested over windows whose rectangles and answers the test sets.
class CStandInWindow : public CGameWindow,
                       public IPendingRequests,
                       public IHiddenItems,
                       public IReturnCheck,
                       public IEnterConsumer,
                       public IHeldItemReturn,
                       public IBagQuickMove,
                       public ITextFieldOwner {
public:
    CStandInWindow(int32_t id, GUI_MenuProc& menu, GUIItem& item, StandInLog& log, int32_t source = -1);

    void Create() override;
    void UpdateLayout(bool reset) override;
    bool IsShow() override { return m_bShow; }
    void Open() override;
    bool Close(bool keep) override;
    void OnDraw() override;
    bool HitTest(int32_t x, int32_t y) override;
    bool OnMouseMove(int32_t x, int32_t y) override;
    bool OnLButtonDown(int32_t x, int32_t y) override;
    void OnLButtonUp(int32_t x, int32_t y) override;
    void OnRButtonUp(int32_t x, int32_t y) override;
    bool TakeOneShotClick() override;

    void ClearPendingRequests() override;
    int32_t HiddenItemCount() override { return m_nHidden; }
    void ResetHiddenItemCount() override;
    bool CanReturnItems() override;
    bool WaitsForLine() override { return m_bWaitsForLine; }
    bool TakeLine(const std::string& line) override;
    void ReturnHeldItem(int32_t id, TItem* item, TSkill* skill) override;
    void TakeQuickMovedItem() override;
    bool HasKeyboard() override { return m_bHasKeyboard; }
    /// No edit box to make give its keyboard up.
    GUIEditBox* KeyboardBox() override { return nullptr; }

    void SetRect(int32_t x, int32_t y, int32_t w, int32_t h) { m_Rect = {x, y, w, h}; }
    int32_t ID() const { return m_nID; }

    int32_t m_nID;
    /// The source box id of the items it lends the hand; -1 for none.
    int32_t m_nSource;
    std::array<int32_t, 4> m_Rect{0, 0, 0, 0};
    Rgba m_Colour{128, 128, 128, 255};
    bool m_bShow = false;
    bool m_bRefuseClose = false;
    /// The press handler takes a press on its area unless this is off.
    bool m_bTakesPress = true;
    bool m_bHoverOutside = false;
    bool m_bCanReturn = true;
    bool m_bWaitsForLine = false;
    bool m_bLineEndsRouting = true;
    bool m_bOneShot = false;
    bool m_bHasKeyboard = false;
    int32_t m_nHidden = 0;
    /// Run inside the handlers, so a test can open or close windows from there.
    std::function<void()> m_OnClick;
    std::function<void()> m_OnDraw;
    std::function<void()> m_OnPress;

private:
    void Record(const std::string& op, int32_t x, int32_t y);
    void Record(const std::string& op);

    GUI_MenuProc& m_Menu;
    GUIItem& m_Item;
    StandInLog& m_Log;
};

/// The error box of the session layer, as a recording stand-in.
class CStandInErrorBox : public IErrorBox {
public:
    explicit CStandInErrorBox(StandInLog& log) : m_Log(log) {}
    bool IsShow() override { return m_bShow; }
    bool HitTest(int32_t x, int32_t y) override;
    bool OnLButtonUp(int32_t x, int32_t y) override;
    void OnDraw() override;
    bool Close() override;
    bool IsCriticalMsg() override { return m_bShow && m_bCritical; }
    void Show(int32_t stringID, int32_t boxType) override;
    void ShowText(const std::string& text, int32_t boxType) override;
    void ShowTextEx(int32_t line, const std::string& text, const Rgba& rgba, int32_t boxType) override;

    bool m_bShow = false;
    bool m_bCritical = false;
    bool m_bTakesClick = true;
    std::array<int32_t, 4> m_Rect{0, 0, 0, 0};
    /// The string ids shown (-1 for a text).
    std::vector<int32_t> m_Shown;
    std::vector<std::string> m_Texts;

private:
    StandInLog& m_Log;
};

/// The main tool bar, as a recording stand-in.
class CStandInToolBar : public IToolBar {
public:
    explicit CStandInToolBar(StandInLog& log) : m_Log(log) {}
    void Create() override { m_Log.push_back("toolbar create"); }
    void OnDraw() override { m_Log.push_back("toolbar draw"); }
    bool HitTest(int32_t x, int32_t y) override;
    void OnLButtonUp(int32_t x, int32_t y) override;
    void OnRButtonUp(int32_t x, int32_t y) override;
    void ShowNoticeText(int32_t stringID, float seconds) override;
    void SetRunButton(const std::string& texture) override { m_Log.push_back("run button " + texture); }
    void SetOptionButtonPressed(bool pressed) override {
        m_Log.push_back(pressed ? "options button pressed" : "options button normal");
    }
    void SetMenuButtonPressed(bool pressed) override {
        m_Log.push_back(pressed ? "menu button pressed" : "menu button normal");
    }
    bool IsClockShown() override { return m_bClockShown; }
    void SetClockShown(bool shown) override {
        m_bClockShown = shown;
        m_Log.push_back(shown ? "clock shown" : "clock hidden");
    }

    std::array<int32_t, 4> m_Rect{0, 0, 0, 0};
    bool m_bClockShown = true;

private:
    StandInLog& m_Log;
};

/// The services of the layers above the toolkit (item-window coordinator, avatar, chat box, quick slots),
/// as recording stand-ins.
class CStandInServices : public IHotKeyActions, public IChatActions, public IPendingRequests {
public:
    explicit CStandInServices(StandInLog& log) : m_Log(log) {}

    // IHotKeyActions
    bool IsTextInputActive() override { return m_bTextInput; }
    bool IsEditInputActive() override { return m_bEditInput; }
    bool IsCtrlDown() override { return m_bCtrl; }
    bool IsBarterActive() override { return m_bBarterActive; }
    bool CancelHeldItem() override;
    bool ClosePrivateStores() override;
    bool CloseForMenu() override;
    bool UseHPPotion() override;
    bool UseMPPotion() override;
    bool ProcessQuickSlotKey() override { return m_bQuickSlotTakes; }
    bool ProcessSkillPopListKey() override { return m_bPopListTakes; }
    int32_t AvatarLevel() override { return m_nLevel; }
    int32_t AvatarSP() override { return m_nSP; }
    int32_t AvatarTemplate() override { return m_nTemplate; }
    int32_t ConceptState() override { return m_nConcept; }
    int32_t ActionState() override { return m_nAction; }
    bool ChangeConcept(int32_t state) override;
    void SetMoveState(int32_t state) override;
    int32_t ActiveWeaponKind() override { return m_nWeaponKind; }
    std::string ActiveWeaponName() override { return m_strWeaponName; }
    bool IsInParty() override { return m_bInParty; }
    bool HasGuild() override { return m_bHasGuild; }
    int32_t PkState() override { return m_nPkState; }
    int32_t WorldID() override { return m_nWorldID; }
    float AvatarX() override { return m_fX; }
    float AvatarZ() override { return m_fZ; }
    int32_t AppState() override { return m_nAppState; }
    bool IsMapLoaded() override { return m_bMapLoaded; }
    void PickupWorldItems() override { Record("pickup"); }
    void AddKiPoint(int32_t which) override;
    void ApplyKi() override { Record("ki apply"); }
    void RelationAction(char key) override { Record(std::string("relation ") + key); }
    int32_t CameraAngle() override { return m_nCameraAngle; }
    void SetCameraAngle(int32_t degrees) override;
    float CameraDistance() override { return m_fCameraDistance; }
    void SetCameraDistance(float distance, bool up) override;
    void PlaySound(const std::string& name) override { Record("sound " + name); }
    void AddSystemMessage(const std::string& text, const Rgba& rgba) override;

    // IChatActions
    bool IsChatInput() override { return m_bChatInput; }
    void SetChatInput(bool on) override;
    void StartChatInput(const std::string& text) override;
    void SetChatMode(int32_t mode) override { Record("chat mode " + std::to_string(mode)); }
    void ReplyToLastWhisper() override { Record("reply whisper"); }
    void EndChatInput() override;

    // IPendingRequests: the quick slots' flag.
    void ClearPendingRequests() override { Record("quick slots clear requests"); }

    StandInLog& m_Log;
    bool m_bTextInput = false;
    bool m_bEditInput = false;
    bool m_bCtrl = false;
    bool m_bBarterActive = false;
    bool m_bCloseForMenu = true;
    bool m_bQuickSlotTakes = false;
    bool m_bPopListTakes = false;
    int32_t m_nLevel = 10;
    int32_t m_nSP = 100;
    int32_t m_nTemplate = 1;
    int32_t m_nConcept = 2000;
    int32_t m_nAction = 101001;
    bool m_bHasStateMachine = true;
    int32_t m_nWeaponKind = 11;
    std::string m_strWeaponName = "Sword";
    bool m_bInParty = true;
    bool m_bHasGuild = true;
    int32_t m_nPkState = 0;
    int32_t m_nWorldID = 1;
    float m_fX = 0.0f;
    float m_fZ = 0.0f;
    int32_t m_nAppState = 6;
    bool m_bMapLoaded = true;
    bool m_bChatInput = false;
    int32_t m_nCameraAngle = 0;
    float m_fCameraDistance = 960.0f;

private:
    void Record(const std::string& op) { m_Log.push_back(op); }
};

/// A per-frame member without an id, or a tooltip, as a recording stand-in.
class CStandInHook : public IFrameHook, public ITooltipReport {
public:
    CStandInHook(std::string name, StandInLog& log) : m_strName(std::move(name)), m_Log(log) {}
    void RunFrameHook() override { m_Log.push_back(m_strName); }
    void SetTarget(int32_t id, int32_t count, TItem*, TSkill*) override {
        m_Log.push_back(m_strName + " target " + std::to_string(id) + " " + std::to_string(count));
    }
    void Draw(int32_t x, int32_t y) override {
        m_Log.push_back(m_strName + " draw " + std::to_string(x) + "," + std::to_string(y));
    }
    void Reset() override { m_Log.push_back(m_strName + " reset"); }

private:
    std::string m_strName;
    StandInLog& m_Log;
};

/// The registration that has a stand-in play every role a record names (its family aside).
WindowRegistration StandInRegistration(const WindowRecord& record, CStandInWindow& standIn);
