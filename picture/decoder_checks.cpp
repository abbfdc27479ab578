// The checks before the decoder; see decoder_checks.h. Each walks the file as the decoder does,
// and the JPEG walk goes further wherever the two could part (padding, stray markers, a segment
// that ends early), so that every table the decoder could read is counted here first.
#include "picture/decoder_checks.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>

namespace picture::detail {

namespace {

constexpr std::uint8_t kMarker = 0xFF;
constexpr std::uint8_t kStartOfImage = 0xD8;
constexpr std::uint8_t kEndOfImage = 0xD9;
constexpr std::uint8_t kStartOfScan = 0xDA;
constexpr std::uint8_t kHuffmanTables = 0xC4;
constexpr std::size_t kMaxCodes = 256;

// Past the end the decoder reads zeros.
std::uint8_t At(std::span<const std::uint8_t> file, std::size_t at) {
  return at < file.size() ? file[at] : 0;
}

std::size_t Big16(std::span<const std::uint8_t> file, std::size_t at) {
  return std::size_t{At(file, at)} << 8 | At(file, at + 1);
}

std::size_t Big32(std::span<const std::uint8_t> file, std::size_t at) {
  return Big16(file, at) << 16 | Big16(file, at + 2);
}

bool IsRestart(std::uint8_t marker) { return marker >= 0xD0 && marker <= 0xD7; }

// Markers that stand alone, with no length after them.
bool StandsAlone(std::uint8_t marker) {
  return marker == 0x00 || marker == 0x01 || IsRestart(marker);
}

// The tables of the DHT segment whose length is at `at`. The decoder reads table after table
// while the length has room left, each as long as its codes say even past the segment's end.
bool TablesFit(std::span<const std::uint8_t> file, std::size_t at) {
  const std::size_t length = Big16(file, at);
  std::size_t read = 2;
  at += 2;
  while (read < length && at < file.size()) {
    const std::uint8_t kind = At(file, at);
    if (kind >> 4 > 1 || (kind & 15) > 3) return true;  // the decoder stops at such a table
    std::size_t codes = 0;
    for (std::size_t i = 0; i < 16; ++i) codes += At(file, at + 1 + i);
    if (codes > kMaxCodes) return false;
    const std::size_t table = 17 + codes;
    at += table;
    read += table;
  }
  return true;
}

// Where the entropy-coded data that starts at `at` ends: the first marker in it, past the stuffed
// zero bytes and restart markers that belong to it, or the file's end.
std::size_t EndOfScan(std::span<const std::uint8_t> file, std::size_t at) {
  while (at < file.size()) {
    if (file[at] != kMarker) {
      ++at;
      continue;
    }
    std::size_t next = at + 1;
    while (next < file.size() && file[next] == kMarker) ++next;  // fill bytes
    if (next < file.size() && StandsAlone(file[next])) {
      at = next + 1;
      continue;
    }
    return at;
  }
  return at;
}

}  // namespace

bool JpegTablesFit(std::span<const std::uint8_t> file) {
  // The decoder takes fill bytes before the start of the image too.
  std::size_t at = 0;
  if (file.empty() || file[0] != kMarker) return true;
  while (at < file.size() && file[at] == kMarker) ++at;
  if (at >= file.size() || file[at] != kStartOfImage) return true;
  ++at;
  while (at < file.size()) {
    if (file[at] != kMarker) {
      ++at;  // padding between segments
      continue;
    }
    while (at < file.size() && file[at] == kMarker) ++at;
    if (at >= file.size()) break;
    const std::uint8_t marker = file[at++];
    if (marker == kEndOfImage) break;
    if (StandsAlone(marker)) continue;
    if (marker == kHuffmanTables && !TablesFit(file, at)) return false;
    const std::size_t length = Big16(file, at);
    at += length < 2 ? 2 : length;
    if (marker == kStartOfScan) at = EndOfScan(file, at);
  }
  return true;
}

bool PngChunksFit(std::span<const std::uint8_t> file) {
  static constexpr std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  static constexpr std::uint8_t kEnd[] = {'I', 'E', 'N', 'D'};
  if (file.size() < std::size(kSignature) ||
      !std::equal(std::begin(kSignature), std::end(kSignature), file.begin())) {
    return true;
  }
  // Each chunk: its length, its type, that many bytes, a checksum. The decoder reads nothing past
  // the end chunk.
  for (std::size_t at = std::size(kSignature); file.size() - at >= 8;) {
    const std::size_t length = Big32(file, at);
    const auto type = file.subspan(at + 4, 4);
    if (std::equal(type.begin(), type.end(), std::begin(kEnd))) break;
    if (length > file.size() - at - 8) return false;
    at += 8 + length + 4;
    if (at > file.size()) break;
  }
  return true;
}

}  // namespace picture::detail
