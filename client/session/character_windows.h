#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "client/base/rgba.h"
#include "netlib/item_records.h"
#include "netlib/nt_vector.h"
#include "netlib/ole_date_time.h"
#include "netlib/small_records.h"

class CSkillEntity;
class GUIEditBox;
class IMinimapCanvas;

// The character, skill and combat windows as the session's handlers see them. Each window class of the
// windows layer implements its interface.

/// The skill book (11).
class ISkillInventory {
public:
    virtual ~ISkillInventory() = default;
    /// The page of the skill, negative when the own class cannot hold it.
    virtual int32_t GetSkillPage(int32_t skillID) = 0;
    virtual int32_t PageToSelectIndex(int32_t page) = 0;
    /// 0 is the weapon's default skill.
    virtual void SetUseSkill(int16_t skillIndex) = 0;
    /// The skill in use, or the weapon's default skill.
    virtual int32_t GetUseSkillID() = 0;
    virtual CSkillEntity* GetUseSkillEntity() = 0;
    virtual bool CheckUseSkillMP() = 0;
    virtual void OnSkillExp(int16_t skillIndex, int32_t exp) = 0;
    virtual void OnDropSkill(int16_t tempUUID) = 0;
    /// Places a newly learned skill; false when it has no place or its cell is taken.
    virtual bool PushTSkill(const TSkill& skill) = 0;
    virtual void ResetItemList() = 0;
    /// A skill held on the cursor goes back into its cell.
    virtual void CancelHeldSkill() = 0;
    /// Re-inserts the selected skills the avatar still owns and clears the others.
    virtual void RefreshSelectSkills() = 0;
    /// The drop-pending flag is cleared.
    virtual void ClearDropPending() = 0;
    /// The hidden-skills counter.
    virtual void SetHiddenSkills(int32_t count) = 0;
    /// Each frame: the skills' charge times grow by the frame's seconds.
    virtual void UpdateSkillCharge(float seconds) = 0;
    /// The skill index in use; 0 for the weapon's default skill.
    virtual int16_t GetUseSkillIndex() const = 0;
    /// The skill in use, or null for the weapon's default skill.
    virtual TSkill* GetUseSkill() = 0;
    /// The id of the skill at a skill index, or -1.
    virtual int32_t GetSkillIDAt(int32_t index) = 0;
    /// The tool bar's skill slot tooltip shows the skill in use.
    virtual void UpdateUseSkillTip() = 0;
    /// Opens the book; near the store it opens below it.
    virtual void Show(bool nearStore) = 0;
    /// Rebuilds the cells from the own skill list.
    virtual void ReloadSkillList() = 0;
    /// Empties the cell of a skill index when it holds that skill; true when it did.
    virtual bool RemoveSkillAt(int32_t index, int32_t skillID) = 0;
    /// Closes the book; false while something is held on the cursor.
    virtual bool Close(bool keep) = 0;
    /// Into its own cell, resting in the book.
    virtual bool PushSkill(TSkill* skill) = 0;
    /// Back into its own cell, unlocked, resting in the book.
    virtual bool RePushSkill(TSkill* skill) = 0;
    /// Into its own cell, locked, lent to the box (8 barter, 20 duel stake, 22 skill upgrade).
    virtual bool PushSkillLocked(TSkill* skill, int32_t boxID) = 0;
    /// Empties the cell of the skill's index; true when it held something.
    virtual bool RemoveSkill(const TSkill& skill) = 0;
    /// Empties the cell holding the TempUUID on any page, for a skill index of the book; true when it did.
    virtual bool RemoveSkillByUUID(int32_t index, int16_t tempUUID) = 0;
    /// The skill index of the free cell under the point on the skill's page, else of the page's first free
    /// cell; -1 when the page has none or the own class cannot hold the skill.
    virtual int32_t GetEmptySkillIndex(int32_t x, int32_t y, int32_t skillID) = 0;
    // What the skill harmony asks of the book beside it.
    virtual bool IsShow() = 0;
    /// The skill in use falls back to the weapon's default skill when its skill index was emptied.
    virtual void CheckUseSkillRemoved(int32_t index) = 0;
    /// The skill index a skill bought from an NPC store takes when dropped at the point: the cell under it
    /// on the skill's page, or beside the shared page's cells the next page's; -1 for no room or no page.
    virtual int32_t GetBuySkillIndex(int32_t x, int32_t y, int32_t skillID) = 0;
};

/// The skill pop-up list (12).
class ISkillPopList {
public:
    virtual ~ISkillPopList() = default;
    virtual void SetViewList() = 0;
    /// Q to Y of the last frame choose the listed skills; true when a key was taken.
    virtual bool ProcessKey() = 0;
    virtual int32_t EntryCount() const = 0;
    /// The listed skill of an entry, or null.
    virtual TSkill* Entry(int32_t entry) = 0;
    virtual void SelectSkill(int32_t entry) = 0;
};

