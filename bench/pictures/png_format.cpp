// The benchmark's PNG files through libspng: written from the scene a row at a time, and the
// floor's decode, a row at a time, never the whole picture in memory.
#include <spng.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/pictures/formats.h"
#include "bench/pictures/photo_scene.h"

namespace bench {

namespace {

using Context = std::unique_ptr<spng_ctx, void (*)(spng_ctx*)>;
using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// Sets `error` only when libspng returns a nonzero status, so a chain of calls joined with ||
// stops at the first failure and keeps that call's message. SPNG_EOI is nonzero too, so the row
// loops must test for it before they call this.
bool Failed(int status, std::string& error) {
  if (status == 0) return false;
  error = std::string("libspng: ") + spng_strerror(status);
  return true;
}

}  // namespace

bool WritePng(const PhotoScene& scene, const std::filesystem::path& file, std::string& error) {
  // Declared before the context, so it is destroyed after it: the file stays open for as long as
  // libspng holds its pointer.
  const File out(std::fopen(file.c_str(), "wb"), std::fclose);
  const Context context(spng_ctx_new(SPNG_CTX_ENCODER), spng_ctx_free);
  if (!out || !context) {
    error = "cannot write " + file.string();
    return false;
  }
  spng_ihdr header{};
  header.width = static_cast<std::uint32_t>(scene.Width());
  header.height = static_cast<std::uint32_t>(scene.Height());
  header.bit_depth = 8;
  header.color_type = SPNG_COLOR_TYPE_TRUECOLOR;
  std::vector<std::uint8_t> row(static_cast<std::size_t>(scene.Width()) * 3);
  // With no pixels and a length of 0, the progressive call only prepares the encoder; the rows
  // follow one by one. SPNG_FMT_PNG means that they come in the header's own layout, 8-bit
  // truecolour, which is why `row` holds 3 bytes a pixel. SPNG_ENCODE_FINALIZE has the file's end
  // written after the last row.
  if (Failed(spng_set_png_file(context.get(), out.get()), error) ||
      Failed(spng_set_ihdr(context.get(), &header), error) ||
      Failed(spng_encode_image(context.get(), nullptr, 0, SPNG_FMT_PNG,
                               SPNG_ENCODE_PROGRESSIVE | SPNG_ENCODE_FINALIZE),
             error)) {
    return false;
  }
  for (int y = 0; y < scene.Height(); ++y) {
    scene.Row(y, row);
    const int status = spng_encode_row(context.get(), row.data(), row.size());
    // The last row finishes the image.
    if (status != 0 && !(status == SPNG_EOI && y == scene.Height() - 1)) {
      // The status is nonzero here, so this fills `error` and returns false. An SPNG_EOI before
      // the last row ends up here as well.
      return !Failed(status, error);
    }
  }
  return true;
}

bool DecodePngFloor(const std::filesystem::path& file, std::uint64_t& checksum,
                    std::string& error) {
  const File in(std::fopen(file.c_str(), "rb"), std::fclose);
  const Context context(spng_ctx_new(0), spng_ctx_free);
  if (!in || !context) {
    error = "cannot read " + file.string();
    return false;
  }
  std::size_t imageBytes = 0;
  spng_ihdr header{};
  if (Failed(spng_set_png_file(context.get(), in.get()), error) ||
      Failed(spng_get_ihdr(context.get(), &header), error) ||
      Failed(spng_decoded_image_size(context.get(), SPNG_FMT_RGB8, &imageBytes), error) ||
      Failed(spng_decode_image(context.get(), nullptr, 0, SPNG_FMT_RGB8, SPNG_DECODE_PROGRESSIVE),
             error)) {
    return false;
  }
  // The decoded size is that of the whole image in RGB8, so dividing by the height gives one row:
  // 36,000,000 / 3000 = 12,000 bytes for 4000×3000.
  std::vector<std::uint8_t> row(imageBytes / header.height);
  checksum = 0;
  for (;;) {
    const int status = spng_decode_row(context.get(), row.data(), row.size());
    if (status != 0 && status != SPNG_EOI) return !Failed(status, error);
    // Added before the test for the end, because the last row arrives together with SPNG_EOI. In a
    // row of 12,000 bytes these are bytes 0 and 6000.
    checksum += row.front() + row[row.size() / 2];  // a touch of each row, not a second pass
    if (status == SPNG_EOI) return true;
  }
}

}  // namespace bench
