// HEIC and AVIF through libheif and the decoders Debian gives it (libde265, dav1d or aom): the
// primary image, turned and mirrored as the file says, read through a callback. The library hands
// the picture over whole, so it is held to its row's limit for what is held whole. It is opened
// with the first such picture (heif_library.h); without it, the picture is refused.
#include <libheif/heif.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "picture/area_average.h"
#include "picture/decoders.h"
#include "picture/heif_library.h"

namespace picture::detail {

namespace {

Stream& StreamOf(void* user) { return *static_cast<Stream*>(user); }

std::int64_t Position(void* user) { return static_cast<std::int64_t>(StreamOf(user).Position()); }

int ReadBytes(void* data, std::size_t size, void* user) {
  Stream& stream = StreamOf(user);
  return stream.Read(std::span(static_cast<std::uint8_t*>(data), size)) == size ? 0 : -1;
}

int SeekTo(std::int64_t position, void* user) {
  if (position < 0) return -1;
  StreamOf(user).Seek(static_cast<std::uint64_t>(position));
  return 0;
}

heif_reader_grow_status WaitForSize(std::int64_t size, void* user) {
  return size >= 0 && static_cast<std::uint64_t>(size) <= StreamOf(user).Size()
             ? heif_reader_grow_status_size_reached
             : heif_reader_grow_status_size_beyond_eof;
}

constexpr heif_reader kReader{1, Position, ReadBytes, SeekTo, WaitForSize};

struct Release {
  const HeifLibrary* heif;
  void operator()(heif_context* context) const { heif->context_free(context); }
  void operator()(const heif_image_handle* handle) const { heif->image_handle_release(handle); }
  void operator()(const heif_image* image) const { heif->image_release(image); }
  void operator()(heif_color_profile_nclx* nclx) const { heif->nclx_color_profile_free(nclx); }
};

PictureError Meaning(const heif_error& error, const Stream& stream) {
  if (error.subcode == heif_suberror_Security_limit_exceeded) return PictureError::TooLarge;
  switch (error.code) {
    case heif_error_Memory_allocation_error:
      return PictureError::OutOfMemory;
    case heif_error_Unsupported_filetype:
    case heif_error_Unsupported_feature:
      return PictureError::UnknownFormat;
    default:
      return stream.Damage();
  }
}

// The file's colour: its ICC profile, or the primaries and curve its nclx box codes (the matrix
// the library has already undone); none where both say sRGB's.
Colour ColourOf(const HeifLibrary& heif, const heif_image_handle* handle) {
  Colour colour;
  if (const std::size_t size = heif.image_handle_get_raw_color_profile_size(handle);
      size > 0 && size <= kMaxProfileBytes) {
    colour.icc.resize(size);
    if (heif.image_handle_get_raw_color_profile(handle, colour.icc.data()).code != heif_error_Ok) {
      colour.icc.clear();
    }
    return colour;
  }
  heif_color_profile_nclx* nclx = nullptr;
  if (heif.image_handle_get_nclx_color_profile(handle, &nclx).code != heif_error_Ok) return colour;
  const std::unique_ptr<heif_color_profile_nclx, Release> held(nclx, Release{&heif});
  const bool srgbPrimaries = nclx->color_primaries == heif_color_primaries_ITU_R_BT_709_5 ||
                             nclx->color_primaries == heif_color_primaries_unspecified;
  CodedColour coded{{nclx->color_primary_red_x, nclx->color_primary_red_y},
                    {nclx->color_primary_green_x, nclx->color_primary_green_y},
                    {nclx->color_primary_blue_x, nclx->color_primary_blue_y},
                    {nclx->color_primary_white_x, nclx->color_primary_white_y}};
  // The curve as H.273 numbers it, in the one table PNG's cICP is read with too (PQ and HLG
  // tone-mapped there); an unspecified one is sRGB's.
  const int transfer = nclx->transfer_characteristics == heif_transfer_characteristic_unspecified
                           ? heif_transfer_characteristic_IEC_61966_2_1
                           : nclx->transfer_characteristics;
  const std::optional<CodedColour> curve =
      CodedByNumbers(heif_color_primaries_ITU_R_BT_709_5, transfer);
  if (!curve || (srgbPrimaries && curve->transfer == Transfer::Srgb)) return colour;
  coded.transfer = curve->transfer;
  coded.gamma = curve->gamma;
  colour.coded = coded;
  return colour;
}

}  // namespace

Shrunk DecodeHeif(Stream& stream, const Limits& limits) {
  const HeifLibrary* library = OpenHeifLibrary();
  if (library == nullptr) return Refusal(PictureError::LibraryMissing);
  const HeifLibrary& heif = *library;
  const Release release{library};
  const std::unique_ptr<heif_context, Release> context(heif.context_alloc(), release);
  if (!context) return Refusal(PictureError::OutOfMemory);
  heif.context_set_maximum_image_size_limit(context.get(), kMaxSide);
  heif_error error = heif.context_read_from_reader(context.get(), &kReader, &stream, nullptr);
  if (error.code != heif_error_Ok) return Refusal(Meaning(error, stream));
  heif_image_handle* primary = nullptr;
  error = heif.context_get_primary_image_handle(context.get(), &primary);
  if (error.code != heif_error_Ok) return Refusal(Meaning(error, stream));
  const std::unique_ptr<const heif_image_handle, Release> handle(primary, release);
  // The size as seen, after the file's rotation.
  const int width = heif.image_handle_get_width(primary);
  const int height = heif.image_handle_get_height(primary);
  if (const auto size = CheckSize(width, height, limits.wholePixels); size != PictureError::None) {
    return Refusal(size);
  }
  const bool alpha = heif.image_handle_has_alpha_channel(primary) != 0;
  heif_image* decoded = nullptr;
  error = heif.decode_image(primary, &decoded, heif_colorspace_RGB,
                            alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB,
                            nullptr);
  if (error.code != heif_error_Ok) return Refusal(Meaning(error, stream));
  const std::unique_ptr<const heif_image, Release> image(decoded, release);
  const int decodedWidth = heif.image_get_width(decoded, heif_channel_interleaved);
  const int decodedHeight = heif.image_get_height(decoded, heif_channel_interleaved);
  int stride = 0;
  const std::uint8_t* plane =
      heif.image_get_plane_readonly(decoded, heif_channel_interleaved, &stride);
  if (plane == nullptr || decodedWidth <= 0 || decodedHeight <= 0) {
    return Refusal(PictureError::Damaged);
  }
  Shrunk shrunk;
  shrunk.colour = ColourOf(heif, primary);
  FittedSize(decodedWidth, decodedHeight, shrunk.width, shrunk.height);
  AreaAverage average(decodedWidth, decodedHeight, shrunk.width, shrunk.height);
  for (int y = 0; y < decodedHeight; ++y) {
    average.AddRow(y, plane + static_cast<std::ptrdiff_t>(y) * stride, alpha ? 4 : 3);
  }
  shrunk.rgb = average.OverWhite();
  return shrunk;
}

}  // namespace picture::detail
