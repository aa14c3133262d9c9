// The view over the field: how much of the field a portrait screen shows at the
// figure's depth and where the figure stands on it, for the authored camera.json
// and for a few other lenses.
#include <cmath>
#include <cstdio>

#include "content/art/FieldView.h"
#include "content/player/PlayerFigure.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Assets.h"
#include "engine/core/Transform.h"
#include "support/GameFixture.h"

namespace fl::test {
namespace {

class FieldViewTest : public GameFixture {
 protected:
  struct Framing {
    float acrossAtFigure;  // world units across a 540 x 960 screen at the figure's depth
    float fromTop;         // the figure's height on the screen, from the top
  };
  // Where the figure (at the origin) lands in the view of a camera at `cam`'s pose.
  static Framing Measure(const VirtualCamera& cam) {
    const Vector3 eye = cam.followOffset;
    const Vector3 forward = cam.transform()->rotation() * Vector3::forward();
    const Vector3 up = cam.transform()->rotation() * Vector3::up();
    const Vector3 toFigure = Vector3{0, 0, 0} - eye;
    const float depth = Vector3::Dot(toFigure, forward);
    const float tanHalf = std::tan(cam.lens.fieldOfView * 0.5f * Mathf::Deg2Rad);
    const float ndcY = Vector3::Dot(toFigure, up) / (depth * tanHalf);
    const float aspect = 540.0f / 960.0f;
    return {2.0f * depth * tanHalf * aspect, 0.5f - ndcY * 0.5f};
  }
};

TEST_F(FieldViewTest, TheAuthoredViewShowsTheFieldAheadOfTheFigure) {
  AssetErrors errors;
  ASSERT_TRUE(content::LoadFieldView(&errors)) << (errors.ok() ? "" : errors.first());
  const content::PlayerRig rig = content::BuildPlayerRig(nullptr, {0, 0, 0});
  for (const VirtualCamera* cam : {rig.playerCam, rig.lookCam}) {
    const Framing f = Measure(*cam);
    EXPECT_GE(f.acrossAtFigure, 26.0f);
    EXPECT_LE(f.acrossAtFigure, 30.0f);
    EXPECT_GE(f.fromTop, 0.60f);
    EXPECT_LE(f.fromTop, 0.65f);
  }
}

TEST_F(FieldViewTest, ThePitchPutsTheFigureWhereAsked) {
  struct Row {
    Vector3 offset;
    float fov, fromTop;
  };
  for (const Row& r : {Row{{0, 34, -26}, 60, 0.62f}, Row{{0, 20, -20}, 50, 0.7f}, Row{{0, 30, -10}, 70, 0.5f},
                       Row{{0, 25, -30}, 40, 0.4f}}) {
    SCOPED_TRACE(r.fromTop);
    content::FieldView view;
    view.offset = r.offset;
    view.fieldOfView = r.fov;
    view.figureFromTop = r.fromTop;
    const float pitch = view.PitchDegrees() * Mathf::Deg2Rad;
    const Vector3 forward{0, -std::sin(pitch), std::cos(pitch)};
    const Vector3 up{0, std::cos(pitch), std::sin(pitch)};
    const Vector3 toFigure = Vector3{0, 0, 0} - r.offset;
    const float ndcY =
        Vector3::Dot(toFigure, up) / (Vector3::Dot(toFigure, forward) * std::tan(r.fov * 0.5f * Mathf::Deg2Rad));
    EXPECT_NEAR(0.5f - ndcY * 0.5f, r.fromTop, 1e-4f);
  }
}

TEST_F(FieldViewTest, ABadCameraFileNamesFileAndPath) {
  struct Bad {
    const char* json;
    const char* where;
  };
  const std::string file = dataDir + "/camera.json";
  for (const Bad& b : {Bad{R"({"field":{"offset":[0,-5,-20]}})", "$.field.offset"},
                       Bad{R"({"field":{"fieldOfView":170}})", "$.field.fieldOfView"},
                       Bad{R"({"field":{"figureFromTop":"low"}})", "$.field.figureFromTop"}, Bad{R"({})", "$.field"}}) {
    SCOPED_TRACE(b.json);
    FILE* f = std::fopen(file.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs(b.json, f);
    std::fclose(f);
    AssetErrors errors;
    EXPECT_FALSE(content::LoadFieldView(&errors, file));
    ASSERT_FALSE(errors.ok());
    EXPECT_NE(errors.first().find(file), std::string::npos) << errors.first();
    EXPECT_NE(errors.first().find(b.where), std::string::npos) << errors.first();
  }
}

}  // namespace
}  // namespace fl::test
