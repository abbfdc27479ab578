// Reading and fitting a picture the user chose; see picture.h. The decoder itself is behind
// decoder.h, BMP files go to the project's own reader.
#include "picture/picture.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <new>
#include <span>
#include <string>
#include <vector>

#include "bitmap/bitmap.h"
#include "bitmap/byte_source.h"
#include "picture/decoder.h"
#include "picture/orientation.h"

namespace picture {

namespace {

// The refusals below name the limits in words; a changed limit must change them too.
static_assert(kMaxFileBytes == std::uint64_t{256} << 20, "the file-size refusal says 256 MiB");
static_assert(kMaxSide == 16384, "the size refusal says 16384 pixels a side");
static_assert(kMaxPixels == std::int64_t{64} << 20, "the size refusal says 64 megapixels");

const char* Describe(PictureError error) {
  switch (error) {
    case PictureError::None:
      return "";
    case PictureError::CannotOpen:
      return "the file cannot be opened or read";
    case PictureError::Empty:
      return "the file is empty";
    case PictureError::NoPixels:
      return "the picture has no pixels";
    case PictureError::FileTooLarge:
      return "the file is larger than 256 MiB";
    case PictureError::UnknownFormat:
      return "not a picture texcube reads (BMP, PNG, JPEG, GIF or TGA)";
    case PictureError::Damaged:
      return "the picture is damaged or cut short";
    case PictureError::TooLarge:
      return "the picture is larger than 16384 pixels a side or 64 megapixels";
    case PictureError::OutOfMemory:
      return "not enough memory for the picture";
    case PictureError::Bitmap:
      return "not a BMP file texcube reads";
  }
  return "unknown picture error";
}

FittedPicture Refused(PictureError error) { return FittedPicture{error, Describe(error), {}}; }

FittedPicture RefusedBitmap(bitmap::BitmapError error) {
  if (error == bitmap::BitmapError::OutOfMemory) return Refused(PictureError::OutOfMemory);
  return FittedPicture{PictureError::Bitmap, bitmap::Describe(error), {}};
}

bool WithinLimits(std::int64_t width, std::int64_t height) {
  return width <= kMaxSide && height <= kMaxSide && width * height <= kMaxPixels;
}

bool StartsWith(std::span<const std::uint8_t> file, std::span<const std::uint8_t> signature) {
  return file.size() >= signature.size() &&
         std::equal(signature.begin(), signature.end(), file.begin());
}

constexpr std::uint8_t kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Formats the decoder knows by their first bytes: a file that starts like one and still cannot be
// read is damaged, not of an unknown kind. TGA has no signature.
bool HasKnownSignature(std::span<const std::uint8_t> file) {
  static constexpr std::uint8_t kJpeg[] = {0xFF, 0xD8, 0xFF};
  static constexpr std::uint8_t kGif[] = {'G', 'I', 'F', '8'};
  return StartsWith(file, kPng) || StartsWith(file, kJpeg) || StartsWith(file, kGif);
}

// The decoder will not even read the header of a PNG over a gigabyte of pixels, and says so in no
// way the caller can see: its size, claimed in the fixed first chunk, tells that case from damage.
bool PngClaimsTooMuch(std::span<const std::uint8_t> file) {
  static constexpr std::uint8_t kHeaderChunk[] = {'I', 'H', 'D', 'R'};
  if (!StartsWith(file, kPng) || file.size() < 24 ||
      !std::equal(std::begin(kHeaderChunk), std::end(kHeaderChunk), file.begin() + 12)) {
    return false;
  }
  auto big32 = [&](std::size_t at) {
    return std::int64_t{file[at]} << 24 | std::int64_t{file[at + 1]} << 16 |
           std::int64_t{file[at + 2]} << 8 | std::int64_t{file[at + 3]};
  };
  return !WithinLimits(big32(16), big32(20));
}

// The largest width x height of the picture's proportions within the square, never 0.
void FittedSize(int width, int height, int& fittedWidth, int& fittedHeight) {
  const std::int64_t longer = std::max(width, height);
  auto scaled = [&](std::int64_t side) {
    return static_cast<int>(std::max<std::int64_t>(1, (side * kFittedSize + longer / 2) / longer));
  };
  fittedWidth = scaled(width);
  fittedHeight = scaled(height);
}

// Scales 4-byte pixels into the middle of a white square; with `hasAlpha` the fourth byte lays
// them over the white, without it it is padding.
FittedPicture Fit(const std::uint8_t* pixels, int width, int height, bool hasAlpha,
                  Orientation orientation = kAsStored) {
  int fittedWidth = 0;
  int fittedHeight = 0;
  FittedSize(width, height, fittedWidth, fittedHeight);
  FittedPicture result;
  std::vector<std::uint8_t> scaled;
  const std::uint8_t* source = pixels;
  try {
    result.rgb.assign(static_cast<std::size_t>(kFittedSize) * kFittedSize * 3, 0xFF);
    if (fittedWidth != width || fittedHeight != height) {
      scaled.resize(static_cast<std::size_t>(fittedWidth) * fittedHeight * 4);
      if (!detail::ResizeBox(pixels, width, height, hasAlpha, scaled.data(), fittedWidth,
                             fittedHeight)) {
        return Refused(PictureError::OutOfMemory);
      }
      source = scaled.data();
    }
  } catch (const std::bad_alloc&) {
    return Refused(PictureError::OutOfMemory);
  }
  // Turned the right way up only now, at the fitted size: the fit of a turned picture is the
  // fitted picture turned.
  const bool swapped = SwapsSides(orientation);
  const int left = (kFittedSize - (swapped ? fittedHeight : fittedWidth)) / 2;
  const int top = (kFittedSize - (swapped ? fittedWidth : fittedHeight)) / 2;
  for (int y = 0; y < fittedHeight; ++y) {
    for (int x = 0; x < fittedWidth; ++x) {
      const std::uint8_t* in = source + (static_cast<std::size_t>(y) * fittedWidth + x) * 4;
      int seenX = 0;
      int seenY = 0;
      SeenAt(orientation, fittedWidth, fittedHeight, x, y, seenX, seenY);
      std::uint8_t* out =
          &result.rgb[(static_cast<std::size_t>(top + seenY) * kFittedSize + left + seenX) * 3];
      const unsigned alpha = hasAlpha ? in[3] : 255u;
      for (int c = 0; c < 3; ++c) {
        out[c] = static_cast<std::uint8_t>((in[c] * alpha + 255u * (255u - alpha) + 127u) / 255u);
      }
    }
  }
  return result;
}

// A BMP, whole: its size from the headers first, then every pixel through the bitmap reader.
FittedPicture FitBitmap(std::span<const std::uint8_t> file) {
  bitmap::TBitmap headers;
  if (const auto error = headers.LoadFromMemory(file, 0, 0); error != bitmap::BitmapError::None) {
    return RefusedBitmap(error);
  }
  const int width = headers.Width();
  const int height = headers.Height();
  if (width <= 0 || height <= 0) return Refused(PictureError::NoPixels);
  if (!WithinLimits(width, height)) return Refused(PictureError::TooLarge);
  bitmap::TBitmap image;
  if (const auto error = image.LoadFromMemory(file, width, height);
      error != bitmap::BitmapError::None) {
    return RefusedBitmap(error);
  }
  // A COLORREF in memory is red, green, blue and a zero byte: four bytes a pixel as the resizer
  // takes them, with no alpha.
  static_assert(std::endian::native == std::endian::little, "COLORREF bytes are red first");
  return Fit(reinterpret_cast<const std::uint8_t*>(image.WindowPixels().data()), width, height,
             false);
}

FittedPicture FitDecoded(std::span<const std::uint8_t> file) {
  int width = 0;
  int height = 0;
  if (!detail::ReadDimensions(file, width, height)) {
    if (PngClaimsTooMuch(file)) return Refused(PictureError::TooLarge);
    return Refused(HasKnownSignature(file) ? PictureError::Damaged : PictureError::UnknownFormat);
  }
  if (width <= 0 || height <= 0) return Refused(PictureError::NoPixels);
  if (!WithinLimits(width, height)) return Refused(PictureError::TooLarge);
  bool outOfMemory = false;
  const detail::DecodedPixels pixels = detail::DecodeRgba(file, width, height, outOfMemory);
  if (!pixels) return Refused(outOfMemory ? PictureError::OutOfMemory : PictureError::Damaged);
  return Fit(pixels.get(), width, height, true, JpegOrientation(file));
}

}  // namespace

FittedPicture FitPicture(std::span<const std::uint8_t> file) {
  if (file.empty()) return Refused(PictureError::Empty);
  if (file.size() > kMaxFileBytes) return Refused(PictureError::FileTooLarge);
  if (file.size() >= 2 && file[0] == 'B' && file[1] == 'M') return FitBitmap(file);
  return FitDecoded(file);
}

FittedPicture ReadPicture(const std::string& path) {
  // The bitmap reader's file source: regular files only, and on Windows no writer while it reads.
  bitmap::detail::FileSource source(path);
  if (!source.IsOpen()) return Refused(PictureError::CannotOpen);
  if (source.Size() > kMaxFileBytes) return Refused(PictureError::FileTooLarge);
  std::vector<std::uint8_t> bytes;
  try {
    bytes.resize(static_cast<std::size_t>(source.Size()));
  } catch (const std::bad_alloc&) {
    return Refused(PictureError::OutOfMemory);
  }
  if (source.ReadAt(0, bytes) != bytes.size() || source.Failed()) {
    return Refused(PictureError::CannotOpen);
  }
  return FitPicture(bytes);
}

}  // namespace picture
