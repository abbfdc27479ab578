// The formats the desktops read through their reference libraries, each known by its first bytes.
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <span>
#include <string_view>

#include "picture/decoders.h"

namespace picture::detail {

namespace {

bool At(std::span<const std::uint8_t> head, std::size_t offset, std::string_view bytes) {
  return head.size() >= offset + bytes.size() &&
         std::equal(bytes.begin(), bytes.end(), head.begin() + static_cast<std::ptrdiff_t>(offset),
                    [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

bool IsJpeg(std::span<const std::uint8_t> head) { return At(head, 0, "\xFF\xD8\xFF"); }
bool IsPng(std::span<const std::uint8_t> head) { return At(head, 0, "\x89PNG\r\n\x1A\n"); }
bool IsGif(std::span<const std::uint8_t> head) {
  return At(head, 0, "GIF87a") || At(head, 0, "GIF89a");
}
bool IsWebp(std::span<const std::uint8_t> head) {
  return At(head, 0, "RIFF") && At(head, 8, "WEBP");
}

// An ISO base media file whose type box names a HEIF brand, HEVC's or AV1's, first or among the
// compatible ones that fit in the head.
bool IsHeif(std::span<const std::uint8_t> head) {
  if (!At(head, 4, "ftyp")) return false;
  static constexpr std::string_view kBrands[] = {"heic", "heix", "heim", "heis", "hevc",
                                                 "hevx", "mif1", "msf1", "avif", "avis"};
  const std::size_t box =
      std::size_t{head[0]} << 24 | std::size_t{head[1]} << 16 | std::size_t{head[2]} << 8 | head[3];
  const std::size_t end = std::min(box, head.size());
  for (std::size_t at = 8; at + 4 <= end; at += at == 8 ? 8 : 4) {  // skips the minor version
    if (std::any_of(std::begin(kBrands), std::end(kBrands),
                    [&](std::string_view brand) { return At(head, at, brand); })) {
      return true;
    }
  }
  return false;
}

constexpr LibraryFormat kFormats[] = {
    {IsJpeg, DecodeJpeg}, {IsPng, DecodePng},   {IsWebp, DecodeWebp},
    {IsGif, DecodeGif},   {IsHeif, DecodeHeif},
};

}  // namespace

std::span<const LibraryFormat> LibraryFormats() { return kFormats; }

const char* FormatsRead() { return "BMP, JPEG, PNG, WebP, GIF, HEIC or AVIF"; }

}  // namespace picture::detail
