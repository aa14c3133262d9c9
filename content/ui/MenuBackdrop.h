#pragma once
// The title plate of the main menu: a tall rounded plate behind the title in
// portrait, a wide pill in landscape.
namespace fl {
class Transform;
}

namespace fl::content {

// Under `canvas` (the menu's full-screen canvas), before the title is built so it draws behind it.
void AddTitleBackdrop(Transform* canvas);

}  // namespace fl::content
