#pragma once
// The older HUD holder: carries the fight button and the fight flag, the level
// and flag labels, the silver count the pay spots write, the references the older
// flag and unit controllers read, the base's building container and the older
// lose sequence.
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"

namespace fl {

class Text;
class materailctr;
struct Material;

class UiManager : public Behaviour {
 public:
  static inline Ref<UiManager> instance;

  Ref<Text> LevelText;      // "Level " + older level + 1, written when it first becomes active; may be empty
  Ref<Text> flaglvl;        // the older flag level; written here at start and by the flag controller
  Ref<Text> secondmessage;  // not used
  bool skinEnter = false;   // not used
  Ref<GameObject> ingamepanel, playerSelectionPanel, startpanel, gameplaypanel, losepanel, winpanel;  // not used
  // First-level hint arrows, removed once the older level is above 0; the flag controller shows sahm4.
  Ref<GameObject> sahm1, sahm2, sahm3, sahm4;
  // True while a fight runs; read by the older unit controllers and the music, cleared by the army spawner.
  bool fight = false;
  Ref<GameObject> buttonfight;               // the fight button; shown by the base's fight zone; may be empty
  Ref<Text> griscount;                       // the carried silver count; the same label as the HUD's silver text
  Ref<Text> goldcount;                       // not used
  int flagcount = 0;                         // flags captured in this scene (older flow)
  std::vector<Ref<GameObject>> flapenempos;  // one shown per captured flag (older flow)
  std::shared_ptr<Material> green;           // the captured flag's cloth; may be empty
  bool flagdown = false;      // the tile's flag has been captured (older flow); older units pause meanwhile
  Ref<GameObject> wineffect;  // may be empty
  // The base's building container; barracks and tank factory re-parent under its object.
  Ref<materailctr> allmaterial;
  Ref<GameObject> plr;                                 // the player object removed by the lose sequence
  Ref<GameObject> effectlose;                          // the lose effect; may be empty
  bool die = false;                                    // the lose sequence has started
  bool coing = false, tentg = false, chargeg = false;  // first-level flags; nothing reads them
  float adstim = 60;                                   // not used

  static constexpr float kRetryDelay = 4.0f;  // seconds of game time from the lose sequence to the retry click

  // Fight start: plays "charge" and "alarm" the first time, sets `fight` and
  // empties the march line's occupied count every time.
  void fightstart();
  void losegm();
  // Raises the older level and loads the gameplay scene behind the loading screen
  // while that level exists in the older level list.
  void nextlvl();
  void btn_retry();
  void MainMenu();

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  Routine diereld();
};

}  // namespace fl
