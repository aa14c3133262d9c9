#include "autopilot/AutoPilot.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Joystick.h"
#include "engine/sdk/AdOverlay.h"
#include "game/core/GameManager.h"
#include "game/core/LevelLoadManager.h"
#include "game/core/LevelManager.h"
#include "game/core/MyGameEventsManager.h"
#include "game/economy/GameCurrencyManager.h"
#include "game/economy/coincolid.h"
#include "game/level/EnemySpawnManager.h"
#include "game/level/SO_Level.h"
#include "game/player/healthctr.h"
#include "game/units/ArmySpawnManager.h"
#include "game/units/armycontroller.h"
#include "game/units/enemyarmy.h"
#include "game/units/tankctr.h"
#include "game/units/tankenem.h"

namespace fl {

namespace {

// Screens are worked in unscaled time, so a paused game does not stop the bot reading them.
constexpr double kScreenPause = 0.8;     // a new screen is looked at this long before a tap
constexpr double kTapInterval = 1.0;     // between two taps on the same screen
constexpr double kScreenTimeout = 60.0;  // a screen that will not go away
constexpr double kPauseTimeout = 120.0;  // a game that stays paused

// Pay spots: a transfer starts 1 s after the figure steps on and moves a coin every 0.15 s.
constexpr double kNoPaymentSeconds = 2.5;  // standing this long without a coin going in ends the visit
constexpr float kRevisitDelay = 6.0f;      // a spot just left is not walked back to sooner
constexpr float kStuckBlock = 30.0f;       // a target that could not be reached is left alone this long
constexpr double kFightButtonWait = 1.5;   // on the pad without the button: step off and on again

// The figure holds back beside the fight pad, on the side away from the march line.
const Vector3 kHoldOffset{-3.5f, 0, 0};
constexpr float kWatchDistance = 2.0f;  // a fight is watched from this far outside a zone's fire


bool SilverSpot(SpotKind kind) { return kind != SpotKind::LevelUp; }

}  // namespace

const char* OutcomeWord(AutoPilotResult::Outcome o) {
  switch (o) {
    case AutoPilotResult::Outcome::Won:
      return "won";
    case AutoPilotResult::Outcome::Lost:
      return "lost";
    case AutoPilotResult::Outcome::GaveUp:
      return "gave up";
  }
  return "?";
}

const char* PhaseName(AutoPilotPhase phase) {
  switch (phase) {
    case AutoPilotPhase::Menu:
      return "menu";
    case AutoPilotPhase::WaitForControl:
      return "waiting for control";
    case AutoPilotPhase::Gather:
      return "gathering coins";
    case AutoPilotPhase::Pay:
      return "paying";
    case AutoPilotPhase::Wait:
      return "waiting for soldiers";
    case AutoPilotPhase::GoToFight:
      return "starting the fight";
    case AutoPilotPhase::Fight:
      return "fighting";
    case AutoPilotPhase::Retreat:
      return "retreating";
    case AutoPilotPhase::StandInFire:
      return "standing in enemy fire";
    case AutoPilotPhase::Nuke:
      return "launching the nuke";
    case AutoPilotPhase::Drone:
      return "launching the drone";
    case AutoPilotPhase::FlyDrone:
      return "flying the drone";
    case AutoPilotPhase::OpenBox:
      return "opening a supply box";
    case AutoPilotPhase::Storage:
      return "taking stored gold";
    case AutoPilotPhase::Flag:
      return "taking the flag";
    case AutoPilotPhase::NextTile:
      return "moving to the next tile";
    case AutoPilotPhase::Screens:
      return "result screens";
    case AutoPilotPhase::Done:
      return "done";
  }
  return "?";
}

std::string AutoPilotResult::Line() const {
  char line[400];
  std::snprintf(line, sizeof line,
                "level %d \"%s\" %s: game seconds %.1f, silver %d, gold %d, banked %d, kills %d, allies lost %d, "
                "nukes %d, drones %d, boxes %d, storage coins %d, truck trips %d",
                levelNumber, levelName.c_str(), OutcomeWord(outcome), gameSeconds, silverPicked, goldPicked, goldBanked,
                kills, alliesLost, nukes, drones, boxes, storageCoins, truckTrips);
  std::string text = line;
  if (directSteeringMet > 0)
    text += ", direct-steering units met " + std::to_string(directSteeringMet) + " (factory tanks " +
            std::to_string(factoryTanksMet) + ")";
  return text;
}

AutoPilot* AutoPilot::Create(int levels) {
  if (AutoPilot* existing = instance.get()) return existing;
  auto* bot = GameObject::Create("AutoPilot")->AddComponent<AutoPilot>();
  bot->levelsToPlay = std::max(1, levels);
  return bot;
}

void AutoPilot::Awake() {
  if (AutoPilot* other = instance.get(); other && other != this) {
    Destroy(gameObject());
    return;
  }
  instance = this;
  DontDestroyOnLoad(gameObject());
}

void AutoPilot::OnDisable() {
  if (MyGameEventsManager* hub = hub_.get()) {
    hub->onSilverCoinChange.Remove(this, &AutoPilot::OnSilverChange);
    hub->onGoldCoinChange.Remove(this, &AutoPilot::OnGoldChange);
    hub->onObjectiveChanged.Remove(this, &AutoPilot::OnObjective);
  }
  hub_ = nullptr;
  hands_.ReleaseStick();
}

// The hub lives on the persistent system object, which the main menu creates
// after this object may already exist.
void AutoPilot::Subscribe() {
  MyGameEventsManager* hub = MyGameEventsManager::instance.get();
  if (hub == hub_.get()) return;
  if (MyGameEventsManager* old = hub_.get()) {
    old->onSilverCoinChange.Remove(this, &AutoPilot::OnSilverChange);
    old->onGoldCoinChange.Remove(this, &AutoPilot::OnGoldChange);
    old->onObjectiveChanged.Remove(this, &AutoPilot::OnObjective);
  }
  hub_ = hub;
  if (hub) {
    hub->onSilverCoinChange.Add(this, &AutoPilot::OnSilverChange);
    hub->onGoldCoinChange.Add(this, &AutoPilot::OnGoldChange);
    hub->onObjectiveChanged.Add(this, &AutoPilot::OnObjective);
  }
}

// The hub reports a stack's new count; a rise is a pick-up. Counts fall when
// coins are paid (one collector pays without a report), so the count of the
// end of last frame is the base for the next rise.
void AutoPilot::OnSilverChange(int coins) {
  if (!attemptOpen_) return;
  if (coins > silverSeen_) current_.silverPicked += coins - silverSeen_;
  silverSeen_ = coins;
}

void AutoPilot::OnGoldChange(int coins) {
  if (!attemptOpen_) return;
  if (coins > goldSeen_) current_.goldPicked += coins - goldSeen_;
  goldSeen_ = coins;
}

// Twice a second, notes every direct-steering unit on the field for the summary.
void AutoPilot::CountSteeringUnits() {
  if (Time::time < nextUnitCount_) return;
  nextUnitCount_ = Time::time + 0.5;
  auto key = [](Behaviour* u) {
    const GameObject* go = u->gameObject();
    return static_cast<uint64_t>(go->id()) << 32 | go->generation();
  };
  auto note = [this, &key](Behaviour* u) { steeringSeen_.insert(key(u)); };
  for (auto* u : FindObjectsOfType<enemyarmy>()) note(u);
  for (auto* u : FindObjectsOfType<tankenem>()) note(u);
  for (auto* u : FindObjectsOfType<tankctr>()) {
    note(u);
    tanksSeen_.insert(key(u));
  }
  for (auto* u : FindObjectsOfType<armycontroller>()) note(u);
  current_.directSteeringMet = static_cast<int>(steeringSeen_.size());
  current_.factoryTanksMet = static_cast<int>(tanksSeen_.size());
}

void AutoPilot::LateUpdate() {
  if (!attemptOpen_) return;
  CountSteeringUnits();
  if (Transform* body = view_.figure.get())
    if (auto* stacks = body->GetComponent<coincolid>()) {
      NoteSpending(stacks->SilverCount(), stacks->GoldCount());
      silverSeen_ = stacks->SilverCount();
      goldSeen_ = stacks->GoldCount();
    }
}

void AutoPilot::Update() {
  hands_.Tick();
  if (finished()) return;
  Subscribe();
  GameManager* game = GameManager::instance.get();
  if (!game) return;  // still booting
  switch (game->currentGameState) {
    case GameStates::MainMenu:
      PlayMenu();
      break;
    case GameStates::Gameplay:
      if (nextLevelPressed_) {
        nextLevelPressed_ = false;
        if (levelsWon >= levelsToPlay) {
          Stop(0);
          return;
        }
      }
      PlayLevel();
      break;
    case GameStates::GameOver:
    case GameStates::GameSuccess:
      PlayScreens();
      break;
  }
}

void AutoPilot::EnterPhase(AutoPilotPhase phase) {
  if (phase != phase_) {
    LogInfo(std::string("autopilot: ") + PhaseName(phase));
    if (phase == AutoPilotPhase::Menu || phase == AutoPilotPhase::Screens) {
      screensSince_ = Time::unscaledTime;
      nextTap_ = Time::unscaledTime + kScreenPause;
    }
  }
  phase_ = phase;
  phaseStart_ = Time::time;
  onSpotSince_ = -1;
  stepOff_ = false;
}

bool AutoPilot::TapFirstShowing(std::initializer_list<const char*> names) {
  for (const char* name : names) {
    GameObject* button = GameObject::Find(name);
    if (button && hands_.Tap(button)) {
      LogInfo(std::string("autopilot: tap ") + name);
      return true;
    }
  }
  return false;
}

void AutoPilot::PlayMenu() {
  hands_.ReleaseStick();
  steering_.Clear();
  if (phase_ != AutoPilotPhase::Menu) EnterPhase(AutoPilotPhase::Menu);
  const double now = Time::unscaledTime;
  if (now - screensSince_ > kScreenTimeout) {
    GiveUp("the main menu's Play Button did not start a level");
    return;
  }
  if (now >= nextTap_ && TapFirstShowing({"Play Button"})) nextTap_ = now + kTapInterval;
}

void AutoPilot::PlayScreens() {
  hands_.ReleaseStick();
  steering_.Clear();
  const bool won = GameManager::instance->currentGameState == GameStates::GameSuccess;
  if (attemptOpen_) FinishAttempt(won ? AutoPilotResult::Outcome::Won : AutoPilotResult::Outcome::Lost);
  if (finished()) return;
  if (phase_ != AutoPilotPhase::Screens) EnterPhase(AutoPilotPhase::Screens);
  const double now = Time::unscaledTime;
  if (now - screensSince_ > kScreenTimeout) {
    GiveUp(won ? "the win screens did not lead to the next level" : "the lose screen's Retry Button did not restart");
    return;
  }
  if (now < nextTap_) return;
  if (AdOverlay::busy()) return;  // an ad covers the screen until it closes
  // Popups over the result screens are closed first.
  if (TapFirstShowing({"Later Button", "Close Popup Button"})) {
    nextTap_ = now + kTapInterval;
    return;
  }
  if (won && takeAdOffers && !adOfferTapped_ && TapFirstShowing({"Coin Double Button"})) {
    adOfferTapped_ = true;
    nextTap_ = now + kTapInterval;
    return;
  }
  if (won) {
    // The game-complete panel lies over the win screen: its OK comes first.
    if (TapFirstShowing({"OK Button", "Continue Button"})) {
      nextTap_ = now + kTapInterval;
    } else if (TapFirstShowing({"Next Level Button"})) {
      nextTap_ = now + kTapInterval;
      nextLevelPressed_ = true;
    }
  } else if (TapFirstShowing({"Retry Button"})) {
    nextTap_ = now + kTapInterval;
  }
}

bool AutoPilot::AttemptReady() const {
  LevelManager* level = LevelManager::instance.get();
  return level && level != attemptLevel_.get() && LevelLoadManager::instance;
}

void AutoPilot::StartAttempt() {
  LevelLoadManager* levels = LevelLoadManager::instance.get();
  attemptOpen_ = true;
  adOfferTapped_ = false;
  attemptLevel_ = LevelManager::instance;
  const bool retry = !results.empty() && results.back().outcome != AutoPilotResult::Outcome::Won &&
                     results.back().levelNumber == levels->currentLevelIndex + 1;
  attemptsAtLevel_ = retry ? attemptsAtLevel_ + 1 : 1;
  current_ = AutoPilotResult{};
  current_.attempt = attemptsAtLevel_;
  steeringSeen_.clear();
  tanksSeen_.clear();
  nextUnitCount_ = 0;
  spendSilverBase_ = spendGoldBase_ = silverPickedBase_ = goldPickedBase_ = 0;
  current_.levelNumber = levels->currentLevelIndex + 1;
  if (const SO_Level* level = levels->ShareCurrentLevel()) current_.levelName = level->levelName;
  attemptStart_ = Time::time;
  savedGoldBefore_ = GameCurrencyManager::instance ? GameCurrencyManager::instance->LoadCurrencyAmount(0) : 0;
  silverSeen_ = goldSeen_ = 0;
  blocked_.clear();
  steering_.Clear();
  target_ = nullptr;
  lastAllies_ = 0;
  lastAllyChange_ = lastBusy_ = Time::time;
  LogInfo("autopilot: playing level " + std::to_string(current_.levelNumber) + " \"" + current_.levelName + "\"");
  EnterPhase(AutoPilotPhase::WaitForControl);
}

void AutoPilot::FinishAttempt(AutoPilotResult::Outcome outcome) {
  attemptOpen_ = false;
  current_.outcome = outcome;
  current_.gameSeconds = Time::time - attemptStart_;
  current_.goldCarried = view_.Look() ? view_.gold : goldSeen_;
  if (GameCurrencyManager* bank = GameCurrencyManager::instance.get())
    current_.goldBanked = bank->LoadCurrencyAmount(0) - savedGoldBefore_;
  if (EnemySpawnManager* foes = EnemySpawnManager::instance.get()) current_.kills = foes->ShareNumberOfEnemiesKilled();
  if (ArmySpawnManager* army = ArmySpawnManager::instance.get()) current_.alliesLost = army->ShareNumberOfAlliesDied();
  sites_.Look();
  current_.nukes = sites_.nukes;
  current_.drones = sites_.drones;
  current_.boxes = sites_.boxesOpened;
  current_.storageCoins = sites_.storageCoins;
  current_.truckTrips = sites_.truckTrips;
  if (Transform* body = view_.figure.get())
    if (auto* hp = body->GetComponent<healthctr>()) {
      current_.healthLeft = std::max(0, hp->health);
      current_.healthMax = hp->maxHealth;
    }
  results.push_back(current_);
  std::printf("%s\n", current_.Line().c_str());
  std::fflush(stdout);
  WriteRecord(current_);
  if (outcome == AutoPilotResult::Outcome::Won) {
    ++levelsWon;
    lossesInARow = 0;
  } else if (outcome == AutoPilotResult::Outcome::Lost) {
    ++lossesInARow;
    if (lossesInARow >= lossesBeforeGivingUp) {
      LogError("autopilot: lost " + std::to_string(lossesInARow) + " attempts in a row; giving up");
      Stop(1);
    }
  }
}

void AutoPilot::GiveUp(const std::string& reason) {
  if (attemptOpen_) FinishAttempt(AutoPilotResult::Outcome::GaveUp);
  LogError("autopilot: " + reason + "; giving up");
  Stop(1);
}

void AutoPilot::Stop(int code) {
  exitCode = code;
  EnterPhase(AutoPilotPhase::Done);
  hands_.ReleaseStick();
  steering_.Clear();
  LogInfo("autopilot: stopped after " + std::to_string(levelsWon) + " won level(s), exit code " + std::to_string(code));
  if (quitWhenDone)
    if (Engine* engine = Engine::TryGet()) engine->Quit();
}

void AutoPilot::PlayLevel() {
  if (!attemptOpen_) {
    hands_.ReleaseStick();
    if (!AttemptReady()) return;  // the gameplay scene is still loading
    StartAttempt();
  }
  if (Time::time - attemptStart_ > levelTimeout) {
    GiveUp("level " + std::to_string(current_.levelNumber) + " took longer than " +
           std::to_string(static_cast<int>(levelTimeout)) + " game seconds (last " + PhaseName(phase_) + ", allies " +
           std::to_string(view_.allies) + ", silver " + std::to_string(view_.silver) + ")");
    return;
  }
  if (Time::timeScale == 0) {
    // Paused: a pause menu is closed the way it was opened, anything else is waited out.
    hands_.ReleaseStick();
    if (phase_ != AutoPilotPhase::WaitForControl) EnterPhase(AutoPilotPhase::WaitForControl);
    const double now = Time::unscaledTime;
    if (screensSince_ < 0) screensSince_ = now;
    if (now >= nextTap_ && !AdOverlay::busy() &&
        TapFirstShowing({"Watch Ad Button", "Resume Button", "No Thanks Button"}))
      nextTap_ = now + kTapInterval;
    if (now - screensSince_ > kPauseTimeout) GiveUp("the game stayed paused");
    return;
  }
  screensSince_ = -1;
  // A popup over the level would swallow the stick: close it first.
  if (Time::unscaledTime >= nextTap_ && TapFirstShowing({"Close Popup Button"})) {
    nextTap_ = Time::unscaledTime + kTapInterval;
    hands_.ReleaseStick();
    return;
  }
  StepGuidance();
  if (DragLookCamera()) {
    hands_.ReleaseStick();
    return;
  }
  sites_.Look();
  if (FlyDrone()) return;
  if (!view_.Look() || !view_.figureCanMove) {
    hands_.ReleaseStick();
    steering_.Clear();
    if (phase_ != AutoPilotPhase::WaitForControl) EnterPhase(AutoPilotPhase::WaitForControl);
    if (Time::time - phaseStart_ > PhaseBudget()) GiveUp("the figure stayed out of control");
    return;
  }
  if (view_.allies != lastAllies_) {
    lastAllies_ = view_.allies;
    lastAllyChange_ = Time::time;
  }
  Plan();
  if (!finished()) Act();
}

float AutoPilot::PhaseBudget() const {
  switch (phase_) {
    case AutoPilotPhase::Gather:
      return 25;
    case AutoPilotPhase::Pay:
    case AutoPilotPhase::GoToFight:
    case AutoPilotPhase::Retreat:
    case AutoPilotPhase::Nuke:
    case AutoPilotPhase::Drone:
    case AutoPilotPhase::OpenBox:
    case AutoPilotPhase::Storage:
    case AutoPilotPhase::Flag:
    case AutoPilotPhase::NextTile:
      return 40;
    case AutoPilotPhase::WaitForControl:
      return 120;
    case AutoPilotPhase::Wait:
      return 180;
    case AutoPilotPhase::FlyDrone:
      return 60;
    case AutoPilotPhase::Fight:
      return 400;
    case AutoPilotPhase::StandInFire:
      return 600;
    case AutoPilotPhase::Menu:
    case AutoPilotPhase::Screens:
    case AutoPilotPhase::Done:
      break;
  }
  return Mathf::Infinity;
}

void AutoPilot::Block(const GameObject* target, float seconds) {
  if (!target) return;
  for (BlockedTarget& b : blocked_)
    if (b.target.get() == target) {
      b.until = Time::time + seconds;
      return;
    }
  blocked_.push_back({const_cast<GameObject*>(target), Time::time + seconds});
  avoided_.push_back(const_cast<GameObject*>(target));
}

const SeenCoin* AutoPilot::ChooseCoin(float within) const {
  return view_.NearestSafeCoin(within, zoneMargin, enemyDistance, avoided_);
}

const SeenSpot* AutoPilot::ChooseSpot() const {
  return view_.BestSpot(!standInEnemyFire && view_.gold > goldReserve, zoneMargin, enemyDistance, avoided_);
}

Vector3 AutoPilot::HoldPoint() const {
  return view_.fightPad ? view_.fightPadPosition + kHoldOffset : view_.basePosition;
}

// During a fight a player walks up behind the troops to watch, staying a few
// steps outside the nearest zone's fire; the follow camera then shows the fight.
Vector3 AutoPilot::WatchPoint() const {
  const Vector3 hold = HoldPoint();
  const SeenZone* zone = view_.NearestZone(hold);
  if (!zone) return hold;
  Vector3 back = hold - zone->centre;
  back.y = 0;
  const float standOff = zone->radius + zoneMargin + kWatchDistance;
  const float distance = back.magnitude();
  if (distance <= standOff) return hold;
  const Vector3 watch = zone->centre + back * (standOff / distance);
  const float margin = zoneMargin + 1.0f;
  if (!view_.IsSafe(watch, margin, enemyDistance + 4.0f)) return hold;
  if (!view_.IsSafeWalk(view_.figurePosition, watch, margin)) return hold;
  return watch;
}

Vector3 AutoPilot::SafeRetreatPoint() const {
  const Vector3 candidates[] = {HoldPoint(), view_.basePosition, view_.basePosition + Vector3(0, 0, -12)};
  for (const Vector3& c : candidates)
    if (view_.IsSafe(c, zoneMargin, enemyDistance)) return c;
  // Everywhere near the base is under fire: straight away from the nearest threat.
  Vector3 threat;
  if (!view_.NearestEnemy(view_.figurePosition, Mathf::Infinity, threat)) {
    const SeenZone* zone = view_.NearestZone(view_.figurePosition);
    threat = zone ? zone->centre : view_.figurePosition + Vector3(0, 0, 1);
  }
  Vector3 away = view_.figurePosition - threat;
  away.y = 0;
  if (away.sqrMagnitude() < 1e-4f) away = {0, 0, -1};
  return view_.figurePosition + away.normalized() * 10.0f;
}

void AutoPilot::Plan() {
  const double now = Time::time;
  std::erase_if(blocked_, [now](const BlockedTarget& b) { return !b.target || now >= b.until; });
  avoided_.clear();
  for (const BlockedTarget& b : blocked_) avoided_.push_back(b.target);

  if (now - phaseStart_ > PhaseBudget()) {
    LogInfo(std::string("autopilot: ") + PhaseName(phase_) + " went on for " +
            std::to_string(static_cast<int>(now - phaseStart_)) + " s without finishing; trying something else");
    Block(target_.get(), kStuckBlock);
    target_ = nullptr;
    steering_.Clear();
    EnterPhase(AutoPilotPhase::Wait);
  }

  auto go = [&](AutoPilotPhase phase, GameObject* target, Vector3 position) { Go(phase, target, position); };
  auto findCoin = [&](const GameObject* coin) -> const SeenCoin* {
    for (const SeenCoin& c : view_.coins)
      if (c.coin.get() == coin) return &c;
    return nullptr;
  };
  auto findSpot = [&](const GameObject* spot) -> const SeenSpot* {
    for (const SeenSpot& s : view_.spots)
      if (s.spot.get() == spot) return &s;
    return nullptr;
  };
  // Keeps walking to the coin chosen before while it is still loose and safe.
  auto keepGathering = [&]() {
    if (phase_ != AutoPilotPhase::Gather) return false;
    const SeenCoin* c = findCoin(target_.get());
    if (!c || !view_.IsSafe(c->position, zoneMargin, enemyDistance)) return false;
    targetPosition_ = c->position;
    lastBusy_ = now;
    return true;
  };
  // Keeps paying into the spot chosen before while it wants coins, there are
  // coins to give, and coins keep going in.
  auto keepPaying = [&]() {
    if (phase_ != AutoPilotPhase::Pay) return false;
    const SeenSpot* s = findSpot(target_.get());
    if (!s) return false;
    const bool haveCoins = SilverSpot(s->kind) ? view_.silver > 0 || s->free : view_.gold > goldReserve;
    const bool stalled = onSpotSince_ >= 0 && now - lastProgress_ > kNoPaymentSeconds;
    if (!haveCoins || stalled) {
      // Leave it be for a moment: coins picked up meanwhile go in on the next visit.
      Block(s->spot.get(), kRevisitDelay);
      return false;
    }
    targetPosition_ = s->position;
    lastBusy_ = now;
    return true;
  };
  auto gatherOrPay = [&](float coinRadius) {
    if (const SeenCoin* c = ChooseCoin(coinRadius)) {
      go(AutoPilotPhase::Gather, c->coin.get(), c->position);
      lastBusy_ = now;
      return true;
    }
    if (const SeenSpot* s = ChooseSpot()) {
      go(AutoPilotPhase::Pay, s->spot.get(), s->position);
      lastSpotPrice_ = s->price;
      payKind_ = s->kind;
      lastBusy_ = now;
      return true;
    }
    return false;
  };

  // A won tile's walk-in trigger leads on.
  if (Transform* trigger = view_.nextTrigger.get()) {
    go(AutoPilotPhase::NextTile, trigger->gameObject(), trigger->position());
    return;
  }
  // Test mode: straight into the nearest zone's fire.
  if (standInEnemyFire && !view_.zones.empty()) {
    const SeenZone* zone = view_.NearestZone(view_.figurePosition);
    go(AutoPilotPhase::StandInFire, nullptr, zone->centre);
    return;
  }
  // A cleared tile: the coins the enemies left, what they pay for, then the flag.
  if (view_.tileClear && view_.flag) {
    if (keepGathering() || keepPaying()) return;
    if (gatherOrPay(Mathf::Infinity)) return;
    go(AutoPilotPhase::Flag, view_.flag->gameObject(), view_.flag->position());
    return;
  }
  // Enemies within reach (a zone's fire, or one that came out of it): back off first.
  if (!view_.IsSafe(view_.figurePosition, zoneMargin, enemyDistance)) {
    go(AutoPilotPhase::Retreat, nullptr, SafeRetreatPoint());
    return;
  }
  // The allies are fighting: the figure holds back at the base and picks up what is out of the fire.
  if (view_.inFight) {
    if (PlanDrone() || PlanNuke()) return;
    if (keepGathering()) return;
    if (const SeenCoin* c = ChooseCoin(Mathf::Infinity)) {
      go(AutoPilotPhase::Gather, c->coin.get(), c->position);
      return;
    }
    go(AutoPilotPhase::Fight, nullptr, WatchPoint());
    return;
  }
  // Peace: build up the base, then fight.
  if (keepPaying() || keepGathering()) return;
  const bool canFight = view_.allies > 0 && view_.enemiesPlaced && !view_.zones.empty() && view_.fightPad;
  if (phase_ == AutoPilotPhase::GoToFight && canFight) return;
  if (PlanStorage() || PlanBox()) return;
  if (gatherOrPay(gatherRadius)) return;
  if (const SeenCoin* c = ChooseCoin(Mathf::Infinity)) {
    go(AutoPilotPhase::Gather, c->coin.get(), c->position);
    lastBusy_ = now;
    return;
  }
  const bool armyReady =
      view_.marchLineFull || (now - lastAllyChange_ > idleBeforeFight && now - lastBusy_ > idleBeforeFight);
  if (canFight && armyReady) {
    go(AutoPilotPhase::GoToFight, view_.fightPad.get(), view_.fightPadPosition);
    return;
  }
  go(AutoPilotPhase::Wait, nullptr, HoldPoint());
}

void AutoPilot::Act() {
  const double now = Time::time;
  Vector3 goal = targetPosition_;
  if (phase_ == AutoPilotPhase::GoToFight) goal = stepOff_ ? HoldPoint() : view_.fightPadPosition;
  steering_.SetGoal(goal);
  const Vector2 axes = steering_.Update(view_.figurePosition, now);
  hands_.Steer(view_.joystick.get(), axes);
  const bool arrived = steering_.Arrived(view_.figurePosition);

  switch (phase_) {
    case AutoPilotPhase::Pay: {
      if (!arrived) break;
      int price = lastSpotPrice_;
      for (const SeenSpot& s : view_.spots)
        if (s.spot.get() == target_.get()) price = s.price;
      if (onSpotSince_ < 0 || price != lastSpotPrice_) lastProgress_ = now;
      if (onSpotSince_ < 0) onSpotSince_ = now;
      lastSpotPrice_ = price;
      break;
    }
    case AutoPilotPhase::GoToFight: {
      if (!arrived) break;
      if (stepOff_) {
        stepOff_ = false;
        onSpotSince_ = -1;
        break;
      }
      if (onSpotSince_ < 0) onSpotSince_ = now;
      if (GameObject* button = view_.fightButton.get()) {
        if (Time::unscaledTime >= nextTap_ && hands_.Tap(button)) {
          LogInfo("autopilot: tap Fight Button");
          nextTap_ = Time::unscaledTime + kTapInterval;
        }
      } else if (now - onSpotSince_ > kFightButtonWait) {
        // The button shows when the figure steps onto the pad with allies about.
        stepOff_ = true;
      }
      break;
    }
    case AutoPilotPhase::Nuke:
    case AutoPilotPhase::OpenBox:
    case AutoPilotPhase::Storage:
      if (arrived) ActOnSitePad();
      break;
    default:
      break;
  }
}

}  // namespace fl
