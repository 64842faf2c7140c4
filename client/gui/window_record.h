#pragma once

#include <cstdint>
#include <optional>

#include "client/gui/gui_window_id.h"

/// The boxes that count the items they failed to place.
enum class HiddenItemBox : int32_t { CarryBox, SkillBook, WareHouse, Count };

/// The windows that wait for Enter of the text-input line, in the order they are asked.
enum class EnterStep : int32_t {
    GuildInfo,
    BarterGold,
    PointDistribution,
    UnstackBox,
    ChatBox,
    PrivateStore,
    NameChange,
    Count,
};

/// The holders of a request-in-flight flag, in the order a result from the server clears them.
enum class PendingStep : int32_t {
    Store,
    CarryBox,
    WareHouse,
    QuickSlots,
    PrivateStore,
    OtherPrivateStore,
    RepairTool,
    Count,
};

/// The window families by name; window_families.def lists each with its interface.
enum class WindowFamily : int32_t {
#define WINDOW_FAMILY(name, iface) name,
#include "client/gui/window_families.def"
#undef WINDOW_FAMILY
    None,
};

/// What a right click into the world does to a window while it is shown (in id order).
enum class WorldRightClick : uint8_t {
    Keep,
    /// It closes.
    Close,
    /// While no barter is running it closes; when it refuses to close, the world takes no right click.
    CloseBeforeBarter,
};

/// A window that holds placed items the inventory must take back: while it is open and they would not
/// fit, the world takes no left click, and a click refused so shows the text when there is one. Apart from
/// that, what a right click into the world does to it.
struct WorldClickRole {
    bool holdsItems = false;
    int32_t refusedText = 0;
    WorldRightClick rightClick = WorldRightClick::Keep;
};

/// Everything the window manager needs to know of a game window, declared once next to its class as
/// `static constexpr WindowRecord kWindowRecord`: its id, the passes it gets, the family interface it
/// implements, and the roles it plays. The window implements the interface of each role it names
/// (IEnterConsumer, IPendingRequests, IHiddenItems, IHeldItemReturn, IReturnCheck, IAvatarStart);
/// registering a window whose class lacks one does not compile.
struct WindowRecord {
    /// A GUI_WINDOW_ID, or a GUI_WINDOW_PART for the windows without one.
    int32_t id = 0;
    WindowPasses passes{};
    WindowFamily family = WindowFamily::None;
    /// A second family whose data the window keeps (the warehouse keeps the bank's), or none.
    WindowFamily dataFamily = WindowFamily::None;
    std::optional<EnterStep> enter{};
    std::optional<PendingStep> pending{};
    std::optional<HiddenItemBox> hiddenItems{};
    /// The source box whose held items it takes back; -1 for none.
    int32_t heldItemSource = -1;
    WorldClickRole worldClick{};
    /// It shows or keeps something of the own avatar, which it forgets when an avatar enters the world
    /// (IAvatarStart).
    bool avatarStart = false;
    /// The window id this window part is routed under (the carry box is window 8's second part): it is
    /// drawn after that window and asked after it in every pass, with its own passes' exceptions; 0 for a
    /// window of its own.
    int32_t partOf = 0;
};
