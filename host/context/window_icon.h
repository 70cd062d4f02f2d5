#pragma once
// The window's default icon, drawn in code so no image file has to ship with the host.

#include "context/application_context.h"

namespace zelvano::context {

/// Side of the square icon, in pixels.
inline constexpr std::uint32_t kWindowIconSize = 32;

/// Draws the 32x32 RGBA icon: a dark-navy rounded square with a blue edge glow and seven
/// blue bars in the middle, tallest in the centre, like a sound wave.
RgbaImage draw_default_window_icon();

}  // namespace zelvano::context
