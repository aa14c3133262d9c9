// The end-of-level stand: one figure per result, on the stand's layer, facing the
// camera, cheering or slumping by the result.
#include <gtest/gtest.h>

#include "PlayerFixture.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Prefab.h"
#include "game/player/PlayerSpawnerAtLast.h"

namespace fl::test {
namespace {

// Sends game states straight to the end-of-level stand and inspects the figure it puts up. Figure
// supplies a small prefab as the stand's fallback, and the test reads the resulting copy through
// the stand's children. GameOver must give the lose animation, GameSuccess the win animation, and
// a new result must replace the earlier figure.
class SpawnerAtLastTest : public PlayerFixture {
 protected:
  static const Prefab* Figure() {
    // Two children, one with an Animator and one without, so the layer check covers both kinds of
    // part.
    return PrefabRegistry::Register("test_stand_figure", Prefab{"Stand Figure", [](GameObject* root) {
                                                                  GameObject* model =
                                                                      GameObject::Create("Model", root->transform());
                                                                  model->AddComponent<Animator>();
                                                                  GameObject::Create("Gun", root->transform());
                                                                }});
  }
};

TEST_F(SpawnerAtLastTest, EachResultShowsOneFigureWithItsAnimation) {
  auto* stand = GameObject::Create("Stand")->AddComponent<PlayerSpawnerAtLast>();
  stand->fallbackFigure = Figure();
  // Two separate controllers, so comparing pointers tells winning from losing.
  stand->winAnimator = std::make_shared<AnimatorController>();
  stand->loseAnimator = std::make_shared<AnimatorController>();
  Step();
  stand->OnGameStateChanged(GameStates::GameOver);
  // A second result in the same frame: the first figure must leave the child list immediately, not
  // at the end of the frame.
  stand->OnGameStateChanged(GameStates::GameOver);
  ASSERT_EQ(stand->transform()->childCount(), 1) << "the earlier figure left at once";
  Transform* copy = stand->transform()->children().front();
  for (Transform* part : copy->children()) EXPECT_EQ(part->gameObject()->layer(), PlayerSpawnerAtLast::kStandLayer);
  EXPECT_NEAR(copy->eulerAngles().y, 180.0f, 1e-3f);
  EXPECT_EQ(copy->GetComponentInChildren<Animator>()->runtimeAnimatorController(), stand->loseAnimator);
  Step();
  stand->OnGameStateChanged(GameStates::GameSuccess);
  ASSERT_EQ(stand->transform()->childCount(), 1);
  copy = stand->transform()->children().front();
  EXPECT_EQ(copy->GetComponentInChildren<Animator>()->runtimeAnimatorController(), stand->winAnimator);
  stand->OnGameStateChanged(GameStates::Gameplay);
  stand->OnGameStateChanged(GameStates::MainMenu);
  // The same pointer as before means the figure was kept, not rebuilt.
  EXPECT_EQ(stand->transform()->children().front(), copy) << "other states leave the stand alone";
}

}  // namespace
}  // namespace fl::test
