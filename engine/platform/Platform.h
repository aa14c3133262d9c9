#pragma once
// The game window and its OpenGL ES 3.0 context, and the bridge from window events
// to Input. One window per process. With no display, Init fails with a clear log
// line and the caller runs headless.
#include <memory>
#include <string>

#include "engine/core/Math.h"

namespace fl {

struct PlatformConfig {
  std::string title = "Flagline";
  int width = 540;  // window size in window-system units
  int height = 960;
  // SDL's offscreen video driver: a real GLES 3 context on a software rasteriser,
  // no display needed (screenshots, tests, benchmarks).
  bool offscreen = false;
  bool resizable = true;
  bool highDpi = true;
  bool vsync = true;
  // Multisampled back buffer; 0 turns it off. Falls back to 0 when unsupported.
  int msaaSamples = 0;
};

class Platform {
 public:
  Platform();
  ~Platform();  // shuts down when still running
  Platform(const Platform&) = delete;
  Platform& operator=(const Platform&) = delete;

  // Opens the window and makes its GL context current. False (and a log line, also
  // in lastError()) when there is no display or no GLES 3 context.
  bool Init(const PlatformConfig& config);
  void Shutdown();
  bool initialized() const;
  const std::string& lastError() const { return lastError_; }
  // The video driver in use ("x11", "wayland", "offscreen", ...); empty before Init.
  std::string videoDriver() const;
  // True when the driver shows nothing on a screen (offscreen or dummy).
  bool invisible() const;

  // Drains window events into Input::Queue and keeps Input::SetScreenSize current.
  void PumpEvents();
  void SwapBuffers();

  // Back buffer size in pixels (the engine's screen size).
  Vector2Int drawableSize() const;
  Vector2Int windowSize() const;
  // Window close was asked for (a Quit event was also queued).
  bool quitRequested() const { return quitRequested_; }
  void ClearQuitRequest() { quitRequested_ = false; }

  // The initialised platform, nullptr when none.
  static Platform* Current();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::string lastError_;
  bool quitRequested_ = false;
};

}  // namespace fl