/// The weapon pop-up list (13).
class IWeponPopList {
public:
    virtual ~IWeponPopList() = default;
    /// Fills the list from the weapons the own avatar carries.
    virtual void SetViewList() = 0;
    /// The tool bar's weapon slot tooltip shows the active weapon.
    virtual void UpdateWeaponTip() = 0;
};

/// The quick slots.
class IQuickSlot {
public:
    static constexpr int32_t kCells = 6;

    virtual ~IQuickSlot() = default;
    virtual void OnUseQuickSlot(struct_QuickItemParam& param) = 0;
    /// Nothing keeps the quick slots from using an item now.
    virtual bool CanUse() = 0;
    /// Uses the item held on the cursor (lifted from the bag), as a quick slot would.
    virtual void UseHeldItem() = 0;
    /// The item held on the cursor goes to the first free quick slot.
    virtual void AutoPlaceItem() = 0;
    /// Drops an item held from the bar on a cell, -1 its own or the first free one; 1 when it was placed.
    virtual int32_t MoveItem(int32_t target) = 0;
    /// Refills the bar from the own item list (its items at indexes 901 to 906).
    virtual void SetDataList() = 0;
    /// F1 to F6 of the last frame use their cells; true when a key was taken.
    virtual bool ProcessKey() = 0;
    // The tool bar places, draws and clicks the cells.
    virtual void SetPosition(int32_t x, int32_t y) = 0;
    virtual void OnDraw() = 0;
    virtual void OnClickSlot(int32_t cell) = 0;
    /// Uses the item of a cell.
    virtual void UseSlot(int32_t cell) = 0;
    /// The item id of a cell; -1 for an empty one.
    virtual int32_t GetItemID(int32_t cell) const = 0;
};

/// The avatar information window (5): the own values as it shows them.
class IAvatarInfoWnd {
public:
    virtual ~IAvatarInfoWnd() = default;
    virtual float GetHP() = 0;
    virtual float GetMP() = 0;
    virtual float GetMaxHP() = 0;
    virtual float GetMaxMP() = 0;
    virtual float GetMaxSP() = 0;
    virtual float GetSP() = 0;
    virtual uint64_t GetExp() = 0;
    virtual int16_t GetLevel() = 0;
};

/// The ki window (34).
class IKiSystem {
public:
    virtual ~IKiSystem() = default;
    /// Reloads the values and gauges from the own private data.
    virtual void LoadReDivision() = 0;
    virtual void CalcGauge() = 0;
    /// A click on the window's apply button; true when it took it.
    virtual bool OnApplyClick(int32_t x, int32_t y) = 0;
};

/// The item-buff strip: entries for slots 21 to 32.
class IItemBuffWnd {
public:
    virtual ~IItemBuffWnd() = default;
    virtual void Clear() = 0;
    /// Fills the entry of a slot 23 to 32.
    virtual void SetBuffItem(int16_t tempUUID, int32_t slot, int32_t itemID, const TItem& item) = 0;
    /// The item of the entry with that TempUUID, or null.
    virtual TItem* FindBuffItem(int16_t tempUUID) = 0;
    /// The active item of a strip slot, or null.
    virtual TItem* GetBuffItem(int32_t slot) = 0;
    /// Empties the entry of a slot 21 to 32.
    virtual void ClearBuffItem(int32_t slot) = 0;
    /// Slots 23 to 32 by slot; any other slot by TempUUID.
    virtual void RemoveBuffItem(int32_t slot, int16_t tempUUID) = 0;
    /// The worn rings' entries point at the game client's records.
    virtual void LinkBuffItem(int16_t tempUUID, int32_t slot, int32_t itemID, TItem* item) = 0;
    /// The right edge of the icons the strip shows beside the screen rows [top, bottom); 0 when none lies
    /// there.
    virtual int32_t IconsRightIn(int32_t top, int32_t bottom) = 0;
    // The tool bar makes, places and draws the strip.
    virtual void Init() = 0;
    virtual void Create() = 0;
    virtual void OnDraw() = 0;
};

/// The minimap (9).
class IMapInfoWnd {
public:
    virtual ~IMapInfoWnd() = default;
    virtual void SetMap(int16_t worldID) = 0;
    /// The block grid of the map shown: a block pair inside the grid becomes the pair its cell holds; any
    /// other pair, or any pair while there is no grid, stays as it is.
    virtual void LookupTileGrid(int& x, int& z) const = 0;
    /// The name of the map shown.
    virtual std::string CurrentMapName() = 0;
};

