// Pictures that move: each frame of an animated GIF or WebP composed as its file says (disposal,
// blending, see-through pixels, local palettes), shown for as long as browsers show it, looped
// as often as the file says, and what an absurd or damaged animation comes to.
#include "picture/animation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "picture/picture.h"
#include "tests/support/picture_writers.h"

namespace {

using picture::AnimationFrame;
using picture::kFittedSize;
using picture::OpenPicture;
using picture::PictureError;
using picture_writers::Bytes;
using picture_writers::GifFrame;
using picture_writers::WebpFrame;
using Colour = std::array<int, 3>;

constexpr Colour kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kYellow{255, 255, 0},
    kWhite{255, 255, 255};

std::vector<std::uint8_t> Plain(int width, int height, Colour c, int alpha = 255) {
  std::vector<std::uint8_t> rgba;
  for (int i = 0; i < width * height; ++i) {
    rgba.insert(rgba.end(), {static_cast<std::uint8_t>(c[0]), static_cast<std::uint8_t>(c[1]),
                             static_cast<std::uint8_t>(c[2]), static_cast<std::uint8_t>(alpha)});
  }
  return rgba;
}

Colour At(const picture::FittedPicture& fitted, int x, int y) {
  const std::size_t at = (static_cast<std::size_t>(y) * kFittedSize + x) * 3;
  return {fitted.rgb.at(at), fitted.rgb.at(at + 1), fitted.rgb.at(at + 2)};
}

// The fitted square's four quadrants, as a 2x2 (or 4x4, in 2x2 blocks) canvas shows them:
// top left, top right, bottom left, bottom right.
std::array<Colour, 4> Quadrants(const picture::FittedPicture& fitted) {
  constexpr int kNear = kFittedSize / 4;
  constexpr int kFar = kFittedSize * 3 / 4;
  return {At(fitted, kNear, kNear), At(fitted, kFar, kNear), At(fitted, kNear, kFar),
          At(fitted, kFar, kFar)};
}

// A 4x4 canvas, in quadrants: red all over, left in place; green over the top right, put back as
// it was; blue over the bottom left, cleared to see-through; then yellow at the bottom right only
// (the rest see-through), interlaced. Delays of 30, 0, 1 and 2 hundredths.
Bytes DisposalGif(int loops) {
  std::vector<std::uint8_t> last = Plain(4, 4, kWhite, 0);
  for (const int y : {2, 3}) {
    for (const int x : {2, 3}) {
      std::copy_n(Plain(1, 1, kYellow).begin(), 4, last.begin() + std::ptrdiff_t{y * 4 + x} * 4);
    }
  }
  const GifFrame frames[] = {
      {0, 0, 4, 4, Plain(4, 4, kRed), 30, 1, false},
      {2, 0, 2, 2, Plain(2, 2, kGreen), 0, 3, false},
      {0, 2, 2, 2, Plain(2, 2, kBlue), 1, 2, false},
      {0, 0, 4, 4, last, 2, 0, true},
  };
  return picture_writers::AnimatedGif(4, 4, frames, loops);
}

struct Seen {
  std::array<Colour, 4> quadrants;
  int milliseconds;
};
const Seen kDisposalFrames[] = {
    {{kRed, kRed, kRed, kRed}, 300},
    {{kRed, kGreen, kRed, kRed}, 100},    // a delay of 0 stands 100 ms
    {{kRed, kRed, kBlue, kRed}, 100},     // the green put back; 1 hundredth stands 100 ms too
    {{kRed, kRed, kWhite, kYellow}, 20},  // the blue cleared: white shows through
};

TEST(Animation, AGifsFramesAreComposedAsTheirDisposalsSayAndShownForTheirDelays) {
  const Bytes file = DisposalGif(0);
  picture::OpenedPicture opened = OpenPicture(file);
  ASSERT_EQ(opened.first.error, PictureError::None) << opened.first.reason;
  ASSERT_TRUE(opened.animation);
  EXPECT_EQ(Quadrants(opened.first), kDisposalFrames[0].quadrants);
  EXPECT_EQ(opened.firstMilliseconds, kDisposalFrames[0].milliseconds);
  // Forever: the second play begins with the first frame on a clear canvas.
  for (int step = 1; step < 10; ++step) {
    const Seen& expected = kDisposalFrames[step % 4];
    AnimationFrame frame;
    ASSERT_TRUE(opened.animation->Next(frame)) << "frame " << step;
    EXPECT_EQ(Quadrants(frame.picture), expected.quadrants) << "frame " << step;
    EXPECT_EQ(frame.milliseconds, expected.milliseconds) << "frame " << step;
  }
}

// How many frames an animation of four gives before it holds its last.
int FramesShown(picture::OpenedPicture& opened, int most) {
  int shown = 1;
  AnimationFrame frame;
  while (shown < most && opened.animation->Next(frame)) ++shown;
  return shown;
}

TEST(Animation, TheLoopCountSaysHowOftenItPlays) {
  struct Case {
    const char* file;
    Bytes bytes;
    int plays;  // 0: forever
  };
  const std::vector<WebpFrame> webpFrames = {{Plain(2, 2, kRed), 100},
                                             {Plain(2, 2, kBlue), 100},
                                             {Plain(2, 2, kGreen), 100},
                                             {Plain(2, 2, kYellow), 100}};
  const Case cases[] = {
      {"GIF without a loop extension: once", DisposalGif(-1), 1},
      {"GIF looping 2 times: three plays", DisposalGif(2), 3},
      {"GIF looping 0 times: forever", DisposalGif(0), 0},
      {"WebP looping 2 times: twice", picture_writers::AnimatedWebp(2, 2, webpFrames, 2), 2},
      {"WebP looping 0 times: forever", picture_writers::AnimatedWebp(2, 2, webpFrames, 0), 0},
  };
  for (const Case& c : cases) {
    picture::OpenedPicture opened = OpenPicture(c.bytes);
    ASSERT_TRUE(opened.animation) << c.file;
    EXPECT_EQ(opened.animation->Plays(), c.plays) << c.file;
    const int most = 50;
    EXPECT_EQ(FramesShown(opened, most), c.plays == 0 ? most : 4 * c.plays) << c.file;
  }
}

// A 16x16 canvas of four quadrants, each a colour, see-through where it is absent.
std::vector<std::uint8_t> InQuadrants(const std::array<const Colour*, 4>& quadrants) {
  std::vector<std::uint8_t> rgba;
  for (std::size_t y = 0; y < 16; ++y) {
    for (std::size_t x = 0; x < 16; ++x) {
      const Colour* c = quadrants[(y / 8) * 2 + x / 8];
      const auto pixel = c != nullptr ? Plain(1, 1, *c) : Plain(1, 1, kWhite, 0);
      rgba.insert(rgba.end(), pixel.begin(), pixel.end());
    }
  }
  return rgba;
}

// Within 2 of each other in every channel: a blend's rounding is the library's own.
bool Near(const std::array<Colour, 4>& seen, const std::array<Colour, 4>& expected) {
  for (std::size_t q = 0; q < 4; ++q) {
    for (std::size_t c = 0; c < 3; ++c) {
      if (std::abs(seen[q][c] - expected[q][c]) > 2) return false;
    }
  }
  return true;
}

TEST(Animation, AWebpsFramesAreBlendedAndDisposedOfAsTheySay) {
  const auto quarter = [](Colour c, int alpha = 255) { return Plain(8, 8, c, alpha); };
  const WebpFrame frames[] = {
      {InQuadrants({&kRed, &kRed, &kRed, &kRed}), 250},
      // Green over the top right, cleared to see-through once it has stood.
      {quarter(kGreen), 5, 8, 0, 8, 8, true, true},
      // See-through over the bottom left: blended, the red below shows; replacing, white does.
      {quarter(kBlue, 0), 40, 0, 8, 8, 8, true, false},
      {quarter(kBlue, 0), 60, 0, 8, 8, 8, false, false},
      // Half see-through yellow blended over the bottom: over the red, and over nothing, which
      // leaves it half see-through on the canvas, laid over white in light as a still is.
      {Plain(16, 8, kYellow, 128), 70, 0, 8, 16, 8, true, false},
  };
  const Seen expected[] = {{{kRed, kRed, kRed, kRed}, 250},
                           {{kRed, kGreen, kRed, kRed}, 100},  // 5 ms stands 100 ms
                           {{kRed, kWhite, kRed, kRed}, 40},
                           {{kRed, kWhite, kWhite, kRed}, 60},
                           {{kRed, kWhite, {255, 255, 188}, {255, 128, 0}}, 70}};
  const Bytes file = picture_writers::AnimatedWebp(16, 16, frames, 0);
  picture::OpenedPicture opened = OpenPicture(file);
  ASSERT_EQ(opened.first.error, PictureError::None) << opened.first.reason;
  ASSERT_TRUE(opened.animation);
  EXPECT_EQ(Quadrants(opened.first), expected[0].quadrants);
  EXPECT_EQ(opened.firstMilliseconds, 250);
  for (int step = 1; step < 10; ++step) {
    AnimationFrame next;
    ASSERT_TRUE(opened.animation->Next(next));
    EXPECT_TRUE(Near(Quadrants(next.picture), expected[step % 5].quadrants)) << "frame " << step;
    EXPECT_EQ(next.milliseconds, expected[step % 5].milliseconds) << "frame " << step;
  }
}

// Debian's colord-data profiles (packages.sh's test job installs them).
Bytes ColordProfile(const std::string& name) {
  std::ifstream in("/usr/share/color/icc/colord/" + name, std::ios::binary);
  if (!in) ADD_FAILURE() << "no " << name << ": colord-data is not installed";
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(Animation, AWebpsFramesAreShownInTheColoursItsProfileSays) {
  const Bytes icc = ColordProfile("SwappedRedAndGreen.icc");
  const auto pixels = InQuadrants({&kRed, &kGreen, &kBlue, &kYellow});
  const WebpFrame frames[] = {{pixels, 100}, {pixels, 100}};
  picture::OpenedPicture opened =
      OpenPicture(picture_writers::AnimatedWebp(16, 16, frames, 0, icc));
  ASSERT_TRUE(opened.animation);
  const picture::FittedPicture still = picture::FitPicture(
      picture_writers::WebpWithProfile(picture_writers::Webp(16, 16, pixels, true), icc));
  EXPECT_TRUE(Near(Quadrants(still), {kGreen, kRed, kBlue, kYellow})) << "red and green swapped";
  EXPECT_EQ(opened.first.rgb, still.rgb);
  AnimationFrame frame;
  ASSERT_TRUE(opened.animation->Next(frame));
  EXPECT_EQ(frame.picture.rgb, still.rgb);
}

TEST(Animation, AStillGifOrWebpIsAStillPictureAsBefore) {
  const auto pixels = Plain(3, 2, kBlue);
  for (const Bytes& file :
       {picture_writers::Gif(3, 2, pixels), picture_writers::Webp(3, 2, pixels, true)}) {
    const picture::OpenedPicture opened = OpenPicture(file);
    EXPECT_FALSE(opened.animation);
    EXPECT_EQ(opened.first.rgb, picture::FitPicture(file).rgb);
  }
}

// The offset of a GIF's last frame's pixel data: after its image descriptor and local palette.
std::size_t LastImageData(const Bytes& gif) {
  std::size_t at = gif.size();
  while (at-- > 0) {
    if (gif[at] == 0x2C && at >= 8 && gif[at - 8] == 0x21 && gif[at - 7] == 0xF9) break;
  }
  return at + 10 + 768 + 1;  // descriptor, palette, code size
}

TEST(Animation, AGifCutShortShowsItsLastFrameAsFarAsItDecodesThenPlaysAgain) {
  // 32 rows of 32: the blue frame's data spans several blocks, and the cut falls mid-way.
  const GifFrame frames[] = {{0, 0, 32, 32, Plain(32, 32, kRed), 10, 0, false},
                             {0, 0, 32, 32, Plain(32, 32, kBlue), 10, 0, false}};
  Bytes file = picture_writers::AnimatedGif(32, 32, frames, 0);
  file.resize(LastImageData(file) + 600);
  picture::OpenedPicture opened = OpenPicture(file);
  ASSERT_TRUE(opened.animation);
  AnimationFrame frame;
  ASSERT_TRUE(opened.animation->Next(frame));
  EXPECT_EQ(At(frame.picture, 128, 8), kBlue);
  EXPECT_EQ(At(frame.picture, 128, 248), kRed);
  ASSERT_TRUE(opened.animation->Next(frame));
  EXPECT_EQ(At(frame.picture, 128, 8), kRed);
}

TEST(Animation, AWebpCutShortPlaysTheFramesItHoldsWhole) {
  const WebpFrame frames[] = {
      {Plain(8, 8, kRed), 100}, {Plain(8, 8, kGreen), 100}, {Plain(8, 8, kBlue), 100}};
  Bytes file = picture_writers::AnimatedWebp(8, 8, frames, 0);
  file.resize(file.size() - 4);
  picture::OpenedPicture opened = OpenPicture(file);
  ASSERT_EQ(opened.first.error, PictureError::None) << opened.first.reason;
  ASSERT_TRUE(opened.animation);
  AnimationFrame frame;
  ASSERT_TRUE(opened.animation->Next(frame));
  EXPECT_EQ(At(frame.picture, 128, 128), kGreen);
  ASSERT_TRUE(opened.animation->Next(frame));
  EXPECT_EQ(At(frame.picture, 128, 128), kRed);
}

// A WebP's canvas as its extended header says it: 24 bits each of width - 1 and height - 1.
void ClaimCanvas(Bytes& webp, int width, int height) {
  ASSERT_EQ(std::string(webp.begin() + 12, webp.begin() + 16), "VP8X");
  for (int i = 0; i < 3; ++i) {
    webp[24 + i] = static_cast<std::uint8_t>((width - 1) >> 8 * i);
    webp[27 + i] = static_cast<std::uint8_t>((height - 1) >> 8 * i);
  }
}

TEST(Animation, AnAnimationLargerThanItsMemoryIsAStillGifOrARefusedWebp) {
  // 4096 x 4096: within the formats' limits, but twice the canvas of 16 megapixels is 128 MiB.
  const GifFrame frames[] = {{0, 0, 2, 2, Plain(2, 2, kRed), 10, 0, false},
                             {0, 0, 2, 2, Plain(2, 2, kBlue), 10, 0, false}};
  const picture::OpenedPicture gif =
      OpenPicture(picture_writers::AnimatedGif(4096, 4096, frames, 0));
  EXPECT_EQ(gif.first.error, PictureError::None) << gif.first.reason;
  EXPECT_FALSE(gif.animation);
  const WebpFrame webpFrames[] = {{Plain(2, 2, kRed), 100}, {Plain(2, 2, kBlue), 100}};
  Bytes webp = picture_writers::AnimatedWebp(2, 2, webpFrames, 0);
  ClaimCanvas(webp, 4096, 4096);
  const picture::OpenedPicture refused = OpenPicture(webp);
  EXPECT_EQ(refused.first.error, PictureError::TooLargeToAnimate);
  EXPECT_EQ(refused.first.reason,
            "the animation is larger than texcube plays (32 MiB for its frames and, for a WebP, "
            "its file)");
  ClaimCanvas(webp, 65535, 65535);
  EXPECT_EQ(OpenPicture(webp).first.error, PictureError::TooLarge);
}

// Found by fuzzing: a frame that lies wholly off the canvas has nothing to keep or put back.
TEST(Animation, AFrameOffItsCanvasChangesNothing) {
  for (const int disposal : {2, 3}) {
    const GifFrame frames[] = {{0, 0, 2, 2, Plain(2, 2, kRed), 10, 0, false},
                               {9000, 0, 2, 2, Plain(2, 2, kBlue), 10, disposal, false},
                               {0, 9000, 2, 2, Plain(2, 2, kBlue), 10, disposal, false}};
    const Bytes file = picture_writers::AnimatedGif(2, 2, frames, 0);
    picture::OpenedPicture opened = OpenPicture(file);
    ASSERT_TRUE(opened.animation);
    for (int step = 1; step < 4; ++step) {
      AnimationFrame frame;
      ASSERT_TRUE(opened.animation->Next(frame));
      EXPECT_EQ(Quadrants(frame.picture), (std::array{kRed, kRed, kRed, kRed}))
          << "disposal " << disposal << ", frame " << step;
    }
  }
}

// The frame after the one taken is decoded ahead, on a thread of its own: an animation let go
// meanwhile waits for it, or that decode reads a decoder already gone (the sanitizers' builds
// see it). Frames large enough to be still decoding when it goes.
TEST(Animation, AnAnimationLetGoWhileItDecodesItsNextFrameWaitsForIt) {
  constexpr int kSide = 1024;
  const GifFrame frames[] = {{0, 0, kSide, kSide, Plain(kSide, kSide, kRed), 2, 0, false},
                             {0, 0, kSide, kSide, Plain(kSide, kSide, kBlue), 2, 0, false}};
  const Bytes file = picture_writers::AnimatedGif(kSide, kSide, frames, 0);
  for (int taken = 0; taken < 3; ++taken) {
    picture::OpenedPicture opened = OpenPicture(file);
    ASSERT_TRUE(opened.animation);
    for (int step = 1; step <= taken; ++step) {
      AnimationFrame frame;
      ASSERT_TRUE(opened.animation->Next(frame));
      EXPECT_EQ(At(frame.picture, 128, 128), step % 2 == 1 ? kBlue : kRed) << "frame " << step;
    }
  }
}

TEST(Animation, AHundredThousandFramesOfNoDelayOpenAtOnceAndStandATenthEach) {
  // A red and a green frame, their graphic controls and pixels repeated 50,000 times.
  const GifFrame pair[] = {{0, 0, 1, 1, Plain(1, 1, kRed), 0, 1, false},
                           {0, 0, 1, 1, Plain(1, 1, kGreen), 0, 1, false}};
  const Bytes two = picture_writers::AnimatedGif(1, 1, pair, 0);
  constexpr std::size_t kHeader = 13 + 768 + 19;  // the screen, its palette, the loop extension
  ASSERT_EQ(two[kHeader], 0x21);
  ASSERT_EQ(two[kHeader + 1], 0xF9);
  Bytes file(two.begin(), two.begin() + kHeader);
  for (int i = 0; i < 50000; ++i) file.insert(file.end(), two.begin() + kHeader, two.end() - 1);
  file.push_back(0x3B);
  picture::OpenedPicture opened = OpenPicture(file);
  ASSERT_TRUE(opened.animation);
  EXPECT_EQ(opened.firstMilliseconds, 100);
  for (int step = 1; step < 20; ++step) {
    AnimationFrame frame;
    ASSERT_TRUE(opened.animation->Next(frame));
    EXPECT_EQ(At(frame.picture, 128, 128), step % 2 == 1 ? kGreen : kRed);
    EXPECT_EQ(frame.milliseconds, 100);
  }
}

}  // namespace
