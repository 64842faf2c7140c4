/*
 * Runs the screen where a player picks, creates, deletes or enters the world with an avatar.
 * Process copies the input once a frame and acts on m_nMode, where kModeNone builds the scene and
 * moves on to selecting or creating. Clicks and Escape change the mode through SetMode, which
 * clears open questions and changes the music. Controls are tested in the same pass that draws
 * them, so the order of the calls also decides who gets a click. CheckQuestionAnswer collects the
 * answers to the delete and exit questions at the end of the frame, and EnterGame hands over to
 * the game.
 */
#include "client/session/avatar_select.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "client/base/client_log.h"
#include "client/engine/draw_text.h"
#include "client/engine/frame.h"
#include "client/engine/gl_overlay.h"
#include "client/fx/sound_admin.h"
#include "client/gui/gui_host.h"
#include "client/session/error_msg_wnd.h"
#include "client/session/game_client.h"
#include "client/world/game_data.h"
#include "netlib/cstring.h"
#include "netlib/priv_data.h"
#include "netlib/world_records.h"
#include "platform/string_table.h"
#include "platform/text_format.h"

namespace {

// Passed to SetAppState: the first on leaving this screen, the second once the server has accepted
// an entry.
constexpr int32_t kAppStateServerSelectNo = 0;
constexpr int32_t kAppStateGameInit = 4;
// Text longer than kMaxNameBytes is not copied from the input line into the name box, so a
// thirteenth byte leaves the box at its last accepted text.
constexpr int32_t kMaxNameBytes = 12;
constexpr int32_t kInputLimit = 13;
constexpr GS_RESULT kResultAlreadyDeleted = 13;
constexpr GS_RESULT kResultNoMoreAvatars = 16;
// This result is a success as well: CreateAvatar adds the avatar with kStartingGold, where a plain
// 0 adds it with none.
constexpr GS_RESULT kResultCreatedWithGold = 1000;
constexpr uint64_t kStartingGold = 10000;

// One row per nation, indexed by nation number minus one. The three animations are used by
// position: 0 while the model waits, 1 once it is picked, 2 after that one has ended; the create
// window opens in the last.
struct NationRow {
    const char* mesh;
    const char* bone;
    const char* ani[3];
    float speed;
    OPENGLVECTOR3 pos;
    const char* music;
    int32_t captionID;
    const char* picture;
};

// The third nation names the same file for animations 0 and 2, so its model goes back to standing
// after the act.
constexpr NationRow kNationRows[CAvatarSelect::kNations] = {
    {"AvatarSelect/xn_choice0724.msh",
     "AvatarSelect/xn_choice0724.bon",
     {"AvatarSelect/choice_stand0724.ani", "AvatarSelect/choice_act0724.ani",
      "AvatarSelect/XN_choice_after0731.ani"},
     1.0f,
     {-150.0f, 0.0f, -50.0f},
     "xenathema_o.ogg",
     208,
     "xena_gage.shd"},
    {"AvatarSelect/ar_create_mesh.msh",
     "AvatarSelect/aerican_avatarcreat.bon",
     {"AvatarSelect/ar_create_stay.ani", "AvatarSelect/ar_create_ing.ani",
      "AvatarSelect/ar_create_after.ani"},
     2.0f,
     {0.0f, 0.0f, -50.0f},
     "aericanthema.mp3",
     209,
     "erican_gage.shd"},
    {"AvatarSelect/ririsha_select.msh",
     "AvatarSelect/ririsha_select.bon",
     {"AvatarSelect/ri_select_stay_001.ani", "AvatarSelect/ri_select_act_001.ani",
      "AvatarSelect/ri_select_stay_001.ani"},
     2.0f,
     {150.0f, 0.0f, -50.0f},
     "yereden_bgm.wav",
     210,
     "ririsha_gage.shd"},
};

// One mesh for each run of twenty scenery pieces, chosen by i / 20 in SetupScene.
constexpr const char* kSceneryMeshes[3] = {"AvatarSelect/bamboo001.fix", "AvatarSelect/bamboo002.fix",
                                           "AvatarSelect/bamboo003.fix"};

fx::CSoundAdmin& Sound() {
    return GetGameData().GetSoundAdmin();
}

float FrameTime() {
    return GetFrame().m_fFrameStep;
}

const GUIState& Screen() {
    return GetGUIHost().State();
}

/// The deletion date a waiting avatar carries: later than the first of January 2000.
bool IsDeletionPending(const TPrivData* data) {
    // The 1900 date that a withdrawn deletion leaves behind falls before this mark, and null data
    // counts as not pending.
    static const COLEDateTime kEpoch(2000, 1, 1, 0, 0, 0);
    return data && kEpoch < data->GetDeleteAvatarDate();
}

/// Buttons and edit boxes hit-test and draw on their float rectangle.
void Place(CButton& control, int32_t x, int32_t y, int32_t w, int32_t h) {
    control.SetRect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w),
                    static_cast<float>(h));
}

// Places slots 1, 2 and 3 at x = -200, 0 and 200: slot 3 gives 2 * 0.5 * 400 - 200. Slots outside
// that range are not caught here.
float SlotX(int32_t slot) {
    return static_cast<float>(slot - 1) * 0.5f * 400.0f - 200.0f;
}

}  // namespace

// Without the cast a byte above 127 could reach isalnum as a negative number, which is undefined.
// An empty string has no such character and gives false, so CreateAvatar checks the length
// separately.
bool HasNonAlnumChar(const std::string& text) {
    for (const char c : text)
        if (!std::isalnum(static_cast<unsigned char>(c))) return true;
    return false;
}

CAvatarSelect::CAvatarSelect(CAvatarSelectHost& host) : m_Host(host) {}

CAvatarSelect::~CAvatarSelect() = default;

// Fills the bank that SetupScene hands to the scenery meshes. Whatever folder the caller passes,
// the same one is loaded.
void CAvatarSelect::LoadTextures(const std::string& /*ignored*/) {
    m_TextureBank.LoadFolder("AVATARSELECT/Texture/");
}

void CAvatarSelect::Process() {
    // One copy for the whole frame, so the tests below agree with each other even after
    // TakeMouseMessage or ConsumeEscape has been called on the host.
    m_Input = m_Host.GetInput();
    switch (m_nMode) {
        case kModeNone:
            SetupScene();
            break;
        case kModeCreate:
            ProcessCreate();
            break;
        case kModeSelect:
            ProcessSelect();
            break;
        default:
            break;
    }
    // Comes after the mode's own work, because that may have withdrawn a question in this very
    // frame through SetMode or Escape.
    CheckQuestionAnswer();
}

