#pragma once
// The campaign map before a level: the levels already won are shown captured and
// the state of the level about to be played blinks.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"

namespace fl {

class Image;

namespace campaign_map {
// Every descendant of `root` (hierarchy order) but the root and the country "RedMap".
void CollectStates(Transform* root, std::vector<Ref<Transform>>& out);
// The first state named `name`, or null.
Transform* FindState(const std::vector<Ref<Transform>>& states, const std::string& name);
// Shows levels [0, capturedCount) captured and returns the image of level `current`,
// or null (with the log lines) when it is outside the level list or has no state.
Image* ColourMap(const std::vector<Ref<Transform>>& states, Color capturedColor, int capturedCount, int current,
                 Image* previous);
// Forever, every 0.5 s: white when the image shows the captured colour, else the captured colour.
Routine Blink(Ref<Image> image, Color capturedColor);
inline constexpr const char* kCountryName = "RedMap";
inline constexpr float kBlinkSeconds = 0.5f;
}  // namespace campaign_map

class MapParent : public Behaviour {
 public:
  Color capturedColor = Color(0.23f, 0.49f, 1.0f, 1.0f);  // tint of captured states
  std::vector<Ref<Transform>> childrenState;              // the state objects, collected when created
  Ref<Image> currentLevelSpriteRenderer;                  // the blinking state; may be empty

  Routine SetCurrentLevel();
  Routine BlinkMap();

 protected:
  void Awake() override;
  void Start() override;
};

}  // namespace fl
