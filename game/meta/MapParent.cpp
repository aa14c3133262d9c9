/*
 * Colours the campaign map and makes one state on it blink. Awake gathers the transforms below the
 * map, and Start launches SetCurrentLevel, which has ColourMap match them by name against the
 * loader's level list. The image that comes back is stored and handed to the endless Blink
 * routine.
 */
#include "game/meta/MapParent.h"

#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "game/core/LevelLoadManager.h"

namespace fl {

namespace campaign_map {

namespace {
void Walk(Transform* t, std::vector<Ref<Transform>>& out) {
  for (int i = 0; i < t->childCount(); ++i) {
    Transform* c = t->GetChild(i);
    // The country object is left out of the list but still descended into, so states nested under
    // it are collected. A parent is added before its children, which settles which of two equal
    // names FindState returns.
    if (c->name() != kCountryName) out.emplace_back(c);
    Walk(c, out);
  }
}
}  // namespace

void CollectStates(Transform* root, std::vector<Ref<Transform>>& out) {
  if (root) Walk(root, out);
}

Transform* FindState(const std::vector<Ref<Transform>>& states, const std::string& name) {
  for (const Ref<Transform>& s : states)
    if (Transform* t = s.get(); t && t->name() == name) return t;
  return nullptr;
}

Image* ColourMap(const std::vector<Ref<Transform>>& states, Color capturedColor, int capturedCount, int current,
                 Image* previous) {
  const LevelLoadManager* levels = LevelLoadManager::instance.get();
  const int count = levels ? static_cast<int>(levels->levels.size()) : 0;
  // The second bound protects the level lookup: with 10 levels and a capturedCount of 12, only
  // levels 0 to 9 are coloured.
  for (int i = 0; i < capturedCount && i < count; ++i)
    if (Transform* state = FindState(states, levels->ShareRequiredLevelName(i))) {
      state->gameObject()->SetActive(true);
      if (auto* img = state->gameObject()->GetComponent<Image>()) img->color = capturedColor;
    }
  Transform* state = nullptr;
  if (current >= 0 && current < count) {
    state = FindState(states, levels->ShareRequiredLevelName(current));
  } else if (current != count) {
    // Index == count is a finished campaign: every state is captured and none blinks.
    Log::Warning("Campaign map: level index " + std::to_string(current) + " is outside the level list");
  }
  // The caller's previous image is kept when no state is found; a state that is found but has no
  // Image replaces it with null.
  Image* image = previous;
  if (state) {
    state->gameObject()->SetActive(true);
    image = state->gameObject()->GetComponent<Image>();
  } else {
    Log::Info("Failed to get Current state map transform");
  }
  if (!image) Log::Info("Failed to get state map sprite renderer");
  return image;
}

Routine Blink(Ref<Image> image, Color capturedColor) {
  while (true) {
    co_await WaitForSeconds{kBlinkSeconds};
    Image* img = image.get();
    // The only way out of the loop: it ends once the image can no longer be reached.
    if (!img) co_return;
    img->color = img->color == capturedColor ? Color(1, 1, 1, 1) : capturedColor;
  }
}

}  // namespace campaign_map

void MapParent::Awake() { campaign_map::CollectStates(transform(), childrenState); }

void MapParent::Start() { StartCoroutine(SetCurrentLevel()); }

Routine MapParent::SetCurrentLevel() {
  co_await WaitForEndOfFrame{};
  const LevelLoadManager* levels = LevelLoadManager::instance.get();
  const int n = levels ? levels->currentLevelIndex : 0;
  // The index serves as both count and position: 3 colours levels 0, 1 and 2 and picks level 3 to
  // blink.
  Image* current = campaign_map::ColourMap(childrenState, capturedColor, n, n, currentLevelSpriteRenderer.get());
  currentLevelSpriteRenderer = current;
  if (current) StartCoroutine(BlinkMap());
}

Routine MapParent::BlinkMap() { return campaign_map::Blink(currentLevelSpriteRenderer, capturedColor); }

}  // namespace fl
