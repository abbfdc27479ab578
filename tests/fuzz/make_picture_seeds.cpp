// Writes the picture fuzzer's seed corpus, a folder for each format family (jpeg, png, webp, gif,
// heif): small files, one for each way their libraries read them (pixel layouts, bit depths,
// palettes, transparency, interlacing, the kinds of deflate block, Exif, progressive scans, grey
// and CMYK profiles and PNG's cICP, lossy and lossless WebP, HEIC's and AVIF's codecs and
// transforms). PNG and GIF come from our own
// writers, the rest from the formats' reference encoders. Every seed must fit, and a lossless one
// must fit exactly as the same pixels do from a plain PNG: a seed refused early would only reach
// the refusal.
// Usage: make_picture_seeds <output directory>
//        make_picture_seeds --fit FILE...   (each file must fit: the committed seeds of encoders
//                                           whose bytes change between releases)
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ios>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "desktop/png_writer.h"
#include "picture/animation.h"
#include "picture/picture.h"
#include "tests/support/icc_profiles.h"
#include "tests/support/picture_writers.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Rgba = std::array<std::uint8_t, 4>;

std::uint8_t Byte(int value) { return static_cast<std::uint8_t>(value & 0xFF); }

void PutBig16(Bytes& out, int value) { out.insert(out.end(), {Byte(value >> 8), Byte(value)}); }
void PutLittle16(Bytes& out, int value) { out.insert(out.end(), {Byte(value), Byte(value >> 8)}); }
void PutBig32(Bytes& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) {
    out.push_back(Byte(static_cast<int>(value >> shift)));
  }
}

// A picture as 4 bytes a pixel, rows top-down.
struct Image {
  int width, height;
  Bytes rgba;
};

const std::uint8_t* Pixel(const Image& image, int x, int y) {
  return &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
}

Image Paint(int width, int height, const std::function<Rgba(int x, int y)>& colour) {
  Image image{width, height, {}};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Rgba c = colour(x, y);
      image.rgba.insert(image.rgba.end(), c.begin(), c.end());
    }
  }
  return image;
}

// Changes along both axes in every channel, with a few levels of alpha.
Image Gradient(int width, int height) {
  const auto colour = [&](int x, int y) {
    return Rgba{Byte(x * 255 / std::max(1, width - 1)), Byte(y * 255 / std::max(1, height - 1)),
                Byte(x * y * 29 + 60), Byte((x + y) % 3 == 0 ? 255 : 70 + (x + y) % 3 * 60)};
  };
  return Paint(width, height, colour);
}

// Changes along both axes in every channel, opaque.
Rgba Opaque(int x, int y) { return {Byte(x * 10), Byte(y * 15), Byte(x * y), 255}; }

// The image as 1 (grey, the red channel), 2 (grey and alpha), 3 or 4 bytes a pixel.
Bytes Pack(const Image& image, int channels) {
  Bytes out;
  for (std::size_t at = 0; at < image.rgba.size(); at += 4) {
    const std::uint8_t* p = &image.rgba[at];
    if (channels <= 2) out.push_back(p[0]);
    if (channels >= 3) out.insert(out.end(), p, p + 3);
    if (channels % 2 == 0) out.push_back(p[3]);
  }
  return out;
}

// Pixels of that colour made see-through, as a PNG's tRNS chunk says.
Image KeyedOut(Image image, const Rgba& key) {
  for (std::size_t at = 0; at < image.rgba.size(); at += 4) {
    if (std::equal(key.begin(), key.begin() + 3, image.rgba.begin() + at)) image.rgba[at + 3] = 0;
  }
  return image;
}

// What a decoder shows of the image stored with that many channels.
Image Seen(const Image& image, int channels) {
  const auto colour = [&](int x, int y) {
    const std::uint8_t* p = Pixel(image, x, y);
    const std::uint8_t alpha = channels % 2 == 0 ? p[3] : 255;
    return channels <= 2 ? Rgba{p[0], p[0], p[0], alpha} : Rgba{p[0], p[1], p[2], alpha};
  };
  return Paint(image.width, image.height, colour);
}

// Colour indices into a palette; the seen picture is the palette's colours.
struct Indexed {
  int width, height;
  Bytes index;
  std::vector<Rgba> palette;

  Image Colours() const {
    return Paint(width, height, [&](int x, int y) {
      return palette[index[static_cast<std::size_t>(y) * width + x]];
    });
  }
};

