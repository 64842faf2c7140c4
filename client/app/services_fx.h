#pragma once

#include "client/fx/sound_admin.h"

using CSoundAdmin = fx::CSoundAdmin;

/// Built before the game data in the documented order; nothing of them is used by the application yet.
class CCharItemProp {};
class CEffectSystem {};
class CEventSystem {};
