/*
 * Steps through a story's sentences and types each one with a coroutine. ActivateStory sets the
 * story and sentence indices, opens the panel and starts typing through RefreshStoryText;
 * GetNextDialogue moves the index on and does the same, or hides the panel at the end. Both stop
 * the coroutine held in typing_ first, so that two sentences are not typed into the same text.
 */
#include "game/meta/StoryManager.h"

#include "engine/core/Log.h"
#include "engine/core/Singleton.h"
#include "engine/ui/Text.h"
#include "game/core/LevelLoadManager.h"

namespace fl {

namespace {

// Bytes of the UTF-8 sequence that starts with `lead`; a stray continuation or
// invalid byte counts as one, so a broken sentence still types to its end.
size_t SequenceLength(unsigned char lead) {
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  // Bytes from 0xF5 up fail the test above and also land here, where they count as one; 0xE2 gives
  // 3.
  if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
  if (lead >= 0xC2) return 2;
  return 1;
}

}  // namespace

void StoryManager::Awake() { ClaimSingleton(instance, this); }

void StoryManager::Start() { StartCoroutine(CheckForLevelStory()); }

Routine StoryManager::CheckForLevelStory() {
  co_await WaitForSeconds{0.5f};
  if (stories.empty()) co_return;
  const int level = LevelLoadManager::instance ? LevelLoadManager::instance->currentLevelIndex : -1;
  for (size_t i = 0; i < stories.size(); ++i) {
    // The test for -1 keeps stories with the default storyLevel from starting when there is no
    // LevelLoadManager.
    if (stories[i].storyLevel == level && level != -1) {
      ActivateStory(static_cast<int>(i));
      co_return;
    }
  }
}

void StoryManager::ActivateStory(int index) {
  if (index < 0 || index >= static_cast<int>(stories.size())) {
    LogInfo("Wrong story index is given");
    return;
  }
  // A sentence still typing would interleave its letters with the new one.
  StopTyping();
  currentDialogueIndex = 0;
  currentStoryIndex = index;
  if (storyUIParent) storyUIParent->gameObject()->SetActive(true);
  RefreshStoryText();
}

void StoryManager::RefreshStoryText() {
  if (currentStoryIndex < 0 || currentStoryIndex >= static_cast<int>(stories.size())) return;
  const StoryClass& story = stories[currentStoryIndex];
  if (currentDialogueIndex < 0 || currentDialogueIndex >= static_cast<int>(story.storySequence.size())) return;
  typing_ = StartCoroutine(TypeSentence(story.storySequence[currentDialogueIndex]->storyText));
}

// The sentence is taken by value because the coroutine runs over many frames and needs its own
// copy.
Routine StoryManager::TypeSentence(std::string sentence) {
  if (storyText) storyText->text.clear();
  size_t i = 0;
  while (i < sentence.size()) {
    // The limit covers a sequence cut off at the end: a final 0xE2 asks for 3 bytes but only 1 is
    // left.
    const size_t n = std::min(SequenceLength(static_cast<unsigned char>(sentence[i])), sentence.size() - i);
    if (storyText) storyText->text.append(sentence, i, n);
    i += n;
    co_await NextFrame{};
  }
  // Typing ended by itself, so the handle is dropped and StopTyping has nothing to stop.
  typing_ = {};
}

void StoryManager::GetNextDialogue() {
  StopTyping();
  // Without a story on show there is nothing to step: the panel only closes.
  if (currentStoryIndex < 0 || currentStoryIndex >= static_cast<int>(stories.size())) {
    HidePanel();
    return;
  }
  // With three sentences the index goes 0, 1, 2 and the panel closes at 3. The story index is
  // kept, so a further call only hides the panel again.
  ++currentDialogueIndex;
  if (currentDialogueIndex < static_cast<int>(stories[currentStoryIndex].storySequence.size())) {
    RefreshStoryText();
    return;
  }
  LogInfo("Story Ended");
  HidePanel();
}

bool StoryManager::isShowing() const { return storyUIParent && storyUIParent->gameObject()->activeInHierarchy(); }

void StoryManager::StopTyping() {
  if (typing_) StopCoroutine(typing_);
  typing_ = {};
}

void StoryManager::HidePanel() {
  if (storyUIParent) storyUIParent->gameObject()->SetActive(false);
}

void NextDialogueButton::ActivateNextDialogue() {
  if (StoryManager* stories = StoryManager::instance.get()) stories->GetNextDialogue();
}

}  // namespace fl
