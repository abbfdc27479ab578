// A GIF's first frame through giflib, read line by line through a read callback, each line
// averaged in as it comes; the logical screen around the frame shows the background colour.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "picture/area_average.h"
#include "picture/decoders.h"
#include "picture/gif_reading.h"

namespace picture::detail {

namespace {

// Up to the first frame's description, reading the graphic control's see-through entry on the way;
// false at the end of the file or on damage.
bool FindFirstFrame(GifFileType* gif, int& seeThrough) {
  for (;;) {
    GifRecordType record = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif, &record) == GIF_ERROR) return false;
    if (record == IMAGE_DESC_RECORD_TYPE) return DGifGetImageDesc(gif) != GIF_ERROR;
    if (record != EXTENSION_RECORD_TYPE) return false;
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return false;
    if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr) {
      GraphicsControlBlock control{};
      if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK) {
        seeThrough = control.TransparentColor;
      }
    }
    while (block != nullptr) {
      if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return false;
    }
  }
}

}  // namespace

Shrunk DecodeGif(Stream& stream, const Limits& limits) {
  int error = 0;
  const std::unique_ptr<GifFileType, gif::Close> file(DGifOpen(&stream, gif::ReadBytes, &error));
  if (!file) {
    return Refusal(error == D_GIF_ERR_NOT_ENOUGH_MEM ? PictureError::OutOfMemory : stream.Damage());
  }
  GifFileType* gif = file.get();
  const int width = gif->SWidth;
  const int height = gif->SHeight;
  if (const auto size = CheckSize(width, height, limits.pixels); size != PictureError::None)
    return Refusal(size);
  int seeThrough = NO_TRANSPARENT_COLOR;
  if (!FindFirstFrame(gif, seeThrough)) return Refusal(stream.Damage());
  const GifImageDesc& frame = gif->Image;
  const ColorMapObject* colours = frame.ColorMap != nullptr ? frame.ColorMap : gif->SColorMap;
  if (colours == nullptr || frame.Width <= 0 || frame.Height <= 0) {
    return Refusal(PictureError::Damaged);
  }
  // The screen's background, from the global palette; see-through without one.
  std::array<std::uint8_t, 4> background{255, 255, 255, 0};
  if (gif->SColorMap != nullptr && gif->SBackGroundColor < gif->SColorMap->ColorCount) {
    const GifColorType& c = gif->SColorMap->Colors[gif->SBackGroundColor];
    background = {c.Red, c.Green, c.Blue, 255};
  }
  // Each index's colour, see-through or not; with no see-through colour, three bytes a pixel.
  const int channels = seeThrough == NO_TRANSPARENT_COLOR && background[3] == 255 ? 3 : 4;
  std::array<std::array<std::uint8_t, 4>, 256> palette{};
  for (int index = 0; index < 256; ++index) {
    if (index == seeThrough) {
      palette[index] = {255, 255, 255, 0};
    } else if (index < colours->ColorCount) {
      const GifColorType& c = colours->Colors[index];
      palette[index] = {c.Red, c.Green, c.Blue, 255};
    } else {
      palette[index] = {0, 0, 0, 255};
    }
  }
  Shrunk shrunk;
  FittedSize(width, height, shrunk.width, shrunk.height);
  AreaAverage average(width, height, shrunk.width, shrunk.height);
  std::vector<std::uint8_t> plain(static_cast<std::size_t>(width) * channels);
  for (int x = 0; x < width; ++x) {
    std::copy_n(background.begin(), channels, &plain[static_cast<std::size_t>(x) * channels]);
  }
  // Only the frame's columns change from line to line: the rest of the row stays background.
  std::vector<std::uint8_t> row = plain;
  const int left = std::min(frame.Left, width);
  const int right = std::min(frame.Left + frame.Width, width);
  std::vector<GifPixelType> line(static_cast<std::size_t>(frame.Width));
  for (const int stored : gif::StoredRows(frame.Height, frame.Interlace)) {
    if (DGifGetLine(gif, line.data(), frame.Width) == GIF_ERROR) return Refusal(stream.Damage());
    const int y = frame.Top + stored;
    if (y >= height) continue;
    std::uint8_t* pixel = &row[static_cast<std::size_t>(left) * channels];
    for (int x = left; x < right; ++x, pixel += channels) {
      std::copy_n(palette[line[static_cast<std::size_t>(x - frame.Left)]].begin(), channels, pixel);
    }
    average.AddRow(y, row.data(), channels);
  }
  // The screen above and below the frame.
  average.AddSameRows(0, frame.Top, plain.data(), channels);
  average.AddSameRows(frame.Top + frame.Height, height, plain.data(), channels);
  shrunk.rgb = average.OverWhite();
  return shrunk;
}

}  // namespace picture::detail
