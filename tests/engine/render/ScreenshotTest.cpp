// Screenshots: the back buffer as a PNG of the window's size.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "RenderFixture.h"
#include "engine/render/DevOverlay.h"
#include "engine/render/ImageFile.h"

namespace fl::test {
namespace {

// The path is the same on every run, so a file from an earlier run may still be there; the tests
// delete theirs when they are done.
std::string TempPath(const char* name) {
  return (std::filesystem::temp_directory_path() / (std::string("flagline_render_") + name)).string();
}

class ScreenshotTest : public RenderFixture {
 protected:
  // Gives pixels of known value: with fog off and an unlit material the box in the middle is pure
  // red, and the uncovered corners keep the clear colour 0x10, 0x20, 0x30.
  void BuildScene() {
    RenderSettings::fog = false;
    MakeCamera({0, 0, -5}, {0, 0, 0}, Color::Hex(0x102030));
    auto mat = Material::Make("Red", Color::red());
    mat->unlit = true;
    MakeRenderer(MeshFactory::Box(), mat, {0, 0, 0});
  }
};

TEST_F(ScreenshotTest, RequestedCaptureWritesAValidPngOfTheWindowSize) {
  BuildScene();
  const std::string path = TempPath("request.png");
  // A leftover file could let the checks below pass without a new capture.
  std::remove(path.c_str());
  std::string reportedPath;
  bool reportedOk = false;
  renderer->onScreenshot.Add(this, [&](std::string p, bool ok) {
    reportedPath = p;
    reportedOk = ok;
  });
  // Only marks the capture as pending; the file and the callback come with the next Step().
  renderer->RequestScreenshot(path);
  EXPECT_TRUE(renderer->screenshotPending());
  Step();
  EXPECT_FALSE(renderer->screenshotPending());
  EXPECT_EQ(reportedPath, path);
  EXPECT_TRUE(reportedOk);

  // A PNG signature and an IHDR of 540 x 960.
  std::ifstream f(path, std::ios::binary);
  ASSERT_TRUE(f.good());
  unsigned char head[24] = {};
  f.read(reinterpret_cast<char*>(head), sizeof head);
  const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  EXPECT_EQ(std::memcmp(head, sig, 8), 0);
  // PNG numbers are big-endian. The signature takes 8 bytes, the chunk length 4 and the chunk type
  // 4, so the width starts at 16 and the height at 20. 540 is stored as 00 00 02 1C: 2 * 256 + 28.
  auto be32 = [&](int at) { return head[at] << 24 | head[at + 1] << 16 | head[at + 2] << 8 | head[at + 3]; };
  EXPECT_EQ(be32(16), 540);
  EXPECT_EQ(be32(20), 960);

  // The content is the frame, the right way up.
  Texture2D png;
  ASSERT_TRUE(ReadPng(path, png));
  const Texture2D frame = renderer->ReadPixels();
  ASSERT_EQ(png.pixels.size(), frame.pixels.size());
  EXPECT_EQ(png.pixels, frame.pixels);
  std::remove(path.c_str());
}

TEST_F(ScreenshotTest, ImmediateCaptureAfterAFrameAndFailureOnABadPath) {
  BuildScene();
  // The immediate capture takes a frame already drawn, so one has to exist first.
  Step();
  const std::string path = TempPath("now.png");
  EXPECT_TRUE(renderer->CaptureScreenshot(path));
  Texture2D png;
  ASSERT_TRUE(ReadPng(path, png));
  EXPECT_EQ(png.width, 540);
  EXPECT_EQ(png.height, 960);
  // Row 480, column 270 at four bytes a pixel: byte 1037880, inside the red box.
  const uint8_t* centre = &png.pixels[(480 * 540 + 270) * 4];
  EXPECT_EQ(centre[0], 255);
  EXPECT_EQ(centre[1], 0);
  EXPECT_EQ(centre[3], 255) << "screenshots are opaque";
  std::remove(path.c_str());

  Log::BeginCapture();
  EXPECT_FALSE(renderer->CaptureScreenshot("/nonexistent-dir/x/shot.png"));
  EXPECT_TRUE(Log::CapturedContains("/nonexistent-dir/x/shot.png"));
  Log::EndCapture();
}

TEST_F(ScreenshotTest, DevOverlayDrawsOverTheSceneButNotIntoScreenshots) {
  BuildScene();
  GameObject* parent = GameObject::Create("Parent");
  // Makes the parent a branch, so that a closed branch has a row to hide from the count below.
  GameObject::Create("Child", parent->transform());
  DevOverlay& overlay = engine->GetModule<DevOverlay>();
  const std::string path = TempPath("overlay.png");
  Step();  // a new window fits itself to its content before it shows
  renderer->RequestScreenshot(path);
  Step();
  ASSERT_TRUE(overlay.ready());
  // Roots only while every branch is closed: camera, box, parent.
  EXPECT_EQ(overlay.shownHierarchyRows(), 3);

  // Reads the very frame the file was taken from, so the overlay is the one difference between the
  // two images.
  const Texture2D withOverlay = renderer->ReadPixels();
  Texture2D shot;
  ASSERT_TRUE(ReadPng(path, shot));
  // The stats window sits at the top-left corner.
  auto at = [](const Texture2D& t, int x, int y) { return &t.pixels[(static_cast<size_t>(y) * t.width + x) * 4]; };
  // Rows count from the bottom: y = 940 of 960 is 20 rows below the top edge, away from the box,
  // so without the overlay this pixel has the clear colour.
  const uint8_t* o = at(withOverlay, 30, 940);
  const uint8_t* s = at(shot, 30, 940);
  EXPECT_TRUE(o[0] != s[0] || o[1] != s[1] || o[2] != s[2]) << "overlay visible on screen";
  EXPECT_EQ(s[0], 0x10);
  EXPECT_EQ(s[1], 0x20);
  EXPECT_EQ(s[2], 0x30);

  overlay.visible = false;
  Step();
  const Texture2D hidden = renderer->ReadPixels();
  const uint8_t* h = at(hidden, 30, 940);
  EXPECT_EQ(h[0], 0x10);
  std::remove(path.c_str());
}

}  // namespace
}  // namespace fl::test
