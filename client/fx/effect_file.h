#pragma once

#include <functional>
#include <span>
#include <string>

#include "client/fx/effect_info.h"

namespace fx {

/// Finds a texture by container name; null when there is none.
using EffectTextureLookup = std::function<CTexture*(const std::string&)>;

/// Reads ParticleEffector.3PE or ParticleEffector2.3PE from bytes. A cut or hostile file (a count beyond
/// its size, a text longer than 99 bytes) is refused whole with a log line: false, out unchanged, and the
/// line in refusal when one is given.
bool ReadEffectFile(std::span<const uint8_t> bytes, EffectFile& out, const EffectTextureLookup& textures,
                    const std::string& name, std::string* refusal = nullptr);

}  // namespace fx
