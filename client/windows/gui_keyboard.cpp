/*
 * Turns the key messages of a frame into interface actions. Process reads the keys in a fixed
 * order; some act at once, while others only raise a flag that ServeDigit or ServeRequests acts on
 * afterwards. Message uses up the key it reports, so the order of the tests decides which action
 * gets a shared key. Escape and a served digit end the pass early, and requests still raised then
 * wait for a later frame. The flags in m_bDigit share their index with kDigitHotKeys.
 */
#include "client/windows/gui_keyboard.h"

#include "client/base/avatar_states.h"
#include "client/base/key_state.h"
#include "client/base/text_ids.h"
#include "client/windows/gui_main_game.h"
#include "platform/string_table.h"
#include "platform/text_format.h"
#include "platform/win_messages.h"

namespace {

namespace st = avatar_state;

constexpr int32_t kGameState = 6;
/// Standing, in the entered form the action record holds.
constexpr int32_t kIdleAction = st::kEntered + st::kStand;
constexpr float kNoticeSeconds = 3.5f;
constexpr int32_t kVendingWorld = 200;

// An attack and the whole span from sitting down to standing up again block a change of weapon.
bool RefusesWeaponChange(int32_t state) {
    return state == st::kAttack || state == st::kSitDown || state == st::kSeated || state == st::kStandUp;
}

}  // namespace

// Reports a key message once: a second call for the same key gives false until a new message
// arrives. Needs m_pKeys, which Process checks before any key is read.
bool GUI_Keyboard::Message(int32_t key) {
    if (!m_pKeys->IsKeyMessage(key)) return false;
    m_pKeys->ClearKeyMessage(key);
    return true;
}

void GUI_Keyboard::Init() {
    m_Main.ToolBar().SetRunButton("run_bt.shd");
    m_bRunMode = 1;
    m_bVending = 0;
    m_nPendingWeapon = -1;
}

// Drops the requests still raised, so that none from before the reset is served after it.
void GUI_Keyboard::Reset() {
    m_bDigit = {};
    m_bRunRequest = m_bStoreRequest = m_bHPRequest = m_bMPRequest = 0;
    m_bWeaponListRequest = m_bSkillListRequest = m_bStoreButtonRequest = 0;
    Init();
}

int32_t GUI_Keyboard::ChangeWeapon(int32_t kind) {
    IHotKeyActions& a = m_Main.HotKeyActions();
    if (RefusesWeaponChange(a.ConceptState()) || kind == a.ActiveWeaponKind()) return 0;
    // Stored before the concept change is tried and put back to -1 if that is refused, so a
    // pending weapon is left only by an accepted change.
    m_nPendingWeapon = kind;
    if (!a.ChangeConcept(st::kWeaponChange)) {
        m_nPendingWeapon = -1;
        return 0;
    }
    return 1;
}

bool GUI_Keyboard::CheckWeaponKind(int32_t kind) {
    IHotKeyActions& a = m_Main.HotKeyActions();
    if (kind != a.ActiveWeaponKind()) return true;
    a.PlaySound("error.wav");
    a.AddSystemMessage(platform::FormatText(LoadTextStringCopy(427), a.ActiveWeaponName()),
                       {255, 0, 255, 255});
    return false;
}

bool GUI_Keyboard::IsAttackState() {
    return m_Main.HotKeyActions().ConceptState() == st::kAttack;
}

// False if the window has no close pass, is not shown, or refuses to close itself, as CQuiz does
// while its message box is open.
bool GUI_Keyboard::CloseWindow(int32_t id) {
    if (!m_Main.Passes(id).close) return false;
    return m_Main.IsShown(id) && m_Main.Window(id).Close(false);
}

void GUI_Keyboard::CloseAllWindows() {
    for (int32_t id : kCloseAllOrder) {
        // This entry of the order is a mode and not a window, so it must not reach CloseShown.
        if (id == kCloseRepairMode) {
            if (m_Main.RepairTool().IsRepairing()) m_Main.RepairTool().EndRepairMode();
            continue;
        }
        // Not CloseWindow: the name-change window has no Esc entry but the menu still closes it.
        m_Main.CloseShown(id, false);
    }
}

void GUI_Keyboard::Toggle(int32_t id) {
    if (m_Main.IsShown(id))
        CloseWindow(id);
    else
        m_Main.OpenWindow(id);
}