// Switches the screen and drops what belonged to the old one: the picked nation, the open board,
// pending questions and the message box. A message meant to be read after the switch must
// therefore be shown after this call. m_nSlot is left as it is, which is how a slot chosen while
// selecting reaches CreateAvatar.
void CAvatarSelect::SetMode(int32_t mode) {
    m_nMode = mode;
    m_bNationPicked = m_bBoardOpen = m_bAskDelete = m_bAskExit = 0;
    GetErrorMsgWnd().Reset();
    Sound().StopAllBgm();
    // The model may be missing, before the first SetupScene or after EnterGame has released it.
    const auto restNation = [this] {
        if (m_nNation >= 1 && m_nNation <= kNations && m_pNationModel[static_cast<size_t>(m_nNation - 1)])
            m_pNationModel[static_cast<size_t>(m_nNation - 1)]->SetCurAni(0);
    };
    restNation();
    if (mode == kModeCreate) {
        for (size_t i = 0; i < m_wndBack.size(); ++i)
            m_wndBack[i].SetTexture(platform::FormatText("bg_xn_0%d.shd", static_cast<int>(i + 1)));
        Sound().PlayBgm("characterselect.ogg");
    } else if (mode == kModeSelect) {
        restNation();
        for (size_t i = 0; i < m_wndBack.size(); ++i)
            m_wndBack[i].SetTexture(platform::FormatText("bg_select_0%d.shd", static_cast<int>(i + 1)));
        m_wndSelectTitle.SetTexture("charac_select_titlebar.shd");
        Sound().PlayBgm("characterselect.ogg");
    } else if (mode == kModeLeave) {
        Sound().StopAllBgm();
        Sound().PlayBgm("thema.mp3");
        m_Host.SetAppState(kAppStateServerSelectNo);
        // Leaving falls back to kModeNone, so the next Process builds the scene again from the
        // avatar list of that time.
        m_nMode = kModeNone;
        CGameClient& client = GetGameClient();
        client.ClearAvatarList();
        client.SetClientDisconnect(true);
        client.Disconnect();
    }
}

// Builds what the two modes draw and then picks the mode. It runs for kModeNone and again after an
// avatar was created or found to be gone, so it has to reset what it fills: slot flags, name box,
// models and scenery are replaced, not added to.
void CAvatarSelect::SetupScene() {
    const GUIState& s = Screen();
    const float W = static_cast<float>(s.width);
    const float H = static_cast<float>(s.height);

    SetupShine();
    m_bSlotUsed = {};
    for (const auto& [slot, avatar] : GetGameClient().GetMyAvatars()) {
        TAvatar* record = GetSessionHost().GetAvatarRecord(avatar);
        // The record's own index has priority; the map key steps in where an avatar has no record.
        // Indexes outside 1 to 3 mark no slot.
        const int16_t index = record ? record->GetAvatarIndex() : slot;
        if (index >= 1 && index <= 3) m_bSlotUsed[static_cast<size_t>(index - 1)] = 1;
        m_Host.PoseForSelect(avatar);
        m_bHasAvatar = 1;
        // A deletion that was under way before this visit shows as waiting at once, without
        // playing the deleting animation.
        if (IsDeletionPending(m_Host.GetPrivData(avatar))) m_Host.SetAniState(avatar, kStateWaiting);
    }

    m_wndBoard.SetTexture("selectboard.shd");
    m_wndBoard.SetUV(0.0f, 1.0f, 0.5546875f, 0.0625f);
    for (int i = 0; i < kNations; ++i) {
        m_wndNationPic[static_cast<size_t>(i)].SetTexture(kNationRows[i].picture);
        m_wndNationPic[static_cast<size_t>(i)].SetUV(0.0f, 1.0f, 1.0f, 0.0f);
        m_wndNationPic[static_cast<size_t>(i)].SetSize(100, 100);
    }
    m_wndSelectTitle.SetUV(0.0f, 1.0f, 0.8203125f, 0.28125f);
    m_wndSelectTitle.SetPos(static_cast<int32_t>((W - static_cast<float>(ScaleX(210.0f))) / 2.0f),
                            static_cast<int32_t>((H - std::floor(23.0f * s.scaleY)) * 0.03f));
    m_wndSelectTitle.SetSize(ScaleX(210.0f), ScaleY(23.0f));
    m_wndCreateTitle.SetTexture("newcharac_window.shd");
    m_wndCreateTitle.SetUV(0.0f, 0.09765625f, 0.8203125f, 0.0078125f);
    m_wndCreateTitle.SetPos(static_cast<int32_t>((W - 210.0f) / 2.0f),
                            static_cast<int32_t>((H - 23.0f) * 0.03f));
    m_wndCreateTitle.SetSize(210, 23);
    m_wndCreate.SetTexture("newcharac_window.shd");
    m_wndCreate.SetUV(0.0f, 1.0f, 0.703125f, 0.21484375f);
    for (CLogInButton* b : {&m_btnOK, &m_btnCancel}) {
        b->SetTexture("newcharac_window.shd");
        b->SetNormalUV(0.05078125f, 0.3046875f, 0.34375f, 0.234375f);
        b->SetOverUV(0.0f, 0.21484375f, 0.29296875f, 0.14453125f);
        b->SetClickUV(0.29296875f, 0.21484375f, 0.5859375f, 0.14453125f);
    }
    m_btnClose.SetTexture("newcharac_window.shd");
    m_btnClose.SetOverUV(0.0f, 0.14453125f, 0.046875f, 0.09765625f);
    for (CLogInButton& b : m_btnMenu) {
        b.SetTexture("blue_btn.shd");
        b.SetNormalUV(0.0f, 1.0f, 0.859375f, 0.6875f);
        b.SetOverUV(0.0f, 0.6875f, 0.859375f, 0.375f);
    }

    if (CConsoleInput* input = GetGUIHost().GetConsoleInput()) input->SetInputLimit(kInputLimit, false);
    m_editName = GUIEditBox();
    m_editName.SetFocus(true, 101);

    for (CGUIWindow& tile : m_wndBack) tile.SetUV(0.0f, 1.0f, 1.0f, 0.0f);
    LayoutBackground();

    for (int i = 0; i < kNations; ++i) {
        auto model = std::make_unique<CSelectEntity>();
        const NationRow& row = kNationRows[i];
        model->LoadMesh(row.mesh);
        model->LoadBone(row.bone);
        model->SetAniCount(3);
        // The position matters: ProcessCreate asks for animations 0, 1 and 2 by number and counts
        // on this order.
        for (int a = 0; a < 3; ++a) model->LoadAni(row.ani[a], a, row.speed);
        model->InitSkin();
        model->m_vPos = row.pos;
        m_pNationModel[static_cast<size_t>(i)] = std::move(model);
    }

    // Scenery entries hold plain pointers into m_pFixObj, so both lists are emptied together and
    // the pieces are made after the meshes.
    m_pFixObj.clear();
    m_pScenery.clear();
    for (const char* file : kSceneryMeshes) {
        auto mesh = std::make_unique<engine::CFixObj>();
        mesh->Load(file, &m_TextureBank);
        m_pFixObj.push_back(std::move(mesh));
    }
    // The index i / 20 picks one of three meshes, so kScenery must not go beyond 60.
    for (int i = 0; i < kScenery; ++i) {
        // A scrambled but repeatable number: a piece gets the same place on every visit. For i = 0
        // it is 0, which puts the piece at x = -400, z = -750 with a tilt of -5. From i = 26 the
        // sine turns negative, and as % keeps the sign, x can then reach down to -1199.
        const auto v = static_cast<int32_t>(std::sin(static_cast<float>(i) * 0.12345679f) * 1000000.0f);
        Scenery p;
        const int group = i / 20;
        p.mesh = m_pFixObj[static_cast<size_t>(group)].get();
        p.pos.x = static_cast<float>(v % 800 - 400);
        p.baseTilt = static_cast<float>(v % 10 - 5);
        if (group == 0) {
            p.pos.z = static_cast<float>((v / 3) % 700 - 750);
            p.rot = {0.0f, static_cast<float>(v % 180), p.baseTilt};
        } else {
            // These two groups are turned by 180 about y, shrunk to 0.7, and set 100 apart in
            // depth for the same v.
            p.pos.z = static_cast<float>((v / 3) % 1000 - (group == 1 ? 1000 : 1100));
            p.rot = {0.0f, 180.0f, p.baseTilt};
            p.scale = {0.7f, 0.7f, 0.7f};
        }
        m_pScenery.push_back(p);
    }
    // With no avatar there is nothing to select, so the screen opens on creation.
    SetMode(m_bHasAvatar ? kModeSelect : kModeCreate);
}

