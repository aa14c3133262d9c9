// The battle benchmark's scenario run for a fixed span of game time at a fixed
// step and seed, as a plain program: scripts/callgrind.sh counts its
// instructions per engine phase, which unlike timings hold still on a busy machine.
//   bench_game_battle_run [allies] [enemies] [seconds]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "content/level/LevelContent.h"
#include "content/units/BattleSandbox.h"
#include "content/units/UnitTemplates.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/prefs/DataDirectory.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/level/EnemySpawnManager.h"
#include "game/units/ArmySpawnManager.h"

int main(int argc, char** argv) {
  const int allies = argc > 1 ? std::atoi(argv[1]) : 40;
  const int enemies = argc > 2 ? std::atoi(argv[2]) : 60;
  const float seconds = argc > 3 ? static_cast<float>(std::atof(argv[3])) : 60.0f;
  if (allies <= 0 || enemies <= 0 || !(seconds > 0)) {
    std::fprintf(stderr, "usage: %s [allies > 0] [enemies > 0] [seconds > 0]\n", argv[0]);
    return 2;
  }
  char tmpl[] = "/tmp/flagline-battle-run-XXXXXX";
  const char* made = mkdtemp(tmpl);
  if (!made) {
    std::perror("mkdtemp");
    return 1;
  }
  const std::string dir = made;
  fl::DataDirectory::Set(dir);
  fl::PlayerPrefs::Open(dir);
  fl::Log::SetEchoToStderr(false);
  int status = 0;
  {
    fl::EngineConfig cfg;
    cfg.headless = true;
    cfg.seed = 3;
    auto engine = std::make_unique<fl::Engine>(cfg);
    fl::content::RegisterLayers();
    std::string error;
    if (!fl::content::RegisterUnitTemplates(&error)) {
      std::fprintf(stderr, "unit templates: %s\n", error.c_str());
      status = 1;
    } else {
      fl::content::BattleSandbox s =
          fl::content::BuildBattleSandbox(fl::GameObject::Create("Battle")->transform(), allies, enemies, 4);
      engine->RunFrames(30);  // zones stand up and place their enemies
      fl::content::StartBattle(s);
      engine->RunSeconds(seconds);
      std::printf("allies %d enemies %d game seconds %.1f kills %d allies lost %d\n", allies, enemies, seconds,
                  s.enemies->enemiesKilled, s.army->numberOfAlliesDied);
    }
  }
  fl::PlayerPrefs::Close();
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return status;
}
