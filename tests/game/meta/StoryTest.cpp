// Story dialogues: typing one whole character per rendered frame, stepping and
// closing, the level's own story, and refusing what is not there.
#include <gtest/gtest.h>

#include <memory>

#include "GuideFixture.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "game/meta/StoryManager.h"

namespace fl::test {
namespace {

// Code points in a UTF-8 string (continuation bytes are not counted).
size_t CodePoints(const std::string& s) {
  size_t n = 0;
  // The mask keeps the top two bits, and a UTF-8 continuation byte reads 10 there, which is 0x80.
  // For C3 A9 the lead gives 0xC0 and counts, the second gives 0x80 and does not, so the pair adds
  // one.
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

class StoryTest : public GuideFixture {
 protected:
  // A manager with its panel and text, holding stories of the given sentences.
  StoryManager* MakeManager(const std::vector<std::pair<int, std::vector<std::string>>>& stories) {
    GameObject* panel = GameObject::Create("Story Dialogue");
    // The text is a child of the panel, so switching the panel off hides the text with it.
    text = GameObject::Create("Story Text", panel->transform())->AddComponent<Text>();
    panel->SetActive(false);
    auto* m = GameObject::Create("StoryManager")->AddComponent<StoryManager>();
    m->storyUIParent = panel->transform();
    m->storyText = text;
    for (const auto& [level, sentences] : stories) {
      StoryClass story;
      story.storyLevel = level;
      for (const std::string& s : sentences) {
        auto sentence = std::make_shared<SO_Story>();
        sentence->storyText = s;
        story.storySequence.push_back(sentence.get());
        // The story received just the raw pointer from get(), so without this copy the sentence
        // would be destroyed at the end of the loop pass.
        owned.push_back(sentence);
      }
      m->stories.push_back(story);
    }
    this->panel = panel;
    return m;
  }

  std::vector<std::shared_ptr<SO_Story>> owned;
  GameObject* panel = nullptr;
  Text* text = nullptr;
};

TEST_F(StoryTest, SixtyCharactersTakeSixtyFramesAlsoWhilePaused) {
  for (float timeScale : {1.0f, 0.0f}) {
    SCOPED_TRACE(timeScale);
    // Rebuilds the fixture by hand so the second time scale starts from a fresh scene. The calls
    // stay paired with the ones gtest makes around the test body.
    TearDown();
    SetUp();
    const std::string sentence(60, 'x');
    StoryManager* m = MakeManager({{-1, {sentence}}});
    Step();
    Time::timeScale = timeScale;
    m->ActivateStory(0);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(text->text.size(), 1u);  // the first character comes in the frame the story starts
    // One character came with the start, so 58 more frames make 59, and the next frame completes
    // the 60.
    Step(58);
    EXPECT_EQ(text->text.size(), 59u);
    Step();
    EXPECT_EQ(text->text, sentence);
    Step(5);
    EXPECT_EQ(text->text, sentence);
    // The scale is static, so it would carry over into whatever runs next.
    Time::timeScale = 1.0f;
  }
}

TEST_F(StoryTest, AMultiByteCharacterIsNeverShownHalfTyped) {
  // Two-, three- and four-byte characters between plain ones.
  const std::string sentence = "Caf\xC3\xA9 \xE2\x98\x85 \xF0\x9F\x9A\xA9!";
  StoryManager* m = MakeManager({{-1, {sentence}}});
  Step();
  m->ActivateStory(0);
  const size_t total = CodePoints(sentence);
  // The sentence has 9 code points in 15 bytes. After four characters the text is "Caf" plus the
  // two bytes of the accented letter, 5 bytes in all, and the next byte must start a new
  // character.
  for (size_t shown = 1; shown <= total; ++shown) {
    EXPECT_EQ(CodePoints(text->text), shown);
    EXPECT_EQ(sentence.compare(0, text->text.size(), text->text), 0);
    // A prefix that ends inside a character would end on a lead or continuation byte.
    const std::string next = sentence.substr(text->text.size(), 1);
    // On the last pass substr starts exactly at the end and returns an empty string instead of
    // throwing, which is why empty is accepted.
    EXPECT_TRUE(next.empty() || (static_cast<unsigned char>(next[0]) & 0xC0) != 0x80) << text->text;
    Step();
  }
  EXPECT_EQ(text->text, sentence);
}

TEST_F(StoryTest, NextWhileTypingMovesStraightOnAndTheLastSentenceCloses) {
  StoryManager* m = MakeManager({{-1, {"First sentence is long enough.", "Second one."}}});
  Step();
  m->ActivateStory(0);
  // "F" came with the start and four frames add the rest of "First".
  Step(4);
  EXPECT_EQ(text->text, "First");
  // Stepping on does not first fill in the rest of the running sentence; the new one replaces it
  // and shows its first letter in the same frame.
  m->GetNextDialogue();
  EXPECT_EQ(m->currentDialogueIndex, 1);
  EXPECT_EQ(text->text, "S");
  // The first sentence had 25 characters left and the second 10, so 40 frames would also expose a
  // first typer that was still running.
  Step(40);
  EXPECT_EQ(text->text, "Second one.");  // nothing of the first sentence comes back
  Log::BeginCapture();
  m->GetNextDialogue();
  EXPECT_TRUE(Log::CapturedContains("Story Ended"));
  Log::EndCapture();
  EXPECT_FALSE(panel->activeSelf());
}

TEST_F(StoryTest, AOneSentenceStoryClosesOnTheFirstNext) {
  StoryManager* m = MakeManager({{-1, {"Only this."}}});
  Step();
  m->ActivateStory(0);
  // Capture begins after the story has started, so the single line expected below comes from
  // closing it.
  Log::BeginCapture();
  m->GetNextDialogue();
  std::vector<LogLine> lines = Log::EndCapture();
  // Fatal on purpose: the next line indexes the vector.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].text, "Story Ended");
  EXPECT_FALSE(panel->activeSelf());
  Step(20);
  EXPECT_EQ(text->text, "O");  // the typing stopped where it was
}

TEST_F(StoryTest, StartingAStoryWhileOneIsTypingStopsTheFirstTyper) {
  StoryManager* m = MakeManager({{-1, {"aaaaaaaaaaaaaaaaaaaa"}}, {-1, {"bbbbbbbbbb"}}});
  Step();
  m->ActivateStory(0);
  Step(5);
  m->ActivateStory(1);
  EXPECT_EQ(m->currentStoryIndex, 1);
  EXPECT_EQ(m->currentDialogueIndex, 0);
  // Long enough for the 14 letters the first typer had left, so a survivor would have mixed its
  // "a" into the text.
  Step(30);
  EXPECT_EQ(text->text, "bbbbbbbbbb");
}

TEST_F(StoryTest, TheLevelsFirstStoryStartsByItselfHalfASecondIn) {
  levels->currentLevelIndex = 2;
  // Stories 2 and 3 both belong to level 2, and the lower index must win. The manager is made
  // after the level index is set.
  StoryManager* m = MakeManager({{-1, {"never"}}, {1, {"other level"}}, {2, {"mine"}}, {2, {"second of mine"}}});
  // 0.45 s is just short of the half second, and the further 0.1 s below brings it to 0.55 s.
  StepSeconds(0.45f);
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_EQ(m->currentStoryIndex, -1);
  StepSeconds(0.1f);
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_EQ(m->currentStoryIndex, 2);
}

TEST_F(StoryTest, ALevelWithoutAStoryShowsNothing) {
  levels->currentLevelIndex = 4;
  StoryManager* m = MakeManager({{-1, {"never"}}, {1, {"other level"}}});
  // Four times the start delay, so a late start would show. The story marked -1 must not serve as
  // a fallback for level 4.
  StepSeconds(2.0f);
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_EQ(m->currentStoryIndex, -1);
}

TEST_F(StoryTest, AWrongIndexIsRefusedAndThePanelStaysAsItWas) {
  StoryManager* m = MakeManager({{-1, {"one", "two"}}});
  Step();
  // One below the range, one past the single story at index 0, and one far outside.
  for (int bad : {-1, 1, 99}) {
    Log::BeginCapture();
    m->ActivateStory(bad);
    EXPECT_TRUE(Log::CapturedContains("Wrong story index is given")) << bad;
    Log::EndCapture();
    EXPECT_FALSE(panel->activeSelf());
  }
  // A refusal during a running story must not disturb it either: the panel, the story and the
  // second sentence all stay.
  m->ActivateStory(0);
  m->GetNextDialogue();
  m->ActivateStory(5);
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_EQ(m->currentStoryIndex, 0);
  EXPECT_EQ(m->currentDialogueIndex, 1);
}

TEST_F(StoryTest, NextWithNoStoryOnlyHidesThePanel) {
  StoryManager* m = MakeManager({{-1, {"one"}}});
  Step();
  // Switched on by hand, since a panel that was already off could not show that the call hides it.
  panel->SetActive(true);
  Log::BeginCapture();
  m->GetNextDialogue();
  // "Story Ended" belongs to a story that was running, so nothing may be logged here.
  EXPECT_TRUE(Log::EndCapture().empty());
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_EQ(m->currentStoryIndex, -1);
  EXPECT_EQ(m->currentDialogueIndex, 0);
}

TEST_F(StoryTest, TheNextButtonStepsTheRegisteredManager) {
  StoryManager* m = MakeManager({{-1, {"one", "two"}}});
  // The button is never handed the manager; it has to find it by itself. The first press moves
  // from sentence 0 to 1, the second runs past the end and closes.
  auto* button = GameObject::Create("Next Dialogue Button")->AddComponent<NextDialogueButton>();
  Step();
  m->ActivateStory(0);
  button->ActivateNextDialogue();
  EXPECT_EQ(m->currentDialogueIndex, 1);
  button->ActivateNextDialogue();
  EXPECT_FALSE(panel->activeSelf());
}

}  // namespace
}  // namespace fl::test