// Sets up the glints that ProcessSelect updates and draws; the creation screen leaves them out.
// Their texture is looked up in the game data's bank, not in this screen's m_TextureBank.
void CAvatarSelect::SetupShine() {
    CTexture* shine = GetGameData().GetTextureBank().Find("effect_shine.shd");
    m_Emitter.SetHost(&m_ShineHost);
    m_Emitter.SetEmitterModel(nullptr, shine, 1.0f, 1.0f, 1.0f, 1.0f, true, false, false, 0);
    m_Emitter.SetParticleModel(nullptr, shine, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f, true, 1, 1, false, 1.0f, 0.0f);
    // Slow glints drifting in a box over the three slots, pulsing in size; they never end.
    m_Emitter.SetMotionParam(0.0f, 0.0f, 0.1f, 0.9f, 2.0f, true, 0.5f, 0.0f, false, 300.0f, 600.0f, -300.0f,
                             0.0f, 0.0f, true, 0.3f, 0.0f, 0.0f, 40.0f, 40.0f, 10.0f, 10.0f, 0.0f, 0.0f, 0.0f,
                             0);
    m_Emitter.CreateParticles(0, 1.0e9f, 0.0f, 0, 0.0f, 15, 15, 0.03f, false, 0.0f, true, 300.0f, 500.0f,
                              -300.0f, 50.0f, true, 20.0f, 20.0f, false, 0.0f, 0.0f, 0.0f, -1, -1);
    m_Emitter.SetSourceTarget(EffectAnchor{}, EffectAnchor{});
    m_Emitter.Activate();
}

// Paints the tiles behind everything drawn later in the frame. With depth writes off they leave
// the depth buffer untouched, so they cannot hide the models. Lighting and blending are off on the
// way out, and callers that need them switch them on again.
void CAvatarSelect::DrawBackground() {
    COverlay2D& overlay = GetOverlay2D();
    overlay.BeginOrtho2D(false);
    glDisable(GL_LIGHTING);
    glDisable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    for (CGUIWindow& tile : m_wndBack) tile.Draw();
    glDepthMask(GL_TRUE);
    overlay.EndOrtho2D();
}

// Lays the tiles out two by two, each half a screen wide and three quarters high, so the lower row
// runs off the bottom. At 800 x 600 they are 400 x 450 at y 0 and 450, and the top 150 rows of the
// lower pair are visible.
void CAvatarSelect::LayoutBackground() {
    const GUIState& s = Screen();
    const int32_t halfW = s.width / 2;
    const auto h = static_cast<int32_t>(0.75f * static_cast<float>(s.height));
    const int32_t xs[4] = {0, halfW, 0, halfW};
    const int32_t ys[4] = {0, 0, h, h};
    for (size_t i = 0; i < m_wndBack.size(); ++i) {
        m_wndBack[i].SetPos(xs[i], ys[i]);
        m_wndBack[i].SetSize(halfW, h);
    }
}

// Splits the screen into three columns, the middle one narrowed by k on both sides. V / 600 is a
// whole-number division, so k grows in steps: at 1024 wide it is 43, third is 341, and the slot
// changes at x = 384 and 639; below 600 wide k is 0 and the columns are plain thirds. Every x
// gives some slot, even over a button.
int32_t CAvatarSelect::GetSlotFromMouseX(int32_t x, int32_t /*y*/) const {
    GLint viewport[4] = {0, 0, Screen().width, Screen().height};
    const int32_t V = viewport[2];
    const int32_t k = (V / 600) * 43;
    const int32_t third = V / 3;
    if (x < third + k) return 1;
    if (x < 2 * third - k) return 2;
    return 3;
}

void CAvatarSelect::AnimateAvatars() {
    for (const auto& [slot, avatar] : GetGameClient().GetMyAvatars()) {
        TAvatar* record = GetSessionHost().GetAvatarRecord(avatar);
        const int16_t index = record ? record->GetAvatarIndex() : slot;
        const int32_t state = m_Host.GetAniState(avatar);
        // Avatars other than the selected one stand still, unless a deletion or its withdrawal is
        // being acted out.
        const bool moving = index == m_nSlot || state == kStateDeleting || state == kStateUndeleting;
        // A true result ends a transition: deleting settles into waiting, undeleting into idle.
        // The state was read before the call, so the change follows what has just been played.
        if (m_Host.AnimateForSelect(avatar, moving)) {
            if (state == kStateDeleting) m_Host.SetAniState(avatar, kStateWaiting);
            if (state == kStateUndeleting) m_Host.SetAniState(avatar, kStateIdle);
        }
    }
}

void CAvatarSelect::DrawAvatars() {
    const COLEDateTime now = COLEDateTime::GetTickCount();
    for (const auto& [slot, avatar] : GetGameClient().GetMyAvatars()) {
        TAvatar* record = GetSessionHost().GetAvatarRecord(avatar);
        const int16_t index = record ? record->GetAvatarIndex() : slot;
        // Names the avatar for OpenGL selection; in normal rendering the call has no effect.
        glLoadName(static_cast<GLuint>(index));
        m_Host.DrawForSelect(avatar, SlotX(index));
        const TPrivData* data = m_Host.GetPrivData(avatar);
        // The date is printed while it still lies ahead. The year 1900 written by a withdrawn
        // deletion lies in the past, so no text is drawn for it.
        if (!data || !(now < data->GetDeleteAvatarDate())) continue;
        const COLEDateTime date = data->GetDeleteAvatarDate();
        const char* format = LoadTextString(647);
        if (!format) continue;
        // The arguments go in as hour, day, month, year, so string 647 must have its placeholders
        // in that order.
        const std::string text =
            platform::FormatText(format, date.GetHour(), date.GetDay(), date.GetMonth(), date.GetYear());
        glPushMatrix();
        glTranslatef(SlotX(index), -20.0f, 0.0f);
        // Without the depth test the text stays readable where the avatar would cover it.
        glDisable(GL_DEPTH_TEST);
        TextSize size;
        GetDrawText().GetPaddedTextExtent(text, size);
        const float w = static_cast<float>(size.cx);
        const float h = static_cast<float>(size.cy);
        // The box is centred on the slot: a text of 80 x 12 spans -40 to 40 across and -12 to 12
        // in height.
        GetDrawText().DrawStringProjected(text, -w / 2.0f, -h, w / 2.0f, h, 4, 210, 210, 0);
        glEnable(GL_DEPTH_TEST);
        glPopMatrix();
    }
}

