// The base's appearance: the first level's guided introduction (movement held for
// about five seconds of real time, the arrow to the battle tile), the plain spawn
// tween elsewhere, missing parts, and the base's scale tween.
#include <gtest/gtest.h>

#include "PlayerFixture.h"
#include "engine/core/Log.h"
#include "engine/tween/TweenPlayer.h"
#include "game/core/LevelLoadManager.h"
#include "game/core/LevelManager.h"
#include "game/core/MyGameEventsManager.h"
#include "game/meta/TutorialArrowManager.h"
#include "game/player/PlaySpawnAnimation.h"
#include "game/player/PlayerBaseAnimator.h"
#include "game/player/SpawnCelebrationParticles.h"
#include "game/presentation/firsttags.h"

namespace fl::test {
namespace {

// Drives the base's spawn in a small hand-built scene and checks what the player would notice:
// whether the figure may move, where it stands, which objective is announced and where the arrow
// points. SetUp builds the managers, the figure and the battle tile, and records every objective
// text; MakeBase then adds a base with or without its tween, confetti and first-level marker. The
// introduction tests set the level index before they build the base, then step through time and
// read the static PlayerController::canMove. The last test needs no such base and drives a
// PlayerBaseAnimator directly.
class SpawnTest : public PlayerFixture {
 protected:
  void SetUp() override {
    PlayerFixture::SetUp();
    // SetUp can run more than once on the same fixture object, as in the first test, so earlier
    // recordings must be dropped by hand.
    objectives.clear();
    spawnTween = nullptr;
    GameObject* sys = GameObject::Create("System");
    hub = sys->AddComponent<MyGameEventsManager>();
    levels = sys->AddComponent<LevelLoadManager>();
    hub->onObjectiveChanged.Add(hub, [this](std::string s) { objectives.push_back(s); });
    level = GameObject::Create("LevelManager")->AddComponent<LevelManager>();
    figure = MakeFigure();
    figure->gameObject()->SetTag("Player");
    level->playerTransform = figure->transform();
    arrows = GameObject::Create("TutorialArrowManager")->AddComponent<TutorialArrowManager>();
    arrows->arrowTransform = GameObject::Create("Arrow")->transform();
    arrows->arrowTransform->gameObject()->SetActive(false);
    battle = GameObject::Create("Fight Zone")->transform();
    // Away from the origin, so the arrow cannot match it merely by never having been moved.
    battle->SetPosition({7, 0, -17});
    Step();
    // canMove is static: a false left behind by an earlier introduction would otherwise leak into
    // this run.
    PlayerController::canMove = true;
  }

  // A base with a spawn tween on a child, confetti positions and, when asked, the first-level marker.
  PlaySpawnAnimation* MakeBase(bool marker, bool tween, bool particles) {
    GameObject* base = GameObject::Create("PlayerBase");
    // The base stays inactive while it is put together, so its components wake with their siblings
    // and fields already in place.
    base->SetActive(false);
    if (tween) {
      auto* t = GameObject::Create("Buildings", base->transform())->AddComponent<TweenPlayer>();
      t->Add(TweenStep::ScaleTo(0.2f, 0)).Add(TweenStep::ScaleTo(1.0f, 1.0f));
      // Unscaled time lets the tween advance in the pass that runs with timeScale 0.
      t->unscaledTime = true;
      spawnTween = t;
    }
    if (particles) base->AddComponent<SpawnCelebrationParticles>();
    if (marker) base->AddComponent<firsttags>();
    auto* spawn = base->AddComponent<PlaySpawnAnimation>();
    spawn->nextObjectiveTransform = battle;
    spawn->playerPlacePosition = {0, 0, -12};
    base->SetActive(true);
    return spawn;
  }

