// Mipmaps made two ways, in-process on SDL's offscreen video driver with a real GL context: the
// builder draws an RGBA picture's levels on the GL (made on its first use), and text in the
// world has its one-channel levels made on the CPU; both must agree with the GL's own levels.
// Built into brick_window_tests only (the file is empty in brick_tests, which knows no SDL).
#if BRICK_HAVE_APP

#include "app/mipmap_builder.h"
#include "app/window.h"
#include "platform/random/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace brick::app {
namespace {

class MipmapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    window_ = AppWindow::Open({.width = 64, .height = 64, .hidden = true, .vsync = false});
    if (!window_) GTEST_SKIP() << "no GL context on SDL's offscreen driver here";
  }

  // An RGBA texture of `coverage` in every channel.
  static GLuint Upload(const CoverageLevel& coverage) {
    std::vector<uint8_t> rgba;
    for (uint8_t c : coverage.texels) rgba.insert(rgba.end(), 4, c);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, coverage.width, coverage.height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, rgba.data());
    return texture;
  }

  // Level `level` of `texture`, `width` x `height`, its red channel.
  static std::vector<uint8_t> Read(GLuint texture, int level, int width, int height) {
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture,
                           level);
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    std::vector<uint8_t> red;
    for (size_t i = 0; i < rgba.size(); i += 4) red.push_back(rgba[i]);
    return red;
  }

  std::unique_ptr<AppWindow> window_;
};

// Noise of the sizes where halving is least regular, and a label-sized picture.
std::vector<CoverageLevel> AwkwardPictures() {
  const int sizes[][2] = {{1, 1}, {2, 1}, {1, 7}, {3, 3}, {162, 75}, {301, 79}, {513, 3}};
  engine::Pcg32 random(11);
  std::vector<CoverageLevel> pictures;
  for (const auto& [w, h] : sizes) {
    CoverageLevel picture{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h)};
    for (uint8_t& texel : picture.texels) texel = static_cast<uint8_t>(random.NextU32());
    pictures.push_back(std::move(picture));
  }
  return pictures;
}

// Each level the CPU makes from a level is within one step of the one the builder draws from
// it, and the builder's match the GL's own byte for byte (brickrun check mipmaps). Made each
// from the one above, the CPU's levels drift from the drawn ones by up to 2 steps at the
// smallest levels. One builder serves every picture.
TEST_F(MipmapTest, CoverageLevelsMatchTheDrawnOnesWithinOneStep) {
  MipmapBuilder builder;
  for (const CoverageLevel& picture : AwkwardPictures()) {
    std::string name = std::to_string(picture.width) + "x" + std::to_string(picture.height);
    GLuint texture = Upload(picture);
    builder.Build(texture, picture.width, picture.height);
    std::vector<CoverageLevel> chain = CoverageMipmaps(picture);
    CoverageLevel above = picture;
    for (size_t i = 0; i < chain.size(); ++i) {
      const int level = static_cast<int>(i) + 1;
      CoverageLevel drawn{chain[i].width, chain[i].height,
                          Read(texture, level, chain[i].width, chain[i].height)};
      std::vector<CoverageLevel> fromAbove = CoverageMipmaps(above);
      ASSERT_FALSE(fromAbove.empty()) << name << " level " << level;
      ASSERT_EQ(fromAbove.front().texels.size(), drawn.texels.size()) << name;
      int most = 0, drift = 0;
      for (size_t t = 0; t < drawn.texels.size(); ++t) {
        most = std::max(most, std::abs(int{drawn.texels[t]} - int{fromAbove.front().texels[t]}));
        drift = std::max(drift, std::abs(int{drawn.texels[t]} - int{chain[i].texels[t]}));
      }
      EXPECT_LE(most, 1) << name << " level " << level;
      EXPECT_LE(drift, 2) << name << " level " << level;
      above = std::move(drawn);
    }
    EXPECT_EQ(above.width * above.height, 1) << name << " ends at 1x1";
    glDeleteTextures(1, &texture);
  }
}

}  // namespace
}  // namespace brick::app

#endif  // BRICK_HAVE_APP
