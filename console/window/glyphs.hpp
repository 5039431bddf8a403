// The 8x16 glyphs of code page 437, generated at build time from a console font
// (tools/psf_glyphs). Row 0 is the top; the high bit is the leftmost pixel.
#pragma once

#include <array>
#include <cstdint>

namespace kova::console::window {

using Glyph = std::array<std::uint8_t, 16>;
extern const std::array<Glyph, 256> kGlyphs;

}  // namespace kova::console::window
