// The figure's heal glow: on while it stands in a heal zone or near a healer's
// collider, off elsewhere.
#include <gtest/gtest.h>

#include "PlayerFixture.h"
#include "content/player/HealGlow.h"
#include "engine/physics/BoxCollider.h"
#include "game/economy/coincolid.h"

namespace fl::test {
namespace {

class HealGlowTest : public PlayerFixture {};

TEST_F(HealGlowTest, TheGlowShowsOnTheHealPadAndNearAHealerOnly) {
  PlayerController* figure = MakeFigure();
  auto* coins = figure->GetComponent<coincolid>();
  if (!coins) coins = figure->gameObject()->AddComponent<coincolid>();
  GameObject* base = GameObject::Create("Base");
  GameObject* pad = GameObject::Create("HealPad", base->transform());
  pad->transform()->SetPosition({30, 0, 0});
  pad->AddComponent<BoxCollider>()->SetSize({3.2f, 0.2f, 3.2f});
  content::AddHealGlow(figure->gameObject(), base->transform());
  ASSERT_TRUE(figure->heal);
  EXPECT_EQ(pad->layer(), content::kHealerLayer);
  struct Case {
    Vector3 at;
    bool inHealZone;
    bool glows;
  };
  const Case cases[] = {
      {{0, 0, 0}, false, false},   // far from the pad
      {{0, 0, 0}, true, true},     // the coin collector says it stands in a heal zone
      {{24, 0, 0}, false, true},   // 4.4 from the pad's edge
      {{19, 0, 0}, false, false},  // 9.4 from it
      {{30, 0, 0}, false, true},   // on it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.at.x << " " << c.inHealZone);
    coins->startheal = c.inHealZone;
    figure->transform()->SetPosition(c.at);
    StepSeconds(0.1f);
    EXPECT_EQ(figure->heal->activeSelf(), c.glows);
  }
}

}  // namespace
}  // namespace fl::test
