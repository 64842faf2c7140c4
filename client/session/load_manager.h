#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "client/engine/texture.h"
#include "client/engine/texture_bank.h"
#include "client/gui/static_text.h"

/// What the loading manager reads and writes of the application: the loading stage it keeps, and the
/// loaded-byte counter it resets at the start of the sound and world-texture stages.
class CLoadHost {
public:
    virtual ~CLoadHost() = default;
    virtual int32_t GetLoadState() = 0;
    virtual void SetLoadState(int32_t state) = 0;
    virtual void ResetLoadedBytes() = 0;
};

/// Spreads the client's long loads over frames, one stage per call, so the loading screen can be drawn
/// between them: the start-up stages (100 to 106, then 107) and the world stages (107 to 115; 116 and 117
/// on the way back to avatar or server selection).
class CLoadManager {
public:
    static constexpr int32_t kStartup = 100;
    static constexpr int32_t kStartupScript = 101;
    static constexpr int32_t kStartupTextureList = 102;
    static constexpr int32_t kStartupTexture = 103;
    static constexpr int32_t kStartupAvatar = 104;
    static constexpr int32_t kStartupAvatarData = 105;
    static constexpr int32_t kStartupSound = 106;
    static constexpr int32_t LOAD_STARTWORLDDATA = 107;
    static constexpr int32_t LOAD_WORLDTEXTURELIST = 108;
    static constexpr int32_t LOAD_WORLDTEXTURE = 109;
    static constexpr int32_t LOAD_WORLD_SCRIPT = 110;
    static constexpr int32_t LOAD_OBJECT = 111;
    static constexpr int32_t LOAD_TERRAINE = 112;
    static constexpr int32_t LOAD_MONSTER = 113;
    static constexpr int32_t LOAD_NPC = 114;
    static constexpr int32_t LOAD_COMPLETE = 115;
    static constexpr int32_t kReturnToServerSelect = 116;
    static constexpr int32_t LOAD_AVATAR_SELECT = 117;
    /// A texture stage counts as done after this many steps even when the bank never reported 100: a
    /// whole queue takes one step per file and one to finish.
    static constexpr int32_t kTextureStepLimit = static_cast<int32_t>(CTextureBank::kMaxQueuedFiles) + 1;
    /// A frame of a texture stage reads queued files until this many bytes of them were read (one file at
    /// least): a picture is decoded when it is first drawn, so reading a file costs far less than drawing
    /// the loading frame. One file a frame drew a loading frame per file: on bench_client_start (demo data,
    /// 140 interface files, software GL) it took the start to the server selection from 2.3 s to 4.1 s.
    static constexpr uint64_t kTextureBytesPerFrame = uint64_t{1} << 20;

    explicit CLoadManager(CLoadHost& host);
    virtual ~CLoadManager();
    CLoadManager(const CLoadManager&) = delete;
    CLoadManager& operator=(const CLoadManager&) = delete;

    /// One start-up stage; the application calls it each frame until the stage is 107.
    virtual void ProcessStartup();
    /// One world stage; the application calls it each frame until the stage is 115.
    virtual void Process();
    /// The loading screen of the current stage: the bar, its fill and the caption.
    virtual void OnDraw();

    /// The caption of a stage with the progress filled in; empty for a stage that shows none.
    std::string Caption(int32_t stage) const;
    int32_t GetProgress() const { return m_nProgress; }

    // Layout of the last draw, in screen pixels.
    int32_t m_nBarX = 0, m_nBarY = 0, m_nBarW = 0, m_nBarH = 0;
    int32_t m_nFillX = 0, m_nFillY = 0, m_nFillW = 0, m_nFillH = 0;

private:
    /// One frame's steps of a texture stage; the next stage once the bank reports 100 or the limit is
    /// reached.
    void StepTextures(int32_t stage, int32_t next);

    CLoadHost& m_Host;
    int32_t m_nProgress = 0;
    int32_t m_nTextureSteps = 0;
    std::unique_ptr<CTexture> m_texBar;
    std::unique_ptr<CTexture> m_texBarFill;
    bool m_bBarLoaded = false;
    CStaticText m_Caption;
};
