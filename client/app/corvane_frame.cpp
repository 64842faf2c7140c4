/*
 * Runs one pass of the client: the application state picks one handler, then screens, boxes and
 * the mouse are drawn over its output, the buffers are swapped and a requested world switch is
 * applied last. Handlers move the client on by writing m_nAppState, so loading leads to server
 * selection, and avatar selection, game loading and session entry lead towards play. The loading
 * handlers share one backdrop with its timer, alpha and picture index. A world that has no map
 * here is left through m_nWorldSwitch, so that the screen change waits for the end of the pass.
 */
#include <GL/gl.h>

#include <algorithm>

#include "client/app/corvane.h"
#include "client/app/simple_engine.h"
#include "client/base/client_log.h"
#include "client/engine/draw_text.h"
#include "client/engine/frame.h"
#include "client/engine/texture.h"
#include "client/fx/sound_admin.h"
#include "client/gui/mouse_message.h"
#include "client/gui/quest_dlg_box.h"
#include "client/session/error_msg_wnd.h"
#include "client/session/game_client.h"
#include "client/world/avatar_entity.h"
#include "client/world/game_data.h"
#include "platform/game_random.h"
#include "platform/text_format.h"

namespace {

float FrameStep() {
    return GetFrame().m_fFrameStep;
}

}  // namespace

