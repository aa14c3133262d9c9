#pragma once
// The built-in player behind --autoplay: plays levels the way a person would,
// only through the touch screen. It presses Play, picks up coins, pays the base's
// boxes and pads, waits for the march line to fill, walks onto the fight pad and
// presses the fight button, keeps the figure out of enemy fire while the allies
// fight, touches the flag of a cleared tile, walks into the next-level trigger,
// and works the win and lose screens. It reads what is on the screen and steers
// the figure by dragging the on-screen stick; it never calls game operations.
//
// Per level attempt it prints one summary line on stdout. After `levelsToPlay`
// won levels, or after `lossesBeforeGivingUp` lost attempts in a row, or when a
// level takes too long, it stops with an exit code and asks the engine to quit.
#include <array>
#include <string>
#include <unordered_set>
#include <vector>

#include "autopilot/AutoPilotHands.h"
#include "autopilot/AutoPilotSites.h"
#include "autopilot/AutoPilotSteering.h"
#include "autopilot/AutoPilotView.h"
#include "engine/core/GameObject.h"

namespace fl {

class LevelManager;
class MyGameEventsManager;

// One level attempt as the summary line reports it.
struct AutoPilotResult {
  enum class Outcome { Won, Lost, GaveUp };

  int levelNumber = 0;  // from 1
  std::string levelName;
  Outcome outcome = Outcome::Lost;
  double gameSeconds = 0;  // game time from the level's start to its result
  int silverPicked = 0;    // coins picked up during the attempt
  int goldPicked = 0;
  int goldCarried = 0;  // gold on the figure's stack when the result came
  int goldBanked = 0;   // saved gold after the result minus before the level
  int kills = 0;        // enemies killed, as the result screen counts them
  int alliesLost = 0;
  int nukes = 0;         // missiles fired
  int drones = 0;        // drones flown
  int boxes = 0;         // supply boxes opened
  int storageCoins = 0;  // gold coins taken back from the storage chest
  int truckTrips = 0;    // tiles the truck carried the base on
  int directSteeringMet = 0;  // distinct direct-steering units (either side) seen on the field
  int factoryTanksMet = 0;    // of those, the allied direct-steering tanks
  // Coins that left the figure's stacks while it was paying into a spot of each
  // kind (indexed by SpotKind; the level-up spot takes gold, the others silver).
  std::array<int, kSpotKinds> spent{};
  int silverSpentElsewhere = 0;  // stack falls with no pay errand under way
  int goldSpentElsewhere = 0;
  int healthLeft = 0;  // the figure's hit points when the result came (0 when dead)
  int healthMax = 0;
  int attempt = 1;  // attempts at this level in this run so far, this one included

  // `level 1 "Green Valley" won: game seconds 212.4, silver 41, gold 6, banked 6, kills 24, allies lost 5,
  // nukes 1, drones 1, boxes 0, storage coins 3, truck trips 2`, followed by
  // `, direct-steering units met 12 (factory tanks 2)` on a level that has them.
  std::string Line() const;
  // Every field as one JSON object on one line, for --record files.
  std::string Record() const;
};

// "won", "lost" or "gave up", as the summary line and the record write it.
const char* OutcomeWord(AutoPilotResult::Outcome o);

enum class AutoPilotPhase {
  Menu,            // pressing Play
  WaitForControl,  // loading, frozen figure (capture, truck trip), paused game
  Gather,          // walking to a loose coin
  Pay,             // walking to a pay spot and standing on it while coins go in
  Wait,            // at the base, waiting for soldiers
  GoToFight,       // onto the fight pad, then the fight button
  Fight,           // allies fighting; the figure holds back at the base
  Retreat,         // enemies close: back to safety
  StandInFire,     // test mode: standing in an enemy zone
  Nuke,            // standing in the nuke site's launch trigger
  Drone,           // walking into the drone site's trigger
  FlyDrone,        // steering a drone over the enemies (the figure stands frozen)
  OpenBox,         // holding a landed supply box's trigger
  Storage,         // taking saved gold back at the storage chest
  Flag,            // to the cleared tile's flag
  NextTile,        // into the next-level trigger
  Screens,         // win and lose screens
  Done,
};
const char* PhaseName(AutoPilotPhase phase);

class AutoPilot : public Behaviour {
 public:
  static inline Ref<AutoPilot> instance;

  // Settings.
  int levelsToPlay = 1;           // levels to win before stopping, >= 1
  bool standInEnemyFire = false;  // test mode: walk into the nearest enemy zone and stay (and keep the gold)
  bool quitWhenDone = true;       // ask the engine to quit once stopped
  int lossesBeforeGivingUp = 3;   // lost attempts in a row that end the run
  float levelTimeout = 1800.0f;   // seconds of game time one attempt may take
  float zoneMargin = 3.0f;        // kept outside occupied enemy zones, world units
  float enemyDistance = 12.0f;    // kept from any enemy, world units
  float gatherRadius = 20.0f;     // coins this close are picked up before paying
  // Gold coins kept on the figure instead of going into the level-up spot, so a
  // share of each level's gold reaches the bank at its end, as a saving player's does; >= 0.
  int goldReserve = 4;
  float idleBeforeFight = 10.0f;  // seconds without a new ally and nothing to do before fighting anyway
  bool takeAdOffers = false;      // --autoplay-ads: watch the win screen's coin-doubling video
  std::string recordPath;         // --record: each attempt's Record() is appended here ("" = none)

