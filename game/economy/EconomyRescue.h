#pragma once
// Keeps a level from dead-ending: when the player has spent every silver coin
// elsewhere and has no way left to raise an army, the base lays a fresh arc of
// silver coins, as many as the cheapest box that trains allies still asks.
//
// The player counts as stuck while all of these hold: the level runs (no result
// yet) and no fight does; no ally is alive; no barracks or tank factory stands
// (every box that would reveal one is still unpaid and none opens for free on
// this level); and no silver coin is carried or lies anywhere in the level
// (coins already flying into a pay spot are spent). The figure's gun does not
// count as a way out: a lone figure wins no fight. After `stuckSeconds` of game
// time stuck, coins are laid once; the episode ends when the player is no longer
// stuck, and a later episode is served again.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"

namespace fl {

struct Prefab;
class instantbox;

class EconomyRescue : public Behaviour {
 public:
  float stuckSeconds = 6.0f;             // game seconds stuck before coins are laid, >= 0
  float checkInterval = 0.5f;            // game seconds between two looks at the level, > 0
  const Prefab* coinTemplate = nullptr;  // the loose silver coin; nothing is laid while null
  Ref<Transform> baseRoot;               // the base (it moves with the truck); empty: this object
  Vector3 arcCentre;                     // centre of the arc, offset from the base's position
  float arcSpacing = 0.9f;               // units between two coins along x, > 0
  float arcHeight = 0.4f;                // above the ground, >= 0
  float arcBend = 0.04f;                 // the arc's z falls by bend * x * x
  Ref<Transform> coinParent;             // where laid coins are put; empty: the scene root
  std::string sound;                     // effect played when coins are laid; empty: none
  std::string notice;                    // objective line shown when coins are laid (hidden again once
                                         // a barracks or tank factory stands); empty: none

  // The coins the player needs to raise an army again when stuck right now
  // (the cheapest army box's remaining price); 0 when not stuck.
  int CoinsNeeded();
  // Lays `count` silver coins in the arc by the base, with the log line, sound and notice.
  void LayCoins(int count);

  int rescues() const { return rescues_; }           // arcs laid in this level run
  int coinsLaid() const { return coinsLaid_; }       // coins laid in this level run
  double stuckSince() const { return stuckSince_; }  // game time the current episode began; < 0: not stuck

 protected:
  void Update() override;

 private:
  std::vector<instantbox*> boxes_;  // search buffer, kept between looks
  double nextLook_ = 0.0;           // game time of the next look
  double stuckSince_ = -1.0;
  bool served_ = false;       // this episode's coins are laid
  bool noticeShown_ = false;  // the notice is up and no army building stands yet
  int rescues_ = 0;
  int coinsLaid_ = 0;
};

}  // namespace fl
