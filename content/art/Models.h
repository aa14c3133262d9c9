#pragma once
// The game's low-poly models, built once from procedural parts and shared: each
// call returns the same mesh for the same arguments. Part colours are vertex
// colours; renderers tint the whole model with their material (team colours).
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace fl::art {

enum class Team { Ally, Enemy, Neutral };

// Palette of the world (team colours, coins, grass, stone).
Color TeamColor(Team t);
Color TeamTrim(Team t);

std::shared_ptr<Mesh> SoldierMesh();      // about 1.8 tall, facing +z, feet at y = 0; white body for tinting
std::shared_ptr<Mesh> TankMesh();         // hull, turret, barrel, wheels; about 3 long; white hull for tinting
// The same models with the team colours baked in (skin, helmet and tracks keep
// their own colours); draw them with a white material.
std::shared_ptr<Mesh> SoldierMesh(Team team);
std::shared_ptr<Mesh> TankMesh(Team team);
std::shared_ptr<Mesh> TreeMesh(int variant);
std::shared_ptr<Mesh> RockMesh(int variant);
std::shared_ptr<Mesh> CoinMesh();         // flat cylinder, radius 0.3
std::shared_ptr<Mesh> FlagPoleMesh();
std::shared_ptr<Mesh> ClothMesh();        // a flag cloth hanging from its left edge

// Shared materials by name (one per colour use, so instancing can batch them).
std::shared_ptr<Material> SharedMaterial(const std::string& name, Color color);

// Adds a MeshRenderer with `mesh` and `material` to `go`.
void AddModel(GameObject* go, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material);
// A child object carrying a model, placed in `parent`'s space.
GameObject* AddModelChild(Transform* parent, const std::string& name, std::shared_ptr<Mesh> mesh,
                          std::shared_ptr<Material> material, Vector3 localPosition = {},
                          Quaternion localRotation = Quaternion::identity(), Vector3 localScale = Vector3::one());

// Turns off `go`'s shadow casting and returns it: pads, frames, rings, icons,
// coins, markers and shots cast nothing worth a shadow-map draw.
GameObject* NoShadow(GameObject* go);

// Scenery: a grass ground of width x depth centred on `center`, trees and rocks
// scattered outside the rectangle `keepClear` (x, z, width, depth), seeded.
GameObject* BuildGround(Transform* parent, Vector3 center, float width, float depth);
void ScatterScenery(Transform* parent, Vector3 center, float width, float depth, Vector4 keepClear, int count,
                    unsigned seed);

// Camera, light and sky of an outdoor scene. The camera looks at `target` from the
// usual three-quarter view offset.
GameObject* BuildCameraAndLight(Vector3 target, Vector3 offset = {0, 18, -14});

}  // namespace fl::art
