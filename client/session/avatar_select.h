#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/base/avatar_states.h"
#include "client/engine/fix_obj.h"
#include "client/engine/texture_bank.h"
#include "client/fx/effect_host.h"
#include "client/fx/particle_ai.h"
#include "client/gui/button.h"
#include "client/gui/console_input.h"
#include "client/gui/edit_box.h"
#include "client/gui/gui_window.h"
#include "client/gui/static_text.h"
#include "client/session/select_entity.h"
#include "netlib/small_records.h"

class CAvatarEntity;
class TAvatar;
class TPrivData;

/// The input of one frame as the avatar screen reads it.
struct SelectInput {
    int32_t mouseX = 0;
    int32_t mouseY = 0;
    bool leftDown = false;
    /// A key-down message of Esc (27) this frame.
    bool escape = false;
    /// Enter (13) went down this frame.
    bool enter = false;
    /// The mouse message of the frame is a left-button press (a drag may start with it).
    bool leftPress = false;
};

/// The avatar screen's way to what lies above the session: the account avatars' entities (posing, animating
/// and drawing them), the application's state, bank store and per-avatar windows, the input of the frame
/// and the name filter. The application installs its own; tests use their own.
class CAvatarSelectHost {
public:
    virtual ~CAvatarSelectHost() = default;

    virtual SelectInput GetInput() = 0;
    /// The key-down message of Esc is consumed.
    virtual void ConsumeEscape() = 0;
    /// The mouse message of the frame is marked taken.
    virtual void TakeMouseMessage() = 0;

    virtual TPrivData* GetPrivData(CAvatarEntity* avatar) = 0;
    virtual int32_t GetAniState(CAvatarEntity* avatar) = 0;
    virtual void SetAniState(CAvatarEntity* avatar, int32_t state) = 0;
    /// Heading 0 and the skeleton of its avatar template bound.
    virtual void PoseForSelect(CAvatarEntity* avatar) = 0;
    /// Looks the animation up; when its end was reached the flag is returned (and cleared), else, when
    /// advance is set, the time moves on by the template's speed times the frame time.
    virtual bool AnimateForSelect(CAvatarEntity* avatar, bool advance) = 0;
    /// Draws the avatar with its head text and shadow at x on the ground line of the current camera.
    virtual void DrawForSelect(CAvatarEntity* avatar, float x) = 0;
    /// The three state records of an avatar entering the world (concept appear, action and motion appearing).
    virtual void SetEnterStates(CAvatarEntity* avatar) = 0;
    /// Builds the avatar the server has just created and adds it to the account's avatars.
    virtual void AddCreatedAvatar(int16_t templateID, const std::string& name, int16_t slot,
                                  uint64_t gold) = 0;

    virtual void SetAppState(int32_t state) = 0;
    virtual void SetExitFlag() = 0;
    /// The server refused the entry into the world: its text shows for this frame, then the program ends
    /// with an exit code that says so.
    virtual void EndRefusedEntry() = 0;
    /// The bank contents were asked for since the last logon.
    virtual bool IsBankBalanceLoaded() = 0;
    /// Empties the bank store before the request.
    virtual void ClearBank() = 0;
    /// Stores a successful bank reply: its items and gold where the warehouse reads them, and the password
    /// (a secret: never logged or shown).
    virtual void StoreBank(const CBankBalance& balance, const std::string& password) = 0;
    /// The flag is set and the count of items the warehouse cannot show is kept, whatever the result.
    virtual void SetBankBalanceLoaded(int32_t hiddenItems) = 0;
    /// Before the entry is asked for: every window that showed or kept something of the avatar played
    /// before (its name, the guild, the own private store's goods, the friend lists, an exchange or a
    /// question of its session) starts from the entering one, and the own item and skill entities go.
    virtual void ResetPerAvatarWindows() = 0;
    /// After the entry was granted: the skill selection, the party, the duel flag and the teleport return
    /// point.
    virtual void ResetAfterEntry() = 0;
    /// The trace log is started afresh (first entry after a logon).
    virtual void RestartTraceLog() = 0;
    /// The name holds a forbidden word of the word filter.
    virtual bool IsForbiddenName(const std::string& name) = 0;
    /// Light setting 3 keeps lighting off in the creation mode.
    virtual int32_t GetLightSetting() = 0;
    /// The application's perspective (the nation models pick with it).
    virtual SelectProjection GetProjection() = 0;
};

/// True when a non-empty text holds a byte that is not a letter or digit.
bool HasNonAlnumChar(const std::string& text);

/// The avatar selection and creation screen (application state 3): the account's avatars in a 3D scene with
/// the selection board (enter, delete, undelete), the creation mode with the three nation models and the
/// name window, and the menu buttons (server selection, creation or selection, exit).
class CAvatarSelect {
public:
    static constexpr int32_t kModeNone = 0;
    static constexpr int32_t kModeCreate = 1;
    static constexpr int32_t kModeSelect = 2;
    static constexpr int32_t kModeLeave = 3;
    // The screen plays the avatar states' animations: standing, and the sitting down, seated and standing
    // up of a deletion.
    static constexpr int32_t kStateIdle = avatar_state::kStand;
    static constexpr int32_t kStateDeleting = avatar_state::kSitDown + 1;
    static constexpr int32_t kStateWaiting = avatar_state::kSeated + 1;
    static constexpr int32_t kStateUndeleting = avatar_state::kStandUp + 1;
    static constexpr int kNations = 3;
    static constexpr int kScenery = 60;
    /// The board's buttons in display order and what a click on each does.
    enum class BoardAction { kNone, kEnter, kUndelete, kCreate, kAskDelete, kCancel };

