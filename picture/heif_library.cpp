// Opening libheif the first time a HEIC or AVIF is decoded; see heif_library.h. The one file that
// speaks to the dynamic loader.
#include "picture/heif_library.h"

#include <dlfcn.h>

#include <optional>

namespace picture::detail {

namespace {

template <typename Function>
bool Resolve(void* library, const char* name, Function& function) {
  // POSIX gives a function's address as dlsym's object pointer.
  function = reinterpret_cast<Function>(dlsym(library, name));
  return function != nullptr;
}

std::optional<HeifLibrary> Opened() {
  // Never closed: its plugins and the threads its decoders start stay for the program's life.
  void* library = dlopen(kHeifLibraryFile, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return std::nullopt;
  HeifLibrary heif{};
  decltype(&heif_init) init = nullptr;
  const bool resolved =
      Resolve(library, "heif_init", init) &&
      Resolve(library, "heif_context_alloc", heif.context_alloc) &&
      Resolve(library, "heif_context_free", heif.context_free) &&
      Resolve(library, "heif_context_set_maximum_image_size_limit",
              heif.context_set_maximum_image_size_limit) &&
      Resolve(library, "heif_context_read_from_reader", heif.context_read_from_reader) &&
      Resolve(library, "heif_context_get_primary_image_handle",
              heif.context_get_primary_image_handle) &&
      Resolve(library, "heif_image_handle_release", heif.image_handle_release) &&
      Resolve(library, "heif_image_handle_get_width", heif.image_handle_get_width) &&
      Resolve(library, "heif_image_handle_get_height", heif.image_handle_get_height) &&
      Resolve(library, "heif_image_handle_has_alpha_channel",
              heif.image_handle_has_alpha_channel) &&
      Resolve(library, "heif_image_handle_get_raw_color_profile_size",
              heif.image_handle_get_raw_color_profile_size) &&
      Resolve(library, "heif_image_handle_get_raw_color_profile",
              heif.image_handle_get_raw_color_profile) &&
      Resolve(library, "heif_image_handle_get_nclx_color_profile",
              heif.image_handle_get_nclx_color_profile) &&
      Resolve(library, "heif_nclx_color_profile_free", heif.nclx_color_profile_free) &&
      Resolve(library, "heif_decode_image", heif.decode_image) &&
      Resolve(library, "heif_image_release", heif.image_release) &&
      Resolve(library, "heif_image_get_width", heif.image_get_width) &&
      Resolve(library, "heif_image_get_height", heif.image_get_height) &&
      Resolve(library, "heif_image_get_plane_readonly", heif.image_get_plane_readonly);
  // A library without them all is not the one the decoder was built for.
  if (!resolved) {
    dlclose(library);
    return std::nullopt;
  }
  // The decoder plugins (Debian 13's are files of their own); a failure leaves the built-in
  // decoders, and a file none can decode is refused as a format the viewer does not read.
  static_cast<void>(init(nullptr));
  return heif;
}

}  // namespace

const HeifLibrary* OpenHeifLibrary() {
  static const std::optional<HeifLibrary> library = Opened();
  return library ? &*library : nullptr;
}

}  // namespace picture::detail