Indexed Pattern(int width, int height, std::vector<Rgba> palette) {
  Indexed image{width, height, {}, std::move(palette)};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      image.index.push_back(Byte((x * 3 + y * 5 + x * y) % static_cast<int>(image.palette.size())));
    }
  }
  return image;
}

std::vector<Rgba> Palette(int entries) {
  std::vector<Rgba> palette;
  palette.reserve(static_cast<std::size_t>(entries));
  for (int i = 0; i < entries; ++i) {
    palette.push_back({Byte(i * 37), Byte(200 - i * 11), Byte(i * i * 5), 255});
  }
  return palette;
}

// Bits packed into bytes from the least significant bit, as deflate and GIF's LZW store them, or
// from the most significant, as PNG packs samples.
class BitWriter {
 public:
  explicit BitWriter(bool fromTop = false) : fromTop_(fromTop) {}
  void Put(std::uint32_t value, int count) {
    for (int i = 0; i < count; ++i) PutBit((value >> i) & 1);
  }
  // From the value's most significant bit: a Huffman code in deflate, a sample in PNG.
  void PutCode(std::uint32_t code, int length) {
    for (int i = length - 1; i >= 0; --i) PutBit((code >> i) & 1);
  }
  const Bytes& bytes() const { return bytes_; }

 private:
  void PutBit(std::uint32_t bit) {
    if (used_ == 0) bytes_.push_back(0);
    bytes_.back() =
        static_cast<std::uint8_t>(bytes_.back() | bit << (fromTop_ ? 7 - used_ : used_));
    used_ = (used_ + 1) % 8;
  }
  bool fromTop_;
  Bytes bytes_;
  int used_ = 0;
};

// ---- PNG ----

void PutChunk(Bytes& png, const char* type, std::span<const std::uint8_t> data) {
  PutBig32(png, static_cast<std::uint32_t>(data.size()));
  Bytes typed(type, type + 4);
  typed.insert(typed.end(), data.begin(), data.end());
  png.insert(png.end(), typed.begin(), typed.end());
  PutBig32(png, icon::Crc32(typed));
}

Bytes ZlibAround(Bytes deflate, std::span<const std::uint8_t> raw) {
  deflate.insert(deflate.begin(), {0x78, 0x01});
  PutBig32(deflate, static_cast<std::uint32_t>(adler32(adler32(0, nullptr, 0), raw.data(),
                                                       static_cast<uInt>(raw.size()))));
  return deflate;
}

// One stored (uncompressed) deflate block, without zlib's header and checksum.
Bytes StoredDeflate(std::span<const std::uint8_t> raw) {
  Bytes out{1};  // the last block, stored
  PutLittle16(out, static_cast<int>(raw.size()));
  PutLittle16(out, static_cast<int>(~raw.size() & 0xFFFF));
  out.insert(out.end(), raw.begin(), raw.end());
  return out;
}

// Code length symbols 1, 8, 9 and 16 (repeat the last), two bits each in that order.
std::uint32_t LengthSymbolCode(int symbol) {
  return symbol == 1 ? 0 : symbol == 8 ? 1 : symbol == 9 ? 2 : 3;
}

// A zlib stream of one deflate block that brings its own Huffman codes, the kind left out by stored
// blocks and by the writer (fixed codes only): literals 0-254 take 8 bits, 255 and the end 9, and
// the one distance code goes unused.
Bytes DynamicZlib(std::span<const std::uint8_t> raw) {
  BitWriter bits;
  bits.Put(1, 1);   // the last block
  bits.Put(2, 2);   // dynamic codes
  bits.Put(0, 5);   // 257 literal/length codes: no lengths used
  bits.Put(0, 5);   // 1 distance code
  bits.Put(14, 4);  // 18 code length code lengths, up to symbol 1's place
  const int order[18] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1};
  for (const int symbol : order) {
    const bool used = symbol == 1 || symbol == 8 || symbol == 9 || symbol == 16;
    bits.Put(used ? 2 : 0, 3);
  }
  bits.PutCode(LengthSymbolCode(8), 2);  // literal 0; then 254 more the same
  for (int left = 254; left > 0;) {
    const int repeat = left == 7 || left == 8 ? left - 3 : std::min(left, 6);
    bits.PutCode(LengthSymbolCode(16), 2);
    bits.Put(static_cast<std::uint32_t>(repeat - 3), 2);
    left -= repeat;
  }
  for (const int length : {9, 9, 1}) bits.PutCode(LengthSymbolCode(length), 2);
  for (const std::uint8_t byte : raw) {
    if (byte < 255) {
      bits.PutCode(byte, 8);
    } else {
      bits.PutCode(0x1FE, 9);
    }
  }
  bits.PutCode(0x1FF, 9);  // the end of the block
  return ZlibAround(bits.bytes(), raw);
}

