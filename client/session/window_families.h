#pragma once

#include <string>
#include <type_traits>
#include <vector>

#include "client/gui/window_record.h"
#include "client/session/character_windows.h"
#include "client/session/community_windows.h"
#include "client/session/item_windows.h"

/// The interface a family's windows implement, by the family's name.
template <WindowFamily F>
struct FamilyInterfaceOf;
#define WINDOW_FAMILY(name, iface)                 \
    template <>                                    \
    struct FamilyInterfaceOf<WindowFamily::name> { \
        using type = iface;                        \
    };
#include "client/gui/window_families.def"
#undef WINDOW_FAMILY
template <WindowFamily F>
using FamilyInterface = typename FamilyInterfaceOf<F>::type;

/// The family's name as window_families.def spells it ("Barter"); "" for none.
const char* WindowFamilyName(WindowFamily family);

/// The game windows of the item, character and community families by their typed operations. The window
/// manager fills each family's slot with the registered window of the family. A slot no window filled is a
/// fault of the composition, which the start-up check reports by name (Missing); a family reached anyway
/// ends the program with its name.
class CWindowFamilies {
public:
    CWindowFamilies() = default;
    CWindowFamilies(const CWindowFamilies&) = delete;
    CWindowFamilies& operator=(const CWindowFamilies&) = delete;

#define WINDOW_FAMILY(name, iface)                    \
    iface& name() {                                   \
        if (!m_p##name) Unfilled(WindowFamily::name); \
        return *m_p##name;                            \
    }
#include "client/gui/window_families.def"
#undef WINDOW_FAMILY

    /// Puts a window in its family's slot; null empties it.
    template <WindowFamily F>
    void Install(FamilyInterface<F>* window) {
        Set(std::integral_constant<WindowFamily, F>{}, window);
    }
    void Clear(WindowFamily family);
    bool IsInstalled(WindowFamily family) const;
    /// The names of the families no window fills, in the list's order.
    std::vector<std::string> Missing() const;

private:
    [[noreturn]] static void Unfilled(WindowFamily family);

#define WINDOW_FAMILY(name, iface)                                                 \
    void Set(std::integral_constant<WindowFamily, WindowFamily::name>, iface* w) { \
        m_p##name = w;                                                             \
    }                                                                              \
    iface* m_p##name = nullptr;
#include "client/gui/window_families.def"
#undef WINDOW_FAMILY
};

/// What the session asks of the window manager above it: the families, and the request-in-flight flags a
/// result from the server clears.
class ISessionWindows {
public:
    virtual ~ISessionWindows() = default;
    virtual CWindowFamilies& Families() = 0;
    virtual void ClearPendingRequests() = 0;
    /// The repair's answer came: the repair tool may send the next one.
    virtual void ClearRepairPending() = 0;
};
