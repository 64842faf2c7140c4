#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

/// The fixed ids of the in-game windows. 21, 31 and 33 name no window; 20 is the warehouse's second half,
/// which has no object of its own; 31 is what the hover pass reports over the error box.
enum GUI_WINDOW_ID : int32_t {
    WINDOW_OPTION = 1,
    WINDOW_FRIENDLIST = 2,
    WINDOW_GUILD = 3,
    WINDOW_GUILDCREATE = 4,
    WINDOW_AVATARINFO = 5,
    WINDOW_BARTER = 6,
    WINDOW_QUESTDLGBOX = 7,
    WINDOW_INVENTORY = 8,
    WINDOW_MAPINFO = 9,
    WINDOW_AVATARRELATION = 10,
    WINDOW_SKILLINVENTORY = 11,
    WINDOW_SKILLPOPLIST = 12,
    WINDOW_WEAPONPOPLIST = 13,
    WINDOW_ITEMUPGRADE = 14,
    WINDOW_NPCINTERFACE = 15,
    WINDOW_HELPMSG = 16,
    WINDOW_EXIT = 17,
    WINDOW_STORE = 18,
    WINDOW_WAREHOUSE = 19,
    WINDOW_WAREHOUSE2 = 20,
    WINDOW_TREASURE = 22,
    WINDOW_CHATBOX = 23,
    WINDOW_PARTY = 24,
    WINDOW_PRIVATESTORE = 25,
    WINDOW_OTHERPRIVATESTORE = 26,
    WINDOW_QUIZ = 27,
    WINDOW_PKINTERFACE = 28,
    WINDOW_PKTIMER = 29,
    WINDOW_GAMBLE = 30,
    WINDOW_ERRORBOX = 31,
    WINDOW_SKILLUPGRADE = 32,
    WINDOW_KISYSTEM = 34,
    WINDOW_PLAYERKILL = 35,
    WINDOW_GAMBLEGIFT = 36,
    WINDOW_INFOBOX = 37,
    WINDOW_DPSMETER = 38,
    WINDOW_QUEST = 39,
    WINDOW_QUESTTRACKER = 40,
    WINDOW_NAMECHANGE = 41,
};

inline constexpr int32_t kMaxWindowID = 41;

/// The windows the manager holds without a z-order id of their own: the carry box is drawn and routed as
/// part of the inventory's id, the unstack box only waits for Enter, the quick slots, the item-buff strip and
/// the portal button are drawn and clicked through the main tool bar.
enum GUI_WINDOW_PART : int32_t {
    WINDOW_PART_CARRYBOX = kMaxWindowID + 1,
    WINDOW_PART_UNSTACKBOX = kMaxWindowID + 2,
    WINDOW_PART_QUICKSLOT = kMaxWindowID + 3,
    WINDOW_PART_ITEMBUFF = kMaxWindowID + 4,
    WINDOW_PART_CASHPORTAL = kMaxWindowID + 5,
};

inline constexpr int32_t kMaxWindowSlot = WINDOW_PART_CASHPORTAL;

/// The name of a window id or window part as the enums spell it ("WINDOW_EXIT"); "" for a number that
/// names none.
constexpr const char* WindowIdName(int32_t id) {
    constexpr const char* kNames[kMaxWindowSlot + 1] = {
        "",
        "WINDOW_OPTION",
        "WINDOW_FRIENDLIST",
        "WINDOW_GUILD",
        "WINDOW_GUILDCREATE",
        "WINDOW_AVATARINFO",
        "WINDOW_BARTER",
        "WINDOW_QUESTDLGBOX",
        "WINDOW_INVENTORY",
        "WINDOW_MAPINFO",
        "WINDOW_AVATARRELATION",
        "WINDOW_SKILLINVENTORY",
        "WINDOW_SKILLPOPLIST",
        "WINDOW_WEAPONPOPLIST",
        "WINDOW_ITEMUPGRADE",
        "WINDOW_NPCINTERFACE",
        "WINDOW_HELPMSG",
        "WINDOW_EXIT",
        "WINDOW_STORE",
        "WINDOW_WAREHOUSE",
        "WINDOW_WAREHOUSE2",
        "",
        "WINDOW_TREASURE",
        "WINDOW_CHATBOX",
        "WINDOW_PARTY",
        "WINDOW_PRIVATESTORE",
        "WINDOW_OTHERPRIVATESTORE",
        "WINDOW_QUIZ",
        "WINDOW_PKINTERFACE",
        "WINDOW_PKTIMER",
        "WINDOW_GAMBLE",
        "WINDOW_ERRORBOX",
        "WINDOW_SKILLUPGRADE",
        "",
        "WINDOW_KISYSTEM",
        "WINDOW_PLAYERKILL",
        "WINDOW_GAMBLEGIFT",
        "WINDOW_INFOBOX",
        "WINDOW_DPSMETER",
        "WINDOW_QUEST",
        "WINDOW_QUESTTRACKER",
        "WINDOW_NAMECHANGE",
        "WINDOW_PART_CARRYBOX",
        "WINDOW_PART_UNSTACKBOX",
        "WINDOW_PART_QUICKSLOT",
        "WINDOW_PART_ITEMBUFF",
        "WINDOW_PART_CASHPORTAL",
    };
    return id >= 0 && id <= kMaxWindowSlot ? kNames[id] : "";
}

