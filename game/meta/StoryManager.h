#pragma once
// Shows the stories of the game in the dialogue panel, one sentence at a time,
// typed out one character per rendered frame; starts a level's own story shortly
// after the level scene starts.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "game/meta/SO_Story.h"

namespace fl {

class Text;

class StoryManager : public Behaviour {
 public:
  static inline Ref<StoryManager> instance;

  Ref<Transform> storyUIParent;  // the dialogue panel; may be empty
  Ref<Text> storyText;           // the sentence being typed; may be empty
  std::vector<StoryClass> stories;
  int currentDialogueIndex = 0;  // sentence of the current story on show
  int currentStoryIndex = -1;    // -1 while no story has been started

  // Starts story `index` from its first sentence; an index outside the list is
  // refused with a log line and the panel stays as it was.
  void ActivateStory(int index);
  // The next sentence of the current story, or the panel closes after the last.
  // A sentence still being typed stays as far as it was typed.
  void GetNextDialogue();
  // Waits 0.5 s of game time, then starts the first story made for the current level.
  Routine CheckForLevelStory();
  void RefreshStoryText();
  // Types `sentence` into the text widget, one whole character (code point) per frame.
  Routine TypeSentence(std::string sentence);

  // True while the panel is showing.
  bool isShowing() const;

 protected:
  void Awake() override;
  void Start() override;

 private:
  void StopTyping();
  void HidePanel();
  Coroutine typing_;  // the running TypeSentence, if any
};

// The panel's next button: steps the story on.
class NextDialogueButton : public Behaviour {
 public:
  void ActivateNextDialogue();
};

}  // namespace fl
