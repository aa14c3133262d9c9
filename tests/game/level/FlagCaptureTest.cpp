// Capturing a tile's flag: the cloths swap between their positions, the figure is
// held for a second of real time, then the next-level trigger shows or the level is won.
#include <algorithm>

#include "content/level/LevelContent.h"
#include "content/level/TileTemplates.h"
#include "content/player/PlayerFigure.h"
#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/core/LevelManager.h"
#include "game/core/Tags.h"
#include "game/level/FlagScript.h"
#include "game/level/LevelSpawnManager.h"
#include "game/level/SO_World.h"
#include "game/meta/TutorialArrowManager.h"
#include "game/player/PlayerController.h"
#include "tests/game/level/FlagsFixture.h"

namespace fl::test {
namespace {

class FlagCaptureTest : public FlagsFixture {
 protected:
  void SetUp() override {
    FlagsFixture::SetUp();
    spawner = MakeEnemySpawner({});
    levels = MakeLevelList(2);
    static const Prefab* plainTile = PrefabRegistry::Register(
        "flags_test_tile",
        Prefab{
            "Tile", [](GameObject* root) {
              content::BuildTile(root, content::TileStyle{Color::white(), Color::white(), Color::white(), ""}, true, 0);
            }});
    world.RightPathTemplate = {plainTile};
    world.LeftPathTemplate = {plainTile};
    rowManager = GameObject::Create("LevelSpawnManager")->AddComponent<LevelSpawnManager>();
    rowManager->worlds = {&world};
    rowManager->navigationBaker = [] { return true; };
    auto* lm = GameObject::Create("LevelManager")->AddComponent<LevelManager>();
    GameObject* fireworks = GameObject::Create("Fireworks");
    fireworks->SetActive(false);
    lm->celebrationParticlesHolder = fireworks->transform();
    GameObject* player = GameObject::Create("Player");
    player->SetActive(false);  // only its movement switch is used
    player->AddComponent<PlayerController>();
    lm->playerTransform = player->transform();
    arrows = GameObject::Create("Arrows")->AddComponent<TutorialArrowManager>();
    GameObject* arrow = GameObject::Create("Arrow");
    arrow->SetActive(false);
    arrows->arrowTransform = arrow->transform();
    Step();
    UseCurrentTile();
    toucher = GameObject::Create("Toucher")->AddComponent<SphereCollider>();
    PlayerController::canMove = true;
  }

  // Waits for the current tile's border to sink and its flag to show.
  void UseCurrentTile() {
    tile = rowManager->ShareCurrentTileScript();
    ASSERT_NE(tile, nullptr);
    ASSERT_GE(FramesUntil([&] { return tile->flag->gameObject()->activeInHierarchy(); }), 0);
    flag = tile->flag->GetComponent<FlagScript>();
    ASSERT_NE(flag, nullptr);
    Step();
  }

  void Touch() { flag->OnTriggerEnter(toucher); }
  bool AllyUp() const {
    return Vector3::Distance(flag->allyFlagCloth->position(), flag->topPosition->position()) <= 0.05f;
  }
  // Runs frames until `done` holds; the number of frames it took, or -1 past `limit`.
  template <class F>
  int FramesUntil(F done, int limit = 1000) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return i;
      Step();
    }
    return done() ? limit : -1;
  }
  static bool LogHas(const std::vector<LogLine>& lines, const std::string& text) {
    return std::any_of(lines.begin(), lines.end(), [&](const LogLine& l) { return l.text == text; });
  }

  SO_World world;
  EnemySpawnManager* spawner = nullptr;
  LevelLoadManager* levels = nullptr;
  LevelSpawnManager* rowManager = nullptr;
  TutorialArrowManager* arrows = nullptr;
  TilesScript* tile = nullptr;
  FlagScript* flag = nullptr;
  SphereCollider* toucher = nullptr;
};

TEST_F(FlagCaptureTest, TileTemplateFlagStartsAsTheEnemysFlag) {
  ASSERT_NE(flag, nullptr);
  EXPECT_EQ(flag->tilesScript.get(), tile);
  EXPECT_TRUE(flag->enemyFlagCloth->gameObject()->activeSelf());
  EXPECT_FALSE(flag->allyFlagCloth->gameObject()->activeSelf());
  EXPECT_GT(flag->topPosition->position().y, flag->bottomPosition->position().y + 1.0f);
  EXPECT_FALSE(flag->captured);
}

