// libheif, opened when the first HEIC or AVIF comes rather than linked: linked, it maps its
// encoders and decoders (x265, aom, dav1d, libde265) into every viewer, most of which never show
// one. Only its header is built against, for types and constants; the functions the HEIF decoder
// calls come from this table. Linux only (formats.h). Not for use outside picture/.
#pragma once

#include <libheif/heif.h>

namespace picture::detail {

// The soname Debian 12 (libheif 1.15) and Debian 13 (1.19) both install, with every function
// below; the package's Depends names it, as no linker sees it.
inline constexpr char kHeifLibraryFile[] = "libheif.so.1";

struct HeifLibrary {
  decltype(&heif_context_alloc) context_alloc;
  decltype(&heif_context_free) context_free;
  decltype(&heif_context_set_maximum_image_size_limit) context_set_maximum_image_size_limit;
  decltype(&heif_context_read_from_reader) context_read_from_reader;
  decltype(&heif_context_get_primary_image_handle) context_get_primary_image_handle;
  decltype(&heif_image_handle_release) image_handle_release;
  decltype(&heif_image_handle_get_width) image_handle_get_width;
  decltype(&heif_image_handle_get_height) image_handle_get_height;
  decltype(&heif_image_handle_has_alpha_channel) image_handle_has_alpha_channel;
  decltype(&heif_image_handle_get_raw_color_profile_size) image_handle_get_raw_color_profile_size;
  decltype(&heif_image_handle_get_raw_color_profile) image_handle_get_raw_color_profile;
  decltype(&heif_image_handle_get_nclx_color_profile) image_handle_get_nclx_color_profile;
  decltype(&heif_nclx_color_profile_free) nclx_color_profile_free;
  decltype(&heif_decode_image) decode_image;
  decltype(&heif_image_release) image_release;
  decltype(&heif_image_get_width) image_get_width;
  decltype(&heif_image_get_height) image_get_height;
  decltype(&heif_image_get_plane_readonly) image_get_plane_readonly;
};

// The library, opened, resolved and its decoder plugins loaded on the first call, kept for the
// program's life; nullptr, on this call and every later one, where it is missing or lacks one of
// the functions.
const HeifLibrary* OpenHeifLibrary();

}  // namespace picture::detail