  MyGameEventsManager* hub = nullptr;
  LevelLoadManager* levels = nullptr;
  LevelManager* level = nullptr;
  PlayerController* figure = nullptr;
  TutorialArrowManager* arrows = nullptr;
  Transform* battle = nullptr;
  TweenPlayer* spawnTween = nullptr;
  std::vector<std::string> objectives;
};

TEST_F(SpawnTest, TheFirstLevelHoldsTheFigureAboutFiveSecondsOfRealTimeThenShowsTheWay) {
  // The second pass stops game time; a wait counted in scaled time would never end there.
  for (float timeScale : {1.0f, 0.0f}) {
    SCOPED_TRACE(timeScale);
    // The framework has already called SetUp once, so each pass closes that scene before building
    // its own.
    TearDown();
    SetUp();
    levels->currentLevelIndex = 0;
    Time::timeScale = timeScale;
    MakeBase(true, true, true);
    Step();
    EXPECT_FALSE(PlayerController::canMove);
    StepSeconds(1.6f);
    EXPECT_EQ(figure->transform()->position(), Vector3(0, 0, -12)) << "placed after 1.5 s";
    // Brings the total to 4.9 s, just short of the 5 s at which the figure is released.
    StepSeconds(4.9f - 1.6f);
    EXPECT_FALSE(PlayerController::canMove);
    EXPECT_TRUE(objectives.empty());
    StepSeconds(0.2f);  // 1.5 + 1.5 + 1 + 1 s and two frames
    EXPECT_TRUE(PlayerController::canMove);
    EXPECT_EQ(objectives, (std::vector<std::string>{"Go To War"}));
    EXPECT_EQ(arrows->arrowTransform->position(), battle->position());
    Time::timeScale = 1.0f;
  }
}

TEST_F(SpawnTest, OtherLevelsOnlyPlayTheBaseTween) {
  // The marker is still on the base, so the level index alone must keep the introduction from
  // running.
  levels->currentLevelIndex = 3;
  MakeBase(true, true, true);
  Step();
  EXPECT_TRUE(spawnTween->isPlaying());
  // Longer than the whole introduction, so a late hold or objective would show.
  StepSeconds(6.0f);
  EXPECT_TRUE(PlayerController::canMove);
  EXPECT_TRUE(objectives.empty());
  EXPECT_EQ(spawnTween->transform()->localScale(), Vector3::one());
}

TEST_F(SpawnTest, AMissingTweenOrParticleHandlerIsLoggedAndTheIntroductionGoesOn) {
  levels->currentLevelIndex = 0;
  // Capture starts before the base exists, so messages logged as it wakes are caught too.
  Log::BeginCapture();
  MakeBase(true, false, false);
  StepSeconds(3.0f);
  EXPECT_TRUE(Log::CapturedContains("No spawn animation loaded in player spawn animation for PlayerBase"));
  EXPECT_TRUE(Log::CapturedContains("No particle handler loaded in player spawn animation for PlayerBase"));
  Log::EndCapture();
  EXPECT_TRUE(PlayerController::canMove) << "1.5 + 1 s without the two steps";
  EXPECT_EQ(objectives, (std::vector<std::string>{"Go To War"}));
}

TEST_F(SpawnTest, TheBaseReversesTowardsNothingFromWhereverItIs) {
  auto* base = GameObject::Create("Base")->AddComponent<PlayerBaseAnimator>();
  base->animationSpeed = 2;
  base->ActivateBase();
  // The small starting size applies at once, before any frame has run.
  EXPECT_EQ(base->transform()->localScale(), Vector3::one() * 0.2f);
  StepSeconds(0.3f);
  const float mid = base->transform()->localScale().x;
  EXPECT_GT(mid, 0.2f);
  EXPECT_LT(mid, 1.0f);
  base->DeactivateBase();
  // One frame must already shrink it, which rules out a jump to full size before the reversal.
  Step();
  EXPECT_LT(base->transform()->localScale().x, mid);
  StepSeconds(5.0f);
  EXPECT_EQ(base->transform()->localScale(), Vector3::zero());
  EXPECT_FALSE(base->startAnimation);
}

}  // namespace
}  // namespace fl::test