void GUI_Keyboard::Process() {
    if (!m_pKeys) return;
    CQuestDlgBox& question = m_Main.QuestDlgBox();
    // While the disconnect question is up no key is served at all.
    if (question.IsShow() && question.GetPurpose() == CQuestDlgBox::kDisconnect) return;
    IHotKeyActions& a = m_Main.HotKeyActions();
    IChatActions& chat = m_Main.ChatActions();

    a.ProcessQuickSlotKey();
    // VK_F1 + 10 is F11.
    if (Message(VK_F1 + 10)) Toggle(WINDOW_HELPMSG);
    if (Message(VK_MENU)) m_Main.m_bItemName = m_Main.m_bItemName ? 0 : 1;

    if (m_pKeys->GetFlag(VK_SPACE)) {
        // Cleared even during chat input, or a space typed into a message would pick up items once
        // the chat ends.
        m_pKeys->ClearFlag(VK_SPACE);
        if (!chat.IsChatInput()) a.PickupWorldItems();
    }

    // Letters, digits and the slash typed into a text box or the chat must not trigger hot keys.
    // An active edit input holds back only the digits.
    if (!a.IsTextInputActive() && !chat.IsChatInput()) {
        ChatModeKeys();
        if (!a.IsEditInputActive()) DigitKeys();
        LetterKeys();
        SlashKey();
    }

    // Stands outside the typing test because Escape is also what ends chat input.
    if (Message(VK_ESCAPE)) {
        Escape();
        return;
    }
    if (ServeDigit()) return;
    ServeRequests();
}

void GUI_Keyboard::ChatModeKeys() {
    if (!m_Main.HotKeyActions().IsCtrlDown()) return;
    static constexpr int32_t kModeKeys[4] = {'Q', 'W', 'E', 'R'};
    for (int32_t mode = 0; mode < 4; ++mode) {
        if (!m_pKeys->IsDown(kModeKeys[mode])) continue;
        m_Main.ChatActions().SetChatMode(mode);
        // Takes the key away from LetterKeys, which runs later in the same pass. The modes are 0
        // to 3 for Q, W, E and R.
        m_pKeys->ClearKeyMessage(kModeKeys[mode]);
    }
}

void GUI_Keyboard::DigitKeys() {
    for (std::size_t i = 0; i < kDigitHotKeys.size(); ++i)
        if (Message(kDigitHotKeys[i].key)) m_bDigit[i] = 1;
}

void GUI_Keyboard::LetterKeys() {
    if (Message(VK_LSHIFT)) return;
    IHotKeyActions& a = m_Main.HotKeyActions();

    for (const WeaponHotKey& w : kWeaponHotKeys) {
        // Skipped before Message is asked, so for other templates the F message is not used up
        // here.
        if (w.key == 'F' && a.AvatarTemplate() != 3) continue;
        if (!Message(w.key)) continue;
        if (CheckWeaponKind(w.kind)) ChangeWeapon(w.kind);
        // A weapon key ends the letter pass even if the change was refused.
        return;
    }

    if (m_pKeys->IsDown('I'))
        a.AddKiPoint(1);
    else if (m_pKeys->IsDown('U'))
        a.AddKiPoint(0);
    else if (m_pKeys->IsDown('O'))
        a.AddKiPoint(2);
    else if (Message('P'))
        a.ApplyKi();

    if (m_pKeys->IsDown(VK_LEFT) || m_pKeys->IsDown(VK_RIGHT)) {
        int32_t angle = a.CameraAngle();
        if (m_pKeys->IsDown(VK_LEFT)) --angle;
        if (m_pKeys->IsDown(VK_RIGHT)) ++angle;
        // A full turn either way starts again at 0: from 359 one step right gives 360, which
        // becomes 0. With both arrows held the steps cancel out.
        if (angle <= -360 || angle >= 360) angle = 0;
        a.SetCameraAngle(angle);
    }

    // The potion keys count on release, so holding one down does not raise request after request.
    if (m_pKeys->IsReleased('Z')) {
        m_pKeys->ClearReleased('Z');
        m_bHPRequest = 1;
    }
    if (m_pKeys->IsReleased('X')) {
        m_pKeys->ClearReleased('X');
        m_bMPRequest = 1;
    }

    if (Message(VK_TAB)) {
        Toggle(WINDOW_SKILLPOPLIST);
        return;
    }
    if (!a.IsCtrlDown() && a.ProcessSkillPopListKey()) return;
    // While the relation window is open B, N and K belong to it, so B reaches the friend list
    // below only when that window is closed.
    if (m_Main.IsShown(WINDOW_AVATARRELATION)) {
        for (char key : {'B', 'N', 'K'}) {
            if (!Message(key)) continue;
            a.RelationAction(key);
            return;
        }
    }
    if (Message('M')) {
        m_bStoreRequest = 1;
        return;
    }
    if (Message('C')) m_bRunRequest = 1;
    if (Message('B')) {
        Toggle(WINDOW_FRIENDLIST);
        return;
    }
    if (Message('V')) Vending();
}

