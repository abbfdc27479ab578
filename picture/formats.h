// The picture formats texcube reads, one row each: the one place a format is written down. The
// viewer's readers, its messages and --help, the chooser, the menu entry, the installer, the page's
// manifest and chooser and docs/pictures.md all follow this table (library_formats.cpp attaches the
// decoders where the build has the libraries). Plain data and byte checks only: any target may
// read it without linking a decoder.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace picture {

// Where a format's decoder is built.
enum Platform : unsigned { kLinux = 1, kWindows = 2, kPage = 4 };

#if defined(__EMSCRIPTEN__)
inline constexpr Platform kThisPlatform = kPage;
#elif defined(_WIN32)
inline constexpr Platform kThisPlatform = kWindows;
#else
inline constexpr Platform kThisPlatform = kLinux;
#endif

// A file claiming more than its format's limit is refused before anything is decoded. Where memory
// does not grow with the picture, the limit is what a decode may cost in time, two or three
// seconds at most: a JPEG decoded at 1/8 of its size costs the least a pixel, so every photo a
// phone takes (200 megapixels, 16320x12240) is within its limit; a PNG, a GIF or a lossy WebP
// costs several times more. Pictures their readers hold whole (a BMP in the bitmap reader; a
// HEIC or AVIF, which libheif hands over whole, about 10 bytes a pixel at the peak; a WebP with
// transparency or without loss, which libwebp keeps whole while it decodes) are held to less,
// the 48 megapixels of a phone's largest HEIC and more.
inline constexpr std::int64_t kStreamedPixels = std::int64_t{128} << 20;
inline constexpr std::int64_t kWholePixels = std::int64_t{64} << 20;  // 8192 x 8192
struct Limits {
  std::int64_t pixels;       // the most width x height a file may claim
  std::int64_t wholePixels;  // the same, for a picture its decoder must hold whole
  // What a decode may buffer besides: a progressive JPEG is refined scan by scan, and its library
  // holds every coefficient until the last, two bytes a sample (about 32 megapixels of a photo's
  // 4:2:0), whatever size it is decoded at. 0: nothing of the kind.
  std::int64_t bufferBytes = 0;
};

namespace signature {

constexpr bool At(std::span<const std::uint8_t> head, std::size_t offset, std::string_view bytes) {
  if (head.size() < offset + bytes.size()) return false;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (head[offset + i] != static_cast<std::uint8_t>(bytes[i])) return false;
  }
  return true;
}

constexpr bool IsBmp(std::span<const std::uint8_t> head) { return At(head, 0, "BM"); }
constexpr bool IsJpeg(std::span<const std::uint8_t> head) { return At(head, 0, "\xFF\xD8\xFF"); }
constexpr bool IsPng(std::span<const std::uint8_t> head) {
  return At(head, 0, "\x89PNG\r\n\x1A\n");
}
constexpr bool IsWebp(std::span<const std::uint8_t> head) {
  return At(head, 0, "RIFF") && At(head, 8, "WEBP");
}
constexpr bool IsGif(std::span<const std::uint8_t> head) {
  return At(head, 0, "GIF87a") || At(head, 0, "GIF89a");
}

// An ISO base media file whose type box names a HEIF brand, HEVC's or AV1's, first or among the
// compatible ones that fit in the head. libheif reads both, so either row's check is this one.
constexpr bool IsHeif(std::span<const std::uint8_t> head) {
  if (!At(head, 4, "ftyp")) return false;
  constexpr std::string_view kBrands[] = {"heic", "heix", "heim", "heis", "hevc",
                                          "hevx", "mif1", "msf1", "avif", "avis"};
  const std::size_t box =
      std::size_t{head[0]} << 24 | std::size_t{head[1]} << 16 | std::size_t{head[2]} << 8 | head[3];
  const std::size_t end = std::min(box, head.size());
  for (std::size_t at = 8; at + 4 <= end; at += at == 8 ? 8 : 4) {  // skips the minor version
    for (const std::string_view brand : kBrands) {
      if (At(head, at, brand)) return true;
    }
  }
  return false;
}

}  // namespace signature

// A format's first bytes are known from at most this many (fewer when the file is shorter).
inline constexpr std::size_t kSignatureBytes = 32;

struct Format {
  std::string_view name;  // "JPEG", as the user reads it
  bool (*matches)(std::span<const std::uint8_t> head);
  std::span<const std::string_view> mimeTypes;   // "image/jpeg"
  std::span<const std::string_view> extensions;  // lower case, without the dot: "jpg"
  // How many of the first extensions are registered with a system (the installer's "Open with",
  // the page's file handlers); a file chooser offers them all.
  std::size_t registered;
  Limits limits;
  unsigned platforms;  // the Platform bits of the builds that decode it themselves
  // Where the page names it among what it reads, from 1 (the browser decodes it there, or the
  // bitmap reader for a BMP); 0 where the page does not read it.
  int pageOrder;
  std::string_view library;  // what reads it: "libjpeg-turbo"
};

