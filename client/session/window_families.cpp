/*
 * Spells out the by-family switches and the slot check of CWindowFamilies from the list in
 * window_families.def. Each function defines WINDOW_FAMILY for its own purpose, includes the list
 * and undefines the macro again, so a family added to the list reaches them all. None has no slot
 * and gets its own case in each switch.
 */
#include "client/session/window_families.h"

#include <cstdio>
#include <cstdlib>

const char* WindowFamilyName(WindowFamily family) {
    switch (family) {
#define WINDOW_FAMILY(name, iface) \
    case WindowFamily::name:       \
        return #name;
#include "client/gui/window_families.def"
#undef WINDOW_FAMILY
        case WindowFamily::None:
            break;
    }
    return "";
}

void CWindowFamilies::Unfilled(WindowFamily family) {
    std::fprintf(stderr, "the %s family was reached but no window fills it\n", WindowFamilyName(family));
    // The accessors dereference the slot right after their null check, so this must not return.
    std::abort();
}

void CWindowFamilies::Clear(WindowFamily family) {
    switch (family) {
#define WINDOW_FAMILY(name, iface)            \
    case WindowFamily::name:                  \
        Install<WindowFamily::name>(nullptr); \
        return;
#include "client/gui/window_families.def"
#undef WINDOW_FAMILY
        case WindowFamily::None:
            return;
    }
}

bool CWindowFamilies::IsInstalled(WindowFamily family) const {
    switch (family) {
#define WINDOW_FAMILY(name, iface) \
    case WindowFamily::name:       \
        return m_p##name != nullptr;
#include "client/gui/window_families.def"
#undef WINDOW_FAMILY
        case WindowFamily::None:
            break;
    }
    return false;
}

std::vector<std::string> CWindowFamilies::Missing() const {
    std::vector<std::string> names;
#define WINDOW_FAMILY(name, iface) \
    if (!m_p##name) names.emplace_back(#name);
#include "client/gui/window_families.def"
#undef WINDOW_FAMILY
    return names;
}
