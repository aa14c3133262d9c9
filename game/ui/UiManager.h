#pragma once
// The older HUD holder: carries the fight button and the fight flag, the base's
// building container and the older lose sequence.
#include "engine/core/GameObject.h"

namespace fl {

class materailctr;

class UiManager : public Behaviour {
 public:
  static inline Ref<UiManager> instance;

  // True while a fight runs; read by the older unit controllers and the music, cleared by the army spawner.
  bool fight = false;
  Ref<GameObject> buttonfight;  // the fight button; shown by the base's fight zone; may be empty
  bool flagdown = false;        // the tile's flag has been captured (older flow)
  int flagcount = 0;            // flags captured in this scene (older flow)
  // The base's building container; barracks and tank factory re-parent under its object.
  Ref<materailctr> allmaterial;
  Ref<GameObject> plr;                                 // the player object removed by the lose sequence
  Ref<GameObject> effectlose;                          // the lose effect; may be empty
  bool die = false;                                    // the lose sequence has started
  bool coing = false, tentg = false, chargeg = false;  // first-level flags; nothing reads them

  // Fight start: plays "charge" and "alarm" the first time, sets `fight` and
  // empties the march line's occupied count every time.
  void fightstart();
  void losegm();
  void btn_retry();

 protected:
  void Awake() override;
  void Update() override;

 private:
  Routine diereld();
};

}  // namespace fl
