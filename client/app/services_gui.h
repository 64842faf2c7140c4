#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "client/app/back_ground.h"
#include "client/engine/draw_tool.h"
#include "client/gui/console_input.h"
#include "client/gui/mouse_cursor.h"
#include "client/gui/mouse_message.h"
#include "client/gui/quest_dlg_box.h"
#include "client/gui/text_render.h"
#include "client/session/stand_in_families.h"
#include "platform/win_messages.h"