void GUI_Keyboard::SlashKey() {
    if (Message(VK_OEM_2)) m_Main.ChatActions().StartChatInput("/");
}

// Handles one thing per press, tried in this order: repair mode, barter, error box, held item,
// chat input, and last the windows.
void GUI_Keyboard::Escape() {
    if (m_Main.RepairTool().IsRepairing()) {
        m_Main.RepairTool().SetRepairMode(false);
        return;
    }
    if (m_Main.IsShown(WINDOW_BARTER)) {
        // An open barter is not closed by Escape; the press only drops the pending request at
        // index 9.
        m_bDigit[9] = 0;
        return;
    }
    IErrorBox& box = m_Main.ErrorBox();
    if (box.IsShow() && box.Close()) return;
    if (m_Main.Item().IsHolding()) {
        m_Main.HotKeyActions().CancelHeldItem();
        return;
    }
    if (m_Main.ChatActions().IsChatInput()) {
        m_Main.ChatActions().EndChatInput();
        return;
    }
    GUI_MenuProc& menu = m_Main.MenuProc();
    menu.MoveLastMenu();
    for (int32_t id = menu.GetPrevMenu(); id != -1; id = menu.GetPrevMenu()) {
        // The map info and the chat box are passed over. The first other window ends the search,
        // even if it refuses to close.
        if (id == WINDOW_MAPINFO || id == WINDOW_CHATBOX) continue;
        CloseWindow(id);
        return;
    }
}

// Serves one flag per frame, the lowest index first. The rest stay raised for the following
// frames.
bool GUI_Keyboard::ServeDigit() {
    for (std::size_t i = 0; i < m_bDigit.size(); ++i) {
        if (!m_bDigit[i]) continue;
        ServeDigitKey(static_cast<int32_t>(i));
        return true;
    }
    return false;
}

void GUI_Keyboard::ServeDigitKey(int32_t index) {
    const DigitHotKey& d = kDigitHotKeys[static_cast<std::size_t>(index)];
    uint8_t& flag = m_bDigit[static_cast<std::size_t>(index)];
    IHotKeyActions& a = m_Main.HotKeyActions();
    if (d.barterDrops && m_Main.IsShown(WINDOW_BARTER)) {
        flag = 0;
        return;
    }
    switch (d.key) {
        case '4':
            flag = 0;
            if (!a.IsInParty())
                m_Main.ToolBar().ShowNoticeText(649, kNoticeSeconds);
            else
                Toggle(d.windowID);
            return;
        case '7':
            // Enter in the same frame only opens a hidden chat box; the flag waits for the next frame.
            if (m_pKeys->IsKeyMessage(VK_RETURN)) {
                if (!m_Main.IsShown(WINDOW_CHATBOX)) m_Main.OpenWindow(WINDOW_CHATBOX);
                return;
            }
            flag = 0;
            Toggle(d.windowID);
            return;
        case '9':
            flag = 0;
            if (!a.HasGuild())
                m_Main.ToolBar().ShowNoticeText(804, kNoticeSeconds);
            else
                Toggle(d.windowID);
            return;
        case '0':
            flag = 0;
            if (a.PkState() != 0) {
                m_Main.ToolBar().ShowNoticeText(kTextDuelInProgress, kNoticeSeconds);
                return;
            }
            if (m_Main.IsShown(WINDOW_EXIT)) {
                CloseWindow(WINDOW_EXIT);
            } else if (a.CloseForMenu()) {
                CloseAllWindows();
                m_Main.OpenWindow(WINDOW_EXIT);
            }
            return;
        default:
            flag = 0;
            Toggle(d.windowID);
            return;
    }
}