// Draws one beam from the middle of its foot at x, y, z, turned by angle about the z axis. Two
// quads share the centre line; the foot has the given alpha, which fades to zero at the top, where
// the outer edges reach 0.8 of the height. Width 20 and height 100 give corners at (10, 80) and
// (-10, 80) and a peak at (0, 100). The caller sets the blending and turns lighting and texturing
// off.
void CAvatarSelect::DrawLightRay(float width, float height, float angle, float r, float g, float b,
                                 float alpha, float x, float y, float z) {
    glPushMatrix();
    glTranslatef(x, y, z);
    glRotatef(angle, 0.0f, 0.0f, 1.0f);
    const float w = width / 2.0f;
    glBegin(GL_QUADS);
    glColor4f(r, g, b, 0.0f);
    glVertex3f(w, 0.8f * height, 0.0f);
    glColor4f(r, g, b, alpha);
    glVertex3f(w, 0.0f, 0.0f);
    glVertex3f(0.0f, 0.0f, 0.0f);
    glColor4f(r, g, b, 0.0f);
    glVertex3f(0.0f, height, 0.0f);
    glVertex3f(0.0f, height, 0.0f);
    glColor4f(r, g, b, alpha);
    glVertex3f(0.0f, 0.0f, 0.0f);
    glVertex3f(-w, 0.0f, 0.0f);
    glColor4f(r, g, b, 0.0f);
    glVertex3f(-w, 0.8f * height, 0.0f);
    glEnd();
    glPopMatrix();
}

// Draws from back to front: background, avatars, glints, columns of light, then the flat controls.
// The menu row is asked before the slots, so that a click on it does not also open a board for the
// column beneath.
void CAvatarSelect::ProcessSelect() {
    const float dt = FrameTime();

    DrawBackground();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(0.0, 500.0, 1000.0, 0.0, 200.0, 0.0, 0.0, 1.0, 0.0);
    AnimateAvatars();
    DrawAvatars();
    m_Emitter.Update(dt, nullptr);
    m_Emitter.Draw();

    const int32_t hovered = GetSlotFromMouseX(m_Input.mouseX, m_Input.mouseY);
    for (int32_t slot = 1; slot <= 3; ++slot) {
        float& g = m_fGlow[static_cast<size_t>(slot - 1)];
        // Under the mouse the value rises by dt towards 1, and away from it falls twice as fast.
        // It scales the height of the beams, so at 0 they vanish.
        if (slot == hovered && g < 1.0f)
            g += dt;
        else if (g > 0.0f)
            g -= 2.0f * dt;
        g = std::clamp(g, 0.0f, 1.0f);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        // The beams add up through additive blending and do not write depth, so one does not cut
        // off another.
        glDepthMask(GL_FALSE);
        glDisable(GL_LIGHTING);
        glDisable(GL_TEXTURE_2D);
        glPushMatrix();
        glTranslatef(SlotX(slot), 0.0f, 0.0f);
        // This stands inside the slot loop, so the phase moves by 1.5 * dt a frame here, against
        // 0.5 * dt in ProcessCreate, which uses the same member.
        m_fPhase += 0.5f * dt;
        // The foot points run round an ellipse reaching 30 to the sides and 50 in depth:
        // 0.06283186 is a hundredth of a full turn, so beams 0 and 100 meet.
        for (int n = 0; n <= 100; ++n) {
            const float fn = static_cast<float>(n);
            const float k = 20.0f * fn;
            const float t = std::sin(5.0f * m_fPhase + fn);
            DrawLightRay((std::sin(fn) + 2.0f) * 10.0f, (std::cos(k + m_fPhase) * 300.0f + 750.0f) * g, 0.0f,
                         t / 3.0f + 0.1f, t * 0.25f + 0.1f, t / 6.0f + 0.2f, 0.25f,
                         std::sin(fn * 0.06283186f) * 30.0f, 600.0f, std::cos(fn * 0.06283186f) * 50.0f);
        }
        glPopMatrix();
        glDepthMask(GL_TRUE);
        glEnable(GL_TEXTURE_2D);
    }
    // The overlay controls and their text need ordinary alpha blending back.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    COverlay2D& overlay = GetOverlay2D();
    overlay.BeginOrtho2D(false);
    m_wndSelectTitle.Draw();
    const bool menuTook = ProcessMenuButtons();
    CErrorMsgWnd& box = GetErrorMsgWnd();
    if (menuTook) {
        m_bSlotPressed = false;
    } else if (!box.IsShow() && !m_bAskDelete && !m_bAskExit && m_bSlotPressed && !m_Input.leftDown) {
        // A slot click is a press seen in an earlier frame and the release now; the column under
        // the mouse at the release counts. An open message or pending question keeps it from being
        // taken, so m_nSlot stays on the avatar a delete question is about.
        m_nSlot = static_cast<int16_t>(hovered);
        m_bBoardOpen = 1;
        m_bSlotPressed = false;
    } else {
        m_bSlotPressed = m_Input.leftDown;
    }
    if (m_bBoardOpen) ProcessSelectBoard();
    overlay.EndOrtho2D();

    // Escape undoes one layer at a time: the message with its question, then the board, then the
    // screen itself.
    if (m_Input.escape) {
        m_Host.ConsumeEscape();
        if (box.IsShow()) {
            m_bAskDelete = m_bAskExit = 0;
            box.Reset();
        } else if (m_bBoardOpen) {
            m_bBoardOpen = 0;
            m_nSlot = 0;
        } else {
            SetMode(kModeLeave);
        }
    }
}

