#pragma once
// The story dialogue of a level: the story manager with the game's stories, and
// its panel near the top of the screen: a speaker portrait, the sentence being
// typed and the next button.
namespace fl {
class StoryManager;
class Transform;
}  // namespace fl

namespace fl::content {

// Builds the manager and its (hidden) panel on an overlay canvas under `canvasParent`
// (may be null); the manager holds the stories of content/stories.
StoryManager* BuildStoryPanel(Transform* canvasParent);

}  // namespace fl::content
