#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "client/fx/al_handle.h"

// The short sounds of the game (hits, footsteps, clicks, ambient loops) as positional sources around one
// listener, the own avatar. Sounds are loaded into up to 512 buffers by their index in the effect list and
// played in a fixed table of 30 source slots. A slot holds a one-shot owned by nobody (freed by the periodic
// check after it finished) or a loop owned by an avatar or a monster (freed when its owner leaves the
// session or moves out of hearing). Positions are world positions; the layer measures in sound units of
// 100 world units, through the minimap's cell table while in game. Main thread only.
namespace fx {

class CSoundHost;
class CSoundOwner;

struct SourceSlot {
    bool m_bInUse = false;
    int m_nOwnerKind = -1;  // -1 none, 1 avatar, 2 monster
    int m_nSoundIndex = 0;
    // Kept only to recognise the owner among the entities in scope; never followed, since an owner may
    // be gone by the time its slot is checked.
    const CSoundOwner* m_pOwner = nullptr;
};

class cal_sound {
public:
    static constexpr int NUM_SOURCES = 30;
    static constexpr int kMaxBuffers = 512;
    static constexpr uint32_t kCheckIntervalMs = 1500;
    static constexpr int kHearX = 5;
    static constexpr int kHearZ = 4;

    explicit cal_sound(CSoundHost& host);
    ~cal_sound();
    cal_sound(const cal_sound&) = delete;
    cal_sound& operator=(const cal_sound&) = delete;

    /// Slots free, no buffers, the listener at rest facing -z; then OpenDevice.
    void Init();
    /// The process's audio output is open (its context is current).
    bool OpenDevice();
    bool LoadWave(int index, const std::string& path);
    /// Whether a WAV file's chunks lie within its bytes, with a format chunk of at least 16 bytes and a
    /// data chunk; otherwise why not. The decoder trusts the lengths it reads, and allocates by them.
    static bool CheckWaveChunks(std::span<const uint8_t> bytes, std::string& why);

    int Add(int index, int x, int y, int z);
    int Add(int index, int loop, int x, int y, int z);
    int Add_AVATAR(CSoundOwner* avatar, int index, int x, int y, int z);
    int Add_MONSTER(CSoundOwner* monster, int index, int x, int y, int z);
    void MoveSource(int slot, int x, int y, int z);
    void Del(int slot);
    bool IsAudible(int x, int y, int z) const;

    void SetListenerPos(int x, int y, int z);
    void ApplyListener();
    /// At most every 1.5 s: frees loops whose owner no longer holds them and sources that have stopped.
    void CheckSlot();
    void CheckAvatarPos();
    void CheckMonsterPos();
    /// After a source could not be made: frees every owned loop so that one-shots can play.
    void UpdateAlSoundData();

    /// 0..100: gain (v / 100)^2.9 for every source in use and every new one.
    void SetVolume(int volume);
    void ChangeSetting(bool on);
    void AllStop();
    void AllStopKeepMine();
    void StopAvatar();
    void StopMonster();
    void KillALData();

    bool IsSlotFree(int slot) const;
    int FindFreeSlot() const;

    // What tests and the sound manager look at.
    float GetGain() const { return m_fGain; }
    int GetBufferCount() const { return m_nBufferCount; }
    bool HasBuffer(int index) const {
        return index >= 0 && index < kMaxBuffers && m_nBufferOfSound[index] != 0;
    }
    const SourceSlot& GetSlot(int slot) const { return m_Slots[slot]; }
    uint32_t GetSource(int slot) const { return m_Sources[slot].Name(); }
    void GetListenerPos(float& x, float& z) const {
        x = m_fListenerPos[0];
        z = m_fListenerPos[2];
    }

private:
    int Start(int index, bool loop, int ownerKind, const CSoundOwner* owner, int x, int y, int z);
    void ToSoundPos(int& x, int& z) const;
    bool IsHeldByOwner(int slot, int kind);
    void StopOwners(int kind, const CSoundOwner* keep);
    void CheckOwnerPos(int kind);
    bool OwnerInScope(int kind, const CSoundOwner* owner, CSoundOwner** found);
    void ForEachOwner(int kind, const std::function<void(CSoundOwner&, float, float)>& visit);

    CSoundHost& m_Host;
    float m_fListenerPos[3] = {};
    float m_fListenerVel[3] = {};
    float m_fListenerOri[6] = {0.0f, 0.0f, -1.0f, 0.0f, 1.0f, 0.0f};
    // The loaded buffers in load order (m_nBufferCount of them), then the sources: a source goes before
    // the buffer it plays.
    CALBuffer m_Buffers[kMaxBuffers];
    SourceSlot m_Slots[NUM_SOURCES];
    CALSource m_Sources[NUM_SOURCES];
    uint32_t m_nBufferOfSound[kMaxBuffers] = {};
    int m_nBufferCount = 0;
    uint32_t m_nLastCheck = 0;
    float m_fGain = 0.5f;
};

}  // namespace fx