// A handler may change m_nAppState, and the code below the switch already follows the new value:
// the pass in which OnStartupLoading ends also draws server selection for the first time.
void CCorvane::Frame() {
    Clear();
    GetFrame().Update();
    const float dt = FrameStep();
    GetGameData().GetSoundAdmin().UpdateBgm();

    switch (m_nAppState) {
        case GAME_LOADING_STATE:
            OnStartupLoading();
            break;
        case GAME_AVATAR_SELECT_STATE:
            OnAvatarSelect();
            break;
        case GAME_INIT_STATE:
            OnGameInit();
            break;
        case GAME_ENTER_SESSION:
            OnGameEnterSession();
            break;
        case GAME_PLAY_STATE:
            OnInGame();
            break;
        case GAME_PORTAL_WARP_OUT_STATE:
            OnWarpOutWait();
            break;
        case GAME_PORTAL_WARP_LOAD_STATE:
            OnWarpLoadMap();
            break;
        case GAME_WARP_OUT_STATE:
            OnServerWarpOut();
            break;
        case GAME_WARP_LOAD_STATE:
            OnServerWarpLoad();
            break;
        case GAME_WARP_PLACE_STATE:
            OnWarpPlaceAvatar();
            break;
        case GAME_PORTAL_WARP_IN_STATE:
            OnWarpSessionIn();
            break;
        default:
            // Server selection and login empty no queue, yet hear of a lost connection (and dispatch while
            // server selection has raised the own-dispatch flag).
            GetGameClient().DispatchForFrame();
            break;
    }

    BeginOrtho2D(false);
    m_pLoadManager->OnDraw();
    m_pTextRender->Draw();
    EndOrtho2D();

    // The message box and the mouse icons are set up at the end of OnStartupLoading, so nothing
    // here may be drawn while the loading state lasts.
    if (m_nAppState != GAME_LOADING_STATE) {
        glDisable(GL_DEPTH_TEST);
        CMessage& message = GetMouseMessage();
        CErrorMsgWnd& box = GetErrorMsgWnd();
        // Sampled before the click is handled: even if that click closes the box, the login dialog
        // still ignores the keyboard for the rest of this pass.
        const bool boxShown = box.IsShow();
        // Outside play the message box gets a left press first. Once it has taken the press, the
        // message is cleared so that the screen beneath does not act on the same click.
        if (m_nAppState != GAME_PLAY_STATE && message.m_nType == CMessage::kLeftPress && boxShown &&
            box.OnLButtonUp(m_nMouseX, m_nMouseY))
            message.Clear();
        if (m_nAppState == GAME_SERVER_SELECT_STATE) {
            // A missing background means the scene still has to be set up. OnGameInit drops it, so
            // coming back to server selection after a game builds the background and the dialogs
            // again.
            if (!m_pBackGround) {
                m_pBackGround = m_pServices->CreateBackGround();
                if (m_pBackGround) m_pBackGround->Init();
                m_pSelServer->Create();
                if (m_pLogin) m_pLogin->Create();
            }
            // The last step may carry the value a little past 1: at 0.98 with a step of 0.05 it
            // ends at 1.03 and then stays there.
            if (m_fFadeAlpha < 1.0f) m_fFadeAlpha += dt;
            if (m_pBackGround) m_pBackGround->Render(m_fFadeAlpha);
            BeginOrtho2D(false);
            m_pSelServer->Process();
            EndOrtho2D();
        } else if (m_nAppState == GAME_LOGIN_STATE) {
            if (m_fFadeAlpha < 1.0f) m_fFadeAlpha += dt;
            if (m_pBackGround) m_pBackGround->Render(1.0f);
            BeginOrtho2D(false);
            if (m_pLogin) {
                if (!boxShown) m_pLogin->OnKeyDown();
                m_pLogin->Draw(m_fFadeAlpha);
            }
            EndOrtho2D();
        }
        // With depth testing off, draw order alone decides what lies on top: the message box, then
        // the question, then the mouse above both.
        BeginOrtho2D(false);
        if (m_nAppState != GAME_PLAY_STATE) {
            if (box.IsShow()) box.OnDraw();
            CQuestDlgBox& question = GameScreen().GetQuestDlgBox();
            if (question.IsShow()) question.OnDraw();
        }
        m_pMouse->Draw(m_nMouseX, m_nMouseY);
        EndOrtho2D();
        // Depth writes have to be on again before the next clear, because glClear leaves the depth
        // buffer untouched while the depth mask is off.
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
    }

    // Covers just the end of the pass, from the text sweep to the activity update. An exception
    // caught here ends the client, while one thrown by a state handler above goes on to the
    // caller.
    try {
        GetDrawText().SweepTextImages();
        // The back buffer is undefined after a swap, so the picture is taken while the finished
        // frame is still in it. Clearing the key message makes one press give one picture.
        if (m_KeyState.IsKeyMessage(VK_F12)) {
            SaveScreenshot(*m_pScreenShot, m_nWidth, m_nHeight);
            m_KeyState.ClearKeyMessage(VK_F12);
        }
        glFlush();
        SwapBuffers();
        ProcessWorldSwitch();
        if (m_bFocus || m_bAccKeys) m_KeyState.Poll();
        if (m_bDiscordActivity) {
            CDiscordManager& presence = GetGameClient().GetDiscordManager();
            presence.Update();
            presence.UpdateActivity(m_nAppState);
        }
    } catch (...) {
        WriteRingLog("///Exception in character list cleanup");
        SetExitFlag();
        Exit();
    }
}

// Repeats until m_nLoadState reaches LOAD_STARTWORLDDATA. The part below the early return then
// runs once, since its last line leaves this state.
void CCorvane::OnStartupLoading() {
    m_pLoadManager->ProcessStartup();
    DrawLoadingBackground(18.0f, 1.0f);
    // Held at zero during loading so that server selection begins its fade from nothing.
    m_fFadeAlpha = 0.0f;
    if (m_nLoadState != LOAD_STARTWORLDDATA) return;
    ReleaseWorldTextures();
    GetErrorMsgWnd().Create();
    if (m_pLogin) m_pLogin->Create();
    m_pMouse->LoadIcons();
    m_pSelServer->Create();
    m_pSelServer->LoadServerList();
    m_nAppState = GAME_SERVER_SELECT_STATE;
}

void CCorvane::OnAvatarSelect() {
    CreateAvtSelect();
    GetGameClient().ProcessQueuedMessageFromServer();
    if (m_pAvtSelect) m_pAvtSelect->Process();
    // The screen resets the message box as it sets its scene up: a notice for the player waits for that.
    if (m_nPendingNotice != 0 && m_pAvtSelect && m_pAvtSelect->m_nMode != CAvatarSelect::kModeNone) {
        GetErrorMsgWnd().Show(m_nPendingNotice, CErrorMsgWnd::kTypeOK);
        // Zero means that no notice is waiting. Without this reset the box would open again on the
        // next pass.
        m_nPendingNotice = 0;
    }
}

