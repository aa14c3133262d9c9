// The coin stacks on the real player figure: its capsule picks coins up, its
// shooting range (a trigger of its own body) does not.
#include <gtest/gtest.h>

#include "content/player/PlayerFigure.h"
#include "game/economy/CoinHolders.h"
#include "tests/game/economy/EconomyFixture.h"

namespace fl::test {
namespace {

class FigureCoinsTest : public EconomyFixture {};

TEST_F(FigureCoinsTest, RealFigurePicksUpWithItsBodyNotWithItsShootingRange) {
  // The real figure comes with its coin stacks.
  GameObject* figure = content::BuildPlayer(nullptr, {0, 0, 0});
  coincolid* coins = figure->GetComponent<coincolid>();
  ASSERT_NE(coins, nullptr);
  ASSERT_EQ(coins->healthScript.get(), figure->GetComponent<healthctr>());
  ASSERT_EQ(figure->transform()->Find(holders::kSilver), coins->grisbug->transform());
  Step();

  // Inside the 14-unit shooting range but far from the body.
  GameObject* far = MakeCoin(tags::kSilverCoin, {6, 0, 6});
  GameObject* near = MakeCoin(tags::kGoldCoin, {0.3f, 0.5f, 0});
  Step(3);
  EXPECT_EQ(far->transform()->parent(), nullptr);
  EXPECT_EQ(near->transform()->parent(), coins->goldbug->transform());
  EXPECT_EQ(goldReports, (std::vector<int>{1}));
  EXPECT_TRUE(silverReports.empty());

  // The gold coin settles on the figure's back, above the (empty) silver stack.
  Step(120);
  const Vector3 local = near->transform()->localPosition();
  EXPECT_NEAR(local.y, 0.0f, 1e-3f);
  EXPECT_LT(coins->goldbug->transform()->localPosition().z, 0.0f) << "the stacks ride behind the figure";
}

}  // namespace
}  // namespace fl::test