enum class Deflate { Stored, Dynamic, RawStored };

Bytes Compressed(Deflate deflate, std::span<const std::uint8_t> raw) {
  switch (deflate) {
    case Deflate::Stored:
      return ZlibAround(StoredDeflate(raw), raw);
    case Deflate::Dynamic:
      return DynamicZlib(raw);
    case Deflate::RawStored:
      break;
  }
  return StoredDeflate(raw);  // without zlib's wrapping
}

struct Pass {
  int x, y, stepX, stepY;
};
constexpr Pass kWhole[] = {{0, 0, 1, 1}};
constexpr Pass kAdam7[] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                           {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};

// A PNG put together chunk by chunk, for the layouts the writer does not make. `sample` gives
// each sample's value at `depth` bits; rows are unfiltered; `extra` chunks come before the pixels,
// which are split into `parts` IDAT chunks.
struct PngLayout {
  int width, height, depth, colourType, samples;
  std::function<int(int x, int y, int sample)> sample;
  bool interlaced = false;
  Deflate deflate = Deflate::Stored;
  std::vector<std::pair<const char*, Bytes>> extra;
  int parts = 1;
};

Bytes BuildPng(const PngLayout& layout) {
  Bytes raw;
  const std::span<const Pass> passes =
      layout.interlaced ? std::span<const Pass>(kAdam7) : std::span<const Pass>(kWhole);
  for (const Pass& pass : passes) {
    if (pass.x >= layout.width) continue;  // an empty pass has no rows at all
    for (int y = pass.y; y < layout.height; y += pass.stepY) {
      raw.push_back(0);  // filter: none
      BitWriter row(true);
      for (int x = pass.x; x < layout.width; x += pass.stepX) {
        for (int s = 0; s < layout.samples; ++s) {
          row.PutCode(static_cast<std::uint32_t>(layout.sample(x, y, s)), layout.depth);
        }
      }
      raw.insert(raw.end(), row.bytes().begin(), row.bytes().end());
    }
  }
  Bytes png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (layout.deflate == Deflate::RawStored) PutChunk(png, "CgBI", Bytes{0x50, 0, 0x20, 2});
  Bytes header;
  PutBig32(header, static_cast<std::uint32_t>(layout.width));
  PutBig32(header, static_cast<std::uint32_t>(layout.height));
  header.insert(header.end(), {Byte(layout.depth), Byte(layout.colourType), 0, 0,
                               Byte(layout.interlaced ? 1 : 0)});
  PutChunk(png, "IHDR", header);
  for (const auto& [type, data] : layout.extra) PutChunk(png, type, data);
  const Bytes stream = Compressed(layout.deflate, raw);
  const std::size_t part = (stream.size() + layout.parts - 1) / layout.parts;
  for (std::size_t at = 0; at < stream.size(); at += part) {
    PutChunk(png, "IDAT", std::span(stream).subspan(at, std::min(part, stream.size() - at)));
  }
  PutChunk(png, "IEND", {});
  return png;
}

Bytes PaletteBytes(const std::vector<Rgba>& palette) {
  Bytes out;
  for (const Rgba& c : palette) out.insert(out.end(), c.begin(), c.begin() + 3);
  return out;
}

// ---- written by our own writers and the reference encoders ----

// A plain PNG of 1 (grey), 2 (grey and alpha), 3 or 4 channels, in Huffman-coded blocks.
Bytes WrittenPng(const Image& image, int channels) {
  static constexpr int kColourTypes[] = {0, 4, 2, 6};
  const Bytes pixels = Pack(image, channels);
  return BuildPng({.width = image.width,
                   .height = image.height,
                   .depth = 8,
                   .colourType = kColourTypes[channels - 1],
                   .samples = channels,
                   .sample =
                       [&](int x, int y, int s) {
                         return int{
                             pixels[(static_cast<std::size_t>(y) * image.width + x) * channels +
                                    static_cast<std::size_t>(s)]};
                       },
                   .deflate = Deflate::Dynamic});
}

