#include "client/windows/window_list.h"

#include "client/gui/gui_item.h"
#include "client/gui/info_box.h"
#include "client/session/exit_wnd.h"
#include "client/windows/character/avatar_info_wnd.h"
#include "client/windows/character/skill_inventory.h"
#include "client/windows/character/skill_pop_list.h"
#include "client/windows/community/chat_box.h"
#include "client/windows/community/help_msg.h"
#include "client/windows/items/carry_box.h"
#include "client/windows/items/inventory_window.h"
#include "client/windows/items/unstack_item_box.h"
#include "client/windows/items/ware_house.h"
#include "client/windows/option/gui_option.h"

namespace {

using gui_passes::All;

constexpr StandInEntry kStandIns[] = {
    {{.id = WINDOW_FRIENDLIST, .passes = All}},
    {{.id = WINDOW_GUILD, .passes = All, .enter = EnterStep::GuildInfo}},
    {{.id = WINDOW_GUILDCREATE, .passes = All}},
    {{.id = WINDOW_BARTER,
      .passes = All,
      .enter = EnterStep::BarterGold,
      .heldItemSource = GUIItem::kFromBarter,
      .worldClick = {.rightClick = WorldRightClick::CloseBeforeBarter}}},
    {{.id = WINDOW_MAPINFO, .passes = All.NoPress().NoRightClick()}},
    {{.id = WINDOW_AVATARRELATION, .passes = All}},
    {{.id = WINDOW_WEAPONPOPLIST, .passes = All}},
    {{.id = WINDOW_ITEMUPGRADE,
      .passes = All,
      .heldItemSource = GUIItem::kFromRefine,
      .worldClick = {.holdsItems = true}}},
    {{.id = WINDOW_NPCINTERFACE, .passes = All}},
    {{.id = WINDOW_STORE,
      .passes = All.RightHandlerFirst(),
      .pending = PendingStep::Store,
      .heldItemSource = GUIItem::kFromStore}},
    {{.id = WINDOW_TREASURE,
      .passes = All.HitTestBeforeClick(),
      .heldItemSource = 16,
      .worldClick = {.holdsItems = true, .refusedText = 365}}},
    {{.id = WINDOW_PARTY, .passes = All.HitTestBeforeClick()}},
    // The own stand's input takes Enter and lets the routing go on.
    {{.id = WINDOW_PRIVATESTORE,
      .passes = All.HitTestBeforeClick(),
      .enter = EnterStep::PrivateStore,
      .pending = PendingStep::PrivateStore,
      .heldItemSource = 18},
     false},
    {{.id = WINDOW_OTHERPRIVATESTORE,
      .passes = All.NoPress().HitTestBeforeClick(),
      .pending = PendingStep::OtherPrivateStore,
      .heldItemSource = 19}},
    {{.id = WINDOW_QUIZ, .passes = All.HitTestBeforeClick()}},
    {{.id = WINDOW_PKINTERFACE, .passes = All, .heldItemSource = 20}},
    {{.id = WINDOW_PKTIMER, .passes = All.NoClose().ClickWithoutHandler()}},
    {{.id = WINDOW_GAMBLE, .passes = All}},
    {{.id = WINDOW_SKILLUPGRADE, .passes = All, .heldItemSource = 22}},
    {{.id = WINDOW_KISYSTEM,
      .passes = All.NoHover().NoClick().NoRightClick().NoClose().DrawWithoutHoverTest()}},
    {{.id = WINDOW_PLAYERKILL, .passes = All.NoRightClick().NoClose().DrawWithoutHoverTest()}},
    {{.id = WINDOW_GAMBLEGIFT, .passes = All, .heldItemSource = 21}},
    {{.id = WINDOW_DPSMETER, .passes = All}},
    {{.id = WINDOW_QUEST, .passes = All.FrontOnPress().OneShotClick()}},
    {{.id = WINDOW_QUESTTRACKER, .passes = All.FrontOnPress()}},
    {{.id = WINDOW_NAMECHANGE, .passes = All.NoRightClick().NoClose(), .enter = EnterStep::NameChange}},
};

constexpr BuiltWindow kBuilt[] = {
    ApplicationWindow<CGUI_Option>(),
    ApplicationWindow<CExitWnd>(),
    ApplicationWindow<CInfoBoxWindow>(),
    // The chat line takes Enter and lets the routing go on.
    OwnedWindow<CChatBox>(false),
    OwnedWindow<CHelpMsg>(),
    OwnedWindow<CInventoryWindow>(),
    OwnedWindow<CCarryBox>(),
    OwnedWindow<CUnstackItemBox>(),
    OwnedWindow<SkillInventory>(),
    OwnedWindow<SkillPopList>(),
    OwnedWindow<CAvatarInfoWnd>(),
    OwnedWindow<CWareHouse>(),
};

// The warehouse's second half has no object of its own: its row always takes hover and click and only
// clears the tooltip when drawn.
constexpr WindowRecord kRowsWithoutWindow[] = {
    {.id = WINDOW_WAREHOUSE2, .passes = All.NoPress().NoRightClick().NoClose().WithoutWindow()},
};

}  // namespace

std::span<const StandInEntry> StandInList() {
    return kStandIns;
}

std::span<const BuiltWindow> BuiltWindowList() {
    return kBuilt;
}

std::span<const WindowRecord> RowsWithoutWindow() {
    return kRowsWithoutWindow;
}
