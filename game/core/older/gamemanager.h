#pragma once
// The older progress controller: the older level counter "level" and its family
// of keys, the first-run set-up, the full progress reset and the developer
// shortcuts. Its instance slot is simply overwritten by every new copy.
#include <vector>

#include "engine/core/GameObject.h"

namespace fl {

class gamemanager : public Behaviour {
 public:
  static inline Ref<gamemanager> instance;

  // One content object per older level; the length bounds the next-level button.
  std::vector<Ref<GameObject>> LevelsContenu;

  int getLevel() const;
  void setLevel(int v);
  int getsolidlvl() const;
  void setsolidlvl(int v);
  int getflaglvl() const;
  void setflaglvl(int v);
  int getcountActive() const;
  void setcountActive(int v);
  int getplayerCounter() const;
  void setplayerCounter(int v);
  int getcoin() const;
  void setcoin(int v);
  int getMenuActive() const;
  void setMenuActive(int v);
  int getpourcentage() const;
  void setpourcentage(int v);
  int getactivSkin() const;
  void setactivSkin(int v);
  int getskin(int number) const;
  void setskin(int number, int v);

  // Writes the first run's defaults unless they were written before (touches no instance).
  static void onstartfirsttime();
  void instantiateLevel();
  void resetall();
  void LevelToLoad();

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
};

}  // namespace fl