// Repeats until RunGameLoading changes the state. Queued messages are handled before the avatar
// selection is deleted, so those already waiting on the first pass still find it in place.
void CCorvane::OnGameInit() {
    m_pBackGround.reset();
    WriteTraceLine("GAME_INIT_STATE - start");
    GetGameClient().ProcessQueuedMessageFromServer();
    WriteTraceLine("GAME_INIT_STATE - pGC->ProcessQueuedMessageFromServer();");
    DeleteAvtSelectPtr();
    WriteTraceLine("GAME_INIT_STATE - pCApp->DeleteAvtSelectPtr();");
    RunGameLoading();
    WriteTraceLine("GAME_INIT_STATE - end");
}

void CCorvane::RunGameLoading() {
    m_pMouse->SetCursorType(-1);
    // Sets up once per load. Clearing m_bLoadingStarted makes DrawLoadingBackground restart its
    // timer, and the flag tested here is dropped on completion so that the next load sets up
    // again.
    if (!m_bGameLoadingStarted) {
        m_bGameLoadingStarted = true;
        m_bLoadingStarted = 0;
        PickLoadingImage(0);
    }
    DrawLoadingBackground(12.0f, 1.0f);
    m_pLoadManager->Process();
    if (m_nLoadState == LOAD_COMPLETE) {
        m_bGameLoadingStarted = false;
        ReleaseWorldTextures();
        // World data and scene are started only for a map that matches the session. On the other
        // path LeaveMissingWorld requests a world switch, which Frame() carries out later in this
        // same pass.
        if (!HasMapOfSession()) {
            LeaveMissingWorld();
            m_KeyState.ClearMessages();
            return;
        }
        GetGameData().OnWorldLoaded();
        GameScreen().StartScene();
        m_nAppState = GAME_ENTER_SESSION;
    }
    // Keys pressed while loading are thrown away, here and on the early return, so they do not
    // reach the next screen.
    m_KeyState.ClearMessages();
}

// Lasts a single pass, because EnterSession already sets the play state. The quest data is
// requested after the request to enter the session has been made.
void CCorvane::OnGameEnterSession() {
    WriteTraceLine("GAME_ENTER_SESSION - start");
    CGameClient& client = GetGameClient();
    client.ProcessQueuedMessageFromServer();
    EnterSession();
    GetGameData().GetSoundAdmin().PlayMapBgm();
    client.CS_Request_UI_Quest_Data();
    WriteTraceLine("GAME_ENTER_SESSION - end");
}

void CCorvane::EnterSession() {
    GetGameClient().CS_EnterSession();
    m_nAppState = GAME_PLAY_STATE;
}

// Carries out the request in m_nWorldSwitch: 1 goes back to server selection and drops the
// connection, 2 goes to avatar selection and keeps it. It runs after the swap, when no state
// handler is still working with what the switch takes away.
void CCorvane::ProcessWorldSwitch() {
    fx::CSoundAdmin& sound = GetGameData().GetSoundAdmin();
    CGameClient& client = GetGameClient();
    if (m_nWorldSwitch == 1) {
        sound.GetEffectSound().AllStop();
        Resize();
        sound.StopAllBgm();
        sound.PlayBgm("thema.mp3");
        m_nAppState = GAME_SERVER_SELECT_STATE;
        client.ClearAvatarList();
        // Only a quick relog logs on again with the kept password.
        if (!client.IsQuickRelog()) client.WipeLastPassword();
        // Set before the connection is closed, so that code reacting to the loss already finds the
        // flag.
        client.SetClientDisconnect(true);
        client.Disconnect();
        m_nLoadState = LOAD_SERVER_SELECT;
    } else if (m_nWorldSwitch == 2) {
        CreateAvtSelect();
        sound.GetEffectSound().AllStop();
        Resize();
        m_fFadeAlpha = 0.0f;
        m_nAppState = GAME_AVATAR_SELECT_STATE;
        if (CAvatarEntity* me = client.GetMyAvatarEntity()) me->InitEntityState();
        m_nLoadState = LOAD_AVATAR_SELECT;
    }
    m_nWorldSwitch = 0;
}

