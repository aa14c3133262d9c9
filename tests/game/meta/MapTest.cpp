// The campaign maps before and after a level and the map progress screen.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/LevelLoadManager.h"
#include "game/core/SaveKeys.h"
#include "game/level/SO_Level.h"
#include "game/meta/AfterGameMapScript.h"
#include "game/meta/MapParent.h"
#include "game/meta/MapProgression.h"
#include "game/meta/MapsStateScript.h"
#include "tests/game/meta/MetaFixture.h"

namespace fl::test {
namespace {

// Checks the two campaign maps, MapParent before a level and AfterGameMapScript after one, and the
// MapProgression screen, each against a level loader set to a chosen index. Levels, state objects
// and pictures are tied together by the name "State i", so the helpers that build them must keep
// to the same spelling. Maps and screens are built inactive, given their fields and then
// activated, because their scripts do their set-up on being enabled. The two colours differ from
// each other and from white, so a single colour check tells untouched, captured and blinking
// states apart.
const Color kCaptured(0.2f, 0.4f, 1.0f, 1.0f);
const Color kHidden(0.9f, 0.9f, 0.9f, 1.0f);

class MapTest : public MetaFixture {
 protected:
  // `count` levels named "State 0", "State 1"...; the loader at `index`.
  LevelLoadManager* MakeLevels(int count, int index) {
    auto* llm = GameObject::Create("Levels")->AddComponent<LevelLoadManager>();
    for (int i = 0; i < count; ++i) {
      auto l = std::make_shared<SO_Level>();
      l->name = "L" + std::to_string(i);
      l->levelName = "State " + std::to_string(i);
      // The loader is handed bare pointers, so levelStore has to keep the levels alive while the
      // loader is in use. Tests also reach a level through it to change its name.
      levelStore.push_back(l);
      llm->levels.push_back(l.get());
    }
    // The index is stored unchecked, which lets a test choose one outside the list, such as 3 with
    // three levels.
    llm->currentLevelIndex = index;
    return llm;
  }
  // A map root with the country and, inside a region group, one hidden state per
  // level (minus `missing`), each a tinted image.
  GameObject* MakeMap(int states, int missing = -1) {
    GameObject* root = GameObject::Create("Map");
    // The root stays off until the test has added a script and set its fields; otherwise the
    // script would start without its colour.
    root->SetActive(false);
    GameObject::Create("RedMap", root->transform())->AddComponent<Image>();
    GameObject* region = GameObject::Create("Region", root->transform());
    for (int i = 0; i < states; ++i) {
      // Skipping a state does not renumber the others: with state 1 missing, "State 2" is still
      // found under its own name.
      if (i == missing) continue;
      GameObject* s = GameObject::Create("State " + std::to_string(i), region->transform());
      s->AddComponent<Image>()->color = kHidden;
      s->SetActive(false);
    }
    return root;
  }
  Image* State(GameObject* map, int i) {
    // The lookup goes through the region group and also finds inactive states. A state left out of
    // the map gives null.
    Transform* t = map->transform()->Find("Region/State " + std::to_string(i));
    return t ? t->gameObject()->GetComponent<Image>() : nullptr;
  }
  // The whole line must match; a text that merely contains the wanted words does not count.
  static bool Logged(const std::vector<LogLine>& lines, const std::string& text) {
    for (auto& l : lines)
      if (l.text == text) return true;
    return false;
  }
  std::vector<std::shared_ptr<SO_Level>> levelStore;
};

// At index 3 the map before the level has states 0 to 2 captured, 3 blinking and 4 hidden. The map
// after a level works one lower, since the index has already moved past the level just won: 0 and
// 1 are captured, 2 blinks and 3 is hidden.
TEST_F(MapTest, BothMapsAtIndexThree) {
  MakeLevels(5, 3);
  GameObject* before = MakeMap(5);
  auto* parent = before->AddComponent<MapParent>();
  parent->capturedColor = kCaptured;
  GameObject* after = MakeMap(5);
  auto* afterMap = after->AddComponent<AfterGameMapScript>();
  afterMap->capturedColor = kCaptured;
  before->SetActive(true);
  after->SetActive(true);
  Step(2);
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(State(before, i)->gameObject()->activeSelf()) << i;
    EXPECT_EQ(State(before, i)->color, kCaptured) << i;
  }
  EXPECT_EQ(parent->currentLevelSpriteRenderer.get(), State(before, 3)) << "the level about to be played blinks";
  EXPECT_TRUE(State(before, 3)->gameObject()->activeSelf());
  EXPECT_FALSE(State(before, 4)->gameObject()->activeSelf()) << "not reached: hidden";
  for (int i = 0; i < 2; ++i) EXPECT_EQ(State(after, i)->color, kCaptured) << i;
  EXPECT_EQ(afterMap->currentLevelSpriteRenderer.get(), State(after, 2)) << "the state just captured blinks";
  EXPECT_FALSE(State(after, 3)->gameObject()->activeSelf());
  // Hidden states are found, the country never is.
  EXPECT_EQ(parent->childrenState.size(), 6u) << "Region and five states";
  for (auto& s : parent->childrenState) EXPECT_NE(s->name(), "RedMap");
}

// The blink changes colour every half second, starting with the captured colour: untouched at
// first, captured after 0.5 s, white after 1 s, captured again after 1.5 s. State 1 keeps its own
// tint throughout.
TEST_F(MapTest, FirstLevelBlinksBetweenWhiteAndTheCapturedColour) {
  MakeLevels(3, 0);
  GameObject* map = MakeMap(3);
  auto* parent = map->AddComponent<MapParent>();
  parent->capturedColor = kCaptured;
  map->SetActive(true);
  Step(2);
  Image* first = State(map, 0);
  ASSERT_EQ(parent->currentLevelSpriteRenderer.get(), first);
  EXPECT_EQ(first->color, kHidden) << "nothing is coloured before the first blink";
  StepSeconds(0.5f);
  EXPECT_EQ(first->color, kCaptured);
  StepSeconds(0.5f);
  EXPECT_EQ(first->color, Color::white());
  StepSeconds(0.5f);
  EXPECT_EQ(first->color, kCaptured);
  EXPECT_EQ(State(map, 1)->color, kHidden);
}

// There are three ways to have no current state: level -1 after a game, level 3 of three before
// one, and a valid level 1 whose object is not on the map. All must log the same two failures and
// carry on.
TEST_F(MapTest, IndicesWithoutACurrentStateTakeTheNotFoundPath) {
  struct Case {
    int index;
    bool after;   // AfterGameMapScript, else MapParent
    int missing;  // state left out of the map, or -1
  };
  // Index 0 after a game and the end of the list before one are outside the
  // list; a missing state object is not found either.
  for (Case c : {Case{0, true, -1}, Case{3, false, -1}, Case{1, false, 1}}) {
    LevelLoadManager* llm = MakeLevels(3, c.index);
    GameObject* map = MakeMap(3, c.missing);
    // The two scripts are unrelated pointer types to the conditional operator, so both arms are
    // cast to their common base.
    Behaviour* script = c.after ? static_cast<Behaviour*>(map->AddComponent<AfterGameMapScript>())
                                : static_cast<Behaviour*>(map->AddComponent<MapParent>());
    // Capturing starts before activation, so messages logged while the script is being enabled are
    // caught along with those of the next two frames.
    Log::BeginCapture();
    map->SetActive(true);
    Step(2);
    auto lines = Log::EndCapture();
    EXPECT_TRUE(Logged(lines, "Failed to get Current state map transform")) << c.index;
    EXPECT_TRUE(Logged(lines, "Failed to get state map sprite renderer")) << c.index;
    // A finished campaign (index == level count) is an expected state, not a warning.
    const int current = c.after ? c.index - 1 : c.index;
    const bool warned =
        Logged(lines, "Campaign map: level index " + std::to_string(current) + " is outside the level list");
    // The values of current are -1, 3 and 1 for the three cases, so the warning is expected in the
    // first one alone.
    EXPECT_EQ(warned, current < 0) << c.index;
    if (!c.after && c.index == 3)
      for (int i = 0; i < 3; ++i) EXPECT_TRUE(State(map, i)->gameObject()->activeSelf()) << "every level captured";
    if (c.missing == 1) EXPECT_TRUE(State(map, 0)->gameObject()->activeSelf()) << "the rest is still coloured";
    // Each case brings its own loader and map, so the old ones are destroyed and a frame is
    // stepped before the next case begins.
    Destroy(script->gameObject());
    Destroy(llm->gameObject());
    Step();
  }
}

// Adds the progress screen to the map helpers. The capture map is a root of its own rather than a
// child of the screen, so its active flag changes when the script switches it and not merely
// because the screen was toggled.
class MapProgressionTest : public MapTest {
 protected:
  MapProgression* MakeScreen() {
    GameObject* screen = GameObject::Create("Map Screen");
    screen->SetActive(false);
    auto* m = screen->AddComponent<MapProgression>();
    m->progressText = GameObject::Create("Percent", screen->transform())->AddComponent<Text>();
    m->stateNameText = GameObject::Create("Name", screen->transform())->AddComponent<Text>();
    m->stateImage = GameObject::Create("Picture", screen->transform())->AddComponent<Image>();
    auto* fill = GameObject::Create("Fill", screen->transform())->AddComponent<Image>();
    fill->fillAmount = 0;
    m->fillImage = fill;
    GameObject* map = GameObject::Create("Capture Map");
    map->SetActive(false);
    m->captureMap = map->transform();
    for (int i = 0; i < 3; ++i) {
      sprites.push_back(std::make_unique<Sprite>());
      // The pictures carry the same names as the levels, which is how the screen picks one for the
      // won state. The screen gets bare pointers, and sprites owns them.
      sprites.back()->name = "State " + std::to_string(i);
      m->stateImages.push_back(sprites.back().get());
    }
    return m;
  }
  std::vector<std::unique_ptr<Sprite>> sprites;
};

// 5 of 10 is a plain 50. 1 of 8 is 12.5 and goes down to 12, while 3 of 8 is 37.5 and goes up to
// 38: each half goes to its even neighbour. Rounding halves up would give 13% in the second case.
TEST_F(MapProgressionTest, PercentRoundsHalvesToEven) {
  struct Case {
    int levels, index;
    const char* text;
  };
  for (Case c : {Case{10, 5, "50%"}, Case{8, 1, "12%"}, Case{8, 3, "38%"}}) {
    LevelLoadManager* llm = MakeLevels(c.levels, c.index);
    MapProgression* m = MakeScreen();
    m->gameObject()->SetActive(true);
    m->UpdateProgressText();
    EXPECT_EQ(m->progressText->text, c.text) << c.index << " of " << c.levels;
    Destroy(llm->gameObject());
    Step();
  }
}

// With index 2 of ten levels, the state just won is number 1 and the bar's target is 2 / 10 = 0.2.
TEST_F(MapProgressionTest, ShowsTheWonStateAndFillsTheBarForwardOnly) {
  MakeLevels(10, 2);
  MapProgression* m = MakeScreen();
  m->gameObject()->SetActive(true);
  EXPECT_TRUE(m->captureMap->gameObject()->activeSelf());
  EXPECT_EQ(m->stateNameText->text, "State 1");
  EXPECT_EQ(m->stateImage->sprite, sprites[1].get());
  Log::BeginCapture();
  m->ActivateEffect();
  StepSeconds(0.5f);
  auto lines = Log::EndCapture();
  EXPECT_TRUE(Logged(lines, "Fill"));
  // The tolerance of 0.02 equals a tenth of a second of filling, which leaves room for where the
  // frames fall.
  EXPECT_NEAR(m->fillImage->fillAmount, 0.1f, 0.02f) << "0.2 per second for half a second";
  StepSeconds(1.0f);
  EXPECT_FLOAT_EQ(m->fillImage->fillAmount, 0.2f) << "ends exactly on the target";
  // A bar already past the target jumps to it rather than running back.
  m->fillImage->fillAmount = 0.6f;
  m->UpdateMapImage();
  Step();
  EXPECT_FLOAT_EQ(m->fillImage->fillAmount, 0.2f);
  m->gameObject()->SetActive(false);
  EXPECT_FALSE(m->captureMap->gameObject()->activeSelf());
}

// Index 2 means that level 1 was won last, so that is the level whose name is emptied. Without a
// name no picture can be matched, and the image must end up empty rather than show another state.
TEST_F(MapProgressionTest, UnnamedLevelShowsNoPicture) {
  LevelLoadManager* llm = MakeLevels(3, 2);
  levelStore[1]->levelName = "";
  MapProgression* m = MakeScreen();
  Log::BeginCapture();
  m->gameObject()->SetActive(true);
  auto lines = Log::EndCapture();
  EXPECT_EQ(m->stateImage->sprite, nullptr);
  EXPECT_TRUE(Logged(lines, "Invalid level name found in map progression indicator"));
  // The screen reads the index on being enabled, so it is switched off and on again for the new
  // value to count.
  m->gameObject()->SetActive(false);
  llm->currentLevelIndex = 0;  // before any win there is no captured state either
  m->gameObject()->SetActive(true);
  EXPECT_EQ(m->stateNameText->text, "");
  EXPECT_EQ(m->stateImage->sprite, nullptr);
}

// All six screens start hidden, so finding screen 3 showing is the button's doing.
TEST_F(MapProgressionTest, OkLeadsToTheNextLevelPanel) {
  MakeScreens();
  MakeLevels(3, 1);
  MapProgression* m = MakeScreen();
  m->OkButtonFunction();
  EXPECT_EQ(ShowingScreen(), 3);
}

// The state takes its name from its object, and that name forms the save key. Without the key both
// images are off; with it the blue one comes on.
TEST_F(MapTest, StateShowsBlueOnlyWithItsKey) {
  GameObject* state = GameObject::Create("Iron Hills");
  state->SetActive(false);
  auto* look = state->AddComponent<MapsStateScript>();
  GameObject* blue = GameObject::Create("Blue", state->transform());
  GameObject* white = GameObject::Create("White", state->transform());
  look->blueState = blue->AddComponent<Image>();
  look->whiteState = white->AddComponent<Image>();
  state->SetActive(true);
  EXPECT_EQ(look->stateName, "Iron Hills");
  EXPECT_FALSE(blue->activeSelf());
  EXPECT_FALSE(white->activeSelf());
  PlayerPrefs::SetInt(save::MapStateKey("Iron Hills"), 1);
  // The check made on enabling ran before the key was written, so it has to be repeated here.
  look->CheckIfUnlocked();
  EXPECT_TRUE(blue->activeSelf());
}

}  // namespace
}  // namespace fl::test
