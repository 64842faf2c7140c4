#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "client/base/rgba.h"
#include "client/engine/draw_memory_text.h"
#include "client/gui/button.h"
#include "client/gui/game_window.h"
#include "client/gui/gui_item.h"
#include "client/gui/gui_window.h"
#include "client/gui/help_msg.h"
#include "client/gui/static_text.h"
#include "client/gui/window_base.h"
#include "client/windows/items/game_item_box_world.h"
#include "client/windows/items/item_box.h"

class GUI_MainGame;
class ICarryBox;
class CUpgradeRecord;
class CUpgradeTables;
struct CUpgradeEntry;
class TItem;
class TSkill;

/// What the refine window and the skill harmony window share: an NPC's recipes for the one object in the key
/// slot (the item to refine, the skill to harmonize), shown as a result, a cost, a chance and greyed
/// materials on two view pages; two material pages the player covers them with; a ring slot and its chance
/// table; the buttons and the NPC's message. Placed objects stay in their own cells, locked under the
/// window's box id. Each window adds what its key slot takes and how the server's answer is applied.
class CUpgradeWindow : public CGameWindowBase, public IAvatarStart {
public:
    static constexpr int32_t kWidth = 254;
    static constexpr int32_t kHeight = 485;
    static constexpr int32_t kMaterialCells = 24;
    static constexpr int32_t kRingKind = 34;

    CUpgradeWindow(GUI_MainGame& main, int32_t boxID, int32_t windowID);
    ~CUpgradeWindow() override;

    // CGameWindow.
    void UpdateLayout(bool reset) override { Layout(reset); }
    bool Close(bool keep) override;
    void OnDraw() override;
    void OnLButtonUp(int32_t x, int32_t y) override { LButtonUp(x, y); }

    // IAvatarStart: the refining of the previous avatar closes as the player closes it, whether or not the
    // bag would take its items back: they were the previous avatar's.
    void StartFromAvatar() override { Hide(); }

    bool Layout(bool reset);
    bool LButtonUp(int32_t x, int32_t y);
    virtual void RequestUpgrade() = 0;

    // What the window shows, for its owner and its tests.
    CItemBox& Result() { return *m_pResult; }
    CItemBox& Ring() { return *m_pRing; }
    CItemBox& Materials(int32_t page) { return *m_Materials[static_cast<size_t>(page & 1)]; }
    CItemBox& Views(int32_t page) { return *m_Views[static_cast<size_t>(page & 1)]; }
    bool IsReady() const { return m_bReady != 0; }
    int32_t GetPage() const { return m_nPage; }
    int32_t RecipeIndex() const { return m_nRecipeIndex; }
    const CUpgradeRecord* CurrentRecipe() const { return m_pRecipe; }
    const std::string& MessageText() const { return m_strMessage; }
    /// What the message box draws.
    std::string DrawnMessage() { return m_Message.GetText(); }
    const CGUIWindow& Portrait() const { return m_Portrait; }
    const Rgba& MessageColour() const { return m_MessageColour; }
    std::string ResultName() { return m_ResultName.GetText(); }
    CLogInButton& RefineButton() { return m_Refine; }
    CLogInButton& RetryButton() { return m_Retry; }
    CLogInButton& CloseButton() { return m_Close; }
    CLogInButton& NextRecipeButton() { return m_NextRecipe; }
    CLogInButton& PrevRecipeButton() { return m_PrevRecipe; }
    CLogInButton& NextPageButton() { return m_NextPage; }
    CLogInButton& PrevPageButton() { return m_PrevPage; }
    /// The ring's chance in tenths of a percent; 0 for an id the table does not list.
    int16_t RingChance(int32_t ringID) const;
    /// The chance label's text for the current recipe and ring.
    std::string ChanceLabel();
    void SetDrawer(IItemBoxDrawer* drawer) { m_pDrawer = drawer ? drawer : &m_GLDrawer; }
    int32_t X() const { return m_nX; }
    int32_t Y() const { return m_nY; }
    bool IsOnMaterialArea(int32_t x, int32_t y) const { return IsOnArea(m_MaterialArea, x, y); }
    bool IsOnRingArea(int32_t x, int32_t y) const { return RingSlotInUse() && IsOnArea(m_RingArea, x, y); }

protected:
    /// Closes the shown window once closing is allowed: out of the z-order, every placed object back,
    /// the grids cleared, the companions closed and the lent bag cells released.
    void Hide();
    struct Area {
        int32_t left = 0, top = 0, right = 0, bottom = 0;
    };
    /// A material sent with the last request: where it lies and its TempUUID, so it can be taken out after
    /// the answer without reading a record whose entity may be gone.
    struct Sent {
        int16_t index = 0;
        int16_t uuid = 0;
    };

