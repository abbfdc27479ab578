// The kinds of picture read; see picture_kinds.h. HEIC and AVIF only where the build reads them.
#include "picture/picture_kinds.h"

#include <span>
#include <string_view>

namespace picture {

namespace {

// Lists the extensions and MIME types of each kind of picture and gathers them into one table, a
// row per kind, which PictureKinds hands out as a span. Extensions are lower case and carry no
// dot.
constexpr std::string_view kBmpExtensions[] = {"bmp", "dib"};
constexpr std::string_view kBmpTypes[] = {"image/bmp"};
constexpr std::string_view kJpegExtensions[] = {"jpg", "jpeg", "jpe", "jfif"};
constexpr std::string_view kJpegTypes[] = {"image/jpeg"};
constexpr std::string_view kPngExtensions[] = {"png"};
constexpr std::string_view kPngTypes[] = {"image/png"};
constexpr std::string_view kWebpExtensions[] = {"webp"};
constexpr std::string_view kWebpTypes[] = {"image/webp"};
constexpr std::string_view kGifExtensions[] = {"gif"};
constexpr std::string_view kGifTypes[] = {"image/gif"};
#if TEXCUBE_READS_HEIF
// These arrays and their rows in kKinds stand under the same condition; a row built without its
// arrays would not compile.
constexpr std::string_view kHeicExtensions[] = {"heic", "heif"};
constexpr std::string_view kHeicTypes[] = {"image/heic", "image/heif"};
constexpr std::string_view kAvifExtensions[] = {"avif"};
constexpr std::string_view kAvifTypes[] = {"image/avif"};
#endif

// Each row pairs a name with its own two lists, so a new kind needs both arrays above and a row
// here.
constexpr PictureKind kKinds[] = {
    {"BMP", kBmpExtensions, kBmpTypes},
    {"JPEG", kJpegExtensions, kJpegTypes},
    {"PNG", kPngExtensions, kPngTypes},
    {"WebP", kWebpExtensions, kWebpTypes},
    {"GIF", kGifExtensions, kGifTypes},
#if TEXCUBE_READS_HEIF
    {"HEIC", kHeicExtensions, kHeicTypes},
    {"AVIF", kAvifExtensions, kAvifTypes},
#endif
};

}  // namespace

// The table has static storage, so the span stays valid for the whole run.
std::span<const PictureKind> PictureKinds() { return kKinds; }

}  // namespace picture
