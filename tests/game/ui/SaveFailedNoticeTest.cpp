// The "Progress could not be saved" notice follows the saved store: shown while a
// write is owed, gone once one reaches the file.
#include <gtest/gtest.h>

#include "content/scenes/SaveNotice.h"
#include "engine/ui/Text.h"
#include "game/core/SaveKeys.h"
#include "game/ui/SaveFailedNotice.h"
#include "tests/support/DiskFullVfs.h"
#include "tests/support/GameFixture.h"

namespace fl {
namespace {

class SaveFailedNoticeTest : public test::GameFixture {
 protected:
  test::DiskFullVfs disk;  // made before the fixture opens the store
};

TEST_F(SaveFailedNoticeTest, ShowsWhileAWriteIsOwedAndHidesOnceOneSucceeds) {
  GameObject* system = GameObject::Create("System");
  GameObject* canvas = content::BuildSaveNotice(system->transform());
  GameObject* notice = canvas->GetComponent<SaveFailedNotice>()->notice.get();
  ASSERT_NE(notice, nullptr);
  Text* text = notice->GetComponentInChildren<Text>(true);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text, "Progress could not be saved");

  PlayerPrefs::SetInt(save::kCurrentLevelIndex.name, 1);
  Step(2);
  EXPECT_FALSE(notice->activeSelf());

  disk.SetFull(true);
  PlayerPrefs::SetInt(save::kCurrentLevelIndex.name, 2);
  Step(2);
  EXPECT_TRUE(notice->activeSelf());
  Step(30);
  EXPECT_TRUE(notice->activeSelf()) << "the notice stays until a write succeeds";

  disk.SetFull(false);
  PlayerPrefs::SetInt(save::kGoldCoins.name, 5);
  Step(2);
  EXPECT_FALSE(notice->activeSelf());
}

}  // namespace
}  // namespace fl