Bytes WrittenJpeg(const Image& image, int quality, bool subsampled = false,
                  bool progressive = false) {
  return picture_writers::Jpeg(
      image.width, image.height, image.rgba,
      {.quality = quality, .progressive = progressive, .subsampled = subsampled});
}

// ---- JPEG segments ----

// The JPEG with a segment inserted after its start; with `dropJfif`, its JFIF segment goes.
Bytes WithSegment(Bytes jpeg, std::uint8_t marker, const Bytes& payload, bool dropJfif = false) {
  if (dropJfif && jpeg[2] == 0xFF && jpeg[3] == 0xE0) {
    const int length = jpeg[4] << 8 | jpeg[5];
    jpeg.erase(jpeg.begin() + 2, jpeg.begin() + 4 + length);
  }
  Bytes segment{0xFF, marker};
  PutBig16(segment, static_cast<int>(payload.size()) + 2);
  segment.insert(segment.end(), payload.begin(), payload.end());
  jpeg.insert(jpeg.begin() + 2, segment.begin(), segment.end());
  return jpeg;
}

// An Exif block with one image directory: a camera's make, then the orientation.
Bytes Exif(bool bigEndian, int orientation) {
  Bytes out{'E', 'x', 'i', 'f', 0, 0};
  const auto put16 = [&](int value) { bigEndian ? PutBig16(out, value) : PutLittle16(out, value); };
  const auto put32 = [&](int value) {
    const int first = bigEndian ? value >> 16 : value & 0xFFFF;
    put16(first);
    put16(bigEndian ? value & 0xFFFF : value >> 16);
  };
  const std::uint8_t order = bigEndian ? 'M' : 'I';
  out.insert(out.end(), {order, order});
  put16(42);
  put32(8);  // the directory follows the header
  put16(2);  // entries
  // The camera's make: 4 characters, held in the entry itself.
  put16(0x010F);
  put16(2);
  put32(4);
  out.insert(out.end(), {'C', 'a', 'm', 0});
  // The orientation: one short, first in the value field.
  put16(0x0112);
  put16(3);
  put32(1);
  put16(orientation);
  put16(0);
  put32(0);  // no next directory
  return out;
}

// An Adobe segment saying the three channels are red, green and blue, not luma and chroma.
const Bytes kAdobeRgb{'A', 'd', 'o', 'b', 'e', 0, 100, 0, 0, 0, 0, 0};

// ---- colour ----

// An iCCP chunk's data: a name, then the profile deflated.
Bytes IccpChunk(const Bytes& profile) {
  Bytes data{'i', 'c', 'c', 0, 0};
  const Bytes deflated = Compressed(Deflate::Stored, profile);
  data.insert(data.end(), deflated.begin(), deflated.end());
  return data;
}

// ---- GIF ----

// GIF's LZW: codes of minCodeSize + 1 bits, growing as the table fills (these pictures are too
// small to fill it). The decoder adds each entry a code after this side does and widens its codes
// as soon as the next entry it would make needs another bit, after the last code too.
Bytes Lzw(std::span<const std::uint8_t> indices, int minCodeSize) {
  const int clear = 1 << minCodeSize;
  std::map<std::pair<int, std::uint8_t>, int> table;
  int size = minCodeSize + 1;
  int next = clear + 2;
  const auto added = [&] {
    if (next == 1 << size) ++size;
    ++next;
  };
  BitWriter bits;
  bits.Put(static_cast<std::uint32_t>(clear), size);
  int prefix = indices[0];
  for (const std::uint8_t index : indices.subspan(1)) {
    if (const auto found = table.find({prefix, index}); found != table.end()) {
      prefix = found->second;
      continue;
    }
    bits.Put(static_cast<std::uint32_t>(prefix), size);
    table[{prefix, index}] = next;
    added();
    prefix = index;
  }
  bits.Put(static_cast<std::uint32_t>(prefix), size);
  added();
  bits.Put(static_cast<std::uint32_t>(clear + 1), size);  // the end
  Bytes out{Byte(minCodeSize)};
  for (std::size_t at = 0; at < bits.bytes().size(); at += 255) {
    const std::size_t length = std::min<std::size_t>(255, bits.bytes().size() - at);
    out.push_back(Byte(static_cast<int>(length)));
    out.insert(out.end(), bits.bytes().begin() + static_cast<std::ptrdiff_t>(at),
               bits.bytes().begin() + static_cast<std::ptrdiff_t>(at + length));
  }
  out.push_back(0);
  return out;
}

