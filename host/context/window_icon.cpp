/*
 * Computes the icon pixel by pixel from a signed distance to a rounded square. That distance
 * drives both the opacity at the edge and the strength of the glow, while pixels on a bar take a
 * flat colour instead. Geometry is derived from the icon size, but bar heights and corner radius
 * are fixed pixel counts.
 */
#include "context/window_icon.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace zelvano::context {

namespace {

struct Rgb {
  double red, green, blue;
};

constexpr Rgb kNavy{11, 18, 38};
constexpr Rgb kGlowBlue{56, 140, 255};
constexpr Rgb kBarBlue{110, 190, 255};

constexpr double kCentre = kWindowIconSize / 2.0;
constexpr double kHalfSide = kCentre - 1.0;  // one pixel of margin for the anti-aliased edge
constexpr double kCornerRadius = 7.0;
constexpr double kGlowReach = 1.8;  // pixels over which the edge glow fades into the navy
constexpr double kGlowStrength = 0.85;

// Seven bars of two pixels with one-pixel gaps, centred; heights rise to the middle.
constexpr int kBarWidth = 2;
constexpr int kBarGap = 1;
constexpr std::array<int, 7> kBarHeights = {6, 10, 14, 20, 14, 10, 6};
// The bars span 7 * 2 + 6 * 1 = 20 pixels, leaving (32 - 20) / 2 = 6 on the left.
constexpr int kBarsLeft = (static_cast<int>(kWindowIconSize) - (7 * kBarWidth + 6 * kBarGap)) / 2;

// Signed distance from a point to the rounded square's outline: negative inside.
double rounded_square_distance(double x, double y) {
  const double qx = std::abs(x - kCentre) - (kHalfSide - kCornerRadius);
  const double qy = std::abs(y - kCentre) - (kHalfSide - kCornerRadius);
  const double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
  return outside + std::min(std::max(qx, qy), 0.0) - kCornerRadius;
}

bool on_bar(int x, int y) {
  const int offset = x - kBarsLeft;
  // Needed because division truncates towards zero: an offset of -1 would count as bar 0.
  if (offset < 0) return false;
  const int bar = offset / (kBarWidth + kBarGap);
  if (bar >= static_cast<int>(kBarHeights.size()) || offset % (kBarWidth + kBarGap) >= kBarWidth) {
    return false;
  }
  // Height 20 gives top 16 - 10 = 6, covering rows 6 to 25.
  const int top = static_cast<int>(kCentre) - kBarHeights[bar] / 2;
  return y >= top && y < top + kBarHeights[bar];
}

Rgb mix(Rgb from, Rgb to, double amount) {
  return {from.red + (to.red - from.red) * amount, from.green + (to.green - from.green) * amount,
          from.blue + (to.blue - from.blue) * amount};
}

std::uint8_t to_byte(double value) {
  return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

}  // namespace

RgbaImage draw_default_window_icon() {
  RgbaImage image;
  image.width = image.height = kWindowIconSize;
  image.rgba.assign(std::size_t{kWindowIconSize} * kWindowIconSize * 4, 0);
  for (int y = 0; y < static_cast<int>(kWindowIconSize); ++y) {
    for (int x = 0; x < static_cast<int>(kWindowIconSize); ++x) {
      const double distance = rounded_square_distance(x + 0.5, y + 0.5);
      // Fades over one pixel: full at distance -0.5, half on the outline, nothing from 0.5
      // outwards.
      const double coverage = std::clamp(0.5 - distance, 0.0, 1.0);
      if (coverage <= 0.0) continue;
      // Capping the distance at 0 keeps the glow at 1 or below; 1.8 pixels inside it has dropped
      // to about 0.37.
      const double glow = std::exp(std::min(distance, 0.0) / kGlowReach);
      Rgb colour = on_bar(x, y) ? kBarBlue : mix(kNavy, kGlowBlue, glow * kGlowStrength);
      std::uint8_t* pixel = &image.rgba[(std::size_t(y) * kWindowIconSize + x) * 4];
      pixel[0] = to_byte(colour.red);
      pixel[1] = to_byte(colour.green);
      pixel[2] = to_byte(colour.blue);
      pixel[3] = to_byte(coverage * 255.0);
    }
  }
  return image;
}

}  // namespace zelvano::context