// Draws the three menu buttons and handles a click on them, for both modes. It returns true if one
// was clicked, so that ProcessSelect can ignore the slot below. The board uses the same m_btnMenu
// objects later in the frame, which works because each use places a button before testing it.
bool CAvatarSelect::ProcessMenuButtons() {
    const GUIState& s = Screen();
    const float W = static_cast<float>(s.width);
    const float H = static_cast<float>(s.height);
    bool took = false;
    for (int k = 0; k < 3; ++k) {
        CLogInButton& b = m_btnMenu[static_cast<size_t>(k)];
        // The row of three takes 330 units and stands nine tenths of the way along the free width:
        // at 1024 wide with no scaling, (1024 - 330) * 0.9 gives 624, then 734 and 844.
        const auto x =
            static_cast<int32_t>((W - static_cast<float>(ScaleX(330.0f))) * 0.9f) + k * ScaleX(110.0f);
        const auto y = static_cast<int32_t>((H - static_cast<float>(ScaleY(20.0f))) * 0.98f);
        Place(b, x, y, ScaleX(110.0f), ScaleY(20.0f));
        const bool over = b.HitTest(m_Input.mouseX, m_Input.mouseY);
        bool& pressed = m_bMenuPressed[static_cast<size_t>(k)];
        bool clicked = false;
        if (over) {
            b.OnDraw(CLogInButton::kOver);
            // A click is a release over a button that was seen held down over it in an earlier
            // frame. Moving off the button forgets the press.
            if (pressed && !m_Input.leftDown) clicked = true;
            pressed = m_Input.leftDown;
        } else {
            b.OnDraw(CLogInButton::kNormal);
            pressed = false;
        }
        // The zero is a gap: the middle caption depends on the mode and is filled in below.
        static constexpr int32_t kCaptions[3] = {161, 0, 136};
        int32_t caption = kCaptions[k];
        if (k == 1) caption = m_nMode == kModeCreate ? 159 : 160;
        m_Label.SetColor(255, 255, 255);
        m_Label.SetText(LoadTextStringCopy(caption));
        m_Label.SetPos(x + ScaleX(2.0f), y);
        m_Label.SetSize(x + ScaleX(2.0f) + ScaleX(100.0f), y + ScaleY(22.0f));
        m_Label.DrawText(1);
        // The first click wins, but the loop goes on so that the other buttons are still drawn.
        if (!clicked || took) continue;
        took = true;
        pressed = false;
        m_Host.TakeMouseMessage();
        if (k == 0) {
            SetMode(kModeLeave);
        } else if (k == 1) {
            if (m_nMode == kModeCreate) {
                if (m_bHasAvatar)
                    SetMode(kModeSelect);
                else
                    GetErrorMsgWnd().Show(156, CErrorMsgWnd::kTypeOK);
            } else {
                // The lowest free slot wins: with 1 and 3 taken, free becomes 2. Zero means that
                // all three are taken.
                int16_t free = 0;
                for (int16_t slot = 1; slot <= 3 && free == 0; ++slot)
                    if (!m_bSlotUsed[static_cast<size_t>(slot - 1)]) free = slot;
                if (free == 0) {
                    GetErrorMsgWnd().ShowResult(kResultNoMoreAvatars, CErrorMsgWnd::kTypeOK);
                } else {
                    m_nSlot = free;
                    SetMode(kModeCreate);
                }
            }
        } else {
            m_bAskExit = 1;
            GetErrorMsgWnd().Show(5, CErrorMsgWnd::kTypeQuestion);
            m_nExitQuestion = GetErrorMsgWnd().GetQuestion();
        }
    }
    return took;
}

void CAvatarSelect::CheckQuestionAnswer() {
    CErrorMsgWnd& box = GetErrorMsgWnd();
    // Only the questions this screen asked count: a later message cancels them, and an answer is taken once.
    if (m_bAskDelete) {
        const CErrorMsgWnd::Answer answer = box.GetAnswer(m_nDeleteQuestion);
        if (answer == CErrorMsgWnd::Answer::kOK) {
            m_bAskDelete = 0;
            // The result starts as a failure, so a request that brings back nothing is not taken
            // for an accepted deletion.
            uint32_t result = 3;
            COLEDateTime date;
            GetGameClient().CS_DeleteAvatar(m_nSlot, date, result);
            if (result == 0) {
                if (CAvatarEntity* avatar = GetGameClient().FindMyAvatar(m_nSlot)) {
                    // The date feeds the text at the avatar's feet and the waiting state after a
                    // rebuild. The animation state covers the time until then: AnimateAvatars
                    // turns deleting into waiting once it has played.
                    if (TPrivData* data = m_Host.GetPrivData(avatar)) data->SetDeleteAvatarDate(date);
                    m_Host.SetAniState(avatar, kStateDeleting);
                }
            } else {
                GetGameClient().ReportResult(result);
            }
        } else if (answer == CErrorMsgWnd::Answer::kCancel) {
            m_bAskDelete = 0;
        }
    }
    if (m_bAskExit) {
        const CErrorMsgWnd::Answer answer = box.GetAnswer(m_nExitQuestion);
        if (answer == CErrorMsgWnd::Answer::kOK) {
            m_bAskExit = 0;
            m_Host.SetExitFlag();
        } else if (answer == CErrorMsgWnd::Answer::kCancel) {
            m_bAskExit = 0;
        }
    }
}

// Deleting counts as waiting too, so the board offers the way back while the animation is still
// running.
bool CAvatarSelect::IsSlotWaiting() const {
    CAvatarEntity* avatar = GetGameClient().FindMyAvatar(m_nSlot);
    if (!avatar) return false;
    const int32_t state = m_Host.GetAniState(avatar);
    return state == kStateWaiting || state == kStateDeleting;
}

// Picks the buttons from the slot's state: create for an empty one, undelete for a waiting one,
// enter and delete otherwise, with cancel last each time. The numbers are unscaled offsets from
// the board's top. The list must not outgrow m_btnMenu and m_bBoardPressed, which
// ProcessSelectBoard indexes by position.
std::vector<std::pair<CAvatarSelect::BoardAction, int32_t>> CAvatarSelect::BoardButtons() const {
    const bool hasAvatar = GetGameClient().FindMyAvatar(m_nSlot) != nullptr;
    const bool waiting = IsSlotWaiting();
    std::vector<std::pair<BoardAction, int32_t>> buttons;
    if (!hasAvatar) {
        buttons.push_back({BoardAction::kCreate, 22});
        buttons.push_back({BoardAction::kCancel, 61});
    } else if (waiting) {
        buttons.push_back({BoardAction::kUndelete, 35});
        buttons.push_back({BoardAction::kCancel, 61});
    } else {
        buttons.push_back({BoardAction::kEnter, 22});
        buttons.push_back({BoardAction::kAskDelete, 48});
        buttons.push_back({BoardAction::kCancel, 74});
    }
    return buttons;
}

