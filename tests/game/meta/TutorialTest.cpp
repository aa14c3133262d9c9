// Tutorial guidance: the arrow and its chevron, the objective events, the hints
// that show on their level once, the barracks trigger and the flag of a won tile.
#include <gtest/gtest.h>

#include "GuideFixture.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SilentBackend.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Text.h"
#include "game/core/LevelManager.h"
#include "game/level/EnemySpawnManager.h"
#include "game/level/LevelSpawnManager.h"
#include "game/level/TilesScript.h"
#include "game/meta/IndicatorArrow.h"
#include "game/meta/Level1GunBuildingTutorial.h"
#include "game/meta/Level2HealthPadTutorial.h"
#include "game/meta/SetTutorialArrowToNextPositionOnActivation.h"
#include "game/meta/StoryManager.h"
#include "game/meta/TagsCollision.h"
#include "game/meta/TutorialArrow.h"
#include "game/meta/TutorialArrowManager.h"
#include "game/presentation/BackgroundSoundManager.h"
#include "game/presentation/FocusManager.h"
#include "support/GameSounds.h"

namespace fl::test {
namespace {

// The guidance of a level: level manager and figure, arrow manager with arrow,
// chevron and window, a story manager of two stories and the focus camera.
class TutorialTest : public GuideFixture {
 protected:
  // Builds the scene in dependency order: the hub listener first, so that events are recorded,
  // then the figure, the arrow, the stories and the camera. The arrow, the window, the story panel
  // and the focus camera all start switched off, so a test can read an active one as something the
  // code under test has shown.
  void SetUp() override {
    GuideFixture::SetUp();
    ListenToHub();
    level = GameObject::Create("LevelManager")->AddComponent<LevelManager>();
    player = MakeBody("Player", "Player", {0, 0, 0});
    level->playerTransform = player->transform();

    arrows = GameObject::Create("TutorialArrowManager")->AddComponent<TutorialArrowManager>();
    arrow = GameObject::Create("TutorialArrow");
    auto* trigger = arrow->AddComponent<SphereCollider>();
    // Together with the figure's sphere of 0.5 the arrow is touched when the two centres are less
    // than 2 units apart.
    trigger->SetRadius(1.5f);
    trigger->SetIsTrigger(true);
    arrowScript = arrow->AddComponent<TutorialArrow>();
    GameObject* chevron = GameObject::Create("Indicator", arrow->transform());
    indicator = chevron->AddComponent<IndicatorArrow>();
    // The chevron starts as a child of the arrow. While the arrow is shown it moves under the
    // player, and it must come back when the arrow is put away.
    arrowScript->playerIndicator = chevron->transform();
    arrow->SetActive(false);
    arrows->arrowTransform = arrow->transform();
    window = GameObject::Create("Tutorial Window");
    arrows->tutorialText = GameObject::Create("Tutorial Text", window->transform())->AddComponent<Text>();
    window->SetActive(false);
    arrows->tutorialWindowTransform = window->transform();

    GameObject* panel = GameObject::Create("Story Dialogue");
    panel->SetActive(false);
    stories = GameObject::Create("StoryManager")->AddComponent<StoryManager>();
    stories->storyUIParent = panel->transform();
    // Three one-sentence stories, so index 2 is the highest a test can ask for. Their level is -1,
    // which keeps them from starting by themselves on the levels used here.
    for (int i = 0; i < 3; ++i) {
      auto s = std::make_shared<SO_Story>();
      s->storyText = "Story " + std::to_string(i);
      // The manager gets a raw pointer below, so the fixture has to keep the sentence alive.
      owned.push_back(s);
      stories->stories.push_back({{s.get()}, -1});
    }

    focus = GameObject::Create("FocusManager")->AddComponent<FocusManager>();
    GameObject* camObj = GameObject::Create("Focus Cam");
    focusCam = camObj->AddComponent<VirtualCamera>();
    camObj->SetActive(false);
    focus->focusCam = camObj->transform();
    focus->targetObject = GameObject::Create("Focus Target")->transform();
    Step();
  }

