#pragma once
// The stories of the game, read from content/stories: one file per story, taken
// in file-name order (the first file is story 0):
//   { "name": "Arrival", "storyLevel": 0, "storySequence": ["First sentence.", "Second."] }
// Each sentence becomes an SO_Story named after its story and place ("Arrival 1").
#include <string>
#include <vector>

#include "game/meta/SO_Story.h"

namespace fl {
struct AssetErrors;
}

namespace fl::content {

// Reads every story file; every problem goes into `errors`, and a story with any
// problem is left out.
void LoadStories(AssetErrors* errors);
const std::vector<StoryClass>& Stories();
const std::vector<std::string>& StoryFiles();  // the file of each entry of Stories()

// The story the first level's walk to the barracks starts.
inline constexpr int kBarracksStory = 1;

}  // namespace fl::content