void CAvatarSelect::ProcessSelectBoard() {
    const GUIState& s = Screen();
    const float W = static_cast<float>(s.width);
    const float H = static_cast<float>(s.height);
    // The board stands in the middle for slot 2 and is shifted to the left or right for 1 and 3.
    // With W = 1000 the shift is (1000 - 212) * 0.5 * 0.5 = 197, so X is 232, 429 or 626.
    auto X = static_cast<int32_t>(
        (W - (0.07f * W + 142.0f)) * 0.5f * (static_cast<float>(m_nSlot - 2) * 0.5f) + (W - 142.0f) * 0.5f);
    auto Y = static_cast<int32_t>((H - static_cast<float>(ScaleY(120.0f))) * 0.5f);
    // The zone is the board's unscaled size, as the board has always answered presses there.
    const bool inBoard =
        m_Input.mouseX >= X && m_Input.mouseX <= X + 142 && m_Input.mouseY >= Y && m_Input.mouseY <= Y + 120;
    DragWindow(m_BoardDrag, inBoard, X, Y, ScaleX(142.0f), ScaleY(120.0f));
    m_wndBoard.SetPos(X, Y);
    m_wndBoard.SetSize(ScaleX(142.0f), ScaleY(120.0f));
    m_wndBoard.Draw();

    // Indexed by the value of BoardAction, so the enum and this table must change together.
    static constexpr int32_t kCaption[] = {0, 141, 246, 141, 162, 135};
    size_t index = 0;
    for (const auto& [action, offset] : BoardButtons()) {
        CLogInButton& b = m_btnMenu[index];
        bool& pressed = m_bBoardPressed[index];
        ++index;
        const int32_t bx = X + ScaleX(18.0f);
        const int32_t by = Y + ScaleY(static_cast<float>(offset));
        Place(b, bx, by, ScaleX(110.0f), ScaleY(20.0f));
        bool clicked = false;
        if (b.HitTest(m_Input.mouseX, m_Input.mouseY)) {
            b.OnDraw(CLogInButton::kOver);
            if (pressed && !m_Input.leftDown) {
                pressed = false;
                // Any button closes the board; for cancel that is the whole effect.
                m_bBoardOpen = 0;
                m_Host.TakeMouseMessage();
                clicked = true;
            } else {
                pressed = m_Input.leftDown;
            }
        } else {
            b.OnDraw(CLogInButton::kNormal);
            pressed = false;
        }
        m_Label.SetColor(255, 255, 255);
        m_Label.SetText(LoadTextStringCopy(kCaption[static_cast<int>(action)]));
        m_Label.SetPos(X + ScaleX(20.0f), by);
        m_Label.SetSize(X + ScaleX(20.0f) + ScaleX(100.0f), by + ScaleY(22.0f));
        m_Label.DrawText(1);
        if (clicked) {
            m_BoardDrag.active = false;
            RunBoardAction(action);
            // The action may have changed the mode or rebuilt the scene, so nothing more of the
            // board is drawn in this frame.
            return;
        }
    }
}

void CAvatarSelect::RunBoardAction(BoardAction action) {
    m_bBoardOpen = 0;
    CGameClient& client = GetGameClient();
    switch (action) {
        case BoardAction::kEnter:
            EnterGame();
            break;
        case BoardAction::kCreate:
            // m_nSlot already names the empty slot that was clicked, and SetMode keeps it.
            SetMode(kModeCreate);
            break;
        case BoardAction::kAskDelete:
            // Deletion waits for the OK of this question (CheckQuestionAnswer).
            m_bAskDelete = 1;
            GetErrorMsgWnd().Show(157, CErrorMsgWnd::kTypeQuestion);
            m_nDeleteQuestion = GetErrorMsgWnd().GetQuestion();
            break;
        case BoardAction::kUndelete: {
            uint32_t result = 3;
            client.CS_CancelDeleteAvatar(m_nSlot, result);
            if (result == 0) {
                if (CAvatarEntity* avatar = client.FindMyAvatar(m_nSlot)) {
                    m_Host.SetAniState(avatar, kStateUndeleting);
                    // A date before 2000 means no deletion to IsDeletionPending, so a later
                    // rebuild does not put the avatar back to waiting.
                    if (TPrivData* data = m_Host.GetPrivData(avatar))
                        data->SetDeleteAvatarDate(COLEDateTime(1900, 1, 1, 0, 0, 0));
                }
            } else if (result == kResultAlreadyDeleted) {
                // The avatar is already gone on the other side, so the local entry goes too and
                // the rebuild counts the slots again.
                client.DeleteMyAvatar(m_nSlot);
                SetupScene();
            } else {
                client.ReportResult(result);
            }
            break;
        }
        default:
            break;
    }
}

// Joins the world with the avatar in m_nSlot. The mode goes to kModeNone first, so after an early
// return the next Process builds the scene again. The session and the own avatar are set before
// the server is asked, and EndRefusedEntry follows a refusal. On success the bank is fetched
// unless it is loaded already, the application state changes and the screen's models are released.
void CAvatarSelect::EnterGame() {
    SetMode(kModeNone);
    CGameClient& client = GetGameClient();
    CAvatarEntity* avatar = client.FindMyAvatar(m_nSlot);
    if (!avatar) return;
    TAvatar* record = GetSessionHost().GetAvatarRecord(avatar);
    client.CreateClientSession(record ? record->GetJoinedSessionID() : 0);
    client.SetMyAvatarEntity(avatar);
    m_Host.ResetPerAvatarWindows();

    uint32_t result = 3;
    client.CS_TryOnSession(client.GetWorldID(), m_nSlot, result);
    if (result != 0) {
        client.ReportResult(result);
        m_Host.EndRefusedEntry();
        return;
    }
    WriteTraceLine("=============Enter the game as a new avatar==========");
    if (!m_Host.IsBankBalanceLoaded()) {
        m_Host.RestartTraceLog();
        m_Host.ClearBank();
        CBankBalance balance;
        CQuvCharString<4> password;
        // A request that was never answered must not read as the session's success.
        result = 3;
        client.CS_Get_BankBalance(balance, password, result);
        if (result == 0) {
            // StoreBank takes the password as a std::string; that copy is overwritten with zeros
            // after the call, and the received one is emptied below.
            std::string secret(password.GetString());
            m_Host.StoreBank(balance, secret);
            std::fill(secret.begin(), secret.end(), '\0');
        }
        password = "";
        m_Host.SetBankBalanceLoaded(static_cast<int32_t>(balance.m_vecUnplacedItem.size()));
    }
    m_Host.SetEnterStates(avatar);
    Sound().StopAllBgm();
    m_Host.SetAppState(kAppStateGameInit);
    // The mode is kModeNone by now, so coming back loads all of this anew. The scenery goes before
    // m_pFixObj because it points into it.
    for (auto& model : m_pNationModel) model.reset();
    m_pScenery.clear();
    m_pFixObj.clear();
    m_Host.ResetAfterEntry();
}