    // What each window does its own way.
    /// The recipe store the window's NPC groups are looked up in.
    virtual const CUpgradeTables& Recipes() const = 0;
    virtual bool RingSlotInUse() const { return true; }
    virtual int32_t DefaultTop() const = 0;
    virtual void LayoutParts(bool building) = 0;
    virtual void DrawFrames() = 0;
    /// The grids, their tints and the chance, between the controls and the ring hint.
    virtual void DrawGrids(int32_t mx, int32_t my) = 0;
    virtual void UpdateTooltip() = 0;
    /// The room check of a button press; keyOnly asks for what the request hands back.
    virtual bool CanHandBack(bool keyOnly) = 0;
    virtual void ReturnPlaced() = 0;
    virtual void ResetWindow() = 0;
    virtual void ShowRecipe() = 0;
    /// Whether a recipe's material id is one the window can show; an id it refuses fails the recipe.
    virtual bool AcceptsMaterial(int32_t id) = 0;
    /// Locks the cell of a skill given to the window; the refine window takes none.
    virtual void LendSkill(TSkill& /*skill*/) {}
    virtual void DropHeld(int32_t x, int32_t y) = 0;
    virtual void PickUpAt(int32_t x, int32_t y) = 0;
    /// The windows opened with this one, closed with it.
    virtual void CloseCompanions() = 0;
    /// The NPC went out of reach: the window closes as its close button would close it.
    virtual void CloseOutOfReach() { Close(false); }
    /// Profile lines of the Refine and Try again buttons.
    virtual const char* RequestLine() const = 0;
    virtual const char* RetryLine(bool start) const = 0;

    ICarryBox* Bag();
    GUIItem& Cursor();
    /// The default place: left of the inventory window and its bag, at the window's own top.
    void PlaceAtDefault();
    CItemBox& Key() { return *m_pKey; }
    bool IsOnArea(const Area& area, int32_t x, int32_t y) const {
        return x >= m_nX + area.left && x < m_nX + area.right && y >= m_nY + area.top &&
               y < m_nY + area.bottom;
    }

