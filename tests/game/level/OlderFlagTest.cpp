// The older level content's flag: which routine a touch starts by the older level
// counter against the flags already taken, and what each routine leaves behind.
#include <algorithm>

#include "engine/core/Log.h"
#include "engine/physics/SphereCollider.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"
#include "game/core/SaveKeys.h"
#include "game/core/Tags.h"
#include "game/level/flagctr.h"
#include "game/presentation/materailctr.h"
#include "game/ui/older/UiManager.h"
#include "game/units/ArmySpawnManager.h"
#include "tests/game/level/FlagsFixture.h"

namespace fl::test {
namespace {

// The tests hand a flagctr its trigger contacts by direct calls, step time forward and read what
// its routine left behind. A touch by the figure counts once the flag is the only child of its
// group; the saved older level and UiManager's flagcount then decide between an intermediate
// capture, the final win and no routine. The results are spread over UiManager, the saved
// counters, the sounds played and the flag object itself. Tests set the counters before the touch,
// since the touch is what compares them.
class OlderFlagTest : public FlagsFixture {
 protected:
  void SetUp() override {
    FlagsFixture::SetUp();
    ui = GameObject::Create("UiManager")->AddComponent<UiManager>();
    GameObject* label = GameObject::Create("FlagLevel");
    ui->flaglvl = label->AddComponent<Text>();
    // Markers are indexed by the flags taken before the touch, so ten of them cover the largest
    // count used here, 7. They start hidden so that showing one can be seen.
    for (int i = 0; i < 10; ++i) {
      GameObject* marker = GameObject::Create("Marker" + std::to_string(i));
      marker->SetActive(false);
      ui->flapenempos.emplace_back(marker);
    }
    GameObject* win = GameObject::Create("WinEffect");
    win->SetActive(false);
    ui->wineffect = win;
    GameObject* base = GameObject::Create("Base");
    ui->allmaterial = base->AddComponent<materailctr>();
    // The flag's siblings stand for the enemies guarding it. With none added the group is already
    // cleared and a touch is accepted at once.
    group = GameObject::Create("EnemyGroup");
    GameObject* flagObj = GameObject::Create("Flag", group->transform());
    // This position comes back as the base's destination in allmaterial->v.
    flagObj->transform()->SetPosition({4, 0, 30});
    cloth = GameObject::Create("Cloth", flagObj->transform())->AddComponent<MeshRenderer>();
    flag = flagObj->AddComponent<flagctr>();
    GameObject* player = GameObject::Create("Player");
    player->SetTag(tags::kPlayer);
    figure = player->AddComponent<SphereCollider>();
  }
  // Compares whole lines, so a longer line that merely contains the text does not count.
  static bool LogHas(const std::vector<LogLine>& lines, const std::string& text) {
    return std::any_of(lines.begin(), lines.end(), [&](const LogLine& l) { return l.text == text; });
  }

  // The flag's material once captured.
  bool ClothIsGreen() const { return ui->green && cloth->sharedMaterial == ui->green; }

