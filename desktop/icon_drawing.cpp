// The icon's drawing; see icon_drawing.h.
#include "desktop/icon_drawing.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "bitmap/bitmap.h"

namespace icon {

namespace {

struct Point {
  double x, y;
};

// A face as a parallelogram in icon units (0..1, y down): the picture's top-left corner at
// `origin`, its top edge along `across`, its left edge along `down`; `light` darkens the sides.
struct Face {
  Point origin, across, down;
  double light;
};

// An upright cube seen along a body diagonal: a regular hexagon around the centre.
constexpr double kRadius = 0.48;
const double kHalfWidth = kRadius * std::sqrt(3.0) / 2;
const Point kTop{0.5, 0.5 - kRadius};
const Point kUpperLeft{0.5 - kHalfWidth, 0.5 - kRadius / 2};
const Point kUpperRight{0.5 + kHalfWidth, 0.5 - kRadius / 2};
const Point kCentre{0.5, 0.5};

Point Minus(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }

const Face kFaces[] = {
    {kUpperLeft, Minus(kTop, kUpperLeft), Minus(kCentre, kUpperLeft), 1.0},  // top
    {kUpperLeft, Minus(kCentre, kUpperLeft), {0, kRadius}, 0.8},             // left
    {kCentre, Minus(kUpperRight, kCentre), {0, kRadius}, 0.62},              // right
};

// The maskable icon's ground (the page's own background) and the cube's scale on it: the hexagon's
// corners, kRadius from the centre, come within the safe circle of radius 0.4.
constexpr double kGround[] = {0xF0, 0xF0, 0xF0};
constexpr double kMaskableScale = 0.8;

// Supersampling per pixel side, so the picture's one-pixel patterns average out smoothly.
constexpr int kSamples = 4;

struct Rgba {
  double red = 0, green = 0, blue = 0, alpha = 0;
};

// The picture's colour at (u, v) in 0..1 on `face`, or nothing when the point is off the face.
bool Sample(const bitmap::TBitmap& picture, const Face& face, Point p, Rgba& colour) {
  const Point d = Minus(p, face.origin);
  const double det = face.across.x * face.down.y - face.across.y * face.down.x;
  const double u = (d.x * face.down.y - d.y * face.down.x) / det;
  const double v = (face.across.x * d.y - face.across.y * d.x) / det;
  if (u < 0 || u >= 1 || v < 0 || v >= 1) return false;
  // The part the viewer puts on the cube; what lies outside a smaller picture shows white.
  constexpr int kSide = bitmap::TBitmap::kDefaultWindow;
  bitmap::COLORREF c = picture.Pixel(static_cast<int>(u * kSide), static_cast<int>(v * kSide));
  if (c == bitmap::kInvalidColor) c = bitmap::MakeColor(255, 255, 255);
  colour.red += face.light * (c & 0xFF);
  colour.green += face.light * ((c >> 8) & 0xFF);
  colour.blue += face.light * ((c >> 16) & 0xFF);
  colour.alpha += 255;
  return true;
}

}  // namespace

std::vector<std::uint8_t> DrawIcon(const bitmap::TBitmap& picture, int size, bool maskable) {
  const double scale = maskable ? kMaskableScale : 1.0;
  std::vector<std::uint8_t> rgba;
  rgba.reserve(static_cast<std::size_t>(size) * size * 4);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      Rgba sum;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          const Point at{(x + (sx + 0.5) / kSamples) / size, (y + (sy + 0.5) / kSamples) / size};
          const Point p{0.5 + (at.x - 0.5) / scale, 0.5 + (at.y - 0.5) / scale};
          for (const Face& face : kFaces) {
            if (Sample(picture, face, p, sum)) break;
          }
        }
      }
      // Colours are averaged over the covered samples only; coverage becomes alpha, or on the
      // maskable icon's ground the share of the cube's colour over the ground's.
      const double covered = sum.alpha / 255;
      if (maskable) {
        const double share = covered / (kSamples * kSamples);
        const auto over = [share](double total, double ground) {
          return static_cast<std::uint8_t>(
              std::lround(total / (kSamples * kSamples) + (1 - share) * ground));
        };
        rgba.insert(rgba.end(), {over(sum.red, kGround[0]), over(sum.green, kGround[1]),
                                 over(sum.blue, kGround[2]), 255});
        continue;
      }
      const auto channel = [covered](double total) {
        return static_cast<std::uint8_t>(covered > 0 ? std::lround(total / covered) : 0);
      };
      rgba.insert(rgba.end(),
                  {channel(sum.red), channel(sum.green), channel(sum.blue),
                   static_cast<std::uint8_t>(std::lround(sum.alpha / (kSamples * kSamples)))});
    }
  }
  return rgba;
}

}  // namespace icon
