// PNG through libspng: decoded row by row (an interlaced picture's seven passes included), each
// row averaged in as it comes, so that memory holds one row and the fitted sums, never the picture.
// Its colour from the chunks before the pixels: cICP, else iCCP, else sRGB, else gAMA and cHRM.
#include <spng.h>
#include <zlib.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "picture/area_average.h"
#include "picture/colour.h"
#include "picture/decoders.h"

namespace picture::detail {

namespace {

struct FreeContext {
  void operator()(spng_ctx* context) const { spng_ctx_free(context); }
};

// The library reads exactly `length` bytes at a time, each piece in its own buffer.
int ReadBytes(spng_ctx* /*context*/, void* user, void* destination, std::size_t length) {
  auto& stream = *static_cast<Stream*>(user);
  const std::size_t read = stream.Read(std::span(static_cast<std::uint8_t*>(destination), length));
  if (read == length) return 0;
  return stream.Failed() ? SPNG_IO_ERROR : SPNG_IO_EOF;
}

// Where an Adam7 pass's pixels lie in each of its rows.
constexpr struct {
  int first, step;
} kPassColumns[] = {{0, 8}, {4, 8}, {0, 4}, {2, 4}, {0, 2}, {1, 2}, {0, 1}};

// Text, colour profiles and other chunks the picture does not need are kept up to this much.
constexpr std::size_t kChunkCacheBytes = std::size_t{4} << 20;

// sRGB's primaries and white (BT.709, D65), for a gAMA without a cHRM.
constexpr spng_chrm kSrgbPrimaries{0.3127, 0.3290, 0.64, 0.33, 0.30, 0.60, 0.15, 0.06};

std::uint32_t Big32(const std::uint8_t* bytes) {
  return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 |
         std::uint32_t{bytes[2]} << 8 | std::uint32_t{bytes[3]};
}

// The colours a cICP chunk codes by H.273's numbers (primaries, transfer, matrix and range), read
// from the chunk headers before the pixels: the library keeps no cICP, and keeping every chunk it
// does not know would count the private ones (megabytes in some editors' files) against its
// limits. PNG's samples are red, green and blue (matrix 0); one coding luma and chroma, or
// narrow-range codes, or numbers unknown here, is no description the picture can be shown by; nor
// is a chunk whose CRC is wrong, which the library passes over unread.
std::optional<CodedColour> CicpColour(Stream& stream) {
  constexpr std::uint32_t kLongest = 0x7FFFFFFF;  // PNG's largest chunk
  std::uint64_t at = 8;                           // past the signature
  std::array<std::uint8_t, 8> head{};             // length and type
  for (;;) {
    stream.Seek(at);
    if (stream.Read(head) != head.size()) return std::nullopt;
    const std::uint32_t length = Big32(head.data());
    const auto* type = head.data() + 4;
    if (length > kLongest || std::memcmp(type, "IDAT", 4) == 0) return std::nullopt;
    if (std::memcmp(type, "cICP", 4) == 0) {
      std::array<std::uint8_t, 8> body{};  // the numbers and the CRC
      if (length != 4 || stream.Read(body) != body.size()) return std::nullopt;
      const uLong crc = crc32(crc32(0, type, 4), body.data(), 4);
      if (crc != Big32(body.data() + 4)) return std::nullopt;
      const std::uint8_t* numbers = body.data();
      if (numbers[2] != 0 || numbers[3] != 1) return std::nullopt;
      return CodedByNumbers(numbers[0], numbers[1]);
    }
    at += std::uint64_t{length} + 12;  // and its CRC
  }
}

// As browsers read them: cICP's numbers first, then an embedded profile, then the sRGB chunk (the
// numbers are sRGB), then a gamma with, or without, its primaries; cHRM alone leaves the picture
// sRGB.
Colour ColourOf(spng_ctx* png, const std::optional<CodedColour>& cicp) {
  Colour colour;
  if (cicp) {
    colour.coded = cicp;
    return colour;
  }
  if (spng_iccp iccp{}; spng_get_iccp(png, &iccp) == 0) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(iccp.profile);
    colour.icc.assign(bytes, bytes + iccp.profile_len);
    return colour;
  }
  std::uint8_t intent = 0;
  double gamma = 0;
  if (spng_get_srgb(png, &intent) == 0 || spng_get_gama(png, &gamma) != 0 || gamma <= 0) {
    return colour;
  }
  spng_chrm chrm = kSrgbPrimaries;
  if (spng_get_chrm(png, &chrm) != 0) chrm = kSrgbPrimaries;
  colour.coded = CodedColour{{chrm.red_x, chrm.red_y},
                             {chrm.green_x, chrm.green_y},
                             {chrm.blue_x, chrm.blue_y},
                             {chrm.white_point_x, chrm.white_point_y},
                             Transfer::Power,
                             {1 / gamma, 1 / gamma, 1 / gamma}};
  return colour;
}

}  // namespace

