#pragma once
// The older flow's loading screen: loads the gameplay scene by content address
// while showing "Loading N%". Keeps its parent object alive across scene loads.
#include <memory>

#include "engine/core/GameObject.h"

namespace fl {

class AsyncOperation;
class Image;
class Text;

class LoadingScreen : public Behaviour {
 public:
  static inline Ref<LoadingScreen> Instance;

  Ref<Image> fillImage;  // never updated
  Ref<Text> Progress_Txt;
  Ref<GameObject> Loading_UI;
  std::shared_ptr<AsyncOperation> loadHandle;

  Routine Load_Scene();

 protected:
  void Awake() override;
};

}  // namespace fl
