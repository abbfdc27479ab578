// How a picture's numbers are meant to be seen, as its file says (an ICC profile, or primaries,
// white point and transfer curve), and the one conversion of the fitted picture from there to the
// display's colours; and the conversion of a printed picture's inks, which are no RGB to fit. A
// description the colour engine cannot trust is no description: the picture is shown as sRGB, as an
// untagged one is. Not for use outside picture/.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace picture::detail {

// The curve from coded values to light, in the forms the formats code.
enum class Transfer {
  Power,   // value ^ gamma (PNG's gAMA, BT.470's 2.2 and 2.8)
  Srgb,    // IEC 61966-2-1
  Bt709,   // BT.709, BT.601 and BT.2020's camera curve
  Linear,  // light itself
  Pq,      // SMPTE ST 2084, absolute light up to 10000 nits: tone-mapped to the screen's white
  Hlg,     // ARIB STD-B67, relative light with headroom: tone-mapped to the screen's white
};

// Chromaticities (CIE x, y) of the three primaries and the white, and the transfer curve.
struct CodedColour {
  double red[2], green[2], blue[2], white[2];
  Transfer transfer = Transfer::Srgb;
  // Power's exponents from coded value to light: red's, green's, blue's (a BMP gives each its
  // own; the other formats one for all three).
  std::array<double, 3> gamma{1.0, 1.0, 1.0};
};

struct Colour {
  std::vector<std::uint8_t> icc;     // an embedded ICC profile, or empty
  std::optional<CodedColour> coded;  // used where there is no profile
  bool grey = false;                 // the file's samples are grey ones: a grey profile applies
};

// The colours coded by ITU-T H.273's numbers (as PNG's cICP and the video formats give them), for
// primaries and transfer curves a profile can hold: none for any others.
std::optional<CodedColour> CodedByNumbers(int primaries, int transfer);

// Larger profiles are refused unread (the largest in wide use are a few hundred KiB).
inline constexpr std::size_t kMaxProfileBytes = std::size_t{4} << 20;

// Converts red, green, blue triples in place from the picture's colours to the display's
// (`display`: its ICC profile, empty for sRGB). An untagged picture, and one whose description
// is refused (one that does not open, does not describe the picture's samples (RGB; or grey, for
// a grey picture), is abstract, a link or an RGB printer's, or that makes no transform), is sRGB;
// likewise a display profile that is refused leaves sRGB as the target. sRGB to sRGB leaves the
// pixels exactly as they are. A grey picture's fitted pixels are grey (red, green and blue the
// same): a grey profile reads that grey, as the one channel it describes.
void ToDisplay(const Colour& colour, std::span<const std::uint8_t> display,
               std::span<std::uint8_t> rgb);

// The inks of a CMYK picture (four 8-bit amounts a pixel, 255 full ink, or 0 for `inverted` ones
// as Adobe's files store them) read through its CMYK profile, as 16-bit red, green and blue in
// InksSpace's colours: converted row by row before the fit, since light is not a sum of inks.
class InkProfile {
 public:
  // None for a profile refused as ToDisplay refuses one, or that describes no CMYK.
  static std::unique_ptr<InkProfile> Open(std::span<const std::uint8_t> icc, bool inverted);
  ~InkProfile();
  InkProfile(const InkProfile&) = delete;
  InkProfile& operator=(const InkProfile&) = delete;

  void ToRgb(const std::uint8_t* inks, std::uint16_t* rgb, std::size_t pixels) const;

 private:
  struct Engine;
  explicit InkProfile(std::unique_ptr<Engine> engine);
  std::unique_ptr<Engine> engine_;
};

// Where the inks are converted to: BT.2020's primaries, wider than any press's, with sRGB's curve
// (the fit's own) and D65's white; the fitted picture is then converted from there to the display.
CodedColour InksSpace();

}  // namespace picture::detail