// A loaded map is not enough, as it may belong to the world visited before: with world 5 loaded
// and the client in world 7 the answer is false.
bool CCorvane::HasMapOfSession() const {
    const CGameData& data = GetGameData();
    return data.GetMapTileProp() && data.GetWorldID() == GetGameClient().GetWorldID();
}

// Shared by game loading and both warp load handlers. It changes no screen itself but sets
// m_nWorldSwitch, which ProcessWorldSwitch reads at the end of the pass.
void CCorvane::LeaveMissingWorld() {
    CGameClient& client = GetGameClient();
    WriteRingLog(platform::FormatText("world %d has no map here: the avatar leaves it", client.GetWorldID()));
    // Text 57: "Failed to bring up the game world."
    m_nPendingNotice = 57;
    // The leave request goes out before the local session is deleted, and its result decides the
    // way out. After success the notice stays pending until OnAvatarSelect can show it.
    const bool left = client.CS_LeaveSession() == GS_SUCCESS;
    if (client.GetClientSession()) client.DeleteClientSession();
    if (left) {
        m_nWorldSwitch = 2;
        return;
    }
    // Without a connection to leave through, the way out is the server selection, which says so at once.
    client.ClearAvatarList();
    m_nWorldSwitch = 1;
    GetErrorMsgWnd().Show(m_nPendingNotice, CErrorMsgWnd::kTypeOK);
    m_nPendingNotice = 0;
}

// Index 0 is the world being left and index 1 the one being entered, as UpdateLoadingScreen
// expects. With both counters at zero, its first picture is due after 20000 loaded bytes.
void CCorvane::SetWorldIDs(int16_t current, int16_t target) {
    m_nCurWorldID = current;
    m_nTargetWorldID = target;
    m_nLoadedBytes = 0;
    m_nLastDrawnBytes = 0;
    const int16_t ids[2] = {current, target};
    for (int i = 0; i < 2; ++i) m_WorldTex[i]->Load(GetGameData().m_WorldLists.GetWeatherTexture(ids[i]));
}

void CCorvane::DrawWorldPicture(CTexture& picture, float x, float y, float scale) {
    const float w = static_cast<float>(picture.GetWidth(0));
    const float h = static_cast<float>(picture.GetHeight(0));
    // If the picture cannot be bound, texture 0 replaces whichever texture was bound before, so
    // the quad does not show an unrelated image.
    if (!picture.Bind(0)) glBindTexture(GL_TEXTURE_2D, 0);
    glPushMatrix();
    // Translating before scaling keeps x and y in screen units: x 100 at scale 2 puts the edge at
    // 100, while the reverse order would put it at 200.
    glTranslatef(x, y, 0.0f);
    glScalef(scale, scale, 1.0f);
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 1.0f);
    glVertex2f(0.0f, 0.0f);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(0.0f, h);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2f(w, h);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2f(w, 0.0f);
    glEnd();
    glPopMatrix();
}

