#pragma once
// Hold-to-activate trigger: once the player has stood inside for `waitTime`
// seconds it calls OnWaitDone on the ITriggerable among its parents, once per visit.
#include "engine/core/GameObject.h"

namespace fl {

class Image;

class NukeTrigger : public Behaviour {
 public:
  float waitTime = 1.0f;       // seconds of physics steps to stand inside
  Ref<Image> fillImage;        // progress ring, 0..1; may be empty
  bool triggeredOnce = false;  // fired during this visit
  float tempWaitTime = 0.0f;   // seconds inside so far in this visit

 protected:
  void Awake() override;
  void OnTriggerEnter(Collider* other) override;
  void OnTriggerStay(Collider* other) override;
  void OnTriggerExit(Collider* other) override;
  // After the exit reset; nothing here.
  virtual void AfterPlayerExit() {}

  static bool IsPlayer(const Collider* other);
  void ShowFill(bool shown, float amount);
};

// The storage box's hold trigger: tells the ITriggerExitable among its parents
// when the player steps out.
class StorageBoxTrigger : public NukeTrigger {
 protected:
  void AfterPlayerExit() override;
};

}  // namespace fl