    /// Builds what both windows build alike: textures and looks of the buttons, labels, the message, the
    /// ring hint and chance table, the ring slot and the material and view pages (33-pixel cells).
    void CreateCommon();
    /// Places the parts both windows place alike; the cost label at costY.
    void PlaceCommonParts(int32_t costY);
    void SetMessage(const std::string& text, const Rgba& rgba);
    /// Empties every grid with its selection, the names and the cost; recipe index, page and ready flag go
    /// back to 0, the recipe entry and the sent materials are dropped and the message reads text 269.
    void ClearCommon();
    /// The recipe at the recipe index for the object in the key slot, with the entry it came from; null when
    /// any step of the lookup fails.
    const CUpgradeRecord* LookUpRecipe(const CUpgradeEntry** entry = nullptr) const;
    /// Shows the recipe's materials greyed on the view pages, one cell per unit, in the order of its ten
    /// pairs; false at the first id the window does not accept (what was shown before stays).
    bool FillViews(const CUpgradeRecord& record);
    bool CheckReady();
    /// Lends the held object to a cell of a grid: the grid takes it, its bag cell is locked and the handling
    /// sound plays. A held skill is locked by the caller.
    bool PushLent(CItemBox& grid, int32_t cell);
    /// The cell a move inside the window goes to: the one under the point, or with no point the first free
    /// place of the grid.
    int32_t MoveCell(CItemBox& grid, int32_t x, int32_t y);
    /// Moves the held object of this window into a cell of a grid: into an empty place (the grid's selection
    /// and the cursor are cleared), else in exchange for the one object it covers; tried tells which.
    bool MoveHeldInto(CItemBox& grid, int32_t cell, bool* tried = nullptr);
    /// The cell of a material page a move inside the window goes to: the one under the point, or with no
    /// point the first free place of the shown page, else of the other. page tells which page it is on.
    int32_t MaterialMoveCell(int32_t x, int32_t y, int32_t& page);
    /// The TempUUIDs of the materials on both pages, each object once, and where they lie for the removal.
    void CollectMaterials(std::vector<int16_t>& items, std::vector<int16_t>& skills);
    /// Takes a used-up item out of the bag and out of the game client; false when its entity was gone.
    bool DeleteItem(int16_t index, int16_t uuid);
    /// Hands every placed item back to its bag cell; only when it goes in is it taken out of the grid.
    void ReturnItemsTo(ICarryBox& bag, bool checked, const std::vector<CItemBox*>& grids);
    /// Tints the placed materials of the shown page that differ from the view (and those that match too).
    void TintPlaced(bool matchesToo);
    void DrawChance();
    /// Makes the object of a cell under the point the tooltip's target: by id alone, or with its record.
    bool ReportAt(CItemBox& grid, int32_t x, int32_t y, bool byIdAlone);

    GUI_MainGame& m_Main;
    CGameItemBoxWorld m_World;
    const int32_t m_nBoxID;
    const int32_t m_nWindowID;
    /// The NPC's number: the group of recipes the window shows.
    int16_t m_nGroup = 0;
    float m_fAlpha = 0.7f;
    CStaticText m_Title;
    CStaticText m_NpcName;
    CGUIWindow m_Portrait;
    std::unique_ptr<CItemBox> m_pKey;
    std::unique_ptr<CItemBox> m_pResult;
    std::unique_ptr<CItemBox> m_pRing;
    std::array<std::unique_ptr<CItemBox>, 2> m_Materials;
    std::array<std::unique_ptr<CItemBox>, 2> m_Views;
    CGUIWindow m_Frame;
    CGUIWindow m_BackFrame;
    CLogInButton m_Refine;
    CLogInButton m_Retry;
    CLogInButton m_Close;
    CLogInButton m_NextRecipe;
    CLogInButton m_PrevRecipe;
    CLogInButton m_NextPage;
    CLogInButton m_PrevPage;
    std::string m_strMessage;
    Rgba m_MessageColour = Rgba::kWhite;
    /// The NPC's words, wrapped in their box.
    CDrawMemoryText m_Message;
    CStaticText m_Cost;
    CStaticText m_Chance;
    std::string m_strChance = "0%";
    CStaticText m_KeyName;
    CStaticText m_ResultName;
    int16_t m_nPage = 0;
    HelpMsg m_RingHint;
    const CUpgradeEntry* m_pEntry = nullptr;
    int32_t m_nRecipeIndex = 0;
    uint8_t m_bReady = 0;
    std::vector<Sent> m_ItemMaterials;
    std::vector<Sent> m_SkillMaterials;
    std::map<int32_t, int16_t> m_RingChances;
    const CUpgradeRecord* m_pRecipe = nullptr;
    Area m_KeyArea;
    Area m_MaterialArea;
    Area m_RingArea;
    CGLItemBoxDrawer m_GLDrawer;
    IItemBoxDrawer* m_pDrawer = &m_GLDrawer;

private:
    void FillRingChances();
    void Retry();
    void NextRecipe();
    void PrevRecipe();
    void AddMaterialView(int32_t id);
};