// Draws the nations among the scenery, lets one be picked with the mouse and shows the create
// window for it. A pick runs in steps: animation 1 starts, animation 2 follows when it ends, and
// then the window opens.
void CAvatarSelect::ProcessCreate() {
    const float dt = FrameTime();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(0.0, 200.0, 700.0, 0.0, 100.0, 0.0, 0.0, 1.0, 0.0);
    DrawBackground();

    // DrawBackground has switched lighting off; a light setting of 3 leaves it off for the whole
    // scene.
    const bool lighting = m_Host.GetLightSetting() != 3;
    if (lighting) glEnable(GL_LIGHTING);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.1f);

    m_fPhase += 0.5f * dt;
    for (size_t i = 0; i < m_pScenery.size(); ++i) {
        Scenery& p = m_pScenery[i];
        // A large number per piece that does not change between frames; used as a phase, it makes
        // neighbours sway out of step.
        const float wobble = static_cast<float>(
            static_cast<int32_t>(std::cos(static_cast<float>(i) * 0.12345679f) * 100000.0f));
        if (i < 20) {
            // Worked out from baseTilt each time, so the sway stays within 1 of the resting tilt
            // and does not build up.
            p.rot.z = p.baseTilt + std::sin(m_fPhase + wobble);
        } else {
            // The other two groups are drawn unlit in half grey and sway at twice the rate; colour
            // and lighting are set once, at piece 20, for those that follow.
            if (i == 20) {
                glColor4f(0.5f, 0.5f, 0.5f, 1.0f);
                glDisable(GL_LIGHTING);
            }
            p.rot.z = p.baseTilt + std::sin(wobble + 2.0f * m_fPhase);
        }
        if (p.mesh) p.mesh->Render(p.pos, p.rot, p.scale);
    }

    // The lower limit lets faint parts of models and beams pass that 0.1 would cut off.
    glAlphaFunc(GL_GREATER, 0.01f);
    if (lighting) glEnable(GL_LIGHTING);
    for (int i = 0; i < kNations; ++i) {
        CSelectEntity* model = m_pNationModel[static_cast<size_t>(i)].get();
        if (!model) continue;
        if (!m_bNationPicked && m_Input.leftDown) {
            m_fReveal = 0.0f;
            // The model gets the current projection before it is tested against the mouse. The
            // first one hit in nation order wins, as m_bNationPicked shuts out the others in the
            // same loop.
            model->m_Projection = m_Host.GetProjection();
            if (model->Pick(m_Input.mouseX, m_Input.mouseY)) {
                m_bNationPicked = 1;
                Sound().StopAllBgm();
                Sound().PlayBgm(kNationRows[i].music);
                m_nNation = static_cast<int16_t>(i + 1);
                model->SetCurAni(1);
            }
        }
        // A false from UpdateAni during animation 1 moves the model on to 2, which is what the
        // create window waits for.
        if (!model->UpdateAni() && model->GetCurAni() == 1) model->SetCurAni(2);
        // Nations at rest are dimmed, so the picked one stands out.
        const float c = model->GetCurAni() == 0 ? 0.3f : 0.8f;
        glColor4f(c, c, c, 1.0f);
        glEnable(GL_TEXTURE_2D);
        model->Render(false);
        // The shadow is plain half-transparent black, so texturing is off while it is drawn.
        glDisable(GL_TEXTURE_2D);
        glEnable(GL_BLEND);
        glColor4f(0.0f, 0.0f, 0.0f, 0.5f);
        model->RenderShadow(0.2f, 0.6f, 0.3f);
        glEnable(GL_TEXTURE_2D);
    }

    glDepthMask(GL_FALSE);
    glDisable(GL_LIGHTING);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glDisable(GL_TEXTURE_2D);
    // Forty slanted beams, each 7 nearer than the last, from z = -600 to -327. Their height swings
    // between 0 and 600, so now and then one shrinks to nothing.
    for (int j = 0; j < 40; ++j) {
        const float fj = static_cast<float>(j);
        const float t = std::sin(fj + m_fPhase) / 5.0f;
        DrawLightRay((std::sin(fj) + 2.0f) * 40.0f, std::cos(20.0f * fj + m_fPhase) * 300.0f + 300.0f, -30.0f,
                     t / 3.0f + 1.0f, t * 0.5f + 1.0f, t + 0.9f, 0.5f, std::sin(fj) * 150.0f + 300.0f,
                     std::cos(fj) * 100.0f + 500.0f, -600.0f + 7.0f * fj);
    }
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_ALPHA_TEST);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_TRUE);
    glDisable(GL_DEPTH_TEST);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    COverlay2D& overlay = GetOverlay2D();
    overlay.BeginOrtho2D(false);
    m_wndCreateTitle.Draw();
    const CSelectEntity* picked = m_nNation >= 1 && m_nNation <= kNations
                                      ? m_pNationModel[static_cast<size_t>(m_nNation - 1)].get()
                                      : nullptr;
    // The nation number outlives the pick, so m_bNationPicked has to be tested with it. Until
    // animation 2 runs, the window is neither drawn nor able to take input.
    if (m_bNationPicked && picked && picked->GetCurAni() == 2)
        ProcessCreateWindow();
    else
        m_CreateDrag.active = false;  // a window closed under a held button must not reopen dragged
    ProcessMenuButtons();
    overlay.EndOrtho2D();
    glEnable(GL_DEPTH_TEST);

    if (m_Input.escape) {
        m_Host.ConsumeEscape();
        CErrorMsgWnd& box = GetErrorMsgWnd();
        if (box.IsShow()) {
            m_bAskDelete = m_bAskExit = 0;
            box.Reset();
        } else if (m_bNationPicked) {
            // The index is in range here because m_bNationPicked is set together with m_nNation.
            if (CSelectEntity* model = m_pNationModel[static_cast<size_t>(m_nNation - 1)].get())
                model->SetCurAni(0);
            m_bNationPicked = 0;
        } else {
            SetMode(kModeSelect);
        }
    }
}

// Moves a window with the mouse while its zone is held. X and Y come in as the home position,
// which callers work out anew each frame, and are overwritten during a drag; letting go returns
// the window home. Until a drag starts the grab offset is refreshed, so at the press it holds the
// distance to the corner and the window does not jump: mouse 300 and X 280 give grab 20, and at
// mouse 350 X becomes 330.
void CAvatarSelect::DragWindow(WindowDrag& drag, bool pressInZone, int32_t& X, int32_t& Y, int32_t w,
                               int32_t h) {
    if (!m_Input.leftDown) drag.active = false;
    if (!drag.active) {
        drag.grabX = m_Input.mouseX - X;
        drag.grabY = m_Input.mouseY - Y;
    }
    // leftPress is asked besides leftDown, so holding the button and sliding into the zone does
    // not start a drag.
    if (!drag.active && m_Input.leftPress && m_Input.leftDown && pressInZone) {
        drag.active = true;
        m_Host.TakeMouseMessage();
    }
    if (!drag.active) return;
    const GUIState& s = Screen();
    // Ten pixels from an edge the window snaps onto it, so it can never be lost off the screen.
    X = m_Input.mouseX - drag.grabX;
    if (X < s.viewportLeft + 10)
        X = s.viewportLeft;
    else if (X + w > s.width - 10)
        X = s.width - w;
    Y = m_Input.mouseY - drag.grabY;
    if (Y < s.viewportTop + 10)
        Y = s.viewportTop;
    else if (Y + h > s.height - 10)
        Y = s.height - h;
}

