#pragma once
// Templates of every unit, projectile, combat effect and coin, and the AI state files.
#include <memory>
#include <string>

namespace fl {
class AnimatorController;
}

namespace fl::content {

// Registers "ally_soldier", "ally_tank", "enemy_soldier", "enemy_big_soldier",
// "enemy_tank", their projectiles and effects, "silver_coin" and "gold_coin", after
// loading content/ai. Enemy soldiers drop a silver coin, big soldiers a gold coin;
// allies and tanks drop none. False with one message on bad content.
bool RegisterUnitTemplates(std::string* error);

// The animator controller named `name` in units.json (its states and clips),
// built once and shared; an unknown name gives a controller without states.
std::shared_ptr<AnimatorController> UnitController(const std::string& name);

// The two loose coins alone, "silver_coin" and "gold_coin" (RegisterUnitTemplates does this too).
void RegisterCoinTemplates();

}  // namespace fl::content