  // Outcome.
  std::vector<AutoPilotResult> results;  // every attempt, in order
  int levelsWon = 0;
  int lossesInARow = 0;
  int exitCode = -1;  // -1 while playing, 0 when every level was won, 1 when it gave up
  bool finished() const { return exitCode >= 0; }
  AutoPilotPhase phase() const { return phase_; }

  // The persistent autopilot playing `levels` levels, unless one exists already.
  static AutoPilot* Create(int levels);

  void OnSilverChange(int coins);
  void OnGoldChange(int coins);
  // Writes each new objective line to the log, as a player would read it.
  void OnObjective(std::string objective);

 protected:
  void Awake() override;
  void OnDisable() override;
  void Update() override;
  void LateUpdate() override;

 private:
  void CountSteeringUnits();
  // Books the coins that left the stacks since last frame to the pay errand under way.
  void NoteSpending(int silverNow, int goldNow);
  void WriteRecord(const AutoPilotResult& result);
  // Menu and screens.
  void PlayMenu();
  void PlayScreens();
  bool TapFirstShowing(std::initializer_list<const char*> names);
  // One level.
  bool AttemptReady() const;
  void StartAttempt();
  void FinishAttempt(AutoPilotResult::Outcome outcome);
  void PlayLevel();
  void Plan();
  void Act();
  void EnterPhase(AutoPilotPhase phase);
  float PhaseBudget() const;
  // Targets.
  // The nearest loose coin closer than `within` that is out of the fire and reached without crossing it.
  const SeenCoin* ChooseCoin(float within) const;
  // The spot most worth paying into with the coins carried now.
  const SeenSpot* ChooseSpot() const;
  Vector3 HoldPoint() const;
  Vector3 WatchPoint() const;
  Vector3 SafeRetreatPoint() const;
  // Leaves `target` alone for `seconds` of game time.
  void Block(const GameObject* target, float seconds);
  // Sets a phase with a target to walk to; the phase clock restarts when either changes.
  void Go(AutoPilotPhase phase, GameObject* target, Vector3 position);
  bool Avoided(const GameObject* target) const;
  // The strike and supply sites, each a small errand of its own.
  bool PlanNuke();
  bool PlanDrone();
  bool PlanBox();
  bool PlanStorage();
  bool FlyDrone();
  void ActOnSitePad();
  // Guidance: steps story dialogues and closes tutorial windows (AutoPilotGuidance.cpp).
  void StepGuidance();
  // Drags the look camera once per fight with a third finger, the stick let go
  // meanwhile (AutoPilotLookDrag.cpp); true while the drag is under way.
  bool DragLookCamera();
  // Ending.
  void GiveUp(const std::string& reason);
  void Stop(int code);
  void Subscribe();

  AutoPilotHands hands_;
  AutoPilotSteering steering_;
  AutoPilotView view_;
  AutoPilotSites sites_;
  bool askedNukeVideo_ = false;  // once per run the bot asks for a reload video

  AutoPilotPhase phase_ = AutoPilotPhase::WaitForControl;  // booting
  double phaseStart_ = 0;                                  // game time the phase began
  double nextTap_ = 0;                                     // unscaled time of the next allowed screen tap
  double nextGuidanceTap_ = 0;                             // unscaled time of the next tap on a dialogue
  int lookDragFrame_ = 0;                                  // frame of this fight's look drag; past the end when done
  Vector2 lookDragAt_;                                     // where the look finger is, screen pixels
  double screensSince_ = -1;  // unscaled time the current result or menu screen was first seen
  Ref<GameObject> target_;    // the coin or spot of Gather / Pay
  Vector3 targetPosition_;
  bool stepOff_ = false;     // GoToFight: walking off the pad to enter it again
  double onSpotSince_ = -1;  // game time the figure stood still on the target spot
  double lastProgress_ = 0;  // game time a pay spot last took a coin
  int lastSpotPrice_ = 0;
  int lastAllies_ = 0;
  double lastAllyChange_ = 0;  // game time the ally count last changed
  double lastBusy_ = 0;        // game time of the last coin or payment errand

  struct BlockedTarget {
    Ref<GameObject> target;
    double until;  // game time
  };
  std::vector<BlockedTarget> blocked_;
  std::vector<Ref<GameObject>> avoided_;  // the targets of blocked_, as the choices take them

  // The attempt under way.
  bool attemptOpen_ = false;
  Ref<LevelManager> attemptLevel_;  // the gameplay scene's level manager of the last attempt
  AutoPilotResult current_;
  double attemptStart_ = 0;
  double nextUnitCount_ = 0;                   // game time of the next look for direct-steering units
  std::unordered_set<uint64_t> steeringSeen_;  // their object ids and generations this attempt
  std::unordered_set<uint64_t> tanksSeen_;     // the allied tanks among them
  int savedGoldBefore_ = 0;
  int spendSilverBase_ = 0;  // stack counts at the last NoteSpending
  int spendGoldBase_ = 0;
  int silverPickedBase_ = 0;  // current_.silverPicked / goldPicked at the last NoteSpending
  int goldPickedBase_ = 0;
  SpotKind payKind_ = SpotKind::UnlockBox;  // the kind of the Pay target
  int attemptsAtLevel_ = 0;                 // attempts at the level of current_ so far
  int silverSeen_ = 0;  // stack counts at the end of last frame
  int goldSeen_ = 0;
  bool nextLevelPressed_ = false;  // the won level's "Next Level Button" was pressed
  bool adOfferTapped_ = false;     // the coin-doubling offer of this result was taken
  Ref<MyGameEventsManager> hub_;   // where the coin handlers are subscribed
};

}  // namespace fl