// Places, tests and draws the window for the picked nation. Clicks are handled before anything is
// drawn, so creating, cancelling and closing return without drawing it. m_nNation must lie in 1 to
// kNations, which ProcessCreate has checked.
void CAvatarSelect::ProcessCreateWindow() {
    const GUIState& s = Screen();
    const float H = static_cast<float>(s.height);
    // Home is 280, 570 or 860 for nations 1 to 3, before scaling.
    int32_t X = (m_nNation - 1) * ScaleX(290.0f) + ScaleX(280.0f);
    auto Y = static_cast<int32_t>((H - static_cast<float>(ScaleY(201.0f))) * 0.75f);
    const bool inTitle = m_Input.mouseX > X && m_Input.mouseX < X + ScaleX(160.0f) && m_Input.mouseY > Y &&
                         m_Input.mouseY < Y + ScaleY(20.0f);
    DragWindow(m_CreateDrag, inTitle, X, Y, ScaleX(180.0f), ScaleY(201.0f));
    m_wndCreate.SetPos(X, Y);
    m_wndCreate.SetSize(ScaleX(180.0f), ScaleY(201.0f));
    Place(m_editName, X + ScaleX(57.0f), Y + ScaleY(41.0f), ScaleX(220.0f), ScaleY(18.0f));
    Place(m_btnOK, X + ScaleX(13.0f), Y + ScaleY(178.0f), ScaleX(75.0f), ScaleY(18.0f));
    Place(m_btnCancel, X + ScaleX(92.0f), Y + ScaleY(178.0f), ScaleX(75.0f), ScaleY(18.0f));
    Place(m_btnClose, X + ScaleX(164.0f), Y + ScaleY(5.0f), ScaleX(12.0f), ScaleY(12.0f));
    CGUIWindow& picture = m_wndNationPic[static_cast<size_t>(m_nNation - 1)];
    picture.SetPos(X + ScaleX(79.0f), Y + ScaleY(87.0f));
    picture.SetSize(ScaleX(100.0f), ScaleY(100.0f));
    // Uncovers the picture: the first coordinate starts at 100 / 128 = 0.78125, equal to the
    // third, so the strip has no width, and it has reached 0 when m_fReveal is 1. At 0.5 it is
    // 0.390625.
    picture.SetUV((1.0f - m_fReveal) * 100.0f / 128.0f, 1.0f, 0.78125f, 0.21875f);
    m_fReveal = std::min(m_fReveal + FrameTime(), 1.0f);

    const bool overOK = m_btnOK.HitTest(m_Input.mouseX, m_Input.mouseY);
    // Enter counts with the mouse anywhere; OK needs a press and a release over it.
    if (overOK || m_Input.enter) {
        if ((m_bOKPressed && !m_Input.leftDown) || m_Input.enter) {
            m_bOKPressed = false;
            // The name is what earlier frames put into the box, as this frame's typing is copied
            // further down. Creation may rebuild the scene, hence the return.
            CreateAvatar(m_editName.GetText());
            return;
        }
        m_bOKPressed = m_Input.leftDown;
    } else {
        m_bOKPressed = false;
    }
    // Cancel and close do the same but keep separate press flags. They clear m_bNationPicked, and
    // the block after the loop does the closing once.
    for (auto [button, pressed] :
         {std::pair{&m_btnCancel, &m_bCancelPressed}, std::pair{&m_btnClose, &m_bClosePressed}}) {
        if (button->HitTest(m_Input.mouseX, m_Input.mouseY)) {
            if (*pressed && !m_Input.leftDown) {
                m_bNationPicked = 0;
                m_Host.TakeMouseMessage();
            }
            *pressed = m_Input.leftDown;
        } else {
            *pressed = false;
        }
    }
    if (!m_bNationPicked) {
        m_CreateDrag.active = false;
        if (CSelectEntity* model = m_pNationModel[static_cast<size_t>(m_nNation - 1)].get())
            model->SetCurAni(0);
        Sound().StopAllBgm();
        Sound().PlayBgm("characterselect.ogg");
        return;
    }
    if (m_editName.HasFocus()) {
        if (CConsoleInput* input = GetGUIHost().GetConsoleInput()) {
            const std::string typed = input->GetInputText() ? input->GetInputText() : "";
            // The input line is the source and the box follows it. A longer text is not cut; the
            // box just keeps what it had.
            if (typed.size() <= static_cast<size_t>(kMaxNameBytes)) m_editName.SetTextString(typed);
        }
    }

    m_wndCreate.Draw();
    picture.Draw();
    m_btnOK.OnDraw(overOK ? CLogInButton::kOver : CLogInButton::kNormal);
    m_btnCancel.OnDraw(CLogInButton::kNormal);
    m_btnClose.OnDraw(m_btnClose.HitTest(m_Input.mouseX, m_Input.mouseY) ? CLogInButton::kOver
                                                                         : CLogInButton::kNormal);
    m_editName.Update(-1, -1);
    m_Label.SetColor(255, 255, 255);
    // Offsets and widths are unscaled and count from the window's corner; the first row changes
    // with the picked nation.
    const struct {
        int32_t id, x, y, w;
        int32_t flag;
    } captions[] = {{kNationRows[m_nNation - 1].captionID, 56, 59, 100, 0},
                    {141, 20, 177, 58, 1},
                    {135, 100, 177, 58, 1}};
    for (const auto& c : captions) {
        const int32_t cx = X + ScaleX(static_cast<float>(c.x));
        const int32_t cy = Y + ScaleY(static_cast<float>(c.y));
        m_Label.SetText(LoadTextStringCopy(c.id));
        m_Label.SetPos(cx, cy);
        m_Label.SetSize(cx + ScaleX(static_cast<float>(c.w)), cy + ScaleY(22.0f));
        m_Label.DrawText(c.flag);
    }
}

// Checks the name and asks the server for the avatar. The pick is dropped first, so after a
// refusal a nation has to be picked again. A name has to pass the word list, consist of letters
// and digits, and have at least 4 bytes; the upper limit was kept while typing. A name such as
// Ab1, if not on the list, gets as far as the length test and ends with message 99.
void CAvatarSelect::CreateAvatar(const std::string& name) {
    m_bOKPressed = false;
    m_CreateDrag.active = false;
    if (m_nNation >= 1 && m_nNation <= kNations)
        if (CSelectEntity* model = m_pNationModel[static_cast<size_t>(m_nNation - 1)].get())
            model->SetCurAni(0);
    m_bNationPicked = 0;
    CErrorMsgWnd& box = GetErrorMsgWnd();
    // The word lists hold lower-case words: capitals do not get a name past them.
    CString lowered(name.c_str());
    lowered.MakeLower();
    // The lowered copy is for the list; the server gets the name as typed.
    if (m_Host.IsForbiddenName(static_cast<const char*>(lowered)) || HasNonAlnumChar(name)) {
        box.Show(158, CErrorMsgWnd::kTypeOK);
        return;
    }
    if (name.size() < 4) {
        box.Show(99, CErrorMsgWnd::kTypeOK);
        return;
    }
    // If the slot is out of range or taken, no request is sent and the scene is just rebuilt.
    if (m_nSlot >= 1 && m_nSlot <= 3 && !m_bSlotUsed[static_cast<size_t>(m_nSlot - 1)]) {
        uint32_t result = 3;
        GetGameClient().CS_CreateAvatar(m_nNation, CString(name.c_str()), m_nSlot, result);
        if (result == 0) {
            m_Host.AddCreatedAvatar(m_nNation, name, m_nSlot, 0);
        } else if (result == kResultCreatedWithGold) {
            m_Host.AddCreatedAvatar(m_nNation, name, m_nSlot, kStartingGold);
        } else {
            GetGameClient().ReportResult(result);
            return;
        }
    }
    // Rebuilds so that the slot flags follow the avatar list, and chooses the mode again.
    SetupScene();
}
