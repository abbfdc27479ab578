// Draws the program's icon: the cube seen from above a corner, its three visible faces
// wearing the bundled picture, on a transparent ground, and writes it as a PNG, or at several
// sizes as one Windows icon (.ico) of PNG images.
// Usage: make_icon <texture1.bmp> <size in pixels> <output.png>
//        make_icon <texture1.bmp> <size in pixels>... <output.ico>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <ios>
#include <string>
#include <string_view>
#include <vector>

#include "bitmap/bitmap.h"
#include "desktop/ico_writer.h"
#include "desktop/png_writer.h"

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

std::vector<std::uint8_t> DrawIcon(const bitmap::TBitmap& picture, int size) {
  std::vector<std::uint8_t> rgba;
  rgba.reserve(static_cast<std::size_t>(size) * size * 4);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      Rgba sum;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          const Point p{(x + (sx + 0.5) / kSamples) / size, (y + (sy + 0.5) / kSamples) / size};
          for (const Face& face : kFaces) {
            if (Sample(picture, face, p, sum)) break;
          }
        }
      }
      // Colours are averaged over the covered samples only; coverage becomes alpha.
      const double covered = sum.alpha / 255;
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

}  // namespace

int main(int argc, char** argv) {
  const std::string_view output = argc >= 4 ? argv[argc - 1] : "";
  const bool ico = output.ends_with(".ico");
  if (argc < 4 || (argc > 4 && !ico)) {
    std::fprintf(stderr,
                 "usage: make_icon <texture1.bmp> <size> <output.png>\n"
                 "       make_icon <texture1.bmp> <size>... <output.ico>\n");
    return 2;
  }
  bitmap::TBitmap picture;
  if (const auto error = picture.LoadFromFile(argv[1]); error != bitmap::BitmapError::None) {
    std::fprintf(stderr, "make_icon: %s: %s\n", argv[1], bitmap::Describe(error));
    return 1;
  }
  // An ICO's directory holds sides up to 256.
  const int largest = ico ? 256 : 1024;
  std::vector<icon::IcoImage> images;
  for (int i = 2; i < argc - 1; ++i) {
    const int size = std::atoi(argv[i]);
    if (size < 1 || size > largest) {
      std::fprintf(stderr, "make_icon: size must be 1 to %d, not %s\n", largest, argv[i]);
      return 2;
    }
    images.push_back({size, icon::EncodePng(size, size, DrawIcon(picture, size))});
  }
  const auto bytes = ico ? icon::EncodeIco(images) : images.front().png;
  std::ofstream out(argv[argc - 1], std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  if (!out.flush()) {
    std::fprintf(stderr, "make_icon: cannot write %s\n", argv[argc - 1]);
    return 1;
  }
  return 0;
}
