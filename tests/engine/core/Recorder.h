/*
 * Lets order tests compare engine callbacks with a literal list, by having a behaviour append its
 * label and hook name to shared strings.
 */
#pragma once
// A behaviour that writes every lifecycle call into a shared journal, for order tests.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace fl::test {

// One list for all source files that include this header; entries stay until a test clears them.
inline std::vector<std::string>& Journal() {
  static std::vector<std::string> j;
  return j;
}

class Recorder : public Behaviour {
 public:
  std::string label = "r";
  bool logUpdates = false;
  float lastFixedDelta = -1;
  int startCount = 0;

 protected:
  void Awake() override { Journal().push_back(label + ".Awake"); }
  void OnEnable() override { Journal().push_back(label + ".OnEnable"); }
  void Start() override {
    ++startCount;
    Journal().push_back(label + ".Start");
  }
  void Update() override {
    if (logUpdates) Journal().push_back(label + ".Update");
  }
  void LateUpdate() override {
    if (logUpdates) Journal().push_back(label + ".LateUpdate");
  }
  void FixedUpdate() override {
    // Read inside the hook to capture the delta in force during a fixed step; -1 means none ran.
    lastFixedDelta = Time::deltaTime;
    if (logUpdates) Journal().push_back(label + ".FixedUpdate");
  }
  void OnDisable() override { Journal().push_back(label + ".OnDisable"); }
  void OnDestroy() override { Journal().push_back(label + ".OnDestroy"); }
};

}  // namespace fl::test
