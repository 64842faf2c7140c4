#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/fx/audio_device.h"
#include "client/fx/sound_host.h"

namespace fxtest {

/// An avatar or monster as the effect layer sees it, standing where the test puts it.
struct FakeOwner : fx::CSoundOwner {
    float x = 0.0f;
    float z = 0.0f;
};

/// The application side, set by hand: options, own avatar, session entities, map music and what the
/// layer reported.
class FakeSoundHost : public fx::CSoundHost {
public:
    bool IsWaveOn() const override { return wave; }
    bool IsNaturalSoundOn() const override { return natural; }
    bool IsInGame() const override { return inGame; }
    void LookupTileGrid(int& x, int& z) const override {
        if (grid) grid(x, z);
    }
    bool GetMapBgmName(std::string& name) const override {
        name = mapBgm;
        return hasMap;
    }
    bool GetMyAvatarPos(float& x, float& z) const override {
        if (!me) return false;
        x = me->x;
        z = me->z;
        return true;
    }
    bool HasClientSession() const override { return session; }
    fx::CSoundOwner* GetMyAvatarOwner() override { return session ? me : nullptr; }
    void ForEachSoundOwner(int kind,
                           const std::function<void(fx::CSoundOwner&, float, float)>& visit) override {
        if (!session) return;
        for (FakeOwner* o : kind == fx::kOwnerAvatar ? avatars : monsters) visit(*o, o->x, o->z);
    }
    void AddLoadedBytes(int32_t bytes) override { loadedBytes += bytes; }
    int ReloadLoadingPicture(const std::string& path) override {
        picturePath = path;
        return pictureFrames;
    }
    void SetLoadingFrame(int frame) override { loadingFrame = frame; }
    void Trace(std::string_view line) override { traces.emplace_back(line); }

    bool HasTrace(std::string_view part) const {
        return std::any_of(traces.begin(), traces.end(),
                           [&](const std::string& t) { return t.find(part) != std::string::npos; });
    }

    bool wave = true;
    bool natural = true;
    bool inGame = false;
    std::function<void(int&, int&)> grid;
    bool hasMap = false;
    std::string mapBgm;
    FakeOwner* me = nullptr;
    bool session = false;
    std::vector<FakeOwner*> avatars;
    std::vector<FakeOwner*> monsters;
    int64_t loadedBytes = 0;
    std::string picturePath;
    int pictureFrames = 0;
    int loadingFrame = -1;
    std::vector<std::string> traces;
};

/// A loopback output for the test's life: what the players play is mixed into memory when rendered.
class LoopbackTest : public ::testing::Test {
protected:
    static constexpr int kRate = 44100;

    void SetUp() override {
        setenv("ALSOFT_DRIVERS", "null", 0);
        m_pDevice = fx::AudioDevice::OpenLoopback(kRate);
        ASSERT_NE(m_pDevice, nullptr) << "OpenAL Soft loopback rendering is required";
    }

    /// frames of interleaved stereo.
    std::vector<float> Render(int frames) {
        std::vector<float> out(static_cast<size_t>(frames) * 2);
        m_pDevice->Render(out.data(), frames);
        return out;
    }
    /// The largest magnitude of one channel (0 left, 1 right) or both (-1).
    static float Peak(const std::vector<float>& mix, int channel = -1) {
        float peak = 0.0f;
        for (size_t i = 0; i < mix.size(); ++i)
            if (channel < 0 || static_cast<int>(i % 2) == channel) peak = std::max(peak, std::fabs(mix[i]));
        return peak;
    }

    std::unique_ptr<fx::AudioDevice> m_pDevice;
};

}  // namespace fxtest