/// Which passes the manager gives a window id, and the few ids that are routed differently. Each window's
/// registration record holds its row; the manager holds no per-window code of its own.
struct WindowPasses {
    bool exists = false;
    bool draw = false;
    bool press = false;
    bool hover = false;
    bool click = false;
    bool rightClick = false;
    bool close = false;
    /// The click handler may close its window, so the hit test is made before it runs.
    bool hitTestBeforeClick = false;
    /// Drawn through its own draw without the hover test that drops a tooltip behind it.
    bool drawWithoutHoverTest = false;
    /// Brought to the front when it takes a press.
    bool frontOnPress = false;
    /// Its click handler may set a one-shot flag that takes the click without changing the z-order.
    bool oneShotClick = false;
    /// The right-click handler runs before the hit test decides.
    bool rightHandlerFirst = false;
    /// Takes a click on its area without a click handler.
    bool clickWithoutHandler = false;
    /// Takes the hover on its area; off it, its hover routine may still take the hover without the window
    /// being named the hovered one.
    bool hoverQuietOutside = false;
    /// No window answers the id: drawing it only clears the tooltip target, and it takes every hover and
    /// click that reaches it.
    bool withoutWindow = false;

    // A row is written as all passes less the ones it lacks, plus its routing exceptions.
    constexpr WindowPasses NoPress() const { return With(&WindowPasses::press, false); }
    constexpr WindowPasses NoHover() const { return With(&WindowPasses::hover, false); }
    constexpr WindowPasses NoClick() const { return With(&WindowPasses::click, false); }
    constexpr WindowPasses NoRightClick() const { return With(&WindowPasses::rightClick, false); }
    constexpr WindowPasses NoClose() const { return With(&WindowPasses::close, false); }
    constexpr WindowPasses HitTestBeforeClick() const {
        return With(&WindowPasses::hitTestBeforeClick, true);
    }
    constexpr WindowPasses DrawWithoutHoverTest() const {
        return With(&WindowPasses::drawWithoutHoverTest, true);
    }
    constexpr WindowPasses FrontOnPress() const { return With(&WindowPasses::frontOnPress, true); }
    constexpr WindowPasses OneShotClick() const { return With(&WindowPasses::oneShotClick, true); }
    constexpr WindowPasses RightHandlerFirst() const { return With(&WindowPasses::rightHandlerFirst, true); }
    constexpr WindowPasses ClickWithoutHandler() const {
        return With(&WindowPasses::clickWithoutHandler, true);
    }
    constexpr WindowPasses HoverQuietOutside() const { return With(&WindowPasses::hoverQuietOutside, true); }
    constexpr WindowPasses WithoutWindow() const { return With(&WindowPasses::withoutWindow, true); }

private:
    constexpr WindowPasses With(bool WindowPasses::*pass, bool on) const {
        WindowPasses p = *this;
        p.*pass = on;
        return p;
    }
};

namespace gui_passes {
inline constexpr WindowPasses All{true, true, true, true, true, true, true};
inline constexpr WindowPasses None{};
}  // namespace gui_passes
