// A person who spends the level's first coins where they raise no army is not
// left stuck: the base lays the coins the barracks still asks, and with them the
// barracks is bought and trains soldiers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/economy/RescueTuning.h"
#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/core/GameManager.h"
#include "game/core/SaveKeys.h"
#include "game/core/Tags.h"
#include "game/economy/coincolid.h"
#include "game/economy/instantbox.h"
#include "game/units/ArmySpawnManager.h"
#include "support/AutoPilotFixture.h"

namespace fl::test {
namespace {

class SpendBadlyTest : public AutoPilotFixture {
 protected:
  // A level past the tutorial and the free unlocks, without a story.
  void BeforeBoot() override { PlayerPrefs::SetInt(std::string(save::kCurrentLevelIndex.name), 4); }

  void Teleport(Vector3 to) {
    figure->transform()->SetPosition(to);
    if (auto* body = figure->GetComponent<Rigidbody>()) body->SetPosition(to);
    Step(4);
  }

  // Loose silver coins of the field (carried and flying coins are not).
  static std::vector<GameObject*> LooseSilver() {
    std::vector<GameObject*> out;
    for (GameObject* coin : GameObject::TaggedObjects(tags::kSilverCoin)) {
      if (coin->freed() || coin->IsDestroyPending() || !coin->activeInHierarchy()) continue;
      const Transform* parent = coin->transform()->parent();
      if (parent && (parent->gameObject()->CompareTag(tags::kCoinTarget) || parent->name() == "grisbug")) continue;
      out.push_back(coin);
    }
    return out;
  }

  void PickUpEverything() {
    for (GameObject* coin : LooseSilver()) Teleport(coin->transform()->position());
  }

  static instantbox* BoxOf(const std::string& building) {
    for (instantbox* box : FindObjectsOfType<instantbox>())
      if (box->gm && box->gm->name() == building) return box;
    return nullptr;
  }

  // Stands on `box` until the figure's stack is down to `left` coins.
  void PayInto(instantbox* box, int left) {
    Teleport(box->transform()->position());
    ASSERT_TRUE(RunUntil([&] { return figure->SilverCount() <= left; }, 10));
    Teleport(spawn);
  }

  coincolid* figure = nullptr;
  Vector3 spawn;
};

TEST_F(SpendBadlyTest, TheStarterCoinsPaidIntoTheArmoryAreMadeGoodAndTheBarracksIsBought) {
  GameSettings::SetAutoplay(false);
  content::SetMainMenuHook(nullptr);
  ASSERT_TRUE(RunUntil([] { return GameManager::instance != nullptr; }, 10));
  StepSeconds(3);
  GameManager::instance->ChangeGameState(GameStates::Gameplay);
  ASSERT_TRUE(RunUntil([] { return BoxOf("BarracksLot") && FindObjectOfType<coincolid>(); }, 20));
  StepSeconds(8);  // the base's appearance
  figure = FindObjectOfType<coincolid>();
  spawn = figure->transform()->position();
  Log::BeginCapture();

  // Every starter coin picked up, six paid into the armory, the last two into the barracks.
  PickUpEverything();
  ASSERT_EQ(figure->SilverCount(), 8);
  PayInto(BoxOf("Armory"), 2);
  instantbox* barracks = BoxOf("BarracksLot");
  ASSERT_NE(barracks, nullptr);
  PayInto(barracks, 0);
  ASSERT_EQ(barracks->numbercointag, 4);
  ASSERT_TRUE(LooseSilver().empty());

  const float wait = content::Rescue().stuckSeconds;
  StepSeconds(wait - 1.0f);
  EXPECT_TRUE(LooseSilver().empty()) << "not before the tuned wait";
  ASSERT_TRUE(RunUntil([] { return !LooseSilver().empty(); }, 3));
  EXPECT_EQ(LooseSilver().size(), 4u) << "what the barracks box still asks";
  EXPECT_TRUE(Log::CapturedContains("Economy rescue: laid 4 silver coins by the base"));

  PickUpEverything();
  ASSERT_EQ(figure->SilverCount(), 4);
  const Ref<instantbox> box = barracks;
  PayInto(barracks, 0);
  ASSERT_TRUE(RunUntil([&] { return !box; }, 3)) << "the barracks box is paid up";
  ASSERT_TRUE(
      RunUntil([] { return ArmySpawnManager::instance && ArmySpawnManager::instance->currentSpawnNumber > 0; }, 15))
      << "the barracks trains soldiers";
  StepSeconds(2 * wait);
  int rescues = 0;
  for (const LogLine& line : Log::EndCapture()) rescues += line.text.rfind("Economy rescue:", 0) == 0;
  EXPECT_EQ(rescues, 1) << "one stuck episode, one rescue";
}

}  // namespace
}  // namespace fl::test