Shrunk DecodePng(Stream& stream, const Limits& limits) {
  const std::optional<CodedColour> cicp = CicpColour(stream);
  stream.Seek(0);
  const std::unique_ptr<spng_ctx, FreeContext> context(spng_ctx_new(0));
  if (!context) return Refusal(PictureError::OutOfMemory);
  spng_ctx* png = context.get();
  spng_set_png_stream(png, ReadBytes, &stream);
  spng_set_chunk_limits(png, kChunkCacheBytes, kChunkCacheBytes);
  spng_ihdr header{};
  if (spng_get_ihdr(png, &header) != 0) return Refusal(stream.Damage());
  if (const auto error = CheckSize(header.width, header.height, limits.pixels);
      error != PictureError::None) {
    return Refusal(error);
  }
  Shrunk shrunk;
  const int width = static_cast<int>(header.width);
  const int height = static_cast<int>(header.height);
  FittedSize(width, height, shrunk.width, shrunk.height);
  AreaAverage average(width, height, shrunk.width, shrunk.height);
  // Without alpha or a see-through colour, three bytes a pixel: less to convert and to average.
  const bool alpha = header.color_type == SPNG_COLOR_TYPE_GRAYSCALE_ALPHA ||
                     header.color_type == SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
  spng_trns seeThrough{};
  // 16-bit samples are averaged at their precision; the library hands them only with alpha.
  const bool deep = header.bit_depth == 16;
  const int channels = deep || alpha || spng_get_trns(png, &seeThrough) == 0 ? 4 : 3;
  const int format = deep ? SPNG_FMT_RGBA16 : channels == 4 ? SPNG_FMT_RGBA8 : SPNG_FMT_RGB8;
  std::vector<std::uint8_t> row(deep ? 0 : static_cast<std::size_t>(width) * channels);
  std::vector<std::uint16_t> deepRow(deep ? static_cast<std::size_t>(width) * channels : 0);
  void* const decoded = deep ? static_cast<void*>(deepRow.data()) : row.data();
  const std::size_t rowBytes = deep ? deepRow.size() * 2 : row.size();
  if (spng_decode_image(png, nullptr, 0, format, SPNG_DECODE_TRNS | SPNG_DECODE_PROGRESSIVE) != 0) {
    return Refusal(stream.Damage());
  }
  const bool interlaced = header.interlace_method != SPNG_INTERLACE_NONE;
  for (;;) {
    spng_row_info where{};
    const int next = spng_get_row_info(png, &where);
    // Where Adam7's last passes are empty (a picture one row high, say), the library reaches the
    // end with the last row it has but says so only here.
    if (next == SPNG_EOI) break;
    if (next != 0) return Refusal(stream.Damage());
    const int status = spng_decode_row(png, decoded, rowBytes);
    if (status != 0 && status != SPNG_EOI) return Refusal(stream.Damage());
    const auto& columns = kPassColumns[interlaced ? where.pass : 6];
    if (deep) {
      average.AddRow(static_cast<int>(where.row_num), deepRow.data(), channels, columns.first,
                     columns.step);
    } else {
      average.AddRow(static_cast<int>(where.row_num), row.data(), channels, columns.first,
                     columns.step);
    }
    if (status == SPNG_EOI) break;
  }
  shrunk.rgb = average.OverWhite();
  shrunk.colour = ColourOf(png, cicp);
  shrunk.colour.grey = header.color_type == SPNG_COLOR_TYPE_GRAYSCALE ||
                       header.color_type == SPNG_COLOR_TYPE_GRAYSCALE_ALPHA;
  return shrunk;
}

}  // namespace picture::detail