  UiManager* ui = nullptr;
  GameObject* group = nullptr;
  MeshRenderer* cloth = nullptr;
  flagctr* flag = nullptr;
  SphereCollider* figure = nullptr;
};

// None is a touch that is accepted but starts no routine, which differs from a touch that is
// ignored.
enum class Outcome { None, UpDown, Win };

// level is the saved older counter and taken the number of flags captured before the touch.
struct TouchCase {
  int level, taken;
  Outcome outcome;
};

class OlderFlagTouchTest : public OlderFlagTest, public ::testing::WithParamInterface<TouchCase> {};

TEST_P(OlderFlagTouchTest, LevelAgainstFlagsTakenPicksTheRoutine) {
  const TouchCase c = GetParam();
  save::Set(save::kOlderLevel, c.level);
  // Any start value would do. From 5, a single raise shows as 6.
  save::Set(save::kOlderFlagLevel, 5);
  ui->flagcount = c.taken;
  Step();
  Log::BeginCapture();
  flag->OnTriggerEnter(figure);
  // Holds for None as well: the flag is marked as touched even where no routine follows.
  EXPECT_TRUE(flag->flago);
  StepSeconds(2.6f);  // past the flag-level raise of either routine
  const int flagLevel = c.outcome == Outcome::None ? 5 : 6;
  EXPECT_EQ(save::Get(save::kOlderFlagLevel), flagLevel);
  EXPECT_EQ(audio().CountPlays("flag"), c.outcome == Outcome::None ? 0 : 1);
  // Brings the total to 4.6 s, beyond the 4 s at which both routines finish.
  StepSeconds(2.0f);
  const auto lines = Log::EndCapture();
  EXPECT_TRUE(LogHas(lines, "eeeen"));
  EXPECT_EQ(LogHas(lines, "flag Win"), c.outcome == Outcome::Win);

  switch (c.outcome) {
    case Outcome::UpDown:
      EXPECT_EQ(ui->flagcount, c.taken + 1);
      // The marker is picked with the count before it goes up: with 1 flag taken, marker 1 is
      // shown and the count becomes 2.
      EXPECT_TRUE(ui->flapenempos[static_cast<size_t>(c.taken)]->activeSelf());
      EXPECT_EQ(ui->allmaterial->v, Vector3(4, 0, 30));
      // The base starts at the origin and heads for z 30. The margin of 0.3 allows it to stop just
      // short.
      EXPECT_GE(ui->allmaterial->transform()->position().z, 29.7f) << "the base travelled to the flag";
      // The pause has been lifted again by now. The timeline test checks that it was ever set.
      EXPECT_FALSE(ui->flagdown);
      EXPECT_EQ(ui->flaglvl->text, "6");
      EXPECT_EQ(audio().CountPlays("win"), 1);
      EXPECT_EQ(save::Get(save::kOlderLevel), c.level);
      EXPECT_EQ(group->transform()->childCount(), 0) << "the flag is removed at the end";
      break;
    case Outcome::Win:
      EXPECT_EQ(save::Get(save::kOlderLevel), c.level + 1);
      EXPECT_TRUE(ui->wineffect->activeSelf());
      EXPECT_EQ(audio().CountPlays("wingame"), 1);
      EXPECT_EQ(ui->flagcount, c.taken);
      // Unlike an intermediate flag, the final one stays in its group.
      EXPECT_EQ(group->transform()->childCount(), 1);
      break;
    case Outcome::None:
      EXPECT_EQ(save::Get(save::kOlderLevel), c.level);
      EXPECT_EQ(ui->flagcount, c.taken);
      EXPECT_EQ(group->transform()->childCount(), 1);
      break;
  }
}

// Level 0 wins with 0 and with 4 flags taken. Level 3 wins at 3 but not at 1, and level 9 wins at
// 7 but not at 6, so the last pair sits right on its boundary. Level 1 with 2 taken matches
// neither routine.
INSTANTIATE_TEST_SUITE_P(Table, OlderFlagTouchTest,
                         ::testing::Values(TouchCase{0, 0, Outcome::Win}, TouchCase{0, 4, Outcome::Win},
                                           TouchCase{3, 1, Outcome::UpDown}, TouchCase{3, 3, Outcome::Win},
                                           TouchCase{9, 6, Outcome::UpDown}, TouchCase{9, 7, Outcome::Win},
                                           TouchCase{1, 2, Outcome::None}));

TEST_F(OlderFlagTest, TouchWhileEnemiesRemainIsIgnoredAndCanBeRepeated) {
  save::Set(save::kOlderLevel, 3);
  ui->flagcount = 1;
  // A second child of the group is enough to make the flag refuse the figure. The refusal leaves
  // flago unset, so a later touch can still succeed.
  GameObject* enemy = GameObject::Create("Enemy", group->transform());
  Step();
  flag->OnTriggerEnter(figure);
  EXPECT_FALSE(flag->flago);
  GameObject* other = GameObject::Create("Ally");
  flag->OnTriggerEnter(other->AddComponent<SphereCollider>());
  Destroy(enemy);
  // Destroy takes effect with the frame, so the group is down to the flag only after this Step.
  Step();
  EXPECT_FALSE(flag->flago) << "only the figure counts";
  flag->OnTriggerEnter(figure);
  EXPECT_TRUE(flag->flago);
  // The routine of the first touch is still running here. If this call started another, the count
  // would end at 3 and "flag" would play twice.
  flag->OnTriggerEnter(figure);
  StepSeconds(5.0f);
  EXPECT_EQ(ui->flagcount, 2) << "a second touch starts nothing more";
  EXPECT_EQ(audio().CountPlays("flag"), 1);
}

TEST_F(OlderFlagTest, FirstLevelHintShowsOnceTheFlagStandsAlone) {
  GameObject* hint = GameObject::Create("Hint");
  hint->SetActive(false);
  ui->sahm4 = hint;
  GameObject* enemy = GameObject::Create("Enemy", group->transform());
  // No touch is involved in this test: the flag itself watches its group from frame to frame and
  // shows the hint when the enemy is gone.
  Step(3);
  EXPECT_FALSE(hint->activeSelf());
  Destroy(enemy);
  Step(2);
  EXPECT_TRUE(hint->activeSelf());
}

// An intermediate flag, second by second: the cloth turns green after 1 s, the
// flag level rises with "win" after 2 s, the base sets off and the older units
// pause (flagdown) at 2.5 s, and at 4 s the allies are discarded and the flag goes.
TEST_F(OlderFlagTest, FlagUpDownKeepsItsTimeline) {
  // ClothIsGreen is false while ui->green is null, so the material has to exist for the colour
  // change to be seen.
  ui->green = std::make_shared<Material>();
  // fight and the spawn number start at values other than their final ones, so that the reset at
  // the end shows.
  ui->fight = true;
  auto* army = GameObject::Create("Army")->AddComponent<ArmySpawnManager>();
  army->currentSpawnNumber = 4;
  save::Set(save::kOlderLevel, 3);
  save::Set(save::kOlderFlagLevel, 2);
  ui->flagcount = 1;
  Step();
  // A Ref turns false when its object is destroyed, whereas a raw pointer could not be asked.
  Ref<GameObject> flagRef = flag->gameObject();
  flag->OnTriggerEnter(figure);
  EXPECT_EQ(audio().CountPlays("flag"), 1);

  // Each moment is bracketed by a check shortly before and one shortly after: 0.9 and 1.1 s for
  // the cloth, 1.9 and 2.1 s for the flag level, 2.4 and 2.6 s for the base, 3.9 and 4.1 s for the
  // end. Changing one step shifts all the later ones.
  StepSeconds(0.9f);
  EXPECT_FALSE(ClothIsGreen());
  StepSeconds(0.2f);
  EXPECT_TRUE(ClothIsGreen());
  EXPECT_EQ(save::Get(save::kOlderFlagLevel), 2);

  StepSeconds(0.8f);
  EXPECT_EQ(save::Get(save::kOlderFlagLevel), 2);
  EXPECT_EQ(audio().CountPlays("win"), 0);
  StepSeconds(0.2f);
  EXPECT_EQ(save::Get(save::kOlderFlagLevel), 3);
  EXPECT_EQ(ui->flaglvl->text, "3");
  EXPECT_EQ(audio().CountPlays("win"), 1);

  StepSeconds(0.3f);
  EXPECT_FALSE(ui->flagdown);
  EXPECT_FALSE(ui->flapenempos[1]->activeSelf());
  EXPECT_EQ(ui->flagcount, 1);
  StepSeconds(0.2f);
  EXPECT_TRUE(ui->flagdown) << "the older units pause while the base moves";
  EXPECT_EQ(ui->allmaterial->v, Vector3(4, 0, 30));
  EXPECT_TRUE(ui->flapenempos[1]->activeSelf()) << "the marker of the flags taken before this one";
  EXPECT_FALSE(ui->flapenempos[2]->activeSelf());
  EXPECT_EQ(ui->flagcount, 2);

  StepSeconds(1.3f);
  EXPECT_TRUE(ui->flagdown);
  EXPECT_TRUE(flagRef);
  EXPECT_EQ(army->currentSpawnNumber, 4);
  StepSeconds(0.2f);
  EXPECT_FALSE(ui->flagdown);
  EXPECT_EQ(army->currentSpawnNumber, 0) << "the allies are discarded";
  EXPECT_FALSE(ui->fight);
  EXPECT_FALSE(flagRef);
  EXPECT_EQ(save::Get(save::kOlderLevel), 3) << "only the final flag raises the older level";
}

// The final flag: green, the win effect, "wingame" and the flag level after 1 s;
// three seconds later the older level rises and the game is won.
TEST_F(OlderFlagTest, FalgWinWinsTheGameFourSecondsAfterTheTouch) {
  ui->green = std::make_shared<Material>();
  GameObject* states = GameObject::Create("GameManager");
  auto* gm = states->AddComponent<GameManager>();
  gm->SetEnabled(false);  // no start-up menu load; only the state change is watched
  save::Set(save::kOlderLevel, 3);
  save::Set(save::kOlderFlagLevel, 0);
  // At older level 3, three flags taken make this touch the winning one.
  ui->flagcount = 3;
  Step();
  Log::BeginCapture();
  flag->OnTriggerEnter(figure);
  // Capture ends before any frame passes, so the line must be logged within the touch itself.
  const auto lines = Log::EndCapture();
  EXPECT_TRUE(LogHas(lines, "flag Win"));
  EXPECT_EQ(audio().CountPlays("flag"), 1);

  StepSeconds(0.9f);
  EXPECT_FALSE(ClothIsGreen());
  EXPECT_FALSE(ui->wineffect->activeSelf());
  EXPECT_EQ(audio().CountPlays("wingame"), 0);
  StepSeconds(0.2f);
  EXPECT_TRUE(ClothIsGreen());
  EXPECT_TRUE(ui->wineffect->activeSelf());
  EXPECT_EQ(audio().CountPlays("wingame"), 1);
  EXPECT_EQ(save::Get(save::kOlderFlagLevel), 1);
  EXPECT_EQ(ui->flaglvl->text, "1");

  // 1.1 + 2.8 = 3.9 s, just before the win. The next 0.2 s crosses the 4 s mark.
  StepSeconds(2.8f);
  EXPECT_EQ(save::Get(save::kOlderLevel), 3);
  EXPECT_NE(gm->currentGameState, GameStates::GameSuccess);
  StepSeconds(0.2f);
  EXPECT_EQ(save::Get(save::kOlderLevel), 4);
  EXPECT_EQ(gm->currentGameState, GameStates::GameSuccess);
  EXPECT_EQ(ui->flagcount, 3) << "the final flag is not counted";
}

}  // namespace
}  // namespace fl::test
