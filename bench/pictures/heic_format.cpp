// The benchmark's HEIC files through libheif: its HEVC encoder takes the scene whole (a
// 12-megapixel photo), and the floor is the library's own decode of the whole picture to RGB.
#include <libheif/heif.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

#include "bench/pictures/formats.h"
#include "bench/pictures/photo_scene.h"

namespace bench {

namespace {

// heif_init and heif_deinit pair up around each use: they load and free the codec plugins.
class Library {
 public:
  Library() { heif_init(nullptr); }
  ~Library() { heif_deinit(); }
  // A copy would call heif_deinit a second time for a single heif_init and upset the pairing.
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;
};

using Context = std::unique_ptr<heif_context, void (*)(heif_context*)>;
using Image = std::unique_ptr<heif_image, void (*)(const heif_image*)>;
using Handle = std::unique_ptr<heif_image_handle, void (*)(const heif_image_handle*)>;
using Encoder = std::unique_ptr<heif_encoder, void (*)(heif_encoder*)>;

// True means failure, so calls can be chained with || or && and stop at the first one that fails,
// whose message is then the one left in `error`.
bool Failed(const heif_error& status, std::string& error) {
  if (status.code == heif_error_Ok) return false;
  error = std::string("libheif: ") + status.message;
  return true;
}

}  // namespace

bool WriteHeic(const PhotoScene& scene, const std::filesystem::path& file, std::string& error) {
  // Declared before the context, encoder and image because locals are destroyed in reverse order:
  // those are released first, and heif_deinit runs last.
  const Library library;
  const Context context(heif_context_alloc(), heif_context_free);
  heif_encoder* encoderMade = nullptr;
  heif_image* imageMade = nullptr;
  if (Failed(
          heif_context_get_encoder_for_format(context.get(), heif_compression_HEVC, &encoderMade),
          error)) {
    return false;
  }
  // Ownership passes to the smart pointer as soon as the call has succeeded, so each later early
  // return releases the encoder.
  const Encoder encoder(encoderMade, heif_encoder_release);
  if (Failed(heif_image_create(scene.Width(), scene.Height(), heif_colorspace_RGB,
                               heif_chroma_interleaved_RGB, &imageMade),
             error)) {
    return false;
  }
  const Image image(imageMade, heif_image_release);
  // One interleaved plane holds all three channels, 8 bits each, so a pixel is three consecutive
  // bytes.
  if (Failed(heif_image_add_plane(image.get(), heif_channel_interleaved, scene.Width(),
                                  scene.Height(), 8),
             error)) {
    return false;
  }
  // The library chooses the stride, which may exceed width * 3 when it pads rows. Rows are
  // therefore found by stride, while the scene is given only the bytes that hold pixels: 12000 of
  // them for a width of 4000.
  int stride = 0;
  std::uint8_t* plane = heif_image_get_plane(image.get(), heif_channel_interleaved, &stride);
  const auto rowBytes = static_cast<std::size_t>(scene.Width()) * 3;
  for (int y = 0; y < scene.Height(); ++y) {
    // Widening y before the multiplication keeps the offset from overflowing int in a large
    // picture.
    scene.Row(y, std::span(plane + static_cast<std::ptrdiff_t>(y) * stride, rowBytes));
  }
  // The fastest preset: the file is made once a run and decodes at the same cost either way.
  return !Failed(heif_encoder_set_lossy_quality(encoder.get(), 80), error) &&
         !Failed(heif_encoder_set_parameter_string(encoder.get(), "preset", "ultrafast"), error) &&
         !Failed(
             heif_context_encode_image(context.get(), image.get(), encoder.get(), nullptr, nullptr),
             error) &&
         !Failed(heif_context_write_to_file(context.get(), file.c_str()), error);
}

bool DecodeHeicFloor(const std::filesystem::path& file, std::uint64_t& checksum,
                     std::string& error) {
  const Library library;
  const Context context(heif_context_alloc(), heif_context_free);
  heif_image_handle* handleMade = nullptr;
  // The order matters: the primary image can be asked for only once the file has been read into
  // the context, and || skips the second call if the first fails.
  if (Failed(heif_context_read_from_file(context.get(), file.c_str(), nullptr), error) ||
      Failed(heif_context_get_primary_image_handle(context.get(), &handleMade), error)) {
    return false;
  }
  const Handle handle(handleMade, heif_image_handle_release);
  heif_image* imageMade = nullptr;
  // Asking for interleaved RGB makes the colour conversion part of the decode being measured.
  if (Failed(heif_decode_image(handle.get(), &imageMade, heif_colorspace_RGB,
                               heif_chroma_interleaved_RGB, nullptr),
             error)) {
    return false;
  }
  const Image image(imageMade, heif_image_release);
  int stride = 0;
  const std::uint8_t* plane =
      heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
  const int height = heif_image_get_height(image.get(), heif_channel_interleaved);
  // Reset only after a successful decode, so a failure leaves the caller's value alone.
  checksum = 0;
  // The picture is already decoded in full here, so one byte a row, the leftmost pixel's red, is
  // enough to use the result without adding a pass over every pixel.
  for (int y = 0; y < height; ++y) checksum += plane[static_cast<std::ptrdiff_t>(y) * stride];
  return true;
}

}  // namespace bench
