// Reading and fitting a picture the user chose; see picture.h. BMP files go to the project's own
// reader, every other format to the decoder its first bytes name (decoders.h).
#include "picture/picture.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bitmap/bitmap.h"
#include "bitmap/byte_source.h"
#include "picture/animation.h"
#include "picture/animation_decoders.h"
#include "picture/area_average.h"
#include "picture/decoders.h"
#include "picture/formats.h"
#include "picture/orientation.h"
#include "texture/texture_square.h"

namespace picture {

namespace detail {

PictureError CheckSize(std::int64_t width, std::int64_t height, std::int64_t maxPixels) {
  if (width <= 0 || height <= 0) return PictureError::NoPixels;
  if (width > kMaxSide || height > kMaxSide || width * height > maxPixels) {
    return PictureError::TooLarge;
  }
  return PictureError::None;
}

void FittedSize(int width, int height, int& fittedWidth, int& fittedHeight) {
  const texture::Size fitted = texture::FittedSize(width, height);
  fittedWidth = fitted.width;
  fittedHeight = fitted.height;
}

}  // namespace detail

namespace {

using detail::Shrunk;

// The refusals below name the limits in words; a changed limit must change them too.
static_assert(kMaxSide == 65535, "the size refusal says 65535 pixels a side");
constexpr std::int64_t kMegapixels = std::int64_t{1} << 20;
constexpr bool Limited(std::string_view name, std::int64_t megapixels, std::int64_t whole) {
  return FormatNamed(name).limits.pixels == megapixels * kMegapixels &&
         FormatNamed(name).limits.wholePixels == whole * kMegapixels;
}
static_assert(Limited("JPEG", 256, 256), "the size refusal says 256 megapixels for a JPEG");
static_assert(Limited("PNG", 128, 128) && Limited("GIF", 128, 128) && Limited("WebP", 128, 64),
              "the size refusal says 128 for a PNG, GIF or WebP, 64 for one held whole");
static_assert(Limited("BMP", 64, 64) && Limited("HEIC", 64, 64) && Limited("AVIF", 64, 64),
              "the size refusal says 64 for a BMP, HEIC or AVIF");
static_assert(FormatNamed("JPEG").limits.bufferBytes == std::int64_t{96} << 20,
              "the buffer refusal says 96 MiB");
static_assert(kAnimationBytes == std::int64_t{32} << 20, "the animation refusal says 32 MiB");

std::string Describe(PictureError error) {
  switch (error) {
    case PictureError::None:
      return "";
    case PictureError::CannotOpen:
      return "the file cannot be opened or read";
    case PictureError::Empty:
      return "the file is empty";
    case PictureError::NoPixels:
      return "the picture has no pixels";
    case PictureError::UnknownFormat:
      return "not a picture texcube reads (" + NamesOf(FormatsNamedByThisBuild()) + ")";
    case PictureError::Damaged:
      return "the picture is damaged or cut short";
    case PictureError::TooLarge:
      return "the picture is larger than texcube reads (65535 pixels a side; 256 megapixels for a "
             "JPEG, 128 for a PNG, GIF or WebP, 64 for a BMP, HEIC, AVIF, or WebP with "
             "transparency or without loss)";
    case PictureError::OutOfMemory:
      return "not enough memory for the picture";
    case PictureError::TooLargeToBuffer:
      return "the picture is a progressive JPEG too large to decode in 96 MiB";
    case PictureError::Bitmap:
      return "not a BMP file texcube reads";
    case PictureError::LibraryMissing:
      return "HEIC and AVIF pictures need libheif, which is not installed";
    case PictureError::TooLargeToAnimate:
      return "the animation is larger than texcube plays (32 MiB for its frames and, for a WebP, "
             "its file)";
  }
  return "unknown picture error";
}

}  // namespace

FittedPicture detail::Refused(PictureError error) {
  return FittedPicture{error, Describe(error), {}};
}

namespace {

using detail::Refused;

FittedPicture RefusedBitmap(bitmap::BitmapError error) {
  if (error == bitmap::BitmapError::OutOfMemory) return Refused(PictureError::OutOfMemory);
  return FittedPicture{PictureError::Bitmap, bitmap::Describe(error), {}};
}

// The fitted picture in the middle of a white square, turned the right way up only now: the fit
// of a turned picture is the fitted picture turned.
FittedPicture Placed(const Shrunk& shrunk) {
  if (shrunk.error != PictureError::None) return Refused(shrunk.error);
  FittedPicture result;
  try {
    result.rgb.assign(static_cast<std::size_t>(kFittedSize) * kFittedSize * 3, 0xFF);
  } catch (const std::bad_alloc&) {
    return Refused(PictureError::OutOfMemory);
  }
  const bool swapped = SwapsSides(shrunk.orientation);
  const int left = (kFittedSize - (swapped ? shrunk.height : shrunk.width)) / 2;
  const int top = (kFittedSize - (swapped ? shrunk.width : shrunk.height)) / 2;
  for (int y = 0; y < shrunk.height; ++y) {
    for (int x = 0; x < shrunk.width; ++x) {
      int seenX = 0;
      int seenY = 0;
      SeenAt(shrunk.orientation, shrunk.width, shrunk.height, x, y, seenX, seenY);
      const std::uint8_t* in = &shrunk.rgb[(static_cast<std::size_t>(y) * shrunk.width + x) * 3];
      std::copy_n(
          in, 3,
          &result.rgb[(static_cast<std::size_t>(top + seenY) * kFittedSize + left + seenX) * 3]);
    }
  }
  return result;
}

// What a V4 or V5 header says of the colours, for the colour engine. A linked profile is the name
// of a file on the machine that wrote the bitmap, which is not this one (and no file name a
// picture gives is opened): the picture is sRGB, as the types the engine does not know are.
detail::Colour ColourOf(const bitmap::ColourSpace& space, bitmap::ByteSource& source) {
  using Kind = bitmap::ColourSpace::Kind;
  detail::Colour colour;
  if (space.kind == Kind::Embedded) {
    if (space.profileSize == 0 || space.profileSize > detail::kMaxProfileBytes) return colour;
    colour.icc.resize(space.profileSize);
    if (source.ReadAt(space.profileAt, colour.icc) < colour.icc.size()) colour.icc.clear();
  } else if (space.kind == Kind::Calibrated) {
    // The endpoints are the primaries at full strength, so their sum is the white.
    std::array<double, 3> white{};
    std::array<std::array<double, 2>, 4> xy{};
    for (std::size_t i = 0; i < 4; ++i) {
      const std::array<double, 3>& xyz = i < 3 ? space.endpoints[i] : white;
      const double sum = xyz[0] + xyz[1] + xyz[2];
      if (sum > 0) xy[i] = {xyz[0] / sum, xyz[1] / sum};  // else 0, which the engine refuses
      if (i < 3) {
        for (std::size_t c = 0; c < 3; ++c) white[c] += xyz[c];
      }
    }
    colour.coded =
        detail::CodedColour{{xy[0][0], xy[0][1]}, {xy[1][0], xy[1][1]},    {xy[2][0], xy[2][1]},
                            {xy[3][0], xy[3][1]}, detail::Transfer::Power, space.gammas};
  }
  return colour;
}

// A BMP, whole: its size from the headers first, then every pixel through the bitmap reader,
// both from the one source; converted last, as every format is.
FittedPicture FitBitmap(bitmap::ByteSource& source, std::span<const std::uint8_t> display) {
  bitmap::TBitmap headers;
  if (const auto error = headers.LoadFromSource(source, 0, 0); error != bitmap::BitmapError::None) {
    return RefusedBitmap(error);
  }
  const int width = headers.Width();
  const int height = headers.Height();
  if (const auto error = detail::CheckSize(width, height, FormatNamed("BMP").limits.pixels);
      error != PictureError::None) {
    return Refused(error);
  }
  Shrunk shrunk;
  try {
    bitmap::TBitmap image;
    if (const auto error = image.LoadFromSource(source, width, height);
        error != bitmap::BitmapError::None) {
      return RefusedBitmap(error);
    }
    detail::FittedSize(width, height, shrunk.width, shrunk.height);
    detail::AreaAverage average(width, height, shrunk.width, shrunk.height);
    // A COLORREF in memory is red, green, blue and a zero byte; the zero is no alpha.
    static_assert(std::endian::native == std::endian::little, "COLORREF bytes are red first");
    const auto pixels = image.WindowPixels();
    std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * 3);
    for (int y = 0; y < height; ++y) {
      const auto* in = reinterpret_cast<const std::uint8_t*>(
          &pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width)]);
      for (int x = 0; x < width; ++x)
        std::copy_n(in + static_cast<std::ptrdiff_t>(x) * 4, 3,
                    &row[static_cast<std::size_t>(x) * 3]);
      average.AddRow(y, row.data(), 3);
    }
    shrunk.rgb = average.OverWhite();
    detail::ToDisplay(ColourOf(image.Colours(), source), display, shrunk.rgb);
  } catch (const std::bad_alloc&) {
    return Refused(PictureError::OutOfMemory);
  }
  return Placed(shrunk);
}

