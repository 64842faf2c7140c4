#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "client/app/services_fx.h"
#include "client/app/services_gui.h"
#include "client/app/simple_engine.h"
#include "client/engine/avatar_resource.h"
#include "client/engine/collision.h"
#include "client/engine/frustum.h"
#include "client/windows/gui_main_game.h"
#include "client/world/avatar_entity.h"
#include "client/world/avatar_my_sm.h"
#include "client/world/game_data.h"
#include "client/world/map_tile_prop.h"
#include "client/world/monster_entity.h"
#include "client/world/npc_entity.h"
#include "client/world/picking.h"
#include "netlib/nt_vector.h"
#include "netlib/priv_data.h"
#include "netlib/world_records.h"

// The map, its triggers and the ground height are the engine's.
using CCollision = engine::CCollision;
using engine::GetCollision;
