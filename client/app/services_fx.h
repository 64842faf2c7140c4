#pragma once

#include <string>

// The sound services the application calls. Minimal stand-ins until the sound subsystem replaces them:
// they keep the settings they are handed and play nothing.

class COggBgm {
public:
    virtual ~COggBgm() = default;
    virtual void SetVolume(int volume) { m_nVolume = volume; }
    virtual void Enable(bool on) { m_bEnabled = on; }
    int m_nVolume = 0;
    bool m_bEnabled = true;
};

class CMp3Bgm {
public:
    virtual ~CMp3Bgm() = default;
    virtual void SetVolume(int volume) { m_nVolume = volume; }
    virtual void Enable(bool on) { m_bEnabled = on; }
    int m_nVolume = 0;
    bool m_bEnabled = true;
};

/// The positional effect-sound layer.
class cal_sound {
public:
    virtual ~cal_sound() = default;
    virtual void SetVolume(int volume) { m_nVolume = volume; }
    virtual void AllStop() {}
    virtual void SetListenerPos(int x, int y, int z) {
        m_nListener[0] = x;
        m_nListener[1] = y;
        m_nListener[2] = z;
    }
    virtual void ApplyListener() {}
    virtual void CheckSlot() {}
    virtual void ChangeSetting(bool on) { m_bEnabled = on; }
    int m_nVolume = 0;
    bool m_bEnabled = false;
    int m_nListener[3] = {};
};

class CSoundAdmin {
public:
    virtual ~CSoundAdmin() = default;
    virtual void UpdateBgm() {}
    virtual void PlayMapBgm() {}
    virtual void PlayBgm(const std::string& name) { m_strPlaying = name; }
    virtual void StopBgm(const std::string& name) {
        if (name == m_strPlaying) m_strPlaying.clear();
    }
    virtual void StopAllBgm() { m_strPlaying.clear(); }
    virtual void SetBgmFlag(unsigned char on) {
        m_OggBgm.m_bEnabled = on != 0;
        m_Mp3Bgm.m_bEnabled = on != 0;
    }
    virtual void EnableBgm(bool on) {
        m_OggBgm.Enable(on);
        m_Mp3Bgm.Enable(on);
    }
    virtual void PlayEffectSound(const std::string&) {}

    COggBgm m_OggBgm;
    CMp3Bgm m_Mp3Bgm;
    cal_sound m_Sound;
    std::string m_strPlaying;
};

/// Built before the game data in the documented order; nothing of them is used by the application yet.
class CCharItemProp {};
class CEffectSystem {};
class CEventSystem {};
