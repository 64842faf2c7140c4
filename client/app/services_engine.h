#pragma once

#include <cstdint>
#include <string>

#include "client/engine/texture.h"

// Engine pieces the application draws with: the textures, and a minimal stand-in text renderer that draws
// nothing until the text engine replaces it.

/// The one text renderer.
class CDrawText {
public:
    virtual ~CDrawText() = default;
    virtual bool Init() { return true; }
    virtual void SweepTextImages() {}
};
CDrawText* GetDrawText();
void SetDrawText(CDrawText* drawText);

class CMath {};
class CMathLib {};
