#pragma once
// Everything the game is made of, registered at start-up: scenes by build index and
// name, templates, definition assets loaded from content/.
#include <string>

namespace fl::content {

// Loads and validates the definition files and registers scenes and templates.
// On failure returns false with one message naming the file, JSON path and problem.
bool RegisterAll(std::string* error);

}  // namespace fl::content
