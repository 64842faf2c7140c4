#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "client/base/config_settings.h"
#include "client/gui/gui_window.h"

/// What a window's frames drew in its last frame.
struct FramePairDraw {
    int32_t frames = 0;
    bool blended = false;
    const CGUIWindow* back = nullptr;
    const CGUIWindow* front = nullptr;

    /// The pictures drawn, back first: what a test compares.
    std::vector<std::string> Textures() const {
        std::vector<std::string> names;
        for (const CGUIWindow* frame : {back, front})
            if (frame) names.push_back(frame->m_strTexName);
        return names;
    }
};

/// Whether the frames of windows are drawn see-through.
inline bool IsInterfaceBlendOn() {
    return GetConfigSettings().m_bInterfaceBlend != 0;
}

/// A window's background and the frame drawn over it: with the interface blend the background at its
/// alpha and the frame on top; without it the background alone, opaque.
inline FramePairDraw DrawFramePair(CGUIWindow& back, CGUIWindow& front) {
    if (!IsInterfaceBlendOn()) {
        back.Draw();
        return {1, false, &back, nullptr};
    }
    DrawAlphaLayers(back, front);
    return {2, true, &back, &front};
}