// Any other format, by its first bytes, through its decoder.
FittedPicture FitByLibrary(bitmap::ByteSource& source, std::span<const std::uint8_t> display) {
  std::array<std::uint8_t, kSignatureBytes> head{};
  const std::size_t read = source.ReadAt(0, head);
  if (source.Failed()) return Refused(PictureError::CannotOpen);
  const std::span<const std::uint8_t> signature(head.data(), read);
  for (const detail::LibraryFormat& format : detail::LibraryFormats()) {
    if (!format.row->matches(signature)) continue;
    detail::Stream stream(source);
    try {
      Shrunk shrunk = format.decode(stream, format.row->limits);
      return detail::Fitted(shrunk, display);
    } catch (const std::bad_alloc&) {
      return Refused(PictureError::OutOfMemory);
    }
  }
  return Refused(PictureError::UnknownFormat);
}

bool IsBitmap(bitmap::ByteSource& source) {
  std::array<std::uint8_t, 2> magic{};
  const std::size_t read = source.ReadAt(0, magic);
  return FormatNamed("BMP").matches(std::span<const std::uint8_t>(magic.data(), read));
}

// The library format the file's first bytes name, if any.
const detail::LibraryFormat* FormatOf(bitmap::ByteSource& source) {
  std::array<std::uint8_t, kSignatureBytes> head{};
  const std::size_t read = source.ReadAt(0, head);
  const std::span<const std::uint8_t> signature(head.data(), read);
  for (const detail::LibraryFormat& format : detail::LibraryFormats()) {
    if (format.row->matches(signature)) return &format;
  }
  return nullptr;
}

