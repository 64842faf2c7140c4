#pragma once

#include "client/engine/engine_host.h"
#include "client/world/load_progress.h"

/// What the engine takes from the application: each read counts into the loading progress (and may redraw
/// the warp loading screen), the game state, the data-file check, the trace log, GL textures released
/// through the window's render context.
class CAppEngineHost : public CEngineHost {
public:
    void Trace(std::string_view line) override;
    void AddLoadedBytes(int32_t bytes) override;
    /// The interface's textures in the start-up loading state, the game's in the game's set-up.
    ETextureLoadPhase GetTextureLoadPhase() const override;
    void CheckClientFile(const std::string& path) override;
    /// The game data's texture registry, where mesh textures are found.
    CTextureBank* GetTextureBank() override;
    /// The skeleton a race's avatars are drawn with, from its avatar template; false for an unknown race.
    bool GetAvatarSkeletonName(int16_t templateID, std::string& name) override;
    /// The application object's routed uploader while it runs without a window, else GL.
    CTextureUploader& GetTextureUploader() override;
    CRenderContext& GetRenderContext() override;

private:
    CGLTextureUploader m_Uploader;
};

/// What the template loaders hand the application: their bytes count into the same loading progress, the
/// line of a file that failed to load goes to the ring log.
class CAppLoadProgress : public CLoadProgress {
public:
    void AddLoadedBytes(int32_t bytes) override;
    void Log(std::string_view line) override;
};
