// The benchmark's WebP files through libwebp: the encoder takes the scene whole (a 12-megapixel
// photo), and the floor's decode scales to the fitted size while decoding.
#include <webp/decode.h>
#include <webp/encode.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "bench/pictures/formats.h"
#include "bench/pictures/photo_scene.h"
#include "texture/texture_square.h"

namespace bench {

namespace {

// libwebp calls this with each piece of the output; returning 0 after a short write makes
// WebPEncode fail.
int WriteToFile(const std::uint8_t* data, std::size_t size, const WebPPicture* picture) {
  return std::fwrite(data, 1, size, static_cast<std::FILE*>(picture->custom_ptr)) == size ? 1 : 0;
}

}  // namespace

bool WriteWebp(const PhotoScene& scene, const std::filesystem::path& file, std::string& error) {
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::fopen(file.c_str(), "wb"),
                                                            std::fclose);
  WebPConfig config;
  WebPPicture picture;
  // Both structures must be initialised before any field is set, since initialising overwrites
  // them.
  if (!out || !WebPConfigPreset(&config, WEBP_PRESET_PHOTO, 80.0F) || !WebPPictureInit(&picture)) {
    error = "cannot write " + file.string();
    return false;
  }
  const auto stride = static_cast<std::size_t>(scene.Width()) * 3;
  // At 4000×3000 the stride is 12,000 bytes and the buffer 36,000,000; row 2 starts at byte
  // 24,000.
  std::vector<std::uint8_t> rgb(stride * static_cast<std::size_t>(scene.Height()));
  for (int y = 0; y < scene.Height(); ++y) {
    scene.Row(y, std::span(rgb).subspan(static_cast<std::size_t>(y) * stride, stride));
  }
  picture.width = scene.Width();
  picture.height = scene.Height();
  picture.writer = WriteToFile;
  picture.custom_ptr = out.get();
  // The import converts the pixels into planes that libwebp allocates within `picture`, and
  // encoding runs only if that succeeded.
  const bool written = WebPPictureImportRGB(&picture, rgb.data(), static_cast<int>(stride)) != 0 &&
                       WebPEncode(&config, &picture) != 0;
  if (!written)
    error = "libwebp: encoding failed (error " + std::to_string(picture.error_code) + ")";
  // Reached on success and failure alike, it releases those planes; `rgb` and the file have their
  // own owners.
  WebPPictureFree(&picture);
  return written;
}

bool DecodeWebpFloor(const std::filesystem::path& file, std::uint64_t& checksum,
                     std::string& error) {
  std::error_code sizeError;
  std::vector<std::uint8_t> bytes(std::filesystem::file_size(file, sizeError));
  std::ifstream in(file, std::ios::binary);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  WebPDecoderConfig config;
  // `!in` also catches a read that came up short. WebPGetFeatures parses only the header, which
  // gives the picture's size before any pixel is decoded; the scaled size below is worked out from
  // it.
  if (sizeError || !in || !WebPInitDecoderConfig(&config) ||
      WebPGetFeatures(bytes.data(), bytes.size(), &config.input) != VP8_STATUS_OK) {
    error = "cannot read " + file.string() + " as WebP";
    return false;
  }
  const texture::Size fitted = texture::FittedSize(config.input.width, config.input.height);
  config.options.use_scaling = 1;
  config.options.scaled_width = fitted.width;
  config.options.scaled_height = fitted.height;
  // MODE_RGB is a packed format, so the result is read through `u.RGBA` below, although it has no
  // alpha.
  config.output.colorspace = MODE_RGB;
  const VP8StatusCode status = WebPDecode(bytes.data(), bytes.size(), &config);
  if (status != VP8_STATUS_OK) {
    error = "libwebp: decoding failed (status " + std::to_string(status) + ")";
    return false;
  }
  const WebPRGBABuffer& decoded = config.output.u.RGBA;
  checksum = 0;
  // The output's height is the scaled one. One byte is taken from each row, its first pixel's red;
  // rows are `stride` bytes apart, so with a stride of 768 row 2 is read at byte 1536.
  for (int y = 0; y < config.output.height; ++y) {
    checksum +=
        decoded.rgba[static_cast<std::size_t>(y) * static_cast<std::size_t>(decoded.stride)];
  }
  // libwebp allocated the output, and `decoded` refers into it, so it is freed only after the sum.
  WebPFreeDecBuffer(&config.output);
  return true;
}

}  // namespace bench
