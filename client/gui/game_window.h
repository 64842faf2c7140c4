#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "client/base/rgba.h"

class TItem;
class TSkill;

/// What the window manager requires of every in-game window with an id. The window classes live in the
/// layers above; the manager reaches them only through this and the family interfaces below.
class CGameWindow {
public:
    virtual ~CGameWindow() = default;

    /// Builds the window for the current screen when the game scene starts.
    virtual void Create() {}
    /// Lays the window out again after a display change, keeping its open state and contents.
    virtual void UpdateLayout(bool /*reset*/) {}
    virtual bool IsShow() = 0;
    /// Sets the open flag and brings the id to the front of the z-order.
    virtual void Open() = 0;
    /// Clears the open flag, gives back a held item of its own, leaves the z-order and clears the pending
    /// left click; false when the window refuses (most refuse while an item is held).
    virtual bool Close(bool keep) = 0;
    virtual void OnDraw() = 0;
    /// True when the screen point lies on the open window.
    virtual bool HitTest(int32_t x, int32_t y) = 0;
    /// The hover routine; most windows hover where they hit.
    virtual bool OnMouseMove(int32_t x, int32_t y) { return HitTest(x, y); }
    /// The press handler: true when it took the press.
    virtual bool OnLButtonDown(int32_t x, int32_t y) { return HitTest(x, y); }
    /// The click handler; the hit test that follows decides whether the click was taken.
    virtual void OnLButtonUp(int32_t /*x*/, int32_t /*y*/) {}
    virtual void OnRButtonDown(int32_t /*x*/, int32_t /*y*/) {}
    virtual void OnRButtonUp(int32_t /*x*/, int32_t /*y*/) {}
    /// The one-shot click-taken flag a click handler may raise; reading it clears it.
    virtual bool TakeOneShotClick() { return false; }
};

// The typed operations of the window families. Each is a small interface the manager reaches through its
// accessors; the windows of the layers above implement the ones their family has.

/// Windows that keep a request-in-flight flag.
class IPendingRequests {
public:
    virtual ~IPendingRequests() = default;
    virtual void ClearPendingRequests() = 0;
};

/// Windows that count the items they failed to place.
class IHiddenItems {
public:
    virtual ~IHiddenItems() = default;
    virtual int32_t HiddenItemCount() = 0;
    virtual void ResetHiddenItemCount() = 0;
};

/// A window holding placed items that must fit back into the inventory before the world takes clicks.
class IReturnCheck {
public:
    virtual ~IReturnCheck() = default;
    virtual bool CanReturnItems() = 0;
};

/// A window that waits for the text-input line's Enter. TakeLine returns true when the routing ends there.
class IEnterConsumer {
public:
    virtual ~IEnterConsumer() = default;
    virtual bool WaitsForLine() = 0;
    virtual bool TakeLine(const std::string& line) = 0;
};

/// A window that shows or keeps something of the own avatar: its name, its records, an exchange, a
/// question or a request of its own. When an avatar enters the world (another one, or the same one again
/// after a lost connection) the window forgets all of it without a word to the server, as the previous
/// avatar's exchanges and questions ended with its session, and a window of such a dealing is hidden; what
/// it shows of the avatar now in the world it reads from it.
class IAvatarStart {
public:
    virtual ~IAvatarStart() = default;
    virtual void StartFromAvatar() = 0;
};

/// Gives a held item back to the box it was taken from.
class IHeldItemReturn {
public:
    virtual ~IHeldItemReturn() = default;
    virtual void ReturnHeldItem(int32_t id, TItem* item, TSkill* skill) = 0;
};

/// A window that takes the item just lifted from the bag with Ctrl held, without a drop point: into its own
/// first free place (the NPC store buys it back). The bag asks the first such window that is shown.
class IBagQuickMove {
public:
    virtual ~IBagQuickMove() = default;
    virtual void TakeQuickMovedItem() = 0;
};

/// The item or skill tooltip.
class ITooltipReport {
public:
    virtual ~ITooltipReport() = default;
    virtual void SetTarget(int32_t id, int32_t count, TItem* item, TSkill* skill) = 0;
    virtual void Draw(int32_t x, int32_t y) = 0;
    virtual void Reset() = 0;
};

/// The error box of the session layer.
class IErrorBox {
public:
    virtual ~IErrorBox() = default;
    virtual bool IsShow() = 0;
    virtual bool HitTest(int32_t x, int32_t y) = 0;
    /// True when the click was taken.
    virtual bool OnLButtonUp(int32_t x, int32_t y) = 0;
    virtual void OnDraw() = 0;
    virtual bool Close() = 0;
    /// The message shown ends the connection to the game.
    virtual bool IsCriticalMsg() = 0;
    virtual void Show(int32_t stringID, int32_t boxType) = 0;
    virtual void ShowText(const std::string& text, int32_t boxType) = 0;
    /// Sets one of the coloured lines (0 to 19) and shows lines 0 to that one.
    virtual void ShowTextEx(int32_t line, const std::string& text, const Rgba& rgba, int32_t boxType) = 0;
};

/// The main tool bar at the bottom of the screen.
class IToolBar {
public:
    virtual ~IToolBar() = default;
    virtual void Create() = 0;
    virtual void OnDraw() = 0;
    virtual bool HitTest(int32_t x, int32_t y) = 0;
    virtual void OnLButtonUp(int32_t x, int32_t y) = 0;
    virtual void OnRButtonUp(int32_t x, int32_t y) = 0;
    virtual void ShowNoticeText(int32_t stringID, float seconds) = 0;
    virtual void SetRunButton(const std::string& texture) = 0;
    /// The options button's look: pressed while the options window is open.
    virtual void SetOptionButtonPressed(bool pressed) = 0;
    /// The menu button shows pressed while the exit window is open.
    virtual void SetMenuButtonPressed(bool pressed) = 0;
    /// The clock under the gauges, switched by the "/time" chat command; shown from the start.
    virtual bool IsClockShown() = 0;
    virtual void SetClockShown(bool shown) = 0;
};

/// The repair tool: a mode, not a window.
class IRepairTool {
public:
    virtual ~IRepairTool() = default;
    /// Scene set-up and every display change.
    virtual void Create() = 0;
    virtual bool IsRepairing() = 0;
    virtual void SetRepairMode(bool on) = 0;
    virtual void OnDraw() = 0;
    /// Repairs the item of a box clicked at the point in repair mode; false when it refused the item.
    virtual bool TryRepair(int32_t boxID, int32_t itemID, TItem* item, int32_t x, int32_t y) = 0;
};

/// The members without an id that draw or act once per frame.
enum class FrameHook : int32_t {
    ChatFadingList,  ///< the chat's recent lines while the chat box is hidden
    DuelBanner,      ///< the public duel's start or end banner
    MarqueeNotice,
    Recovery,  ///< the character window's per-frame HP, MP and SP recovery
    Count,
};

class IFrameHook {
public:
    virtual ~IFrameHook() = default;
    virtual void RunFrameHook() = 0;
};
