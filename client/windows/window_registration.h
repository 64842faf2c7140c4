#pragma once

#include <type_traits>

#include "client/gui/game_window.h"
#include "client/gui/window_record.h"
#include "client/session/window_families.h"

/// A window bound to its record: the interfaces of the roles it plays, as the manager keeps them.
struct WindowRegistration {
    const WindowRecord* record = nullptr;
    CGameWindow* window = nullptr;
    IEnterConsumer* enter = nullptr;
    IPendingRequests* pending = nullptr;
    IHiddenItems* hiddenItems = nullptr;
    IHeldItemReturn* heldItemReturn = nullptr;
    IReturnCheck* returnCheck = nullptr;
    IAvatarStart* avatarStart = nullptr;
    /// Puts the window in its family's slot; null when it names no family.
    void (*installFamily)(CWindowFamilies&, CGameWindow*) = nullptr;
};

/// Binds a window to the record its class declares. A role the record names that the class does not
/// implement, or a role interface the class implements that the record leaves out, does not compile.
template <class W>
WindowRegistration MakeRegistration(W& window) {
    static constexpr const WindowRecord& r = W::kWindowRecord;
    static_assert(std::is_base_of_v<CGameWindow, W>, "a registered window is a CGameWindow");
    static_assert(r.enter.has_value() == std::is_base_of_v<IEnterConsumer, W>,
                  "the record's enter role and IEnterConsumer go together");
    static_assert(r.pending.has_value() == std::is_base_of_v<IPendingRequests, W>,
                  "the record's pending role and IPendingRequests go together");
    static_assert(r.hiddenItems.has_value() == std::is_base_of_v<IHiddenItems, W>,
                  "the record's hidden-item role and IHiddenItems go together");
    static_assert((r.heldItemSource >= 0) == std::is_base_of_v<IHeldItemReturn, W>,
                  "the record's held-item source and IHeldItemReturn go together");
    static_assert(r.worldClick.holdsItems == std::is_base_of_v<IReturnCheck, W>,
                  "the record's world-click role and IReturnCheck go together");
    static_assert(r.avatarStart == std::is_base_of_v<IAvatarStart, W>,
                  "the record's avatar-start role and IAvatarStart go together");

    WindowRegistration reg;
    reg.record = &W::kWindowRecord;
    reg.window = &window;
    if constexpr (r.enter.has_value()) reg.enter = &window;
    if constexpr (r.pending.has_value()) reg.pending = &window;
    if constexpr (r.hiddenItems.has_value()) reg.hiddenItems = &window;
    if constexpr (r.heldItemSource >= 0) reg.heldItemReturn = &window;
    if constexpr (r.worldClick.holdsItems) reg.returnCheck = &window;
    if constexpr (r.avatarStart) reg.avatarStart = &window;
    if constexpr (r.family != WindowFamily::None) {
        static_assert(std::is_base_of_v<FamilyInterface<r.family>, W>,
                      "a window implements the interface of the family its record names");
        if constexpr (r.dataFamily != WindowFamily::None)
            static_assert(std::is_base_of_v<FamilyInterface<r.dataFamily>, W>,
                          "a window implements the interface of the data family its record names");
        reg.installFamily = [](CWindowFamilies& families, CGameWindow* w) {
            families.Install<W::kWindowRecord.family>(static_cast<W*>(w));
            if constexpr (W::kWindowRecord.dataFamily != WindowFamily::None)
                families.Install<W::kWindowRecord.dataFamily>(static_cast<W*>(w));
        };
    }
    return reg;
}