// A file that may move: its animated decoder first, where its format has one; a still picture
// as ReadPicture reads it. `source` is kept open for as long as the animation plays.
OpenedPicture Open(std::shared_ptr<bitmap::ByteSource> source,
                   std::span<const std::uint8_t> display) {
  const detail::LibraryFormat* format = IsBitmap(*source) ? nullptr : FormatOf(*source);
  if (format != nullptr && format->animate != nullptr && !source->Failed()) {
    try {
      auto stream = std::make_unique<detail::Stream>(*source);
      detail::Animated animated = format->animate(*stream, format->row->limits);
      if (animated.error != PictureError::None) return {Refused(animated.error)};
      if (animated.frames) {
        return detail::StartAnimation(std::move(source), std::move(stream),
                                      std::move(animated.frames), display);
      }
    } catch (const std::bad_alloc&) {
      return {Refused(PictureError::OutOfMemory)};
    }
  }
  if (IsBitmap(*source)) return {FitBitmap(*source, display)};
  return {FitByLibrary(*source, display)};
}

}  // namespace

FittedPicture detail::Fitted(Shrunk& shrunk, std::span<const std::uint8_t> display) {
  // The fit's averages are the file's own numbers; only the fitted result is converted.
  detail::ToDisplay(shrunk.colour, display, shrunk.rgb);
  return Placed(shrunk);
}

FittedPicture FitPicture(std::span<const std::uint8_t> file,
                         std::span<const std::uint8_t> display) {
  if (file.empty()) return Refused(PictureError::Empty);
  bitmap::MemorySource source(file);
  if (IsBitmap(source)) return FitBitmap(source, display);
  return FitByLibrary(source, display);
}

FittedPicture ReadPicture(const std::string& path, std::span<const std::uint8_t> display) {
  // Opened once for the sniff and every read after it: regular files only, and on Windows no
  // writer from the sniff to the last read.
  bitmap::FileSource source(path);
  if (!source.IsOpen()) return Refused(PictureError::CannotOpen);
  if (source.Size() == 0) return Refused(PictureError::Empty);
  if (IsBitmap(source)) return FitBitmap(source, display);
  return FitByLibrary(source, display);
}

OpenedPicture OpenPicture(std::span<const std::uint8_t> file,
                          std::span<const std::uint8_t> display) {
  if (file.empty()) return {Refused(PictureError::Empty)};
  return Open(std::make_shared<bitmap::MemorySource>(file), display);
}

OpenedPicture OpenPicture(const std::string& path, std::span<const std::uint8_t> display) {
  auto source = std::make_shared<bitmap::FileSource>(path);
  if (!source->IsOpen()) return {Refused(PictureError::CannotOpen)};
  if (source->Size() == 0) return {Refused(PictureError::Empty)};
  return Open(std::move(source), display);
}

texture::Texels WholeTexture(const FittedPicture& fitted) {
  if (fitted.rgb.size() != texture::kBytes) {
    throw std::logic_error("the fitted picture holds no whole texture");
  }
  return texture::Texels(fitted.rgb.data(), texture::kBytes);
}

}  // namespace picture
