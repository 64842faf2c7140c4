#pragma once

/// The bracket of every 2D pass: attributes pushed, lighting off, texturing on, an orthographic projection
/// over the viewport (origin bottom left with y up, or top left with y down), texture and modelview
/// matrices reset, colour white. The application's version restores lighting by its "Light" setting; the
/// default one (tests and tools, where no application exists) switches lighting on afterwards.
class COverlay2D {
public:
    virtual ~COverlay2D() = default;
    virtual void BeginOrtho2D(bool bottomLeftOrigin);
    virtual void EndOrtho2D();

protected:
    static void BeginPass(bool bottomLeftOrigin);
    static void EndPass(bool lightingAfter);
};

/// The overlay the engine's 2D drawing opens: the installed one, else the default.
COverlay2D& GetOverlay2D();
/// Null puts the default back. The overlay must outlive its installation.
void SetOverlay2D(COverlay2D* overlay);
