#pragma once
// The level objects of the gameplay scene: the tile row's builder, the enemy
// spawner, the level run controller with its cameras, the player's base and figure.

namespace fl {
class GameObject;
}

namespace fl::content {

// Builds them under `root`. The row itself is placed when LevelSpawnManager starts.
void BuildBattlefield(GameObject* root);

}  // namespace fl::content