// The rows of a GIF stored interlaced: every eighth from 0, every eighth from 4, every fourth from
// 2, every second from 1.
Bytes Interlaced(const Indexed& image) {
  Bytes out;
  for (const auto& [first, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}}) {
    for (int y = first; y < image.height; y += step) {
      const auto row = image.index.begin() + static_cast<std::ptrdiff_t>(y) * image.width;
      out.insert(out.end(), row, row + image.width);
    }
  }
  return out;
}

// A 7x5 screen with an 8-colour global palette; the 5x3 image at (1, 1) leaves a border of the
// background colour, entry 2. That one is grey: the decoder fills the border with its red and blue
// swapped.
std::pair<Bytes, Image> GifWithBorder() {
  Indexed image = Pattern(5, 3, Palette(8));
  image.palette[2] = {90, 90, 90, 255};
  Bytes gif{'G', 'I', 'F', '8', '9', 'a'};
  PutLittle16(gif, 7);
  PutLittle16(gif, 5);
  gif.insert(gif.end(), {0x80 | 0x20 | 2, 2, 0});  // global palette of 8, background 2
  const Bytes palette = PaletteBytes(image.palette);
  gif.insert(gif.end(), palette.begin(), palette.end());
  gif.push_back(0x2C);  // the image
  for (const int value : {1, 1, 5, 3}) PutLittle16(gif, value);
  gif.push_back(0);  // no local palette, not interlaced
  const Bytes pixels = Lzw(image.index, 3);
  gif.insert(gif.end(), pixels.begin(), pixels.end());
  gif.push_back(0x3B);
  const Image inner = image.Colours();
  const auto colour = [&](int x, int y) {
    const bool inside = x >= 1 && x < 6 && y >= 1 && y < 4;
    if (!inside) return image.palette[2];
    const std::uint8_t* p = Pixel(inner, x - 1, y - 1);
    return Rgba{p[0], p[1], p[2], p[3]};
  };
  return {gif, Paint(7, 5, colour)};
}

// A looping animation's first frame: no global palette, a comment, a 4-colour local palette of
// which entry 1 is see-through, rows interlaced.
std::pair<Bytes, Image> GifInterlacedTransparent() {
  Indexed image = Pattern(9, 11, Palette(4));
  Bytes gif{'G', 'I', 'F', '8', '9', 'a'};
  PutLittle16(gif, 9);
  PutLittle16(gif, 11);
  gif.insert(gif.end(), {0, 0, 0});
  const Bytes loop{0x21, 0xFF, 11,  'N', 'E', 'T', 'S', 'C', 'A', 'P',
                   'E',  '2',  '.', '0', 3,   1,   0,   0,   0};
  const Bytes comment{0x21, 0xFE, 5, 's', 'e', 'e', 'd', 's', 0};
  const Bytes control{0x21, 0xF9, 4, 0x05, 10, 0, 1, 0};  // keep, see-through entry 1
  for (const Bytes* part : {&loop, &comment, &control}) {
    gif.insert(gif.end(), part->begin(), part->end());
  }
  gif.push_back(0x2C);
  for (const int value : {0, 0, 9, 11}) PutLittle16(gif, value);
  gif.push_back(0x80 | 0x40 | 1);  // local palette of 4, interlaced
  const Bytes palette = PaletteBytes(image.palette);
  gif.insert(gif.end(), palette.begin(), palette.end());
  const Bytes pixels = Lzw(Interlaced(image), 2);
  gif.insert(gif.end(), pixels.begin(), pixels.end());
  gif.push_back(0x3B);
  image.palette[1] = {0, 0, 0, 0};
  return {gif, image.Colours()};
}

struct Seed {
  std::string name;
  Bytes file;
  std::optional<Image> seen;  // what it must show; none for a lossy one
  bool moves = false;         // an animation: it must open as one, its first frame shown
};

