#pragma once

#include "client/base/single_object.h"

/// The bracket of every 2D pass: attributes pushed, lighting off, texturing on, an orthographic projection
/// over the viewport (origin bottom left with y up, or top left with y down), texture and modelview
/// matrices reset, colour white. The application's version restores lighting by its "Light" setting; this
/// plain one (tests and tools, where no application exists) switches lighting on afterwards.
class COverlay2D {
public:
    virtual ~COverlay2D() = default;
    virtual void BeginOrtho2D(bool bottomLeftOrigin);
    virtual void EndOrtho2D();

protected:
    static void BeginPass(bool bottomLeftOrigin);
    static void EndPass(bool lightingAfter);
};

/// The overlay the engine's 2D drawing opens: the application's, or the one a test or tool installed.
inline COverlay2D& GetOverlay2D() {
    return CSingleObject<COverlay2D>::Get();
}
