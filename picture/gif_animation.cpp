// An animated GIF through giflib, a frame a call: each frame's rows are laid on a canvas of the
// logical screen's size through its own palette or the global one, its see-through entry leaving
// what is below, and the frame is disposed of as its graphic control says before the next one
// (left, cleared to see-through, or put back as it was before it). The canvas starts
// see-through, as browsers start it; the NETSCAPE2.0 extension says how often it loops.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "picture/animation_decoders.h"
#include "picture/gif_reading.h"

namespace picture::detail {

namespace {

// The canvas, and the part of it the restore-to-previous disposal keeps: 8 bytes a pixel.
constexpr std::int64_t kBytesPerPixel = 8;

// The graphic control for the next frame; none: shown 0 hundredths, left in place, opaque.
struct Control {
  int disposal = DISPOSAL_UNSPECIFIED;
  int hundredths = 0;
  int seeThrough = NO_TRANSPARENT_COLOR;
};

// The part of the canvas a frame covers, clipped to it.
struct Area {
  int left = 0, top = 0, right = 0, bottom = 0;
};

// A frame wholly off the canvas covers none of it.
bool Empty(const Area& area) { return area.left >= area.right || area.top >= area.bottom; }

// An extension's blocks: the graphic control read into `control`, the loop count into `loops`
// (the NETSCAPE2.0 extension's; -1 where the file has none); false on damage.
bool ReadExtension(GifFileType* file, Control& control, int& loops) {
  int code = 0;
  GifByteType* block = nullptr;
  if (DGifGetExtension(file, &code, &block) == GIF_ERROR) return false;
  if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr) {
    GraphicsControlBlock read{};
    if (DGifExtensionToGCB(block[0], block + 1, &read) == GIF_OK) {
      control = {read.DisposalMode, read.DelayTime, read.TransparentColor};
    }
  }
  const bool looping = code == APPLICATION_EXT_FUNC_CODE && block != nullptr && block[0] == 11 &&
                       std::equal(block + 1, block + 12, "NETSCAPE2.0");
  while (block != nullptr) {
    if (DGifGetExtensionNext(file, &block) == GIF_ERROR) return false;
    if (looping && block != nullptr && block[0] >= 3 && block[1] == 1) {
      loops = block[2] | block[3] << 8;
    }
  }
  return true;
}

// giflib keeps a description of every frame read; a file of many frames must not grow it.
void ForgetFrames(GifFileType* file) {
  GifFreeSavedImages(file);
  file->ImageCount = 0;
}

class GifFrames final : public FrameDecoder {
 public:
  GifFrames(Stream& stream, int width, int height, int plays)
      : stream_(stream),
        width_(width),
        height_(height),
        plays_(plays),
        canvas_(static_cast<std::size_t>(width) * height * 4) {}

  bool Rewind() override {
    file_.reset();
    stream_.Seek(0);
    int error = 0;
    file_.reset(DGifOpen(&stream_, gif::ReadBytes, &error));
    std::fill(canvas_.begin(), canvas_.end(), std::uint8_t{0});
    disposal_ = DISPOSAL_UNSPECIFIED;
    ended_ = !file_;
    return !ended_;
  }

  bool Next(ComposedFrame& frame) override {
    if (ended_) return false;
    Dispose();
    Control control;
    int loops = 0;
    for (;;) {
      GifRecordType record = UNDEFINED_RECORD_TYPE;
      if (DGifGetRecordType(file_.get(), &record) == GIF_ERROR) return End();
      if (record == IMAGE_DESC_RECORD_TYPE) break;
      if (record != EXTENSION_RECORD_TYPE || !ReadExtension(file_.get(), control, loops)) {
        return End();
      }
    }
    if (DGifGetImageDesc(file_.get()) == GIF_ERROR) return End();
    ForgetFrames(file_.get());
    const GifImageDesc& desc = file_->Image;
    const ColorMapObject* colours = desc.ColorMap != nullptr ? desc.ColorMap : file_->SColorMap;
    // A frame larger than the canvas would cost time out of all proportion to what is seen.
    if (colours == nullptr || desc.Width <= 0 || desc.Height <= 0 ||
        std::int64_t{desc.Width} * desc.Height > std::int64_t{width_} * height_) {
      return End();
    }
    area_ = {std::clamp(desc.Left, 0, width_), std::clamp(desc.Top, 0, height_),
             std::clamp(desc.Left + desc.Width, 0, width_),
             std::clamp(desc.Top + desc.Height, 0, height_)};
    disposal_ = control.disposal;
    if (disposal_ == DISPOSE_PREVIOUS) Keep();
    std::array<std::array<std::uint8_t, 3>, 256> palette{};
    for (int index = 0; index < colours->ColorCount && index < 256; ++index) {
      const GifColorType& c = colours->Colors[index];
      palette[static_cast<std::size_t>(index)] = {c.Red, c.Green, c.Blue};
    }
    std::vector<GifPixelType> line(static_cast<std::size_t>(desc.Width));
    for (const int stored : gif::StoredRows(desc.Height, desc.Interlace)) {
      if (DGifGetLine(file_.get(), line.data(), desc.Width) == GIF_ERROR) {
        ended_ = true;  // cut short: shown as far as it decoded, and the last
        break;
      }
      const int y = desc.Top + stored;
      if (y < area_.top || y >= area_.bottom || area_.left >= area_.right) continue;
      std::uint8_t* pixel = Pixel(area_.left, y);
      for (int x = area_.left; x < area_.right; ++x, pixel += 4) {
        const int index = line[static_cast<std::size_t>(x - desc.Left)];
        if (index == control.seeThrough) continue;
        std::copy_n(palette[static_cast<std::size_t>(index)].begin(), 3, pixel);
        pixel[3] = 255;
      }
    }
    frame = {canvas_.data(), width_, height_, ShownFor(control.hundredths * 10)};
    return true;
  }