// Animations of a few frames, each way their frames are laid on the canvas: a GIF's four
// disposals over frames smaller than its screen, local palettes, see-through pixels and
// interlacing, looping twice; a WebP of frames smaller than its canvas, blended and cleared, or
// replacing what is below.
std::vector<Seed> AnimationSeeds() {
  using picture_writers::GifFrame;
  const Image a = Gradient(6, 5);
  const Image b = Paint(4, 3, [](int x, int y) {
    return Rgba{Byte(40 * x), 200, Byte(60 * y), Byte((x + y) % 2 == 0 ? 255 : 0)};
  });
  const auto diagonal = [](int x, int y) { return Rgba{Byte(x * 28), Byte(y * 28), 90, 255}; };
  const Image c = Paint(9, 9, diagonal);
  const GifFrame gifFrames[] = {
      {0, 0, 9, 9, c.rgba, 10, 1, false},
      {2, 1, 6, 5, a.rgba, 0, 3, true},
      {4, 5, 4, 3, b.rgba, 1, 2, false},
      {1, 2, 4, 3, b.rgba, 7, 0, false},
  };
  const Image d = Paint(4, 6, [](int x, int y) {
    return Rgba{200, Byte(x * 25), Byte(y * 25), Byte(x < 2 ? 255 : 90)};
  });
  const picture_writers::WebpFrame webpFrames[] = {
      {c.rgba, 80},
      {d.rgba, 5, 2, 2, 4, 6, true, true},     // blended, then cleared
      {b.rgba, 40, 4, 6, 4, 3, false, false},  // replacing what is below
  };
  return {
      {"gif-animation_disposals_9x9.gif", picture_writers::AnimatedGif(9, 9, gifFrames, 2),
       std::nullopt, true},
      {"webp-animation_blended_9x9.webp", picture_writers::AnimatedWebp(9, 9, webpFrames, 3),
       std::nullopt, true},
  };
}

Seed Lossless(std::string name, std::pair<Bytes, Image> made) {
  return {std::move(name), std::move(made.first), std::move(made.second)};
}

