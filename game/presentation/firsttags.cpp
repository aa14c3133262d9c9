/*
 * Activates the direct children of tr, looking the player's base up by tag only when tr is empty.
 */
#include "game/presentation/firsttags.h"

#include "game/core/Tags.h"

namespace fl {

void firsttags::Start() {
  if (!tr)
    if (GameObject* base = GameObject::FindWithTag(tags::kPlayerBaseHolder)) tr = base->transform();
  if (Transform* t = tr.get())
    for (Transform* child : t->children()) child->gameObject()->SetActive(true);
}

}  // namespace fl
