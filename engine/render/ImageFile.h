#pragma once
// PNG files to and from the engine's RGBA8 images (rows bottom to top, as
// Texture2D keeps them).
#include <string>

#include "engine/render/Texture2D.h"

namespace fl {

// Writes an RGBA8 image; false (and a log line) when it cannot.
bool WritePng(const std::string& path, const Texture2D& image);
// Reads a PNG as RGBA8 into `out`; false when the file is missing or not a PNG.
bool ReadPng(const std::string& path, Texture2D& out);

}  // namespace fl
