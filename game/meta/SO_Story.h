#pragma once
// One sentence of a story, and a story: the sentences in display order and the
// level on which it starts by itself.
#include <string>
#include <vector>

#include "engine/core/Assets.h"

namespace fl {

// One sentence of a story dialogue.
struct SO_Story : Asset {
  std::string storyText = "TestText";  // UTF-8
};

// One story: its sentences and the level index at which it starts by itself.
struct StoryClass {
  std::vector<const SO_Story*> storySequence;  // display order; entries are never null
  int storyLevel = -1;                         // -1 never matches a level
};

}  // namespace fl
