#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "client/gui/window_record.h"
#include "client/session/character_windows.h"
#include "client/session/community_windows.h"
#include "client/session/item_windows.h"
#include "client/session/stand_in_log.h"

class CStandInFamilies;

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

/// The game windows of the item, character and community families by their typed operations. Each slot
/// starts at its recording stand-in; the window manager puts a registered window of the family there.
class CWindowFamilies {
public:
    explicit CWindowFamilies(StandInLog& log);
    ~CWindowFamilies();
    CWindowFamilies(const CWindowFamilies&) = delete;
    CWindowFamilies& operator=(const CWindowFamilies&) = delete;

#define WINDOW_FAMILY(name, iface) \
    iface& name() {                \
        return *m_p##name;         \
    }
#include "client/gui/window_families.def"
#undef WINDOW_FAMILY

    /// Puts a window in its family's slot; null puts the stand-in back.
    template <WindowFamily F>
    void Install(FamilyInterface<F>* window) {
        Set(std::integral_constant<WindowFamily, F>{}, window);
    }
    /// Puts the family's stand-in back.
    void Restore(WindowFamily family);

    /// The recording stand-ins, for tests that set what they answer.
    CStandInFamilies& StandIns() {
        return *m_pStandIns;
    }

private:
    std::unique_ptr<CStandInFamilies> m_pStandIns;
#define WINDOW_FAMILY(name, iface)                                                \
    void Set(std::integral_constant<WindowFamily, WindowFamily::name>, iface* w); \
    iface* m_p##name;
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
