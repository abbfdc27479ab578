// ICO files of PNG images; see ico_writer.h.
#include "desktop/ico_writer.h"

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace icon {
namespace {

constexpr std::size_t kHeaderBytes = 6;
constexpr std::size_t kEntryBytes = 16;

void PutLittleEndian(std::vector<std::uint8_t>& out, std::size_t value, int bytes) {
  for (int i = 0; i < bytes; ++i)
    out.push_back(static_cast<std::uint8_t>((value >> (8 * i)) & 0xFF));
}

}  // namespace

std::vector<std::uint8_t> EncodeIco(std::span<const IcoImage> images) {
  std::vector<std::uint8_t> out;
  PutLittleEndian(out, 0, 2);  // reserved
  PutLittleEndian(out, 1, 2);  // an icon, not a cursor
  PutLittleEndian(out, images.size(), 2);
  std::size_t offset = kHeaderBytes + kEntryBytes * images.size();
  for (const IcoImage& image : images) {
    assert(image.size >= 1 && image.size <= 256);
    // A side of 256 does not fit the byte: 0 stands for it.
    const auto side = static_cast<std::size_t>(image.size % 256);
    out.push_back(static_cast<std::uint8_t>(side));
    out.push_back(static_cast<std::uint8_t>(side));
    out.push_back(0);             // no palette
    out.push_back(0);             // reserved
    PutLittleEndian(out, 1, 2);   // colour planes
    PutLittleEndian(out, 32, 2);  // bits a pixel
    PutLittleEndian(out, image.png.size(), 4);
    PutLittleEndian(out, offset, 4);
    offset += image.png.size();
  }
  for (const IcoImage& image : images) out.insert(out.end(), image.png.begin(), image.png.end());
  return out;
}

}  // namespace icon
