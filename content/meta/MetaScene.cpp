#include "content/meta/MetaScene.h"

#include "content/meta/MetaContent.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "game/meta/PlayerRankManager.h"
#include "game/meta/SkinManager.h"

namespace fl::content {

GameObject* AddMetaManagers() {
  BuildScope scope;  // the lists are in place before the managers load their saved state
  GameObject* meta = GameObject::Create("Meta");
  auto* ranks = GameObject::Create("PlayerRankManager", meta->transform())->AddComponent<PlayerRankManager>();
  ranks->ranks = Ranks();
  auto* skins = GameObject::Create("SkinManager", meta->transform())->AddComponent<SkinManager>();
  for (const SO_PlayerSkin* s : Skins()) skins->playerSkins.push_back({s, true});
  return meta;
}

}  // namespace fl::content