    explicit CAvatarSelect(CAvatarSelectHost& host);
    virtual ~CAvatarSelect();
    CAvatarSelect(const CAvatarSelect&) = delete;
    CAvatarSelect& operator=(const CAvatarSelect&) = delete;

    /// Loads "AVATARSELECT/Texture/" into the screen's bank (the argument is ignored).
    virtual void LoadTextures(const std::string& ignored);
    /// One frame of the current mode, then the answer of an open question.
    virtual void Process();
    void SetupScene();
    void SetMode(int32_t mode);
    void ProcessSelect();
    void ProcessCreate();
    bool ProcessMenuButtons();
    void ProcessSelectBoard();
    void ProcessCreateWindow();
    void CheckQuestionAnswer();
    void AnimateAvatars();
    void DrawAvatars();
    int32_t GetSlotFromMouseX(int32_t x, int32_t y) const;
    void DrawLightRay(float width, float height, float angle, float r, float g, float b, float alpha, float x,
                      float y, float z);
    void LayoutBackground();
    /// Configures the selection mode's shine emitter on the game data's "effect_shine.shd" and wakes it.
    void SetupShine();
    /// The four background tiles in the 2D overlay.
    void DrawBackground();
    void EnterGame();
    /// The create action of the name window with the name typed.
    void CreateAvatar(const std::string& name);
    /// The board's click on its first button: enter, undelete or create by what the slot holds.
    void RunBoardAction(BoardAction action);
    /// The buttons the board shows for the chosen slot, top to bottom, with their offsets (unscaled).
    std::vector<std::pair<BoardAction, int32_t>> BoardButtons() const;
    /// The avatar of the chosen slot waits for deletion (or is starting it).
    bool IsSlotWaiting() const;

    CTextureBank& GetTextureBank() { return m_TextureBank; }

    /// A window the player moves by holding the left button: dragging or not, and where the mouse holds it.
    struct WindowDrag {
        bool active = false;
        int32_t grabX = 0;
        int32_t grabY = 0;
    };
    /// One frame of a drag of a w x h window at X, Y (its place of the frame): a left press inside the zone
    /// starts it; while it lasts X, Y follow the mouse, held inside the viewport.
    void DragWindow(WindowDrag& drag, bool pressInZone, int32_t& X, int32_t& Y, int32_t w, int32_t h);

    CTextureBank m_TextureBank;
    std::array<std::unique_ptr<CSelectEntity>, kNations> m_pNationModel;
    int32_t m_nMode = kModeNone;
    std::array<uint8_t, 3> m_bSlotUsed{};
    int16_t m_nSlot = 1;
    int16_t m_nNation = 1;
    std::vector<std::unique_ptr<engine::CFixObj>> m_pFixObj;
    struct Scenery {
        engine::CFixObj* mesh = nullptr;
        OPENGLVECTOR3 pos, rot, scale{1.0f, 1.0f, 1.0f};
        float baseTilt = 0.0f;
    };
    std::vector<Scenery> m_pScenery;
    uint8_t m_bHasAvatar = 0;
    uint8_t m_bNationPicked = 0;
    uint8_t m_bBoardOpen = 0;
    uint8_t m_bAskDelete = 0;
    uint8_t m_bAskExit = 0;
    float m_fReveal = 0.0f;
    std::array<CGUIWindow, 4> m_wndBack;
    float m_fPhase = 0.0f;
    /// The "shine" particle emitter of the selection mode.
    CParticleAI m_Emitter;
    CGUIWindow m_wndCreate;
    GUIEditBox m_editName;
    std::array<CLogInButton, 3> m_btnMenu;
    CLogInButton m_btnOK, m_btnCancel, m_btnClose;
    CStaticText m_Label;
    CGUIWindow m_wndCreateTitle;
    CGUIWindow m_wndSelectTitle;
    CGUIWindow m_wndBoard;
    std::array<CGUIWindow, kNations> m_wndNationPic;
    /// The numbers of the questions this screen asked the error window.
    uint32_t m_nDeleteQuestion = 0;
    uint32_t m_nExitQuestion = 0;
    /// Hover glow per slot and the pressed flags of the slot click and the buttons (kept per screen object).
    std::array<float, 3> m_fGlow{};
    bool m_bSlotPressed = false;
    std::array<bool, 3> m_bMenuPressed{};
    std::array<bool, 3> m_bBoardPressed{};
    bool m_bOKPressed = false, m_bCancelPressed = false, m_bClosePressed = false;
    /// The board and the name window stand at their computed place again once a drag ends.
    WindowDrag m_BoardDrag;
    WindowDrag m_CreateDrag;

private:
    /// The screen's scene has no world session, yet its shine must not be taken for an effect whose
    /// world is gone: this host keeps its particles alive.
    class ShineHost : public fx::CEffectHost {
    public:
        bool HasSession() const override { return true; }
        const fx::CEffectOwner* FindOwner(int32_t, int32_t) const override { return nullptr; }
        // The shine is silent.
        void PlayEffectSound(const std::string&) override {}
        void PlaySoundAt(const std::string&, float, float, float) override {}
    };

    CAvatarSelectHost& m_Host;
    ShineHost m_ShineHost;
    SelectInput m_Input;
};
