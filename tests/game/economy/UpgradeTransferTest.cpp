// The figure's silver payments into coin collectors (upgrade pads), with real
// contacts: the figure built by the content walks on and off the pads.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Time.h"
#include "game/economy/EnterUpgradeArea.h"
#include "game/economy/UpgradeBuilding.h"
#include "tests/game/economy/EconomyFixture.h"

namespace fl::test {
namespace {

class UpgradeTransferTest : public EconomyFixture {
 protected:
  UpgradeBuilding* MakeUpgradePad(Vector3 pos, int price) {
    GameObject* zone = MakeZone(tags::kUntagged, pos);
    auto* building = zone->AddComponent<UpgradeBuilding>();
    building->coinsNeeded = price;
    return building;
  }

  // Walks the figure onto `pad` and returns the game time of the frame in which
  // its transfer started (a frame may pass without a physics step).
  double EnterPad(coincolid* figure, UpgradeBuilding* pad) {
    auto* area = figure->GetComponent<EnterUpgradeArea>();
    MoveTo(figure, pad->transform()->position());
    for (int i = 0; i < 5 && !area->enteredArea; ++i) Step();
    EXPECT_TRUE(area->enteredArea);
    return Time::time;
  }
};

// Stepping off a pad and back on (or onto the next pad) before the old transfer
// has taken its next step must not leave it running: it would go on paying the
// pad the figure left, beside the new visit's own transfer.
TEST_F(UpgradeTransferTest, QuickReturnOrMoveToAnotherPadRunsOnlyTheNewVisit) {
  struct Row {
    const char* name;
    bool samePad;
  };
  for (const Row& row : {Row{"back onto the same pad", true}, Row{"onto the next pad", false}}) {
    SCOPED_TRACE(row.name);
    coincolid* figure = MakeFigure();
    GiveCoins(figure, tags::kSilverCoin, 10);
    UpgradeBuilding* first = MakeUpgradePad({0, 0, 0}, 20);
    UpgradeBuilding* second = MakeUpgradePad({6, 0, 0}, 20);
    Step();
    EnterPad(figure, first);
    StepSeconds(0.5f);
    MoveTo(figure, kAway);
    Step(2);
    ASSERT_FALSE(figure->GetComponent<EnterUpgradeArea>()->enteredArea);
    UpgradeBuilding* next = row.samePad ? first : second;
    const double entered = EnterPad(figure, next);

    const std::vector<double> paid = WatchPrice(next->coinsNeeded, 1.6);
    ASSERT_GE(paid.size(), 3u);
    EXPECT_NEAR(paid[0] - entered, 1.0, 0.05) << "the new visit waits its second";
    for (size_t i = 1; i < paid.size(); ++i) EXPECT_NEAR(paid[i] - paid[i - 1], EnterUpgradeArea::kCoinInterval, 0.03);
    if (!row.samePad) {
      EXPECT_EQ(first->coinsNeeded, 20) << "the pad left behind gets nothing";
    }

    DestroyImmediate(figure->gameObject());
    DestroyImmediate(first->gameObject());
    DestroyImmediate(second->gameObject());
    Step();
  }
}

}  // namespace
}  // namespace fl::test