// Real contacts with the template's trigger: a body walking up to the pole touches it.
// Only the commander's flag sensor meets a flag: an ally (or anything else)
// walking through the pole leaves it standing.
TEST_F(FlagCaptureTest, OnlyTheFiguresFlagSensorTouchesTheFlag) {
  auto makeWalker = [](const char* name, int layer) {
    GameObject* walker = GameObject::Create(name);
    walker->SetTag(tags::kPlayer);
    walker->SetLayer(layer);
    walker->AddComponent<Rigidbody>()->SetIsKinematic(true);
    walker->AddComponent<SphereCollider>()->SetRadius(0.5f);
    return walker;
  };
  const Vector3 atPole = tile->flag->position() + Vector3(0, 0.5f, -1);
  for (int layer : {0, content::kArmyLayer}) {
    GameObject* ally = makeWalker("Ally", layer);
    ally->transform()->SetPosition(atPole);
    Step(3);
    EXPECT_FALSE(flag->captured) << "layer " << layer;
    Destroy(ally);
    Step();
  }

  GameObject* figure = makeWalker("Player", content::kArmyLayer);
  content::AddFlagSensor(figure);
  figure->transform()->SetPosition(tile->flag->position() + Vector3(0, 0, -8));
  Step(3);
  EXPECT_FALSE(flag->captured);
  figure->transform()->SetPosition(atPole);
  Step(3);
  EXPECT_TRUE(flag->captured);
}

TEST_F(FlagCaptureTest, TouchBeforeTheTileIsClearDoesNothingButALaterTouchCaptures) {
  GameObject* zone = GameObject::Create("Zone");
  spawner->AddSpawnedEnemyZoneToList(zone->transform());
  const Vector3 clothAt = flag->enemyFlagCloth->position();
  Touch();
  Step(30);
  EXPECT_FALSE(flag->captured);
  EXPECT_EQ(flag->enemyFlagCloth->position(), clothAt);
  EXPECT_EQ(audio().CountPlays("flag"), 0);
  EXPECT_TRUE(PlayerController::canMove);

  // A lone enemy that is in no zone still holds the flag.
  spawner->spawnedEnemyZones.clear();
  GameObject* straggler = GameObject::Create("Enemy");
  spawner->AddSpawnedEnemyToList(straggler->transform());
  Touch();
  Step(5);
  EXPECT_FALSE(flag->captured);
  EXPECT_EQ(audio().CountPlays("flag"), 0);

  spawner->spawnedEnemies.clear();
  Touch();
  EXPECT_TRUE(flag->captured);
  EXPECT_EQ(audio().CountPlays("flag"), 1);
}

TEST_F(FlagCaptureTest, CaptureBringsTheEnemyClothDownThenRaisesTheAlliedCloth) {
  const Vector3 flagPos = tile->flag->position();
  Touch();
  EXPECT_TRUE(flag->captured);
  EXPECT_FALSE(PlayerController::canMove) << "the figure is held during the capture";
  GameObject* fireworks = LevelManager::instance->celebrationParticlesHolder->gameObject();
  EXPECT_TRUE(fireworks->activeSelf());
  EXPECT_EQ(fireworks->transform()->position(), flagPos);
  EXPECT_EQ(audio().CountPlays("flag"), 1);

  // Down: the enemy cloth only ever gets closer to the bottom while the allied cloth waits hidden.
  float last = Vector3::Distance(flag->enemyFlagCloth->position(), flag->bottomPosition->position());
  int frames = 0;
  while (flag->enemyFlagCloth->gameObject()->activeSelf() && frames < 1000) {
    EXPECT_FALSE(flag->allyFlagCloth->gameObject()->activeSelf());
    Step();
    ++frames;
    const float d = Vector3::Distance(flag->enemyFlagCloth->position(), flag->bottomPosition->position());
    EXPECT_LE(d, last);
    last = d;
  }
  EXPECT_GT(frames, 10) << "the cloth takes a while to come down";
  EXPECT_LE(last, 0.05f);
  ASSERT_TRUE(flag->allyFlagCloth->gameObject()->activeSelf());

  // Up, then the figure is freed and the tile's trigger shows with the arrow on it.
  EXPECT_GT(FramesUntil([&] { return AllyUp(); }), 10);
  EXPECT_FALSE(PlayerController::canMove);
  EXPECT_FALSE(tile->nextLevelButton->gameObject()->activeSelf());
  Log::BeginCapture();
  ASSERT_GE(FramesUntil([&] { return PlayerController::canMove; }), 0);
  const auto lines = Log::EndCapture();
  EXPECT_TRUE(LogHas(lines, "false")) << "not the last tile";
  EXPECT_TRUE(tile->nextLevelButton->gameObject()->activeSelf());
  EXPECT_TRUE(arrows->arrowTransform->gameObject()->activeSelf());
  EXPECT_EQ(arrows->arrowTransform->position(), tile->nextLevelButton->position());
  EXPECT_FALSE(tile->flag->gameObject()->activeSelf()) << "the flag's object is hidden once the trigger shows";
  EXPECT_EQ(rowManager->currentActiveTile, 0) << "the player walks into the trigger to move on";
  EXPECT_EQ(audio().CountPlays("win"), 0);
}

