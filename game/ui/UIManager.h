#pragma once
// The full-screen panels of the gameplay scene: at most one screen shows at a time.
// Screen indices: 0 lose, 1 campaign map, 3 the panel after the map, 4 win,
// 5 skin unlock progress (2 is activated by no code).
#include <vector>

#include "engine/core/GameObject.h"

namespace fl {

class UIManager : public Behaviour {
 public:
  static inline Ref<UIManager> instance;

  std::vector<Ref<GameObject>> uiScreens;

  // Hides every screen, then shows the one at `index` (ignored when out of range).
  void ActivateScreen(int index);
  void DeactivateAllScreens();

 protected:
  void Awake() override;
};

}  // namespace fl
