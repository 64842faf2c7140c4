#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "client/base/chat_type.h"
#include "client/base/rgba.h"
#include "client/base/single_object.h"
#include "netlib/gs_result.h"
#include "netlib/nt_vector.h"

class TAvatar;
class TItem;
class TPrivData;
class GUIItem;
class ISessionWindows;
class CWindowFamilies;
// The account's avatars are made by the application; the game client gives them back to the host to free
// or to read.
class CAvatarEntity;
class CClientSession;
class CWorldItemEntity;

/// Application states the session tells apart.
inline constexpr int32_t kAppStateServerSelect = 0;
inline constexpr int32_t kAppStateLogin = 2;
inline constexpr int32_t kAppStateAvatarSelect = 3;
inline constexpr int32_t kAppStatePlay = 6;
/// The skill-book page that stands for the active weapon's own page.
inline constexpr int32_t kSkillPageOfWeapon = 5;

/// The game session's way to the application object and to the windows above it: the game state, the exit
/// flag, the in-game question box, the warp record, the sound manager, the chat box and the system message
/// list. The application implements every method.
class CSessionHost {
public:
    virtual ~CSessionHost() = default;

    /// False while there is no application object.
    virtual bool HasApp() = 0;
    virtual int32_t GetAppState() = 0;
    virtual bool IsExitFlag() = 0;
    /// The program ends after the current frame.
    virtual void SetExitFlag() = 0;
    /// A fault while building the scene: the error and exit flags are raised and the application shuts
    /// down.
    virtual void EndOnError() = 0;

    /// Whether the in-game question box is open for this purpose.
    virtual bool IsQuestionOpen(int32_t purpose) = 0;
    /// Opens the in-game question box with a string-table text, a button mode and a purpose.
    virtual void OpenQuestion(int32_t textID, int32_t mode, int32_t purpose) = 0;

    /// Records the current and target world (preparing the target's weather picture), the target position
    /// and warp flag, and raises the warp-armed flag.
    virtual void ArmWarp(int16_t targetWorld, const CNTVector& position, uint8_t flag) = 0;

    virtual void PlayEffectSound(const std::string& name) = 0;
    /// A positional effect sound.
    virtual void PlaySoundAt(const std::string& name, float x, float y, float z) = 0;
    virtual void StopEffectSounds() = 0;
    /// A line of the chat box; without a colour it takes its type's own.
    virtual void AddChatLine(ChatType type, const std::string& text, std::optional<Rgba> colour,
                             const std::string& speaker) = 0;
    /// A line of the system message list.
    virtual void AddInfoLine(int16_t kind, const std::string& text, std::optional<Rgba> colour) = 0;

    // The parts held as handles (see above).
    virtual void FreeAvatar(CAvatarEntity* avatar) = 0;
    /// The server's record of an avatar entity; null when it has none.
    virtual TAvatar* GetAvatarRecord(CAvatarEntity* avatar) = 0;
    /// The private data of an avatar entity; null when it has none.
    virtual TPrivData* GetAvatarPrivData(CAvatarEntity* avatar) = 0;
    /// Re-applies the costume over an avatar's appearance.
    virtual void UpdateCostume(CAvatarEntity* avatar) = 0;

    /// A window manager stands behind the host: the application's, for the application's lifetime, or a
    /// test's.
    bool HasWindows() { return FindWindows() != nullptr; }
    /// The window manager, whose typed accessors reach the game windows; asked without one, the program
    /// ends saying so.
    ISessionWindows& Windows();

    // The item windows above the session.
    /// The interface's hand, holding the item carried on the cursor; null without the interface.
    virtual GUIItem* GetHeldItem() = 0;
    /// The weapon kind (11 to 14) the inventory window shows as active.
    virtual int32_t GetActiveWeaponKind() = 0;
    /// The inventory window shows another weapon kind (11 to 14) as active.
    virtual void SetWeaponKind(int32_t kind) = 0;
    /// The own private store is open, or the own avatar sells from its shop.
    virtual bool IsVending() = 0;
    /// An item taken off an equipment cell goes back into the carry box.
    virtual void InsertIntoCarryBox(TItem* item) = 0;

    // The skill book above the session.
    /// The skill-book page of a skill id, negative when the own class cannot hold it.
    virtual int32_t GetSkillPage(int32_t skillID) = 0;
    /// The selected-skill slot of a weapon page: pages 0 to 3 are the weapon kinds 11 to 14, whose slots
    /// the private data numbers 1 to 4.
    virtual int32_t PageToSelectIndex(int32_t page) = 0;
    /// Makes a skill index the skill in use; 0 is the weapon's default skill.
    virtual void SetUseSkill(int16_t skillIndex) = 0;
    /// The skill pop-up list follows the weapon and skill in use.
    virtual void RebuildSkillPopList() = 0;

    // The scene around the client session.
    /// A return to server or avatar selection is pending: no monster is made meanwhile.
    virtual bool IsWorldSwitchPending() = 0;
    /// Spawns the marker particle over an item lying on the ground and hands it to the item.
    virtual void PlaceWorldItemMarker(CWorldItemEntity& item) = 0;
    /// Ends every particle of the scene's shared pool.
    virtual void KillSceneParticles() = 0;

    // The server-select screen's channels.
    /// Every channel unavailable.
    virtual void ResetChannelStates() = 0;
    /// The channel available with its load; false when no channel has the id.
    virtual bool SetChannelLoad(int16_t channelID, int16_t load) = 0;

    // What the front-end screens and the exit window move on the application.
    virtual void SetAppState(int32_t state) = 0;
    /// The fade-in value the next screen starts from.
    virtual void SetFadeAlpha(float alpha) = 0;
    /// A new account avatar made from the logon's records; null when the application makes none.
    virtual CAvatarEntity* NewAccountAvatar(const TAvatar& avatar, const TPrivData& privData) = 0;
    virtual void StopAllBgm() = 0;
    /// The next world entry asks for the bank contents again.
    virtual void ResetBankBalance() = 0;
    /// The return at the end of the frame: 1 server select, 2 avatar select.
    virtual void SetWorldSwitch(int32_t target) = 0;
    virtual void SaveSettings() = 0;
    virtual void ClearParty() = 0;
    virtual void ClearItemBuffs() = 0;
    virtual void OpenHelp() = 0;
    /// The in-game menu button shown pressed while the exit window is open.
    virtual void SetMenuButtonPressed(bool pressed) = 0;

protected:
    /// The window manager behind the host, or null while there is none; reached through HasWindows and
    /// Windows.
    virtual ISessionWindows* FindWindows() = 0;
};

/// The host the application's globals installed, or a test's.
CSessionHost& GetSessionHost();
/// The game windows by family, through the installed host's window manager. The application's host has
/// one for the application's lifetime; a test gives its host one before a step reaches the windows.
CWindowFamilies& GetWindowFamilies();
