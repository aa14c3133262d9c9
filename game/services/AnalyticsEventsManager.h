#pragma once
// Starts the analytics SDK's analytics, messaging and crash reporting, and offers a
// few level events of its own to the scene's controls.
#include <string>

#include "engine/core/GameObject.h"

namespace fl {

struct AnalyticsApp;
struct MessageReceivedEventArgs;
struct TokenReceivedEventArgs;

class AnalyticsEventsManager : public Behaviour {
 public:
  // Taken by the first copy; later copies leave it alone and stay.
  static inline Ref<AnalyticsEventsManager> instance;
  AnalyticsApp* app = nullptr;  // the SDK's default application, once its dependencies are there

  void TestEvent1();
  void TestEvent2();
  // "L<level + 1>_<level name without spaces>_C<city + 1>".
  void NewCityEvent(int currentLevel, int currentCity);
  // "NewLevel_<level name without spaces>"; the number is not used.
  void NewLevelLoaded(int currentLevel);
  void GameSuccessEvent(int currentLevel);
  void GameFailedEvent(int currentLevel);

  void OnTokenReceived(const TokenReceivedEventArgs& token);
  void OnMessageReceived(const MessageReceivedEventArgs& message);

  // The current level's name with every space removed.
  static std::string LevelNameWithoutSpaces();

 protected:
  void Awake() override;
  void Start() override;
};

}  // namespace fl