  int Plays() const override { return plays_; }
  const Colour& ColourOf() const override { return colour_; }

 private:
  bool End() {
    ended_ = true;
    return false;
  }

  std::uint8_t* Pixel(int x, int y) {
    return &canvas_[(static_cast<std::size_t>(y) * width_ + x) * 4];
  }

  // The last frame's area, before it is drawn, for the restore-to-previous disposal.
  void Keep() {
    if (Empty(area_)) return;
    const std::size_t rowBytes = static_cast<std::size_t>(area_.right - area_.left) * 4;
    kept_.resize(rowBytes * static_cast<std::size_t>(area_.bottom - area_.top));
    for (int y = area_.top; y < area_.bottom; ++y) {
      std::copy_n(Pixel(area_.left, y), rowBytes,
                  &kept_[static_cast<std::size_t>(y - area_.top) * rowBytes]);
    }
  }

  // The last frame's disposal, before the next is drawn.
  void Dispose() {
    if (Empty(area_)) disposal_ = DISPOSAL_UNSPECIFIED;
    if (disposal_ == DISPOSAL_UNSPECIFIED) return;
    const std::size_t rowBytes = static_cast<std::size_t>(area_.right - area_.left) * 4;
    for (int y = area_.top; y < area_.bottom; ++y) {
      if (disposal_ == DISPOSE_BACKGROUND) {
        std::fill_n(Pixel(area_.left, y), rowBytes, std::uint8_t{0});
      } else if (disposal_ == DISPOSE_PREVIOUS) {
        std::copy_n(&kept_[static_cast<std::size_t>(y - area_.top) * rowBytes], rowBytes,
                    Pixel(area_.left, y));
      }
    }
    disposal_ = DISPOSAL_UNSPECIFIED;
  }

  Stream& stream_;
  int width_, height_, plays_;
  std::unique_ptr<GifFileType, gif::Close> file_;
  std::vector<std::uint8_t> canvas_;
  std::vector<std::uint8_t> kept_;  // under the last frame, for DISPOSE_PREVIOUS
  Area area_;
  int disposal_ = DISPOSAL_UNSPECIFIED;
  bool ended_ = true;
  Colour colour_;  // GIF says nothing of its colours: sRGB
};

}  // namespace

Animated AnimateGif(Stream& stream, const Limits& limits) {
  int error = 0;
  std::unique_ptr<GifFileType, gif::Close> file(DGifOpen(&stream, gif::ReadBytes, &error));
  if (!file) {
    return {error == D_GIF_ERR_NOT_ENOUGH_MEM ? PictureError::OutOfMemory : stream.Damage(), {}};
  }
  const int width = file->SWidth;
  const int height = file->SHeight;
  if (const auto size = CheckSize(width, height, limits.pixels); size != PictureError::None)
    return {size, {}};
  // Up to the second frame, its data skipped unread: one frame is a still picture.
  int frames = 0;
  int loops = -1;
  Control control;
  while (frames < 2) {
    GifRecordType record = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(file.get(), &record) == GIF_ERROR) break;
    if (record == EXTENSION_RECORD_TYPE) {
      if (!ReadExtension(file.get(), control, loops)) break;
      continue;
    }
    if (record != IMAGE_DESC_RECORD_TYPE || DGifGetImageDesc(file.get()) == GIF_ERROR) break;
    ForgetFrames(file.get());
    if (++frames == 2) break;
    int codeSize = 0;
    GifByteType* block = nullptr;
    if (DGifGetCode(file.get(), &codeSize, &block) == GIF_ERROR) break;
    while (block != nullptr) {
      if (DGifGetCodeNext(file.get(), &block) == GIF_ERROR) break;
    }
    if (block != nullptr) break;
  }
  file.reset();
  stream.Seek(0);
  // Too large a canvas to play: its first frame, as a still picture.
  if (frames < 2 ||
      std::int64_t{width} * height * kBytesPerPixel + kFittingBytes > kAnimationBytes) {
    return {};
  }
  // No extension: once; a count of n: once and n times again; 0: forever.
  const int plays = loops < 0 ? 1 : loops == 0 ? 0 : loops + 1;
  auto decoder = std::make_unique<GifFrames>(stream, width, height, plays);
  if (!decoder->Rewind()) return {stream.Damage(), {}};
  return {PictureError::None, std::move(decoder)};
}

}  // namespace picture::detail