void GUI_Keyboard::ServeRequests() {
    IHotKeyActions& a = m_Main.HotKeyActions();
    const bool holding = m_Main.Item().IsHolding();
    if (m_bWeaponListRequest) {
        // Each flag is cleared before its test, so a request made while an item is held is dropped
        // and not carried out later.
        m_bWeaponListRequest = 0;
        if (!holding) Toggle(WINDOW_WEAPONPOPLIST);
    }
    if (m_bSkillListRequest) {
        m_bSkillListRequest = 0;
        if (!holding) Toggle(WINDOW_SKILLPOPLIST);
    }
    if (m_bStoreRequest) {
        m_bStoreRequest = 0;
        ServeStore();
    }
    if (m_bRunRequest) {
        m_bRunRequest = 0;
        ServeRun();
    }
    if (m_bHPRequest) {
        m_bHPRequest = 0;
        if (!holding) a.UseHPPotion();
    }
    if (m_bMPRequest) {
        m_bMPRequest = 0;
        if (!holding) a.UseMPPotion();
    }
    // While a text box has the keys, Up and Down walk its history instead of moving the camera.
    const bool typing = a.IsTextInputActive() || m_Main.ChatActions().IsChatInput();
    const bool up = m_pKeys->IsDown(VK_UP);
    if (!typing && (up || m_pKeys->IsDown(VK_DOWN)) && a.AppState() == kGameState && a.IsMapLoaded()) {
        float d = a.CameraDistance() + (up ? kDistanceStep : -kDistanceStep);
        if (d > kMaxDistance) d = kMaxDistance;
        if (d < kMinDistance) d = kMinDistance;
        a.SetCameraDistance(d, up);
    }
    if (m_pKeys->IsKeyMessage('L') &&
        (m_pKeys->IsKeyMessage(VK_CONTROL) || m_pKeys->IsKeyMessage(VK_LCONTROL))) {
        // Only the L is used up; the Ctrl message stays for others to read.
        m_pKeys->ClearKeyMessage('L');
        m_Main.ChatActions().ReplyToLastWhisper();
    }
}

void GUI_Keyboard::ServeStore() {
    if (m_Main.IsShown(WINDOW_BARTER)) return;
    if (m_Main.HotKeyActions().AvatarLevel() < 5) {
        m_Main.ErrorBox().Show(359, 0);
        return;
    }
    Toggle(WINDOW_PRIVATESTORE);
}

void GUI_Keyboard::ServeRun() {
    IHotKeyActions& a = m_Main.HotKeyActions();
    // Without SP the mode cannot be switched in either direction.
    if (a.AvatarSP() <= 0) return;
    m_bRunMode = m_bRunMode ? 0 : 1;
    m_Main.ToolBar().SetRunButton(m_bRunMode ? "run_bt.shd" : "walk_bt.shd");
    a.SetMoveState(m_bRunMode ? st::kRun : st::kWalk);
}

void GUI_Keyboard::Vending() {
    IHotKeyActions& a = m_Main.HotKeyActions();
    if (a.AvatarLevel() < 5) {
        m_Main.ErrorBox().Show(219, 0);
        return;
    }
    if (m_Main.Item().IsHolding()) {
        a.PlaySound("error.wav");
        return;
    }
    if (a.AppState() != kGameState) return;
    // The sign shows the stand open only while it shows goods.
    m_Main.Families().PrivateStore().UpdateShopState();
    // In world 200 a stand is allowed only in one corner: x 2400, z -7400 passes, while x 2400, z
    // -7000 is refused. Other worlds have no such limit.
    const bool outsideMarket =
        a.WorldID() == kVendingWorld && !(a.AvatarX() > 2300.0f && a.AvatarZ() < -7300.0f);
    if (outsideMarket || a.IsBarterActive()) {
        m_Main.ErrorBox().Show(82, 0);
        return;
    }
    // Seated at the stand is an action state; the concept is only the sitting down or standing up.
    if (GUI_MainGame::IsVendingState(a.ActionState())) {
        a.ChangeConcept(st::kStandUp);
        m_bVending = 0;
        a.ClosePrivateStores();
    } else if (a.ActionState() == kIdleAction) {
        a.ChangeConcept(st::kSitDown);
        m_bVending = 1;
    }
}
