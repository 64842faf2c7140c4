#pragma once

#include <span>
#include <string>
#include <string_view>

/// What a step of a load order does.
enum class LoadOp : uint8_t {
    kFile,           ///< one template file into its store
    kTrace,          ///< a line in the client trace log
    kCheck,          ///< the data-file freshness check of one file
    kSound,          ///< the sound manager's music and effect sounds
    kTextureFolder,  ///< the game texture bank loads a folder to 100 per cent
    kAvatarFolder,   ///< the avatar model resources load a folder
    kEffectSystem,   ///< the effect system is cleared
    kEffectFile,     ///< the effect system loads a particle effector file
    kEventFile,      ///< the event system loads its state file
    kNpcModels,      ///< the NPC model store scans its folder
    kWorldLists,     ///< the preload list of every world
};

struct CLoadStep {
    LoadOp m_eOp;
    std::string_view m_Name;
};

/// Carries out the steps of the load orders. CGameData walks its order tables and hands each step here, so
/// a recording fake sees exactly the order; the world layer's file loader reads the template files, and
/// the application adds what lies above the world (effects, events, the data-file checker, the network
/// heartbeat, the map window).
class CGameDataLoader {
public:
    virtual ~CGameDataLoader() = default;
    virtual void Run(const CLoadStep& step) = 0;
    /// The monster model store forgets its models and loads those of the current world.
    virtual void LoadMonsterModels(int worldID) = 0;
    /// The network session's frame update during a long map load.
    virtual void KeepAlive() = 0;
    /// The map information window follows the new world.
    virtual void SetMapInfo(int worldID) = 0;
    /// The world the entry's session was made for, which the server placed the avatar in (the first map
    /// load of a world entry).
    virtual int GetEnterWorldID() = 0;
    /// The camera looks at the own avatar and the marks load their textures.
    virtual void OnWorldLoaded() = 0;
    /// The scene camera's distance, which places a new map's view window.
    virtual float GetCameraDistance() = 0;
};
