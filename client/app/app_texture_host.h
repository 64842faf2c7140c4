#pragma once

#include "client/engine/texture_host.h"

/// What the texture loaders need from the application: each read counts into the loading progress (and
/// may redraw the warp loading screen), the game state, the data-file check and the trace log.
class CAppTextureHost : public CTextureHost {
public:
    void AddLoadedBytes(int32_t bytes) override;
    int32_t GetAppState() const override;
    void CheckClientFile(const std::string& path) override;
    void Trace(std::string_view line) override;
};
