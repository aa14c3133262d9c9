/*
 * Saves RGBA textures as PNG files and loads them back through the stb codecs. Texture rows run
 * bottom to top and PNG rows top to bottom, so both directions flip. Failure is reported by
 * returning false.
 */
#include "engine/render/ImageFile.h"

// Static linkage keeps these copies of the stb codecs private to this file.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#pragma GCC diagnostic pop

#include <cstring>

#include "engine/core/Log.h"

namespace fl {

bool WritePng(const std::string& path, const Texture2D& image) {
  image.Ready();
  // Four bytes per pixel, which is why single-channel images are refused below.
  const size_t rowBytes = static_cast<size_t>(image.width) * 4;
  if (image.width <= 0 || image.height <= 0 || image.singleChannel ||
      image.pixels.size() < rowBytes * static_cast<size_t>(image.height)) {
    Log::Error("WritePng: " + path + ": not an RGBA8 image");
    return false;
  }
  // PNG rows go top to bottom.
  stbi_flip_vertically_on_write(1);
  if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.pixels.data(), static_cast<int>(rowBytes))) {
    Log::Error("WritePng: could not write " + path);
    return false;
  }
  return true;
}

bool ReadPng(const std::string& path, Texture2D& out) {
  int w = 0, h = 0, channels = 0;
  // The final 4 makes stb convert any channel layout to RGBA. On failure, out is left untouched.
  stbi_uc* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
  if (!data) return false;
  out.width = w;
  out.height = h;
  out.singleChannel = false;
  const size_t rowBytes = static_cast<size_t>(w) * 4;
  out.pixels.resize(rowBytes * static_cast<size_t>(h));
  // With three rows, row 0 is filled from file row 2.
  for (int y = 0; y < h; ++y)
    std::memcpy(out.pixels.data() + rowBytes * static_cast<size_t>(y),
                data + rowBytes * static_cast<size_t>(h - 1 - y), rowBytes);
  stbi_image_free(data);
  // Tells GpuCache to upload the new pixels.
  ++out.version;
  return true;
}

}  // namespace fl
