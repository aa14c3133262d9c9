// The pause button and the pause menu's resume button.
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "game/core/GameManager.h"
#include "game/core/PauseMenuScript.h"
#include "support/GameFixture.h"

namespace fl::test {
namespace {

// Checks the time scale and the menu object together: pausing sets the scale to 0, resuming puts
// it back to 1.
class PauseMenuTest : public GameFixture {};

TEST_F(PauseMenuTest, PauseShowsTheMenuInFrontOfTheHudAndResumeHidesIt) {
  GameObject::Create("GameManager")->AddComponent<GameManager>();
  GameObject* canvas = GameObject::Create("HUD");
  GameObject* menu = GameObject::Create("Pause Menu", canvas->transform());
  menu->SetActive(false);
  // Later siblings are drawn on top, so this order hides the fault-prone case of a menu built
  // first: pausing has to move the menu to the end of the canvas's children, which the check on
  // back() confirms.
  GameObject::Create("Pause Button", canvas->transform());  // built after the menu, so drawn over it
  auto* pause = GameObject::Create("Pause")->AddComponent<PauseMenuScript>();
  pause->pauseMenu = menu;

  pause->PauseButtonFunction();
  EXPECT_EQ(Time::timeScale, 0.0f);
  EXPECT_TRUE(menu->activeSelf());
  EXPECT_EQ(canvas->transform()->children().back(), menu->transform()) << "the menu covers the button";

  pause->ResumeButtonFunction();
  EXPECT_EQ(Time::timeScale, 1.0f);
  EXPECT_FALSE(menu->activeSelf());
}

// pauseMenu is left unset. Stopping and restarting time must not depend on having a menu to show.
TEST_F(PauseMenuTest, WithoutAMenuTheButtonsStillPauseAndResume) {
  GameObject::Create("GameManager")->AddComponent<GameManager>();
  auto* pause = GameObject::Create("Pause")->AddComponent<PauseMenuScript>();
  pause->PauseButtonFunction();
  EXPECT_EQ(Time::timeScale, 0.0f);
  pause->ResumeButtonFunction();
  EXPECT_EQ(Time::timeScale, 1.0f);
}

}  // namespace
}  // namespace fl::test
