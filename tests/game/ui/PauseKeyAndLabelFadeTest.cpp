// Escape pauses a level and resumes it from the pause menu; labels floating over
// the world fade out under the HUD's top band.
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "game/core/GameManager.h"
#include "game/ui/HudBandFade.h"
#include "game/ui/PauseKey.h"
#include "support/GameFixture.h"

namespace fl::test {
namespace {

// Joins a PauseKey to two real buttons whose click handlers count and open or close the menu. The
// key is thus judged by the clicks it causes, not by its own state.
class PauseKeyTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    states = GameObject::Create("GameManager")->AddComponent<GameManager>();
    menu = GameObject::Create("Pause Menu");
    menu->SetActive(false);
    pause = GameObject::Create("Pause Button")->AddComponent<Button>();
    // The resume button is a child of the menu, so it is active in the scene only while the menu
    // is open.
    resume = GameObject::Create("Resume Button", menu->transform())->AddComponent<Button>();
    pause->onClick.Add(pause, [this] {
      ++pauses;
      menu->SetActive(true);
    });
    resume->onClick.Add(resume, [this] {
      ++resumes;
      menu->SetActive(false);
    });
    key = GameObject::Create("Pause")->AddComponent<PauseKey>();
    key->pauseButton = pause;
    key->resumeButton = resume;
    key->menu = menu;
    Step();
  }

  void PressEscape() {
    InputEvent e;
    e.key = KeyCode::Escape;
    e.kind = InputEvent::Kind::KeyDown;
    // Down and up each get a frame of their own, so the key is released before the next press and
    // that press counts as a new one.
    Input::Queue(e);
    Step();
    e.kind = InputEvent::Kind::KeyUp;
    Input::Queue(e);
    Step();
  }

  GameManager* states = nullptr;
  GameObject* menu = nullptr;
  Button* pause = nullptr;
  Button* resume = nullptr;
  PauseKey* key = nullptr;
  int pauses = 0, resumes = 0;
};

TEST_F(PauseKeyTest, EscapeOpensThePauseMenuAndClosesItAgain) {
  states->currentGameState = GameStates::Gameplay;
  PressEscape();
  EXPECT_EQ(pauses, 1);
  EXPECT_TRUE(menu->activeSelf());
  // The game state is still Gameplay, so only the open menu can turn this press into a resume.
  PressEscape();
  EXPECT_EQ(resumes, 1);
  EXPECT_FALSE(menu->activeSelf());
  EXPECT_EQ(pauses, 1) << "one press, one action";
}

TEST_F(PauseKeyTest, OnlyALevelBeingPlayedPauses) {
  for (GameStates s : {GameStates::MainMenu, GameStates::GameOver, GameStates::GameSuccess}) {
    states->currentGameState = s;
    PressEscape();
  }
  EXPECT_EQ(pauses, 0);
  // Back in a state that allows pausing, the hidden button is the only thing left to stop the key.
  states->currentGameState = GameStates::Gameplay;
  pause->gameObject()->SetActive(false);
  PressEscape();
  EXPECT_EQ(pauses, 0) << "a hidden pause control is not pressed by the key either";
}

class HudBandFadeTest : public GameFixture {};

TEST_F(HudBandFadeTest, FadesInBelowTheBand) {
  HudBandFade& fade = *GameObject::Create("City Name")->AddComponent<HudBandFade>();
  fade.bandBottom = 0.12f;
  fade.fadeSpan = 0.06f;
  struct Row {
    float viewportY, alpha;
  };
  // Height 1 is the top of the view, so the band's lower edge lies at 1 - 0.12 = 0.88 and the fade
  // ends 0.06 lower, at 0.82. Halfway, at 0.85, the alpha is 0.03 / 0.06 = 0.5; beyond both ends
  // it stays at 0 or 1.
  for (const Row& r : {Row{1.0f, 0.0f}, Row{0.9f, 0.0f}, Row{0.88f, 0.0f}, Row{0.85f, 0.5f}, Row{0.82f, 1.0f},
                       Row{0.4f, 1.0f}, Row{-0.2f, 1.0f}}) {
    SCOPED_TRACE(r.viewportY);
    EXPECT_NEAR(fade.AlphaAt(r.viewportY), r.alpha, 1e-4f);
  }
  // Without a span there is nothing to divide by, and the label switches straight from 0 to 1 at
  // the band's edge, 0.88.
  fade.fadeSpan = 0;
  EXPECT_EQ(fade.AlphaAt(0.89f), 0.0f);
  EXPECT_EQ(fade.AlphaAt(0.87f), 1.0f);
}

}  // namespace
}  // namespace fl::test
