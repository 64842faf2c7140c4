#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// What the sound layer takes from the layers above it: the sound options, the own avatar and the entities
// in scope, the current map's music, the loading screen and the logs. The application implements it.
namespace fx {

/// An entity that can own a looping effect sound: the avatars and monsters of the world layer. The slot is
/// the effect layer's slot of its loop, -1 for none; the layer resets it when it frees the slot itself.
class CSoundOwner {
public:
    int m_nSoundSlot = -1;

protected:
    ~CSoundOwner() = default;
};

/// The two kinds of owner, as the effect layer records them.
inline constexpr int kOwnerAvatar = 1;
inline constexpr int kOwnerMonster = 2;

class CSoundHost {
public:
    virtual ~CSoundHost() = default;

    /// The effect-sound switch (m_bWave) and the ambient-sound switch (m_bNaturalSound).
    virtual bool IsWaveOn() const = 0;
    virtual bool IsNaturalSoundOn() const = 0;

    /// The application is in its in-game state.
    virtual bool IsInGame() const = 0;
    /// The minimap's cell table: a sound-unit pair inside its grid becomes the cell's stored pair; outside
    /// it nothing changes.
    virtual void LookupTileGrid(int& x, int& z) const = 0;

    /// The current map's music file name; false without a map.
    virtual bool GetMapBgmName(std::string& name) const = 0;
    /// The own avatar's current position; false while it or its record does not exist.
    virtual bool GetMyAvatarPos(float& x, float& z) const = 0;

    /// A client session exists (the entities in scope can be asked for).
    virtual bool HasClientSession() const = 0;
    /// The own avatar entity as an owner of loops; null without a session or an own avatar.
    virtual CSoundOwner* GetMyAvatarOwner() = 0;
    /// Every avatar (kind 1) or monster (kind 2) of the client session with its current x and z.
    virtual void ForEachSoundOwner(int kind,
                                   const std::function<void(CSoundOwner&, float, float)>& visit) = 0;

    /// Bytes read from sound files during loading (main thread only).
    virtual void AddLoadedBytes(int32_t bytes) = 0;
    /// Loads the application's loading picture again from the file; its frame count (0 when it failed).
    virtual int ReloadLoadingPicture(const std::string& path) = 0;
    /// The frame of the loading picture to show while loading.
    virtual void SetLoadingFrame(int frame) = 0;

    /// A diagnostic line of the sound layer.
    virtual void Trace(std::string_view line) = 0;
};

}  // namespace fx
