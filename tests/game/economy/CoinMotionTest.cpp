// A carried coin slides to its place on the stack and then stays put: once settled
// it is no longer moved (its collider is not re-placed every frame).
#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/economy/CoinHolders.h"
#include "game/economy/CoinMotion.h"
#include "support/EngineFixture.h"

namespace fl::test {
namespace {

class CoinMotionTest : public EngineFixture {};

TEST_F(CoinMotionTest, AStackedCoinSettlesAndIsThenLeftAlone) {
  GameObject* holder = GameObject::Create(holders::kGold);
  GameObject::Create("Below", holder->transform());
  Transform* coin = GameObject::Create("Coin", holder->transform())->transform();
  coin->SetLocalPosition({0.4f, 1.5f, -0.3f});
  Time::deltaTime = 1.0f / 30.0f;
  Vector3 target;
  uint32_t stamp = coin->changeStamp();
  int moves = 0, lastMove = -1;
  for (int frame = 0; frame < 3000; ++frame) {
    StepCoinMotion(coin, holders::kGold, target);
    if (coin->changeStamp() != stamp) {
      ++moves;
      lastMove = frame;
      stamp = coin->changeStamp();
    }
  }
  EXPECT_EQ(target, Vector3(0, 0.1f, 0)) << "second on the stack";
  EXPECT_NEAR(Vector3::Distance(coin->localPosition(), target), 0.0f, 1e-5f);
  EXPECT_EQ(coin->localRotation(), Quaternion::Euler(0, -90, 0));
  EXPECT_GT(moves, 10) << "it slid there over many frames";
  EXPECT_LT(lastMove, 2000) << "and then stopped being moved";

  // Knocked off its place, it is moved back.
  const Vector3 settled = coin->localPosition();
  coin->SetLocalEulerAngles({0, 0, 0});
  stamp = coin->changeStamp();
  StepCoinMotion(coin, holders::kGold, target);
  EXPECT_NE(coin->changeStamp(), stamp);
  EXPECT_EQ(coin->localRotation(), Quaternion::Euler(0, -90, 0));
  const Vector3 now = coin->localPosition();
  EXPECT_EQ(std::memcmp(&now, &settled, sizeof now), 0);
}

}  // namespace
}  // namespace fl::test