std::vector<Seed> Seeds() {
  std::vector<Seed> seeds;
  for (const auto& [channels, width, height] :
       {std::array{1, 3, 17}, {2, 9, 9}, {3, 64, 5}, {4, 17, 3}}) {
    const Image image = Gradient(width, height);
    const char* kinds[] = {"grey", "grey_alpha", "rgb", "rgba"};
    seeds.push_back({"png_" + std::string(kinds[channels - 1]) + "_" + std::to_string(width) + "x" +
                         std::to_string(height) + ".png",
                     WrittenPng(image, channels), Seen(image, channels)});
  }

  // Four bits of palette index, three entries partly see-through, pixels in two IDAT chunks.
  const Indexed mapped = Pattern(13, 7, Palette(12));
  const Bytes alphas{0, 128, 200};
  Indexed mappedSeen = mapped;
  for (std::size_t i = 0; i < alphas.size(); ++i) mappedSeen.palette[i][3] = alphas[i];
  seeds.push_back({"png_palette4_trns_13x7.png",
                   BuildPng({.width = 13,
                             .height = 7,
                             .depth = 4,
                             .colourType = 3,
                             .samples = 1,
                             .sample = [&](int x, int y, int) { return mapped.index[y * 13 + x]; },
                             .extra = {{"PLTE", PaletteBytes(mapped.palette)}, {"tRNS", alphas}},
                             .parts = 2}),
                   mappedSeen.Colours()});

  const auto grey2 = [](int x, int y) { return (x + 2 * y) % 4; };
  const auto grey2Seen = [&](int x, int y) {
    const std::uint8_t v = Byte(grey2(x, y) * 85);
    return Rgba{v, v, v, 255};
  };
  seeds.push_back({"png_grey2_11x6.png",
                   BuildPng({.width = 11,
                             .height = 6,
                             .depth = 2,
                             .colourType = 0,
                             .samples = 1,
                             .sample = [&](int x, int y, int) { return grey2(x, y); }}),
                   Paint(11, 6, grey2Seen)});

  // The channels of these pictures as PNG samples.
  const auto samples = [](const Image& image, int scale) {
    return [&image, scale](int x, int y, int s) { return Pixel(image, x, y)[s] * scale; };
  };

  // Grey with one level see-through (tRNS), in a block with its own Huffman codes.
  const Image greyImage = Gradient(7, 3);
  const std::uint8_t key = Pixel(greyImage, 3, 1)[0];
  Bytes greyKey;
  PutBig16(greyKey, key);
  seeds.push_back({"png_grey_trns_dynamic_7x3.png",
                   BuildPng({.width = 7,
                             .height = 3,
                             .depth = 8,
                             .colourType = 0,
                             .samples = 1,
                             .sample = samples(greyImage, 1),
                             .deflate = Deflate::Dynamic,
                             .extra = {{"tRNS", greyKey}}}),
                   KeyedOut(Seen(greyImage, 1), {key, key, key, 255})});

  // 16 bits a sample (each byte twice, so the top byte is the 8-bit value), one colour keyed out.
  const Image deep = Gradient(5, 4);
  const std::uint8_t* deepKey = Pixel(deep, 2, 1);
  Bytes deepKeyChunk;
  for (int s = 0; s < 3; ++s) PutBig16(deepKeyChunk, deepKey[s] * 257);
  seeds.push_back({"png_rgb16_trns_5x4.png",
                   BuildPng({.width = 5,
                             .height = 4,
                             .depth = 16,
                             .colourType = 2,
                             .samples = 3,
                             .sample = samples(deep, 257),
                             .extra = {{"tRNS", deepKeyChunk}}}),
                   KeyedOut(Seen(deep, 3), {deepKey[0], deepKey[1], deepKey[2], 255})});

  const Image adam = Gradient(10, 9);
  seeds.push_back({"png_rgba_interlaced_dynamic_10x9.png",
                   BuildPng({.width = 10,
                             .height = 9,
                             .depth = 8,
                             .colourType = 6,
                             .samples = 4,
                             .sample = samples(adam, 1),
                             .interlaced = true,
                             .deflate = Deflate::Dynamic}),
                   adam});

  seeds.push_back({"jpeg_444_17x9.jpg", WrittenJpeg(Gradient(17, 9), 95), std::nullopt});
  seeds.push_back({"jpeg_420_64x5.jpg", WrittenJpeg(Gradient(64, 5), 40), std::nullopt});
  seeds.push_back({"jpeg_exif_le_orientation6_24x10.jpg",
                   WithSegment(WrittenJpeg(Gradient(24, 10), 80), 0xE1, Exif(false, 6)),
                   std::nullopt});
  seeds.push_back({"jpeg_exif_be_orientation3_10x24.jpg",
                   WithSegment(WrittenJpeg(Gradient(10, 24), 80), 0xE1, Exif(true, 3)),
                   std::nullopt});
  seeds.push_back({"jpeg_adobe_rgb_8x8.jpg",
                   WithSegment(WrittenJpeg(Gradient(8, 8), 95), 0xEE, kAdobeRgb, true),
                   std::nullopt});

  // Grey and CMYK pictures with their profiles; cICP's display P3 and PQ (over an iCCP).
  seeds.push_back({"png_grey_profiled_9x7.png",
                   BuildPng({.width = 9,
                             .height = 7,
                             .depth = 8,
                             .colourType = 0,
                             .samples = 1,
                             .sample = samples(Gradient(9, 7), 1),
                             .extra = {{"iCCP", IccpChunk(icc_profiles::Grey())}}}),
                   std::nullopt});
  for (const auto& [name, numbers] : {std::pair{"png_cicp_p3_8x6.png", Bytes{12, 13, 0, 1}},
                                      std::pair{"png_cicp_pq_8x6.png", Bytes{9, 16, 0, 1}}}) {
    seeds.push_back(
        {name,
         BuildPng({.width = 8,
                   .height = 6,
                   .depth = 8,
                   .colourType = 2,
                   .samples = 3,
                   .sample = samples(Gradient(8, 6), 1),
                   .extra = {{"cICP", numbers}, {"iCCP", IccpChunk(icc_profiles::Grey())}}}),
         std::nullopt});
  }
  const Bytes grey = icc_profiles::Grey();
  seeds.push_back(
      {"jpeg_grey_profiled_16x12.jpg",
       picture_writers::Jpeg(16, 12, Gradient(16, 12).rgba, {.greyscale = true, .icc = grey}),
       std::nullopt});
  const Bytes press = icc_profiles::Press();
  using picture_writers::JpegInks;
  for (const auto& [name, inks, icc] :
       {std::tuple{"jpeg_cmyk_12x10.jpg", JpegInks::Plain, std::span<const std::uint8_t>()},
        {"jpeg_cmyk_adobe_profiled_12x10.jpg", JpegInks::Adobe, std::span(press)},
        {"jpeg_ycck_profiled_12x10.jpg", JpegInks::AdobeYcck, std::span(press)}}) {
    seeds.push_back({name,
                     picture_writers::Jpeg(12, 10, Gradient(12, 10).rgba,
                                           {.quality = 90, .icc = icc, .inks = inks}),
                     std::nullopt});
  }

  seeds.push_back(Lossless("gif_background_border_7x5.gif", GifWithBorder()));
  seeds.push_back(Lossless("gif_interlaced_transparent_9x11.gif", GifInterlacedTransparent()));

  seeds.push_back({"jpeg_progressive_420_33x20.jpg", WrittenJpeg(Gradient(33, 20), 85, true, true),
                   std::nullopt});
  seeds.push_back({"jpeg_grey_16x12.jpg",
                   picture_writers::Jpeg(16, 12, Gradient(16, 12).rgba, {.greyscale = true}),
                   std::nullopt});

  const Image webp = Gradient(19, 13);
  seeds.push_back({"webp_lossless_19x13.webp",
                   picture_writers::Webp(webp.width, webp.height, webp.rgba, true), webp});
  seeds.push_back({"webp_lossy_alpha_19x13.webp",
                   picture_writers::Webp(webp.width, webp.height, webp.rgba, false, 80),
                   std::nullopt});
  const Image opaque = Paint(24, 16, Opaque);
  seeds.push_back({"webp_lossy_24x16.webp",
                   picture_writers::Webp(opaque.width, opaque.height, opaque.rgba, false, 60),
                   std::nullopt});

  using picture_writers::HeifCodec;
  for (const auto& [name, codec, orientation, image] :
       {std::tuple{"heic_24x16.heic", HeifCodec::Hevc, 1, opaque},
        {"heic_turned_6_24x16.heic", HeifCodec::Hevc, 6, opaque},
        {"heic_alpha_19x13.heic", HeifCodec::Hevc, 1, webp},
        {"avif_24x16.avif", HeifCodec::Av1, 1, opaque},
        {"avif_mirrored_2_19x13.avif", HeifCodec::Av1, 2, webp}}) {
    if (!picture_writers::HeifAvailable(codec)) continue;
    seeds.push_back(
        {name, picture_writers::Heif(image.width, image.height, image.rgba, codec, orientation, 70),
         std::nullopt});
  }
  for (Seed& seed : AnimationSeeds()) seeds.push_back(std::move(seed));
  return seeds;
}

