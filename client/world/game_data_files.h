#pragma once

#include <string_view>

#include "client/world/game_data_loader.h"

class CGameData;

/// The loader of the game data's own files: each template file into its store through the template
/// loaders, the sound manager, the texture bank's folders, the avatar model folders, the effector files
/// (into the installed effect system, their pictures from the game texture bank), the state-event file (into
/// the installed event system) and the world lists. What lies above the world layer (the network heartbeat,
/// the map window, the world the server placed the avatar in, the camera) is the deriving class's to
/// answer: the application's loader, or a test's. A data-file check answers yes unless overridden.
class CGameDataFiles : public CGameDataLoader {
public:
    explicit CGameDataFiles(CGameData& data) : m_Data(data) {}

    void Run(const CLoadStep& step) override;
    /// The monster models of the world, into the state-event data when one is installed.
    void LoadMonsterModels(int worldID) override;

    /// A template file of the load orders has a reader here.
    static bool HasFileLoader(std::string_view file);

protected:
    virtual bool CheckDataFile(std::string_view /*file*/) { return true; }
    virtual void ClearEffectSystem();
    virtual void LoadEffectFile(std::string_view file);
    virtual void LoadEventFile(std::string_view file);
    virtual void LoadNpcModels(std::string_view folder);
    virtual void LoadFile(std::string_view file);

    CGameData& m_Data;
};
