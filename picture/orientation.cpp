// The Exif orientation of a photo; see orientation.h. Every read is checked against the file's end:
// the bytes are the user's and may be anything.
#include "picture/orientation.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>

namespace picture {

namespace {

// Finds a photo's orientation and maps its stored pixels to where they are seen. ExifOrientation
// strips the Exif prefix and hands the rest to FromTiff, which walks the first directory through
// TiffReader; a failed read anywhere ends in kAsStored. SeenAt stands apart and takes the
// resulting value one pixel at a time.
constexpr std::uint16_t kOrientationTag = 0x0112;
constexpr std::uint16_t kShortType = 3;

class TiffReader {
 public:
  TiffReader(std::span<const std::uint8_t> tiff, bool bigEndian)
      : tiff_(tiff), bigEndian_(bigEndian) {}

  // With 10 bytes, `at` 9 leaves one and fails; `value` is then untouched.
  bool U16(std::size_t at, std::uint16_t& value) const {
    if (at >= tiff_.size() || tiff_.size() - at < 2)
      return false;  // no wrap-around, even at 32 bits
    const std::uint8_t a = tiff_[at];
    const std::uint8_t b = tiff_[at + 1];
    value = static_cast<std::uint16_t>(bigEndian_ ? (a << 8 | b) : (b << 8 | a));
    return true;
  }

  // Byte order also decides which half is high: 08 00 00 00 in an "II" block gives first 8, second
  // 0, so 8.
  bool U32(std::size_t at, std::uint32_t& value) const {
    std::uint16_t first = 0;
    std::uint16_t second = 0;
    if (!U16(at, first) || !U16(at + 2, second)) return false;
    value =
        bigEndian_ ? (std::uint32_t{first} << 16 | second) : (std::uint32_t{second} << 16 | first);
    return true;
  }

 private:
  // Offsets count from the TIFF header, not from the Exif prefix.
  std::span<const std::uint8_t> tiff_;
  bool bigEndian_;
};

// The orientation entry of the first image directory of an Exif block's TIFF structure.
Orientation FromTiff(std::span<const std::uint8_t> tiff) {
  if (tiff.size() < 8) return kAsStored;
  const bool bigEndian = tiff[0] == 'M' && tiff[1] == 'M';
  if (!bigEndian && !(tiff[0] == 'I' && tiff[1] == 'I')) return kAsStored;
  const TiffReader reader(tiff, bigEndian);
  std::uint32_t directory = 0;
  std::uint16_t entries = 0;
  if (!reader.U32(4, directory) || !reader.U16(directory, entries)) return kAsStored;
  for (std::uint64_t n = 0; n < entries; ++n) {
    // The directory opens with a two-byte count, then 12-byte entries: with the directory at 8,
    // entry 1 is at 22. The 64-bit sum cannot wrap, and is checked before it narrows to size_t.
    const std::uint64_t entry = std::uint64_t{directory} + 2 + n * 12;
    if (entry >= tiff.size()) return kAsStored;
    const auto at = static_cast<std::size_t>(entry);
    std::uint16_t tag = 0;
    std::uint16_t type = 0;
    std::uint16_t value = 0;
    if (!reader.U16(at, tag) || !reader.U16(at + 2, type) || !reader.U16(at + 8, value)) {
      return kAsStored;
    }
    // The first match decides, even when its value is out of range.
    if (tag == kOrientationTag && type == kShortType) {
      return value >= 1 && value <= 8 ? static_cast<Orientation>(value) : kAsStored;
    }
  }
  return kAsStored;
}

}  // namespace

Orientation ExifOrientation(std::span<const std::uint8_t> app1) {
  static constexpr std::uint8_t kExif[] = {'E', 'x', 'i', 'f', 0, 0};
  // The size test comes first, so the comparison never runs past a short segment.
  if (app1.size() <= sizeof kExif ||
      !std::equal(std::begin(kExif), std::end(kExif), app1.begin())) {
    return kAsStored;
  }
  return FromTiff(app1.subspan(sizeof kExif));
}

// Expects x and y inside the stored picture. From 5 to 8 the seen picture is `height` wide: for 6
// and 4 x 3, stored (0, 0) lands at (2, 0), the top right corner.
void SeenAt(Orientation orientation, int width, int height, int x, int y, int& seenX, int& seenY) {
  const int mirroredX = width - 1 - x;
  const int mirroredY = height - 1 - y;
  switch (orientation) {
    case 2:
      seenX = mirroredX, seenY = y;
      return;
    case 3:
      seenX = mirroredX, seenY = mirroredY;
      return;
    case 4:
      seenX = x, seenY = mirroredY;
      return;
    case 5:
      seenX = y, seenY = x;
      return;
    case 6:
      seenX = mirroredY, seenY = x;
      return;
    case 7:
      seenX = mirroredY, seenY = mirroredX;
      return;
    case 8:
      seenX = y, seenY = mirroredX;
      return;
    default:
      seenX = x, seenY = y;
      return;
  }
}

}  // namespace picture
