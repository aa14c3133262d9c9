/*
 * Checks when an unlock box reveals its building: on its first frame if the label reads zero or
 * less, or on the frame after a reveal is requested. Boxes come from the shared fixture, and a
 * frame must be stepped before the outcome can be read. A reveal also destroys the box.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/sdk/Handheld.h"
#include "game/core/Tags.h"
#include "game/ui/VibrationManager.h"
#include "tests/game/economy/EconomyFixture.h"

namespace fl::test {
namespace {

class UnlockBoxTest : public EconomyFixture {};

// A label that already reads "0" (or less) reveals on the box's first frame;
// any other price waits for coins.
TEST_F(UnlockBoxTest, PriceLabelDecidesWhetherTheBoxRevealsOnItsFirstFrame) {
  GameObject::Create("Vibration")->AddComponent<VibrationManager>();
  GameObject* base = GameObject::Create("Base");
  base->SetTag(tags::kPlayerBaseHolder);
  struct Row {
    const char* label;
    bool revealed;
  };
  for (const Row& row : {Row{"0", true}, Row{"-3", true}, Row{"1", false}, Row{"25", false}}) {
    SCOPED_TRACE(row.label);
    // Both counters run on across rows, so each row compares with the values taken before its box
    // was made.
    const int tents = audio().CountPlays("tent");
    const int vibrations = Handheld::vibrations();
    // Refs turn false once their object is destroyed, which lets the row inspect a box that may
    // have gone.
    Ref<instantbox> box = MakeBox(row.label, {0, 0, 0});
    Ref<GameObject> boxObject = box->gameObject();
    Ref<GameObject> building = box->gm;
    Step();
    EXPECT_EQ(building->activeSelf(), row.revealed);
    EXPECT_EQ(static_cast<bool>(boxObject), !row.revealed);
    if (box) {
      EXPECT_EQ(box->numbercointag, std::atoi(row.label));
      EXPECT_FLOAT_EQ(box->initialPrice, static_cast<float>(std::atoi(row.label)));
    }
    EXPECT_EQ(audio().CountPlays("tent") - tents, row.revealed ? 1 : 0);
    EXPECT_EQ(Handheld::vibrations() - vibrations, row.revealed ? 1 : 0);
    if (row.revealed) {
      EXPECT_EQ(building->transform()->parent(), base->transform());
    }
    // An unrevealed box is removed at once so that it cannot act in the next row.
    if (boxObject) DestroyImmediate(boxObject.get());
  }
}

TEST_F(UnlockBoxTest, UnlockRequestRevealsOnTheNextFrame) {
  instantbox* box = MakeBox("30", {0, 0, 0});
  Ref<GameObject> building = box->gm;
  Step(3);
  ASSERT_FALSE(building->activeSelf());
  box->instantobject = true;
  Step();
  EXPECT_TRUE(building->activeSelf());
}

}  // namespace
}  // namespace fl::test