// The seed fits, and a lossless one as the pixels it was made of; an animation opens as one.
bool Fits(const Seed& seed) {
  if (seed.moves) {
    const picture::OpenedPicture opened = picture::OpenPicture(seed.file);
    if (opened.first.error == picture::PictureError::None && opened.animation) return true;
    std::fprintf(stderr, "%s: does not open as an animation: %s\n", seed.name.c_str(),
                 opened.first.reason.c_str());
    return false;
  }
  const picture::FittedPicture fitted = picture::FitPicture(seed.file);
  if (fitted.error != picture::PictureError::None) {
    std::fprintf(stderr, "%s: refused: %s\n", seed.name.c_str(), fitted.reason.c_str());
    return false;
  }
  if (!seed.seen) return true;
  const Image& seen = *seed.seen;
  if (fitted.rgb != picture::FitPicture(icon::EncodePng(seen.width, seen.height, seen.rgba)).rgb) {
    std::fprintf(stderr, "%s: does not show the pixels it was made of\n", seed.name.c_str());
    return false;
  }
  return true;
}

// The family a seed's folder is named after: its name up to the first underscore, HEIC's and
// AVIF's together.
std::string Family(const std::string& name) {
  const std::string prefix = name.substr(0, name.find('_'));
  return prefix == "heic" || prefix == "avif" ? "heif" : prefix;
}

int FitEach(std::span<char*> paths) {
  int status = 0;
  for (const char* path : paths) {
    const picture::FittedPicture fitted = picture::OpenPicture(std::string(path)).first;
    if (fitted.error != picture::PictureError::None) {
      std::fprintf(stderr, "%s: refused: %s\n", path, fitted.reason.c_str());
      status = 1;
    }
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::string(argv[1]) == "--fit") {
    return FitEach(std::span(argv + 2, static_cast<std::size_t>(argc - 2)));
  }
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output directory> | --fit FILE...\n", argv[0]);
    return 2;
  }
  for (const Seed& seed : Seeds()) {
    if (!Fits(seed)) return 1;
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / Family(seed.name);
    std::filesystem::create_directories(folder);
    const std::string path = (folder / seed.name).string();
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(seed.file.data()),
              static_cast<std::streamsize>(seed.file.size()));
    if (!out) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
