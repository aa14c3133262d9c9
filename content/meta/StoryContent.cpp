/*
 * Loads the story files into two parallel lists that the accessors hand out by reference. A load
 * first empties both and retires the old SO_Story assets, then takes each file through reading,
 * checking and adding, and moves on to the next file when a stage reports a problem.
 */
#include "content/meta/StoryContent.h"

#include "engine/core/Assets.h"

namespace fl::content {

namespace {
std::vector<StoryClass> gStories;
std::vector<std::string> gStoryFiles;
}  // namespace

void LoadStories(AssetErrors* errors) {
  gStories.clear();
  gStoryFiles.clear();
  AssetDatabase::Retire<SO_Story>();
  const std::string folder = AssetDatabase::ContentRoot() + "/stories";
  const std::vector<std::string> files = AssetDatabase::ListJsonFiles(folder);
  if (files.empty()) errors->messages.push_back(folder + ": no definition files");
  for (const std::string& file : files) {
    const size_t before = errors->messages.size();
    JsonValue root = AssetDatabase::ReadFile(file, errors);
    // A longer error list is the sign that reading failed; errors from earlier files do not count
    // against this one.
    if (errors->messages.size() != before) continue;
    AssetReader r(root, file, "$", errors);
    const std::string name = r.String("name");
    StoryClass story;
    story.storyLevel = r.Int("storyLevel", -1, -1, 9999);
    std::vector<AssetReader> sentences = r.Array("storySequence");
    if (r.ok() && sentences.empty()) r.Fail("storySequence", "a story needs at least one sentence");
    std::vector<std::shared_ptr<SO_Story>> made;
    for (size_t i = 0; i < sentences.size(); ++i) {
      AssetReader& s = sentences[i];
      if (!s.value().isString()) {
        s.Fail("expected a string");
        continue;
      }
      auto sentence = std::make_shared<SO_Story>();
      sentence->name = name + " " + std::to_string(i + 1);
      sentence->storyText = s.value().AsString();
      if (sentence->storyText.empty()) s.Fail("a sentence may not be empty");
      made.push_back(std::move(sentence));
    }
    if (!r.ok()) continue;
    // Sentences enter the database only after the whole file has been checked, so a story rejected
    // above leaves none behind.
    for (auto& sentence : made)
      if (const SO_Story* added = AssetDatabase::Add(sentence, r)) story.storySequence.push_back(added);
    if (!r.ok()) continue;
    // Both lists grow together, so one index fits both. A rejected file takes no index: if the
    // first of three fails, the second becomes story 0.
    gStories.push_back(std::move(story));
    gStoryFiles.push_back(file);
  }
}

const std::vector<StoryClass>& Stories() { return gStories; }
const std::vector<std::string>& StoryFiles() { return gStoryFiles; }

}  // namespace fl::content
