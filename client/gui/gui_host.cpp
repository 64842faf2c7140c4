/*
 * Turns authored lengths into screen pixels, reading the host's current state on each call: at
 * 1920 wide with scaleX 1920 / 1360, ScaleX(33) rounds 46.59 up to 47 and FloorScaleX(33) gives
 * 46.
 */
#include "client/gui/gui_host.h"

#include <cmath>

namespace {

float AppliedScaleX() {
    const GUIState& s = GetGUIHost().State();
    return s.width > 1360 ? s.scaleX : 1.0f;
}

float AppliedScaleY() {
    const GUIState& s = GetGUIHost().State();
    return s.height > 768 ? s.scaleY : 1.0f;
}

}  // namespace

CGUIHost& GetGUIHost() {
    return CSingleObject<CGUIHost>::Get();
}

int32_t ScaleX(float v) {
    return static_cast<int32_t>(std::ceil(AppliedScaleX() * v));
}

int32_t ScaleY(float v) {
    return static_cast<int32_t>(std::ceil(AppliedScaleY() * v));
}

int32_t FloorScaleX(float v) {
    return static_cast<int32_t>(std::floor(AppliedScaleX() * v));
}

int32_t FloorScaleY(float v) {
    return static_cast<int32_t>(std::floor(AppliedScaleY() * v));
}
