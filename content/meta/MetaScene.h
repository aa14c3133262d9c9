#pragma once
// Places the meta managers in a scene: the rank manager and the skin manager,
// filled from the loaded meta content.
namespace fl {
class GameObject;
class Transform;
}  // namespace fl

namespace fl::content {

// Creates "PlayerRankManager" and "SkinManager" objects; both are scene singletons.
GameObject* AddMetaManagers();

// The main menu's meta controls: the settings button and panel (replacing the
// plain sound toggles), the skin shop button and shop, and with --dev the debug panel.
void AddMenuMeta(Transform* menuCanvas);
// A settings button on the pause panel opening a settings panel on `canvas`.
void AddPauseSettings(Transform* pausePanel, Transform* canvas);

}  // namespace fl::content
