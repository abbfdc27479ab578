// Pictures written by the formats' reference encoders (libjpeg, libwebp, libheif) and plain PNG
// and GIF writers of our own, for the picture tests and the fuzzer's seeds. Each takes 4 bytes a
// pixel, red, green, blue, alpha, rows top-down, but the PNG writer, which takes samples of any
// depth. And a display's ICC profile, made by Little CMS, for the tests that show pictures on a
// display of their own.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace picture_writers {

using Bytes = std::vector<std::uint8_t>;

// A JPEG of inks: each pixel's four bytes taken as cyan, magenta, yellow and black amounts (255
// full ink), stored as they are without Adobe's segment, or inverted with it (as Adobe's programs
// write them), as CMYK or as YCCK.
enum class JpegInks { None, Plain, Adobe, AdobeYcck };

struct JpegOptions {
  int quality = 95;
  bool progressive = false;
  bool greyscale = false;
  bool subsampled = true;             // 4:2:0 chroma, as cameras write it; 4:4:4 otherwise
  std::span<const std::uint8_t> icc;  // an ICC profile for its APP2 segments, or none
  JpegInks inks = JpegInks::None;
};
// Alpha is dropped (but for inks).
Bytes Jpeg(int width, int height, std::span<const std::uint8_t> rgba,
           const JpegOptions& options = {});

// Lossless keeps every pixel; lossy at `quality`. `keepHidden` keeps the colour under full
// transparency as given (the encoder otherwise smooths it away to save bytes).
Bytes Webp(int width, int height, std::span<const std::uint8_t> rgba, bool lossless,
           int quality = 90, bool keepHidden = false);
// The same WebP with an ICCP chunk holding `icc` (libwebp's muxer writes the extended header).
Bytes WebpWithProfile(const Bytes& webp, std::span<const std::uint8_t> icc);

struct PngOptions {
  int depth = 8;            // bits a sample: 8 or 16
  bool alpha = true;        // RGBA; RGB without
  bool interlaced = false;  // the rows stored in Adam7's seven passes
};
// The layouts the icons' PNG writer does not make: `samples` holds 4 values a pixel (3 without
// alpha), each below 2 to the `depth`, rows top-down; the rows are unfiltered, deflated by zlib.
Bytes Png(int width, int height, std::span<const std::uint16_t> samples,
          const PngOptions& options = {});
// A PNG chunk put at the end of `file`: its length, type, data and the CRC of type and data.
void PutPngChunk(Bytes& file, const char* type, std::span<const std::uint8_t> data);

enum class HeifCodec { Hevc, Av1 };
// `orientation` is written as the file's own rotation and mirror (Exif's values, 1 to 8): the
// pixels are stored as given, to be seen so turned.
// `icc`, where given, is stored as the picture's colour profile; else `nclx`, where given, as its
// coded colours: H.273's numbers of primaries and transfer curve (full range, BT.601's matrix).
struct HeifNclx {
  int primaries;
  int transfer;
};
Bytes Heif(int width, int height, std::span<const std::uint8_t> rgba, HeifCodec codec,
           int orientation = 1, int quality = 90, std::span<const std::uint8_t> icc = {},
           std::optional<HeifNclx> nclx = std::nullopt);
// Whether this machine's libheif has an encoder (and decoder) for the codec.
bool HeifAvailable(HeifCodec codec);

// A GIF89a of the picture's colours (256 at most), alpha 0 as its see-through entry; `interlaced`
// stores the rows in GIF's four passes.
Bytes Gif(int width, int height, std::span<const std::uint8_t> rgba, bool interlaced = false);

// A display profile that is sRGB with its red and green primaries swapped: sRGB's (r, g, b) shows
// on it as (g, r, b), which no rounding or gamut mapping can be mistaken for.
Bytes SwappedRedAndGreenDisplayProfile();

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
