#pragma once

#include "client/fx/effect_system.h"
#include "client/fx/sound_admin.h"

using CSoundAdmin = fx::CSoundAdmin;
using CEffectSystem = fx::CEffectSystem;

/// Built before the game data in the documented order; nothing of them is used by the application yet.
class CCharItemProp {};
class CEventSystem {};
