#pragma once
// Scenes by build index and name, each with a builder function.
// LoadScene is single mode: at the end of the frame every object not kept alive
// (DontDestroyOnLoad) is destroyed, then the builder runs.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Routine.h"

namespace fl {

struct Scene {
  int buildIndex = -1;
  std::string name;
  bool IsValid() const { return buildIndex >= 0; }
};

// An asynchronous scene load. Progress goes to 0.9 while loading; a plain load
// with allowSceneActivation false waits there until activation is allowed. A load
// through the content-address table with activation off is done (Succeeded,
// progress 1) once loaded; ActivateAsync then gives the activation as a second
// operation, done when the scene is built.
class AsyncOperation {
 public:
  enum class Status { None, Succeeded, Failed };

  float progress() const { return progress_; }
  bool isDone() const { return isDone_; }
  Status status() const { return status_; }
  int priority = 0;
  bool allowSceneActivation = true;

  // Awaitable from a routine: continues once the load is done (succeeded or failed).
  bool await_ready() const { return isDone_; }
  void await_suspend(Routine::Handle h);
  void await_resume() const {}

 private:
  friend class SceneManager;
  float progress_ = 0;
  bool isDone_ = false;
  Status status_ = Status::None;
  int targetIndex_ = -1;
  int framesLeft_ = 0;
  bool activationRequested_ = false;
  bool addressed_ = false;  // content-address load: done once loaded
};

class SceneManager {
 public:
  using Builder = std::function<void()>;

  static void Register(int buildIndex, std::string name, Builder builder);
  static void ClearRegistry();
  // Maps a content address (for example "Assets/Scenes/game.unity") to a scene name.
  static void RegisterAddress(std::string address, std::string sceneName);

  static void LoadScene(int buildIndex);
  static void LoadScene(std::string_view name);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex, bool activateOnLoad = true);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name, bool activateOnLoad = true);
  // Through the content-address table: unknown addresses fail (status Failed).
  static std::shared_ptr<AsyncOperation> LoadSceneAsyncByAddress(std::string_view address, bool activateOnLoad,
                                                                 int priority);
  // For a load made with activateOnLoad false: allow activation; the returned
  // operation is done once the scene is built (for a plain load it is `op` itself).
  static std::shared_ptr<AsyncOperation> ActivateAsync(const std::shared_ptr<AsyncOperation>& op);

  static Scene GetActiveScene();
  static int sceneCountInBuildSettings();
  static Scene GetSceneByBuildIndex(int buildIndex);
  // Called by the engine at the end of each frame.
  static void ProcessPendingLoads();
  static void AdvanceAsyncLoads();
};

}  // namespace fl
