/*
 * Runs the client's loading as a chain of stages and draws the progress bar for it. The current
 * stage is held by the host: each call reads it, does that stage's work and sets the following
 * one, so the long job is split over many calls. ProcessStartup covers sound, textures, avatar and
 * item data and ends by setting LOAD_STARTWORLDDATA, from which Process carries on to
 * LOAD_COMPLETE. Both go through StepTextures for their texture stages, which leaves its
 * percentage in m_nProgress for Caption and OnDraw to show.
 */
#include "client/session/load_manager.h"

#include <GL/gl.h>

#include "client/base/client_log.h"
#include "client/fx/sound_admin.h"
#include "client/gui/gui_host.h"
#include "client/session/game_client.h"
#include "client/world/game_data.h"
#include "platform/string_table.h"
#include "platform/text_format.h"

namespace {

struct CaptionRow {
    int32_t stage;
    int32_t textID;
};

// Pairs a load stage with the string table ID of its caption. A stage without a row, such as 105,
// gets an empty caption.
constexpr CaptionRow kCaptions[] = {{101, 497}, {102, 498}, {103, 499}, {104, 500}, {106, 501}, {108, 502},
                                    {109, 503}, {111, 504}, {112, 505}, {113, 506}, {115, 507}};

}  // namespace

// Only the texture objects are created here; their images are read by the first OnDraw that shows
// a bar.
CLoadManager::CLoadManager(CLoadHost& host)
    : m_Host(host), m_texBar(std::make_unique<CTexture>()), m_texBarFill(std::make_unique<CTexture>()) {}

CLoadManager::~CLoadManager() = default;

// Loads queued textures until the byte budget of one call is spent, then sets the same stage again
// so that the next call continues. It moves to the next stage once the bank reports 100 percent or
// the step limit is reached, so a bank that never gets to 100 cannot hold up the loading forever.
void CLoadManager::StepTextures(int32_t stage, int32_t next) {
    CTextureBank& bank = GetGameData().GetTextureBank();
    uint64_t read = 0;
    // The test comes last, so every call takes at least one step, even when a single file exceeds
    // the budget or the queue is already empty.
    do {
        read += bank.NextFileBytes();
        m_nProgress = bank.StepLoading();
        ++m_nTextureSteps;
        if (m_nProgress >= 100 || m_nTextureSteps >= kTextureStepLimit) {
            // The count runs across calls, so it goes back to zero for the next texture stage.
            m_nTextureSteps = 0;
            m_Host.SetLoadState(next);
            return;
        }
    } while (bank.HasQueuedFile() && read < kTextureBytesPerFrame);
    m_Host.SetLoadState(stage);
}

void CLoadManager::ProcessStartup() {
    CGameData& data = GetGameData();
    switch (m_Host.GetLoadState()) {
        case kStartup:
            m_Host.SetLoadState(kStartupSound);
            break;
        case kStartupSound: {
            fx::CSoundAdmin& sound = data.GetSoundAdmin();
            data.LoadSound();
            sound.StopAllBgm();
            sound.PlayBgm("thema.mp3");
            m_Host.SetLoadState(kStartupTextureList);
            break;
        }
        case kStartupTextureList:
            data.GetTextureBank().QueueStateFolder();
            m_nTextureSteps = 0;
            m_Host.SetLoadState(kStartupTexture);
            break;
        case kStartupTexture:
            StepTextures(kStartupTexture, kStartupAvatarData);
            break;
        case kStartupAvatarData:
            data.LoadAvatarData();
            m_Host.SetLoadState(kStartupAvatar);
            break;
        case kStartupAvatar:
            data.LoadAvatarFolders();
            m_Host.SetLoadState(kStartupScript);
            break;
        case kStartupScript:
            data.LoadItemSkillData();
            // This is the handover: ProcessStartup has no case for this stage and does nothing
            // from here on, while Process starts with it.
            m_Host.SetLoadState(LOAD_STARTWORLDDATA);
            break;
        default:
            break;
    }
}

void CLoadManager::Process() {
    CGameData& data = GetGameData();
    switch (m_Host.GetLoadState()) {
        case LOAD_STARTWORLDDATA:
            WriteTraceLine("LOAD_STARTWORLDDATA");
            m_Host.SetLoadState(LOAD_WORLDTEXTURELIST);
            break;
        case LOAD_WORLDTEXTURELIST:
            WriteTraceLine("LOAD_WORLDTEXTURELIST");
            data.GetTextureBank().QueueStateFolder();
            // The startup textures leave their last percentage behind; without this reset a bar
            // drawn before the first step would show it.
            m_nProgress = 0;
            m_nTextureSteps = 0;
            m_Host.SetLoadState(LOAD_WORLDTEXTURE);
            break;
        case LOAD_WORLDTEXTURE:
            WriteTraceLine("LOAD_WORLDTEXTURE");
            StepTextures(LOAD_WORLDTEXTURE, LOAD_WORLD_SCRIPT);
            break;
        case LOAD_WORLD_SCRIPT:
            WriteTraceLine("LOAD_WORLD_SCRIPT");
            data.LoadEtcData();
            m_Host.SetLoadState(LOAD_OBJECT);
            break;
        case LOAD_OBJECT:
            WriteTraceLine("LOAD_OBJECT");
            m_Host.SetLoadState(LOAD_NPC);
            break;
        case LOAD_NPC:
            WriteTraceLine("LOAD_NPC");
            data.LoadNpcProp();
            m_Host.SetLoadState(LOAD_TERRAINE);
            break;
        case LOAD_TERRAINE:
            WriteTraceLine("LOAD_TERRAINE");
            data.LoadWorldData();
            m_Host.SetLoadState(LOAD_MONSTER);
            break;
        case LOAD_MONSTER:
            // Monster models came with the map.
            WriteTraceLine("LOAD_MONSTER");
            m_Host.SetLoadState(LOAD_COMPLETE);
            break;
        // Both stages take a short path: the old tile properties are deleted before the map of the
        // current world is loaded, and no texture or script stage follows. OnDraw shows no bar for
        // either.
        case kReturnToServerSelect:
        case LOAD_AVATAR_SELECT:
            WriteTraceLine("LOAD_AVATAR_SELECT");
            data.DeleteMapTileProp();
            data.LoadMap(GetGameClient().GetWorldID());
            data.LoadMonsterProp();
            m_Host.SetLoadState(LOAD_COMPLETE);
            break;
        default:
            break;
    }
}

