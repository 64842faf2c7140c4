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

/// Which passes the manager gives a window id, and the few ids that are routed differently. The manager
/// reads this table and holds no per-window code of its own.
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
};

namespace gui_passes {
inline constexpr WindowPasses All{true, true, true, true, true, true, true};
inline constexpr WindowPasses None{};
}  // namespace gui_passes

inline constexpr std::array<WindowPasses, kMaxWindowID + 1> MakeWindowPassTable() {
    std::array<WindowPasses, kMaxWindowID + 1> t{};
    for (int32_t id = 1; id <= kMaxWindowID; ++id) t[id] = gui_passes::All;
    t[21] = t[31] = t[33] = gui_passes::None;
    // The warehouse's second half: always takes hover and click, only clears the tooltip when drawn.
    t[WINDOW_WAREHOUSE2] = {true, true, false, true, true, false, false};
    t[WINDOW_MAPINFO].press = t[WINDOW_MAPINFO].rightClick = false;
    t[WINDOW_OTHERPRIVATESTORE].press = false;
    t[WINDOW_PKTIMER].close = false;
    t[WINDOW_PKTIMER].clickWithoutHandler = true;
    t[WINDOW_KISYSTEM] = {true, true, true, false, false, false, false};
    t[WINDOW_KISYSTEM].drawWithoutHoverTest = true;
    t[WINDOW_PLAYERKILL].rightClick = t[WINDOW_PLAYERKILL].close = false;
    t[WINDOW_PLAYERKILL].drawWithoutHoverTest = true;
    t[WINDOW_INFOBOX].press = t[WINDOW_INFOBOX].rightClick = t[WINDOW_INFOBOX].close = false;
    t[WINDOW_NAMECHANGE].rightClick = t[WINDOW_NAMECHANGE].close = false;
    for (int32_t id : {WINDOW_WAREHOUSE, WINDOW_TREASURE, WINDOW_PARTY, WINDOW_PRIVATESTORE,
                       WINDOW_OTHERPRIVATESTORE, WINDOW_QUIZ})
        t[id].hitTestBeforeClick = true;
    t[WINDOW_QUEST].frontOnPress = t[WINDOW_QUESTTRACKER].frontOnPress = true;
    t[WINDOW_QUEST].oneShotClick = true;
    for (int32_t id : {WINDOW_INVENTORY, WINDOW_STORE, WINDOW_CHATBOX}) t[id].rightHandlerFirst = true;
    return t;
}

inline constexpr std::array<WindowPasses, kMaxWindowID + 1> kWindowPasses = MakeWindowPassTable();

inline const WindowPasses& PassesOf(int32_t id) {
    static constexpr WindowPasses none{};
    return id >= 0 && id <= kMaxWindowID ? kWindowPasses[static_cast<std::size_t>(id)] : none;
}
