#pragma once

#include "client/engine/engine_host.h"

/// What the engine takes from the application: each read counts into the loading progress (and may redraw
/// the warp loading screen), the game state, the data-file check, the trace log, GL textures released
/// through the window's render context.
class CAppEngineHost : public CEngineHost {
public:
    void Trace(std::string_view line) override;
    void AddLoadedBytes(int32_t bytes) override;
    int32_t GetAppState() const override;
    void CheckClientFile(const std::string& path) override;
    CTextureUploader& GetTextureUploader() override { return m_Uploader; }
    CRenderContext& GetRenderContext() override;

private:
    CGLTextureUploader m_Uploader;
};