// Gives an empty string when the stage has no row or the string table has no text for it.
std::string CLoadManager::Caption(int32_t stage) const {
    for (const CaptionRow& row : kCaptions) {
        if (row.stage != stage) continue;
        const char* text = LoadTextString(row.textID);
        if (!text) return {};
        // Only the texture stages have a percentage, so only their text is used as a format, with
        // m_nProgress as its argument.
        if (stage == kStartupTexture || stage == LOAD_WORLDTEXTURE)
            return platform::FormatText(text, m_nProgress);
        return text;
    }
    return {};
}

void CLoadManager::OnDraw() {
    const int32_t stage = m_Host.GetLoadState();
    // These stages draw nothing, so whatever the caller has drawn stays uncovered.
    if (stage == kStartup || stage == LOAD_STARTWORLDDATA || stage == LOAD_COMPLETE ||
        stage == kReturnToServerSelect || stage == LOAD_AVATAR_SELECT)
        return;
    if (stage == kStartupSound || stage == LOAD_WORLDTEXTURELIST) m_Host.ResetLoadedBytes();
    m_Caption.SetText(Caption(stage));
    if (!m_bBarLoaded) {
        // Set before the loads, so they are tried once and not again on each frame if an image is
        // absent.
        m_bBarLoaded = true;
        m_texBar->Load("LoadImage/LoadingBar.shd");
        m_texBarFill->Load("LoadImage/LoadingBarSplit.shd");
    }

    const GUIState& screen = GetGUIHost().State();
    m_nBarW = ScaleX(800.0f);
    m_nBarH = ScaleY(33.0f);
    m_nBarX = static_cast<int32_t>(static_cast<float>(screen.width - m_nBarW) * 0.5f);
    // Nine tenths of the free height lies above the bar: with a screen 600 high and a bar of 33,
    // 567 * 0.9 gives y = 510.
    m_nBarY = static_cast<int32_t>(static_cast<float>(screen.height - m_nBarH) * 0.9f);
    m_nFillX = m_nBarX + ScaleX(243.0f);
    m_nFillY = m_nBarY + ScaleY(6.0f);
    m_nFillH = ScaleY(19.0f);
    // The fraction sets both the width of the fill and its right texture edge. At 50 percent the
    // quad is half of ScaleX(320) wide and shows the left half of the image, so the fill is
    // uncovered rather than squeezed.
    const float fraction = static_cast<float>(m_nProgress) / 100.0f;
    m_nFillW = static_cast<int32_t>(static_cast<float>(ScaleX(320.0f)) * fraction);

    // Without the depth test, the fill covers the bar and the caption covers both purely by
    // drawing order; it is enabled again after the caption.
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    const auto quad = [](const CTexture& texture, float x, float y, float w, float h, float u1) {
        // When the bind fails, texture 0 is bound so that the quad does not pick up a texture left
        // from earlier drawing.
        if (!texture.Bind(0)) glBindTexture(GL_TEXTURE_2D, 0);
        glBegin(GL_QUADS);
        glTexCoord2f(0.0f, 1.0f);
        glVertex2f(x, y);
        glTexCoord2f(0.0f, 0.0f);
        glVertex2f(x, y + h);
        glTexCoord2f(u1, 0.0f);
        glVertex2f(x + w, y + h);
        glTexCoord2f(u1, 1.0f);
        glVertex2f(x + w, y);
        glEnd();
    };
    quad(*m_texBar, static_cast<float>(m_nBarX), static_cast<float>(m_nBarY), static_cast<float>(m_nBarW),
         static_cast<float>(m_nBarH), 1.0f);
    quad(*m_texBarFill, static_cast<float>(m_nFillX), static_cast<float>(m_nFillY),
         static_cast<float>(m_nFillW), static_cast<float>(m_nFillH), fraction);

    m_Caption.SetPos(m_nBarX + ScaleX(3.0f), m_nBarY);
    m_Caption.SetSize(m_nBarX + ScaleX(3.0f) + ScaleX(304.0f), m_nBarY + ScaleY(20.0f));
    m_Caption.DrawText(0);
    glEnable(GL_DEPTH_TEST);
}
