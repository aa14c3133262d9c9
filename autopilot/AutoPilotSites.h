#pragma once
// What the bot reads of the base's strike and supply sites: the nuke and drone sites, a drone
// in flight, landed supply boxes and the storage chest, plus the counts the
// summary line reports.
#include <vector>

#include "engine/core/GameObject.h"

namespace fl {

struct AutoPilotSites {
  // Nuke site (only while it stands revealed).
  Ref<GameObject> nukePad;  // its launch trigger
  Vector3 nukePadPosition;
  bool nukeReady = false;
  // Drone site.
  Ref<GameObject> dronePad;  // its walk-in trigger
  Vector3 dronePadPosition;
  bool droneParked = false;
  // A drone in flight.
  bool droneFlying = false;
  Vector3 dronePosition;
  // Landed supply boxes with their trigger showing.
  std::vector<Ref<GameObject>> boxes;
  // Storage chest.
  Ref<GameObject> storagePad;
  Vector3 storagePadPosition;
  bool storageTransferring = false;
  int savedGold = 0;

  // Counts of the running level.
  int nukes = 0, drones = 0, boxesOpened = 0, storageCoins = 0, truckTrips = 0;

  void Look();
};

}  // namespace fl
