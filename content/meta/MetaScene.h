#pragma once
// Places the meta managers in a scene: the rank manager and the skin manager,
// filled from the loaded meta content.
namespace fl {
class GameObject;
}

namespace fl::content {

// Creates "PlayerRankManager" and "SkinManager" objects; both are scene singletons.
GameObject* AddMetaManagers();

}  // namespace fl::content
