/*
 * Holds the two constant tables that tell which game windows exist and which window ids have no
 * window behind them. Each line of the first table is built from a window class at compile time
 * and points to the record that class declares; the second table holds its record directly. Both
 * are handed out as spans, so callers read them in place and nothing is made or registered here.
 */
#include "client/windows/window_list.h"

#include "client/gui/gui_item.h"
#include "client/gui/info_box.h"
#include "client/session/exit_wnd.h"
#include "client/windows/character/avatar_info_wnd.h"
#include "client/windows/character/cash_portal.h"
#include "client/windows/character/dps_meter_wnd.h"
#include "client/windows/character/ki_system.h"
#include "client/windows/character/map_info_wnd.h"
#include "client/windows/character/pk_interface.h"
#include "client/windows/character/pk_timer.h"
#include "client/windows/character/player_kill.h"
#include "client/windows/character/quick_slot.h"
#include "client/windows/character/skill_inventory.h"
#include "client/windows/character/skill_pop_list.h"
#include "client/windows/character/skill_upgrade.h"
#include "client/windows/character/ui_item_buff_wnd.h"
#include "client/windows/character/wepon_pop_list.h"
#include "client/windows/community/avatar_relaction.h"
#include "client/windows/community/chat_box.h"
#include "client/windows/community/friend_list.h"
#include "client/windows/community/guild.h"
#include "client/windows/community/guild_create.h"
#include "client/windows/community/help_msg.h"
#include "client/windows/community/name_change_wnd.h"
#include "client/windows/community/npc_interface.h"
#include "client/windows/community/party.h"
#include "client/windows/community/quest_tracker_wnd.h"
#include "client/windows/community/quest_wnd.h"
#include "client/windows/community/quiz.h"
#include "client/windows/items/bater.h"
#include "client/windows/items/carry_box.h"
#include "client/windows/items/gamble_gift_interface.h"
#include "client/windows/items/gamble_interface.h"
#include "client/windows/items/inventory_window.h"
#include "client/windows/items/item_upgrade.h"
#include "client/windows/items/other_private_store.h"
#include "client/windows/items/private_store.h"
#include "client/windows/items/store.h"
#include "client/windows/items/treasure.h"
#include "client/windows/items/unstack_item_box.h"
#include "client/windows/items/ware_house.h"
#include "client/windows/option/gui_option.h"

namespace {

using gui_passes::All;

// A new window needs its header above and one line here. OwnedWindow fits a class that can be
// constructed from the manager alone, and naming it here also compiles MakeRegistration for the
// class, whose checks compare the record's roles with the interfaces implemented.
// ApplicationWindow fills in only the record, so make and bind stay null for those entries and a
// caller must test them before use.
constexpr BuiltWindow kBuilt[] = {
    ApplicationWindow<CGUI_Option>(),
    ApplicationWindow<CExitWnd>(),
    ApplicationWindow<CInfoBoxWindow>(),
    OwnedWindow<CChatBox>(),
    OwnedWindow<CHelpMsg>(),
    OwnedWindow<CInventoryWindow>(),
    OwnedWindow<CCarryBox>(),
    OwnedWindow<CUnstackItemBox>(),
    OwnedWindow<SkillInventory>(),
    OwnedWindow<SkillPopList>(),
    OwnedWindow<CAvatarInfoWnd>(),
    OwnedWindow<CWareHouse>(),
    OwnedWindow<Cbater>(),
    OwnedWindow<CStore>(),
    OwnedWindow<CItemUpgrade>(),
    OwnedWindow<CTreasure>(),
    OwnedWindow<CGambleInterface>(),
    OwnedWindow<CGambleGiftInterface>(),
    OwnedWindow<CParty>(),
    OwnedWindow<CFriendlist>(),
    OwnedWindow<CNpcInterface>(),
    OwnedWindow<CGuild>(),
    OwnedWindow<CGuildCreate>(),
    OwnedWindow<CQuickSlot>(),
    OwnedWindow<CWeponPopList>(),
    OwnedWindow<CKiSystem>(),
    OwnedWindow<CUIItemBuffWnd>(),
    OwnedWindow<CCashPortal>(),
    OwnedWindow<COtherPrivateStore>(),
    OwnedWindow<CPkInterface>(),
    OwnedWindow<CPk_Timer>(),
    OwnedWindow<CPlayerKill>(),
    OwnedWindow<CQuestWnd>(),
    OwnedWindow<CQuestTrackerWnd>(),
    OwnedWindow<CQuiz>(),
    OwnedWindow<CAvatarRelaction>(),
    OwnedWindow<CNameChangeWnd>(),
    OwnedWindow<CMapInfoWnd>(),
    OwnedWindow<CDPSMeterWnd>(),
    OwnedWindow<CPrivateStore>(),
    OwnedWindow<CSkillUpgrade>(),
};

// The warehouse's second half has no object of its own: its row always takes hover and click and only
// clears the tooltip when drawn.
constexpr WindowRecord kRowsWithoutWindow[] = {
    {.id = WINDOW_WAREHOUSE2, .passes = All.NoPress().NoRightClick().NoClose().WithoutWindow()},
};

}  // namespace

// The span covers a constant array that lives as long as the program, so it may be kept, and its
// length follows the table without a separate count.
std::span<const BuiltWindow> BuiltWindowList() {
    return kBuilt;
}

// An id belongs either here or in the table of built windows: these rows carry no make or bind,
// only the record with its passes.
std::span<const WindowRecord> RowsWithoutWindow() {
    return kRowsWithoutWindow;
}