TEST_F(FlagCaptureTest, SecondTouchDuringTheSequenceIsIgnored) {
  Touch();
  Step(5);
  const Vector3 clothAt = flag->enemyFlagCloth->position();
  Touch();
  EXPECT_EQ(flag->enemyFlagCloth->position(), clothAt);
  EXPECT_EQ(audio().CountPlays("flag"), 1);
  ASSERT_GE(FramesUntil([&] { return AllyUp(); }), 0);
  Touch();
  ASSERT_GE(FramesUntil([&] { return tile->nextLevelButton->gameObject()->activeSelf(); }), 0);
  EXPECT_EQ(audio().CountPlays("flag"), 1);
  EXPECT_FALSE(flag->enemyFlagCloth->gameObject()->activeSelf());
}

// Pausing freezes the cloths (they move by frame time) but not the one-second hold.
TEST_F(FlagCaptureTest, PauseStopsTheClothsButNotTheOneSecondHold) {
  Touch();
  Step(3);
  Time::timeScale = 0;
  const Vector3 clothAt = flag->enemyFlagCloth->position();
  Step(30);
  EXPECT_EQ(flag->enemyFlagCloth->position(), clothAt);
  Time::timeScale = 1;
  ASSERT_GE(FramesUntil([&] { return AllyUp(); }), 0);

  Time::timeScale = 0;
  const int held = FramesUntil([&] { return PlayerController::canMove; }, 600);
  Time::timeScale = 1;
  EXPECT_GE(held, 55);
  EXPECT_LE(held, 65) << "one second of real time at 60 frames per second";
}

TEST_F(FlagCaptureTest, ClothAlreadyAtItsTargetFinishesAtOnce) {
  flag->enemyFlagCloth->SetPosition(flag->bottomPosition->position() + Vector3(0, 0.04f, 0));
  Touch();
  EXPECT_FALSE(flag->enemyFlagCloth->gameObject()->activeSelf()) << "no frame passes for the enemy cloth";
  EXPECT_TRUE(flag->allyFlagCloth->gameObject()->activeSelf());
}

// With both cloths already in place the sequence goes straight to the one-second
// hold: the allied cloth is not moved and the figure is freed a second after the touch.
TEST_F(FlagCaptureTest, BothClothsAtTheirTargetsLeaveOnlyTheOneSecondHold) {
  flag->enemyFlagCloth->SetPosition(flag->bottomPosition->position() + Vector3(0.03f, 0, 0));
  const Vector3 allyAt = flag->topPosition->position() - Vector3(0, 0.04f, 0);
  flag->allyFlagCloth->SetPosition(allyAt);
  Touch();
  EXPECT_FALSE(flag->enemyFlagCloth->gameObject()->activeSelf());
  EXPECT_TRUE(flag->allyFlagCloth->gameObject()->activeSelf());
  EXPECT_EQ(flag->allyFlagCloth->position(), allyAt);
  const int held = FramesUntil([&] { return PlayerController::canMove; }, 600);
  EXPECT_GE(held, 55);
  EXPECT_LE(held, 65);
  EXPECT_EQ(flag->allyFlagCloth->position(), allyAt);
}

TEST_F(FlagCaptureTest, LastTileWinsTheLevelWithoutShowingTheTrigger) {
  rowManager->ActivateNextTile();
  UseCurrentTile();
  ASSERT_EQ(rowManager->currentActiveTile, 1);
  ASSERT_TRUE(rowManager->IsThisLastTile());
  // The only level of the list is won, so the level-won sequence reports the game complete.
  int winPlaysWhenLevelWon = -1;
  levels->onGameComplete.Add(this, [&] { winPlaysWhenLevelWon = audio().CountPlays("win"); });
  Log::BeginCapture();
  Touch();
  ASSERT_GE(FramesUntil([&] { return audio().CountPlays("win") > 0; }), 0);
  const auto lines = Log::EndCapture();
  EXPECT_TRUE(LogHas(lines, "true"));
  EXPECT_TRUE(LogHas(lines, "Level Won"));
  EXPECT_EQ(levels->currentLevelIndex, 1) << "the level-won sequence moved the level index on";
  EXPECT_EQ(winPlaysWhenLevelWon, 0) << "the sound \"win\" follows the level-won sequence";
  EXPECT_EQ(audio().CountPlays("win"), 1);
  EXPECT_TRUE(PlayerController::canMove);
  Step(5);
  EXPECT_FALSE(tile->nextLevelButton->gameObject()->activeSelf());
  EXPECT_FALSE(arrows->arrowTransform->gameObject()->activeSelf());
}

}  // namespace
}  // namespace fl::test
