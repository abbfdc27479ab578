// Pictures written by the formats' reference encoders (libjpeg, libwebp, libheif) and a plain GIF
// writer of our own, for the picture tests and the fuzzer's seeds. Each takes 4 bytes a pixel,
// red, green, blue, alpha, rows top-down.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace picture_writers {

using Bytes = std::vector<std::uint8_t>;

struct JpegOptions {
  int quality = 95;
  bool progressive = false;
  bool greyscale = false;
  bool subsampled = true;             // 4:2:0 chroma, as cameras write it; 4:4:4 otherwise
  std::span<const std::uint8_t> icc;  // an ICC profile for its APP2 segments, or none
};
// Alpha is dropped.
Bytes Jpeg(int width, int height, std::span<const std::uint8_t> rgba,
           const JpegOptions& options = {});

// Lossless keeps every pixel; lossy at `quality`. `keepHidden` keeps the colour under full
// transparency as given (the encoder otherwise smooths it away to save bytes).
Bytes Webp(int width, int height, std::span<const std::uint8_t> rgba, bool lossless,
           int quality = 90, bool keepHidden = false);
// The same WebP with an ICCP chunk holding `icc` (libwebp's muxer writes the extended header).
Bytes WebpWithProfile(const Bytes& webp, std::span<const std::uint8_t> icc);

enum class HeifCodec { Hevc, Av1 };
// `orientation` is written as the file's own rotation and mirror (Exif's values, 1 to 8): the
// pixels are stored as given, to be seen so turned.
// `icc`, where given, is stored as the picture's colour profile.
Bytes Heif(int width, int height, std::span<const std::uint8_t> rgba, HeifCodec codec,
           int orientation = 1, int quality = 90, std::span<const std::uint8_t> icc = {});
// Whether this machine's libheif has an encoder (and decoder) for the codec.
bool HeifAvailable(HeifCodec codec);

// A GIF89a of the picture's colours (256 at most), alpha 0 as its see-through entry; `interlaced`
// stores the rows in GIF's four passes.
Bytes Gif(int width, int height, std::span<const std::uint8_t> rgba, bool interlaced = false);

// One frame of an animated GIF: its place on the canvas, its pixels (alpha below half
// see-through), how long it stands and its disposal (0 to 3, as the graphic control codes it).
struct GifFrame {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
  int hundredths = 25;
  int disposal = 0;
  bool interlaced = false;
};
// The first frame's colours are the global palette, every later frame's its own local one;
// `loops` is the NETSCAPE2.0 extension's count, none where negative.
Bytes AnimatedGif(int width, int height, std::span<const GifFrame> frames, int loops = 0);

// One frame of an animated WebP: its place on the canvas (offsets even; a width of 0 is the whole
// canvas), its pixels (alpha kept as given), how long it stands, whether it is blended over what
// is below (or replaces it) and whether it is cleared to see-through once it has stood.
struct WebpFrame {
  std::vector<std::uint8_t> rgba;
  int milliseconds = 250;
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool blend = true;
  bool disposeToBackground = false;
};
// Each frame stored losslessly and laid down as it says, through libwebp's muxer; `loops` 0:
// forever; `icc` as in WebpWithProfile.
Bytes AnimatedWebp(int width, int height, std::span<const WebpFrame> frames, int loops = 0,
                   std::span<const std::uint8_t> icc = {});

}  // namespace picture_writers
