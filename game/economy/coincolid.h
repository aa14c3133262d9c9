#pragma once
// The player figure's contacts with coins, pay spots and zones: picks coins up
// onto the silver ("grisbug") and gold ("goldbug") stacks, pays silver into
// unlock boxes and gold into the soldier level-up spot one coin at a time, shows
// the fight button in the base's fight zone and heals in a heal zone.
#include "engine/core/GameObject.h"

namespace fl {

class healthctr;
class instantbox;
class solidlvlup;

class coincolid : public Behaviour {
 public:
  Ref<GameObject> grisbug;  // silver stack holder, a child of the figure named "grisbug"
  Ref<GameObject> goldbug;  // gold stack holder, named "goldbug"
  int a = 0;                // not used
  bool onetime = false;     // not used
  // Stop flag shared by both transfers: a running transfer ends at its next step
  // once it is set. Set while idle.
  bool myexit = true;
  bool startheal = false;                   // the figure stands in a heal zone
  float coinGivingSpeed = 0.15f;            // seconds of game time between two paid coins
  Ref<healthctr> healthScript;              // the figure's health; fetched on creation
  Ref<GameObject> currentSilverCoinTarget;  // the unlock box being fed; may be empty

  // Silver transfer into one unlock box (at most one runs).
  Routine coingo(Ref<GameObject> box);
  // Gold transfer into the level-up spot.
  Routine goldcoingo(Ref<GameObject> spot);

  int SilverCount() const;
  int GoldCount() const;

 protected:
  void Awake() override;
  void Update() override;
  void OnTriggerEnter(Collider* other) override;
  void OnTriggerExit(Collider* other) override;
  void OnCollisionEnter(const Collision& collision) override;

 private:
  void PickUp(GameObject* coin);
  void StopSilverTransfer();
  Coroutine silverTransfer_;  // the running coingo, if any
  Coroutine goldTransfer_;    // the running goldcoingo, if any
};

}  // namespace fl
