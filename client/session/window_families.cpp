#include "client/session/window_families.h"

#include "client/session/stand_in_families.h"

CWindowFamilies::CWindowFamilies(StandInLog& log) : m_pStandIns(std::make_unique<CStandInFamilies>(log)) {
#define WINDOW_FAMILY(name, iface) m_p##name = &m_pStandIns->m_##name;
#include "client/gui/window_families.def"
#undef WINDOW_FAMILY
}

CWindowFamilies::~CWindowFamilies() = default;

// A slot given null goes back to its stand-in.
#define WINDOW_FAMILY(name, iface)                                                                  \
    void CWindowFamilies::Set(std::integral_constant<WindowFamily, WindowFamily::name>, iface* w) { \
        m_p##name = w ? w : &m_pStandIns->m_##name;                                                 \
    }
#include "client/gui/window_families.def"
#undef WINDOW_FAMILY

void CWindowFamilies::Restore(WindowFamily family) {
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
