#pragma once

#include "client/fx/effect_system.h"
#include "client/fx/event_system.h"
#include "client/fx/sound_admin.h"

using CSoundAdmin = fx::CSoundAdmin;
using CEffectSystem = fx::CEffectSystem;
using CCharItemProp = fx::CCharItemProp;
using CEventSystem = fx::CEventSystem;