namespace formats_data {
inline constexpr std::string_view kBmpTypes[] = {"image/bmp"};
inline constexpr std::string_view kBmpExtensions[] = {"bmp", "dib"};
inline constexpr std::string_view kJpegTypes[] = {"image/jpeg"};
inline constexpr std::string_view kJpegExtensions[] = {"jpg", "jpeg", "jpe", "jfif"};
inline constexpr std::string_view kPngTypes[] = {"image/png"};
inline constexpr std::string_view kPngExtensions[] = {"png"};
inline constexpr std::string_view kWebpTypes[] = {"image/webp"};
inline constexpr std::string_view kWebpExtensions[] = {"webp"};
inline constexpr std::string_view kGifTypes[] = {"image/gif"};
inline constexpr std::string_view kGifExtensions[] = {"gif"};
inline constexpr std::string_view kHeicTypes[] = {"image/heic", "image/heif"};
inline constexpr std::string_view kHeicExtensions[] = {"heic", "heif"};
inline constexpr std::string_view kAvifTypes[] = {"image/avif"};
inline constexpr std::string_view kAvifExtensions[] = {"avif"};
}  // namespace formats_data

// In the order the desktops name them and try their first bytes. HEIC and AVIF on Linux only: for
// Windows, libheif with its HEVC and AV1 decoders would cost more to cross-build than all the
// other libraries together.
// clang-format off
inline constexpr Format kFormats[] = {
    // name, first bytes, MIME types, extensions and how many are registered;
    // limits (pixels, held whole, buffered), platforms, page order; what reads it
    {"BMP",  signature::IsBmp,  formats_data::kBmpTypes,  formats_data::kBmpExtensions, 1,
             {kWholePixels, kWholePixels},                        kLinux | kWindows | kPage, 1,
             "the viewer's own reader (`bitmap/`), whole"},
    {"JPEG", signature::IsJpeg, formats_data::kJpegTypes, formats_data::kJpegExtensions, 2,
             {std::int64_t{256} << 20, std::int64_t{256} << 20,  // 16384 x 16384
              std::int64_t{96} << 20},                            kLinux | kWindows, 3,
             "libjpeg-turbo"},
    {"PNG",  signature::IsPng,  formats_data::kPngTypes,  formats_data::kPngExtensions, 1,
             {kStreamedPixels, kStreamedPixels},                  kLinux | kWindows, 2,
             "libspng"},
    // Lossless pixels, and transparency, are kept whole while they decode.
    {"WebP", signature::IsWebp, formats_data::kWebpTypes, formats_data::kWebpExtensions, 1,
             {kStreamedPixels, kWholePixels},                     kLinux | kWindows, 5,
             "libwebp"},
    {"GIF",  signature::IsGif,  formats_data::kGifTypes,  formats_data::kGifExtensions, 1,
             {kStreamedPixels, kStreamedPixels},                  kLinux | kWindows, 4,
             "giflib"},
    {"HEIC", signature::IsHeif, formats_data::kHeicTypes, formats_data::kHeicExtensions, 2,
             {kWholePixels, kWholePixels},                        kLinux, 0,
             "libheif, with its libde265 and dav1d decoders"},
    {"AVIF", signature::IsHeif, formats_data::kAvifTypes, formats_data::kAvifExtensions, 1,
             {kWholePixels, kWholePixels},                        kLinux, 6,
             "libheif, with its libde265 and dav1d decoders"},
};
// clang-format on

constexpr const Format& FormatNamed(std::string_view name) {
  for (const Format& format : kFormats) {
    if (format.name == name) return format;
  }
  throw "no such format";  // at compile time: not a constant expression
}

constexpr std::size_t CountOn(Platform platform) {
  return static_cast<std::size_t>(
      std::count_if(std::begin(kFormats), std::end(kFormats),
                    [&](const Format& f) { return f.platforms & platform; }));
}

// The rows whose decoders a platform builds, in the table's order.
template <Platform platform>
inline constexpr auto kFormatsOn = [] {
  std::array<Format, CountOn(platform)> rows{};
  std::size_t at = 0;
  for (const Format& format : kFormats) {
    if (format.platforms & platform) rows[at++] = format;
  }
  return rows;
}();

// The formats a build reads itself, as the desktops' chooser offers them.
constexpr std::span<const Format> FormatsOfThisBuild() { return kFormatsOn<kThisPlatform>; }

// The rows the page reads, itself or through the browser, in the order it names them.
inline constexpr auto kPageFormats = [] {
  constexpr auto count = static_cast<std::size_t>(std::count_if(
      std::begin(kFormats), std::end(kFormats), [](const Format& f) { return f.pageOrder > 0; }));
  std::array<Format, count> rows{};
  for (const Format& format : kFormats) {
    if (format.pageOrder > 0) rows.at(static_cast<std::size_t>(format.pageOrder - 1)) = format;
  }
  return rows;
}();

// What a build names as read, for the user: on the page, what the browser decodes for it too.
constexpr std::span<const Format> FormatsNamedByThisBuild() {
  if constexpr (kThisPlatform == kPage) return kPageFormats;
  return FormatsOfThisBuild();
}

// The rows' names, for the user: "BMP, JPEG, PNG, WebP or GIF".
inline std::string NamesOf(std::span<const Format> rows) {
  std::string names;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (i > 0) names += i + 1 == rows.size() ? " or " : ", ";
    names += rows[i].name;
  }
  return names;
}

}  // namespace picture