  // A kinematic body with a small sphere, so triggers see it.
  GameObject* MakeBody(const std::string& name, const std::string& tag, Vector3 at) {
    GameObject* go = GameObject::Create(name);
    go->SetTag(tag);
    go->transform()->SetPosition(at);
    // Kinematic, so the body stays where a test puts it and is not moved by gravity or contacts.
    go->AddComponent<Rigidbody>()->SetIsKinematic(true);
    go->AddComponent<SphereCollider>()->SetRadius(0.5f);
    return go;
  }
  // The body jumps to the place without crossing what lies between. The 0.1 s afterwards gives the
  // physics time to notice the overlap and call the triggers.
  void Walk(GameObject* body, Vector3 to) {
    body->transform()->SetPosition(to);
    StepSeconds(0.1f);
  }
  // The focus camera's own active flag stands for a running shot, since SetUp leaves the object
  // switched off.
  bool focusing() const { return focusCam->gameObject()->activeSelf(); }

  LevelManager* level = nullptr;
  GameObject* player = nullptr;
  TutorialArrowManager* arrows = nullptr;
  GameObject* arrow = nullptr;
  TutorialArrow* arrowScript = nullptr;
  IndicatorArrow* indicator = nullptr;
  GameObject* window = nullptr;
  StoryManager* stories = nullptr;
  FocusManager* focus = nullptr;
  VirtualCamera* focusCam = nullptr;
  std::vector<std::shared_ptr<SO_Story>> owned;
};

TEST_F(TutorialTest, EmptyObjectiveTextsLeaveTheLineOnShowAndClearItOnPuttingAway) {
  // The first empty text is the objective and sends no event; the second is the window text and
  // leaves the window closed.
  arrows->ActivateArrow({5, 0, 5}, "", "");
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(arrow->activeSelf());
  EXPECT_FALSE(window->activeSelf()) << "no window without a window text";
  arrows->DeactivateArrow("");
  EXPECT_EQ(events, (std::vector<std::string>{"clear"}));
  EXPECT_FALSE(arrow->activeSelf());
  EXPECT_FALSE(indicator->gameObject()->activeSelf());
  EXPECT_EQ(indicator->transform()->parent(), arrow->transform()) << "the chevron is put back under the arrow";
  arrows->ActivateArrow({5, 0, 5}, "Go", "Read me");
  // A text given on putting away replaces the objective line, so "objective:Next" comes without a
  // "clear" before it. The list still holds the "clear" from the first round, and the window stays
  // open because putting the arrow away does not close it.
  arrows->DeactivateArrow("Next");
  EXPECT_EQ(events, (std::vector<std::string>{"clear", "objective:Go", "objective:Next"}));
  EXPECT_TRUE(window->activeSelf());
  EXPECT_EQ(arrows->tutorialText->text, "Read me");
}

TEST_F(TutorialTest, TheChevronRidesWithTheFigureAndPointsAtTheArrow) {
  arrows->ActivateArrow({10, 0, 0}, "Go", "");
  Step();
  EXPECT_EQ(indicator->transform()->parent(), player->transform());
  EXPECT_EQ(indicator->transform()->localPosition(), Vector3::zero());
  EXPECT_EQ(indicator->pointTarget.get(), arrow->transform());
  EXPECT_TRUE(indicator->gameObject()->activeInHierarchy());
  // The figure stands at the origin and the arrow at x = 10, so the chevron must face along +x. A
  // dot product of 1 between unit vectors means the same direction.
  EXPECT_NEAR(Vector3::Dot(indicator->transform()->forward(), Vector3(1, 0, 0)), 1.0f, 1e-4f);
}

TEST_F(TutorialTest, OnlyThePlayerReachesTheArrowAndTheEventsComeInOrder) {
  arrows->ActivateArrow({10, 0, 0}, "Go", "");
  // Drops the "objective:Go" from showing the arrow, so the list below holds just what reaching it
  // sends.
  events.clear();
  // Built exactly like the player apart from name and tag, so the tag is what can make the
  // difference. It starts 20 units from the arrow and then lands on its centre.
  GameObject* soldier = MakeBody("Soldier", "Untagged", {-10, 0, 0});
  Walk(soldier, {10, 0, 0});
  EXPECT_TRUE(arrow->activeSelf());
  EXPECT_TRUE(events.empty());
  // Half a unit from the arrow's centre, well inside the touching distance. "reached" has to come
  // before "clear", so listeners learn of the arrival before the objective line goes.
  Walk(player, {10, 0, 0.5f});
  EXPECT_EQ(events, (std::vector<std::string>{"reached", "clear"}));
  EXPECT_FALSE(arrow->activeSelf());
  EXPECT_EQ(indicator->transform()->parent(), arrow->transform());
  EXPECT_FALSE(indicator->gameObject()->activeSelf());
  EXPECT_EQ(indicator->pointTarget.get(), nullptr);
}

TEST_F(TutorialTest, TheArrowFocusIsAThreeSecondShotOrAManualOneWithTheWindow) {
  arrows->ActivateArrow({10, 0, 0}, "", "");
  // With false the shot ends by itself, with true it stays until something else ends it. The
  // checks after 3.1 s and after 6 s tell the two apart.
  arrows->SetFocusOnObjective(false);
  EXPECT_TRUE(focusing());
  EXPECT_FLOAT_EQ(focusCam->lens.fieldOfView, 50.0f);
  EXPECT_EQ(focusCam->followOffset, Vector3(-14.0f, 28.4f, -25.0f));
  // The shared focus target is moved to the arrow's place, and the camera offset is measured from
  // there.
  EXPECT_EQ(focus->targetObject->position(), Vector3(10, 0, 0));
  StepSeconds(3.1f);
  EXPECT_FALSE(focusing());
  arrows->SetFocusOnObjective(true);
  StepSeconds(6.0f);
  EXPECT_TRUE(focusing());
}

// The gun and health-pad hints: after 5 s, the first fight end on their level.
class BuildingHintTest : public TutorialTest {
 protected:
  // Works for any hint type that has these four fields. A second call makes another pad and points
  // padCollider at that one, so a test with two hints sees the collider of the later pad.
  template <class Hint>
  Hint* MakeHint(int levelCheck) {
    GameObject* pad = GameObject::Create("GunPad");
    pad->transform()->SetPosition({20, 0, -3});
    padCollider = pad->AddComponent<BoxCollider>();
    padCollider->SetIsTrigger(true);
    // Starts shut, so an enabled collider later proves that the hint opened it.
    padCollider->SetEnabled(false);
    auto* hint = GameObject::Create("Hint")->AddComponent<Hint>();
    hint->gunBuildingTransform = pad->transform();
    hint->levelCheck = levelCheck;
    hint->tutorialMessage = "Pay the gun pad";
    hint->playerPlacePosition = {0, 0, -12};
    return hint;
  }
  BoxCollider* padCollider = nullptr;
};

TEST_F(BuildingHintTest, TheGunHintIgnoresAnEarlyFightEndAndShowsOnceAtTheNext) {
  levels->currentLevelIndex = 0;
  MakeHint<Level1GunBuildingTutorial>(0);
  // The fight end at 4 s falls inside the 5 s wait and must be dropped, not kept for later. The
  // next one comes at 6 s and counts.
  StepSeconds(4.0f);
  level->ActivateFightOver();
  EXPECT_FALSE(arrow->activeSelf());
  StepSeconds(2.0f);
  level->ActivateFightOver();
  EXPECT_TRUE(arrow->activeSelf());
  EXPECT_EQ(arrow->transform()->position(), Vector3(20, 0, -3));
  EXPECT_TRUE(window->activeSelf());
  EXPECT_EQ(arrows->tutorialText->text, "Pay the gun pad");
  EXPECT_TRUE(padCollider->enabled());
  EXPECT_TRUE(focusing());
  EXPECT_EQ(player->transform()->position(), Vector3(0, 0, 0));
  // The player is moved about one second after the hint appears, not at once: still at the origin
  // after 0.9 s, at the given place after 1.1 s.
  StepSeconds(0.9f);
  EXPECT_EQ(player->transform()->position(), Vector3(0, 0, 0));
  StepSeconds(0.2f);
  EXPECT_EQ(player->transform()->position(), Vector3(0, 0, -12));
  // Once: the next fight end shows nothing again.
  arrows->DeactivateArrow("");
  // The arrow and the window are put away by hand, so a second showing would be visible in the
  // checks that follow.
  window->SetActive(false);
  level->ActivateFightOver();
  EXPECT_FALSE(arrow->activeSelf());
  EXPECT_FALSE(window->activeSelf());
  EXPECT_TRUE(focusing()) << "the manual shot waits for the window's close button";
}

TEST_F(BuildingHintTest, TheHealthPadHintOpensNoColliderAndAHintOffItsLevelShowsNothing) {
  levels->currentLevelIndex = 1;
  Level2HealthPadTutorial* pad = MakeHint<Level2HealthPadTutorial>(1);
  // Made second on purpose, so padCollider refers to the gun's pad. Its level check of 0 does not
  // match the current index 1.
  Level1GunBuildingTutorial* gun = MakeHint<Level1GunBuildingTutorial>(0);
  StepSeconds(5.5f);
  level->ActivateFightOver();
  // The flag is set when a hint is shown, not when a fight merely ends, so the hint off its level
  // keeps it false.
  EXPECT_TRUE(pad->doneOnce);
  EXPECT_FALSE(gun->doneOnce);
  EXPECT_TRUE(arrow->activeSelf());
  EXPECT_FALSE(padCollider->enabled()) << "the last made pad is the gun's, which stays shut off its level";
}

TEST_F(TutorialTest, ARevealedBuildingsHintRunsOnItsLevelOnce) {
  levels->currentLevelIndex = 2;
  struct Case {
    int levelCheck;
    bool isStory, isFocus;
  };
  // The first two cases match level 2 and switch on the story and the focus one at a time. The
  // third has both on but asks for level 1, so nothing at all may happen.
  for (const Case& c : {Case{2, true, false}, Case{2, false, true}, Case{1, true, true}}) {
    SCOPED_TRACE(testing::Message() << c.levelCheck << c.isStory << c.isFocus);
    arrows->DeactivateArrow("");
    focus->DeactivateFocusCam();
    // Each story here has one sentence, so one step closes whatever the case before left open.
    stories->GetNextDialogue();
    // Cleared after the resets, because putting the arrow away sends a "clear" of its own.
    events.clear();
    GameObject* building = GameObject::Create("Building");
    // Switched off before the component is added, so its fields are filled in by the time the
    // first activation reads them.
    building->SetActive(false);
    auto* hint = building->AddComponent<SetTutorialArrowToNextPositionOnActivation>();
    hint->nextPosition = {3, 0, 4};
    hint->levelCheck = c.levelCheck;
    hint->objectiveMessage = "Unlock Tank Factory";
    hint->isStory = c.isStory;
    hint->isFocus = c.isFocus;
    hint->storyIndex = 2;
    building->SetActive(true);
    const bool on = c.levelCheck == 2;
    EXPECT_EQ(arrow->activeSelf(), on);
    EXPECT_EQ(events, on ? std::vector<std::string>{"objective:Unlock Tank Factory"} : std::vector<std::string>{});
    // The index alone would not prove that the story is on screen, so the panel has to be showing
    // too.
    EXPECT_EQ(stories->currentStoryIndex == 2 && stories->isShowing(), on && c.isStory);
    EXPECT_EQ(focusing(), on && c.isFocus);
    // Hides and shows the same building again. The arrow is put away and the events emptied in
    // between, so anything found afterwards could only come from the second activation.
    building->SetActive(false);
    arrows->DeactivateArrow("");
    events.clear();
    building->SetActive(true);
    EXPECT_FALSE(arrow->activeSelf()) << "shown once";
    EXPECT_TRUE(events.empty());
  }
}

TEST_F(TutorialTest, TheBarracksTriggerFiresOnceForThePlayer) {
  for (int levelIndex : {0, 3}) {
    SCOPED_TRACE(levelIndex);
    levels->currentLevelIndex = levelIndex;
    // Reset by hand, since the pass for level 0 leaves its story index behind and the pass for
    // level 3 expects -1.
    stories->currentStoryIndex = -1;
    events.clear();
    GameObject* way = GameObject::Create("TagsCollision");
    // The box sits at z = 20 for level 0 and at z = 50 for level 3, clear of the place where the
    // first pass leaves the player.
    way->transform()->SetPosition({0, 0, 20 + 10.0f * levelIndex});
    auto* box = way->AddComponent<BoxCollider>();
    box->SetSize({4, 4, 4});
    box->SetIsTrigger(true);
    auto* tags = way->AddComponent<TagsCollision>();
    tags->arrowPosition = {-9, 0, -22};
    Walk(player, way->transform()->position());
    EXPECT_EQ(events, (std::vector<std::string>{"objective:Unlock Barracks"}));
    EXPECT_EQ(arrow->transform()->position(), Vector3(-9, 0, -22));
    // The arrow and the objective come on both levels, the story just on level 0.
    EXPECT_EQ(stories->currentStoryIndex, levelIndex == 0 ? TagsCollision::kStoryIndex : -1);
    EXPECT_FALSE(box->enabled());
    // Out of the box and back in. The far point is also well away from the arrow at (-9, 0, -22),
    // so no "reached" event slips into the count.
    Walk(player, {0, 0, -50});
    Walk(player, way->transform()->position());
    EXPECT_EQ(events.size(), 1u);
  }
}

// A won tile always points at its flag with "Capture the flag" and the flag music.
class TileWonTest : public TutorialTest {};

TEST_F(TileWonTest, EveryLevelPointsAtTheFlagAndSwitchesTheMusic) {
  GameObject* soundObj = GameObject::Create("Music");
  soundObj->SetActive(false);  // the tracks are in place when it wakes
  auto* music = soundObj->AddComponent<BackgroundSoundManager>();
  music->backgroundSounds = GameSounds().music();
  soundObj->SetActive(true);
  auto* spawner = GameObject::Create("LevelSpawnManager")->AddComponent<LevelSpawnManager>();
  GameObject* tileObj = GameObject::Create("Tile");
  tileObj->transform()->SetPosition({0, 0, 100});
  auto* tile = tileObj->AddComponent<TilesScript>();
  GameObject* flag = GameObject::Create("Flag", tileObj->transform());
  // A local position: under the tile at z = 100 it becomes (2, 0, 120) in the world, which is
  // where the arrow is expected below.
  flag->transform()->SetLocalPosition({2, 0, 20});
  tile->flag = flag->transform();
  // The tile is entered by hand, so the flag can be found without spawning a real level.
  spawner->spawnedTiles.emplace_back(tileObj->transform());
  auto* enemies = GameObject::Create("EnemySpawnManager")->AddComponent<EnemySpawnManager>();
  // In the level the enemy spawner comes first; here the arrow manager subscribes again.
  arrows->SetEnabled(false);
  arrows->SetEnabled(true);
  Step(2);
  // Two levels far apart with the same expectations, as the flag guidance must not depend on the
  // level index.
  for (int levelIndex : {0, 5}) {
    SCOPED_TRACE(levelIndex);
    levels->currentLevelIndex = levelIndex;
    events.clear();
    // Without this the 1 stored by the first pass would let the check in the second pass succeed
    // without a new write.
    PlayerPrefs::DeleteKey("FirstFlagCapture");
    // Fires the event directly, so no enemies have to be spawned and beaten to win the tile.
    enemies->onTileWon.Invoke();
    EXPECT_EQ(events, (std::vector<std::string>{"objective:Capture the flag"}));
    EXPECT_EQ(arrow->transform()->position(), Vector3(2, 0, 120));
    EXPECT_EQ(PlayerPrefs::GetInt("FirstFlagCapture", 0), 1);
    EXPECT_TRUE(AudioSystem::Get().silent()->IsPlaying("FlagMusic"));
    EXPECT_TRUE(focusing());
    // Just past the three seconds. It also ends the shot before the next pass, so the focus check
    // there sees a new one.
    StepSeconds(3.2f);
    EXPECT_FALSE(focusing()) << "a 3 s look at the flag";
  }
}

}  // namespace
}  // namespace fl::test
