/*
 * Polls a fixed set of panels and saves a PNG of each one that stays up for kSettleSeconds. The
 * constructor prepares the folder and a Watched record per name; AfterTick then moves each record
 * from hidden to showing to taken. If the folder cannot be made, ok() is false and AfterTick does
 * nothing.
 */
#include "app/PanelShots.h"

#include <cstdio>
#include <filesystem>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Renderer.h"

namespace fl::app {

namespace {
// The panels by object name, as the screen builders name them.
constexpr const char* kPanels[] = {"Win Screen",    "Rank Up Panel",     "Skin Progress Screen",
                                   "Map Screen",    "Next Level Screen", "Lose Screen",
                                   "Game Complete", "Settings Panel",    "Skin Shop",
                                   "Debug Panel",   "Pause Menu"};

std::string FileName(const char* panel) {
  std::string out;
  for (const char* c = panel; *c; ++c) out += *c == ' ' ? '-' : static_cast<char>(std::tolower(*c));
  return out;
}
}  // namespace

PanelShots::PanelShots(std::string folder, Renderer* renderer) : folder_(std::move(folder)), renderer_(renderer) {
  std::error_code ec;
  std::filesystem::create_directories(folder_, ec);
  if (ec || !std::filesystem::is_directory(folder_)) {
    ok_ = false;
    error_ = "cannot create the panel screenshot folder '" + folder_ + "'";
  }
  for (const char* p : kPanels) panels_.push_back({p});
}

void PanelShots::AfterTick() {
  if (!ok_ || !renderer_) return;
  const double now = Time::unscaledTime;
  for (Watched& w : panels_) {
    const bool showing = GameObject::Find(w.name) != nullptr;
    // Only the change from hidden to showing restarts the clock and rearms the shot, so a reopened
    // panel is pictured again.
    if (showing && !w.showing) {
      w.since = now;
      w.taken = false;
    }
    w.showing = showing;
    if (!showing || w.taken || now - w.since < kSettleSeconds) continue;
    w.taken = true;
    char prefix[16];
    // The counter is shared by the panels and rises before the capture, so a failed write leaves a
    // gap; a first shot of "Win Screen" is 01-win-screen.png.
    std::snprintf(prefix, sizeof prefix, "%02d-", ++count_);
    const std::string path = folder_ + "/" + prefix + FileName(w.name) + ".png";
    if (renderer_->CaptureScreenshot(path))
      Log::Info("Panel screenshot written to " + path);
    else
      Log::Warning("cannot write the panel screenshot '" + path + "'");
  }
}

}  // namespace fl::app
