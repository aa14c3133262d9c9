#pragma once
// The objective banner of the HUD: the current tutorial objective line.
#include "engine/core/GameObject.h"

namespace fl {

class MyGameEventsManager;
class Text;

class ObjectiveUI : public Behaviour {
 public:
  Ref<Text> objectiveText;
  Ref<Transform> objectiveTitle;  // the banner object shown or hidden

  void ActivateObjectiveText(std::string text);
  // Hides the banner; the text stays for the next showing.
  void DeactivateObjectiveText();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  Routine ConnectEvents();
  Coroutine connecting_;
  Ref<MyGameEventsManager> hub_;
};

// The army-ready popup: shown when the march line is full; its own close control hides it.
class ArmyReadyPopup : public Behaviour {
 public:
  Ref<Transform> popupHolder;

  void ActivatePopup();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  Routine ConnectEvents();
  Coroutine connecting_;
  Ref<MyGameEventsManager> hub_;
};

// A blinking image: alternates two colours every blinkPeriod seconds of game time.
class CurrentStateIndicator : public Behaviour {
 public:
  Ref<class Image> stateImage;  // taken from its own object when it starts
  float blinkPeriod = 1.0f;     // seconds
  Color blickColor1 = Color(1, 0, 0, 1);
  Color blickColor2 = Color(0, 0, 1, 1);
  float nextBlinkTime = 0;  // game time of the next switch

 protected:
  void Start() override;
  void Update() override;
};

}  // namespace fl