// Draws and presents a frame by itself, so progress can appear while a load holds up Frame().
// Redraws are spaced by bytes: after one at 20500 the next is due at 40500. The mark also moves in
// states that draw nothing, and the range test relies on the numeric order of the state constants.
void CCorvane::UpdateLoadingScreen() {
    if (m_nLoadedBytes < m_nLastDrawnBytes + 20000) return;
    m_nLastDrawnBytes = m_nLoadedBytes;
    if (m_nAppState < GAME_PORTAL_WARP_OUT_STATE || m_nAppState > GAME_PORTAL_WARP_IN_STATE) return;
    glClear(GL_DEPTH_BUFFER_BIT);
    BeginOrtho2D(false);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    // Both positions derive from the size of the first picture. At 200 by 100 in a 1000 by 800
    // window, cx is 400 and cy 350, so x0 is 280 and y0 300. The current world goes to (310, 315)
    // at double size, and the target world, drawn second, overlaps its corner from (280, 300).
    const int wA = m_WorldTex[0]->GetWidth(0);
    const int hA = m_WorldTex[0]->GetHeight(0);
    const int cx = (m_nWidth - wA) >> 1;
    const int cy = (m_nHeight - hA) >> 1;
    const int x0 = static_cast<int>(static_cast<float>(cx) - 0.6f * static_cast<float>(wA));
    const int y0 = static_cast<int>(static_cast<float>(cy) - 0.5f * static_cast<float>(hA));
    DrawWorldPicture(*m_WorldTex[0], static_cast<float>(x0) + 0.15f * static_cast<float>(wA),
                     static_cast<float>(y0) + 0.15f * static_cast<float>(hA), 2.0f);
    DrawWorldPicture(*m_WorldTex[1], static_cast<float>(x0), static_cast<float>(y0), 1.0f);
    EndOrtho2D();
    glFlush();
    SwapBuffers();
}

// One period has five equal parts: fade in, three parts at full alpha, fade out. For 18, f is 3.6,
// so the picture is full from 3.6 to 14.4, has alpha 0.5 at 16.2 and does not fall below 0.05.
void CCorvane::DrawLoadingBackground(float period, float brightness) {
    m_fLoadingTime += FrameStep();
    const float f = period / 5.0f;
    if (!m_bLoadingStarted) {
        // Starting at the end of the fade-in shows the first picture at full alpha at once. Later
        // pictures start at zero and fade in.
        m_fLoadingTime = f;
        m_bLoadingStarted = 1;
    }
    if (m_fLoadingTime > period) {
        PickLoadingImage(m_nLoadingImage);
        m_fLoadingTime = 0.0f;
    }
    const float t = m_fLoadingTime;
    if (t <= f)
        m_fLoadingAlpha = std::min(t / f, 1.0f);
    else if (t < 4.0f * f)
        m_fLoadingAlpha = 1.0f;
    else if (t > 4.0f * f)
        m_fLoadingAlpha = std::max(1.0f - (t - 4.0f * f) / f, 0.05f);

    // Without pictures there is nothing to show.
    if (m_nLoadingImageCount <= 0) return;
    const int pw = m_LogoTex->GetWidth(m_nLoadingImage);
    const int ph = m_LogoTex->GetHeight(m_nLoadingImage);
    // Keeps a zero width out of the division below.
    if (pw <= 0 || ph <= 0) return;
    const float W = static_cast<float>(m_nWidth);
    // The picture fills the window's width and keeps its proportions. At 1600 by 900 in a 1000 by
    // 800 window, h is 562.5 and top 118.75. In a wide, low window top turns negative and both
    // edges are cut equally.
    const float h = W * static_cast<float>(ph) / static_cast<float>(pw);
    const float top = (static_cast<float>(m_nHeight) - h) / 2.0f;

    BeginOrtho2D(false);
    // The backdrop writes no depth, so it cannot hide what is drawn after it.
    glDepthMask(GL_FALSE);
    glColor4f(brightness, brightness, brightness, m_fLoadingAlpha);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    if (m_nLoadingImage >= m_LogoTex->GetFrameCount() || !m_LogoTex->Bind(m_nLoadingImage))
        glBindTexture(GL_TEXTURE_2D, 0);
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 1.0f);
    glVertex2f(0.0f, top);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(0.0f, top + h);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2f(W, top + h);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2f(W, top);
    glEnd();
    glDepthMask(GL_TRUE);
    EndOrtho2D();
}

// Draws again until the index differs from avoid: with three pictures and avoid 1 the result is 0
// or 2. One picture or none has to return early, since with a single picture and avoid 0 the loop
// would not end.
void CCorvane::PickLoadingImage(int avoid) {
    const int count = m_nLoadingImageCount;
    if (count <= 1) {
        m_nLoadingImage = 0;
        return;
    }
    int pick = avoid;
    while (pick == avoid) pick = game_rand() % count;
    m_nLoadingImage = pick;
}
