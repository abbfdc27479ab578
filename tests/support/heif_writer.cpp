// The test pictures' HEIF writer (libheif's encoders), for the builds that read HEIF; see
// picture_writers.h.
#include <libheif/heif.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>

#include "tests/support/picture_writers.h"

namespace picture_writers {

namespace {

// Encodes 8-bit RGBA pixels as a HEIF file in memory through libheif. Heif fills a libheif image,
// attaches an ICC profile or nclx values if given, encodes it, and has the context written through
// Collect into the returned bytes. Check turns libheif's error codes into exceptions, and Heif
// releases its context, encoder, image and options on both the normal and the throwing path.
// HeifAvailable tells whether a codec can be used at all.
heif_compression_format Format(HeifCodec codec) {
  return codec == HeifCodec::Hevc ? heif_compression_HEVC : heif_compression_AV1;
}

void Check(heif_error error) {
  if (error.code != heif_error_Ok) throw std::runtime_error(error.message);
}

// Appends rather than assigns, so the file comes out whole in however many pieces it is delivered;
// `out` is the Bytes pointer given to heif_context_write.
heif_error Collect(heif_context* /*context*/, const void* data, std::size_t size, void* out) {
  auto* bytes = static_cast<Bytes*>(out);
  const auto* begin = static_cast<const std::uint8_t*>(data);
  bytes->insert(bytes->end(), begin, begin + size);
  return heif_error{heif_error_Ok, heif_suberror_Unspecified, "ok"};
}

// Held as a function-local static, so heif_init runs once for each function that holds one, at its
// first call, even if threads race.
struct HeifInit {
  HeifInit() { heif_init(nullptr); }
};

}  // namespace

bool HeifAvailable(HeifCodec codec) {
  static const HeifInit init;
  return heif_have_encoder_for_format(Format(codec)) != 0 &&
         heif_have_decoder_for_format(Format(codec)) != 0;
}

Bytes Heif(int width, int height, std::span<const std::uint8_t> rgba, HeifCodec codec,
           int orientation, int quality, std::span<const std::uint8_t> icc,
           std::optional<HeifNclx> nclx) {
  static const HeifInit init;
  heif_context* context = heif_context_alloc();
  // Encoder and image start null so that the catch block can tell which of them existed when a
  // step failed.
  heif_encoder* encoder = nullptr;
  heif_image* image = nullptr;
  heif_encoding_options* options = heif_encoding_options_alloc();
  Bytes out;
  try {
    Check(heif_context_get_encoder_for_format(context, Format(codec), &encoder));
    Check(heif_encoder_set_lossy_quality(encoder, quality));
    bool alpha = false;
    // Looks at bytes 3, 7, 11 and so on; a single value other than 255 makes the whole picture
    // RGBA, otherwise alpha is dropped.
    for (std::size_t at = 3; at < rgba.size(); at += 4) alpha = alpha || rgba[at] != 255;
    const auto chroma = alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB;
    const int channels = alpha ? 4 : 3;
    Check(heif_image_create(width, height, heif_colorspace_RGB, chroma, &image));
    Check(heif_image_add_plane(image, heif_channel_interleaved, width, height, 8));
    int stride = 0;
    std::uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        // Source rows are tightly packed, while the plane's rows are `stride` bytes apart and may
        // be padded. In a picture 4 wide, pixel (1, 2) is read from byte (2 * 4 + 1) * 4 = 36.
        std::copy_n(&rgba[(static_cast<std::size_t>(y) * width + x) * 4], channels,
                    plane + static_cast<std::ptrdiff_t>(y) * stride +
                        static_cast<std::ptrdiff_t>(x) * channels);
      }
    }
    if (!icc.empty()) {
      Check(heif_image_set_raw_color_profile(image, "prof", icc.data(), icc.size()));
    }
    // The encoder writes the nclx box of its options, not the image's.
    heif_color_profile_nclx* coded = nullptr;
    // An ICC profile wins: with both given, `nclx` is ignored.
    if (icc.empty() && nclx) {
      coded = heif_nclx_color_profile_alloc();
      coded->color_primaries = static_cast<heif_color_primaries>(nclx->primaries);
      coded->transfer_characteristics = static_cast<heif_transfer_characteristics>(nclx->transfer);
      coded->matrix_coefficients = heif_matrix_coefficients_ITU_R_BT_601_6;
      coded->full_range_flag = 1;
      Check(heif_image_set_nclx_color_profile(image, coded));
      options->output_nclx_profile = coded;
      // Left on, the encoder writes no nclx box for an sRGB-like 8-bit picture.
      options->macOS_compatibility_workaround_no_nclx_profile = 0;
    }
    options->image_orientation = static_cast<heif_orientation>(orientation);
    // The result is kept rather than checked at once, so that `coded` is detached from the options
    // and freed before Check can throw.
    const heif_error encoded = heif_context_encode_image(context, image, encoder, options, nullptr);
    options->output_nclx_profile = nullptr;
    if (coded != nullptr) heif_nclx_color_profile_free(coded);
    Check(encoded);
    heif_writer writer{1, Collect};
    Check(heif_context_write(context, &writer, &out));
  } catch (...) {
    heif_encoding_options_free(options);
    if (image) heif_image_release(image);
    if (encoder) heif_encoder_release(encoder);
    heif_context_free(context);
    throw;
  }
  // Image and encoder need no null test here, since a failure to make either has already thrown.
  heif_encoding_options_free(options);
  heif_image_release(image);
  heif_encoder_release(encoder);
  heif_context_free(context);
  return out;
}

}  // namespace picture_writers