/// The damage meter (38).
class IDPSMeterWnd {
public:
    virtual ~IDPSMeterWnd() = default;
    virtual bool IsShow() = 0;
    virtual void Show() = 0;
    /// The HP a hit took off a training target, as the attack result reports it.
    virtual void AddDamage(int32_t monsterTemplateID, float damage) = 0;
};

/// The cash portal's teleport button.
class ICashPortal {
public:
    virtual ~ICashPortal() = default;
    virtual void ResetReturnPoint() = 0;
    // The tool bar makes, places, draws and clicks the button.
    virtual void Create() = 0;
    virtual void SetPosition(int32_t x, int32_t y) = 0;
    virtual void OnDraw() = 0;
    virtual bool HitTest(int32_t x, int32_t y) = 0;
    /// True unless a click on the button was refused.
    virtual bool LButtonUp(int32_t x, int32_t y) = 0;
};

/// The player-versus-player flag (35).
class IPlayerKill {
public:
    virtual ~IPlayerKill() = default;
    /// The flag goes off without a request.
    virtual void ResetPPK() = 0;
    virtual void SetLastPvpTime() = 0;
    /// The time of the latest player-versus-player hit, in seconds of the monotonic clock.
    virtual double GetLastPvpTime() = 0;
    /// The own avatar's PvP flag.
    virtual bool GetPPK() = 0;
    /// Sets the flag and sends it to the server.
    virtual void ChangePPK(bool on) = 0;
    /// The flag goes off for a challenge sent or accepted: one chat line and one report of 0.
    virtual void TurnOffForDuel() = 0;
};

/// The duel window (28).
class IPkInterface {
public:
    virtual ~IPkInterface() = default;
    /// A duel runs and the avatar is one of its opponents.
    virtual bool IsOpponent(int32_t avatarID) = 0;
    /// The opponent's HP bar over its name plate, in the model view of the plate.
    virtual void DrawDuelHPBar(int32_t avatarID) = 0;
    /// The duel state: 0 while no duel runs.
    virtual int16_t GetPkState() = 0;
    /// A duel runs, the window is open or its question is asked: the PvP flag cannot change.
    virtual bool IsBusy() = 0;
    /// Each frame: the opponents' HP estimates recover by the frame's seconds until the server's next value.
    virtual void ProcessMemberRecovery(float seconds) = 0;
    virtual void OnChallenge(int32_t challengerID, int16_t challengerLevel) = 0;
    virtual void OnResponse(int32_t id, uint8_t accepted) = 0;
    virtual void OnPkMembers(struct_PK_Member& members) = 0;
    virtual void OnRequestError(int16_t reason) = 0;
    virtual void OnCancel(int32_t textID) = 0;
    virtual void OnOtherBet(struct_PK_Betting& stake) = 0;
    virtual void OnAccept(int32_t id) = 0;
    virtual void SetDuration(int16_t option) = 0;
    virtual void OnMemberQuit(int32_t id) = 0;
    virtual void OnDuelStart(std::vector<CPKMemberData>& fighters) = 0;
    virtual void OnResult(int16_t result) = 0;
    virtual void SetMemberInfo(CPKMemberData& data) = 0;
    virtual void SetMemberValue(int32_t id, int16_t value) = 0;
    virtual void SetMemberData(int32_t id, CNTVector& position) = 0;
    virtual void OnMemberMove(int32_t id, int16_t zoneID) = 0;
    virtual void SetMemberHP(int32_t id, float hp, float maxHP) = 0;
    /// The duel window takes no notice of a participant's MP.
    virtual void OnMemberIgnored(int32_t id, float mp, float maxMP) = 0;
    virtual void OnMemberLevel(int32_t id, int16_t level) = 0;
    /// The duel window's question box asks something.
    virtual bool IsAsking() = 0;
    /// The avatar becomes the challenge target and the window opens asking the question (id 1, OK/Cancel,
    /// no time limit); the window handles the answer.
    virtual void AskChallenge(int32_t avatarID, const std::string& question) = 0;
    virtual bool IsShow() = 0;
    /// The gold box of the own stake.
    virtual GUIEditBox& GoldBox() = 0;
    /// Withdraws a challenge not started yet.
    virtual void CancelDuel() = 0;
    /// Leaves a running duel; false when the window stays.
    virtual bool CloseWindow() = 0;
    /// The duel's fighters on the minimap while it draws.
    virtual void DrawMinimapMarks(IMinimapCanvas& map) = 0;
};

/// What the minimap lends the windows that mark people on it while it draws: the world it shows and a
/// numbered mark at a world position. The party and the duel reach it through this, not the window.
class IMinimapCanvas {
public:
    virtual int16_t WorldID() const = 0;
    virtual void DrawMemberMark(float x, float y, float z, int32_t number, const uint8_t textRGB[3],
                                const Rgba& fill) = 0;

protected:
    ~IMinimapCanvas() = default;
};
