#pragma once
// The timed interstitial: once switched on (for good, through the "InterstitialActive"
// key), an interstitial every `timeBetweenAds` seconds of unpaused play, announced by a
// countdown ring in its last seconds; a watched one drops gold above the figure.
#include "engine/core/GameObject.h"

namespace fl {

struct Prefab;
class Image;
class MyGameEventsManager;
class Text;

class InterstetialAdTimer : public Behaviour {
 public:
  static constexpr const char* ADVERTISEMENTACTIVEVAR = "InterstitialActive";
  static constexpr const char* kPlacement = "1.5_minutes_interval";

  const Prefab* goldReward = nullptr;  // dropped after a watched interstitial; may be none
  Ref<Transform> rewardSpawnPoint;     // where the drop appears; moved before each show
  Ref<Transform> counterUI;            // the countdown widget, hidden while not counting
  Ref<Text> counterText;               // whole seconds left
  Ref<Image> indicatorTimer;           // the ring, filling from 0 to 1
  float timeBetweenAds = 90.0f;        // seconds of game time between shows
  float timerStart = 3.0f;             // the widget shows during these last seconds
  float tempCounter = 0.0f;            // seconds left until the next show
  bool showCounter = false;            // the widget is shown
  bool interstitialActive = false;     // the timer runs

  // Hub handler: switches the timer on, in this run and every later one.
  void ActivateAds();
  void ShowInterstatialAd();
  void OnInterDismissed(bool success);

 protected:
  void Start() override;
  void Update() override;
  void OnDisable() override;

 private:
  Ref<MyGameEventsManager> hub_;  // where ActivateAds is subscribed
};

}  // namespace fl
