#pragma once
// The view over the field shared by the player's and the look camera: where the
// camera sits from what it follows, its lens, and where on the screen the followed
// point stands (content/art/camera.json).
#include <string>

#include "engine/core/Math.h"

namespace fl {
class AssetReader;
struct AssetErrors;
class VirtualCamera;
}  // namespace fl

namespace fl::content {

struct FieldView {
  Vector3 offset{0, 34, -26};   // from the followed point, world axes; behind (-z) and above
  float fieldOfView = 60;       // vertical, degrees
  float figureFromTop = 0.62f;  // the followed point's height on the screen, from the top (0..1)

  // Degrees below the horizon the camera looks so the followed point lands at
  // figureFromTop: it aims ahead of the point, so the field in front gets the room.
  float PitchDegrees() const;
};

FieldView ReadFieldView(AssetReader& r);
// Reads content/art/camera.json (or `file`); the defaults stay until it loads.
bool LoadFieldView(AssetErrors* errors, const std::string& file = "");
const FieldView& FieldViewDef();

// Gives `cam` the field view: offset, lens and the fixed turn.
void FrameOverField(VirtualCamera* cam);

}  // namespace fl::content
